/*
 * Connects the statistics' request for the class window to a handler that creates the window on
 * demand and brings it to the front.
 */
#include "ClassWindowLink.h"

#include "ClassWindow.h"
#include "Statistics.h"

#include <QPalette>
#include <QPointer>
#include <QWidget>

#include <memory>

void connectClassWindow(QWidget &mainWindow, statistics::Statistics &statistics)
{
    // The handler shares this pointer between calls. It turns null if the window is destroyed, and
    // the next request makes another.
    auto window = std::make_shared<QPointer<classwindow::ClassWindow>>();
    QObject::connect(&statistics, &statistics::Statistics::classWindowRequested, &mainWindow,
                     [&mainWindow, &statistics, window] {
                         if (!*window)
                             *window = new classwindow::ClassWindow(statistics.exerciseFolder(), &mainWindow);
                         classwindow::ClassWindow *shown = *window;
                         // Copied at every request, because the main window's colour can change in
                         // between.
                         QPalette palette = shown->palette();
                         palette.setColor(QPalette::Window, mainWindow.palette().color(QPalette::Window));
                         shown->setPalette(palette);
                         shown->show();
                         shown->raise();
                         shown->activateWindow();
                     });
}
