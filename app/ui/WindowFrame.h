#pragma once

#include <QWidget>

namespace ui {

// The program's windows have a fixed dialog frame: a title, the system menu and a close
// button, no resizing, no minimise or maximise.
constexpr Qt::WindowFlags FixedDialogFrame = Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                                             | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

void centreOnScreen(QWidget *window);

} // namespace ui
