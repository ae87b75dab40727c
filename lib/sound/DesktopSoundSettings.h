// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

namespace sound {

// What the user chose for event sounds in the desktop's settings (GNOME and the desktops that
// share its settings): the sound theme and whether event sounds play at all. Where those
// settings are not installed, the defaults: the sound library's own theme, sounds on.
struct DesktopSoundSettings
{
    // Empty for the sound library's default theme.
    QByteArray themeName;
    bool eventSounds = true;

    static DesktopSoundSettings read();
};

} // namespace sound
