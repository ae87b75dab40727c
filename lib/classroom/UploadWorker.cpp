/*
 * Moves waiting records from the local outbox to the class's server, batch after batch. The three
 * slots called from outside and the timer all lead into attempt(), which opens the outbox, then
 * the server, then sends a batch and marks it sent until nothing waits. Success and failure both
 * end by arming the timer, so the work goes on by itself until the shared stop flag is set. A
 * non-null m_server means a connection whose schema version has been checked.
 */
#include "UploadWorker.h"

#include "ServerHistory.h"
#include "ServerSchema.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlQuery>

#include <algorithm>

namespace classroom {

namespace {

constexpr int LocalBusyTimeoutMs = 5000;

QString uniqueConnectionName()
{
    // Qt keeps database connections by name for the whole process, so two workers alive at once
    // need different names; the atomic counter never hands two threads the same number.
    static QAtomicInteger<int> next = 0;
    return QStringLiteral("class-outbox-%1").arg(next.fetchAndAddRelaxed(1));
}

// The server takes what the records name and nothing else: the login is the connection's own,
// and a UUID it has already is passed over.
const char InsertPasses[] =
    "INSERT INTO paltsekhod.passes (uuid, login, finished_at, exercise, lines, characters, keys, correct, errors, "
    "time_ms)"
    " SELECT r.uuid, current_user, to_timestamp(r.finished_at / 1000.0), r.exercise, r.lines, r.characters, r.keys,"
    " r.correct, r.errors, r.time_ms FROM jsonb_to_recordset(?::jsonb) AS r(uuid uuid, finished_at bigint,"
    " exercise text, lines integer, characters integer, keys integer, correct integer, errors integer, time_ms bigint)"
    " ON CONFLICT (uuid) DO NOTHING";
// A record without key_counts or key_times gives null there, which coalesce turns into an empty
// array. Dividing by 1000.0 rather than 1000 keeps the milliseconds: 1500 becomes 1.5 seconds.
const char InsertLines[] =
    "INSERT INTO paltsekhod.lines (uuid, login, finished_at, exercise, characters, keys, correct, time_ms, key_counts,"
    " key_times) SELECT r.uuid, current_user, to_timestamp(r.finished_at / 1000.0), r.exercise, r.characters, r.keys,"
    " r.correct, r.time_ms, coalesce(r.key_counts, '[]'), coalesce(r.key_times, '[]')"
    " FROM jsonb_to_recordset(?::jsonb) AS r(uuid uuid, finished_at bigint, exercise text, characters integer,"
    " keys integer, correct integer, time_ms bigint, key_counts jsonb, key_times jsonb)"
    " ON CONFLICT (uuid) DO NOTHING";

QString jsonArray(const QVector<LocalOutbox::Record> &records, bool passes)
{
    QByteArray array = "[";
    for (const LocalOutbox::Record &record : records) {
        if (record.isPass != passes)
            continue;
        // More than the opening bracket means a payload is already there. Payloads are joined
        // unparsed, so each must be a JSON object by itself.
        if (array.size() > 1)
            array += ',';
        array += record.payload;
    }
    array += ']';
    return QString::fromUtf8(array);
}

} // namespace

UploadWorker::UploadWorker(const QString &statisticsPath, const ServerAddress &address, UploadTiming timing,
                           std::shared_ptr<std::atomic<bool>> stopping)
    : m_statisticsPath(statisticsPath)
    , m_address(address)
    , m_timing(timing)
    , m_stopping(std::move(stopping))
    , m_outbox(uniqueConnectionName())
    , m_timer(this)
{
    // The timer is a child of the worker, so moveToThread() takes it along. It fires once, and
    // attempt() or failed() arms it again.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_waitingForRetry = false;
        attempt();
    });
}

void UploadWorker::start()
{
    attempt();
}

void UploadWorker::wake()
{
    // While a retry is pending the new record just stays in the outbox and goes with that retry;
    // otherwise each new pass would cut the growing delay short.
    if (!m_waitingForRetry)
        attempt();
}

