// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClassBenchmarks.h"

#include "ClassCommandLine.h"
#include "ClassSession.h"
#include "ClassTable.h"
#include "ClassUpload.h"
#include "ClassWindow.h"
#include "Coach.h"
#include "CoursePath.h"
#include "Database.h"
#include "DroppingRelay.h"
#include "Exercises.h"
#include "Main.h"
#include "PostgresServer.h"
#include "ServerAddress.h"
#include "ServerConnection.h"
#include "Statistics.h"
#include "StatisticsLink.h"
#include "TableReporter.h"
#include "Uploader.h"
#include "WindowDriver.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace bench {

namespace {

// Measures the class features against a local PostgreSQL server and prints the results beside
// their targets. registerClassBenchmarks registers the cases; those that need the server pass
// skipUnlessReady first, which builds the one shared BenchServer. Times are handed over by hand,
// so that preparation and checks stay off the clock. The two comparison cases alternate their
// variants and publish a mean and a worst time for each as counters. printClassSummary looks the
// times up by row name, so the name constants tie the cases to the summary and must be the same in
// both.
constexpr int QueuedPasses = 10000;
constexpr int DistrictStudents = 1000;
constexpr int RoomStudents = 30;
constexpr int PassesEach = 2000;
// Two minutes, the limit for each wait in this file, for the uploads as well as the class window.
constexpr int UploadTimeoutMs = 120000;

const char Upload[] = "class: upload of 10,000 queued passes to a local server";
const char RoomTable[] = "class: class table of 30 students x 2,000 passes (query)";
const char RoomWindow[] = "class: class window, class chosen to first paint, 30 students x 2,000 passes";
const char DistrictReport[] = "class: --class-report of 1,000 students x 2,000 passes";
// This name registers the case. The two names after it are not registered: they become counter
// names inside the case and are what the summary looks up. The start-up names below work the same
// way.
const char KeyComparison[] = "class: correct key, no class and outbox being sent, in turns";
const char KeyNoClass[] = "class: correct key, no class";
const char KeySending[] = "class: correct key, outbox being sent";
const char StartUpComparison[] = "class: start-up, no class and joined to a hanging server, in turns";
const char StartUpNoClass[] = "class: start-up to first paint, no class";
const char StartUpHanging[] = "class: start-up to first paint, joined, server hangs";

// Each iteration types this many keys twice, without and with an upload. Five iterations give
// 1,000 keys of each kind per repetition.
constexpr int KeysPerTurn = 200;
// Must be large enough for the sending to outlast 200 keys, or keysWhileSending gives up with an
// error.
constexpr int OutboxPerTurn = 20000;

const char Teacher[] = "bench_teacher";
const char Student[] = "bench_student";
// Shared by the administrator, the teacher and the student. It goes unescaped into SQL literals
// and URIs, so it must keep to characters that need no quoting in either.
const char Password[] = "bench-password-1";

// One server for every case, made on first use: the schema, a teacher with a class of one
// student who sends, a class of 30 and one of 1,000, each student with 2,000 passes.
class BenchServer
{
public:
    // The static local is built on the first call and destroyed at program exit. A failed set-up
    // is not tried again: later callers get the same object with isReady() false.
    static BenchServer &instance()
    {
        static BenchServer server;
        return server;
    }

    bool isReady() const { return m_ready; }
    QString error() const { return m_server.error(); }

