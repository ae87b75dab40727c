// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSqlDatabase>

#include <atomic>

namespace statistics {

// What the program asks of every SQLite connection to a statistics file, which is outside
// input: the file may not change the database's own structures behind SQLite's back, its
// schema is not trusted to run functions, and its triggers and views are never run. Every
// statement and every wait for another program's lock gives up once the stop flag is set,
// so that a query the file makes endless cannot hold the program.
class SqliteConnection
{
public:
    // Works on an open QSQLITE connection; false when the driver gives no SQLite handle.
    static bool harden(QSqlDatabase &database);
    struct Limits
    {
        int busyTimeoutMs = 0;
        // While true, statements and waits give up; may be null.
        const std::atomic_bool *stop = nullptr;
    };
    // The connection never copies the write-ahead log into the file itself, neither as it
    // grows nor when it closes: another connection does.
    static bool leaveCheckpoints(QSqlDatabase &database);
    // Waits up to limits.busyTimeoutMs for a lock, and stops any statement or wait once the
    // stop flag is set. limits must outlive the connection.
    static bool limit(QSqlDatabase &database, const Limits *limits);
};

} // namespace statistics
