// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClassWorker.h"

#include "ServerConnection.h"

namespace classroom {

// Runs the class server's requests one at a time and answers them with signals that repeat the
// class name or login asked about. connectTo() comes first, since it makes the connection the
// other requests share; before it they answer with a failure. Each of those requests passes
// through ready(), which opens a lost connection again, and then hands the work to a free
// function. A failure travels in the same signal as a success.
ClassWorker::ClassWorker() = default;
// Defined here because destroying the unique_ptr needs the complete ServerConnection, which the
// header only declares.
ClassWorker::~ClassWorker() = default;

outcome::Result<> ClassWorker::ready()
{
    // Null before connectTo() and after an open that failed there; the address went with the
    // object, so nothing can be reopened here.
    if (!m_connection)
        return outcome::Result<>::failed(QStringLiteral("Нет подключения к серверу."));
    if (m_connection->isOpen())
        return outcome::Result<>::done();
    return m_connection->open();
}

void ClassWorker::connectTo(const ServerAddress &address, const QString &password)
{
    // A stamp left from an earlier login could match and keep readMyAssignment() silent for the
    // new one.
    m_knownAssignment.reset();
    m_connection = std::make_unique<ServerConnection>(address, password);
    if (const outcome::Result<> opened = m_connection->open(); !opened) {
        // Only a failed open drops the connection; when the class list or the login cannot be read
        // it is kept, and ready() still finds it.
        m_connection.reset();
        emit connected(opened.failedAs<ClassLogin>());
        return;
    }
    const outcome::Result<QStringList> classes = readClasses(*m_connection);
    if (!classes) {
        emit connected(classes.failedAs<ClassLogin>());
        return;
    }
    const outcome::Result<QString> login = m_connection->login();
    if (!login) {
        emit connected(login.failedAs<ClassLogin>());
        return;
    }
    emit connected(ClassLogin{*login, *classes});
}

void ClassWorker::readTable(const QString &className)
{
    if (const outcome::Result<> usable = ready(); !usable) {
        emit tableRead(className, usable.failedAs<ClassTable>());
        return;
    }
    emit tableRead(className, readClassTable(*m_connection, className));
}

void ClassWorker::addStudents(const QString &className, const QStringList &logins)
{
    AccountsResult result;
    result.outcome = ready();
    // The call names its namespace because the member of the same name would hide the free
    // function.
    if (result.ok())
        result = classroom::addStudents(*m_connection, className, logins);
    emit studentsAdded(className, result);
}

void ClassWorker::resetPasswords(const QString &className, const QStringList &logins)
{
    AccountsResult result;
    result.outcome = ready();
    if (result.ok())
        result = classroom::resetStudentPasswords(*m_connection, className, logins);
    emit passwordsReset(className, result);
}

void ClassWorker::storeAssignment(const QString &className, const Assignment &assignment)
{
    outcome::Result<> stored = ready();
    if (stored)
        stored = classroom::storeAssignment(*m_connection, className, assignment);
    emit assignmentStored(className, stored);
}

void ClassWorker::readHistory(const QString &login)
{
    if (const outcome::Result<> usable = ready(); !usable) {
        emit historyRead(login, usable.failedAs<ServerHistory>());
        return;
    }
    emit historyRead(login, readServerHistory(*m_connection, login));
}

void ClassWorker::readMyAssignment()
{
    if (const outcome::Result<> usable = ready(); !usable) {
        emit myAssignmentRead(AssignmentRead::failed({usable.error(), false}));
        return;
    }
    // Its lines are read again only when the teacher has set it anew.
    const outcome::Result<std::optional<AssignmentStamp>> stamp = myAssignmentStamp(*m_connection);
    if (!stamp) {
        emit myAssignmentRead(AssignmentRead::failed({stamp.error(), false}));
        return;
    }
    // An unchanged assignment is answered with no signal at all, so a caller must not wait for
    // one.
    if (*stamp && m_knownAssignment && **stamp == *m_knownAssignment)
        return;
    if (!*stamp) {
        m_knownAssignment = std::nullopt;
        emit myAssignmentRead(std::optional<Assignment>());
        return;
    }
    const AssignmentRead assignment = loadMyAssignment(*m_connection);
    // The stamp was read before the lines: if the assignment changes in between, the older stamp
    // is kept and the next call loads again. A failed load keeps no new stamp, so it is tried
    // again too.
    if (assignment)
        m_knownAssignment = *stamp;
    emit myAssignmentRead(assignment);
}

} // namespace classroom
