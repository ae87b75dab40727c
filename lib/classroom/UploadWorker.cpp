// SPDX-License-Identifier: GPL-3.0-or-later
#include "UploadWorker.h"

#include "OutboxRecord.h"
#include "ServerHistory.h"
#include "ServerSchema.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

#include <algorithm>
#include <iterator>

namespace classroom {

namespace {

// Carries records from the local outbox to the class's PostgreSQL server. The single-shot timer,
// start(), wake() and retryNow() all lead to attempt(), which opens the outbox, connects if there
// is no connection, and sends batch after batch, marking records as sent only once the server has
// taken them. Repeats are harmless because the inserts skip known UUIDs. Trouble ends in failed(),
// which drops the connection and sets a growing delay. Progress gathers in m_status and goes out
// through publish(), and the shared stopping flag is looked at between steps.
constexpr int LocalBusyTimeoutMs = 5000;
constexpr int MaximumSetAsideNames = 3;

// Gives class-outbox-0, then class-outbox-1 and so on, even when workers are made on several
// threads; relaxed ordering is enough because only the number's uniqueness matters.
QString uniqueConnectionName()
{
    static QAtomicInteger<int> next = 0;
    return QStringLiteral("class-outbox-%1").arg(next.fetchAndAddRelaxed(1));
}

// The record's columns as the server reads them from the JSON objects.
template <std::size_t N>
QString recordColumns(const statistics::outbox::Field (&fields)[N])
{
    // The keys become column names of the recordset, and PostgreSQL matches them to the JSON keys
    // by name; a key absent from a record reads as NULL.
    QStringList columns;
    for (const statistics::outbox::Field &field : fields)
        columns.append(QStringLiteral("%1 %2").arg(QLatin1String(field.key), QLatin1String(field.serverType)));
    return columns.join(QStringLiteral(", "));
}

// The server takes what the records name and nothing else: the login is the connection's own,
// and a UUID it has already is passed over.
QString insertPasses()
{
    // finished_at travels in milliseconds while to_timestamp takes seconds; dividing by 1000.0
    // rather than 1000 keeps the fraction, so 1500 becomes 1.5.
    return QStringLiteral(
               "INSERT INTO paltsekhod.passes (uuid, login, finished_at, exercise, lines, characters, keys, correct,"
               " errors, time_ms) SELECT r.uuid, current_user, to_timestamp(r.finished_at / 1000.0), r.exercise,"
               " r.lines, r.characters, r.keys, r.correct, r.errors, r.time_ms FROM jsonb_to_recordset(?::jsonb)"
               " AS r(%1) ON CONFLICT (uuid) DO NOTHING")
        .arg(recordColumns(statistics::outbox::PassFields));
}

QString insertLines()
{
    // A record without key_counts or key_times would give NULL, so coalesce stores an empty JSON
    // array instead.
    return QStringLiteral(
               "INSERT INTO paltsekhod.lines (uuid, login, finished_at, exercise, characters, keys, correct, time_ms,"
               " key_counts, key_times) SELECT r.uuid, current_user, to_timestamp(r.finished_at / 1000.0),"
               " r.exercise, r.characters, r.keys, r.correct, r.time_ms, coalesce(r.key_counts, '[]'),"
               " coalesce(r.key_times, '[]') FROM jsonb_to_recordset(?::jsonb) AS r(%1) ON CONFLICT (uuid) DO NOTHING")
        .arg(recordColumns(statistics::outbox::LineFields));
}

QString insertTests()
{
    return QStringLiteral(
               "INSERT INTO paltsekhod.speed_tests (uuid, login, finished_at, language, minutes, seed, correct,"
               " errors, per_minute) SELECT r.uuid, current_user, to_timestamp(r.finished_at / 1000.0), r.language,"
               " r.minutes, r.seed, r.correct, r.errors, coalesce(r.per_minute, '[]')"
               " FROM jsonb_to_recordset(?::jsonb) AS r(%1) ON CONFLICT (uuid) DO NOTHING")
        .arg(recordColumns(statistics::outbox::TestFields));
}

// The kinds this copy sends, each with its statement; a record of another kind waits.
struct Sender
{
    const char *kind;
    QString (*statement)();
};
// sendBatch() sends in this order, and isKnownKind() reads the same table, so a kind added here is
// both let through and sent; describe() words its own kinds separately.
const Sender Senders[] = {
    {statistics::outbox::PassKind, insertPasses},
    {statistics::outbox::LineKind, insertLines},
    {statistics::outbox::TestKind, insertTests},
};

QString jsonArray(const QVector<LocalOutbox::Record> &records, const char *kind)
{
    // Payloads are joined as they stand, without parsing. One malformed payload makes the jsonb
    // cast fail for the whole array, with a class 22 state that sends sendBatch() to its
    // one-by-one path.
    QByteArray array = "[";
    for (const LocalOutbox::Record &record : records) {
        if (record.kind != QLatin1String(kind))
            continue;
        if (array.size() > 1)
            array += ',';
        array += record.payload;
    }
    // With no record of this kind the result is "[]", two characters, which sendKind() takes as
    // nothing to send.
    array += ']';
    return QString::fromUtf8(array);
}

bool isKnownKind(const LocalOutbox::Record &record)
{
    return std::any_of(std::begin(Senders), std::end(Senders),
                       [&](const Sender &sender) { return record.kind == QLatin1String(sender.kind); });
}

// The server refused the record itself (its values, its form), not the connection or the login:
// SQLSTATE classes 22 (data) and 23 (constraints).
bool isRejection(const QString &sqlState)
{
    // For example 22P02 (unreadable value) and 23514 (failed check) count as the record's fault,
    // while 28P01 (wrong password) and 42501 (no privilege) do not.
    return sqlState.startsWith(QLatin1String("22")) || sqlState.startsWith(QLatin1String("23"));
}

// "проход «урок.txt» 02.01 12:30" or "проверка скорости 02.01 12:30", for the class line.
QString describe(const LocalOutbox::Record &record)
{
    // An unreadable payload gives an empty object rather than an error, so a record refused for
    // its broken JSON can still be described.
    const QJsonObject payload = QJsonDocument::fromJson(record.payload).object();
    const QString what = record.isPass() ? QStringLiteral("проход")
                         : record.kind == QLatin1String(statistics::outbox::TestKind)
                             ? QStringLiteral("проверка скорости")
                             : QStringLiteral("строка");
    const QString exercise = payload.value(QLatin1String(statistics::outbox::key::Exercise)).toString().left(40);
    // JSON numbers are read as doubles, which hold millisecond times exactly; the resulting time
    // is local.
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(
        qint64(payload.value(QLatin1String(statistics::outbox::key::FinishedAt)).toDouble()));
    // Must come before the check for an empty exercise, since a speed test is named by its time
    // alone.
    if (at.isValid() && record.kind == QLatin1String(statistics::outbox::TestKind))
        return QStringLiteral("%1 %2").arg(what, at.toString(QStringLiteral("dd.MM HH:mm")));
    // Falls back on the outbox id, as in "проход №17".
    if (exercise.isEmpty() || !at.isValid())
        return QStringLiteral("%1 №%2").arg(what).arg(record.id);
    return QStringLiteral("%1 «%2» %3").arg(what, exercise, at.toString(QStringLiteral("dd.MM HH:mm")));
}

} // namespace

// Only prepares the timer; the work begins with start(). The timer is a child of the worker, so it
// follows if the worker is moved to another thread.
UploadWorker::UploadWorker(const QString &statisticsPath, const ServerAddress &address, UploadTiming timing,
                           std::shared_ptr<std::atomic<bool>> stopping)
    : m_statisticsPath(statisticsPath)
    , m_address(address)
    , m_timing(timing)
    , m_stopping(std::move(stopping))
    , m_outbox(uniqueConnectionName())
    , m_timer(this)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Cleared before attempt(), because a new failure in there sets it again.
        m_waitingForRetry = false;
        attempt();
    });
}

