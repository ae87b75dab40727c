#include "ProgressChart.h"

#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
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
constexpr double SpeedStep = 50;
constexpr double PerCent = 100;
constexpr int AxisTicks = 5;
// Nought, half and the top: labels that still fit a chart a hundred pixels high.
constexpr int ValueTicks = 3;

} // namespace

ProgressChart::ProgressChart(QWidget *parent)
    // The view owns the chart it is made with; one set later would leave the first behind.
    : QChartView(new QChart, parent)
    , m_speed(new QLineSeries)
    , m_accuracy(new QLineSeries)
    , m_time(new QDateTimeAxis)
    , m_speedAxis(new QValueAxis)
    , m_accuracyAxis(new QValueAxis)
{
    setAccessibleName(QStringLiteral("График скорости и точности"));
    setRenderHint(QPainter::Antialiasing);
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
    m_speedAxis->setLabelFormat(QStringLiteral("%d"));
    m_speedAxis->setTickCount(ValueTicks);
    m_accuracyAxis->setLabelFormat(QStringLiteral("%d"));
    m_accuracyAxis->setTickCount(ValueTicks);
    m_accuracyAxis->setRange(0, PerCent);
    chart->addAxis(m_time, Qt::AlignBottom);
    chart->addAxis(m_speedAxis, Qt::AlignLeft);
    chart->addAxis(m_accuracyAxis, Qt::AlignRight);
    m_speed->attachAxis(m_time);
    m_speed->attachAxis(m_speedAxis);
    m_accuracy->attachAxis(m_time);
    m_accuracy->attachAxis(m_accuracyAxis);
    fitAxes(0, 0, 0);
}

void ProgressChart::setPasses(const QVector<PassRecord> &passes)
{
    QList<QPointF> speed;
    QList<QPointF> accuracy;
    speed.reserve(passes.size());
    accuracy.reserve(passes.size());
    double highestSpeed = 0;
    for (const PassRecord &pass : passes) {
        const double time = double(pass.finishedAt);
        speed.append(QPointF(time, pass.figures.speed()));
        accuracy.append(QPointF(time, pass.figures.accuracy()));
        highestSpeed = std::max(highestSpeed, pass.figures.speed());
    }
    m_speed->replace(speed);
    m_accuracy->replace(accuracy);
    if (passes.isEmpty())
        fitAxes(0, 0, 0);
    else
        fitAxes(passes.first().finishedAt, passes.last().finishedAt, highestSpeed);
}

void ProgressChart::fitAxes(qint64 first, qint64 last, double highestSpeed)
{
    if (first == 0) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        first = now - DayMs;
        last = now;
    }
    // A single pass, or a few close together, still get a readable span around them.
    if (last - first < 2 * MinuteMs) {
        first -= MinuteMs;
        last += MinuteMs;
    }
    const bool withinDay = last - first < DayMs;
    m_time->setFormat(withinDay ? QStringLiteral("HH:mm") : QStringLiteral("dd.MM"));
    m_time->setRange(QDateTime::fromMSecsSinceEpoch(first), QDateTime::fromMSecsSinceEpoch(last));
    m_speedAxis->setRange(0, std::max(SpeedStep, std::ceil(highestSpeed / SpeedStep) * SpeedStep));
}

} // namespace statisticswindow
