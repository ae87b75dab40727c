// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Result.h"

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

// Creates the roles and the schema, or brings an older schema up to date, in one transaction;
// run by an administrator who may create roles. A newer schema is left alone. Running it again
// changes nothing. upToVersion stops at an older version (to try an upgrade). Gives what was
// created or brought up to date, one line each; none when all was in place.
outcome::Result<QStringList> setUpServer(ServerConnection &connection, int upToVersion = SchemaVersion);

// Fails when the server's schema is not the one this program speaks; the reason says what to do.
outcome::Result<> checkSchemaVersion(int serverVersion);

} // namespace classroom
