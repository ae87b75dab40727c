// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <memory>
#include <vector>

namespace {

// Busy processors and a disk that every flush keeps waiting, as many builds at once make them.
class Load
{
public:
    explicit Load(const QString &folder)
    {
        // No more than four: the machine is shared.
        const int processors = qBound(2, QThread::idealThreadCount(), 4);
        for (int i = 0; i < processors; ++i)
            m_threads.emplace_back(QThread::create([this] {
                quint64 spin = 0;
                while (!m_stop)
                    spin = spin * 6364136223846793005ULL + 1;
                m_sink = spin;
            }));
        m_threads.emplace_back(QThread::create([this, folder] {
            QFile file(QDir(folder).filePath(QStringLiteral("load.bin")));
            if (!file.open(QIODevice::WriteOnly))
                return;
            const QByteArray chunk(4 * 1024 * 1024, 'x');
            while (!m_stop) {
                file.seek(0);
                for (int i = 0; i < 8 && !m_stop; ++i)
                    file.write(chunk);
                file.flush();
                ::fdatasync(file.handle());
            }
        }));
        for (const auto &thread : m_threads)
            thread->start();
    }
    ~Load()
    {
        m_stop = true;
        for (const auto &thread : m_threads)
            thread->wait();
    }

private:
    std::atomic_bool m_stop = false;
    std::atomic<quint64> m_sink = 0;
    std::vector<std::unique_ptr<QThread>> m_threads;
};

int recordedLines(const QString &path)
{
    int rows = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("count"));
        db.setDatabaseName(path);
        QSqlQuery query(db);
        if (db.open() && query.exec(QStringLiteral("SELECT count(*) FROM lines")) && query.next())
            rows = query.value(0).toInt();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("count"));
    return rows;
}

} // namespace

// The program's window and statistics typing under load, killed with SIGKILL: every line it
// showed finished a second before is in the statistics file.
class TstRecordingUnderLoad : public QObject
{
    Q_OBJECT

private slots:
    void linesShownFinishedAreRecordedWithinASecond_data();
    void linesShownFinishedAreRecordedWithinASecond();
};

void TstRecordingUnderLoad::linesShownFinishedAreRecordedWithinASecond_data()
{
    QTest::addColumn<int>("killAfter");
    QTest::newRow("killed after its first line") << 1;
    QTest::newRow("killed after 12 lines") << 12;
    QTest::newRow("killed after 40 lines") << 40;
    // Past several copies of the write-ahead log into the file, each a flush of the disk.
    QTest::newRow("killed after 300 lines") << 300;
}

void TstRecordingUnderLoad::linesShownFinishedAreRecordedWithinASecond()
{
    QFETCH(int, killAfter);
    // How far behind the window the file may be.
    constexpr int BehindMs = 1000;
    constexpr int StartTimeoutMs = 60000;

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const Load load(folder.path());
    QProcess typist;
    typist.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    typist.start(QStringLiteral(KILLED_TYPIST), {folder.path() + QLatin1Char('/')});
    QVERIFY(typist.waitForStarted());
    int shown = 0;
    QByteArray output;
    while (shown < killAfter) {
        QVERIFY2(typist.waitForReadyRead(StartTimeoutMs), "the typist stopped typing");
        output += typist.readAllStandardOutput();
        const QList<QByteArray> counts = output.trimmed().split('\n');
        shown = counts.last().toInt();
    }
    QTest::qWait(BehindMs);
    // The lines shown by now, the last of them at least a second ago or later.
    output += typist.readAllStandardOutput();
    ::kill(pid_t(typist.processId()), SIGKILL);
    QVERIFY(typist.waitForFinished());
    QCOMPARE(typist.exitStatus(), QProcess::CrashExit);
    const int recorded = recordedLines(folder.filePath(QStringLiteral("statistics.sqlite")));
    QVERIFY2(recorded >= shown, qPrintable(QStringLiteral("%1 lines shown finished at least %2 ms before the kill,"
                                                          " %3 recorded")
                                               .arg(shown)
                                               .arg(BehindMs)
                                               .arg(recorded)));
}

QTEST_GUILESS_MAIN(TstRecordingUnderLoad)
#include "tst_recordingunderload.moc"
