// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "History.h"
#include "Records.h"
#include "Result.h"
#include "SqliteConnection.h"
#include "TestResult.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QJsonObject;
class QSqlQuery;

namespace statistics {

// The statistics file: SQLite through Qt SQL, on one connection of the thread that made this
// object. The schema carries its version in PRAGMA user_version; older files are brought up
// to date step by step, a newer one is left alone. The program's files carry ApplicationId in
// PRAGMA application_id; an older one without it is known by its own tables and columns, and
// any other database is refused before anything in it is changed. Every failure leaves the
// file as it was and carries its reason, in the program's words, with the path.
class Database
{
public:
    static constexpr int SchemaVersion = 5;
    // "PALT", in the header of every statistics file the program makes.
    static constexpr qint32 ApplicationId = 0x50414c54;
    // Rows beyond what a person can type are skipped: faster than this many correct keys a
    // minute, or a pass longer than a day.
    static constexpr qint64 MaxSpeed = 3000;
    static constexpr qint64 MaxPassTimeMs = qint64(24) * 60 * 60 * 1000;

    // connectionName must be unique among the process's open databases.
    explicit Database(const QString &connectionName);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens or creates the file, waiting up to busyTimeoutMs for another program's lock. A file
    // holding triggers, views or tables the program does not make is refused, by their names.
    outcome::Result<> open(const QString &path, int busyTimeoutMs);
    // Once *stop is true, whatever runs gives up at once and fails. Set before open.
    void setStopFlag(const std::atomic_bool *stop) { m_limits.stop = stop; }
    // The write-ahead log is copied into the file by another connection (a Checkpointer),
    // never by this one, whose commits then never wait for the disk. Set before open.
    void leaveCheckpointsToOthers() { m_leaveCheckpoints = true; }
    bool isOpen() const { return m_open; }
    void close();
    // The reason of the last failure.
    QString error() const { return m_error; }
    // -1 when it cannot be read.
    int schemaVersion();

    // While on, every recorded line and pass is also put in the outbox for the class's server,
    // in the same transaction, with a UUID made here.
    void setQueueingForClass(bool on) { m_queueing = on; }
    bool isQueueingForClass() const { return m_queueing; }

    // One transaction each.
    outcome::Result<> recordLine(const LineRecord &line);
    outcome::Result<> recordPass(const PassRecord &pass);
    outcome::Result<> recordSpeedTest(const speedtest::TestResult &test);
    outcome::Result<> setValue(const QString &name, const QString &value);
    outcome::Result<> clear();

    // Rows that make no sense (a hand-edited file) are left out.
    History readHistory();
    QHash<QString, QString> readValues();
    // Oldest first.
    QVector<speedtest::TestResult> readSpeedTests();

    // How SQLite runs the query that reads the passes, one step a line.
    QStringList historyQueryPlan();

private:
    // Adds a line's presses and drops each character's presses older than its last ones.
    bool recordPresses(const QVector<KeyPress> &presses);
    // Whether the file is the program's, and of which version, read without writing anything.
    bool recognise(int &version, bool &needsApplicationId);
    std::optional<qint64> pragma(const char *name);
    QString missingTablePart(int version);
    // Triggers, views and tables that are not the program's, in the window's words.
    QString foreignObjects();
    outcome::Result<> result(bool ok) const;
    bool exec(QSqlQuery &query);
    bool exec(const QString &statement);
    bool inTransaction(const std::function<bool()> &work);
    bool migrate(int fromVersion, bool setApplicationId);
    bool enqueue(const char *kind, const QJsonObject &record);
    void fail(const QSqlError &error);
    void failWith(const QString &reason);

    QString m_connectionName;
    QSqlDatabase m_db;
    QString m_path;
    QString m_error;
    bool m_open = false;
    bool m_queueing = false;
    SqliteConnection::Limits m_limits;
    bool m_leaveCheckpoints = false;
};

} // namespace statistics
