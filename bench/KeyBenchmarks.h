// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace bench {

// Keys typed into the main window's input: a correct key, the key that finishes a line,
// the key that completes a pass, a wrong key, and the message box such keys open.
void registerKeyBenchmarks();

} // namespace bench