    // The first arg() call fills %1 and %2 together, which leaves %3 for the port. The port is
    // asked for at each call, as it is known only once the server runs.
    QString uri(const char *login) const
    {
        return QStringLiteral("postgresql://%1:%2@127.0.0.1:%3/classroom?sslmode=disable")
            .arg(QLatin1String(login), QLatin1String(Password))
            .arg(m_server.port());
    }
    classroom::ServerAddress address(const char *login) const { return *classroom::parseServerUri(uri(login)); }

private:
    // Sets the server up in stages, each needing the one before: start it, create the
    // administrator and the database, install the schema through --class-setup, then fill in the
    // data. A stage that fails returns early and leaves m_ready false.
    BenchServer()
        : m_server(PostgresServer::Use::Benchmarks)
    {
        if (!m_server.start())
            return;
        const QString password = QLatin1String(Password);
        // Run in the postgres database because classroom does not exist yet. PostgreSQL refuses
        // CREATE DATABASE inside a transaction block, so it is a statement of its own, like the
        // VACUUM at the end of the data.
        if (!m_server.runAsSuperuser(
                QStringLiteral("postgres"),
                {QStringLiteral("CREATE ROLE bench_admin LOGIN CREATEROLE PASSWORD '%1'").arg(password),
                 QStringLiteral("CREATE DATABASE classroom OWNER bench_admin")}))
            return;
        classroom::ServerConnection admin(*classroom::parseServerUri(
            QStringLiteral("postgresql://bench_admin:%1@127.0.0.1:%2/classroom?sslmode=disable")
                .arg(password)
                .arg(m_server.port())));
        if (!admin.open())
            return;
        classcommands::Context context;
        // The set-up's normal output is dropped to keep it out of the benchmark's table; its
        // errors still reach stderr.
        context.out = [](const QByteArray &) {};
        context.err = [](const QByteArray &bytes) { std::fputs(bytes.constData(), stderr); };
        // The password is joined on with an ampersand, which relies on toUri() ending in a query
        // part.
        if (classcommands::run(
                {QStringLiteral("--class-setup"), admin.address().toUri() + QStringLiteral("&password=") + password},
                context)
            != 0)
            return;
        // The logins with a known password; the rest of the district is rows only, as the
        // report reads rows and never logs anyone in.
        m_ready = m_server.runAsSuperuser(
            QStringLiteral("classroom"),
            {QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE paltsekhod_teachers")
                 .arg(QLatin1String(Teacher), password),
             QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE paltsekhod_students")
                 .arg(QLatin1String(Student), password),
             QStringLiteral("INSERT INTO paltsekhod.classes (name, teacher) VALUES ('sender', '%1'), ('room', '%1'),"
                            " ('district', '%1')")
                 .arg(QLatin1String(Teacher)),
             QStringLiteral(
                 "INSERT INTO paltsekhod.enrolments SELECT id, '%1' FROM paltsekhod.classes WHERE name = 'sender'")
                 .arg(QLatin1String(Student)),
             // The server keeps rows only of its students' logins: the rows-only ones are students
             // who cannot log in.
             QStringLiteral("DO $$ BEGIN FOR s IN 1..%1 LOOP"
                            " EXECUTE format('CREATE ROLE %I NOLOGIN IN ROLE paltsekhod_students', 'room_' || s);"
                            " END LOOP; FOR s IN 1..%2 LOOP"
                            " EXECUTE format('CREATE ROLE %I NOLOGIN IN ROLE paltsekhod_students', 'district_' || s);"
                            " END LOOP; END $$")
                 .arg(RoomStudents)
                 .arg(DistrictStudents),
             QStringLiteral("INSERT INTO paltsekhod.enrolments SELECT c.id, 'room_' || s FROM paltsekhod.classes c,"
                            " generate_series(1, %1) s WHERE c.name = 'room'")
                 .arg(RoomStudents),
             QStringLiteral("INSERT INTO paltsekhod.enrolments SELECT c.id, 'district_' || s FROM paltsekhod.classes c,"
                            " generate_series(1, %1) s WHERE c.name = 'district'")
                 .arg(DistrictStudents),
             // The rows are made valid here; the server's per-row check of an upload would take a
             // quarter of an hour over two million of them. The totals are kept as for an upload.
             QStringLiteral("ALTER TABLE paltsekhod.passes DISABLE TRIGGER passes_check"),
             // Two passes an hour or so over three months, slower and faster in turn.
             QStringLiteral(
                 "INSERT INTO paltsekhod.passes (uuid, login, finished_at, exercise, lines, characters, keys,"
                 " correct, errors, time_ms) SELECT gen_random_uuid(), e.login,"
                 " now() - p * interval '67 minutes', 'e' || (p % 20) || '.txt', 10, 600, 620,"
                 " 600 - (p % 30), 20 + p % 30, 240000 + (p % 1000) * 100"
                 " FROM paltsekhod.enrolments e JOIN paltsekhod.classes c ON c.id = e.class_id,"
                 " generate_series(1, %1) p WHERE c.name IN ('room', 'district')")
                 .arg(PassesEach),
             QStringLiteral("INSERT INTO paltsekhod.key_counts SELECT e.login, chr(1072 + k), chr(1072 + k),"
                            " 500 + k * 10 FROM paltsekhod.enrolments e, generate_series(0, 31) k"),
             QStringLiteral(
                 "INSERT INTO paltsekhod.key_counts SELECT e.login, chr(1072 + k), chr(1073 + k),"
                 " 1 + (k * 7 + length(e.login)) % 40 FROM paltsekhod.enrolments e, generate_series(0, 31) k"),
             QStringLiteral(
                 "INSERT INTO paltsekhod.assignments (class_id, exercise, lines, target_speed, target_accuracy,"
                 " set_at) SELECT id, 'e3.txt', '[]', 150, 95, now() - interval '30 days' FROM paltsekhod.classes"),
             QStringLiteral("ALTER TABLE paltsekhod.passes ENABLE TRIGGER passes_check"),
             QStringLiteral("VACUUM ANALYZE")});
    }

