// SPDX-License-Identifier: GPL-3.0-or-later
#include "Database.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <unistd.h>

#include <memory>

using namespace statistics;

namespace {

// Handed to each Database::open() here. The case with a locked file has to run into this timeout,
// so a tenth of a second keeps the whole run quick.
constexpr int ShortBusyTimeoutMs = 100;

// A path that cannot be opened, such as a folder or a missing file, gives an empty array, the same
// as an empty file. A comparison of before and after therefore says nothing about existence, which
// callers check apart with QFileInfo::exists().
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteOnly cuts an existing file to nothing first, so the file ends up with exactly these bytes.
// An empty array makes a file of length 0 and still returns true, as 0 bytes written equals a size
// of 0.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A three-minute English test with e missed, as the speed test window records one.
speedtest::TestResult threeMinuteTest()
{
    speedtest::TestResult test;
    test.finishedAt = 1700000000000;
    test.layout = keyboard::Layout::UsEnglish;
    test.minutes = 3;
    // Above 2147483647, the largest signed 32-bit value, so a seed that passed through an int
    // anywhere between the file and the JSON payload would come back changed.
    test.seed = 4000000000u;
    test.correct = 450;
    test.errors = 15;
    // One pair of correct keys and errors for each of the three minutes. They add up to the totals
    // above, 200 + 150 + 100 = 450 and 10 + 5 + 0 = 15; a test changed here must keep the sums in
    // step.
    test.perMinute = {{200, 10}, {150, 5}, {100, 0}};
    test.missed = {{QChar(u'e'), 9}};
    return test;
}

// Builds a pass whose fields agree with each other: errors are the keys that were not correct, and
// characters equal the correct keys. For example, 10 keys with 9 correct give 1 error and 9
// characters. The number of lines is fixed at 2, since no test here depends on it.
PassRecord pass(qint64 at, const QString &exercise, int keys, int correct, qint64 timeMs)
{
    PassRecord record;
    record.finishedAt = at;
    record.exercise = exercise;
    record.lines = 2;
    record.characters = correct;
    record.errors = keys - correct;
    record.figures = {keys, correct, timeMs};
    return record;
}

// Builds a line from triples of expected character, typed character and count, and works out its
// figures from them. {ж, ж, 3} and {ж, э, 1} give 4 keys, 3 correct and 800 ms. Name each pair
// once: a repeated pair would replace the earlier count in keyCounts while keys went on adding
// both.
LineRecord line(std::initializer_list<std::tuple<char16_t, char16_t, int>> counts)
{
    LineRecord record;
    record.finishedAt = 1000;
    for (const auto &[expected, typed, count] : counts) {
        record.keyCounts.insert(qMakePair(QChar(expected), QChar(typed)), count);
        record.figures.keys += count;
        if (expected == typed)
            record.figures.correct += count;
    }
    // Typed as a person types, a key in 200 ms: such lines are the ones sent to a class's server.
    record.figures.timeMs = qint64(record.figures.keys) * 200;
    return record;
}

// A plain connection of the test's own to the file, as another program would have.
class RawConnection
{
public:
    // Qt keeps connections in a registry by name, and adding a name that is in use replaces the
    // older connection. The counter gives raw-1, raw-2 and so on, so several of these objects can
    // be alive at once.
    explicit RawConnection(const QString &path)
        : m_name(QStringLiteral("raw-%1").arg(++s_count))
    {
        // The handle is a local, not a member, because a QSqlDatabase copy that outlives the
        // constructor would still be in use when the destructor removes the connection. The other
        // methods look the connection up again by its name for the same reason.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        m_ok = db.open();
    }
    // Closes the file first, through a temporary handle that is gone at the end of its statement,
    // and then drops the name. Tests put these objects in inner blocks so that the file is closed
    // before the next step opens it.
    ~RawConnection()
    {
        QSqlDatabase::database(m_name).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    bool isOpen() const { return m_ok; }
    // Returns whether the statement ran and prints SQLite's message if it did not. The query is a
    // local, so it is finished on return and keeps no read open on the file.
    bool exec(const QString &statement)
    {
        QSqlQuery query(QSqlDatabase::database(m_name));
        if (query.exec(statement))
            return true;
        qWarning() << statement << query.lastError().text();
        return false;
    }
    // Each row's columns as text.
    QList<QStringList> select(const QString &statement)
    {
        // A statement that fails gives an empty list, the same as one that finds no rows; the
        // warning is what tells them apart. Numbers come back as text, so a count of none compares
        // equal to "0".
        QList<QStringList> rows;
        QSqlQuery query(QSqlDatabase::database(m_name));
        if (!query.exec(statement)) {
            qWarning() << statement << query.lastError().text();
            return rows;
        }
        while (query.next()) {
            QStringList row;
            for (int column = 0; column < query.record().count(); ++column)
                row.append(query.value(column).toString());
            rows.append(row);
        }
        return rows;
    }
    // The table's name is joined into the statement because SQL cannot bind a name as a value;
    // pass only fixed names from the tests. A failed query gives -1, which no real count can be,
    // so a missing table is not taken for an empty one.
    int count(const QString &table)
    {
        QSqlQuery query(QSqlDatabase::database(m_name));
        return query.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) && query.next() ? query.value(0).toInt()
                                                                                           : -1;
    }
    int version() { return int(pragma("user_version")); }
    qint64 pragma(const char *name)
    {
        QSqlQuery query(QSqlDatabase::database(m_name));
        return query.exec(QStringLiteral("PRAGMA ") + QLatin1String(name)) && query.next() ? query.value(0).toLongLong()
                                                                                           : -1;
    }

private:
    // Shared by all raw connections and never counted down, so a name is not used twice in one
    // run, even after its connection has gone.
    static int s_count;
    QString m_name;
    bool m_ok = false;
};

int RawConnection::s_count = 0;

// Runs a program to its end and tells whether it succeeded. A program that cannot start, crashes,
// ends with another code than 0 or outlasts QProcess's default wait of 30 seconds gives false.
// Both output channels are gathered in the process object and not forwarded, so mount's complaints
// do not mix with the test log.
bool runQuietly(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    return process.waitForFinished() && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A folder nobody may write into: by its permissions, or, for root, whom they do not stop,
// as a read-only tmpfs mounted over it. Whatever was in it stays readable.
class ReadOnlyFolder
{
public:
    // Makes the folder read-only at once; ask isReadOnly() before relying on it, since mounting
    // can fail, for example in a container. The files to be read later must be in the folder by
    // now and closed.
    explicit ReadOnlyFolder(const QString &folder)
        : m_folder(folder)
    {
        if (geteuid() != 0) {
            // The execute bit stays set because without it the files inside could not be reached
            // at all, and the test would then see an unreadable folder and not a read-only one.
            m_ok = QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
            return;
        }
        // Read before the mount, which hides everything the folder held. The copies are then
        // written into the tmpfs, so the same names with the same bytes appear at the same paths.
        const QMap<QString, QByteArray> files = contents();
        m_mounted = runQuietly(QStringLiteral("mount"),
                               {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                QStringLiteral("size=1m"), QStringLiteral("tmpfs"), folder});
        if (!m_mounted)
            return;
        // This has to come between the two mounts, while the tmpfs still takes writes. An early
        // return here leaves m_ok false but m_mounted true, so the destructor still takes the
        // mount away.
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            if (!writeAll(folder + QLatin1Char('/') + it.key(), it.value()))
                return;
        }
        m_ok = runQuietly(QStringLiteral("mount"),
                          {QStringLiteral("-o"), QStringLiteral("remount,ro"), QStringLiteral("tmpfs"), folder});
    }
    // Undoes whatever the constructor managed to do. It must run before the temporary folder is
    // deleted: tests hold this object in a local, which ends before cleanup() runs.
    ~ReadOnlyFolder()
    {
        // If something still holds a file in the folder, a plain umount is refused as busy. The
        // second try with -l detaches the mount from the tree at once and lets it end when the
        // last user is gone.
        if (m_mounted && !runQuietly(QStringLiteral("umount"), {m_folder}))
            runQuietly(QStringLiteral("umount"), {QStringLiteral("-l"), m_folder});
        if (geteuid() != 0)
            QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool isReadOnly() const { return m_ok; }

private:
    // Takes the plain files directly in the folder, by name. Subfolders and hidden files are left
    // out, which is enough for a folder that holds just the statistics file.
    QMap<QString, QByteArray> contents() const
    {
        QMap<QString, QByteArray> files;
        for (const QString &name : QDir(m_folder).entryList(QDir::Files))
            files.insert(name, readAll(m_folder + QLatin1Char('/') + name));
        return files;
    }

    QString m_folder;
    // Kept apart from m_ok because they answer different questions: this one says there is a mount
    // to undo, m_ok says the folder really refuses writes. After a failed copy or remount the
    // first is true and the second false.
    bool m_mounted = false;
    bool m_ok = false;
};

// The statements the first version of the statistics file was made with, as that program ran
// them; kept here as data, since the program's own now make the newest version.
const char *const FirstVersionSchema[] = {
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
    "PRAGMA user_version = 1",
};

// The ways badFileIsLeftAsItWas() can spoil or block the file, one for each row of its data. A new
// value needs a row there and a case in the switch that prepares it.
enum class BadFile {
    Garbage,
    Text,
    NewerSchema,
    NegativeSchema,
    VersionWithoutTables,
    OwnFileLackingATable,
    ForeignTableOfTheSameName,
    ForeignDatabase,
    ForeignApplicationId,
    Folder,
    Locked,
    ReadOnlyFolderNoFile,
    ReadOnlyFolderWithFile
};

} // namespace

// Lets the enum travel through QTest::addColumn() and QFETCH, which keep values in Qt's meta-type
// system. The macro has to stand outside the unnamed namespace, as it specialises a template of
// Qt's.
Q_DECLARE_METATYPE(BadFile)

class TstStatisticsDatabase : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after each test function, and again for every row
    // of a data-driven one, so no test sees a file left by another.
    void init();
    void cleanup();

