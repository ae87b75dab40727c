// SPDX-License-Identifier: GPL-3.0-or-later
#include "Checkpointer.h"

#include <QAtomicInteger>
#include <QDeadlineTimer>
#include <QSqlQuery>

namespace statistics {

namespace {

// How often the thread looks for a request or the stop.
constexpr int PollMs = 50;

// Qt keeps connections by name for the whole process, and adding a name twice replaces the first
// connection, so a counter sets each one apart.
QString uniqueConnectionName()
{
    static QAtomicInteger<int> next = 0;
    return QStringLiteral("statistics-checkpointer-%1").arg(next.fetchAndAddRelaxed(1));
}

} // namespace

Checkpointer::Checkpointer()
{
    m_limits.stop = &m_stop;
}

Checkpointer::~Checkpointer()
{
    finish(0);
}

void Checkpointer::start(const QString &path, int busyTimeoutMs)
{
    if (m_thread)
        return;
    // Everything run() reads is set before the thread starts; afterwards the two threads share
    // only the atomic flags.
    m_path = path;
    m_busyTimeoutMs = busyTimeoutMs;
    m_limits.busyTimeoutMs = busyTimeoutMs;
    m_thread = QThread::create([this] { run(); });
    m_thread->setObjectName(QStringLiteral("statistics checkpointer"));
    m_thread->start(QThread::LowPriority);
}

void Checkpointer::request()
{
    m_wanted = true;
}

void Checkpointer::run()
{
    const QString name = uniqueConnectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_path);
        if (db.open() && SqliteConnection::harden(db) && SqliteConnection::limit(db, &m_limits)) {
            while (!m_stop) {
                // The flag is cleared before the copy starts, so a request made during the copy
                // sets it again and gets a copy of its own.
                if (m_wanted.exchange(false))
                    QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
                else
                    QThread::msleep(PollMs);
            }
        }
        db.close();
    }
    // The block above has ended, so no handle or query uses the connection any more, as
    // removeDatabase() requires.
    QSqlDatabase::removeDatabase(name);
}

void Checkpointer::finish(int timeoutMs)
{
    if (!m_thread)
        return;
    m_stop = true;
    // The stop does not interrupt msleep(), so one poll is added: finish(0) still waits up to 50
    // ms before it terminates the thread.
    if (!m_thread->wait(QDeadlineTimer(timeoutMs + PollMs))) {
        // Held in the flush by the system itself; the program is closing.
        m_thread->terminate();
        m_thread->wait();
    }
    delete m_thread;
    m_thread = nullptr;
}

} // namespace statistics
