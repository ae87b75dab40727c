// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TestResult.h"

#include <QChartView>

class QBarSet;

namespace speedtestwindow {

// The speed of each minute of a test as a bar, so that the typist sees whether they tired.
class MinuteChart : public QChartView
{
    Q_OBJECT

public:
    explicit MinuteChart(QWidget *parent = nullptr);

    void setMinutes(const QVector<speedtest::MinuteFigures> &minutes);
    QBarSet *speeds() const { return m_speeds; }

private:
    QBarSet *m_speeds;
};

} // namespace speedtestwindow
