// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClassWindowLink.h"

#include "ClassSession.h"
#include "ClassWindow.h"
#include "Statistics.h"

#include <QPalette>
#include <QPointer>
#include <QWidget>

#include <memory>

void connectClassWindow(QWidget &mainWindow, statistics::Statistics &statistics, classroom::ClassSession &session)
{
    auto window = std::make_shared<QPointer<classwindow::ClassWindow>>();
    QObject::connect(&session, &classroom::ClassSession::classWindowRequested, &mainWindow,
                     [&mainWindow, &statistics, window] {
                         if (!*window)
                             *window = new classwindow::ClassWindow(statistics.exerciseFolder(), &mainWindow);
                         classwindow::ClassWindow *shown = *window;
                         QPalette palette = shown->palette();
                         palette.setColor(QPalette::Window, mainWindow.palette().color(QPalette::Window));
                         shown->setPalette(palette);
                         shown->show();
                         shown->raise();
                         shown->activateWindow();
                     });
}
