#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace classroom {

class ServerConnection;

struct NewLogin
{
    QString login;
    QString password;
};

struct AccountsResult
{
    // Made now, each with the password that was generated for it; shown once.
    QVector<NewLogin> created;
    // Already on the server; their passwords are kept.
    QStringList existing;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// Checked before anything is sent; the server checks again.
QString loginProblem(const QString &login);

// A teacher's login, made by the administrator (who may create roles).
AccountsResult addTeacher(ServerConnection &connection, const QString &login);
// Student logins in the calling teacher's class, which is created when it is new. Logins are
// made one by one: those made before a failure stay made and are reported with it.
AccountsResult addStudents(ServerConnection &connection, const QString &className, const QStringList &logins);

// The header "login,password" and a row per new login.
QByteArray newLoginsCsv(const QVector<NewLogin> &logins);

} // namespace classroom
