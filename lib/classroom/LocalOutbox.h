// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Result.h"

#include <QSqlDatabase>
#include <QString>
#include <QVector>

namespace classroom {

// The outbox in the local statistics.sqlite, as the statistics write it in the transaction that
// records a pass or a line (its tables and records: OutboxRecord.h): each record a JSON object
// in the server's columns, with its UUID. This side only reads what waits and forgets what the server
// has taken, on a connection of its own.
class LocalOutbox
{
public:
    struct Record
    {
        qint64 id = 0;
        // One of the kinds of OutboxRecord.h.
        QString kind;
        QByteArray payload;

        bool isPass() const;
    };

    explicit LocalOutbox(const QString &connectionName);
    ~LocalOutbox();
    LocalOutbox(const LocalOutbox &) = delete;
    LocalOutbox &operator=(const LocalOutbox &) = delete;

    // Fails when the file cannot be opened; a file that has no outbox yet (the statistics have
    // not brought it up to date) opens and holds nothing.
    outcome::Result<> open(const QString &path, int busyTimeoutMs);
    bool isOpen() const { return m_db.isOpen(); }

    // Oldest first, from the one after afterId on; the failure is SQLite's text.
    outcome::Result<QVector<Record>> waiting(int limit, qint64 afterId = 0);
    // Forgets the records the server has and counts their passes as sent, in one transaction;
    // the failure is SQLite's text.
    outcome::Result<> markSent(const QVector<Record> &records);

    qint64 waitingPasses();
    qint64 sentPasses();

private:
    bool hasOutbox();
    qint64 number(const QString &statement);

    QString m_connectionName;
    QSqlDatabase m_db;
};

} // namespace classroom
