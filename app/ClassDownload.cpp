// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClassDownload.h"

#include "ClassServer.h"
#include "ClassSession.h"
#include "CoursePath.h"

#include <QDateTime>

namespace {

// An assignment the teacher sets during the lesson reaches the students within this.
constexpr int AssignmentCheckMs = 2 * 60 * 1000;

// Copies a pass from the server's type to the one the statistics use. The figures are filled by
// position, so keys, correct and timeMs must stay in this order.
statistics::PassRecord toPassRecord(const classroom::ServerPass &pass)
{
    statistics::PassRecord record;
    record.finishedAt = pass.finishedAt;
    record.exercise = pass.exercise;
    record.lines = pass.lines;
    record.characters = pass.characters;
    record.errors = pass.errors;
    record.figures = {pass.keys, pass.correct, pass.timeMs};
    return record;
}

} // namespace

// Only wires up the timers and the server's answers; nothing is asked before start().
ClassDownload::ClassDownload(const classroom::ServerAddress &address, statistics::CoursePath &course,
                             classroom::ClassSession &session, QObject *parent, int rereadMs)
    : QObject(parent)
    , m_address(address)
    , m_course(course)
    , m_session(session)
    , m_server(new classroom::ClassServer(this))
    , m_rereadMs(rereadMs)
{
    m_rereadTimer.setInterval(AssignmentCheckMs);
    connect(&m_rereadTimer, &QTimer::timeout, this, &ClassDownload::readWhenDue);
    m_deferredRead.setSingleShot(true);
    connect(&m_deferredRead, &QTimer::timeout, this, &ClassDownload::readWhenDue);
    connect(m_server, &classroom::ClassServer::connected, this,
            [this](const outcome::Result<classroom::ClassLogin> &login) {
                // Follows the latest login: after a failed one the timers keep running, but their
                // reads are skipped.
                m_connected = login.ok();
                if (m_connected)
                    readBoth();
            });
    connect(m_server, &classroom::ClassServer::myAssignmentRead, this, [this](const classroom::AssignmentRead &read) {
        // A failed read keeps what was known; an assignment that cannot be typed is said.
        const QString problem = !read && read.reason().unusable ? read.reason().error : QString();
        // The signal is raised only when the text differs, so repeated reads with the same result
        // do not redraw the class line.
        if (problem != m_assignmentProblem) {
            m_assignmentProblem = problem;
            emit assignmentProblemChanged();
        }
        if (!read)
            return;
        // None clears the one held.
        const classroom::Assignment assignment = read->value_or(classroom::Assignment());
        statistics::ClassAssignment held;
        held.exercise = assignment.exercise;
        held.lines = assignment.lines;
        held.targetSpeed = assignment.targetSpeed;
        held.targetAccuracy = assignment.targetAccuracy;
        // An assignment without a valid time gets 0.
        held.setAt = assignment.setAt.isValid() ? assignment.setAt.toMSecsSinceEpoch() : 0;
        m_course.setClassAssignment(held);
    });
    connect(m_server, &classroom::ClassServer::historyRead, this,
            [this](const QString &, const outcome::Result<classroom::ServerHistory> &read) {
                // After a failed read the session keeps the passes it had.
                if (!read)
                    return;
                const classroom::ServerHistory &history = *read;
                QVector<statistics::PassRecord> passes;
                passes.reserve(history.passes.size());
                for (const classroom::ServerPass &pass : history.passes)
                    passes.append(toPassRecord(pass));
                m_session.setServerPasses(passes);
            });
}

// Can be called again with another password. Clearing the flag first holds back reads until the
// new login has answered, and the periodic timer starts its interval afresh.
void ClassDownload::start(const QString &password)
{
    m_connected = false;
    m_server->connectTo(m_address, password);
    m_rereadTimer.start();
}

void ClassDownload::readWhenDue()
{
    if (m_connected)
        readBoth();
}

void ClassDownload::passesSent(qint64 sent)
{
    // The count starts at -1, so even a first report of 0 differs from it and can lead to a read.
    if (!m_connected || sent == m_sentWhenRead)
        return;
    const qint64 sinceRead = QDateTime::currentMSecsSinceEpoch() - m_lastReadMs;
    // Too early after the last read: with 30000 ms required and 10000 ms gone, the timer is set
    // for the remaining 20000 ms.
    if (sinceRead < m_rereadMs) {
        // A timer already running is left alone; restarting it at each new pass would serve no
        // purpose, as the due time is the same.
        if (!m_deferredRead.isActive())
            m_deferredRead.start(int(m_rereadMs - sinceRead));
        return;
    }
    m_sentWhenRead = sent;
    readBoth();
}

void ClassDownload::readBoth()
{
    // The interval is measured from the moment of asking, not from the server's answer.
    m_lastReadMs = QDateTime::currentMSecsSinceEpoch();
    m_server->readMyAssignment();
    m_server->readHistory(QString());
}
