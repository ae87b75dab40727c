// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace classroom {

class ServerConnection;

// The program's schema on the class's server: its tables in the schema "paltsekhod", the
// group roles of teachers and students, row-level security on every table, and the functions
// that make logins. Its version is kept in paltsekhod.schema_version.
constexpr int SchemaVersion = 3;
constexpr char SchemaName[] = "paltsekhod";
constexpr char TeachersRole[] = "paltsekhod_teachers";
constexpr char StudentsRole[] = "paltsekhod_students";

struct SetupResult
{
    // What was created or brought up to date, one line each; empty when all was in place.
    QStringList done;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// Creates the roles and the schema, or brings an older schema up to date, in one transaction;
// run by an administrator who may create roles. A newer schema is left alone. Running it again
// changes nothing. upToVersion stops at an older version (to try an upgrade).
SetupResult setUpServer(ServerConnection &connection, int upToVersion = SchemaVersion);

// Whether the server's schema is the one this program speaks; the message says what to do.
QString schemaMismatch(int serverVersion);

} // namespace classroom
