// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Result.h"

#include <QString>

#include <functional>

class QWidget;
class TfmMain;

namespace classroom {
class ClassSession;
}

namespace statistics {
class Statistics;
class WindowHost;
struct WindowContext;
} // namespace statistics

// Makes what shows the statistics window for the context's main window, or fails with why it
// cannot.
using StatisticsWindowMaker =
    std::function<outcome::Result<statistics::WindowHost *>(const statistics::WindowContext &context)>;

// The program's maker: the window's module in the folder given, loaded at the first call.
StatisticsWindowMaker statisticsWindowFromModule(const QString &directory);

// Lets the statistics follow the practice of the main window: its events reach the statistics,
// "Статистика" opens their window, and their file is opened once the main window has been
// painted for the first time, so that it never delays the start. The window is made the first
// time it is asked for; when it cannot be, an error box says why and the practice goes on.
// Training exercises and the starter exercises the statistics offer are put in place as loaded
// ones. A key typed after any box, dialog or other window of the program has no time of its
// own. The main window knows nothing of the statistics. The window shows the class session's
// line too.
void connectStatistics(TfmMain &window, statistics::Statistics &statistics, classroom::ClassSession &classSession,
                       StatisticsWindowMaker makeWindow);
