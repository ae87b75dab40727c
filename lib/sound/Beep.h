// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace sound {

class EventSound;

// The desktop's bell: the sound theme's event sound, or the window system's bell where no
// sound server plays it. Returns at once.
void beep();
// What beep() plays; made at the first use.
EventSound &beepSound();
// Beeps so far in this run; lets the sound switch be checked where no sound can be heard.
int beepCount();

} // namespace sound
