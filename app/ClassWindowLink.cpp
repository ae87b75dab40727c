// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClassWindowLink.h"

#include "ClassSession.h"
#include "ClassWindow.h"
#include "CoursePath.h"

#include <QPalette>
#include <QPointer>
#include <QWidget>

#include <memory>

// One handler on the session's signal builds the window if there is none, recolours it and brings
// it to the front; it holds course by reference, so course must outlive mainWindow or session,
// whichever goes first.
void connectClassWindow(QWidget &mainWindow, const statistics::CoursePath &course, classroom::ClassSession &session)
{
    // QPointer turns null when the window is destroyed, so the next request builds a new one.
    auto window = std::make_shared<QPointer<classwindow::ClassWindow>>();
    QObject::connect(&session, &classroom::ClassSession::classWindowRequested, &mainWindow,
                     [&mainWindow, &course, window] {
                         if (!*window)
                             *window = new classwindow::ClassWindow(course.exerciseFolder(), &mainWindow);
                         classwindow::ClassWindow *shown = *window;
                         QPalette palette = shown->palette();
                         // Taken afresh on each request, since the main window's colour can change
                         // in between.
                         palette.setColor(QPalette::Window, mainWindow.palette().color(QPalette::Window));
                         shown->setPalette(palette);
                         shown->show();
                         shown->raise();
                         shown->activateWindow();
                     });
}
