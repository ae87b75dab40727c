// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace widgets {

// The program's windows have a fixed dialog frame: a title, the system menu and a close
// button, no resizing, no minimise or maximise.
constexpr Qt::WindowFlags FixedDialogFrame = Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                                             | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                             | Qt::WindowCloseButtonHint;

// The same frame for the windows the main window opens over itself (the editor, the About
// box): as dialogs, the desktop keeps them above the window they are transient for.
constexpr Qt::WindowFlags OwnedDialogFrame = (FixedDialogFrame & ~Qt::WindowType_Mask) | Qt::Dialog;

void centreOnScreen(QWidget *window);

} // namespace widgets