    void newFileGetsTheSchema_data();
    void newFileGetsTheSchema();
    void passesAndKeysComeBack();
    void valuesComeBack();
    void keyTimesComeBack();
    void firstVersionFileIsBroughtUpToDate();
    void secondVersionFileGetsTheOutbox();
    void joinedRecordsGoToTheOutbox();
    void recordsNoPersonCouldTypeAreNotSent();
    void outboxIsPartOfTheRecordsTransaction();
    void fourthVersionOutboxWaitsAndTakesTests();
    void speedTestsComeBack();
    void joinedSpeedTestGoesToTheOutbox();
    void clearKeepsTheSettings();
    void recentPressesComeBack();
    void badFileIsLeftAsItWas_data();
    void badFileIsLeftAsItWas();
    void plantedCodeIsRefused_data();
    void plantedCodeIsRefused();
    void badRowsAreSkipped_data();
    void badRowsAreSkipped();
    void fastestHumanRowsAreKept();
    void countsAreSummedIn64Bits();
    void twoCopiesBothRecord();
    void historyQueryUsesAnIndex();

private:
    QString path() const { return m_dir->filePath(QStringLiteral("statistics.sqlite")); }

    // Held by pointer so that each test gets a new folder and cleanup() can delete it at a fixed
    // moment. path() may be called only between init() and cleanup().
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TstStatisticsDatabase::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TstStatisticsDatabase::cleanup()
{
    // Destroying the QTemporaryDir deletes the folder with everything in it. The connections are
    // locals of the test functions, so they are closed by then.
    m_dir.reset();
}

void TstStatisticsDatabase::newFileGetsTheSchema_data()
{
    QTest::addColumn<bool>("emptyFile");
    QTest::newRow("no file") << false;
    // A file of no bytes is an SQLite database without tables, schema version 0.
    QTest::newRow("empty file") << true;
}

void TstStatisticsDatabase::newFileGetsTheSchema()
{
    QFETCH(bool, emptyFile);
    if (emptyFile)
        QVERIFY(writeAll(path(), QByteArray()));

    {
        // The block ends the first connection before the file is looked at from outside, so the
        // checks below see what was left on disk and not what an open connection still knows.
        Database database(QStringLiteral("test"));
        QVERIFY2(database.open(path(), ShortBusyTimeoutMs), qPrintable(database.error()));
        QVERIFY(database.error().isEmpty());
        QCOMPARE(database.schemaVersion(), Database::SchemaVersion);
        QVERIFY(database.recordPass(pass(5000, QStringLiteral("a.rtf"), 10, 9, 4000)));
    }
    RawConnection raw(path());
    QVERIFY(raw.isOpen());
    QCOMPARE(raw.version(), Database::SchemaVersion);
    QCOMPARE(raw.pragma("application_id"), qint64(Database::ApplicationId));
    // Opened again, the file is what it was.
    Database again(QStringLiteral("again"));
    QVERIFY(again.open(path(), ShortBusyTimeoutMs));
    QCOMPARE(again.readHistory().passes().size(), 1);
    QVERIFY(QFileInfo(path()).size() > 0);
}

void TstStatisticsDatabase::passesAndKeysComeBack()
{
    // Recorded in the order 3000, 1000, 2000, so neither the order of writing nor its reverse is
    // the order of time, and the reader must really sort. The third has a null exercise name,
    // which has to be stored and come back equal.
    const QVector<PassRecord> passes = {pass(3000, QStringLiteral("/x/b.rtf"), 12, 10, 6000),
                                        pass(1000, QStringLiteral("/x/a.rtf"), 100, 95, 60000),
                                        pass(2000, QString(), 7, 7, 1500)};
    {
        Database database(QStringLiteral("writer"));
        QVERIFY(database.open(path(), ShortBusyTimeoutMs));
        for (const PassRecord &record : passes)
            QVERIFY(database.recordPass(record));
        // The pair а typed as о is in both lines, once and then twice, and must come back as one
        // count of 3. The space is counted like any other character.
        QVERIFY(database.recordLine(line({{u'а', u'а', 3}, {u'а', u'о', 1}, {u' ', u' ', 2}})));
        QVERIFY(database.recordLine(line({{u'а', u'о', 2}, {u'б', u'б', 1}})));
    }
    Database database(QStringLiteral("reader"));
    QVERIFY(database.open(path(), ShortBusyTimeoutMs));
    const History history = database.readHistory();
    // Oldest first.
    QCOMPARE(history.passes(), (QVector<PassRecord>{passes[1], passes[2], passes[0]}));
    KeyCounts expected;
    expected.insert(qMakePair(QChar(u'а'), QChar(u'а')), 3);
    expected.insert(qMakePair(QChar(u'а'), QChar(u'о')), 3);
    expected.insert(qMakePair(QChar(u' '), QChar(u' ')), 2);
    expected.insert(qMakePair(QChar(u'б'), QChar(u'б')), 1);
    QCOMPARE(history.keyCounts(), expected);
}

void TstStatisticsDatabase::valuesComeBack()
{
    {
        Database database(QStringLiteral("writer"));
        QVERIFY(database.open(path(), ShortBusyTimeoutMs));
        QVERIFY(database.setValue(QStringLiteral("exercise"), QStringLiteral("/первое.rtf")));
        // Setting a name a second time replaces its value. Four names are not expected below but
        // three: exercise, window_geometry and training_focus.
        QVERIFY(database.setValue(QStringLiteral("exercise"), QStringLiteral("/второе.rtf")));
        QVERIFY(database.setValue(QStringLiteral("window_geometry"), QStringLiteral("AdnQywAD")));
        // Set, then emptied with a string that holds nothing at all.
        QVERIFY(database.setValue(QStringLiteral("training_focus"), QStringLiteral("ж")));
        // Qt's SQL drivers bind a null QString as SQL NULL, and in FirstVersionSchema the value
        // column of settings is NOT NULL. The call can succeed there only if the null string is
        // stored as an empty one.
        QVERIFY(database.setValue(QStringLiteral("training_focus"), QString()));
    }
    Database database(QStringLiteral("reader"));
    QVERIFY(database.open(path(), ShortBusyTimeoutMs));
    const QHash<QString, QString> values = database.readValues();
    QCOMPARE(values.size(), 3);
    // Checked apart from the value, because QHash::value() also returns an empty string for a name
    // that is missing. Without this line a deleted setting would look the same as an emptied one.
    QVERIFY(values.contains(QStringLiteral("training_focus")));
    QCOMPARE(values.value(QStringLiteral("training_focus")), QString());
    QCOMPARE(values.value(QStringLiteral("exercise")), QStringLiteral("/второе.rtf"));
    QCOMPARE(values.value(QStringLiteral("window_geometry")), QStringLiteral("AdnQywAD"));
}

void TstStatisticsDatabase::keyTimesComeBack()
{
    // A previous character of 0 stands for none and becomes a null QChar. Buckets are tens of
    // milliseconds, as the medians below show: bucket 30 reads back as 300 ms.
    const auto time = [](char16_t previous, char16_t character, int bucket) {
        return KeyTimeKey{previous ? QChar(previous) : QChar(), QChar(character), bucket};
    };
    {
        Database database(QStringLiteral("writer"));
        QVERIFY(database.open(path(), ShortBusyTimeoutMs));
        LineRecord first = line({{u'ж', u'ж', 2}});
        first.keyTimes = {{time(0, u'ж', 30), 2}, {time(u'а', u'ж', 30), 1}, {time(u'ж', u'ж', 30), 1}};
        LineRecord second = line({{u'ж', u'ж', 1}});
        second.keyTimes = {{time(0, u'ж', 30), 1}, {time(0, u'ж', 90), 1}, {time(u'а', u'ж', 90), 1}};
        QVERIFY(database.recordLine(first));
        QVERIFY(database.recordLine(second));
    }
    Database database(QStringLiteral("reader"));
    QVERIFY(database.open(path(), ShortBusyTimeoutMs));
    const History history = database.readHistory();
    // The same bucket of two lines is added up.
    const KeyTimes expected = {{time(0, u'ж', 30), 3},
                               {time(0, u'ж', 90), 1},
                               {time(u'а', u'ж', 30), 1},
                               {time(u'ж', u'ж', 30), 1},
                               {time(u'а', u'ж', 90), 1}};
    QCOMPARE(history.keyTimes(), expected);
    // Three times of 300 ms and one of 900: the median is 300.
    QCOMPARE(history.speed(QChar(u'ж')).medianMs, 300);
    // All the buckets of ж together hold 7 times, but just the 4 without a previous character
    // count here, 3 in bucket 30 and 1 in bucket 90. Adding the times after а and ж would count
    // the same presses again.
    QCOMPARE(history.speed(QChar(u'ж')).samples, 4);
    QVERIFY(database.clear());
    QVERIFY(database.readHistory().keyTimes().isEmpty());
}

void TstStatisticsDatabase::firstVersionFileIsBroughtUpToDate()
{
    {
        // Builds the old file by hand through a raw connection, as Database itself would create
        // the newest schema. The block closes it before the program opens it.
        RawConnection raw(path());
        QVERIFY(raw.isOpen());
        for (const char *statement : FirstVersionSchema)
            QVERIFY(raw.exec(QString::fromLatin1(statement)));
        QVERIFY(raw.exec(QStringLiteral("INSERT INTO passes (finished_at, exercise, lines, characters, keys, correct,"
                                        " errors, time_ms) VALUES (1000, '/курс/ru-1-home-row.txt', 3, 90, 95, 90,"
                                        " 5, 45000)")));
        QVERIFY(raw.exec(QStringLiteral("INSERT INTO key_counts VALUES ('ж', 'ж', 7), ('ж', 'э', 2)")));
        QVERIFY(raw.exec(QStringLiteral("INSERT INTO settings VALUES ('exercise', '/курс/ru-1-home-row.txt')")));
        QCOMPARE(raw.version(), 1);
        // SQLite reports 0 when no application id was ever set. A file of this version thus cannot
        // be told by its mark, and open() has to accept it without one.
        QCOMPARE(raw.pragma("application_id"), qint64(0));
    }
    {
        Database database(QStringLiteral("newer"));
        QVERIFY2(database.open(path(), ShortBusyTimeoutMs), qPrintable(database.error()));
        QCOMPARE(database.schemaVersion(), Database::SchemaVersion);
        const History history = database.readHistory();
        QCOMPARE(history.passes().size(), 1);
        QCOMPARE(history.passes().first().exercise, QStringLiteral("/курс/ru-1-home-row.txt"));
        QCOMPARE(history.passes().first().figures, (Figures{95, 90, 45000}));
        // The two planted rows for ж are 7 typed right and 2 typed as э, so 9 checks with 2
        // errors. They must survive the change of schema unchanged.
        QCOMPARE(history.tally(QChar(u'ж')).checks, 9);
        QCOMPARE(history.tally(QChar(u'ж')).errors, 2);
        QVERIFY(history.keyTimes().isEmpty());
        QCOMPARE(database.readValues().value(QStringLiteral("exercise")), QStringLiteral("/курс/ru-1-home-row.txt"));
        // The new table takes the times.
        LineRecord timed = line({{u'ж', u'ж', 1}});
        timed.keyTimes = {{KeyTimeKey{QChar(), QChar(u'ж'), 25}, 1}};
        QVERIFY(database.recordLine(timed));
    }
    RawConnection raw(path());
    QCOMPARE(raw.version(), Database::SchemaVersion);
    // Known by its tables and columns, it now carries the program's mark.
    QCOMPARE(raw.pragma("application_id"), qint64(Database::ApplicationId));
    Database again(QStringLiteral("again"));
    QVERIFY(again.open(path(), ShortBusyTimeoutMs));
    // The one time recorded after the upgrade was in bucket 25, so its median is 250 ms. Reading
    // it through a third connection shows that the new table was really saved and that a second
    // open does not upgrade again.
    QCOMPARE(again.readHistory().speed(QChar(u'ж')).medianMs, 250);
}

void TstStatisticsDatabase::recentPressesComeBack()
{
    // 60 presses of ж over two lines, every fifth one wrong, the others timed 100, 110, ... ms;
    // and two of а.
    QVector<KeyPress> all;
    // Presses 0, 5, 10 and so on are wrong and carry -1 for no time. The right ones have times
    // that differ from each other, 110 for press 1 and 160 for press 6, so a lost or moved press
    // shows up in the comparison below.
    for (int i = 0; i < 60; ++i)
        all.append({QChar(u'ж'), i % 5 != 0, i % 5 != 0 ? 100 + 10 * i : -1});
    {
        Database database(QStringLiteral("writer"));
        QVERIFY(database.open(path(), ShortBusyTimeoutMs));
        LineRecord first = line({{u'ж', u'ж', 30}});
        first.presses = all.mid(0, 30);
        first.presses.append({QChar(u'а'), true, 200});
        LineRecord second = line({{u'ж', u'ж', 30}});
        second.presses = all.mid(30);
        second.presses.append({QChar(u'а'), false, -1});
        QVERIFY(database.recordLine(first));
        QVERIFY(database.recordLine(second));
        // Only the last 50 of ж stay in the file.
        QCOMPARE(RawConnection(path()).count(QStringLiteral("recent_presses")), 52);
    }
    Database database(QStringLiteral("reader"));
    QVERIFY(database.open(path(), ShortBusyTimeoutMs));
    const History history = database.readHistory();
    const QVector<KeyPress> zh = history.recentPresses(QChar(u'ж'));
    QCOMPARE(zh.size(), History::RecentPresses);
    for (int i = 0; i < zh.size(); ++i) {
        // Of 60 presses the first 10 are dropped, so the kept press i is press i + 10 of the
        // original. The first kept one is press 10, wrong and untimed; the next is press 11 with
        // 210 ms.
        QCOMPARE(zh[i].correct, all[i + 10].correct);
        QCOMPARE(zh[i].timeMs, all[i + 10].timeMs);
    }
    const QVector<KeyPress> a = history.recentPresses(QChar(u'а'));
    QCOMPARE(a.size(), 2);
    QVERIFY(a[0].correct && !a[1].correct);
    QCOMPARE(a[0].timeMs, 200);
    QVERIFY(database.clear());
    QVERIFY(database.readHistory().recentPresses().isEmpty());
}

void TstStatisticsDatabase::secondVersionFileGetsTheOutbox()
{
    {
        RawConnection raw(path());
        for (const char *statement : FirstVersionSchema)
            QVERIFY(raw.exec(QString::fromLatin1(statement)));
        // Version 2 is the first schema plus this table, so the file is made by running the old
        // statements and adding it. The version number is raised afterwards by hand, as the first
        // schema's last statement sets it to 1.
        QVERIFY(raw.exec(QStringLiteral("CREATE TABLE key_times (previous TEXT NOT NULL, character TEXT NOT NULL,"
                                        " bucket INTEGER NOT NULL, count INTEGER NOT NULL,"
                                        " PRIMARY KEY (previous, character, bucket)) WITHOUT ROWID")));
        QVERIFY(raw.exec(QStringLiteral("PRAGMA user_version = 2")));
        QVERIFY(raw.exec(QStringLiteral("INSERT INTO passes (finished_at, exercise, lines, characters, keys, correct,"
                                        " errors, time_ms) VALUES (1000, 'a.txt', 3, 90, 95, 90, 5, 45000)")));
    }
    {
        Database database(QStringLiteral("third"));
        QVERIFY2(database.open(path(), ShortBusyTimeoutMs), qPrintable(database.error()));
        QCOMPARE(database.readHistory().passes().size(), 1);
        // A file from before the outbox queues nothing until the program is joined to a class.
        QVERIFY(database.recordPass(pass(2000, QStringLiteral("b.txt"), 10, 9, 4000)));
    }
    RawConnection raw(path());
    QCOMPARE(raw.version(), Database::SchemaVersion);
    QCOMPARE(raw.select(QStringLiteral("SELECT count(*) FROM outbox")), (QList<QStringList>{{QStringLiteral("0")}}));
    QCOMPARE(raw.select(QStringLiteral("SELECT count(*) FROM passes")), (QList<QStringList>{{QStringLiteral("2")}}));
    // Opened again, it is known as the program's own file of this version.
    Database again(QStringLiteral("again"));
    const outcome::Result<> opened = again.open(path(), ShortBusyTimeoutMs);
    QVERIFY2(opened.ok(), qPrintable(opened.error()));
    QCOMPARE(again.readHistory().passes().size(), 2);
}

// Kept in the file as ever, but not queued for the class's server, which refuses them too.
void TstStatisticsDatabase::recordsNoPersonCouldTypeAreNotSent()
{
    Database database(QStringLiteral("joined"));
    QVERIFY(database.open(path(), ShortBusyTimeoutMs));
    database.setQueueingForClass(true);
    // 100 keys in 10 ms is far beyond 3000 a minute. The next pass has a believable speed but
    // lasts one millisecond more than the longest allowed, so the two limits are tried one at a
    // time.
    QVERIFY(database.recordPass(pass(5000, QStringLiteral("a.txt"), 100, 100, 10)));
    QVERIFY(database.recordPass(pass(6000, QStringLiteral("a.txt"), 10, 9, Database::MaxPassTimeMs + 1)));
    LineRecord fast = line({{u'ж', u'ж', 50}});
    // Overrides the helper's 200 ms a key, which would have given 10000 ms and a line fit to send.
    // 50 keys in 50 ms is 60000 a minute.
    fast.figures.timeMs = 50;
    QVERIFY(database.recordLine(fast));
    // Exactly 3000 keys in 60000 ms, the edge that is still sent. It is the one row expected in
    // the outbox, so the test would also fail if nothing were queued at all.
    QVERIFY(database.recordPass(pass(7000, QStringLiteral("a.txt"), 3000, 3000, 60000)));
    RawConnection raw(path());
    QCOMPARE(raw.select(QStringLiteral("SELECT count(*) FROM passes")), (QList<QStringList>{{QStringLiteral("3")}}));
    QCOMPARE(raw.select(QStringLiteral("SELECT count(*) FROM lines")), (QList<QStringList>{{QStringLiteral("1")}}));
    QCOMPARE(raw.select(QStringLiteral("SELECT kind, json_extract(payload, '$.keys') FROM outbox")),
             (QList<QStringList>{{QStringLiteral("pass"), QStringLiteral("3000")}}));
}

void TstStatisticsDatabase::joinedRecordsGoToTheOutbox()
{
    Database database(QStringLiteral("joined"));
    QVERIFY(database.open(path(), ShortBusyTimeoutMs));
    database.setQueueingForClass(true);
    QVERIFY(database.recordPass(pass(5000, QStringLiteral("урок.txt"), 10, 9, 4000)));
    LineRecord typed = line({{u'ж', u'ж', 3}, {u'ж', u'э', 1}});
    typed.keyTimes = {{KeyTimeKey{QChar(u'а'), QChar(u'ж'), 25}, 2}};
    QVERIFY(database.recordLine(typed));
    QVERIFY(database.recordPass(pass(6000, QStringLiteral("урок.txt"), 12, 12, 5000)));
    // Switching queueing off takes effect from the next record. Of the four records made here the
    // last is kept in the file but not queued, which leaves 3 rows in the outbox.
    database.setQueueingForClass(false);
    QVERIFY(database.recordPass(pass(7000, QStringLiteral("урок.txt"), 12, 12, 5000)));

    RawConnection raw(path());
    const QList<QStringList> rows = raw.select(QStringLiteral("SELECT uuid, kind, payload FROM outbox ORDER BY id"));
    QCOMPARE(rows.size(), 3);
    QSet<QString> uuids;
    for (const QStringList &row : rows) {
        // QUuid::fromString() gives a null id for text it cannot read, so this checks the form of
        // the stored id. The payload must repeat the same id as its column, and the set below
        // shows that no two records share one.
        QVERIFY2(!QUuid::fromString(row[0]).isNull(), qPrintable(row[0]));
        uuids.insert(row[0]);
        const QJsonObject payload = QJsonDocument::fromJson(row[2].toUtf8()).object();
        QCOMPARE(payload.value(QStringLiteral("uuid")).toString(), row[0]);
    }
    QCOMPARE(uuids.size(), 3);
    QCOMPARE(rows[0][1], QStringLiteral("pass"));
    QCOMPARE(rows[1][1], QStringLiteral("line"));
    const QJsonObject first = QJsonDocument::fromJson(rows[0][2].toUtf8()).object();
    QCOMPARE(first.value(QStringLiteral("finished_at")).toInteger(), 5000);
    QCOMPARE(first.value(QStringLiteral("exercise")).toString(), QStringLiteral("урок.txt"));
    QCOMPARE(first.value(QStringLiteral("keys")).toInt(), 10);
    QCOMPARE(first.value(QStringLiteral("correct")).toInt(), 9);
    QCOMPARE(first.value(QStringLiteral("errors")).toInt(), 1);
    QCOMPARE(first.value(QStringLiteral("time_ms")).toInteger(), 4000);
    const QJsonObject lineRecord = QJsonDocument::fromJson(rows[1][2].toUtf8()).object();
    QCOMPARE(lineRecord.value(QStringLiteral("keys")).toInt(), 4);
    QMap<QString, int> counts;
    // Each entry is an array of expected character, typed character and count. They are gathered
    // into a map because the order of the entries is not fixed, so the test must not depend on it.
    for (const QJsonValue &count : lineRecord.value(QStringLiteral("key_counts")).toArray())
        counts.insert(count[0].toString() + count[1].toString(), count[2].toInt());
    QCOMPARE(counts, (QMap<QString, int>{{QStringLiteral("жж"), 3}, {QStringLiteral("жэ"), 1}}));
    // One time: а before ж, bucket 25, twice.
    QJsonArray times;
    times.append(QJsonArray{QStringLiteral("а"), QStringLiteral("ж"), 25, 2});
    QCOMPARE(lineRecord.value(QStringLiteral("key_times")).toArray(), times);
}

void TstStatisticsDatabase::fourthVersionOutboxWaitsAndTakesTests()
{
    // A file of the version before the speed tests, with a pass waiting in its outbox.
    {
        // The file is first made by the program itself and then turned back by hand below. This
        // way the waiting row has a real id and payload, which the upgrade must carry over.
        Database database(QStringLiteral("fourth"));
        QVERIFY(database.open(path(), ShortBusyTimeoutMs));
        database.setQueueingForClass(true);
        QVERIFY(database.recordPass(pass(5000, QStringLiteral("урок.txt"), 10, 9, 4000)));
    }
    {
        RawConnection raw(path());
        QVERIFY(raw.exec(QStringLiteral("DROP TABLE speed_tests")));
        // SQLite cannot change a CHECK on an existing table, so the outbox is rebuilt with the
        // narrower one, filled and renamed. The copy uses SELECT *, so the columns must stand in
        // the same order in both tables.
        QVERIFY(
            raw.exec(QStringLiteral("CREATE TABLE outbox_old (id INTEGER PRIMARY KEY, uuid TEXT NOT NULL UNIQUE,"
                                    " kind TEXT NOT NULL CHECK (kind IN ('pass', 'line')), payload TEXT NOT NULL)")));
        QVERIFY(raw.exec(QStringLiteral("INSERT INTO outbox_old SELECT * FROM outbox")));
        QVERIFY(raw.exec(QStringLiteral("DROP TABLE outbox")));
        QVERIFY(raw.exec(QStringLiteral("ALTER TABLE outbox_old RENAME TO outbox")));
        QVERIFY(raw.exec(QStringLiteral("PRAGMA user_version = 4")));
        // Meant to fail: it proves that the old CHECK is in force and refuses the kind 'test'.
        // Without this the later insert would prove nothing. The warning it prints in the log is
        // expected.
        QVERIFY(!raw.exec(QStringLiteral("INSERT INTO outbox (uuid, kind, payload) VALUES ('x', 'test', '{}')")));
    }
    const QList<QStringList> before = RawConnection(path()).select(QStringLiteral("SELECT * FROM outbox"));
    QCOMPARE(before.size(), 1);
    {
        Database database(QStringLiteral("fifth"));
        QVERIFY2(database.open(path(), ShortBusyTimeoutMs), qPrintable(database.error()));
        speedtest::TestResult test;
        test.finishedAt = 9000;
        test.perMinute = {{12, 1}};
        test.correct = 12;
        test.errors = 1;
        // This connection is not queueing, so the speed test goes to its own table and leaves the
        // outbox alone. The row added by hand below is therefore the second there, and not a
        // third.
        QVERIFY(database.recordSpeedTest(test));
        QCOMPARE(database.readSpeedTests().size(), 1);
    }
    RawConnection raw(path());
    // Written as a number and not as SchemaVersion, unlike in the other tests, so this line has to
    // be changed when the schema version goes up.
    QCOMPARE(raw.version(), 5);
    QVERIFY(raw.exec(QStringLiteral("INSERT INTO outbox (uuid, kind, payload) VALUES ('x', 'test', '{}')")));
    const QList<QStringList> after = raw.select(QStringLiteral("SELECT * FROM outbox ORDER BY id"));
    QCOMPARE(after.size(), 2);
    // The whole waiting row is compared, id, uuid, kind and payload alike. A new uuid or a
    // rewritten payload after the upgrade would make it a different record.
    QCOMPARE(after[0], before[0]);
    QCOMPARE(after[1][2], QStringLiteral("test"));
}

void TstStatisticsDatabase::speedTestsComeBack()
{
    speedtest::TestResult test = threeMinuteTest();
    // With 9 misses of e this makes 15, the same as the errors of the test. A second entry also
    // shows that the list of missed characters comes back in its order.
    test.missed.append({QChar(u','), 6});
    {
        Database database(QStringLiteral("tests"));
        QVERIFY(database.open(path(), ShortBusyTimeoutMs));
        QVERIFY(database.recordSpeedTest(test));
        speedtest::TestResult second = test;
        second.finishedAt += 1000;
        QVERIFY(database.recordSpeedTest(second));
    }
    {
        // The row is put in past the program's own checks and does not agree with itself: it
        // claims one minute but lists two, and these add up to 11 correct keys against a total of
        // 10. Of three rows in the table two must be read.
        RawConnection raw(path());
        // A row no test can give is left out.
        QVERIFY(
            raw.exec(QStringLiteral("INSERT INTO speed_tests (finished_at, language, minutes, seed, correct, errors,"
                                    " per_minute, missed) VALUES (5, 'ru', 1, 1, 10, 0, '[[10,0],[1,0]]', '[]')")));
    }
    Database database(QStringLiteral("again"));
    QVERIFY(database.open(path(), ShortBusyTimeoutMs));
    const QVector<speedtest::TestResult> read = database.readSpeedTests();
    QCOMPARE(read.size(), 2);
    QCOMPARE(read[0], test);
    QCOMPARE(read[1].finishedAt, test.finishedAt + 1000);
    QVERIFY(database.clear());
    QVERIFY(database.readSpeedTests().isEmpty());
}

void TstStatisticsDatabase::joinedSpeedTestGoesToTheOutbox()
{
    const speedtest::TestResult test = threeMinuteTest();
    {
        Database database(QStringLiteral("joined tests"));
        QVERIFY(database.open(path(), ShortBusyTimeoutMs));
        // Recorded before queueing is switched on, so it stays out of the outbox; the same test
        // recorded again afterwards goes in. Tests made earlier are not sent later by the act of
        // joining.
        QVERIFY(database.recordSpeedTest(test));
        database.setQueueingForClass(true);
        QVERIFY(database.recordSpeedTest(test));
        // Beyond what a person types (10 000 keys in a minute): kept, not sent.
        speedtest::TestResult impossible = test;
        impossible.minutes = 1;
        impossible.correct = 10000;
        // Kept in step with the totals, one minute with 10000 correct and 15 errors, so that the
        // speed alone is what keeps this test out of the outbox.
        impossible.perMinute = {{10000, 15}};
        QVERIFY(database.recordSpeedTest(impossible));
    }
    RawConnection raw(path());
    QCOMPARE(raw.select(QStringLiteral("SELECT count(*) FROM speed_tests")),
             (QList<QStringList>{{QStringLiteral("3")}}));
    const QList<QStringList> rows = raw.select(QStringLiteral("SELECT uuid, kind, payload FROM outbox"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][1], QStringLiteral("test"));
    const QJsonObject payload = QJsonDocument::fromJson(rows[0][2].toUtf8()).object();
    QCOMPARE(payload.value(QStringLiteral("uuid")).toString(), rows[0][0]);
    QCOMPARE(payload.value(QStringLiteral("finished_at")).toInteger(), 1700000000000);
    QCOMPARE(payload.value(QStringLiteral("language")).toString(), QStringLiteral("en"));
    QCOMPARE(payload.value(QStringLiteral("minutes")).toInt(), 3);
    // Read with toInteger() because 4000000000 does not fit the int that toInt() returns.
    QCOMPARE(payload.value(QStringLiteral("seed")).toInteger(), 4000000000);
    QCOMPARE(payload.value(QStringLiteral("correct")).toInt(), 450);
    QCOMPARE(payload.value(QStringLiteral("errors")).toInt(), 15);
    // Compared as compact JSON text, which fixes the nesting and the order of the minutes as well
    // as the numbers.
    QCOMPARE(QJsonDocument(payload.value(QStringLiteral("per_minute")).toArray()).toJson(QJsonDocument::Compact),
             QByteArray("[[200,10],[150,5],[100,0]]"));
}

void TstStatisticsDatabase::outboxIsPartOfTheRecordsTransaction()
{
    {
        Database database(QStringLiteral("made"));
        QVERIFY(database.open(path(), ShortBusyTimeoutMs));
    }
    {
        // An outbox that takes no record, as one that cannot grow would not.
        RawConnection raw(path());
        QVERIFY(raw.exec(QStringLiteral("DROP TABLE outbox")));
        // The length of a text is never below 0, so this CHECK refuses every row. The columns keep
        // their names, so the file is still accepted on opening and the failure comes later,
        // inside the recording itself.
        QVERIFY(raw.exec(QStringLiteral("CREATE TABLE outbox (id INTEGER PRIMARY KEY, uuid TEXT NOT NULL UNIQUE,"
                                        " kind TEXT NOT NULL, payload TEXT NOT NULL CHECK (length(payload) < 0))")));
    }
    Database database(QStringLiteral("joined"));
    QVERIFY(database.open(path(), ShortBusyTimeoutMs));
    database.setQueueingForClass(true);
    // The insert into passes would succeed by itself; it is the queueing that fails. The call must
    // report false and roll back both, which the empty history below confirms.
    QVERIFY(!database.recordPass(pass(5000, QStringLiteral("a.txt"), 10, 9, 4000)));
    QVERIFY(!database.recordLine(line({{u'ж', u'ж', 3}})));
    // What could not be queued is not recorded here either, so the two never disagree.
    QVERIFY(database.readHistory().passes().isEmpty());
    QVERIFY(database.readHistory().keyCounts().isEmpty());
}

void TstStatisticsDatabase::clearKeepsTheSettings()
{
    Database database(QStringLiteral("db"));
    QVERIFY(database.open(path(), ShortBusyTimeoutMs));
    QVERIFY(database.recordPass(pass(1000, QStringLiteral("a"), 5, 5, 1000)));
    QVERIFY(database.recordLine(line({{u'a', u'b', 1}})));
    QVERIFY(database.setValue(QStringLiteral("exercise"), QStringLiteral("a")));
    // Empties the records, while the settings stay: clearing the statistics must not lose the
    // chosen exercise.
    QVERIFY(database.clear());
    const History history = database.readHistory();
    QVERIFY(history.passes().isEmpty());
    QVERIFY(history.keyCounts().isEmpty());
    QCOMPARE(database.readValues().value(QStringLiteral("exercise")), QStringLiteral("a"));
}

void TstStatisticsDatabase::badFileIsLeftAsItWas_data()
{
    QTest::addColumn<BadFile>("badFile");
    // A part of the message that open() must leave in error(). Where the phrase is followed
    // directly by a full stop, a detail in brackets after it would fail the row. An empty reason
    // means the wording is not checked, just that the message names the file.
    QTest::addColumn<QString>("reason");

    QTest::newRow("garbage") << BadFile::Garbage << "не является файлом статистики";
    QTest::newRow("text file") << BadFile::Text << "не является файлом статистики";
    QTest::newRow("newer schema") << BadFile::NewerSchema << "записан более новой версией программы";
    QTest::newRow("negative schema version") << BadFile::NegativeSchema << "не является файлом статистики.";
    QTest::newRow("a version but no tables")
        << BadFile::VersionWithoutTables << "не является файлом статистики (нет таблицы passes).";
    QTest::newRow("the program's file without a table")
        << BadFile::OwnFileLackingATable << "повреждён (нет таблицы key_times).";
    QTest::newRow("another program's table of the same name")
        << BadFile::ForeignTableOfTheSameName << "не является файлом статистики.";
    QTest::newRow("another program's database, no names in common")
        << BadFile::ForeignDatabase << "не является файлом статистики.";
    QTest::newRow("the program's tables under another application id")
        << BadFile::ForeignApplicationId << "не является файлом статистики.";
    QTest::newRow("a folder of that name") << BadFile::Folder << "не является файлом";
    QTest::newRow("locked by another program") << BadFile::Locked << "занят другой программой";
    QTest::newRow("read-only folder, no file yet") << BadFile::ReadOnlyFolderNoFile << QString();
    QTest::newRow("read-only folder, file from before") << BadFile::ReadOnlyFolderWithFile << QString();
}

void TstStatisticsDatabase::badFileIsLeftAsItWas()
{
    QFETCH(BadFile, badFile);
    QFETCH(QString, reason);

    // Declared outside the switch so that the lock or the read-only state lasts through the failed
    // open and the comparisons after it. Inside a case they would be undone before open() is
    // tried.
    std::unique_ptr<RawConnection> locker;
    std::unique_ptr<ReadOnlyFolder> readOnly;
    switch (badFile) {
    case BadFile::Garbage: {
        QByteArray garbage;
        // Gives the same bytes on every run. They begin 17, 148, 23, and as 131 is odd all 256
        // values come up before the pattern repeats, so the file has neither an SQLite header nor
        // the look of text.
        for (int i = 0; i < 8192; ++i)
            garbage.append(char((i * 131 + 17) % 256));
        QVERIFY(writeAll(path(), garbage));
        break;
    }
    case BadFile::Text:
        QVERIFY(writeAll(path(), "Это не база данных, а заметки.\r\n"));
        break;
    case BadFile::NewerSchema: {
        RawConnection raw(path());
        QVERIFY(raw.exec(QStringLiteral("CREATE TABLE future (x)")));
        QVERIFY(raw.exec(QStringLiteral("PRAGMA user_version = %1").arg(Database::SchemaVersion + 1)));
        break;
    }
    case BadFile::NegativeSchema:
    case BadFile::OwnFileLackingATable:
    case BadFile::ForeignApplicationId: {
        {
            // These three cases begin with a good file of the program's own, closed by the inner
            // block, and then change one thing in it. So the refusal can have no other cause than
            // that change.
            Database database(QStringLiteral("first"));
            QVERIFY(database.open(path(), ShortBusyTimeoutMs));
            QVERIFY(database.recordPass(pass(1000, QStringLiteral("a"), 5, 5, 1000)));
        }
        RawConnection raw(path());
        if (badFile == BadFile::NegativeSchema)
            QVERIFY(raw.exec(QStringLiteral("PRAGMA user_version = -1")));
        else if (badFile == BadFile::OwnFileLackingATable)
            QVERIFY(raw.exec(QStringLiteral("DROP TABLE key_times")));
        else
            QVERIFY(raw.exec(QStringLiteral("PRAGMA application_id = 42")));
        break;
    }
    case BadFile::VersionWithoutTables: {
        RawConnection raw(path());
        // Setting the version is enough to make SQLite write a database file, here one that claims
        // the current schema and has no tables.
        QVERIFY(raw.exec(QStringLiteral("PRAGMA user_version = %1").arg(Database::SchemaVersion)));
        break;
    }
    case BadFile::ForeignTableOfTheSameName:
    case BadFile::ForeignDatabase: {
        // As another program leaves it: in the rollback journal's mode, never touched by us.
        RawConnection raw(path());
        // Either a table with an unknown name or one called passes with other columns. The second
        // shows that a matching table name alone must not make the file count as the program's.
        QVERIFY(raw.exec(badFile == BadFile::ForeignDatabase
                             ? QStringLiteral("CREATE TABLE notes (text TEXT)")
                             : QStringLiteral("CREATE TABLE passes (id INTEGER, who TEXT)")));
        QVERIFY(raw.exec(QStringLiteral("INSERT INTO %1 VALUES ('x')")
                             .arg(badFile == BadFile::ForeignDatabase ? "notes" : "passes (who)")));
        break;
    }
    case BadFile::Folder:
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("statistics.sqlite")));
        break;
    case BadFile::Locked: {
        {
            Database database(QStringLiteral("first"));
            QVERIFY(database.open(path(), ShortBusyTimeoutMs));
            QVERIFY(database.recordPass(pass(1000, QStringLiteral("a"), 5, 5, 1000)));
        }
        locker = std::make_unique<RawConnection>(path());
        // In WAL mode BEGIN EXCLUSIVE alone still lets other connections read. Setting the locking
        // mode first makes the next transaction shut them out altogether, so the order of these
        // two statements matters.
        QVERIFY(locker->exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")));
        QVERIFY(locker->exec(QStringLiteral("BEGIN EXCLUSIVE")));
        break;
    }
    case BadFile::ReadOnlyFolderNoFile:
    case BadFile::ReadOnlyFolderWithFile:
        // The file is made and closed inside this block, before the folder stops taking writes. In
        // the other case nothing is made, and open() fails because it cannot create the file.
        if (badFile == BadFile::ReadOnlyFolderWithFile) {
            Database database(QStringLiteral("first"));
            QVERIFY(database.open(path(), ShortBusyTimeoutMs));
            QVERIFY(database.recordPass(pass(1000, QStringLiteral("a"), 5, 5, 1000)));
        }
        readOnly = std::make_unique<ReadOnlyFolder>(m_dir->path());
        if (!readOnly->isReadOnly())
            QSKIP("The folder cannot be made read-only here (root needs a tmpfs mount): not tried");
        break;
    }
    // Taken after the case is prepared and before open() is tried, so the later comparison covers
    // just what open() and the refused calls did.
    const bool existed = QFileInfo::exists(path());
    const QByteArray before = readAll(path());

