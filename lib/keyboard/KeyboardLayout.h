// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QString>

// The program's own keyboard layout: while Russian or US English is active, text fields receive
// the characters of that layout by physical key position, whatever layout the desktop uses.
namespace keyboard {

enum class Layout { Desktop, Russian, UsEnglish };

// The character of the key with this native scan code (X11/Wayland: evdev code + 8) in the
// layout, with Shift and Caps Lock applied; a null QChar when the key has no character there.
QChar characterAt(Layout layout, quint32 nativeScanCode, bool shift, bool capsLock);

// Activates a layout by its Windows name: "00000419" Russian, "00000409" US English.
// Unknown names change nothing and return false. On Windows the system layout of that name is
// loaded and activated instead of translating keys in the program.
bool activate(const QString &layoutName);
void setActive(Layout layout);
Layout active();

} // namespace keyboard
