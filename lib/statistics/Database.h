#pragma once

#include "History.h"
#include "Records.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

class QJsonObject;
class QSqlQuery;

namespace statistics {

// The statistics file: SQLite through Qt SQL, on one connection of the thread that made this
// object. The schema carries its version in PRAGMA user_version; older files are brought up
// to date step by step, a newer one is left alone. Every failure leaves the file as it was
// and is described by error(), in the program's words, with the path.
class Database
{
public:
    static constexpr int SchemaVersion = 3;

    // connectionName must be unique among the process's open databases.
    explicit Database(const QString &connectionName);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens or creates the file, waiting up to busyTimeoutMs for another program's lock.
    bool open(const QString &path, int busyTimeoutMs);
    bool isOpen() const { return m_open; }
    void close();
    QString error() const { return m_error; }
    int schemaVersion();

    // While on, every recorded line and pass is also put in the outbox for the class's server,
    // in the same transaction, with a UUID made here.
    void setQueueingForClass(bool on) { m_queueing = on; }
    bool isQueueingForClass() const { return m_queueing; }

    // One transaction each.
    bool recordLine(const LineRecord &line);
    bool recordPass(const PassRecord &pass);
    bool setValue(const QString &name, const QString &value);
    bool clear();

    // Rows that make no sense (a hand-edited file) are left out.
    History readHistory();
    QHash<QString, QString> readValues();

    // How SQLite runs the query that reads the passes, one step a line.
    QStringList historyQueryPlan();

private:
    bool exec(QSqlQuery &query);
    bool exec(const QString &statement);
    bool inTransaction(const std::function<bool()> &work);
    bool migrate(int fromVersion);
    bool enqueue(const char *kind, const QJsonObject &record);
    void fail(const QSqlError &error);
    void failWith(const QString &reason);

    QString m_connectionName;
    QSqlDatabase m_db;
    QString m_path;
    QString m_error;
    bool m_open = false;
    bool m_queueing = false;
};

} // namespace statistics
