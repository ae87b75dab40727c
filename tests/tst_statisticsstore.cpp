// SPDX-License-Identifier: GPL-3.0-or-later
#include "Statistics.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

#include <memory>

using namespace statistics;

namespace {

// Another program's connection that holds the file's write lock while it lives.
class FileHolder
{
public:
    explicit FileHolder(const QString &path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Name);
        db.setDatabaseName(path);
        QSqlQuery query(db);
        m_ok = db.open() && query.exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
    ~FileHolder()
    {
        QSqlDatabase::database(Name).close();
        QSqlDatabase::removeDatabase(Name);
    }
    bool isHolding() const { return m_ok; }

private:
    static constexpr const char *Name = "holder";
    bool m_ok = false;
};

int rowsIn(const QString &path, const QString &table)
{
    int rows = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("counter"));
        db.setDatabaseName(path);
        QSqlQuery query(db);
        if (db.open() && query.exec(QStringLiteral("SELECT count(*) FROM ") + table) && query.next())
            rows = query.value(0).toInt();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("counter"));
    return rows;
}

} // namespace

// The statistics' writes as the practice makes them, to a file that stops taking them.
class TstStatisticsStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void linesWaitForTheFileAndAreWrittenAfter();
    void linesWaitForRoomOnAFullDisk();
    void closeWaitsOnlySoLong();

private:
    void open(int busyTimeoutMs, const QString &folder = QString());
    void typeLines(int count);
    QString path() const { return m_dir->filePath(QStringLiteral("statistics.sqlite")); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Statistics> m_statistics;
};

void TstStatisticsStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TstStatisticsStore::open(int busyTimeoutMs, const QString &folder)
{
    m_statistics = std::make_unique<Statistics>((folder.isEmpty() ? m_dir->path() : folder) + QLatin1Char('/'));
    m_statistics->setBusyTimeout(busyTimeoutMs);
    QSignalSpy opened(m_statistics.get(), &Statistics::databaseOpened);
    m_statistics->openDatabase();
    QVERIFY(opened.wait());
    QVERIFY2(m_statistics->problem().isEmpty(), qPrintable(m_statistics->problem()));
}

void TstStatisticsStore::cleanup()
{
    m_statistics.reset();
    m_dir.reset();
}

void TstStatisticsStore::typeLines(int count)
{
    for (int i = 0; i < count; ++i) {
        for (const QChar key : QStringLiteral("фыва"))
            m_statistics->keyChecked(key, key, true);
        m_statistics->lineFinished(QStringLiteral("фыва"));
    }
}

// Lines finished while the file takes no writes are kept and reach it once it does again; the
// stop and the return are each said once.
void TstStatisticsStore::linesWaitForTheFileAndAreWrittenAfter()
{
    open(50);
    QSignalSpy failed(m_statistics.get(), &Statistics::recordingFailed);
    QSignalSpy resumed(m_statistics.get(), &Statistics::recordingResumed);
    typeLines(2);
    m_statistics->waitForWrites();
    {
        FileHolder holder(path());
        QVERIFY(holder.isHolding());
        typeLines(3);
        QTRY_COMPARE(failed.size(), 1);
        QVERIFY(failed.first().first().toString().contains(QStringLiteral("занят другой программой")));
        typeLines(4);
        m_statistics->waitForWrites();
        QCOMPARE(failed.size(), 1);
        QVERIFY(!m_statistics->problem().isEmpty());
        QCOMPARE(resumed.size(), 0);
    }
    // Written by the store's own retry, with no new line to set it off.
    QTRY_COMPARE_WITH_TIMEOUT(rowsIn(path(), QStringLiteral("lines")), 9, 20000);
    QTRY_COMPARE(resumed.size(), 1);
    QCOMPARE(failed.size(), 1);
    QVERIFY(m_statistics->problem().isEmpty());
    typeLines(1);
    m_statistics->waitForWrites();
    QCOMPARE(rowsIn(path(), QStringLiteral("lines")), 10);
}

// A small disk of its own, filled up: the lines finished meanwhile reach the file once there is
// room again.
void TstStatisticsStore::linesWaitForRoomOnAFullDisk()
{
    const QString disk = m_dir->filePath(QStringLiteral("disk"));
    QVERIFY(QDir().mkpath(disk));
    if (::geteuid() != 0
        || QProcess::execute(QStringLiteral("mount"),
                             {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                              QStringLiteral("size=8m"), QStringLiteral("tmpfs"), disk})
               != 0)
        QSKIP("A small disk cannot be mounted here (it takes root): not tried");
    const auto unmount = qScopeGuard([&] {
        m_statistics.reset();
        QProcess::execute(QStringLiteral("umount"), {disk});
    });
    open(50, disk);
    QSignalSpy failed(m_statistics.get(), &Statistics::recordingFailed);
    QSignalSpy resumed(m_statistics.get(), &Statistics::recordingResumed);
    typeLines(2);
    m_statistics->waitForWrites();
    const QString path = QDir(disk).filePath(QStringLiteral("statistics.sqlite"));
    QCOMPARE(rowsIn(path, QStringLiteral("lines")), 2);
    {
        QFile filler(QDir(disk).filePath(QStringLiteral("filler")));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {}
    }
    // Each needs pages the disk no longer has.
    typeLines(20);
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 20000);
    QVERIFY2(failed.first().first().toString().contains(QStringLiteral("не помещается на диск")),
             qPrintable(failed.first().first().toString()));
    QVERIFY(QFile::remove(QDir(disk).filePath(QStringLiteral("filler"))));
    // Said back once everything kept is in the file.
    QTRY_COMPARE_WITH_TIMEOUT(resumed.size(), 1, 20000);
    QCOMPARE(rowsIn(path, QStringLiteral("lines")), 22);
    QCOMPARE(failed.size(), 1);
}

// A file held for ever does not hold the close: it gives up and says what it did not write.
void TstStatisticsStore::closeWaitsOnlySoLong()
{
    open(Statistics::DefaultBusyTimeoutMs * 100);
    typeLines(1);
    m_statistics->waitForWrites();
    FileHolder holder(path());
    QVERIFY(holder.isHolding());
    typeLines(3);
    m_statistics->passCompleted(0);
    QSignalSpy failed(m_statistics.get(), &Statistics::recordingFailed);
    const outcome::Result<> written = m_statistics->finishWrites(200);
    QVERIFY(!written.ok());
    const QString lost = written.error();
    QVERIFY2(lost.contains(QStringLiteral("Не записано строк: 3, проходов: 1.")), qPrintable(lost));
    QVERIFY2(lost.contains(QDir::toNativeSeparators(path())), qPrintable(lost));
    // Nothing more is recorded, nothing waits, and the failures of the close are said only here.
    typeLines(1);
    QTest::qWait(50);
    QCOMPARE(failed.size(), 0);
    m_statistics.reset();
}

QTEST_GUILESS_MAIN(TstStatisticsStore)
#include "tst_statisticsstore.moc"
