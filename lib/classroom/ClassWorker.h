// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ServerAddress.h"
#include "ServerAnswers.h"

#include <QObject>

namespace classroom {
class ServerConnection;
}

#include <memory>
#include <optional>

namespace classroom {

// Lives on the class server's thread and owns the connection there; asked through queued
// calls, it answers with signals.
class ClassWorker : public QObject
{
    Q_OBJECT

public:
    ClassWorker();
    ~ClassWorker() override;

    void connectTo(const ServerAddress &address, const QString &password);
    void readTable(const QString &className);
    void addStudents(const QString &className, const QStringList &logins);
    void resetPasswords(const QString &className, const QStringList &logins);
    void storeAssignment(const QString &className, const Assignment &assignment);
    void readHistory(const QString &login);
    // The newest assignment of the logged-in student's classes.
    void readMyAssignment();

signals:
    void connected(const outcome::Result<classroom::ClassLogin> &login);
    void tableRead(const QString &className, const outcome::Result<classroom::ClassTable> &table);
    void studentsAdded(const QString &className, const AccountsResult &result);
    void passwordsReset(const QString &className, const AccountsResult &result);
    void assignmentStored(const QString &className, const outcome::Result<> &stored);
    void historyRead(const QString &login, const outcome::Result<classroom::ServerHistory> &history);
    void myAssignmentRead(const classroom::AssignmentRead &assignment);

private:
    // Opens the connection again when it was lost.
    outcome::Result<> ready();

    std::unique_ptr<ServerConnection> m_connection;
    // The student's assignment last read, so that an unchanged one is not read again.
    std::optional<AssignmentStamp> m_knownAssignment;
};

} // namespace classroom
