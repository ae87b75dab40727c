#include "WindowPlacement.h"

#include <QList>

namespace statisticswindow {
namespace {

// Moves the rectangle into the screen; one larger than the screen keeps its top-left corner on it.
QRect keptOnScreen(QRect rect, const QRect &screen)
{
    rect.moveRight(std::min(rect.right(), screen.right()));
    rect.moveBottom(std::min(rect.bottom(), screen.bottom()));
    rect.moveLeft(std::max(rect.left(), screen.left()));
    rect.moveTop(std::max(rect.top(), screen.top()));
    return rect;
}

qint64 coveredArea(const QRect &rect, const QRect &keepVisible)
{
    const QRect covered = rect.intersected(keepVisible);
    return covered.isEmpty() ? 0 : qint64(covered.width()) * covered.height();
}

} // namespace

QRect placeBeside(QSize size, const QRect &mainWindow, const QRect &keepVisible, const QRect &screen)
{
    const QSize fitting = size.boundedTo(screen.size());
    const QList<QPoint> corners{
        {mainWindow.right() + 1, mainWindow.top()},
        {mainWindow.left() - fitting.width(), mainWindow.top()},
        {mainWindow.left(), keepVisible.bottom() + 1},
        {mainWindow.left(), mainWindow.top() - fitting.height()},
        // Where nothing beside it is free: the screen's corners, the lower ones first.
        {screen.right() - fitting.width() + 1, screen.bottom() - fitting.height() + 1},
        {screen.left(), screen.bottom() - fitting.height() + 1},
        {screen.right() - fitting.width() + 1, screen.top()},
        screen.topLeft(),
    };
    QRect best;
    qint64 bestCovered = -1;
    for (const QPoint &corner : corners) {
        const QRect candidate = keptOnScreen(QRect(corner, fitting), screen);
        const qint64 covered = coveredArea(candidate, keepVisible);
        // A later place must cover clearly less: the earlier ones leave the start of the
        // main window's lines, on its left, in view.
        if (bestCovered < 0 || covered * 10 < bestCovered * 9) {
            best = candidate;
            bestCovered = covered;
        }
    }
    return best;
}

} // namespace statisticswindow
