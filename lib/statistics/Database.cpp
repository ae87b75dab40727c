// SPDX-License-Identifier: GPL-3.0-or-later
#include "Database.h"

#include "OutboxRecord.h"
#include "TestPayload.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <functional>
#include <iterator>
#include <limits>
#include <optional>

namespace statistics {

namespace {

// SQLite's primary result codes that a user can do something about.
constexpr int SqlitePermission = 3;
constexpr int SqliteBusy = 5;
constexpr int SqliteLocked = 6;
constexpr int SqliteReadOnly = 8;
constexpr int SqliteInterrupt = 9;
constexpr int SqliteCorrupt = 11;
constexpr int SqliteFull = 13;
constexpr int SqliteCantOpen = 14;
constexpr int SqliteNotADatabase = 26;
// SQLite's extended result codes carry the primary code in their low byte: 261, a kind of busy, is
// 256 + 5, and the mask gives SqliteBusy.
constexpr int PrimaryCodeMask = 0xff;

// A file runs this list once, on its way from version 0 to 1. A later change to a table goes into
// a new list with a new version, since files already made would not get it from here.
const char *const SchemaVersion1[] = {
    "CREATE TABLE passes (id INTEGER PRIMARY KEY, finished_at INTEGER NOT NULL, exercise TEXT NOT NULL,"
    " lines INTEGER NOT NULL, characters INTEGER NOT NULL, keys INTEGER NOT NULL, correct INTEGER NOT NULL,"
    " errors INTEGER NOT NULL, time_ms INTEGER NOT NULL)",
    "CREATE INDEX passes_by_time ON passes (finished_at)",
    "CREATE INDEX passes_by_exercise ON passes (exercise, finished_at)",
    "CREATE TABLE lines (id INTEGER PRIMARY KEY, finished_at INTEGER NOT NULL, exercise TEXT NOT NULL,"
    " characters INTEGER NOT NULL, keys INTEGER NOT NULL, correct INTEGER NOT NULL, time_ms INTEGER NOT NULL)",
    "CREATE TABLE key_counts (expected TEXT NOT NULL, typed TEXT NOT NULL, count INTEGER NOT NULL,"
    " PRIMARY KEY (expected, typed)) WITHOUT ROWID",
    "CREATE TABLE settings (name TEXT PRIMARY KEY, value TEXT NOT NULL)",
};

// Key times, as counts per bucket; previous is '' for the character alone.
const char *const SchemaVersion2[] = {
    "CREATE TABLE key_times (previous TEXT NOT NULL, character TEXT NOT NULL, bucket INTEGER NOT NULL,"
    " count INTEGER NOT NULL, PRIMARY KEY (previous, character, bucket)) WITHOUT ROWID",
};

// The last presses of each character, in the order typed; time_ms is -1 for a press without a time.
const char *const SchemaVersion3[] = {
    "CREATE TABLE recent_presses (id INTEGER PRIMARY KEY, character TEXT NOT NULL, correct INTEGER NOT NULL,"
    " time_ms INTEGER NOT NULL)",
    "CREATE INDEX recent_presses_by_character ON recent_presses (character, id)",
};

// The outbox for the class's server: records waiting to be sent, each a JSON object in the
// server's columns, and how many passes have been sent from this file.
const char *const SchemaVersion4[] = {
    "CREATE TABLE outbox (id INTEGER PRIMARY KEY, uuid TEXT NOT NULL UNIQUE,"
    " kind TEXT NOT NULL CHECK (kind IN ('pass', 'line')), payload TEXT NOT NULL)",
    "CREATE TABLE outbox_sent (kind TEXT PRIMARY KEY, count INTEGER NOT NULL)",
};

// The speed tests, each with its text's seed, its figures a minute as [[correct, errors], …] and
// the characters it missed as [[character, count], …]; and the outbox, rebuilt so that it takes
// them too (SQLite cannot change a table's CHECK in place).
const char *const SchemaVersion5[] = {
    ("CREATE TABLE speed_tests (id INTEGER PRIMARY KEY, finished_at INTEGER NOT NULL, language TEXT NOT NULL,"
     " minutes INTEGER NOT NULL, seed INTEGER NOT NULL, correct INTEGER NOT NULL, errors INTEGER NOT NULL,"
     " per_minute TEXT NOT NULL, missed TEXT NOT NULL)"),
    "CREATE INDEX speed_tests_by_time ON speed_tests (finished_at)",
    ("CREATE TABLE outbox_taking_tests (id INTEGER PRIMARY KEY, uuid TEXT NOT NULL UNIQUE,"
     " kind TEXT NOT NULL CHECK (kind IN ('pass', 'line', 'test')), payload TEXT NOT NULL)"),
    "INSERT INTO outbox_taking_tests (id, uuid, kind, payload) SELECT id, uuid, kind, payload FROM outbox",
    "DROP TABLE outbox",
    "ALTER TABLE outbox_taking_tests RENAME TO outbox",
};

// Stops at the first statement that fails and leaves the earlier ones done; the transaction that
// open() puts around migrate undoes them.
bool runAll(const std::function<bool(const QString &)> &exec, const char *const *first, const char *const *last)
{
    for (; first != last; ++first) {
        if (!exec(QString::fromLatin1(*first)))
            return false;
    }
    return true;
}

// The program's own tables, by the schema version that brought them, with their columns.
// key: the columns of the primary key, which the writes' ON CONFLICT clauses rely on.
struct OwnTable
{
    // The table is looked for only in files of this version or later, so a file of version 2 is
    // not blamed for having no outbox.
    int since;
    const char *name;
    const char *columns;
    const char *key;
};
// A table that a new schema step creates needs a row here, and an index needs its name in
// foreignObjects. Without it the object counts as foreign, and the file is refused the next time
// it is opened.
const OwnTable OwnTables[] = {
    {1, "passes", "id finished_at exercise lines characters keys correct errors time_ms", "id"},
    {1, "lines", "id finished_at exercise characters keys correct time_ms", "id"},
    {1, "key_counts", "expected typed count", "expected typed"},
    {1, "settings", "name value", "name"},
    {2, "key_times", "previous character bucket count", "previous character bucket"},
    {3, "recent_presses", "id character correct time_ms", "id"},
    {4, "outbox", "id uuid kind payload", "id"},
    {4, "outbox_sent", "kind count", "kind"},
    {5, "speed_tests", "id finished_at language minutes seed correct errors per_minute missed", "id"},
};

// Names from the file are shown only so far.
constexpr int ShownForeignObjects = 5;
constexpr int ShownNameLength = 40;

const QString NotStatistics = QStringLiteral("не является файлом статистики");

// passFrom reads these columns by position, so the order here and there must stay the same. The id
// settles the order of passes that finished in the same millisecond.
const char HistoryQuery[] =
    "SELECT finished_at, exercise, lines, characters, keys, correct, errors, time_ms FROM passes"
    " ORDER BY finished_at, id";

// Gives the end of the sentence that failWith builds after the file's name, so each phrase has to
// follow on from it. A code that is not a number counts as 0 and ends in the default, with the
// driver's own text.
QString reasonFor(const QSqlError &error)
{
    switch (error.nativeErrorCode().toInt() & PrimaryCodeMask) {
    case SqliteNotADatabase:
        return QStringLiteral("не является файлом статистики");
    case SqliteBusy:
    case SqliteLocked:
        return QStringLiteral("занят другой программой");
    case SqliteCantOpen:
        return QStringLiteral("не открывается");
    case SqlitePermission:
    case SqliteReadOnly:
        return QStringLiteral("доступен только для чтения");
    case SqliteCorrupt:
        return QStringLiteral("повреждён");
    case SqliteFull:
        return QStringLiteral("не помещается на диск");
    case SqliteInterrupt:
        return QStringLiteral("не отвечает: запись прервана");
    default:
        return QStringLiteral("не открывается (%1)").arg(error.text());
    }
}

// Takes only a non-null value that converts to a whole number within both bounds, which are
// included. The result is written even when the answer is false, so it may be used only after
// true.
bool toInt(const QVariant &value, qint64 lowest, qint64 highest, qint64 &result)
{
    bool ok = false;
    result = value.toLongLong(&ok);
    return ok && !value.isNull() && result >= lowest && result <= highest;
}

// Within what a person can type; a single key has no time. The class's server holds passes
// and lines to the same bounds.
bool typable(qint64 keys, qint64 timeMs)
{
    constexpr qint64 MsPerMinute = 60000;
    // The speed is compared without a division: 300 keys in 30000 ms give 18000000 <= MaxSpeed *
    // 30000, which holds when MaxSpeed is at least 600 a minute. The limit on the time is tested
    // first and so keeps the product small. With no time at all, 0 or 1 key is accepted and 2 are
    // not.
    return timeMs <= Database::MaxPassTimeMs
           && (timeMs > 0 ? keys * MsPerMinute <= Database::MaxSpeed * timeMs : keys <= 1);
}

// Turns a row of HistoryQuery into a pass, or into nothing when a value is of the wrong kind or
// out of range; readHistory leaves such rows out. The counts are held to the range of int, so the
// casts below lose nothing.
std::optional<PassRecord> passFrom(const QSqlQuery &query)
{
    constexpr qint64 IntMax = std::numeric_limits<int>::max();
    constexpr qint64 Int64Max = std::numeric_limits<qint64>::max();
    qint64 finishedAt, lines, characters, keys, correct, errors, timeMs;
    const QVariant exercise = query.value(1);
    // The conditions run from left to right, and this order matters: keys is filled before it
    // serves as the upper bound for correct, so a row with 40 keys and 41 correct is dropped.
    if (!toInt(query.value(0), 1, Int64Max, finishedAt) || exercise.isNull() || exercise.typeId() != QMetaType::QString
        || !toInt(query.value(2), 0, IntMax, lines) || !toInt(query.value(3), 0, IntMax, characters)
        || !toInt(query.value(4), 0, IntMax, keys) || !toInt(query.value(5), 0, keys, correct)
        || !toInt(query.value(6), 0, IntMax, errors) || !toInt(query.value(7), 0, Int64Max, timeMs))
        return std::nullopt;
    if (!typable(keys, timeMs))
        return std::nullopt;
    PassRecord pass;
    pass.finishedAt = finishedAt;
    pass.exercise = exercise.toString();
    pass.lines = int(lines);
    pass.characters = int(characters);
    pass.errors = int(errors);
    pass.figures = {int(keys), int(correct), timeMs};
    return pass;
}

// Reads the columns in the order of the SELECT in readSpeedTests. Correct characters and errors
// are each held to what MaxSpeed allows for the length of the test, so minutes has to be converted
// before them.
std::optional<speedtest::TestResult> testFrom(const QSqlQuery &query)
{
    constexpr qint64 Int64Max = std::numeric_limits<qint64>::max();
    constexpr qint64 LongestTest = 60;
    qint64 finishedAt, minutes, seed, correct, errors;
    const std::optional<keyboard::Layout> layout = speedtest::layoutOfCode(query.value(1).toString());
    if (!toInt(query.value(0), 1, Int64Max, finishedAt) || !layout || !toInt(query.value(2), 1, LongestTest, minutes)
        || !toInt(query.value(3), 0, std::numeric_limits<quint32>::max(), seed)
        || !toInt(query.value(4), 0, Database::MaxSpeed * minutes, correct)
        || !toInt(query.value(5), 0, Database::MaxSpeed * minutes, errors))
        return std::nullopt;
    const std::optional<QVector<speedtest::MinuteFigures>> perMinute = speedtest::perMinuteFromJson(
        query.value(6).toString());
    const std::optional<QVector<speedtest::Missed>> missed = speedtest::missedFromJson(query.value(7).toString());
    // A test of 5 minutes must bring exactly 5 pairs of figures; a row with 4 is dropped.
    if (!perMinute || !missed || perMinute->size() != minutes)
        return std::nullopt;
    speedtest::TestResult test;
    test.finishedAt = finishedAt;
    test.layout = *layout;
    test.minutes = int(minutes);
    test.seed = quint32(seed);
    test.correct = int(correct);
    test.errors = int(errors);
    test.perMinute = *perMinute;
    test.missed = *missed;
    return test;
}

// A null string would be bound as NULL.
QString nonNull(const QString &text)
{
    return text.isNull() ? QString(QLatin1String("")) : text;
}

// Accepts text of exactly one UTF-16 unit, which is what a QChar holds. Empty or longer text and
// numbers give nothing, and so does a character outside the basic plane, which takes two units.
std::optional<QChar> characterFrom(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString();
    return text.size() == 1 ? std::optional<QChar>(text.at(0)) : std::nullopt;
}

} // namespace

// Opens nothing yet. Qt keeps connections by name for the whole process, so two objects that are
// open at the same time need different names.
Database::Database(const QString &connectionName)
    : m_connectionName(connectionName)
{}

Database::~Database()
{
    close();
}

// Leaves m_error alone, so open() can close after a failure and still report the reason. Closing a
// second time changes nothing.
void Database::close()
{
    if (m_db.isValid()) {
        m_db.close();
        // The member is emptied first because Qt wants no copy of a connection left when its name
        // is removed; otherwise removeDatabase warns that the connection is still in use.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    m_open = false;
}

outcome::Result<> Database::open(const QString &path, int busyTimeoutMs)
{
    close();
    m_path = path;
    m_error.clear();
    const QFileInfo file(path);
    // A path with nothing there goes on, because SQLite creates the file; a folder stops here with
    // a plainer message than SQLite's.
    if (file.exists() && !file.isFile()) {
        failWith(QStringLiteral("не является файлом"));
        return result(false);
    }
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(path);
    // Qt reads the connect options while it opens, so they are set before m_db.open(). The timeout
    // is how long SQLite waits for another connection's lock before it reports busy.
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
    if (!m_db.open()) {
        fail(m_db.lastError());
        close();
        return result(false);
    }
    // Before the first statement: the file's schema runs none of its own code.
    m_limits.busyTimeoutMs = busyTimeoutMs;
    if (!SqliteConnection::harden(m_db) || !SqliteConnection::limit(m_db, &m_limits)) {
        failWith(QStringLiteral("не открывается: драйвер SQLite не даёт защитить его"));
        close();
        return result(false);
    }
    // Only reading comes first: a file that is not ours, or is of a newer program, is left
    // exactly as it is. Readers and the writer do not block one another in WAL mode; NORMAL
    // synchronisation is safe there and spares a flush on every transaction. Taking the write
    // lock at once proves that the file can be written, also when there is nothing to migrate;
    // under it the file is looked at again, since another copy may have made it meanwhile.
    int version = 0;
    bool needsApplicationId = false;
    // The chain stops at the first step that fails. The journal mode is set outside the
    // transaction because SQLite does not change to WAL inside one. The second recognise
    // overwrites version and needsApplicationId: if the first saw a new file and another copy then
    // created the tables, version becomes 5 instead of 0, and migrate has no step left to run.
    const bool ready = recognise(version, needsApplicationId) && exec(QStringLiteral("PRAGMA journal_mode = WAL"))
                       && exec(QStringLiteral("PRAGMA synchronous = NORMAL"))
                       && (!m_leaveCheckpoints || SqliteConnection::leaveCheckpoints(m_db)) && inTransaction([&] {
                              return recognise(version, needsApplicationId) && migrate(version, needsApplicationId);
                          });
    if (!ready) {
        close();
        return result(false);
    }
    // Set last: readHistory, readSpeedTests and readValues give nothing until the whole opening
    // has succeeded.
    m_open = true;
    return result(true);
}

// m_error is looked at only on failure, so an old message does not matter after a success. The
// general text is for a step that returned false without noting a reason, as inTransaction does
// when the connection is not open.
outcome::Result<> Database::result(bool ok) const
{
    return ok ? outcome::Result<>::done()
              : outcome::Result<>::failed(
                  m_error.isEmpty() ? QStringLiteral("Статистика не ведётся: неизвестная ошибка.") : m_error);
}

std::optional<qint64> Database::pragma(const char *name)
{
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("PRAGMA ") + QLatin1String(name)) || !query.next()) {
        fail(query.lastError());
        return std::nullopt;
    }
    bool ok = false;
    const qint64 value = query.value(0).toLongLong(&ok);
    if (!ok) {
        failWith(NotStatistics);
        return std::nullopt;
    }
    return value;
}

