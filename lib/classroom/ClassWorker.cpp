// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClassWorker.h"

#include "ServerConnection.h"

namespace classroom {

ClassWorker::ClassWorker() = default;
ClassWorker::~ClassWorker() = default;

bool ClassWorker::ready(QString *error)
{
    if (!m_connection) {
        *error = QStringLiteral("Нет подключения к серверу.");
        return false;
    }
    if (m_connection->isOpen() || m_connection->open())
        return true;
    *error = m_connection->error();
    return false;
}

void ClassWorker::connectTo(const ServerAddress &address, const QString &password)
{
    m_knownAssignment.reset();
    m_connection = std::make_unique<ServerConnection>(address, password);
    if (!m_connection->open()) {
        const QString error = m_connection->error();
        m_connection.reset();
        emit connected(QString(), {}, error);
        return;
    }
    QString error;
    const QStringList classes = readClasses(*m_connection, &error);
    emit connected(m_connection->login(), classes, error);
}

void ClassWorker::readTable(const QString &className)
{
    QString error;
    if (!ready(&error)) {
        ClassTable table;
        table.className = className;
        table.error = error;
        emit tableRead(table);
        return;
    }
    emit tableRead(readClassTable(*m_connection, className));
}

void ClassWorker::addStudents(const QString &className, const QStringList &logins)
{
    AccountsResult result;
    if (ready(&result.error))
        result = classroom::addStudents(*m_connection, className, logins);
    emit studentsAdded(className, result);
}

void ClassWorker::resetPasswords(const QString &className, const QStringList &logins)
{
    AccountsResult result;
    if (ready(&result.error))
        result = classroom::resetStudentPasswords(*m_connection, className, logins);
    emit passwordsReset(className, result);
}

void ClassWorker::storeAssignment(const QString &className, const Assignment &assignment)
{
    QString error;
    if (ready(&error))
        classroom::storeAssignment(*m_connection, className, assignment, &error);
    emit assignmentStored(className, error);
}

void ClassWorker::readHistory(const QString &login)
{
    ServerHistory history;
    if (ready(&history.error))
        history = readServerHistory(*m_connection, login);
    emit historyRead(login, history);
}

void ClassWorker::readMyAssignment()
{
    QString error;
    if (!ready(&error)) {
        emit myAssignmentRead(Assignment(), error);
        return;
    }
    // Its lines are read again only when the teacher has set it anew.
    const std::optional<AssignmentStamp> stamp = myAssignmentStamp(*m_connection, &error);
    if (!error.isEmpty()) {
        emit myAssignmentRead(Assignment(), error);
        return;
    }
    if (stamp && m_knownAssignment && *stamp == *m_knownAssignment)
        return;
    std::optional<Assignment> assignment;
    if (stamp)
        assignment = loadMyAssignment(*m_connection, &error);
    if (error.isEmpty())
        m_knownAssignment = stamp;
    emit myAssignmentRead(assignment.value_or(Assignment()), error);
}

} // namespace classroom
