// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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
// it. Every statement that carries a value goes through prepare() with bound values. Errors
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

    bool open();
    void close();
    bool isOpen() const;

    // A fixed statement of the program's own, with no values in it (the schema's definitions).
    bool execute(const QString &statement);
    // A statement with ? placeholders and their values, prepared on the server.
    bool execute(QSqlQuery &query, const QString &statement, const QVariantList &values = {});
    // The first column of the first row, or an invalid value (error() says why, if anything failed).
    QVariant value(const QString &statement, const QVariantList &values = {});

    bool transaction();
    bool commit();
    void rollback();

    // The schema's version on the server: 0 when there is none, -1 when it cannot be read.
    int schemaVersion();

    QSqlDatabase database() const { return m_db; }
    const ServerAddress &address() const { return m_address; }
    QString error() const { return m_error; }
    Problem problem() const { return m_problem; }
    // The server's own text of the last failure, scrubbed; for messages that quote it.
    QString serverText() const { return m_serverText; }
    // The SQLSTATE of the last failure; empty when there was none.
    QString sqlState() const { return m_sqlState; }
    // The login the server knows this connection by.
    QString login();

    void fail(Problem problem, const QString &message);

private:
    void failWith(const QSqlError &error, bool connecting);

    ServerAddress m_address;
    QString m_password;
    QString m_connectionName;
    QSqlDatabase m_db;
    QString m_error;
    QString m_serverText;
    QString m_sqlState;
    Problem m_problem = Problem::None;
};

} // namespace classroom