int Database::schemaVersion()
{
    const std::optional<qint64> version = pragma("user_version");
    return version ? int(*version) : -1;
}

// Decides by reading alone whether the file may be used. On true, version says where migrate
// starts and needsApplicationId whether the file still has to be marked as the program's own. On
// false, m_error says why, and the two outputs may not have been set.
bool Database::recognise(int &version, bool &needsApplicationId)
{
    const std::optional<qint64> id = pragma("application_id");
    if (!id)
        return false;
    const std::optional<qint64> userVersion = pragma("user_version");
    if (!userVersion)
        return false;
    QSqlQuery objects(m_db);
    if (!objects.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !objects.next()) {
        fail(objects.lastError());
        return false;
    }
    const bool empty = objects.value(0).toLongLong() == 0;
    const bool ours = *id == ApplicationId;
    // An application id of 0 means that none was written, so it is not refused yet: an empty file
    // is new, and in another one the tables decide. A foreign id ends here.
    if ((*id != 0 && !ours) || *userVersion < 0) {
        failWith(NotStatistics);
        return false;
    }
    // Comes before the tables are compared, because those a newer schema added would look foreign
    // and give the wrong reason.
    if (*userVersion > SchemaVersion) {
        failWith(QStringLiteral("записан более новой версией программы"));
        return false;
    }
    version = int(*userVersion);
    needsApplicationId = !ours;
    // A new file, or one of no bytes; anything else without a version is another program's.
    if (version == 0) {
        if (!empty)
            failWith(NotStatistics);
        return empty;
    }
    QString missing = foreignObjects();
    if (missing.isEmpty())
        missing = missingTablePart(version);
    if (missing.isEmpty())
        return true;
    // The same finding is worded by the id: a file marked as the program's own is called damaged,
    // one without the mark is called no statistics file.
    failWith(QStringLiteral("%1 (%2)").arg(ours ? QStringLiteral("повреждён") : NotStatistics, missing));
    return false;
}

