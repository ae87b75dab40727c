// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ServerAddress.h"
#include "ServerAnswers.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QThread;

namespace classroom {

class ClassWorker;

// The teacher's connection to the class's server, on a thread of its own with a connection of
// its own, so that the window never waits for the server. Every request returns at once; its
// answer comes as a signal on the thread that made this object, in the order asked.
class ClassServer : public QObject
{
    Q_OBJECT

public:
    explicit ClassServer(QObject *parent = nullptr);
    // A thread still waiting for a server is left to end with the program.
    ~ClassServer() override;

    void connectTo(const ServerAddress &address, const QString &password);
    void readTable(const QString &className);
    void addStudents(const QString &className, const QStringList &logins);
    // New passwords for students of the class, shown once as new logins are.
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
    QThread *m_thread;
    ClassWorker *m_worker;
};

} // namespace classroom