void UploadWorker::start()
{
    attempt();
}

// Does nothing during the delay after a failure, so a stream of new records cannot shorten the
// back-off.
void UploadWorker::wake()
{
    if (!m_waitingForRetry)
        attempt();
}

// Skips the current delay but keeps m_retryMs, so another failure still waits longer than the last
// one did.
void UploadWorker::retryNow()
{
    m_waitingForRetry = false;
    attempt();
}

void UploadWorker::attempt()
{
    // A run may begin before the timer is due; each way out sets it anew, except when stopping,
    // which leaves it silent.
    m_timer.stop();
    if (stopping())
        return;
    // Before the statistics have made their file there is nothing to send, and nothing wrong.
    if (!m_outbox.isOpen() && !QFileInfo::exists(m_statisticsPath)) {
        publish();
        m_timer.start(m_timing.idleCheckMs);
        return;
    }
    if (!m_outbox.isOpen()) {
        if (const outcome::Result<> opened = m_outbox.open(m_statisticsPath, LocalBusyTimeoutMs); !opened) {
            failed(Problem::Other, opened.error());
            return;
        }
    }
    refreshCounts();
    // A connection kept from an earlier run is reused. On false, connectToServer() has already
    // reported the failure or the worker is stopping.
    if (!m_server && !connectToServer())
        return;
    qint64 after = 0;
    for (;;) {
        outcome::Result<QVector<LocalOutbox::Record>> read = m_outbox.waiting(m_timing.batchSize, after);
        if (!read) {
            failed(Problem::Other, QStringLiteral("Файл статистики не читается: %1").arg(read.error()));
            return;
        }
        QVector<LocalOutbox::Record> records = std::move(read).value();
        if (records.isEmpty())
            break;
        // Taken before the filter below, so the cursor also passes records that are skipped.
        // Otherwise a batch made up wholly of set-aside records would be read again without end.
        after = records.constLast().id;
        records.removeIf([this](const LocalOutbox::Record &record) {
            return !isKnownKind(record) || m_setAside.contains(record.id);
        });
        if (records.isEmpty())
            continue;
        QVector<LocalOutbox::Record> taken;
        // On false, records already accepted stay unmarked; they go again in a later run and are
        // passed over by UUID.
        if (!sendBatch(records, taken) || stopping())
            return;
        // Marking follows the server's acceptance; the other way round, a failure in between would
        // lose the records.
        if (const outcome::Result<> marked = m_outbox.markSent(taken); !marked) {
            failed(Problem::Other, QStringLiteral("Файл статистики не записывается: %1").arg(marked.error()));
            return;
        }
        m_status.lastContact = QDateTime::currentDateTimeUtc();
        refreshCounts();
        publish();
    }
    // The delay is reset only after the whole outbox has been gone through, not on connecting, so
    // a server that accepts connections but fails on inserts is still retried ever more slowly.
    m_retryMs = 0;
    m_status.problem.clear();
    m_status.problemKind = Problem::None;
    publish();
    m_timer.start(m_timing.idleCheckMs);
}