// Lists what the file holds besides the program's own tables and indexes. Triggers and views count
// whatever their names, because the schema creates none. Indexes named sqlite_autoindex_ are let
// through, as SQLite makes them itself for primary keys and UNIQUE columns.
QString Database::foreignObjects()
{
    static const QSet<QString> ownIndexes = {QStringLiteral("passes_by_time"), QStringLiteral("passes_by_exercise"),
                                             QStringLiteral("recent_presses_by_character"),
                                             QStringLiteral("speed_tests_by_time")};
    QSet<QString> ownTables;
    for (const OwnTable &table : OwnTables)
        ownTables.insert(QString::fromLatin1(table.name));
    QSqlQuery objects(m_db);
    objects.setForwardOnly(true);
    if (!objects.exec(QStringLiteral("SELECT type, name FROM sqlite_master ORDER BY rowid"))) {
        fail(objects.lastError());
        // The reason is returned, not empty text, so that a failed query is not taken for a file
        // with nothing foreign in it.
        return reasonFor(objects.lastError());
    }
    QStringList found;
    int count = 0;
    while (objects.next()) {
        const QString type = objects.value(0).toString();
        const QString name = objects.value(1).toString();
        QString kind;
        if (type == QLatin1String("trigger"))
            kind = QStringLiteral("триггер");
        else if (type == QLatin1String("view"))
            kind = QStringLiteral("представление");
        else if (type == QLatin1String("table") && !ownTables.contains(name))
            kind = QStringLiteral("таблица");
        else if (type == QLatin1String("index") && !ownIndexes.contains(name)
                 && !name.startsWith(QLatin1String("sqlite_autoindex_")))
            kind = QStringLiteral("индекс");
        else
            continue;
        // Counting goes on past the limit while the names stop there: with 7 foreign objects the
        // message shows 5 and then "ещё 2". A name of 41 characters or more is cut to 40 with an
        // ellipsis.
        if (++count <= ShownForeignObjects)
            found.append(QStringLiteral("%1 %2").arg(
                kind, name.size() > ShownNameLength ? name.left(ShownNameLength) + QChar(0x2026) : name));
    }
    if (count == 0)
        return {};
    if (count > ShownForeignObjects)
        found.append(QStringLiteral("ещё %1").arg(count - ShownForeignObjects));
    return QStringLiteral("в нём чужое: %1").arg(found.join(QStringLiteral(", ")));
}

