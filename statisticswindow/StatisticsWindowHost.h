// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "WindowHost.h"

#include <QObject>
#include <QPointer>

namespace statisticswindow {

class StatisticsWindow;

// Shows the statistics window of the main window: makes it the first time it is asked for,
// puts it where the user left it or else beside the main window covering as little of it as
// fits, gives it the main window's colour, and brings it to the front.
class StatisticsWindowHost : public QObject, public statistics::WindowHost
{
    Q_OBJECT

public:
    explicit StatisticsWindowHost(const statistics::WindowContext &context);
    ~StatisticsWindowHost() override;

    void show() override;
    // Null until the window is first shown.
    StatisticsWindow *window() const;

private:
    void placeBesideMainWindow();

    statistics::WindowContext m_context;
    QPointer<StatisticsWindow> m_window;
};

} // namespace statisticswindow
