// SPDX-License-Identifier: GPL-3.0-or-later
#include "SqliteConnection.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include <sqlite3.h>

namespace statistics {

namespace {

// Reaches through Qt's SQL driver to the raw sqlite3 handle and sets options there. Each public
// method fetches the handle first and returns false without one. limit() installs two callbacks
// that share one Limits object and read it at each call, so a flag set later still stops a running
// statement.
sqlite3 *handleOf(const QSqlDatabase &database)
{
    const QVariant handle = database.driver() ? database.driver()->handle() : QVariant();
    // constData() is untyped, so the type name has to match before the cast below reads it as a
    // sqlite3 pointer.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

using Limits = SqliteConnection::Limits;

// Statements look at the flag every few thousand steps of SQLite's machine.
constexpr int ProgressSteps = 4000;
constexpr int BusyStepMs = 10;

int stopRequested(void *context)
{
    const auto *limits = static_cast<const Limits *>(context);
    return limits->stop && limits->stop->load() ? 1 : 0;
}

int waitForLock(void *context, int attempt)
{
    const auto *limits = static_cast<const Limits *>(context);
    // SQLite counts attempts from 0 for each lock: with busyTimeoutMs = 50, attempts 0 to 4 sleep
    // 10 ms each and attempt 5 gives up.
    if (stopRequested(context) || qint64(attempt) * BusyStepMs >= limits->busyTimeoutMs)
        return 0;
    QThread::msleep(BusyStepMs);
    return 1;
}

} // namespace

bool SqliteConnection::harden(QSqlDatabase &database)
{
    sqlite3 *handle = handleOf(database);
    if (!handle)
        return false;
    int on = -1;
    // SQLite writes the resulting setting to on, so an option counts only if it really took
    // effect; the first one refused ends the chain.
    const bool configured = sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, &on) == SQLITE_OK && on == 1
                            && sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &on) == SQLITE_OK && on == 0
                            && sqlite3_db_config(handle, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &on) == SQLITE_OK && on == 0
                            && sqlite3_db_config(handle, SQLITE_DBCONFIG_ENABLE_VIEW, 0, &on) == SQLITE_OK && on == 0;
    return configured && QSqlQuery(database).exec(QStringLiteral("PRAGMA trusted_schema = OFF"));
}

bool SqliteConnection::leaveCheckpoints(QSqlDatabase &database)
{
    sqlite3 *handle = handleOf(database);
    int on = 0;
    return handle && sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, &on) == SQLITE_OK && on == 1
           && QSqlQuery(database).exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
}

bool SqliteConnection::limit(QSqlDatabase &database, const Limits *limits)
{
    sqlite3 *handle = handleOf(database);
    if (!handle)
        return false;
    void *context = const_cast<Limits *>(limits);
    sqlite3_progress_handler(handle, ProgressSteps, &stopRequested, context);
    // This replaces any busy timeout set on the connection before.
    return sqlite3_busy_handler(handle, &waitForLock, context) == SQLITE_OK;
}

} // namespace statistics