// What the program's tables of this version lack, in the window's words; empty when nothing.
QString Database::missingTablePart(int version)
{
    for (const OwnTable &table : OwnTables) {
        if (table.since > version)
            continue;
        const QString name = QString::fromLatin1(table.name);
        QSqlQuery info(m_db);
        if (!info.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(name)))
            return QStringLiteral("нет таблицы %1").arg(name);
        QStringList columns;
        // table_info gives 0 for a column outside the primary key and otherwise its place in the
        // key, from 1. The map sorts by that place, so key_times gives previous, character, bucket
        // wherever the columns stand in the table.
        QMap<int, QString> key;
        while (info.next()) {
            columns.append(info.value(1).toString());
            if (info.value(5).toInt() > 0)
                key.insert(info.value(5).toInt(), info.value(1).toString());
        }
        // SQLite answers table_info for an unknown table with no rows, not with an error.
        if (columns.isEmpty())
            return QStringLiteral("нет таблицы %1").arg(name);
        const QStringList wanted = QString::fromLatin1(table.columns).split(QLatin1Char(' '));
        for (const QString &column : wanted) {
            if (!columns.contains(column))
                return QStringLiteral("в таблице %1 нет столбца %2").arg(name, column);
        }
        const QStringList wantedKey = QString::fromLatin1(table.key).split(QLatin1Char(' '));
        if (key.values() != wantedKey)
            return QStringLiteral("в таблице %1 нет ключа (%2)").arg(name, wantedKey.join(QStringLiteral(", ")));
    }
    return {};
}