    Database database(QStringLiteral("test"));
    QVERIFY(!database.open(path(), ShortBusyTimeoutMs));
    QVERIFY(!database.isOpen());
    QVERIFY(database.error().contains(QDir::toNativeSeparators(path())));
    if (!reason.isEmpty())
        QVERIFY2(database.error().contains(reason), qPrintable(database.error()));
    // Nothing to record into, and nothing breaks.
    QVERIFY(!database.recordPass(pass(2000, QStringLiteral("b"), 1, 1, 0)));
    QVERIFY(database.readHistory().passes().isEmpty());
    database.close();

    QCOMPARE(QFileInfo::exists(path()), existed);
    QCOMPARE(readAll(path()), before);
    // Not switched to WAL either (bytes 18 and 19 of the header, 2 in WAL mode).
    if (badFile == BadFile::ForeignDatabase || badFile == BadFile::ForeignTableOfTheSameName) {
        // It is enough to look at the bytes from before, since the file was just shown to be equal
        // to them. The missing -wal file adds that WAL mode was not entered even for a moment and
        // left behind.
        QCOMPARE(before.mid(18, 2), QByteArray("\x01\x01"));
        QVERIFY(!QFileInfo::exists(path() + QStringLiteral("-wal")));
    }
    if (badFile == BadFile::Locked) {
        // With the lock gone the same file opens and still has its one pass. So the refusal came
        // from the lock alone and cost no data.
        locker.reset();
        Database again(QStringLiteral("again"));
        QVERIFY2(again.open(path(), ShortBusyTimeoutMs), qPrintable(again.error()));
        QCOMPARE(again.readHistory().passes().size(), 1);
    }
}

