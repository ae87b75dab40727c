#pragma once

#include "Records.h"

#include <QChartView>
#include <QVector>

class QDateTimeAxis;
class QLineSeries;
class QValueAxis;

namespace statisticswindow {

// Speed and accuracy of every completed pass over time: each pass a point at the time it
// was completed, the speed on the left axis, the accuracy on the right.
class ProgressChart : public QChartView
{
    Q_OBJECT

public:
    explicit ProgressChart(QWidget *parent = nullptr);

    void setPasses(const QVector<statistics::PassRecord> &passes);

    QLineSeries *speedSeries() const { return m_speed; }
    QLineSeries *accuracySeries() const { return m_accuracy; }

private:
    void fitAxes(qint64 first, qint64 last, double highestSpeed);

    QLineSeries *m_speed;
    QLineSeries *m_accuracy;
    QDateTimeAxis *m_time;
    QValueAxis *m_speedAxis;
    QValueAxis *m_accuracyAxis;
};

} // namespace statisticswindow