// Brings the file step by step to SchemaVersion. It has to run inside open()'s transaction: the
// tables, the version and the application id are then all written or all undone, and no file is
// left between two versions.
bool Database::migrate(int fromVersion, bool setApplicationId)
{
    using Step = std::function<bool()>;
    const auto execute = [this](const QString &statement) { return exec(statement); };
    const Step steps[] = {
        [&] { return runAll(execute, std::begin(SchemaVersion1), std::end(SchemaVersion1)); },
        [&] { return runAll(execute, std::begin(SchemaVersion2), std::end(SchemaVersion2)); },
        [&] { return runAll(execute, std::begin(SchemaVersion3), std::end(SchemaVersion3)); },
        [&] { return runAll(execute, std::begin(SchemaVersion4), std::end(SchemaVersion4)); },
        [&] { return runAll(execute, std::begin(SchemaVersion5), std::end(SchemaVersion5)); },
    };
    static_assert(std::size(steps) == SchemaVersion, "one step per schema version");
    // steps[version] leads from version to version + 1: a file at 3 runs steps[3] and steps[4] and
    // is marked 4, then 5. One already at 5 runs none.
    for (int version = fromVersion; version < SchemaVersion; ++version) {
        if (!steps[version]() || !exec(QStringLiteral("PRAGMA user_version = %1").arg(version + 1)))
            return false;
    }
    return !setApplicationId || exec(QStringLiteral("PRAGMA application_id = %1").arg(ApplicationId));
}

bool Database::exec(QSqlQuery &query)
{
    if (query.exec())
        return true;
    fail(query.lastError());
    return false;
}

bool Database::exec(const QString &statement)
{
    QSqlQuery query(m_db);
    if (query.exec(statement))
        return true;
    fail(query.lastError());
    return false;
}