bool UploadWorker::connectToServer()
{
    auto server = std::make_unique<ServerConnection>(m_address);
    if (stopping())
        return false;
    if (const outcome::Result<> opened = server->open(); !opened) {
        failed(server->problem(), opened.error());
        return false;
    }
    const outcome::Result<int> version = server->schemaVersion();
    if (!version) {
        failed(server->problem(), version.error());
        return false;
    }
    // A wrong schema is retried like other failures, so a server brought up to date later is
    // picked up without a restart.
    if (const outcome::Result<> fits = checkSchemaVersion(*version); !fits) {
        failed(Problem::WrongSchema, fits.error());
        return false;
    }
    // A name the server does not give now comes with the next connection.
    m_status.className = readMyClassName(*server).valueOr(QString());
    m_status.lastContact = QDateTime::currentDateTimeUtc();
    // The server answers again: what kept it away is over, before any count is shown.
    m_status.problem.clear();
    m_status.problemKind = Problem::None;
    // Handed over last, so a set m_server means an opened connection whose schema version has been
    // checked.
    m_server = std::move(server);
    return true;
}

outcome::Result<> UploadWorker::sendKind(const QVector<LocalOutbox::Record> &records, const char *kind,
                                         const QString &statement)
{
    const QString array = jsonArray(records, kind);
    if (array.size() <= 2)
        return outcome::Result<>::done();
    // One statement carries all records of the kind, so either the whole array goes in or none of
    // it.
    QSqlQuery query;
    return m_server->execute(query, statement, {array});
}

