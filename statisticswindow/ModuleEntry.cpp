#include "StatisticsWindowHost.h"
#include "WindowHost.h"

// What the program looks up in the module by name; its type is statistics::MakeWindowHost.
extern "C" Q_DECL_EXPORT statistics::WindowHost *paltsekhod_make_statistics_window_host(
    statistics::Statistics &statistics, QWidget *mainWindow)
{
    return new statisticswindow::StatisticsWindowHost(statistics, mainWindow);
}
