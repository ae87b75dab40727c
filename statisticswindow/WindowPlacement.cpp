// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowPlacement.h"

#include <QList>

#include <algorithm>
#include <cstdlib>
#include <optional>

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

qint64 area(QSize size)
{
    return qint64(size.width()) * size.height();
}

QRect boundingRect(const QVector<QRect> &rects)
{
    QRect bounds;
    for (const QRect &rect : rects)
        bounds = bounds.united(rect);
    return bounds;
}

// Moves of the main window that differ by less than this are alike.
constexpr int AlikeMove = 16;

enum class Side { Right, Left, Below, Above };
constexpr Side Sides[] = {Side::Right, Side::Left, Side::Below, Side::Above};

// The part of the screen on one side of the kept part.
QRect freeSide(Side side, const QRect &kept, const QRect &screen)
{
    switch (side) {
    case Side::Right:
        return QRect(QPoint(kept.right() + 1, screen.top()), screen.bottomRight());
    case Side::Left:
        return QRect(screen.topLeft(), QPoint(kept.left() - 1, screen.bottom()));
    case Side::Below:
        return QRect(QPoint(screen.left(), kept.bottom() + 1), screen.bottomRight());
    case Side::Above:
        return QRect(screen.topLeft(), QPoint(screen.right(), kept.top() - 1));
    }
    return {};
}

// How far the main window moves so that the side gets the preferred extent, as far as the
// main window stays on the screen.
QPoint shiftFor(Side side, QSize preferred, const QRect &kept, const QRect &mainWindow, const QRect &screen)
{
    switch (side) {
    case Side::Right:
        return {std::clamp(screen.right() - preferred.width() - kept.right(), screen.left() - mainWindow.left(), 0), 0};
    case Side::Left:
        return {std::clamp(screen.left() + preferred.width() - kept.left(), 0, screen.right() - mainWindow.right()), 0};
    case Side::Below:
        return {0,
                std::clamp(screen.bottom() - preferred.height() - kept.bottom(), screen.top() - mainWindow.top(), 0)};
    case Side::Above:
        return {0,
                std::clamp(screen.top() + preferred.height() - kept.top(), 0, screen.bottom() - mainWindow.bottom())};
    }
    return {};
}

// Beside the main window where the side has room for it, else as close to it as the side allows:
// level with its top on the left and right, in line with its left edge above and below.
QRect placeOnSide(Side side, QSize size, const QRect &mainWindow, const QRect &free)
{
    QPoint corner;
    switch (side) {
    case Side::Right:
        corner = {mainWindow.right() + 1, mainWindow.top()};
        break;
    case Side::Left:
        corner = {mainWindow.left() - size.width(), mainWindow.top()};
        break;
    case Side::Below:
        corner = {mainWindow.left(), mainWindow.bottom() + 1};
        break;
    case Side::Above:
        corner = {mainWindow.left(), mainWindow.top() - size.height()};
        break;
    }
    return keptOnScreen(QRect(corner, size), free);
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

FirstPlacement placeFirst(QSize preferred, QSize least, const QRect &mainWindow, const QVector<QRect> &keepVisible,
                          const QRect &screen)
{
    const QRect keptInMain = boundingRect(keepVisible);
    const QSize wanted = preferred.boundedTo(screen.size());
    const QSize smallest = least.boundedTo(wanted);
    std::optional<FirstPlacement> best;
    qint64 bestArea = 0;
    qint64 bestCovered = 0;
    int bestShift = 0;
    for (const Side side : Sides) {
        const QRect keptNow = keptInMain.translated(mainWindow.topLeft());
        // Where it is; moved so that the window fits beside the kept part, or beside all of it.
        const QPoint shifts[] = {{0, 0},
                                 shiftFor(side, wanted, keptNow, mainWindow, screen),
                                 shiftFor(side, wanted, mainWindow, mainWindow, screen)};
        for (const QPoint &shift : shifts) {
            const QRect main = mainWindow.translated(shift);
            const QRect free = freeSide(side, keptNow.translated(shift), screen);
            if (free.width() < smallest.width() || free.height() < smallest.height())
                continue;
            const QSize size = wanted.boundedTo(free.size());
            const QRect place = placeOnSide(side, size, main, free);
            const qint64 covered = coveredArea(place, main);
            const int moved = std::abs(shift.x()) + std::abs(shift.y());
            // The most room first, then covering least of the rest of the main window; of
            // places alike, the one that moves the main window clearly less, else the earlier side.
            const bool better = !best || area(size) > bestArea
                                || (area(size) == bestArea
                                    && (covered < bestCovered
                                        || (covered == bestCovered && moved + AlikeMove < bestShift)));
            if (better) {
                best = FirstPlacement{place, main};
                bestArea = area(size);
                bestCovered = covered;
                bestShift = moved;
            }
        }
    }
    if (best)
        return *best;
    return {placeBeside(preferred, mainWindow, keptInMain.translated(mainWindow.topLeft()), screen), mainWindow};
}

} // namespace statisticswindow
