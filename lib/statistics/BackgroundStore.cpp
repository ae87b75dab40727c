// SPDX-License-Identifier: GPL-3.0-or-later
#include "BackgroundStore.h"

#include "Database.h"

#include <QAtomicInteger>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QTimer>

namespace statistics {

namespace {

// Hands each database call to a thread of its own as a queued closure and turns the results into
// signals and callbacks. A record travels from a public call through post() to keep(), waits in
// m_unwritten, and leaves it in writeKept() once the database has taken it. A failed write stays
// at the head of that queue and starts a timer that runs writeKept() again. open() has to be
// queued before the records, since they are dropped while the file is not open. The queue, the
// counters and the last error belong to the store's thread until finish() has seen that thread
// end.
QString uniqueConnectionName()
{
    static QAtomicInteger<int> next = 0;
    return QStringLiteral("statistics-writer-%1").arg(next.fetchAndAddRelaxed(1));
}

// After the stop, whatever runs ends at SQLite's next step or lock wait: at once.
constexpr int StoppedWaitMs = 1000;

} // namespace

BackgroundStore::BackgroundStore(QObject *parent)
    : QObject(parent)
    , m_context(new QObject)
{
    m_thread.setObjectName(QStringLiteral("statistics writer"));
    // The context has no parent, because Qt refuses to move an object that has one to another
    // thread. The closures queued to it then run in m_thread's event loop. The one queued here is
    // the first, so m_database exists before any posted work uses it.
    m_context->moveToThread(&m_thread);
    m_thread.start();
    // The connection and the timer belong to the thread that makes them.
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            m_database = std::make_unique<Database>(uniqueConnectionName());
            m_database->setStopFlag(&m_stop);
            m_database->leaveCheckpointsToOthers();
            m_retry = new QTimer(m_context);
            m_retry->setSingleShot(true);
            m_retry->setInterval(RetryMs);
            // With m_context as the receiver, the retry runs on the store's thread, where
            // m_unwritten may be touched without a lock.
            connect(m_retry, &QTimer::timeout, m_context, [this] { writeKept(); });
        },
        Qt::QueuedConnection);
}

BackgroundStore::~BackgroundStore()
{
    // Nobody is left to hear what was not written.
    static_cast<void>(finish(FinishMs));
    // Not inside its own call, which still uses it on the way out.
    delete m_context;
}

outcome::Result<> BackgroundStore::finish(int timeoutMs)
{
    // A repeated call has nothing to stop, so the destructor adds no wait after an explicit
    // finish().
    if (m_finished)
        return outcome::Result<>::done();
    m_finished = true;
    // Queued directly and not through post(), which discards work once m_finished is set. It lands
    // behind everything posted earlier, so those writes are tried first.
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            if (!m_stop)
                writeKept();
            // The timer and the connection go here because they must be destroyed on the thread
            // that made them, before its event loop ends.
            delete m_retry;
            m_retry = nullptr;
            m_database.reset();
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    // One deadline covers both threads: with 3000 ms given and the writer done after 1200, the
    // checkpointer is left 1800. Only when the deadline passes is m_stop set, which grants the
    // writer StoppedWaitMs more before it is terminated.
    const QDeadlineTimer deadline(timeoutMs);
    if (!m_thread.wait(deadline)) {
        m_stop = true;
        if (!m_thread.wait(QDeadlineTimer(StoppedWaitMs))) {
            // Stuck in the system itself (a disk that does not answer): the program is closing.
            m_thread.terminate();
            m_thread.wait();
            m_checkpointer.finish(0);
            return outcome::Result<>::failed(QStringLiteral("Статистика не дописана: файл статистики не отвечает."));
        }
    }
    m_checkpointer.finish(int(deadline.remainingTime()));
    // The thread has ended, so its fields can be read without a lock. Records still queued are
    // added to those dropped earlier: 2 dropped lines with 3 lines and 1 pass in the queue give 5
    // lines and 1 pass.
    int lines = m_droppedLines;
    int passes = m_droppedPasses;
    for (const Unwritten &record : m_unwritten)
        ++(record.isPass ? passes : lines);
    if (lines == 0 && passes == 0)
        return outcome::Result<>::done();
    QString reason = m_lastError;
    if (reason.isEmpty())
        reason = QStringLiteral("Статистика не дописана: файл статистики не отвечает.");
    return outcome::Result<>::failed(
        QStringLiteral("%1\nНе записано строк: %2, проходов: %3.").arg(reason).arg(lines).arg(passes));
}

// Call it from the thread that calls finish(), as m_finished is a plain bool. The work must own
// copies of what it needs, because it runs after the caller has returned.
void BackgroundStore::post(std::function<void(Database &)> work)
{
    if (m_finished)
        return;
    QMetaObject::invokeMethod(
        m_context, [this, work = std::move(work)] { work(*m_database); }, Qt::QueuedConnection);
}

