// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace classroom {

class ServerConnection;

struct NewLogin
{
    QString login;
    QString password;
};

// What a run made of the logins it was given; a failure keeps what was made before it.
struct AccountsResult
{
    // Made now, each with the password that was generated for it; shown once.
    QVector<NewLogin> created;
    // Already on the server; their passwords are kept.
    QStringList existing;
    outcome::Result<> outcome = outcome::Result<>::done();
    bool ok() const { return outcome.ok(); }
};

// What is done with each login as soon as it is done, so that a long list can be shown while it
// is made and nothing made is lost when the run is cut short. Either may be unset.
struct AccountsProgress
{
    std::function<void(const NewLogin &made)> created;
    std::function<void(const QString &login)> existing;
};

// Fails, saying why, for a login the server would refuse. Checked before anything is sent;
// the server checks again.
outcome::Result<> checkLogin(const QString &login);

// A teacher's login, made by the administrator (who may create roles).
AccountsResult addTeacher(ServerConnection &connection, const QString &login);
// Student logins in the calling teacher's class, which is created when it is new. Logins are
// made one by one: those made before a failure stay made and are reported with it.
AccountsResult addStudents(ServerConnection &connection, const QString &className, const QStringList &logins,
                           const AccountsProgress &progress = {});
// A new password for each student of the calling teacher's class (for a lost one, or for a login
// whose password was never shown); the old one no longer works. Same rules as addStudents.
AccountsResult resetStudentPasswords(ServerConnection &connection, const QString &className, const QStringList &logins,
                                     const AccountsProgress &progress = {});

// The header "login,password" and a row per new login.
QByteArray newLoginsCsv(const QVector<NewLogin> &logins);
// One such row.
QByteArray newLoginCsvRow(const NewLogin &login);

} // namespace classroom
