// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Result.h"
#include "ServerAddress.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>

class QSqlError;
class QSqlQuery;

namespace classroom {

// What kept the program from the server, so that callers can tell a password to ask again
// from a server that is merely away.
enum class Problem {
    None,
    WrongPassword,
    NoPassword,
    UnknownHost,
    Unreachable,
    WrongSchema,
    NoSchema,
    Denied,
    Other,
};

// One connection to the class's server through Qt's PostgreSQL driver, on the thread that made
// it. Every statement that carries a value goes through prepare() with bound values. Failures
// are in the program's words; the password is scrubbed from anything the server or libpq says.
class ServerConnection
{
public:
    // The password typed by the user or kept in the secret store; empty leaves it to libpq
    // (the URI, PGPASSWORD, ~/.pgpass, PGPASSFILE).
    explicit ServerConnection(const ServerAddress &address, const QString &password = QString());
    ~ServerConnection();
    ServerConnection(const ServerConnection &) = delete;
    ServerConnection &operator=(const ServerConnection &) = delete;

    outcome::Result<> open();
    void close();
    bool isOpen() const;

    // A fixed statement of the program's own, with no values in it (the schema's definitions).
    outcome::Result<> execute(const QString &statement);
    // A statement with ? placeholders and their values, prepared on the server.
    outcome::Result<> execute(QSqlQuery &query, const QString &statement, const QVariantList &values = {});
    // The first column of the first row; an invalid value when there is no row.
    outcome::Result<QVariant> value(const QString &statement, const QVariantList &values = {});

    outcome::Result<> transaction();
    outcome::Result<> commit();
    void rollback();

    // The schema's version on the server: 0 when there is none.
    outcome::Result<int> schemaVersion();

    QSqlDatabase database() const { return m_db; }
    const ServerAddress &address() const { return m_address; }
    // The kind of the last failure, whose words its result gave.
    Problem problem() const { return m_problem; }
    // The server's own text of the last failure, scrubbed; for messages that quote it.
    QString serverText() const { return m_serverText; }
    // The SQLSTATE of the last failure; empty when there was none.
    QString sqlState() const { return m_sqlState; }
    // The login the server knows this connection by.
    outcome::Result<QString> login();

private:
    // Notes the failure's kind and gives it with its words.
    outcome::Result<> fail(Problem problem, const QString &message);
    outcome::Result<> failWith(const QSqlError &error, bool connecting);

    ServerAddress m_address;
    QString m_password;
    QString m_connectionName;
    QSqlDatabase m_db;
    QString m_serverText;
    QString m_sqlState;
    Problem m_problem = Problem::None;
};

} // namespace classroom