    PostgresServer m_server;
    // Set by the last stage of the constructor alone, so true means that the data is complete too.
    bool m_ready = false;
};

// The statistics window is never asked for here.
outcome::Result<statistics::WindowHost *> noStatisticsWindow(const statistics::WindowContext &)
{
    return outcome::Result<statistics::WindowHost *>::failed(QStringLiteral("no statistics window here"));
}

// A statistics file of a joined copy whose passes all wait in the outbox.
bool writeOutbox(const QString &path, int passes)
{
    statistics::Database local(QStringLiteral("bench-outbox"));
    if (!local.open(path, 5000))
        return false;
    // Switched on before the first pass is recorded, since the passes are meant to wait for
    // sending.
    local.setQueueingForClass(true);
    statistics::PassRecord pass;
    pass.exercise = QStringLiteral("урок.txt");
    pass.lines = 10;
    pass.characters = 600;
    pass.figures = {620, 600, 240000};
    for (int i = 0; i < passes; ++i) {
        pass.finishedAt = QDateTime::currentMSecsSinceEpoch() - i;
        // The first pass that cannot be recorded ends the work, so true means that all the passes
        // are in the file.
        if (!local.recordPass(pass))
            return false;
    }
    return true;
}

// On false the state already carries the error, and the caller has to return without entering its
// loop.
bool skipUnlessReady(benchmark::State &state)
{
    // Asked before BenchServer::instance(), so that a machine without PostgreSQL does not try to
    // start a server.
    if (PostgresServer::binaryFolder().isEmpty()) {
        state.SkipWithError("PostgreSQL is not installed");
        return false;
    }
    // The first case to get here pays for the whole set-up. That happens before its loop, so it
    // enters no measured time.
    if (!BenchServer::instance().isReady()) {
        state.SkipWithError(
            ("the server could not be set up: " + BenchServer::instance().error().toStdString()).c_str());
        return false;
    }
    return true;
}

// Each iteration writes a new outbox in a folder of its own, because sending uses the outbox up.
// Writing it is not timed.
void upload(benchmark::State &state)
{
    if (!skipUnlessReady(state))
        return;
    StepTimer timer(state);
    for (auto _ : state) {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("statistics.sqlite"));
        if (!writeOutbox(path, QueuedPasses)) {
            state.SkipWithError("the outbox could not be written");
            return;
        }
        bool done = false;
        // The uploader lives inside the timed step, so its construction, the sending and its
        // destruction all count.
        timer.time([&] {
            classroom::Uploader uploader(path, BenchServer::instance().address(Student));
            uploader.start();
            QDeadlineTimer deadline(UploadTimeoutMs);
            while (!deadline.hasExpired()) {
                const classroom::UploadStatus status = uploader.status();
                // Both figures are required: an uploader that has reported nothing as sent must
                // not pass for one that is finished.
                if (status.sent == QueuedPasses && status.waiting == 0) {
                    done = true;
                    break;
                }
                // Events are handled for up to about 5 ms and a half-millisecond sleep follows, so
                // the wait neither starves the event loop nor spins. The delay in noticing the end
                // is small beside a target of seconds.
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                QThread::usleep(500);
            }
        });
        if (!done) {
            state.SkipWithError("the outbox was not sent");
            return;
        }
    }
}