void TstStatisticsDatabase::plantedCodeIsRefused_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("reason");

    QTest::newRow("a trigger that deletes the passes")
        << QStringList{QStringLiteral("CREATE TRIGGER wipe AFTER INSERT ON lines BEGIN DELETE FROM passes; END")}
        << "повреждён (в нём чужое: триггер wipe).";
    // The view has the column names of the real table, so a check by names would accept it, while
    // reading all its rows would never end. It has to be found by its type in the schema, without
    // selecting from it.
    QTest::newRow("passes as an endless view")
        << QStringList{QStringLiteral("DROP TABLE passes"),
                       QStringLiteral("CREATE VIEW passes AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1"
                                      " FROM r) SELECT n AS id, n AS finished_at, 'a' AS exercise, 1 AS lines,"
                                      " 1 AS characters, 1 AS keys, 1 AS correct, 0 AS errors, 1 AS time_ms FROM r")}
        << "(в нём чужое: представление passes).";
    QTest::newRow("a lines view")
        << QStringList{QStringLiteral("DROP TABLE lines"),
                       QStringLiteral("CREATE VIEW lines AS SELECT 1 AS id, 1 AS finished_at, 'a' AS exercise,"
                                      " 1 AS characters, 1 AS keys, 1 AS correct, 1 AS time_ms")}
        << "(в нём чужое: представление lines).";
    QTest::newRow("a table of someone else's")
        << QStringList{QStringLiteral("CREATE TABLE notes (text TEXT)")} << "(в нём чужое: таблица notes).";
    // Seven triggers are planted: the message names the first five and gives the other two as a
    // number, so its length stays bounded however much a file holds.
    QTest::newRow("many triggers, some named")
        << QStringList{QStringLiteral("CREATE TRIGGER t1 AFTER INSERT ON lines BEGIN SELECT 1; END"),
                       QStringLiteral("CREATE TRIGGER t2 AFTER INSERT ON lines BEGIN SELECT 1; END"),
                       QStringLiteral("CREATE TRIGGER t3 AFTER INSERT ON lines BEGIN SELECT 1; END"),
                       QStringLiteral("CREATE TRIGGER t4 AFTER INSERT ON lines BEGIN SELECT 1; END"),
                       QStringLiteral("CREATE TRIGGER t5 AFTER INSERT ON lines BEGIN SELECT 1; END"),
                       QStringLiteral("CREATE TRIGGER t6 AFTER INSERT ON lines BEGIN SELECT 1; END"),
                       QStringLiteral("CREATE TRIGGER t7 AFTER INSERT ON lines BEGIN SELECT 1; END")}
        << "(в нём чужое: триггер t1, триггер t2, триггер t3, триггер t4, триггер t5, ещё 2).";
    // All the columns are right and just the primary key is missing, so this file is caught only
    // by a look at the keys of the table.
    QTest::newRow("key_counts without its key")
        << QStringList{QStringLiteral("DROP TABLE key_counts"),
                       QStringLiteral("CREATE TABLE key_counts (expected TEXT NOT NULL, typed TEXT NOT NULL,"
                                      " count INTEGER NOT NULL)")}
        << "повреждён (в таблице key_counts нет ключа (expected, typed)).";
}

