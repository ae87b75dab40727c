// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Accounts.h"
#include "Assignment.h"
#include "ClassTable.h"
#include "ServerAddress.h"
#include "ServerHistory.h"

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
    // error is empty on success; classes are the login's own.
    void connected(const QString &login, const QStringList &classes, const QString &error);
    void tableRead(const ClassTable &table);
    void studentsAdded(const QString &className, const AccountsResult &result);
    void passwordsReset(const QString &className, const AccountsResult &result);
    void assignmentStored(const QString &className, const QString &error);
    void historyRead(const QString &login, const ServerHistory &history);
    // assignment.exercise is empty when there is none; error says why it could not be read.
    void myAssignmentRead(const Assignment &assignment, const QString &error);

private:
    QThread *m_thread;
    ClassWorker *m_worker;
};

} // namespace classroom
