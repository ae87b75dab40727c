// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Result.h"

#include <QList>
#include <QPair>
#include <QString>

namespace classroom {

// Where the class's PostgreSQL server is and who logs in, read from libpq's connection URI
// postgresql://LOGIN[:PASSWORD]@HOST[:PORT][/DATABASE][?sslmode=…&…]. A password written in the
// URI is held only for the connection: toUri() leaves it out, so what is saved never has it.
struct ServerAddress
{
    static constexpr int DefaultPort = 5432;

    QString host;
    int port = DefaultPort;
    QString database;
    QString login;
    QString password;
    // libpq's own parameters from the query part, in their order.
    QList<QPair<QString, QString>> options;

    // The URI without the password, percent-encoded where needed.
    QString toUri() const;
    // host:port/database, for messages.
    QString place() const;
    // The key of the password in the desktop's secret store.
    QString secretKey() const;
    // The options as Qt's PostgreSQL driver passes them to libpq, each value quoted; a short
    // connect timeout and TCP keep-alives unless the URI sets them.
    QString connectOptions() const;
    QString option(const QString &name) const;
};

// Only the one-host form is taken; parameters other than libpq's connection parameters that
// make sense here are refused, so nothing unexpected reaches the driver. The failure is in the
// program's words, without the password.
outcome::Result<ServerAddress> parseServerUri(const QString &uri);

} // namespace classroom