// True means each record was either put in taken or set aside. False means the run must end:
// failed() was called or the worker is stopping.
bool UploadWorker::sendBatch(const QVector<LocalOutbox::Record> &records, QVector<LocalOutbox::Record> &taken)
{
    outcome::Result<> sent = outcome::Result<>::done();
    for (const Sender &sender : Senders) {
        sent = sendKind(records, sender.kind, sender.statement());
        if (!sent)
            break;
    }
    if (sent) {
        taken = records;
        return true;
    }
    // Sending records singly would not cure a lost connection or a refused login, so the batch is
    // left for the next try.
    if (!isRejection(m_server->sqlState())) {
        failedOnServer(sent);
        return false;
    }
    // One record the server refuses must not hold back the others: each goes alone, and those
    // refused are set aside, kept in the file and named in the class line. The ones of the
    // batch that did arrive are passed over by their UUIDs.
    for (const LocalOutbox::Record &record : records) {
        // Always finds an entry, because attempt() has removed records of unknown kinds; the
        // result is dereferenced without a check.
        const Sender *sender = std::find_if(std::begin(Senders), std::end(Senders), [&](const Sender &candidate) {
            return record.kind == QLatin1String(candidate.kind);
        });
        const outcome::Result<> alone = sendKind({record}, sender->kind, sender->statement());
        if (alone) {
            taken.append(record);
        } else if (isRejection(m_server->sqlState())) {
            // The stored flag tells passes from other kinds, which refreshCounts() needs.
            // attempt() skips ids held here.
            m_setAside.insert(record.id, record.isPass());
            // Only the first three are named, while the count below goes on growing.
            if (m_status.setAsideNames.size() < MaximumSetAsideNames)
                m_status.setAsideNames.append(describe(record));
            m_status.setAside = m_setAside.size();
        } else {
            failedOnServer(alone);
            return false;
        }
        if (stopping())
            return false;
    }
    return true;
}

void UploadWorker::failedOnServer(const outcome::Result<> &sent)
{
    // Copied: failed() lets the connection go.
    const Problem problem = m_server->problem();
    failed(problem, sent.error());
}

void UploadWorker::failed(Problem problem, const QString &message)
{
    if (stopping())
        return;
    // Dropped after local file errors too, so the next run connects and checks the schema afresh.
    m_server.reset();
    m_status.problem = message;
    m_status.problemKind = problem;
    refreshCounts();
    publish();
    // With a first delay of 1000 and a longest of 5000, failures in a row wait 1000, 2000, 4000,
    // 5000 and then 5000 again.
    m_retryMs = m_retryMs == 0 ? m_timing.firstRetryMs : std::min(m_retryMs * 2, m_timing.longestRetryMs);
    m_waitingForRetry = true;
    m_timer.start(m_retryMs);
}

void UploadWorker::refreshCounts()
{
    // Both totals count passes only, so set-aside lines and speed tests are not subtracted: 10
    // waiting passes with two passes and one line set aside show as 8.
    const qint64 passesSetAside = std::count(m_setAside.cbegin(), m_setAside.cend(), true);
    m_status.waiting = std::max<qint64>(0, m_outbox.waitingPasses() - passesSetAside);
    m_status.sent = m_outbox.sentPasses();
}

void UploadWorker::publish()
{
    if (!stopping())
        emit statusChanged(m_status);
}

} // namespace classroom