// A file with the program's id and tables that carries code of its own is not used: nothing
// in it runs, and nothing in it changes.
void TstStatisticsDatabase::plantedCodeIsRefused()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, reason);
    {
        Database database(QStringLiteral("first"));
        QVERIFY(database.open(path(), ShortBusyTimeoutMs));
        QVERIFY(database.recordPass(pass(1000, QStringLiteral("a"), 5, 5, 1000)));
    }
    {
        RawConnection raw(path());
        for (const QString &statement : std::as_const(statements))
            QVERIFY(raw.exec(statement));
    }
    // Read after the foreign objects are in place and the raw connection is closed, so any later
    // difference comes from the program.
    const QByteArray before = readAll(path());

    Database database(QStringLiteral("test"));
    QVERIFY(!database.open(path(), ShortBusyTimeoutMs));
    QVERIFY2(database.error().contains(reason), qPrintable(database.error()));
    QVERIFY(database.error().contains(QDir::toNativeSeparators(path())));
    // An insert into lines is what would set off the planted triggers. It must be refused, and the
    // bytes compared below show that nothing was written.
    QVERIFY(!database.recordLine(line({{u'a', u'a', 1}})));
    database.close();
    QCOMPARE(readAll(path()), before);
}

void TstStatisticsDatabase::badRowsAreSkipped_data()
{
    QTest::addColumn<QString>("statement");

    // Inside this function the name hides the helper pass(). Each row below must still be accepted
    // by SQLite, since the test first inserts it and then expects the reader to drop it.
    const QString pass = QStringLiteral(
        "INSERT INTO passes (finished_at, exercise, lines, characters, keys, correct, errors, time_ms) VALUES (%1)");
    // A column declared INTEGER in SQLite keeps text that does not look like a number, so a text
    // can really stand there. The same goes for the bytes in the exercise column below, which stay
    // bytes in a TEXT column.
    QTest::newRow("text for a number") << pass.arg("'вчера', 'a', 1, 1, 1, 1, 0, 100");
    QTest::newRow("no time") << pass.arg("0, 'a', 1, 1, 1, 1, 0, 100");
    QTest::newRow("more correct keys than keys") << pass.arg("1500, 'a', 1, 5, 4, 5, 0, 100");
    QTest::newRow("negative count") << pass.arg("1500, 'a', -1, 5, 5, 5, 0, 100");
    // SQLite stores integers in 64 bits, but an int ends at 2147483647. Cut down without a check,
    // the number would turn into some other count that might look believable.
    QTest::newRow("count beyond int") << pass.arg("1500, 'a', 1, 5, 99999999999, 5, 0, 100");
    QTest::newRow("bytes for the exercise") << pass.arg("1500, X'00FF', 1, 5, 5, 5, 0, 100");
    // Beyond what a person can type: over 3,000 keys a minute, a pass over a day.
    QTest::newRow("the largest time") << pass.arg("1500, 'a', 1, 5, 5, 5, 0, 9223372036854775807");
    // A day is 86400000 ms, so this is one over the limit. The pass of exactly MaxPassTimeMs is
    // read back in fastestHumanRowsAreKept(), and the 3001 keys below have their partner there in
    // 3000.
    QTest::newRow("a pass of a day and a millisecond") << pass.arg("1500, 'a', 1, 5, 5, 5, 0, 86400001");
    QTest::newRow("the largest count of correct keys in a millisecond")
        << pass.arg("1500, 'a', 1, 5, 2147483647, 2147483647, 0, 1");
    QTest::newRow("3,001 keys a minute") << pass.arg("1500, 'a', 1, 3001, 3001, 3001, 0, 60000");
    // No time at all is allowed for a single key but not for two, as two keys must have some time
    // between them.
    QTest::newRow("two keys in no time") << pass.arg("1500, 'a', 1, 2, 2, 2, 0, 0");
    QTest::newRow("negative time") << pass.arg("1500, 'a', 1, 5, 5, 5, 0, -1");
    const QString key = QStringLiteral("INSERT INTO key_counts (expected, typed, count) VALUES (%1)");
    QTest::newRow("two characters for one key") << key.arg("'аб', 'а', 3");
    QTest::newRow("no character") << key.arg("'', 'а', 3");
    QTest::newRow("zero count") << key.arg("'в', 'а', 0");
    QTest::newRow("count as text") << key.arg("'в', 'а', 'много'");
    const QString press = QStringLiteral("INSERT INTO recent_presses (character, correct, time_ms) VALUES (%1)");
    QTest::newRow("two characters for one press") << press.arg("'аб', 1, 100");
    QTest::newRow("right or wrong neither") << press.arg("'а', 2, 100");
    QTest::newRow("a time past the longest gap") << press.arg("'а', 1, 99999");
    QTest::newRow("a negative time") << press.arg("'а', 1, -5");
}

