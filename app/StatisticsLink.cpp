// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatisticsLink.h"

#include "Guard.h"
#include "Main.h"
#include "Messages.h"
#include "Statistics.h"
#include "StatisticsWindowModule.h"
#include "WindowHost.h"

#include <QApplication>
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
            // Removed at once, since deleteLater acts only later and another paint before then
            // would schedule a second opening.
            watched->removeEventFilter(this);
            // The filter runs before the window handles its paint, so opening here would delay the
            // drawing. The zero timer waits for the event loop, and is dropped if the statistics
            // are destroyed first.
            if (m_statistics)
                QTimer::singleShot(0, m_statistics, &statistics::Statistics::openDatabase);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<statistics::Statistics> m_statistics;
};

// Shows the statistics window, made the first time it is asked for.
class WindowOpener : public QObject
{
public:
    WindowOpener(TfmMain &window, statistics::Statistics &statistics, classroom::ClassSession &classSession,
                 StatisticsWindowMaker makeWindow)
        : QObject(&window)
        , m_window(window)
        , m_context{statistics, classSession, &window}
        , m_makeWindow(std::move(makeWindow))
    {}

    void show()
    {
        if (!m_host) {
            const outcome::Result<statistics::WindowHost *> made = m_makeWindow(m_context);
            if (!made) {
                widgets::showError(made.error());
                // Not on the button, where the next letters would be lost and a space would
                // press it again.
                m_window.edInput->setFocus();
                return;
            }
            m_host = *made;
        }
        m_host->show();
    }

private:
    TfmMain &m_window;
    const statistics::WindowContext m_context;
    StatisticsWindowMaker m_makeWindow;
    // Belongs to the main window.
    statistics::WindowHost *m_host = nullptr;
};

// Tells the statistics of every box, dialog or other window of the program that comes up: the
// time until the next key is the user's reading, not typing.
class InterruptionWatch : public QObject
{
public:
    InterruptionWatch(QWidget &window, statistics::Statistics &statistics)
        : QObject(&window)
        , m_window(&window)
        , m_statistics(&statistics)
    {
        // Installed on the application because the windows to watch are created elsewhere and are
        // not known in advance.
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // An application filter also sees events of objects that are not widgets; isWidgetType is
        // what makes the cast below valid.
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            const auto *widget = static_cast<QWidget *>(watched);
            // Child widgets receive Show too, hence isWindow. Tooltips appear without stopping the
            // typing, and the main window is where the typing happens.
            if (widget->isWindow() && widget != m_window && widget->windowType() != Qt::ToolTip && m_statistics)
                m_statistics->practiceInterrupted();
        }
        return false;
    }

private:
    QWidget *m_window;
    QPointer<statistics::Statistics> m_statistics;
};

} // namespace

StatisticsWindowMaker statisticsWindowFromModule(const QString &directory)
{
    return [directory](const statistics::WindowContext &context) -> outcome::Result<statistics::WindowHost *> {
        const outcome::Result<statistics::MakeWindowHost> make = loadStatisticsWindowModule(directory);
        if (!make)
            return make.failedAs<statistics::WindowHost *>();
        statistics::WindowHost *host = (*make)(context);
        if (!host)
            return outcome::Result<statistics::WindowHost *>::failed(
                QStringLiteral("Окно статистики не открывается.\nПереустановите программу."));
        return host;
    };
}

void connectStatistics(TfmMain &window, statistics::Statistics &statistics, classroom::ClassSession &classSession,
                       StatisticsWindowMaker makeWindow)
{
    using practice::Practice;
    using statistics::Statistics;
    Practice &practice = window.practice();
    QObject::connect(&practice, &Practice::keyChecked, &statistics, &Statistics::keyChecked);
    QObject::connect(&practice, &Practice::lineFinished, &statistics, &Statistics::lineFinished);
    QObject::connect(&practice, &Practice::passCompleted, &statistics, &Statistics::passCompleted);
    QObject::connect(&practice, &Practice::exerciseReplaced, &statistics, &Statistics::exerciseReplaced);
    QObject::connect(&practice, &Practice::passRestarted, &statistics, &Statistics::passRestarted);
    QObject::connect(&practice, &Practice::positionChanged, &statistics, &Statistics::positionChanged);
    auto *opener = new WindowOpener(window, statistics, classSession, std::move(makeWindow));
    QObject::connect(&window, &TfmMain::statisticsRequested, opener, [opener] { opener->show(); });
    // Exercises the statistics make or choose take the place of the current one as a load does.
    QObject::connect(&statistics, &Statistics::exerciseOffered, &window, &TfmMain::replaceExercise);
    QObject::connect(&statistics, &Statistics::exerciseFileOffered, &window, [&window](const QString &path) {
        widgets::runHandler([&window, &path] { window.loadExercise(path); });
    });
    new InterruptionWatch(window, statistics);
    // Said once when the file stops taking the lines and once when it takes them again; the
    // statistics window says it for as long as it lasts.
    QObject::connect(&statistics, &Statistics::recordingFailed, &window, [](const QString &reason) {
        widgets::showError(
            QStringLiteral("%1\nНабранные строки не потеряются: они будут записаны, как только запись снова удастся.")
                .arg(reason));
    });
    QObject::connect(&statistics, &Statistics::recordingResumed, &window, [] {
        widgets::showMessage(
            QStringLiteral("Статистика снова записывается: строки, набранные за это время, сохранены."));
    });
    // The close waits only so long for the file, and says what it could not write.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &statistics, [&statistics] {
        const outcome::Result<> written = statistics.finishWrites(Statistics::FinishWritesMs);
        if (!written)
            widgets::showError(written.error());
    });
    practice.announcePosition();
    if (window.isVisible())
        QTimer::singleShot(0, &statistics, &Statistics::openDatabase);
    else
        new OpenAfterFirstPaint(window, statistics);
}
