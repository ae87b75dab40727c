// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace classroom {
class ClassSession;
}

namespace statistics {
class CoursePath;
}

// Opens the teacher's class window when the statistics window asks the class session for it:
// made the first time, transient for the main window, in its colour; kept (with its connection)
// after a close. The course names the exercise folder it starts in.
void connectClassWindow(QWidget &mainWindow, const statistics::CoursePath &course, classroom::ClassSession &session);