void roomTable(benchmark::State &state)
{
    if (!skipUnlessReady(state))
        return;
    // Opened before the loop, so that the figure is for reading the table and not for connecting.
    classroom::ServerConnection teacher(BenchServer::instance().address(Teacher));
    if (const outcome::Result<> opened = teacher.open(); !opened) {
        state.SkipWithError(opened.error().toStdString().c_str());
        return;
    }
    StepTimer timer(state);
    for (auto _ : state) {
        // An empty table to begin with, as the variable has to exist outside the timed step for
        // the check that follows.
        outcome::Result<classroom::ClassTable> table = classroom::ClassTable();
        timer.time([&] { table = classroom::readClassTable(teacher, QStringLiteral("room")); });
        // The order of the tests matters: the result must hold a table before it is dereferenced,
        // and the list must have its 30 students before first() may be called on it.
        if (!table || table->students.size() != RoomStudents || table->students.first().passes != PassesEach) {
            state.SkipWithError("the class table is not the class");
            return;
        }
    }
}

// Notes the first paint of the table once it holds the class's rows.
class RowsPainted : public QObject
{
public:
    // A table view draws its cells on its viewport, so the paint events to watch arrive there and
    // not at the table itself.
    explicit RowsPainted(QTableWidget &table)
        : m_table(table)
    {
        table.viewport()->installEventFilter(this);
    }
    bool painted() const { return m_painted; }

    bool eventFilter(QObject *, QEvent *event) override
    {
        // The class shown before has one student, so the row count tells a repaint of the old
        // table from the first paint of the new one. The filter sees the event before the viewport
        // handles it, but the waiting loop looks at the flag after processEvents() has returned,
        // when the painting is done.
        if (event->type() == QEvent::Paint && m_table.rowCount() == RoomStudents)
            m_painted = true;
        // False passes the event on; true would keep the table from being painted at all.
        return false;
    }

private:
    // The table must outlive this object. Qt drops the filter when the object is destroyed, so
    // each iteration can install a new one whose flag starts false.
    QTableWidget &m_table;
    bool m_painted = false;
};

// The teacher's window with the table it shows within the benchmark's reach.
class ReadableClassWindow : public classwindow::ClassWindow
{
public:
    using ClassWindow::ClassWindow;
    using ClassWindow::shownTable;
};

// The teacher's window, connected, as the teacher chooses the class: from the choice until the
// table of its 30 students is painted. The connection is made before the clock starts (once a
// lesson); the class first shown, the district's, is read before it too.
void roomWindow(benchmark::State &state)
{
    if (!skipUnlessReady(state))
        return;
    ReadableClassWindow window{QString()};
    window.show();
    // The controls are found by object name, and findChild gives null when none matches, so a
    // renamed control in the window has to be renamed here too.
    auto *table = window.findChild<QTableWidget *>(QStringLiteral("tbStudents"));
    auto *classes = window.findChild<QComboBox *>(QStringLiteral("cbClasses"));
    window.findChild<QLineEdit *>(QStringLiteral("edServer"))
        ->setText(BenchServer::instance().address(Teacher).toUri());
    window.findChild<QLineEdit *>(QStringLiteral("edPassword"))->setText(QLatin1String(Password));
    window.findChild<QPushButton *>(QStringLiteral("bbConnect"))->click();
    // Keeps the event loop running until the condition holds or the limit passes. The condition is
    // tested once more at the end, so one that came true in the last round still counts.
    const auto waitFor = [](const std::function<bool()> &done) {
        QDeadlineTimer deadline(UploadTimeoutMs);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return done();
    };
    if (!waitFor([&] { return window.shownTable().className == QStringLiteral("district"); })) {
        state.SkipWithError("the class window did not connect");
        return;
    }
    StepTimer timer(state);
    for (auto _ : state) {
        // Choosing the class that is already current would change nothing in the combo box, so
        // each iteration first moves to another class. This one also has a single row, which
        // RowsPainted relies on.
        classes->setCurrentText(QStringLiteral("sender"));
        if (!waitFor([&] { return window.shownTable().className == QStringLiteral("sender"); })) {
            state.SkipWithError("the class window did not show the other class");
            return;
        }
        // Lets paints still pending for the small class go by before the filter is installed and
        // the clock started.
        QCoreApplication::processEvents();
        RowsPainted rows(*table);
        QElapsedTimer elapsed;
        elapsed.start();
        classes->setCurrentText(QStringLiteral("room"));
        const bool painted = waitFor([&] { return rows.painted(); });
        // Read straight after the wait, so that the checks below are not in the figure.
        const double seconds = double(elapsed.nsecsElapsed()) / 1e9;
        // value(0) gives a default student for an empty list, where first() would not be allowed.
        if (!painted || window.shownTable().students.value(0).passes != PassesEach) {
            state.SkipWithError("the class window did not show the class");
            return;
        }
        timer.record(seconds);
    }
}

