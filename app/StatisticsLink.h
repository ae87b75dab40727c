#pragma once

class TfmMain;

namespace statistics {
class Statistics;
}

namespace statisticswindow {
class StatisticsWindowHost;
}

// Lets the statistics follow the practice of the main window: its events reach the statistics,
// "Статистика" opens their window, and their file is opened once the main window has been
// painted for the first time, so that it never delays the start. Training exercises and the
// starter exercises the statistics offer are put in place as loaded ones. The main window knows
// nothing of the statistics. Returns what shows their window, owned by the main window.
statisticswindow::StatisticsWindowHost &connectStatistics(TfmMain &window, statistics::Statistics &statistics);
