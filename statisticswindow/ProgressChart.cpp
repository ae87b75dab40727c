// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgressChart.h"

#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace statisticswindow {

using namespace statistics;

namespace {

constexpr qint64 MinuteMs = 60000;
constexpr qint64 DayMs = 24 * 60 * MinuteMs;
// The speed scale ends on a multiple of this, so that its middle label is round too.
constexpr double SpeedStep = 100;
constexpr double PerCent = 100;
constexpr int AxisTicks = 5;
// Nought, half and the top: labels that still fit a chart a hundred pixels high.
constexpr int ValueTicks = 3;
// The narrowest accuracy scale, in per cent: a flat line of 100 % still has a scale around it.
constexpr int LeastAccuracySpan = 2;

// As many ticks as the span has days (or minutes within a day), so that no two labels read alike.
int distinctTicks(qint64 span, qint64 unit)
{
    return int(std::clamp<qint64>(span / unit + 1, 2, AxisTicks));
}

// A round step for about AxisTicks labels over a count of passes: 1, 2, 5, 10, 20, 50…
double passStep(int passes)
{
    double step = 1;
    while (passes / step > AxisTicks - 1) {
        if (passes / (step * 2) <= AxisTicks - 1)
            return step * 2;
        if (passes / (step * 5) <= AxisTicks - 1)
            return step * 5;
        step *= 10;
    }
    return step;
}

} // namespace

ProgressChart::ProgressChart(QWidget *parent)
    // The view owns the chart it is made with; one set later would leave the first behind.
    : QChartView(new QChart, parent)
    , m_speed(new QLineSeries)
    , m_accuracy(new QLineSeries)
    , m_time(new QDateTimeAxis)
    // Kept by the view while the chart does not show it.
    , m_passNumbers(new QValueAxis(this))
    , m_speedAxis(new QValueAxis)
    , m_accuracyAxis(new QValueAxis)
    , lbNoPasses(new QLabel(QStringLiteral("Проходов пока нет."), this))
{
    setAccessibleName(QStringLiteral("График скорости и точности"));
    setRenderHint(QPainter::Antialiasing);
    lbNoPasses->setObjectName(QStringLiteral("lbNoPasses"));
    lbNoPasses->setAlignment(Qt::AlignCenter);
    QChart *chart = this->chart();
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->legend()->setAlignment(Qt::AlignBottom);
    m_speed->setName(QStringLiteral("Скорость, зн/мин"));
    m_accuracy->setName(QStringLiteral("Точность, %"));
    for (QLineSeries *series : {m_speed, m_accuracy}) {
        series->setPointsVisible(true);
        chart->addSeries(series);
    }
    m_time->setFormat(QStringLiteral("dd.MM"));
    m_time->setTickCount(AxisTicks);
    m_passNumbers->setLabelFormat(QStringLiteral("%d"));
    m_passNumbers->setTickType(QValueAxis::TicksDynamic);
    m_passNumbers->setTickAnchor(1);
    m_speedAxis->setLabelFormat(QStringLiteral("%d"));
    m_speedAxis->setTickCount(ValueTicks);
    m_accuracyAxis->setLabelFormat(QStringLiteral("%d"));
    m_accuracyAxis->setTickCount(ValueTicks);
    chart->addAxis(m_time, Qt::AlignBottom);
    chart->addAxis(m_speedAxis, Qt::AlignLeft);
    chart->addAxis(m_accuracyAxis, Qt::AlignRight);
    m_speed->attachAxis(m_time);
    m_speed->attachAxis(m_speedAxis);
    m_accuracy->attachAxis(m_time);
    m_accuracy->attachAxis(m_accuracyAxis);
    showPasses();
}

void ProgressChart::setPasses(const QVector<PassRecord> &passes)
{
    m_passes = passes;
    showPasses();
}

void ProgressChart::setCountsPasses(bool counts)
{
    if (counts == m_countsPasses)
        return;
    m_countsPasses = counts;
    QAbstractAxis *from = counts ? static_cast<QAbstractAxis *>(m_time) : m_passNumbers;
    QAbstractAxis *to = counts ? static_cast<QAbstractAxis *>(m_passNumbers) : m_time;
    for (QLineSeries *series : {m_speed, m_accuracy})
        series->detachAxis(from);
    chart()->removeAxis(from);
    from->setParent(this);
    chart()->addAxis(to, Qt::AlignBottom);
    for (QLineSeries *series : {m_speed, m_accuracy})
        series->attachAxis(to);
    showPasses();
}

void ProgressChart::showPasses()
{
    QList<QPointF> speed;
    QList<QPointF> accuracy;
    speed.reserve(m_passes.size());
    accuracy.reserve(m_passes.size());
    for (int i = 0; i < int(m_passes.size()); ++i) {
        const PassRecord &pass = m_passes[i];
        const double x = m_countsPasses ? double(i + 1) : double(pass.finishedAt);
        speed.append(QPointF(x, pass.figures.speed()));
        accuracy.append(QPointF(x, pass.figures.accuracy()));
    }
    m_speed->replace(speed);
    m_accuracy->replace(accuracy);

    // An empty chart has nothing to scale: it says so instead of showing axes of nothing.
    const bool any = !m_passes.isEmpty();
    lbNoPasses->setVisible(!any);
    chart()->legend()->setVisible(any);
    for (QAbstractAxis *axis : chart()->axes())
        axis->setVisible(any);
    if (!any)
        return;
    if (m_countsPasses) {
        const int count = int(m_passes.size());
        m_passNumbers->setTickInterval(passStep(count));
        m_passNumbers->setRange(1, std::max(2, count));
    } else {
        fitTimeAxis(m_passes.first().finishedAt, m_passes.last().finishedAt);
    }
    fitValueAxes();
}

void ProgressChart::fitTimeAxis(qint64 first, qint64 last)
{
    // A single pass, or a few close together, still get a readable span around them.
    if (last - first < 2 * MinuteMs) {
        first -= MinuteMs;
        last += MinuteMs;
    }
    const bool withinDay = last - first < DayMs;
    m_time->setFormat(withinDay ? QStringLiteral("HH:mm") : QStringLiteral("dd.MM"));
    m_time->setTickCount(distinctTicks(last - first, withinDay ? MinuteMs : DayMs));
    m_time->setRange(QDateTime::fromMSecsSinceEpoch(first), QDateTime::fromMSecsSinceEpoch(last));
}

void ProgressChart::fitValueAxes()
{
    double highestSpeed = 0;
    double lowestAccuracy = PerCent;
    double highestAccuracy = 0;
    for (const PassRecord &pass : m_passes) {
        highestSpeed = std::max(highestSpeed, pass.figures.speed());
        lowestAccuracy = std::min(lowestAccuracy, pass.figures.accuracy());
        highestAccuracy = std::max(highestAccuracy, pass.figures.accuracy());
    }
    m_speedAxis->setRange(0, std::max(SpeedStep, std::ceil(highestSpeed / SpeedStep) * SpeedStep));
    // Whole per cents around the passes' accuracies, an even span so that the middle label is
    // whole too; it grows upwards while it can.
    int low = int(std::floor(lowestAccuracy));
    int high = int(std::ceil(highestAccuracy));
    while (high - low < LeastAccuracySpan || (high - low) % 2 != 0) {
        if (high < int(PerCent))
            ++high;
        else
            --low;
    }
    m_accuracyAxis->setRange(low, high);
}

void ProgressChart::resizeEvent(QResizeEvent *event)
{
    QChartView::resizeEvent(event);
    lbNoPasses->setGeometry(rect());
}

} // namespace statisticswindow