void TstStatisticsDatabase::badRowsAreSkipped()
{
    QFETCH(QString, statement);
    // The good records are written by the program and one bad row is added by hand. The reader
    // must return exactly the good ones: a bad row may neither show up nor stop the rest from
    // being read.
    const PassRecord good = pass(1000, QStringLiteral("a"), 10, 8, 2000);
    {
        Database database(QStringLiteral("writer"));
        QVERIFY(database.open(path(), ShortBusyTimeoutMs));
        QVERIFY(database.recordPass(good));
        LineRecord record = line({{u'а', u'я', 2}});
        record.presses = {{QChar(u'а'), true, 120}};
        QVERIFY(database.recordLine(record));
    }
    {
        RawConnection raw(path());
        QVERIFY(raw.exec(statement));
    }
    Database database(QStringLiteral("reader"));
    QVERIFY(database.open(path(), ShortBusyTimeoutMs));
    const History history = database.readHistory();
    QCOMPARE(history.passes(), QVector<PassRecord>{good});
    KeyCounts expected;
    expected.insert(qMakePair(QChar(u'а'), QChar(u'я')), 2);
    QCOMPARE(history.keyCounts(), expected);
    QCOMPARE(history.recentPresses().size(), 1);
    const QVector<KeyPress> a = history.recentPresses(QChar(u'а'));
    QCOMPARE(a.size(), 1);
    QVERIFY(a.first().correct);
    QCOMPARE(a.first().timeMs, 120);
}

