// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QVector>

namespace statisticswindow {

// Where a window of this size goes on its first showing beside the main window: inside the
// screen's free area, and covering as little as possible of the part of the main window the
// user reads while typing (the exercise and the input). Right of it, left of it, below that
// part, above the main window and the screen's corners are tried, in that order; the first
// that covers least wins, unless a later one covers clearly (a tenth) less.
// All rectangles are frame rectangles in screen coordinates.
QRect placeBeside(QSize size, const QRect &mainWindow, const QRect &keepVisible, const QRect &screen);

// The first places of the statistics window and of the main window it opens beside.
struct FirstPlacement
{
    // The statistics window's frame.
    QRect window;
    // The main window's frame, moved within the screen when that makes room.
    QRect mainWindow;
};

// Places a window that wants the size preferred and can shrink down to least so that it covers
// none of keepVisible (rectangles in the main window's frame, from its top-left corner): on a
// side of them, the main window moved within the screen as little as gives it the most room.
// Where no such place exists, the window takes the preferred size and placeBeside()'s place.
FirstPlacement placeFirst(QSize preferred, QSize least, const QRect &mainWindow, const QVector<QRect> &keepVisible,
                          const QRect &screen);

} // namespace statisticswindow
