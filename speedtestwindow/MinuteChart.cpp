// SPDX-License-Identifier: GPL-3.0-or-later
#include "MinuteChart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QLegend>
#include <QValueAxis>

#include <algorithm>

namespace speedtestwindow {

namespace {

// The scale ends on a multiple of this, so that its labels are round.
constexpr int SpeedStep = 50;

} // namespace

// Sets up the bars and both axes once, empty; setMinutes later finds the axes through the chart by
// orientation, so no pointers to them are kept.
MinuteChart::MinuteChart(QWidget *parent)
    : QChartView(new QChart, parent)
    , m_speeds(new QBarSet(QStringLiteral("зн/мин")))
{
    setAccessibleName(QStringLiteral("Скорость по минутам"));
    setRenderHint(QPainter::Antialiasing);
    chart()->setBackgroundRoundness(0);
    chart()->setMargins(QMargins(2, 2, 2, 2));
    chart()->legend()->hide();
    m_speeds->setLabelColor(Qt::black);
    auto *series = new QBarSeries;
    series->append(m_speeds);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
    chart()->addSeries(series);
    auto *minutes = new QBarCategoryAxis;
    auto *speed = new QValueAxis;
    speed->setLabelFormat(QStringLiteral("%d"));
    // Three ticks label zero, the middle and the top, for example 0, 125 and 250.
    speed->setTickCount(3);
    chart()->addAxis(minutes, Qt::AlignBottom);
    chart()->addAxis(speed, Qt::AlignLeft);
    // An axis can be attached only after both it and the series have been added to the chart.
    series->attachAxis(minutes);
    series->attachAxis(speed);
}

void MinuteChart::setMinutes(const QVector<speedtest::MinuteFigures> &minutes)
{
    // The old bars go first, so that a second call replaces the figures instead of extending them.
    m_speeds->remove(0, m_speeds->count());
    QStringList names;
    int highest = 0;
    for (int i = 0; i < minutes.size(); ++i) {
        m_speeds->append(minutes[i].correct);
        names.append(QStringLiteral("%1-я мин").arg(i + 1));
        highest = std::max(highest, minutes[i].correct);
    }
    // value(0) is null for an empty list, and the cast then skips the update.
    const QList<QAbstractAxis *> horizontal = chart()->axes(Qt::Horizontal);
    if (auto *axis = qobject_cast<QBarCategoryAxis *>(horizontal.value(0))) {
        axis->clear();
        axis->append(names);
    }
    const QList<QAbstractAxis *> vertical = chart()->axes(Qt::Vertical);
    // The top is the next multiple of the step strictly above the highest bar: 230 gives 250, 250
    // gives 300, and no minutes at all give 50.
    if (auto *axis = qobject_cast<QValueAxis *>(vertical.value(0)))
        axis->setRange(0, std::max(SpeedStep, (highest / SpeedStep + 1) * SpeedStep));
}

} // namespace speedtestwindow