// Runs work between BEGIN and COMMIT and undoes everything if it returns false or the commit
// fails. SQLite allows no BEGIN inside a transaction, so work must not call a method that starts
// its own, such as setValue or recordPass.
bool Database::inTransaction(const std::function<bool()> &work)
{
    if (!m_db.isOpen())
        return false;
    // IMMEDIATE takes the write lock here. If another program is writing, the wait and a possible
    // busy error come before any work is done, not halfway through it.
    if (!exec(QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    if (work() && exec(QStringLiteral("COMMIT")))
        return true;
    // Sent past exec(), so that an error from ROLLBACK cannot replace the reason already noted in
    // m_error.
    QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
    return false;
}

// Writes the line, its key counts, key times and presses, and the copy for the server in one
// transaction. If one of these writes fails, none of them stays, so the totals do not count a line
// that is not there.
outcome::Result<> Database::recordLine(const LineRecord &line)
{
    return result(inTransaction([&] {
        QSqlQuery insert(m_db);
        insert.prepare(QStringLiteral("INSERT INTO lines (finished_at, exercise, characters, keys, correct, time_ms)"
                                      " VALUES (?, ?, ?, ?, ?, ?)"));
        insert.addBindValue(line.finishedAt);
        insert.addBindValue(nonNull(line.exercise));
        insert.addBindValue(line.characters);
        insert.addBindValue(line.figures.keys);
        insert.addBindValue(line.figures.correct);
        insert.addBindValue(line.figures.timeMs);
        if (!exec(insert))
            return false;
        QSqlQuery count(m_db);
        // Adds to the total already there: a pair with 3 in the file and 2 in this line becomes 5,
        // and a new pair gets its first row. This works only because the pair is the table's
        // primary key.
        count.prepare(QStringLiteral("INSERT INTO key_counts (expected, typed, count) VALUES (?, ?, ?)"
                                     " ON CONFLICT (expected, typed) DO UPDATE SET count = count + excluded.count"));
        for (auto it = line.keyCounts.cbegin(); it != line.keyCounts.cend(); ++it) {
            count.addBindValue(QString(it.key().first));
            count.addBindValue(QString(it.key().second));
            count.addBindValue(it.value());
            if (!exec(count))
                return false;
        }
        QSqlQuery time(m_db);
        time.prepare(
            QStringLiteral("INSERT INTO key_times (previous, character, bucket, count) VALUES (?, ?, ?, ?)"
                           " ON CONFLICT (previous, character, bucket) DO UPDATE SET count = count + excluded.count"));
        for (auto it = line.keyTimes.cbegin(); it != line.keyTimes.cend(); ++it) {
            // A QString made from a null QChar would hold one character, U+0000. Empty text is
            // written instead, and readHistory turns it back into a null QChar.
            time.addBindValue(it.key().previous.isNull() ? QString(QLatin1String("")) : QString(it.key().previous));
            time.addBindValue(QString(it.key().character));
            time.addBindValue(it.key().bucket);
            time.addBindValue(it.value());
            if (!exec(time))
                return false;
        }
        if (!recordPresses(line.presses))
            return false;
        // What no person could type is kept here as ever, and not sent.
        if (!m_queueing || !typable(line.figures.keys, line.figures.timeMs))
            return true;
        QJsonArray counts;
        for (auto it = line.keyCounts.cbegin(); it != line.keyCounts.cend(); ++it)
            counts.append(QJsonArray{QString(it.key().first), QString(it.key().second), it.value()});
        QJsonArray times;
        for (auto it = line.keyTimes.cbegin(); it != line.keyTimes.cend(); ++it)
            times.append(
                QJsonArray{it.key().previous.isNull() ? QString(QLatin1String("")) : QString(it.key().previous),
                           QString(it.key().character), it.key().bucket, it.value()});
        return enqueue(outbox::LineKind, QJsonObject{{QLatin1String(outbox::key::FinishedAt), line.finishedAt},
                                                     {QLatin1String(outbox::key::Exercise), nonNull(line.exercise)},
                                                     {QLatin1String(outbox::key::Characters), line.characters},
                                                     {QLatin1String(outbox::key::Keys), line.figures.keys},
                                                     {QLatin1String(outbox::key::Correct), line.figures.correct},
                                                     {QLatin1String(outbox::key::TimeMs), line.figures.timeMs},
                                                     {QLatin1String(outbox::key::KeyCounts), counts},
                                                     {QLatin1String(outbox::key::KeyTimes), times}});
    }));
}

// Expects the caller's transaction and starts none. SQLite numbers a new row one above the highest
// id, so the order of the ids is the order of typing, on which both the trimming and readHistory
// rely.
bool Database::recordPresses(const QVector<KeyPress> &presses)
{
    QSqlQuery insert(m_db);
    insert.prepare(QStringLiteral("INSERT INTO recent_presses (character, correct, time_ms) VALUES (?, ?, ?)"));
    QSet<QChar> characters;
    for (const KeyPress &press : presses) {
        insert.addBindValue(QString(press.character));
        insert.addBindValue(press.correct ? 1 : 0);
        insert.addBindValue(press.timeMs);
        if (!exec(insert))
            return false;
        characters.insert(press.character);
    }
    // Only the last presses of each character are kept.
    QSqlQuery trim(m_db);
    // The inner query skips the newest rows, which are kept, and takes the next one; that row and
    // the older ones go. If 3 were kept and a character had the ids 4, 7, 9, 12 and 15, it would
    // give 7, and 4 and 7 would be deleted. With too few rows it gives NULL, the comparison is not
    // true for any id, and nothing is deleted.
    trim.prepare(
        QStringLiteral("DELETE FROM recent_presses WHERE character = ? AND id <= (SELECT id FROM recent_presses"
                       " WHERE character = ? ORDER BY id DESC LIMIT 1 OFFSET %1)")
            .arg(History::RecentPresses));
    for (const QChar character : characters) {
        trim.addBindValue(QString(character));
        trim.addBindValue(QString(character));
        if (!exec(trim))
            return false;
    }
    return true;
}

outcome::Result<> Database::recordPass(const PassRecord &pass)
{
    return result(inTransaction([&] {
        QSqlQuery insert(m_db);
        insert.prepare(QStringLiteral("INSERT INTO passes (finished_at, exercise, lines, characters, keys, correct,"
                                      " errors, time_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        insert.addBindValue(pass.finishedAt);
        insert.addBindValue(nonNull(pass.exercise));
        insert.addBindValue(pass.lines);
        insert.addBindValue(pass.characters);
        insert.addBindValue(pass.figures.keys);
        insert.addBindValue(pass.figures.correct);
        insert.addBindValue(pass.errors);
        insert.addBindValue(pass.figures.timeMs);
        if (!exec(insert))
            return false;
        // A pass outside the bounds of typable stays in the file but is not queued. It does not
        // come back through readHistory either, since passFrom applies the same bounds.
        return !m_queueing || !typable(pass.figures.keys, pass.figures.timeMs)
               || enqueue(outbox::PassKind, QJsonObject{{QLatin1String(outbox::key::FinishedAt), pass.finishedAt},
                                                        {QLatin1String(outbox::key::Exercise), nonNull(pass.exercise)},
                                                        {QLatin1String(outbox::key::Lines), pass.lines},
                                                        {QLatin1String(outbox::key::Characters), pass.characters},
                                                        {QLatin1String(outbox::key::Keys), pass.figures.keys},
                                                        {QLatin1String(outbox::key::Correct), pass.figures.correct},
                                                        {QLatin1String(outbox::key::Errors), pass.errors},
                                                        {QLatin1String(outbox::key::TimeMs), pass.figures.timeMs}});
    }));
}

// Stores the figures per minute and the missed characters as JSON text, which testFrom parses
// again. The row and its queued copy share one transaction.
outcome::Result<> Database::recordSpeedTest(const speedtest::TestResult &test)
{
    return result(inTransaction([&] {
        QSqlQuery insert(m_db);
        insert.prepare(QStringLiteral("INSERT INTO speed_tests (finished_at, language, minutes, seed, correct, errors,"
                                      " per_minute, missed) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        insert.addBindValue(test.finishedAt);
        insert.addBindValue(speedtest::languageCode(test.layout));
        insert.addBindValue(test.minutes);
        insert.addBindValue(qint64(test.seed));
        insert.addBindValue(test.correct);
        insert.addBindValue(test.errors);
        insert.addBindValue(speedtest::perMinuteToJson(test.perMinute));
        insert.addBindValue(speedtest::missedToJson(test.missed));
        if (!exec(insert))
            return false;
        // What no person could type is kept here as ever, and not sent.
        return !m_queueing || test.keys() > MaxSpeed * test.minutes || enqueue(outbox::TestKind, testPayload(test));
    }));
}

// Gives the tests oldest first and leaves out rows that testFrom refuses. The result is also empty
// when the file is not open or the query fails.
QVector<speedtest::TestResult> Database::readSpeedTests()
{
    QVector<speedtest::TestResult> tests;
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!m_open
        || !query.exec(QStringLiteral("SELECT finished_at, language, minutes, seed, correct, errors, per_minute,"
                                      " missed FROM speed_tests ORDER BY finished_at, id")))
        return tests;
    while (query.next()) {
        if (const std::optional<speedtest::TestResult> test = testFrom(query))
            tests.append(*test);
    }
    return tests;
}

// Runs in the caller's transaction. The same uuid goes into the row and into the payload, so a
// queued row and its content can be matched. The table's CHECK allows only pass, line and test as
// kinds; another one fails the insert and with it the caller's whole transaction.
bool Database::enqueue(const char *kind, const QJsonObject &record)
{
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QJsonObject payload = record;
    payload.insert(QLatin1String(outbox::key::Uuid), uuid);
    QSqlQuery insert(m_db);
    insert.prepare(
        QStringLiteral("INSERT INTO %1 (uuid, kind, payload) VALUES (?, ?, ?)").arg(QLatin1String(outbox::Table)));
    insert.addBindValue(uuid);
    insert.addBindValue(QString::fromLatin1(kind));
    insert.addBindValue(QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact)));
    return exec(insert);
}

// The name is the primary key, so a second value under a name replaces the first.
outcome::Result<> Database::setValue(const QString &name, const QString &value)
{
    return result(inTransaction([&] {
        QSqlQuery query(m_db);
        query.prepare(QStringLiteral("INSERT OR REPLACE INTO settings (name, value) VALUES (?, ?)"));
        query.addBindValue(name);
        query.addBindValue(value);
        return exec(query);
    }));
}

// Deletes what was recorded, all of it or nothing, but keeps the settings, the outbox and its
// counts, so records waiting to be sent are still there afterwards.
outcome::Result<> Database::clear()
{
    return result(inTransaction([&] {
        return exec(QStringLiteral("DELETE FROM passes")) && exec(QStringLiteral("DELETE FROM lines"))
               && exec(QStringLiteral("DELETE FROM key_counts")) && exec(QStringLiteral("DELETE FROM key_times"))
               && exec(QStringLiteral("DELETE FROM recent_presses")) && exec(QStringLiteral("DELETE FROM speed_tests"));
    }));
}

// Reads four tables one after the other into one history. A row that fails its checks is left out,
// and a query that fails notes its error while the others still run, so the result may hold only
// part of the file.
History Database::readHistory()
{
    History history;
    if (!m_open)
        return history;
    QSqlQuery passes(m_db);
    passes.setForwardOnly(true);
    if (passes.exec(QString::fromLatin1(HistoryQuery))) {
        while (passes.next()) {
            if (const std::optional<PassRecord> pass = passFrom(passes))
                history.addPass(*pass);
        }
    } else {
        fail(passes.lastError());
    }
    QSqlQuery keys(m_db);
    keys.setForwardOnly(true);
    if (keys.exec(QStringLiteral("SELECT expected, typed, count FROM key_counts"))) {
        KeyCounts counts;
        while (keys.next()) {
            const std::optional<QChar> expected = characterFrom(keys.value(0));
            const std::optional<QChar> typed = characterFrom(keys.value(1));
            qint64 count = 0;
            if (expected && typed && toInt(keys.value(2), 1, std::numeric_limits<int>::max(), count))
                counts[qMakePair(*expected, *typed)] = int(count);
        }
        history.addKeyCounts(counts);
    } else {
        fail(keys.lastError());
    }
    QSqlQuery times(m_db);
    times.setForwardOnly(true);
    if (times.exec(QStringLiteral("SELECT previous, character, bucket, count FROM key_times"))) {
        KeyTimes read;
        // The highest bucket is included: with a longest gap of 2000 ms and buckets of 10 ms, say,
        // 0 to 200 would be accepted.
        constexpr qint64 Buckets = MaxKeyGapMs / KeyTimeBucketMs;
        while (times.next()) {
            // characterFrom refuses empty text, so the mark for a character alone is recognised
            // before it is called and becomes a null QChar.
            const bool alone = times.value(0).typeId() == QMetaType::QString && times.value(0).toString().isEmpty();
            const std::optional<QChar> previous = alone ? std::optional<QChar>(QChar()) : characterFrom(times.value(0));
            const std::optional<QChar> character = characterFrom(times.value(1));
            qint64 bucket = 0;
            qint64 count = 0;
            if (previous && character && toInt(times.value(2), 0, Buckets, bucket)
                && toInt(times.value(3), 1, std::numeric_limits<int>::max(), count))
                read[KeyTimeKey{*previous, *character, int(bucket)}] = int(count);
        }
        history.addKeyTimes(read);
    } else {
        fail(times.lastError());
    }
    QSqlQuery presses(m_db);
    presses.setForwardOnly(true);
    if (presses.exec(QStringLiteral("SELECT character, correct, time_ms FROM recent_presses ORDER BY id"))) {
        QVector<KeyPress> read;
        while (presses.next()) {
            const std::optional<QChar> character = characterFrom(presses.value(0));
            qint64 correct = 0;
            qint64 timeMs = 0;
            // A time of -1 is allowed and means none. A wrong press gets -1 whatever time its row
            // holds, so only correct presses carry times.
            if (character && toInt(presses.value(1), 0, 1, correct) && toInt(presses.value(2), -1, MaxKeyGapMs, timeMs))
                read.append({*character, correct == 1, correct == 1 ? int(timeMs) : -1});
        }
        history.addPresses(read);
    } else {
        fail(presses.lastError());
    }
    return history;
}

// Takes only rows where both name and value are text. A query that fails gives an empty result
// and, unlike in readHistory, leaves m_error as it was.
QHash<QString, QString> Database::readValues()
{
    QHash<QString, QString> values;
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!m_open || !query.exec(QStringLiteral("SELECT name, value FROM settings")))
        return values;
    while (query.next()) {
        if (query.value(0).typeId() == QMetaType::QString && query.value(1).typeId() == QMetaType::QString)
            values.insert(query.value(0).toString(), query.value(1).toString());
    }
    return values;
}

// Explains the same constant that readHistory runs, so the plan is that of the real query and
// shows, for example, whether passes_by_time is used. The fourth column, value(3), holds SQLite's
// text for each step.
QStringList Database::historyQueryPlan()
{
    QStringList plan;
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + QString::fromLatin1(HistoryQuery)))
        return plan;
    while (query.next())
        plan.append(query.value(3).toString());
    return plan;
}

void Database::fail(const QSqlError &error)
{
    failWith(reasonFor(error));
}

// Needs m_path, which open() sets before its first check. Both values go in with one arg call, so
// a %2 in the path is not taken for the place of the reason.
void Database::failWith(const QString &reason)
{
    m_error = QStringLiteral("Статистика не ведётся: файл %1 %2.").arg(QDir::toNativeSeparators(m_path), reason);
}

} // namespace statistics