void districtReport(benchmark::State &state)
{
    if (!skipUnlessReady(state))
        return;
    StepTimer timer(state);
    for (auto _ : state) {
        QByteArray csv;
        // Starts as a failure, so the check passes only on a code that the command itself
        // returned.
        int code = -1;
        classcommands::Context context;
        // The report is gathered in memory, which keeps the speed of a terminal out of the time
        // and lets the lines be counted.
        context.out = [&csv](const QByteArray &bytes) { csv += bytes; };
        context.err = [](const QByteArray &bytes) { std::fputs(bytes.constData(), stderr); };
        timer.time([&] {
            code = classcommands::run(
                {QStringLiteral("--class-report"), BenchServer::instance().uri(Teacher), QStringLiteral("district")},
                context);
        });
        // One line for the heading and one for each student: 1,001 line ends for the district.
        if (code != 0 || csv.count('\n') != DistrictStudents + 1) {
            state.SkipWithError("the report is not the district's");
            return;
        }
    }
}

// A statistics file with a full outbox, made once and copied for every turn that sends it.
QString outboxFile(int passes)
{
    // Static, so the file lasts from one repetition to the next; the folder is removed at program
    // exit.
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("outbox-%1.sqlite").arg(passes));
    // The pass count is part of the name, so outboxes of different sizes do not mix. An existing
    // file is returned as it is, and an empty path means that the writing failed.
    if (QFileInfo::exists(path) || writeOutbox(path, passes))
        return path;
    return QString();
}

// One correct key into the practice window, in seconds.
double correctKey(PracticeWindow &practice)
{
    TfmMain &window = practice.window();
    const QString line = window.reErz->Lines[0];
    // The input is emptied one character before the end, so the line is never completed. With a
    // line of 60 characters the key at index 58 brings the input to 59; the next call empties it
    // and types index 0 again.
    if (window.edInput->text().size() >= line.size() - 1)
        window.edInput->setText(QString());
    // Work left over from the last key or from the clearing is done before the clock starts.
    settle();
    // The number of characters typed is the index of the next one expected, which makes the key a
    // correct one.
    const QChar key = line.at(window.edInput->text().size());
    return secondsOf([&] { practice.typeKey(key); });
}

