#include "StatisticsLink.h"

#include "Guard.h"
#include "Main.h"
#include "Statistics.h"
#include "StatisticsWindowHost.h"

#include <QEvent>
#include <QTimer>

namespace {

// Opens the statistics file right after the window's first paint, then goes.
class OpenAfterFirstPaint : public QObject
{
public:
    OpenAfterFirstPaint(QWidget &window, statistics::Statistics &statistics)
        : QObject(&window)
        , m_statistics(&statistics)
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            if (m_statistics)
                QTimer::singleShot(0, m_statistics, &statistics::Statistics::openDatabase);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<statistics::Statistics> m_statistics;
};

} // namespace

statisticswindow::StatisticsWindowHost &connectStatistics(TfmMain &window, statistics::Statistics &statistics)
{
    using statistics::Statistics;
    QObject::connect(&window, &TfmMain::keyChecked, &statistics, &Statistics::keyChecked);
    QObject::connect(&window, &TfmMain::lineFinished, &statistics, &Statistics::lineFinished);
    QObject::connect(&window, &TfmMain::passCompleted, &statistics, &Statistics::passCompleted);
    QObject::connect(&window, &TfmMain::exerciseReplaced, &statistics, &Statistics::exerciseReplaced);
    QObject::connect(&window, &TfmMain::passRestarted, &statistics, &Statistics::passRestarted);
    QObject::connect(&window, &TfmMain::positionChanged, &statistics, &Statistics::positionChanged);
    auto *host = new statisticswindow::StatisticsWindowHost(statistics, &window);
    QObject::connect(&window, &TfmMain::statisticsRequested, host, &statisticswindow::StatisticsWindowHost::show);
    // Exercises the statistics make or choose take the place of the current one as a load does.
    QObject::connect(&statistics, &Statistics::exerciseOffered, &window, &TfmMain::replaceExercise);
    QObject::connect(&statistics, &Statistics::exerciseFileOffered, &window, [&window](const QString &path) {
        widgets::runHandler([&window, &path] { window.loadExercise(path); });
    });
    window.announcePosition();
    if (window.isVisible())
        QTimer::singleShot(0, &statistics, &Statistics::openDatabase);
    else
        new OpenAfterFirstPaint(window, statistics);
    return *host;
}