void UploadWorker::retryNow()
{
    // m_retryMs is kept, so if this try fails too the delay goes on doubling from where it was.
    m_waitingForRetry = false;
    attempt();
}

void UploadWorker::attempt()
{
    // A try may begin while the timer is armed for a later one; without this that timeout would
    // start another try.
    m_timer.stop();
    if (stopping())
        return;
    // Before the statistics have made their file there is nothing to send, and nothing wrong.
    if (!m_outbox.isOpen() && !QFileInfo::exists(m_statisticsPath)) {
        publish();
        m_timer.start(m_timing.idleCheckMs);
        return;
    }
    if (!m_outbox.isOpen() && !m_outbox.open(m_statisticsPath, LocalBusyTimeoutMs)) {
        failed(Problem::Other, m_outbox.error());
        return;
    }
    refreshCounts();
    if (!m_server && !connectToServer())
        return;
    // With the default batch of 500, 1200 waiting records go as 500, 500 and 200, and the next,
    // empty read ends the loop. It relies on markSent() taking the batch out of what waiting()
    // returns.
    for (;;) {
        const QVector<LocalOutbox::Record> records = m_outbox.waiting(m_timing.batchSize);
        if (records.isEmpty())
            break;
        if (!sendBatch(records) || stopping())
            return;
        if (!m_outbox.markSent(records)) {
            failed(Problem::Other, QStringLiteral("Файл статистики не записывается: %1").arg(m_outbox.error()));
            return;
        }
        m_status.lastContact = QDateTime::currentDateTimeUtc();
        refreshCounts();
        publish();
    }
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
    if (!server->open()) {
        failed(server->problem(), server->error());
        return false;
    }
    const int version = server->schemaVersion();
    if (version < 0) {
        failed(server->problem(), server->error());
        return false;
    }
    if (version != SchemaVersion) {
        failed(Problem::WrongSchema, schemaMismatch(version));
        return false;
    }
    m_status.className = readMyClassName(*server);
    m_status.lastContact = QDateTime::currentDateTimeUtc();
    m_server = std::move(server);
    return true;
}

bool UploadWorker::sendBatch(const QVector<LocalOutbox::Record> &records)
{
    // A batch may mix passes and lines, which go to different tables. If the second statement
    // fails after the first was stored, the whole batch stays in the outbox and the stored UUIDs
    // are passed over next time.
    const bool anyPass = std::any_of(records.cbegin(), records.cend(),
                                     [](const auto &record) { return record.isPass; });
    const bool anyLine = std::any_of(records.cbegin(), records.cend(),
                                     [](const auto &record) { return !record.isPass; });
    QSqlQuery query;
    if ((anyPass && !m_server->execute(query, QString::fromLatin1(InsertPasses), {jsonArray(records, true)}))
        || (anyLine && !m_server->execute(query, QString::fromLatin1(InsertLines), {jsonArray(records, false)}))) {
        // Copied before the reset, which destroys the connection that holds them.
        const Problem problem = m_server->problem();
        const QString error = m_server->error();
        m_server.reset();
        failed(problem, error);
        return false;
    }
    return true;
}

void UploadWorker::failed(Problem problem, const QString &message)
{
    if (stopping())
        return;
    m_server.reset();
    m_status.problem = message;
    m_status.problemKind = problem;
    refreshCounts();
    publish();
    // With the default timing the waits are 1, 2, 4 and so on up to 256 seconds, then 300 seconds
    // each time until a success sets m_retryMs back to 0.
    m_retryMs = m_retryMs == 0 ? m_timing.firstRetryMs : std::min(m_retryMs * 2, m_timing.longestRetryMs);
    m_waitingForRetry = true;
    m_timer.start(m_retryMs);
}

void UploadWorker::refreshCounts()
{
    m_status.waiting = m_outbox.waitingPasses();
    m_status.sent = m_outbox.sentPasses();
}

void UploadWorker::publish()
{
    if (!stopping())
        emit statusChanged(m_status);
}

} // namespace classroom