void BackgroundStore::open(const QString &path, int busyTimeoutMs, std::function<void(const OpenResult &)> done)
{
    post([this, path, busyTimeoutMs, done = std::move(done)](Database &database) {
        // Shared between the two threads' closures, so the history is not copied on its way back.
        // After a failed open the lists stay empty, and done is still called with the reason.
        auto result = std::make_shared<OpenResult>(database.open(path, busyTimeoutMs));
        if (result->outcome) {
            m_checkpointer.start(path, busyTimeoutMs);
            // Asked for at once, so that a log left from an earlier run need not wait for
            // CheckpointEvery new records.
            m_checkpointer.request();
            result->history = database.readHistory();
            result->values = database.readValues();
            result->speedTests = database.readSpeedTests();
        }
        QMetaObject::invokeMethod(
            this, [result, done] { done(*result); }, Qt::QueuedConnection);
    });
}

void BackgroundStore::recordLine(const LineRecord &line)
{
    post([this, line](Database &database) {
        if (!database.isOpen())
            return;
        Unwritten record;
        record.line = line;
        keep(std::move(record));
    });
}

void BackgroundStore::recordPass(const PassRecord &pass)
{
    post([this, pass](Database &database) {
        if (!database.isOpen())
            return;
        Unwritten record;
        record.isPass = true;
        record.pass = pass;
        keep(std::move(record));
    });
}

void BackgroundStore::recordSpeedTest(const speedtest::TestResult &test)
{
    post([this, test](Database &database) {
        if (!database.isOpen())
            return;
        Unwritten record;
        // Counted with the passes when it cannot be written: both are whole results.
        record.isPass = true;
        // writeKept() looks at test before isPass, so this record is written as a speed test
        // although it is counted as a pass.
        record.test = test;
        keep(std::move(record));
    });
}

void BackgroundStore::keep(Unwritten record)
{
    // When the queue is full the new record is the one dropped, and the older ones keep their
    // order. The write is tried even then, since success makes room for the next record.
    if (int(m_unwritten.size()) < MaxUnwritten)
        m_unwritten.push_back(std::move(record));
    else
        ++(record.isPass ? m_droppedPasses : m_droppedLines);
    writeKept();
}

void BackgroundStore::writeKept()
{
    if (!m_database || !m_database->isOpen())
        return;
    while (!m_unwritten.empty()) {
        const Unwritten &record = m_unwritten.front();
        const outcome::Result<> result = record.test     ? m_database->recordSpeedTest(*record.test)
                                         : record.isPass ? m_database->recordPass(record.pass)
                                                         : m_database->recordLine(record.line);
        // Stopping at the first failure keeps the order: nothing newer is tried before this record
        // is written. Starting the timer again while it runs only restarts its interval.
        if (!result.ok()) {
            report(result);
            if (!m_stop && m_retry)
                m_retry->start();
            return;
        }
        // Removed before report(), which looks for an empty queue. With three records kept after a
        // failure, the first two successes say nothing and the third emits writesResumed().
        m_unwritten.pop_front();
        report(result);
        if (++m_sinceCheckpoint >= CheckpointEvery) {
            m_sinceCheckpoint = 0;
            m_checkpointer.request();
        }
        if (m_database->isQueueingForClass())
            emit queuedForClass();
    }
}

void BackgroundStore::setValue(const QString &name, const QString &value)
{
    post([this, name, value](Database &database) {
        // A value that fails to be written is reported but not kept for a retry, unlike a record.
        if (database.isOpen())
            report(database.setValue(name, value));
    });
}

void BackgroundStore::clear()
{
    post([this](Database &database) {
        if (!database.isOpen())
            return;
        // What was kept belongs to the history that goes.
        m_unwritten.clear();
        m_droppedLines = m_droppedPasses = 0;
        // The queue is already empty here, so a successful clear after a failure also emits
        // writesResumed().
        report(database.clear());
    });
}

void BackgroundStore::setQueueingForClass(bool on)
{
    post([on](Database &database) { database.setQueueingForClass(on); });
}

void BackgroundStore::report(const outcome::Result<> &result)
{
    if (!result.ok()) {
        m_lastError = result.error();
        m_failing = true;
        emit writeFailed(result.error());
        return;
    }
    // Only once all that was kept is written: on a disk nearly full a small write may pass
    // between two that do not.
    if (m_failing && m_unwritten.empty()) {
        m_failing = false;
        emit writesResumed();
    }
}

// An empty call waits its turn behind the queued work. It must not come from the store's own
// thread, which would wait for itself, nor after finish(), when no event loop is left to answer.
// Records waiting for a retry may still be unwritten when it returns.
void BackgroundStore::waitUntilIdle()
{
    if (m_finished)
        return;
    QMetaObject::invokeMethod(
        m_context, [] {}, Qt::BlockingQueuedConnection);
}

} // namespace statistics
