// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowDriver.h"

#include "Exercises.h"
#include "Main.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QTest>

#include <map>

namespace bench {

namespace {

// Opens real windows inside the benchmark process, types into them and answers the message boxes
// they raise. A PracticeWindow is built on the first forLines call for its size and stays in one
// shared map until releaseAll. Building it installs the box answerer, opens the window and types a
// few lines to warm it up. The start methods set the exercise, and m_halfway remembers that the
// halfway state was set, so startHalfway returns at once the next time. Typing does not clear that
// flag; forgetExercise does.
constexpr int PaintTimeoutMs = 10000;

// Counts the paint events one widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget &widget)
        : m_widget(widget)
    {
        m_widget.installEventFilter(this);
    }
    ~PaintCounter() override { m_widget.removeEventFilter(this); }

    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A filter runs before the widget handles the event, so the count rises just before the
        // painting itself.
        if (event->type() == QEvent::Paint)
            ++m_count;
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget &m_widget;
    int m_count = 0;
};

std::map<int, std::unique_ptr<PracticeWindow>> &practiceWindows()
{
    static std::map<int, std::unique_ptr<PracticeWindow>> windows;
    return windows;
}

} // namespace

void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void typeKey(QWidget *widget, QChar character)
{
    // Qt's codes for Latin keys are those of the capital letters: 'a' becomes 'A', 0x41, which is
    // Qt::Key_A. The event's text keeps the character's own case.
    const Qt::Key key = character == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key(character.toUpper().unicode());
    QTest::sendKeyEvent(QTest::Click, widget, key, QString(character), Qt::NoModifier);
}

bool showUntilPainted(QWidget &window)
{
    const PaintCounter painted(window);
    window.show();
    const QDeadlineTimer deadline(PaintTimeoutMs);
    // The count is read only between passes of the event loop, so the paint it tells of has been
    // handled by then. The deadline is looked at there too and does not cut a long pass short.
    while (painted.count() == 0) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

BoxAnswerer::BoxAnswerer(QObject *parent)
    : QObject(parent)
{
    qApp->installEventFilter(this);
}

bool BoxAnswerer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Show)
        return false;
    auto *box = qobject_cast<QMessageBox *>(watched);
    if (!box)
        return false;
    ++m_answered;
    // Taken now, since the box may be gone once it has been answered.
    m_lastText = box->text();
    // Closing the box inside its own show() would come before its event loop starts, and
    // that loop would then wait for ever; queued, the answer is the loop's first event.
    QMetaObject::invokeMethod(
        box,
        [box] {
            // A box without an OK button is rejected instead, so that its event loop ends as well.
            if (QAbstractButton *ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->reject();
        },
        Qt::QueuedConnection);
    return false;
}

const BoxAnswerer &BoxAnswerer::instance()
{
    static const BoxAnswerer *answerer = new BoxAnswerer(qApp);
    return *answerer;
}

PracticeWindow &PracticeWindow::forLines(int lines)
{
    // Indexing adds an empty pointer for a new size, and the reference lets the window be filled
    // in place. make_unique could not reach the private constructor.
    std::unique_ptr<PracticeWindow> &window = practiceWindows()[lines];
    if (!window)
        window.reset(new PracticeWindow(lines));
    return *window;
}

void PracticeWindow::releaseAll()
{
    practiceWindows().clear();
    settle();
}

PracticeWindow::PracticeWindow(int lines)
    : m_lines(lines)
{
    // The answerer comes first: a box shown while the window opens or warms up would otherwise
    // wait for a user.
    BoxAnswerer::instance();
    open();
    warmUp();
}

// Defined here because deleting the window needs the complete TfmMain, which the header only
// declares.
PracticeWindow::~PracticeWindow() = default;

void PracticeWindow::open()
{
    m_window = std::make_unique<TfmMain>(m_folder.path() + QLatin1Char('/'));
    m_window->show();
    activate();
    m_halfway = false;
}

void PracticeWindow::activate() const
{
    if (!m_window->isActiveWindow()) {
        m_window->activateWindow();
        if (!QTest::qWaitForWindowActive(m_window.get()))
            qWarning("The main window did not become active; message boxes get no parent.");
    }
    m_window->edInput->setFocus();
    settle();
}

void PracticeWindow::reopen()
{
    // The old window is destroyed before the new one opens, so the two never use the folder at the
    // same time.
    m_window.reset();
    settle();
    open();
}

// The first keys of a run pay for caches of glyphs and shaped text that every later key finds
// filled; they are typed here, before anything is measured.
void PracticeWindow::warmUp()
{
    constexpr int WarmUpLines = 3;
    start(SmallExercise, 0);
    for (int i = 0; i < WarmUpLines; ++i) {
        for (const QChar character : m_window->reErz->Lines[0])
            typeKey(character);
        settle();
    }
    forgetExercise();
}

void PracticeWindow::start(int exerciseLines, int typedLines)
{
    const QStringList exercise = bench::exerciseLines(exerciseLines);
    TfmMain &window = *m_window;
    // Emptied first, so that no step of the set-up looks like a completed pass.
    window.reResult->Lines.Clear();
    window.edInput->setText(QString());
    window.reErz->Lines.Assign(turned(exercise, typedLines));
    window.reResult->Lines.Assign(exercise.mid(0, typedLines));
    // Set after both assignments, so that it ends equal to the number of result lines.
    window.FResultChanges = typedLines;
    window.setErrorCount(0);
    settle();
}

void PracticeWindow::startHalfway()
{
    if (m_halfway)
        return;
    start(m_lines, m_lines / 2);
    m_halfway = true;
}

void PracticeWindow::startLastLine()
{
    start(m_lines, m_lines - 1);
    m_halfway = false;
}

void PracticeWindow::startFresh()
{
    start(m_lines, 0);
    m_halfway = false;
}

void PracticeWindow::typeKey(QChar character) const
{
    bench::typeKey(m_window->edInput, character);
}

} // namespace bench
