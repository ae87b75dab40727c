// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Records.h"

#include <QChartView>
#include <QVector>

class QDateTimeAxis;
class QLabel;
class QLineSeries;
class QValueAxis;

namespace statisticswindow {

// Speed and accuracy of every completed pass: each pass a point at the time it was completed,
// or at its number when the chart counts passes; the speed on the left axis, the accuracy on
// the right, on a scale from just below the lowest to just above the highest. Without passes
// it says so.
class ProgressChart : public QChartView
{
    Q_OBJECT

public:
    explicit ProgressChart(QWidget *parent = nullptr);

    void setPasses(const QVector<statistics::PassRecord> &passes);
    // The horizontal axis counts passes (1, 2, 3…) instead of showing their dates.
    void setCountsPasses(bool counts);
    bool countsPasses() const { return m_countsPasses; }

    QLineSeries *speedSeries() const { return m_speed; }
    QLineSeries *accuracySeries() const { return m_accuracy; }
    QDateTimeAxis *timeAxis() const { return m_time; }
    QValueAxis *passAxis() const { return m_passNumbers; }
    QValueAxis *accuracyAxis() const { return m_accuracyAxis; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showPasses();
    void fitTimeAxis(qint64 first, qint64 last);
    void fitValueAxes();

    QVector<statistics::PassRecord> m_passes;
    bool m_countsPasses = false;
    QLineSeries *m_speed;
    QLineSeries *m_accuracy;
    QDateTimeAxis *m_time;
    QValueAxis *m_passNumbers;
    QValueAxis *m_speedAxis;
    QValueAxis *m_accuracyAxis;
    QLabel *lbNoPasses;
};

} // namespace statisticswindow