// The edges of what a person can type are still read.
void TstStatisticsDatabase::fastestHumanRowsAreKept()
{
    // Each sits on a limit: 3000 keys in exactly a minute, one key with a time of 0, and the
    // longest pass allowed. Moved one step further, each would match a row of
    // badRowsAreSkipped_data() that is dropped.
    const QVector<PassRecord> passes = {pass(1000, QStringLiteral("3000 a minute"), 3000, 3000, 60000),
                                        pass(2000, QStringLiteral("one key, no time"), 1, 1, 0),
                                        pass(3000, QStringLiteral("a whole day"), 100, 90, Database::MaxPassTimeMs)};
    {
        Database database(QStringLiteral("writer"));
        QVERIFY(database.open(path(), ShortBusyTimeoutMs));
        for (const PassRecord &record : passes)
            QVERIFY(database.recordPass(record));
    }
    Database database(QStringLiteral("reader"));
    QVERIFY(database.open(path(), ShortBusyTimeoutMs));
    QCOMPARE(database.readHistory().passes(), passes);
}

void TstStatisticsDatabase::countsAreSummedIn64Bits()
{
    {
        Database database(QStringLiteral("writer"));
        QVERIFY(database.open(path(), ShortBusyTimeoutMs));
    }
    {
        RawConnection raw(path());
        // Two counts at the largest int add up to 4294967294, which a 32-bit sum would turn into a
        // negative number. Half of them are errors, hence the rate of 0.5.
        QVERIFY(
            raw.exec(QStringLiteral("INSERT INTO key_counts VALUES ('а', 'а', 2147483647), ('а', 'о', 2147483647)")));
        // Together 2147483647 + 2147483647 + 1 = 4294967295 times, so the middle one is number
        // 2147483648. Bucket 20 ends one before it. The single time in bucket 60 makes the total
        // odd, so the median falls on one time exactly.
        QVERIFY(
            raw.exec(QStringLiteral("INSERT INTO key_times VALUES ('', 'а', 20, 2147483647), ('', 'а', 40, 2147483647),"
                                    " ('', 'а', 60, 1)")));
    }
    Database database(QStringLiteral("reader"));
    QVERIFY(database.open(path(), ShortBusyTimeoutMs));
    History history = database.readHistory();
    const KeyTally tally = history.tally(QChar(u'а'));
    QCOMPARE(tally.checks, qint64(4294967294));
    QCOMPARE(tally.errors, qint64(2147483647));
    QCOMPARE(tally.mostOftenTypedCount, qint64(2147483647));
    QCOMPARE(tally.errorRate(), 0.5);
    const KeySpeed speed = history.speed(QChar(u'а'));
    QCOMPARE(speed.samples, qint64(4294967295));
    // The middle one of 4294967295 times is the first of the 400 ms bucket.
    QCOMPARE(speed.medianMs, 400);
    // A count at the largest int stays there as more comes.
    KeyCounts more;
    more.insert(qMakePair(QChar(u'а'), QChar(u'а')), 5);
    // Adds 5 to a count that is already 2147483647. Plain int addition would overflow here, which
    // C++ leaves undefined, so the history has to stop at the limit.
    history.addKeyCounts(more);
    QCOMPARE(history.keyCounts().value(qMakePair(QChar(u'а'), QChar(u'а'))), 2147483647);
}