// Keys with no class, then the same number while an uploader sends a full outbox to the
// server; each iteration is one turn of both.
void keysWhileSending(benchmark::State &state)
{
    if (!skipUnlessReady(state))
        return;
    PracticeWindow &practice = PracticeWindow::forLines(SmallExercise);
    practice.startHalfway();
    practice.activate();
    // Written before the loop, as filling an outbox of 20,000 passes belongs to neither half of a
    // turn.
    const QString full = outboxFile(OutboxPerTurn);
    if (full.isEmpty()) {
        state.SkipWithError("the outbox could not be written");
        return;
    }
    QTemporaryDir folder;
    double alone = 0;
    double sending = 0;
    double slowestAlone = 0;
    double slowestSending = 0;
    for (auto _ : state) {
        double iteration = 0;
        // No uploader exists during this half: the one of the previous iteration was destroyed at
        // the end of the loop body.
        for (int i = 0; i < KeysPerTurn; ++i) {
            const double seconds = correctKey(practice);
            alone += seconds;
            slowestAlone = std::max(slowestAlone, seconds);
            iteration += seconds;
        }
        const QString path = folder.filePath(QStringLiteral("statistics.sqlite"));
        // QFile::copy does not overwrite, so the copy of the previous turn, now sent, has to go
        // first.
        QFile::remove(path);
        QFile::copy(full, path);
        classroom::Uploader uploader(path, BenchServer::instance().address(Student));
        uploader.start();
        for (int i = 0; i < KeysPerTurn; ++i) {
            const double seconds = correctKey(practice);
            sending += seconds;
            slowestSending = std::max(slowestSending, seconds);
            iteration += seconds;
        }
        // Had the outbox run out, some of these keys would have been typed beside an idle uploader
        // and made the figure too good. Such a run is refused.
        if (uploader.status().sent >= OutboxPerTurn) {
            state.SkipWithError("the outbox was sent before the keys were typed");
            return;
        }
        // Only the time of the 400 keys is reported; copying the file and emptying the outbox are
        // left out.
        state.SetIterationTime(iteration);
        QDeadlineTimer deadline(UploadTimeoutMs);
        // The rest is sent before the next turn, so that this upload does not run into its keys
        // without a class.
        while (uploader.status().waiting > 0 || uploader.status().sent == 0) {
            if (deadline.hasExpired()) {
                state.SkipWithError("the outbox was not sent");
                return;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
    // Each half types the same number of keys, so one divisor serves both means: 5 iterations x
    // 200 = 1,000.
    const double keys = double(state.iterations()) * KeysPerTurn;
    state.counters[std::string(RowSecondsPrefix) + KeyNoClass] = alone / keys;
    state.counters[std::string(RowSecondsPrefix) + KeySending] = sending / keys;
    // The slowest single key of the run, which a mean over 1,000 keys would hide.
    state.counters[std::string(RowWorstPrefix) + KeyNoClass] = slowestAlone;
    state.counters[std::string(RowWorstPrefix) + KeySending] = slowestSending;
}

// The program's start as main() does it, to the main window's first paint: with no class, and
// joined to a server that takes the connection and never answers. In turns.
void startUpHanging(benchmark::State &state)
{
    PracticeWindow::releaseAll();
    DroppingRelay hanging(1);
    if (!hanging.listen()) {
        state.SkipWithError("no port for the hanging server");
        return;
    }
    hanging.hang();
    QTemporaryDir plain;
    QTemporaryDir joined;
    // The slash at the end is needed because file names are appended to these strings directly.
    const QString folders[] = {plain.path() + QLatin1Char('/'), joined.path() + QLatin1Char('/')};
    // Both folders have their settings file, so that the two starts read the same; the joined
    // one's also names the class.
    for (int i = 0; i < 2; ++i) {
        // The file object goes out of scope with each round, which closes it and writes its
        // contents out before a window reads the settings.
        QFile settings(folders[i] + QStringLiteral("Settings.ini"));
        settings.open(QIODevice::WriteOnly);
        settings.write("[General]\r\nBeep=0\r\n");
        if (i == 1)
            settings.write("[Class]\r\nServer=postgresql://pupil@127.0.0.1:" + QByteArray::number(hanging.port())
                           + "/classroom?sslmode=disable\r\n");
    }
    // Index 0 is the start with no class and index 1 the joined one, in folders, totals, slowest
    // and rows alike.
    double totals[2] = {};
    double slowest[2] = {};
    int first = 0;
    for (auto _ : state) {
        double iteration = 0;
        for (int turn = 0; turn < 2; ++turn) {
            // The order swaps with each iteration: 0 then 1, next time 1 then 0. Whatever one
            // start leaves warm for the next thus helps both kinds and not the same one each time.
            const int i = (first + turn) % 2;
            classroom::ClassSession session;
            std::unique_ptr<classroom::Uploader> uploader;
            bool painted = false;
            std::unique_ptr<TfmMain> window;
            std::unique_ptr<statistics::Statistics> stats;
            std::unique_ptr<statistics::CoursePath> course;
            std::unique_ptr<statistics::Coach> coach;
            // The clock covers building the objects, connecting them, starting the upload and the
            // first paint, so a wait on the silent server in any of these steps would show.
            const double seconds = secondsOf([&] {
                window = std::make_unique<TfmMain>(folders[i]);
                stats = std::make_unique<statistics::Statistics>(folders[i]);
                course = std::make_unique<statistics::CoursePath>(*stats, folders[i]);
                coach = std::make_unique<statistics::Coach>(*stats, *course);
                connectStatistics(*window, *stats, *course, *coach, session, noStatisticsWindow);
                auto started = startClassUpload(folders[i] + QStringLiteral("Settings.ini"), *stats, *course, session);
                if (started)
                    uploader = std::move(started).value();
                painted = showUntilPainted(*window);
            });
            // Checks both directions: the joined start must have an uploader and the plain one
            // must not. Otherwise the two figures would not compare what their names say.
            if (!painted || (i == 1) != bool(uploader)) {
                state.SkipWithError("the window did not paint, or the class was not joined");
                return;
            }
            totals[i] += seconds;
            slowest[i] = std::max(slowest[i], seconds);
            iteration += seconds;
            // Taken down in the reverse of the order they were made, since the coach was given the
            // course and the statistics, and the course the statistics. It happens after the clock
            // has stopped.
            uploader.reset();
            coach.reset();
            course.reset();
            stats.reset();
            window.reset();
            // Events left by the closed window are handled here, not in the next timed start.
            settle();
        }
        state.SetIterationTime(iteration);
        first = 1 - first;
    }
    const char *const rows[] = {StartUpNoClass, StartUpHanging};
    for (int i = 0; i < 2; ++i) {
        // Each iteration makes one start of each kind, so the number of iterations is the divisor.
        state.counters[std::string(RowSecondsPrefix) + rows[i]] = totals[i] / double(state.iterations());
        state.counters[std::string(RowWorstPrefix) + rows[i]] = slowest[i];
    }
}

// Divides the first row's time by the second's, so 1.05x means five per cent slower. If either row
// was not run, the figure stays "not measured" and nothing is divided.
void printRatio(const TableReporter &table, const char *label, const char *over, const char *under, const char *target)
{
    const auto a = table.seconds(over);
    const auto b = table.seconds(under);
    char figure[32] = "not measured";
    if (a && b)
        std::snprintf(figure, sizeof figure, "%.2fx", *a / *b);
    std::printf("%-70s %20s   %s\n", label, figure, target);
}

void printTime(const TableReporter &table, const char *name, const char *target)
{
    const auto seconds = table.seconds(name);
    // A case left out or skipped gives no time, and its line is still printed, so the summary
    // keeps its shape.
    const std::string figure = seconds ? formatSeconds(*seconds) : "not measured";
    std::printf("%-70s %20s   %s\n", name, figure.c_str(), target);
}

} // namespace

void registerClassBenchmarks()
{
    const std::pair<const char *, void (*)(benchmark::State &)> cases[] = {
        {Upload, upload}, {RoomTable, roomTable}, {RoomWindow, roomWindow}, {DistrictReport, districtReport}};
    // Three repetitions of three iterations give nine measurements for each case. The count is
    // fixed because the library would otherwise choose its own, and each iteration is costly.
    for (const auto &[name, run] : cases) {
        benchmark::RegisterBenchmark(name, run)
            ->Repetitions(3)
            ->ReportAggregatesOnly(false)
            ->Iterations(3)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    // Manual time is essential here: the wall time of an iteration also holds the file copy and
    // the rest of the upload.
    benchmark::RegisterBenchmark(KeyComparison, keysWhileSending)
        ->Repetitions(3)
        ->ReportAggregatesOnly(false)
        ->Iterations(5)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(StartUpComparison, startUpHanging)
        ->Repetitions(3)
        ->ReportAggregatesOnly(false)
        ->Iterations(5)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

// Meant to be called after the cases have run, as it reads their times from the reporter. The
// ratios use rows that the comparison cases publish as counters.
void printClassSummary(const TableReporter &table)
{
    printRatio(table, "class: correct key, outbox being sent / no class", KeySending, KeyNoClass, "target <= 1.1x");
    printRatio(table, "class: start-up to first paint, joined to a hanging server / no class", StartUpHanging,
               StartUpNoClass, "target <= 1x (no later)");
    printTime(table, Upload, "target < 10 s");
    printTime(table, RoomTable, "(the query alone)");
    printTime(table, RoomWindow, "target < 300 ms to first paint");
    printTime(table, DistrictReport, "target < 2 s");
}

} // namespace bench
