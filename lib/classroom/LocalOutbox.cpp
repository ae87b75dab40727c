// SPDX-License-Identifier: GPL-3.0-or-later
#include "LocalOutbox.h"

#include "OutboxRecord.h"
#include "SqliteConnection.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace classroom {

// Reads the waiting records in order of id and, once the server has them, deletes them and adds
// their passes to a running count. open() comes first; without it, or in a file with no outbox,
// the reading methods give an empty list or 0 instead of a failure. A sender asks waiting() for a
// batch, then gives the accepted records to markSent(). Passes are told from other records by
// their kind, which also selects the rows that both counters read.
bool LocalOutbox::Record::isPass() const
{
    return kind == QLatin1String(statistics::outbox::PassKind);
}

LocalOutbox::LocalOutbox(const QString &connectionName)
    : m_connectionName(connectionName)
{}

LocalOutbox::~LocalOutbox()
{
    // Not valid when open() never got as far as registering the connection; then there is nothing
    // to remove.
    if (m_db.isValid()) {
        m_db.close();
        // The member's handle must be let go before removeDatabase(), or Qt warns that the
        // connection is still in use.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

outcome::Result<> LocalOutbox::open(const QString &path, int busyTimeoutMs)
{
    // SQLite would otherwise create an empty database at a path that does not exist.
    if (!QFileInfo(path).isFile())
        return outcome::Result<>::failed(
            QStringLiteral("Файла статистики %1 ещё нет.").arg(QDir::toNativeSeparators(path)));
    // A second open() uses the connection already registered under this name.
    if (!m_db.isValid())
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(path);
    // Driver options take effect only when the connection opens, so they are set before open().
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
    if (!m_db.open())
        return outcome::Result<>::failed(QStringLiteral("Файл статистики %1 не открывается: %2")
                                             .arg(QDir::toNativeSeparators(path), m_db.lastError().text()));
    // The file is outside input for this connection too: what it carries must not run when
    // the records the server took are forgotten.
    if (!statistics::SqliteConnection::harden(m_db)) {
        // Closed again, so that isOpen() is false and the reading methods hold back from this
        // file.
        m_db.close();
        return outcome::Result<>::failed(
            QStringLiteral("Файл статистики %1 не удаётся открыть с защитой от его собственного кода.")
                .arg(QDir::toNativeSeparators(path)));
    }
    return outcome::Result<>::done();
}

// Looks for the table of sent counts only and takes it as the sign that the outbox is there. A
// failed query counts as no outbox.
bool LocalOutbox::hasOutbox()
{
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"));
    query.addBindValue(QLatin1String(statistics::outbox::SentTable));
    return query.exec() && query.next() && query.value(0).toInt() > 0;
}

outcome::Result<QVector<LocalOutbox::Record>> LocalOutbox::waiting(int limit, qint64 afterId)
{
    QVector<Record> records;
    if (!isOpen() || !hasOutbox())
        return records;
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    // The table's name is put in with arg() because SQL cannot bind a name; the values are bound.
    query.prepare(QStringLiteral("SELECT id, kind, payload FROM %1 WHERE id > ? ORDER BY id LIMIT ?")
                      .arg(QLatin1String(statistics::outbox::Table)));
    // afterId itself is left out: with ids 3, 5 and 8, afterId 3 and limit 1 give record 5, and 5
    // is then the next afterId.
    query.addBindValue(afterId);
    query.addBindValue(limit);
    if (!query.exec())
        return outcome::Result<QVector<Record>>::failed(query.lastError().text());
    while (query.next())
        records.append({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString().toUtf8()});
    return records;
}

// Deleting and counting succeed or fail together: a rollback leaves the records waiting and the
// count as it was.
outcome::Result<> LocalOutbox::markSent(const QVector<Record> &records)
{
    if (!m_db.transaction())
        return outcome::Result<>::failed(m_db.lastError().text());
    QSqlQuery remove(m_db);
    remove.prepare(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(QLatin1String(statistics::outbox::Table)));
    qint64 passes = 0;
    for (const Record &record : records) {
        remove.addBindValue(record.id);
        if (!remove.exec()) {
            const QString error = remove.lastError().text();
            m_db.rollback();
            return outcome::Result<>::failed(error);
        }
        // A record already gone affects no row and is not counted again. Two passes and one line,
        // with one of the passes deleted before, add 1.
        if (record.isPass() && remove.numRowsAffected() > 0)
            ++passes;
    }
    QSqlQuery count(m_db);
    // The first call inserts the row, later ones add to it: a stored 40 and 3 new passes make 43.
    // ON CONFLICT needs kind to be unique in this table.
    count.prepare(QStringLiteral("INSERT INTO %1 (kind, count) VALUES (?, ?)"
                                 " ON CONFLICT (kind) DO UPDATE SET count = count + excluded.count")
                      .arg(QLatin1String(statistics::outbox::SentTable)));
    count.addBindValue(QLatin1String(statistics::outbox::PassKind));
    count.addBindValue(passes);
    if (!count.exec() || !m_db.commit()) {
        const QString error = count.lastError().text();
        m_db.rollback();
        return outcome::Result<>::failed(error);
    }
    return outcome::Result<>::done();
}

// The statement must have exactly one placeholder, which gets the pass kind. A query that fails
// gives 0, just as an empty table does.
qint64 LocalOutbox::number(const QString &statement)
{
    if (!isOpen() || !hasOutbox())
        return 0;
    QSqlQuery query(m_db);
    query.prepare(statement);
    query.addBindValue(QLatin1String(statistics::outbox::PassKind));
    return query.exec() && query.next() ? query.value(0).toLongLong() : 0;
}

qint64 LocalOutbox::waitingPasses()
{
    return number(
        QStringLiteral("SELECT count(*) FROM %1 WHERE kind = ?").arg(QLatin1String(statistics::outbox::Table)));
}

qint64 LocalOutbox::sentPasses()
{
    // sum() over no rows is NULL; coalesce turns it into 0.
    return number(QStringLiteral("SELECT coalesce(sum(count), 0) FROM %1 WHERE kind = ?")
                      .arg(QLatin1String(statistics::outbox::SentTable)));
}

} // namespace classroom