void TstStatisticsDatabase::twoCopiesBothRecord()
{
    Database first(QStringLiteral("first"));
    Database second(QStringLiteral("second"));
    QVERIFY(first.open(path(), ShortBusyTimeoutMs));
    QVERIFY(second.open(path(), ShortBusyTimeoutMs));
    QVERIFY(first.recordPass(pass(1000, QStringLiteral("a"), 5, 5, 1000)));
    QVERIFY(second.recordPass(pass(2000, QStringLiteral("b"), 6, 6, 1000)));
    // The two copies add 1 and 2 to the same pair, and both must then read 3. A copy that wrote
    // back a total it had read earlier would wipe out the other's count.
    QVERIFY(first.recordLine(line({{u'x', u'y', 1}})));
    QVERIFY(second.recordLine(line({{u'x', u'y', 2}})));
    for (Database *database : {&first, &second}) {
        const History history = database->readHistory();
        QCOMPARE(history.passes().size(), 2);
        QCOMPARE(history.keyCounts().value(qMakePair(QChar(u'x'), QChar(u'y'))), 3);
    }
}

void TstStatisticsDatabase::historyQueryUsesAnIndex()
{
    Database database(QStringLiteral("db"));
    QVERIFY(database.open(path(), ShortBusyTimeoutMs));
    // Asks SQLite how it would run the history query. The words looked for are SQLite's own: a
    // sort in the plan reads USE TEMP B-TREE FOR ORDER BY. The plan depends on the query and the
    // indexes, so it can be checked on a file without passes.
    const QStringList plan = database.historyQueryPlan();
    QVERIFY(!plan.isEmpty());
    const QString steps = plan.join(QLatin1Char('\n'));
    QVERIFY2(steps.contains(QStringLiteral("USING INDEX")), qPrintable(steps));
    // Read in index order, not sorted afterwards.
    QVERIFY2(!steps.contains(QStringLiteral("TEMP B-TREE")), qPrintable(steps));
}

// Makes a main() with a QCoreApplication, so the tests run without a display. The moc file is
// included because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstStatisticsDatabase)
#include "tst_statisticsdatabase.moc"
