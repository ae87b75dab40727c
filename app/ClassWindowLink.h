#pragma once

class QWidget;

namespace statistics {
class Statistics;
}

// Opens the teacher's class window when the statistics window asks for it: made the first
// time, transient for the main window, in its colour; kept (with its connection) after a close.
void connectClassWindow(QWidget &mainWindow, statistics::Statistics &statistics);
