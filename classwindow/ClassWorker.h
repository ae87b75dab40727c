#pragma once

#include "Accounts.h"
#include "Assignment.h"
#include "ClassTable.h"
#include "ServerAddress.h"
#include "ServerHistory.h"

#include <QObject>

#include <memory>

namespace classroom {
class ServerConnection;
}

namespace classwindow {

// Lives on the class server's thread and owns the connection there; asked through queued
// calls, it answers with signals.
class ClassWorker : public QObject
{
    Q_OBJECT

public:
    ClassWorker();
    ~ClassWorker() override;

    void connectTo(const classroom::ServerAddress &address, const QString &password);
    void readTable(const QString &className);
    void addStudents(const QString &className, const QStringList &logins);
    void storeAssignment(const QString &className, const classroom::Assignment &assignment);
    void readHistory(const QString &login);
    // The newest assignment of the logged-in student's classes.
    void readMyAssignment();

signals:
    void connected(const QString &login, const QStringList &classes, const QString &error);
    void tableRead(const classroom::ClassTable &table);
    void studentsAdded(const QString &className, const classroom::AccountsResult &result);
    void assignmentStored(const QString &className, const QString &error);
    void historyRead(const QString &login, const classroom::ServerHistory &history);
    // assignment.exercise is empty when there is none; error says why it could not be read.
    void myAssignmentRead(const classroom::Assignment &assignment, const QString &error);

private:
    // Opens the connection again when it was lost; false with the reason otherwise.
    bool ready(QString *error);

    std::unique_ptr<classroom::ServerConnection> m_connection;
};

} // namespace classwindow
