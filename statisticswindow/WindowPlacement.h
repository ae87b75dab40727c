#pragma once

#include <QRect>
#include <QSize>

namespace statisticswindow {

// Where a window of this size goes on its first showing beside the main window: inside the
// screen's free area, and covering as little as possible of the part of the main window the
// user reads while typing (the exercise and the input). Right of it, left of it, below that
// part, above the main window and the screen's corners are tried, in that order; the first
// that covers least wins, unless a later one covers clearly (a tenth) less.
// All rectangles are frame rectangles in screen coordinates.
QRect placeBeside(QSize size, const QRect &mainWindow, const QRect &keepVisible, const QRect &screen);

} // namespace statisticswindow
