// SPDX-License-Identifier: GPL-3.0-or-later
#include "Accounts.h"
#include "Application.h"
#include "Assignment.h"
#include "ClassCommandLine.h"
#include "ClassSession.h"
#include "ClassTable.h"
#include "ClassUpload.h"
#include "ClassWorker.h"
#include "Database.h"
#include "DroppingRelay.h"
#include "LocalOutbox.h"
#include "Main.h"
#include "PostgresServer.h"
#include "ServerAddress.h"
#include "ServerConnection.h"
#include "ServerHistory.h"
#include "ServerSchema.h"
#include "Statistics.h"
#include "StatisticsLink.h"
#include "TestResult.h"
#include "TestSupport.h"
#include "Uploader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>
#include <vector>

using namespace classroom;

namespace {

constexpr int ArrivalTimeoutMs = 60000;
constexpr char ClassA[] = "7А";
constexpr char ClassB[] = "7Б";

struct CommandResult
{
    int code = -1;
    QByteArray out;
    QByteArray err;
};

enum class Expected { Allowed, Denied, NoRows };

PostgresServer *g_server = nullptr;

// The statistics window is never asked for here.
outcome::Result<statistics::WindowHost *> noStatisticsWindow(const statistics::WindowContext &)
{
    return outcome::Result<statistics::WindowHost *>::failed(QStringLiteral("no statistics window here"));
}

UploadTiming fastTiming()
{
    UploadTiming timing;
    timing.firstRetryMs = 50;
    timing.longestRetryMs = 400;
    timing.idleCheckMs = 1000;
    return timing;
}

statistics::PassRecord pass(const QString &exercise, int keys, int correct, qint64 timeMs)
{
    statistics::PassRecord record;
    record.finishedAt = QDateTime::currentMSecsSinceEpoch();
    record.exercise = exercise;
    record.lines = 2;
    record.characters = correct;
    record.errors = keys - correct;
    record.figures = {keys, correct, timeMs};
    return record;
}

// The logins of a fixture: names unique to the test, since roles belong to the whole server.
struct People
{
    QString admin;
    QString teacherA;
    QString teacherB;
    QString a1;
    QString a2;
    QString b1;
    QMap<QString, QString> passwords;
};

} // namespace

Q_DECLARE_METATYPE(Expected)

class TstClassroom : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void setUpTwiceChangesNothing();
    void newerSchemaIsLeftAlone();
    void olderSchemaIsBroughtUpToDate();
    void schemaWithoutVersionsIsNamedNotRecreated();
    void loginsGetScramPasswordsNeverLogged();
    void loginsAreGivenAsMadeAndPasswordsReset();
    void refusedLoginsAreSaidInTheProgramsWords_data();
    void refusedLoginsAreSaidInTheProgramsWords();
    void policies_data();
    void policies();
    void passesReachTheServer();
    void speedTestsReachTheServerAndTheReport();
    void uploaderStartedBeforeTheFileExists();
    void outboxRunsNoCodeTheFileCarries();
    void passesRecordedWhileTheServerIsDownArriveOnce();
    void rejectedRecordsAreSetAsideAndTheOthersGoOn_data();
    void rejectedRecordsAreSetAsideAndTheOthersGoOn();
    void lostAnswerSendsAgainWithoutDuplicates();
    void killedBetweenSendingAndTheAnswerLosesNothing();
    void closeDoesNotWaitForAHangingServer();
    void problemsAreSaidAndTheOutboxKept_data();
    void problemsAreSaidAndTheOutboxKept();
    void reportOfTheClass();
    void reportOfAnotherTeachersClassIsRefused();
    void reportCellsAreNeverFormulas();
    void assignmentIsBoundedAndReadAgainOnlyWhenChanged();
    void joinAndLeaveKeepTheRestOfTheSettings();
    void twoStudentsTypeAndTheTeacherSeesBoth();
    void programsCommandsNeedNoDisplay();

private:
    QString uri(const QString &login, const QString &password, int port = 0) const;
    ServerAddress address(const QString &login, int port = 0) const;
    CommandResult command(const QStringList &arguments);
    QMap<QString, QString> csvLogins(const QByteArray &csv);
    void makeClasses();
    QVariant superValue(const QString &statement);
    QString statisticsPath() const { return m_folder->filePath(QStringLiteral("statistics.sqlite")); }
    void recordPasses(const QString &exercise, int count, const QString &path = QString());

    std::unique_ptr<QTemporaryDir> m_folder;
    int m_test = 0;
    QString m_database;
    People m_people;
    QMap<QString, QString> m_keptPasswords;
};

void TstClassroom::initTestCase()
{
    g_server = new PostgresServer;
    QVERIFY2(g_server->start(), qPrintable(g_server->error()));
}

void TstClassroom::cleanupTestCase()
{
    delete g_server;
    g_server = nullptr;
}

// A database of its own for every test, owned by an administrator who may create roles but is
// no superuser.
void TstClassroom::init()
{
    ++m_test;
    // A test that failed with the server stopped does not take the others with it.
    if (!g_server->isRunning())
        QVERIFY2(g_server->start(), qPrintable(g_server->error()));
    m_folder = std::make_unique<QTemporaryDir>();
    m_database = QStringLiteral("class_%1").arg(m_test);
    m_people = People();
    m_keptPasswords.clear();
    const QString suffix = QStringLiteral("_%1").arg(m_test);
    m_people.admin = QStringLiteral("admin") + suffix;
    m_people.teacherA = QStringLiteral("teacher_a") + suffix;
    m_people.teacherB = QStringLiteral("teacher_b") + suffix;
    m_people.a1 = QStringLiteral("anna") + suffix;
    m_people.a2 = QStringLiteral("boris") + suffix;
    m_people.b1 = QStringLiteral("vera") + suffix;
    m_people.passwords[m_people.admin] = QStringLiteral("admin-password-%1").arg(m_test);
    QVERIFY2(g_server->runAsSuperuser(QStringLiteral("postgres"),
                                      {QStringLiteral("CREATE ROLE %1 LOGIN CREATEROLE PASSWORD '%2'")
                                           .arg(m_people.admin, m_people.passwords[m_people.admin]),
                                       QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(m_database, m_people.admin)}),
             qPrintable(g_server->error()));
}

QString TstClassroom::uri(const QString &login, const QString &password, int port) const
{
    return QStringLiteral("postgresql://%1:%2@127.0.0.1:%3/%4?sslmode=disable")
        .arg(login, password)
        .arg(port ? port : g_server->port())
        .arg(m_database);
}

ServerAddress TstClassroom::address(const QString &login, int port) const
{
    return *parseServerUri(uri(login, m_people.passwords.value(login), port)).address;
}

CommandResult TstClassroom::command(const QStringList &arguments)
{
    CommandResult result;
    classcommands::Context context;
    context.settingsPath = m_folder->filePath(QStringLiteral("Settings.ini"));
    context.out = [&result](const QByteArray &bytes) { result.out += bytes; };
    context.err = [&result](const QByteArray &bytes) { result.err += bytes; };
    context.keepPassword = [this](const QString &key, const QString &password, QString *) {
        m_keptPasswords[key] = password;
        return true;
    };
    context.forgetPassword = [this](const QString &key) { m_keptPasswords.remove(key); };
    result.code = classcommands::run(arguments, context);
    return result;
}

QMap<QString, QString> TstClassroom::csvLogins(const QByteArray &csv)
{
    QMap<QString, QString> logins;
    const QList<QByteArray> rows = csv.split('\n');
    if (rows.value(0) != "login,password")
        return logins;
    for (const QByteArray &row : rows.mid(1)) {
        const QList<QByteArray> fields = row.split(',');
        if (fields.size() == 2)
            logins.insert(QString::fromUtf8(fields[0]), QString::fromUtf8(fields[1]));
    }
    return logins;
}

QVariant TstClassroom::superValue(const QString &statement)
{
    QVariant value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("super-value"));
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(g_server->port());
        db.setDatabaseName(m_database);
        db.setUserName(QLatin1String(PostgresServer::Superuser));
        db.setPassword(g_server->superuserPassword());
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(statement) && query.next())
                value = query.value(0);
            else
                qWarning() << statement << query.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("super-value"));
    return value;
}

// The set-up, two teachers and their classes, made through the program's commands.
void TstClassroom::makeClasses()
{
    const QString admin = uri(m_people.admin, m_people.passwords[m_people.admin]);
    QCOMPARE(command({QStringLiteral("--class-setup"), admin}).code, 0);
    for (const QString &teacher : {m_people.teacherA, m_people.teacherB}) {
        const CommandResult made = command({QStringLiteral("--class-teacher"), admin, teacher});
        QCOMPARE(made.code, 0);
        const QMap<QString, QString> logins = csvLogins(made.out);
        QVERIFY2(logins.contains(teacher), made.out.constData());
        m_people.passwords.insert(teacher, logins[teacher]);
    }
    const CommandResult a = command({QStringLiteral("--class-add-students"),
                                     uri(m_people.teacherA, m_people.passwords[m_people.teacherA]),
                                     QString::fromUtf8(ClassA), m_people.a1, m_people.a2});
    QVERIFY2(a.code == 0, a.err.constData());
    const CommandResult b = command({QStringLiteral("--class-add-students"),
                                     uri(m_people.teacherB, m_people.passwords[m_people.teacherB]),
                                     QString::fromUtf8(ClassB), m_people.b1});
    QVERIFY2(b.code == 0, b.err.constData());
    QMap<QString, QString> students = csvLogins(a.out);
    students.insert(csvLogins(b.out));
    QCOMPARE(students.size(), 3);
    for (auto it = students.cbegin(); it != students.cend(); ++it)
        m_people.passwords.insert(it.key(), it.value());
}

void TstClassroom::recordPasses(const QString &exercise, int count, const QString &path)
{
    statistics::Database local(QStringLiteral("local-%1").arg(m_test));
    QVERIFY2(local.open(path.isEmpty() ? statisticsPath() : path, 5000), qPrintable(local.error()));
    local.setQueueingForClass(true);
    for (int i = 0; i < count; ++i)
        QVERIFY(local.recordPass(pass(exercise, 100 + i, 90 + i, 60000)));
}

void TstClassroom::setUpTwiceChangesNothing()
{
    const QString admin = uri(m_people.admin, m_people.passwords[m_people.admin]);
    const CommandResult first = command({QStringLiteral("--class-setup"), admin});
    QCOMPARE(first.code, 0);
    QVERIFY2(first.out.contains(QStringLiteral("Создана схема paltsekhod версии %1.").arg(SchemaVersion).toUtf8()),
             first.out.constData());
    QCOMPARE(
        superValue(QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = '%1'").arg(m_people.admin)).toBool(),
        false);
    const QVariant objects = superValue(
        QStringLiteral("SELECT (SELECT count(*) FROM pg_policies WHERE schemaname = 'paltsekhod') * 1000"
                       " + (SELECT count(*) FROM pg_tables WHERE schemaname = 'paltsekhod' AND rowsecurity)"));
    QVERIFY(objects.toInt() > 0);

    const CommandResult second = command({QStringLiteral("--class-setup"), admin});
    QCOMPARE(second.code, 0);
    QVERIFY2(second.out.startsWith("Всё уже на месте"), second.out.constData());
    QCOMPARE(superValue(QStringLiteral("SELECT count(*) FROM paltsekhod.schema_version")).toInt(), SchemaVersion);
    QCOMPARE(superValue(
                 QStringLiteral("SELECT (SELECT count(*) FROM pg_policies WHERE schemaname = 'paltsekhod') * 1000"
                                " + (SELECT count(*) FROM pg_tables WHERE schemaname = 'paltsekhod' AND rowsecurity)")),
             objects);
    // Every table of the schema has row-level security.
    QCOMPARE(
        superValue(QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = 'paltsekhod' AND NOT rowsecurity"))
            .toInt(),
        0);
}

void TstClassroom::newerSchemaIsLeftAlone()
{
    const QString admin = uri(m_people.admin, m_people.passwords[m_people.admin]);
    QCOMPARE(command({QStringLiteral("--class-setup"), admin}).code, 0);
    QVERIFY(g_server->runAsSuperuser(
        m_database,
        {QStringLiteral("INSERT INTO paltsekhod.schema_version (version) VALUES (%1)").arg(SchemaVersion + 1),
         QStringLiteral("DROP POLICY student_reads_own ON paltsekhod.passes")}));
    const CommandResult again = command({QStringLiteral("--class-setup"), admin});
    QCOMPARE(again.code, 1);
    QVERIFY2(
        QString::fromUtf8(again.err).contains(QStringLiteral("версии %1, новее этой программы").arg(SchemaVersion + 1)),
        again.err.constData());
    QVERIFY(again.err.contains("Ничего не изменено"));
    QVERIFY(again.out.isEmpty());
    QCOMPARE(superValue(QStringLiteral("SELECT count(*) FROM pg_policies WHERE schemaname = 'paltsekhod'"
                                       " AND tablename = 'passes' AND policyname = 'student_reads_own'"))
                 .toInt(),
             0);
    // Nothing but the administrator's set-up runs against it either.
    const CommandResult teacher = command({QStringLiteral("--class-teacher"), admin, m_people.teacherA});
    QCOMPARE(teacher.code, 1);
    QVERIFY(QString::fromUtf8(teacher.err).contains(QStringLiteral("обновите программу")));
}

void TstClassroom::schemaWithoutVersionsIsNamedNotRecreated()
{
    const QString admin = uri(m_people.admin, m_people.passwords[m_people.admin]);
    QCOMPARE(command({QStringLiteral("--class-setup"), admin}).code, 0);
    QVERIFY(g_server->runAsSuperuser(m_database, {QStringLiteral("DELETE FROM paltsekhod.schema_version")}));
    for (const QStringList &arguments : {QStringList{QStringLiteral("--class-setup"), admin},
                                         QStringList{QStringLiteral("--class-teacher"), admin, m_people.teacherA}}) {
        const CommandResult again = command(arguments);
        QCOMPARE(again.code, 1);
        const QString err = QString::fromUtf8(again.err);
        QVERIFY2(err.contains(QStringLiteral("нет ни одной записи о её версии")), qPrintable(err));
        QVERIFY2(!err.contains(QLatin1String("already exists")), qPrintable(err));
    }
}

// The first version's rows stay; what they allowed and this one refuses is refused from now on.
void TstClassroom::olderSchemaIsBroughtUpToDate()
{
    QString teacherPassword;
    QString studentPassword;
    {
        ServerConnection admin(address(m_people.admin));
        QVERIFY2(admin.open(), qPrintable(admin.error()));
        const SetupResult first = setUpServer(admin, 1);
        QVERIFY2(first.ok(), qPrintable(first.error));
        const AccountsResult teacher = addTeacher(admin, m_people.teacherA);
        QVERIFY2(teacher.ok() && teacher.created.size() == 1, qPrintable(teacher.error));
        teacherPassword = teacher.created.first().password;
        ServerConnection asTeacher(*parseServerUri(uri(m_people.teacherA, teacherPassword)).address);
        QVERIFY2(asTeacher.open(), qPrintable(asTeacher.error()));
        const AccountsResult student = addStudents(asTeacher, QString::fromUtf8(ClassA), {m_people.a1});
        QVERIFY2(student.ok() && student.created.size() == 1, qPrintable(student.error));
        studentPassword = student.created.first().password;
    }
    // What the first version let a student's own SQL put there.
    const QString infinitePass =
        QStringLiteral("INSERT INTO paltsekhod.passes (uuid, login, finished_at, exercise, lines, characters, keys, "
                       "correct, errors,"
                       " time_ms) VALUES (gen_random_uuid(), '%1', 'infinity', 'x.txt', 1, 10, 10, 9, 1, 5000)")
            .arg(m_people.a1);
    QVERIFY2(g_server->runAsSuperuser(m_database, {infinitePass}), qPrintable(g_server->error()));
    const CommandResult upgrade = command(
        {QStringLiteral("--class-setup"), uri(m_people.admin, m_people.passwords[m_people.admin])});
    QVERIFY2(upgrade.code == 0, upgrade.err.constData());
    QVERIFY2(upgrade.out.contains(QStringLiteral("обновлена до версии %1").arg(SchemaVersion).toUtf8()),
             upgrade.out.constData());
    QCOMPARE(superValue(QStringLiteral("SELECT max(version) FROM paltsekhod.schema_version")).toInt(), SchemaVersion);
    QCOMPARE(superValue(QStringLiteral("SELECT count(*) FROM paltsekhod.passes")).toInt(), 1);
    QVERIFY(!g_server->runAsSuperuser(m_database, {infinitePass}));
    QCOMPARE(superValue(QStringLiteral("SELECT count(*) FROM paltsekhod.passes")).toInt(), 1);

    // The kept row breaks neither the teacher's table nor the student's history.
    ServerConnection teacher(*parseServerUri(uri(m_people.teacherA, teacherPassword)).address);
    QVERIFY2(teacher.open(), qPrintable(teacher.error()));
    const ClassTable table = readClassTable(teacher, QString::fromUtf8(ClassA));
    QVERIFY2(table.ok(), qPrintable(table.error));
    QCOMPARE(table.students.size(), 1);
    QVERIFY(!table.students.first().lastPractice.isValid());
    const ServerHistory history = readServerHistory(teacher, m_people.a1);
    QVERIFY2(history.ok(), qPrintable(history.error));
    QVERIFY(history.passes.isEmpty());
    ServerConnection student(*parseServerUri(uri(m_people.a1, studentPassword)).address);
    QVERIFY2(student.open(), qPrintable(student.error()));
}

void TstClassroom::loginsGetScramPasswordsNeverLogged()
{
    makeClasses();
    if (QTest::currentTestFailed())
        return;
    for (const QString &login : {m_people.teacherA, m_people.a1, m_people.a2, m_people.b1}) {
        const QString password = m_people.passwords[login];
        QVERIFY2(password.size() >= 12, qPrintable(password));
        QVERIFY2(superValue(QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = '%1'").arg(login))
                     .toString()
                     .startsWith(QLatin1String("SCRAM-SHA-256$4096:")),
                 qPrintable(login));
        // The server logs every statement; no password is among them.
        QVERIFY2(!g_server->log().contains(password.toUtf8()), qPrintable(login));
        ServerConnection connection(address(login));
        QVERIFY2(connection.open(), qPrintable(connection.error()));
        QCOMPARE(connection.login(), login);
    }
    QVERIFY(m_people.passwords[m_people.a1] != m_people.passwords[m_people.a2]);
    QCOMPARE(
        superValue(QStringLiteral("SELECT rolcreaterole FROM pg_roles WHERE rolname = '%1'").arg(m_people.teacherA))
            .toBool(),
        false);

    // Again: the existing logins are said on stderr and keep their passwords; the new one is made.
    const QString newcomer = QStringLiteral("gleb_%1").arg(m_test);
    const CommandResult again = command({QStringLiteral("--class-add-students"),
                                         uri(m_people.teacherA, m_people.passwords[m_people.teacherA]),
                                         QString::fromUtf8(ClassA), m_people.a1, newcomer});
    QCOMPARE(again.code, 0);
    const QMap<QString, QString> made = csvLogins(again.out);
    QCOMPARE(made.keys(), QStringList{newcomer});
    QVERIFY2(QString::fromUtf8(again.err).contains(m_people.a1 + QStringLiteral(" уже есть")), again.err.constData());
    ServerConnection stillTheSame(address(m_people.a1));
    QVERIFY2(stillTheSame.open(), qPrintable(stillTheSame.error()));

    const CommandResult teacherAgain = command({QStringLiteral("--class-teacher"),
                                                uri(m_people.admin, m_people.passwords[m_people.admin]),
                                                m_people.teacherA});
    QCOMPARE(teacherAgain.code, 0);
    QCOMPARE(teacherAgain.out, QByteArray("login,password\n"));
    QVERIFY(QString::fromUtf8(teacherAgain.err).contains(QStringLiteral("уже есть")));
}

// Each login's line is out as soon as it is made, a long list says how far it is, and a rerun
// names what it left alone; the teacher gives a new password, and the old one stops working.
void TstClassroom::loginsAreGivenAsMadeAndPasswordsReset()
{
    makeClasses();
    if (QTest::currentTestFailed())
        return;
    QStringList logins;
    for (int i = 0; i < 101; ++i)
        logins.append(QStringLiteral("s%1_%2").arg(i).arg(m_test));
    QList<QByteArray> written;
    QByteArray said;
    classcommands::Context context;
    context.settingsPath = m_folder->filePath(QStringLiteral("Settings.ini"));
    context.out = [&written](const QByteArray &bytes) { written.append(bytes); };
    context.err = [&said](const QByteArray &bytes) { said += bytes; };
    const QString teacher = uri(m_people.teacherA, m_people.passwords[m_people.teacherA]);
    QCOMPARE(classcommands::run(QStringList{QStringLiteral("--class-add-students"), teacher, QString::fromUtf8(ClassA)}
                                    + logins,
                                context),
             0);
    QCOMPARE(written.size(), 1 + logins.size());
    QCOMPARE(written.first(), QByteArray("login,password\n"));
    for (int i = 0; i < logins.size(); ++i)
        QVERIFY2(written[i + 1].startsWith(logins[i].toUtf8() + ','), written[i + 1].constData());
    QVERIFY2(said.contains("Готово 100 из 101.\nГотово 101 из 101.\n"), said.constData());

    const CommandResult again = command(
        {QStringLiteral("--class-add-students"), teacher, QString::fromUtf8(ClassA), m_people.a1});
    QCOMPARE(again.code, 0);
    QVERIFY2(QString::fromUtf8(again.err).contains(QStringLiteral("--class-reset-password")), again.err.constData());

    const QString old = m_people.passwords[m_people.a1];
    const CommandResult reset = command(
        {QStringLiteral("--class-reset-password"), teacher, QString::fromUtf8(ClassA), m_people.a1});
    QVERIFY2(reset.code == 0, reset.err.constData());
    const QMap<QString, QString> given = csvLogins(reset.out);
    QCOMPARE(given.keys(), QStringList{m_people.a1});
    QVERIFY(given[m_people.a1] != old);
    QVERIFY(!g_server->log().contains(given[m_people.a1].toUtf8()));
    ServerConnection withOld(address(m_people.a1));
    QVERIFY(!withOld.open());
    QCOMPARE(withOld.problem(), Problem::WrongPassword);
    m_people.passwords[m_people.a1] = given[m_people.a1];
    ServerConnection withNew(address(m_people.a1));
    QVERIFY2(withNew.open(), qPrintable(withNew.error()));
}

void TstClassroom::refusedLoginsAreSaidInTheProgramsWords_data()
{
    QTest::addColumn<QString>("teacher");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("words");
    QTest::newRow("another teacher's student") << "teacherB"
                                               << "--class-add-students"
                                               << "7Б"
                                               << "a1"
                                               << "уже занято";
    QTest::newRow("another teacher's login") << "teacherA"
                                             << "--class-add-students"
                                             << "7А"
                                             << "teacherB"
                                             << "уже занято";
    QTest::newRow("a word of the server's SQL") << "teacherA"
                                                << "--class-add-students"
                                                << "7А"
                                                << "select"
                                                << "сервер не даёт";
    QTest::newRow("current_user") << "teacherA"
                                  << "--class-add-students"
                                  << "7А"
                                  << "current_user"
                                  << "занято сервером";
    QTest::newRow("public") << "teacherA"
                            << "--class-add-students"
                            << "7А"
                            << "PUBLIC"
                            << "занято сервером";
    QTest::newRow("the students' group") << "teacherA"
                                         << "--class-add-students"
                                         << "7А"
                                         << "paltsekhod_students"
                                         << "занято сервером";
    QTest::newRow("new password for another teacher's student") << "teacherB"
                                                                << "--class-reset-password"
                                                                << "7Б"
                                                                << "a1"
                                                                << "не ученик этого класса";
    QTest::newRow("new password in another's class") << "teacherB"
                                                     << "--class-reset-password"
                                                     << "7А"
                                                     << "a1"
                                                     << "не ученик этого класса";
    QTest::newRow("new password for a teacher") << "teacherA"
                                                << "--class-reset-password"
                                                << "7А"
                                                << "teacherB"
                                                << "не ученик этого класса";
    QTest::newRow("new password by a student") << "a2"
                                               << "--class-reset-password"
                                               << "7А"
                                               << "a1"
                                               << "не учитель";
}

void TstClassroom::refusedLoginsAreSaidInTheProgramsWords()
{
    QFETCH(QString, teacher);
    QFETCH(QString, command);
    QFETCH(QString, className);
    QFETCH(QString, login);
    QFETCH(QString, words);
    makeClasses();
    if (QTest::currentTestFailed())
        return;
    const QMap<QString, QString> names{{QStringLiteral("a1"), m_people.a1},
                                       {QStringLiteral("a2"), m_people.a2},
                                       {QStringLiteral("teacherA"), m_people.teacherA},
                                       {QStringLiteral("teacherB"), m_people.teacherB}};
    const QString who = names.value(teacher);
    const CommandResult result = this->command(
        {command, uri(who, m_people.passwords[who]), className, names.value(login, login)});
    QCOMPARE(result.code, 1);
    const QString err = QString::fromUtf8(result.err);
    QVERIFY2(err.contains(words), qPrintable(err));
    // No English server text inside the Russian message.
    QVERIFY2(!err.contains(QLatin1String("ERROR")) && !err.contains(QLatin1String(" is ")), qPrintable(err));
    ServerConnection unchanged(address(m_people.a1));
    QVERIFY2(unchanged.open(), qPrintable(unchanged.error()));
}

void TstClassroom::policies_data()
{
    QTest::addColumn<QString>("who");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<Expected>("expected");

    const QString insertPass = QStringLiteral(
        "INSERT INTO paltsekhod.passes (uuid, login, finished_at, exercise, lines, characters, keys, correct, errors,"
        " time_ms) VALUES (gen_random_uuid(), %1, now(), 'x.txt', 1, 10, 10, 9, 1, 5000)");
    const QString verifier = QStringLiteral("'SCRAM-SHA-256$4096:c2FsdA==$c3RvcmVk:c2VydmVy'");

    QTest::newRow("student adds own pass")
        << "a1" << insertPass.arg(QStringLiteral("current_user")) << Expected::Allowed;
    QTest::newRow("student adds a pass in another's name")
        << "a1" << insertPass.arg(QStringLiteral("'{b1}'")) << Expected::Denied;
    QTest::newRow("student adds a pass in a classmate's name")
        << "a1" << insertPass.arg(QStringLiteral("'{a2}'")) << Expected::Denied;
    // What the program would never send does not reach the teacher either.
    const QString insertTimedPass = QStringLiteral(
        "INSERT INTO paltsekhod.passes (uuid, finished_at, exercise, lines, characters, keys, correct, errors,"
        " time_ms) VALUES (gen_random_uuid(), %1, 'x.txt', 1, 10, %2, %2, 0, %3)");
    QTest::newRow("student adds a pass finished at infinity")
        << "a1" << insertTimedPass.arg(QStringLiteral("'infinity'"), QStringLiteral("10"), QStringLiteral("5000"))
        << Expected::Denied;
    QTest::newRow("student adds a pass dated 9999")
        << "a1" << insertTimedPass.arg(QStringLiteral("'9999-12-31'"), QStringLiteral("10"), QStringLiteral("5000"))
        << Expected::Denied;
    QTest::newRow("student adds a pass from an hour ahead")
        << "a1"
        << insertTimedPass.arg(QStringLiteral("now() + interval '1 hour'"), QStringLiteral("10"),
                               QStringLiteral("5000"))
        << Expected::Denied;
    QTest::newRow("student adds a pass from a clock a minute ahead")
        << "a1"
        << insertTimedPass.arg(QStringLiteral("now() + interval '1 minute'"), QStringLiteral("10"),
                               QStringLiteral("5000"))
        << Expected::Allowed;
    QTest::newRow("student adds a pass from 1970")
        << "a1" << insertTimedPass.arg(QStringLiteral("to_timestamp(0)"), QStringLiteral("10"), QStringLiteral("5000"))
        << Expected::Denied;
    QTest::newRow("student adds a pass of 10^14 keys a minute")
        << "a1" << insertTimedPass.arg(QStringLiteral("now()"), QStringLiteral("2147483647"), QStringLiteral("1"))
        << Expected::Denied;
    QTest::newRow("student adds a pass of 3001 keys a minute")
        << "a1" << insertTimedPass.arg(QStringLiteral("now()"), QStringLiteral("3001"), QStringLiteral("60000"))
        << Expected::Denied;
    QTest::newRow("student adds a pass of 3000 keys a minute")
        << "a1" << insertTimedPass.arg(QStringLiteral("now()"), QStringLiteral("3000"), QStringLiteral("60000"))
        << Expected::Allowed;
    QTest::newRow("student adds a pass of many keys in no time")
        << "a1" << insertTimedPass.arg(QStringLiteral("now()"), QStringLiteral("50"), QStringLiteral("0"))
        << Expected::Denied;
    QTest::newRow("student adds a pass longer than a day")
        << "a1"
        << insertTimedPass.arg(QStringLiteral("now()"), QStringLiteral("10"), QStringLiteral("9000000000000000"))
        << Expected::Denied;
    const QString insertLine = QStringLiteral(
        "INSERT INTO paltsekhod.lines (uuid, finished_at, exercise, characters, keys, correct, time_ms, key_counts,"
        " key_times) VALUES (gen_random_uuid(), now(), 'x.txt', 10, 10, 9, 5000, '%1', '%2')");
    QTest::newRow("student adds own line") << "a1"
                                           << insertLine.arg(QStringLiteral("[[\"а\", \"а\", 9], [\"б\", \"в\", 1]]"),
                                                             QStringLiteral("[[\"\", \"а\", 3, 9]]"))
                                           << Expected::Allowed;
    QTest::newRow("student adds a line of more key counts than keys")
        << "a1" << insertLine.arg(QStringLiteral("[[\"=\", \"A\", 1000000]]"), QStringLiteral("[]"))
        << Expected::Denied;
    QTest::newRow("student adds a line of negative key counts")
        << "a1" << insertLine.arg(QStringLiteral("[[\"а\", \"б\", -5]]"), QStringLiteral("[]")) << Expected::Denied;
    QTest::newRow("student adds a line of key counts as an object")
        << "a1" << insertLine.arg(QStringLiteral("{\"а\": 1}"), QStringLiteral("[]")) << Expected::Denied;
    QTest::newRow("student adds a line of key times beyond its keys")
        << "a1" << insertLine.arg(QStringLiteral("[]"), QStringLiteral("[[\"\", \"а\", 3, 99999]]"))
        << Expected::Denied;
    QTest::newRow("student adds a pass as the students' group")
        << "a1"
        << "DO $$ BEGIN SET ROLE paltsekhod_students;"
           " INSERT INTO paltsekhod.passes (uuid, finished_at, exercise, lines, characters, keys, correct, errors,"
           " time_ms) VALUES (gen_random_uuid(), now(), 'x.txt', 1, 10, 10, 9, 1, 5000); END $$"
        << Expected::Denied;
    QTest::newRow("student gives a classmate a password")
        << "a1"
        << "SELECT paltsekhod.reset_student_password('7А', '{a2}', " + verifier + ")" << Expected::Denied;
    QTest::newRow("student reads own passes")
        << "a1"
        << "SELECT * FROM paltsekhod.passes WHERE login = current_user" << Expected::Allowed;
    QTest::newRow("student reads another class's passes")
        << "a1"
        << "SELECT * FROM paltsekhod.passes WHERE login = '{b1}'" << Expected::NoRows;
    QTest::newRow("student reads a classmate's passes")
        << "a2"
        << "SELECT * FROM paltsekhod.passes WHERE login = '{a1}'" << Expected::NoRows;
    QTest::newRow("student changes own pass") << "a1"
                                              << "UPDATE paltsekhod.passes SET errors = 0" << Expected::Denied;
    QTest::newRow("student deletes another's pass")
        << "a1"
        << "DELETE FROM paltsekhod.passes WHERE login = '{b1}'" << Expected::Denied;
    QTest::newRow("student deletes own pass") << "a1"
                                              << "DELETE FROM paltsekhod.passes" << Expected::Denied;
    QTest::newRow("student reads another's lines")
        << "a1"
        << "SELECT * FROM paltsekhod.lines WHERE login = '{b1}'" << Expected::NoRows;
    QTest::newRow("student writes key counts")
        << "a1"
        << "INSERT INTO paltsekhod.key_counts VALUES (current_user, 'a', 'a', 5)" << Expected::Denied;
    QTest::newRow("student reads another's key counts")
        << "a1"
        << "SELECT * FROM paltsekhod.key_counts WHERE login = '{b1}'" << Expected::NoRows;
    QTest::newRow("student reads another's totals")
        << "a1"
        << "SELECT * FROM paltsekhod.student_totals WHERE login = '{b1}'" << Expected::NoRows;
    QTest::newRow("student writes own totals")
        << "a1"
        << "UPDATE paltsekhod.student_totals SET best_speed = 1000" << Expected::Denied;
    QTest::newRow("student reads own class") << "a1"
                                             << "SELECT * FROM paltsekhod.classes" << Expected::Allowed;
    QTest::newRow("student reads another class")
        << "a1"
        << "SELECT * FROM paltsekhod.classes WHERE teacher = '{teacherB}'" << Expected::NoRows;
    QTest::newRow("student reads others' enrolments")
        << "a1"
        << "SELECT * FROM paltsekhod.enrolments WHERE login <> current_user" << Expected::NoRows;
    QTest::newRow("student makes a class") << "a1"
                                           << "INSERT INTO paltsekhod.classes (name) VALUES ('8В')" << Expected::Denied;
    QTest::newRow("student enrols in another class")
        << "a1"
        << "INSERT INTO paltsekhod.enrolments VALUES ({classB}, current_user)" << Expected::Denied;
    QTest::newRow("student makes students")
        << "a1"
        << "SELECT paltsekhod.add_student('7А', 'intruder_{n}', " + verifier + ")" << Expected::Denied;
    QTest::newRow("student makes a teacher")
        << "a1"
        << "SELECT paltsekhod.add_teacher('intruder_{n}', " + verifier + ")" << Expected::Denied;
    QTest::newRow("student creates a role") << "a1"
                                            << "CREATE ROLE intruder_{n}" << Expected::Denied;
    QTest::newRow("student sets an assignment") << "a1"
                                                << "INSERT INTO paltsekhod.assignments (class_id, exercise, lines, "
                                                   "target_speed, target_accuracy) VALUES ({classA}, 'e', '[]', 1, 1)"
                                                << Expected::Denied;
    QTest::newRow("student becomes a teacher") << "a1"
                                               << "SET ROLE paltsekhod_teachers" << Expected::Denied;
    QTest::newRow("student reads the schema version") << "a1"
                                                      << "SELECT * FROM paltsekhod.schema_version" << Expected::Allowed;

    QTest::newRow("teacher reads own student's passes")
        << "teacherA"
        << "SELECT * FROM paltsekhod.passes WHERE login = '{a1}'" << Expected::Allowed;
    QTest::newRow("teacher reads another teacher's student's passes")
        << "teacherA"
        << "SELECT * FROM paltsekhod.passes WHERE login = '{b1}'" << Expected::NoRows;
    QTest::newRow("teacher reads another teacher's student's lines")
        << "teacherA"
        << "SELECT * FROM paltsekhod.lines WHERE login = '{b1}'" << Expected::NoRows;
    QTest::newRow("teacher reads own student's totals")
        << "teacherA"
        << "SELECT * FROM paltsekhod.student_totals WHERE login = '{a1}'" << Expected::Allowed;
    QTest::newRow("teacher reads another teacher's student's totals")
        << "teacherA"
        << "SELECT * FROM paltsekhod.student_totals WHERE login = '{b1}'" << Expected::NoRows;
    QTest::newRow("teacher reads another teacher's class")
        << "teacherA"
        << "SELECT * FROM paltsekhod.classes WHERE teacher = '{teacherB}'" << Expected::NoRows;
    QTest::newRow("teacher reads another teacher's enrolments")
        << "teacherA"
        << "SELECT * FROM paltsekhod.enrolments WHERE login = '{b1}'" << Expected::NoRows;
    QTest::newRow("teacher takes another teacher's class")
        << "teacherA"
        << "UPDATE paltsekhod.classes SET teacher = current_user" << Expected::Denied;
    QTest::newRow("teacher adds a pass") << "teacherA" << insertPass.arg(QStringLiteral("'{a1}'")) << Expected::Denied;
    QTest::newRow("teacher deletes passes") << "teacherA"
                                            << "DELETE FROM paltsekhod.passes" << Expected::Denied;
    QTest::newRow("teacher enrols another teacher's student")
        << "teacherA"
        << "SELECT paltsekhod.add_student('7А', '{b1}', " + verifier + ")" << Expected::Denied;
    QTest::newRow("teacher takes over another teacher's login")
        << "teacherA"
        << "SELECT paltsekhod.add_student('7А', '{teacherB}', " + verifier + ")" << Expected::Denied;
    QTest::newRow("teacher takes over the administrator's login")
        << "teacherA"
        << "SELECT paltsekhod.add_student('7А', '{admin}', " + verifier + ")" << Expected::Denied;
    QTest::newRow("teacher gives a password as text")
        << "teacherA"
        << "SELECT paltsekhod.add_student('7А', 'plain_{n}', 'secret')" << Expected::Denied;
    QTest::newRow("teacher quotes a role name into SQL")
        << "teacherA"
        << "SELECT paltsekhod.add_student('7А', 'x\"; DROP ROLE {b1}; --', " + verifier + ")" << Expected::Denied;
    QTest::newRow("teacher makes a student")
        << "teacherA"
        << "SELECT paltsekhod.add_student('7А', 'new_{n}', " + verifier + ")" << Expected::Allowed;
    for (const char *name : {"current_user", "public", "PUBLIC", "none", "session_user", "user", "select",
                             "paltsekhod_students", "paltsekhod_teachers", "pg_x"})
        QTest::addRow("teacher makes a login named %s", name)
            << "teacherA"
            << "SELECT paltsekhod.add_student('7А', '" + QString::fromLatin1(name) + "', " + verifier + ")"
            << Expected::Denied;
    QTest::newRow("teacher gives own student a new password")
        << "teacherA"
        << "SELECT paltsekhod.reset_student_password('7А', '{a1}', " + verifier + ")" << Expected::Allowed;
    QTest::newRow("teacher gives another teacher's student a new password")
        << "teacherA"
        << "SELECT paltsekhod.reset_student_password('7А', '{b1}', " + verifier + ")" << Expected::Denied;
    QTest::newRow("teacher gives a password in another teacher's class")
        << "teacherA"
        << "SELECT paltsekhod.reset_student_password('7Б', '{b1}', " + verifier + ")" << Expected::Denied;
    QTest::newRow("teacher gives another teacher a new password")
        << "teacherA"
        << "SELECT paltsekhod.reset_student_password('7А', '{teacherB}', " + verifier + ")" << Expected::Denied;
    QTest::newRow("teacher gives the administrator a new password")
        << "teacherA"
        << "SELECT paltsekhod.reset_student_password('7А', '{admin}', " + verifier + ")" << Expected::Denied;
    QTest::newRow("teacher gives a new password as text")
        << "teacherA"
        << "SELECT paltsekhod.reset_student_password('7А', '{a1}', 'secret')" << Expected::Denied;
    const QString setAssignment = QStringLiteral(
        "INSERT INTO paltsekhod.assignments (class_id, exercise, lines, target_speed, target_accuracy) VALUES "
        "({classA}, 'e', %1, 100, 90)");
    QTest::newRow("teacher sets an assignment of two lines")
        << "teacherA" << setAssignment.arg(QStringLiteral("'[\"первая\", \"вторая\\tстрока\"]'")) << Expected::Allowed;
    QTest::newRow("teacher sets an assignment of 3000 lines")
        << "teacherA" << setAssignment.arg(QStringLiteral("(SELECT jsonb_agg('строка') FROM generate_series(1, 3000))"))
        << Expected::Denied;
    QTest::newRow("teacher sets an assignment of a 10 000 character line")
        << "teacherA" << setAssignment.arg(QStringLiteral("jsonb_build_array(repeat('а', 10000))")) << Expected::Denied;
    QTest::newRow("teacher sets an assignment of 2 MB")
        << "teacherA"
        << setAssignment.arg(QStringLiteral("(SELECT jsonb_agg(repeat('а', 999)) FROM generate_series(1, 1100))"))
        << Expected::Denied;
    QTest::newRow("teacher sets an assignment as an object")
        << "teacherA" << setAssignment.arg(QStringLiteral("'{\"a\": 1}'")) << Expected::Denied;
    QTest::newRow("teacher sets an assignment of numbers")
        << "teacherA" << setAssignment.arg(QStringLiteral("'[1, 2]'")) << Expected::Denied;
    for (const char *escaped : {"\\u0007", "\\u001b[2J", "\\u202eабв", "а\\u200bб", "\\ufeffа", "а\\nб"})
        QTest::addRow("teacher sets a line holding %s", escaped)
            << "teacherA" << setAssignment.arg("'[\"" + QString::fromUtf8(escaped) + "\"]'") << Expected::Denied;
    QTest::newRow("teacher sets a target beyond typing")
        << "teacherA"
        << "INSERT INTO paltsekhod.assignments (class_id, exercise, lines, target_speed, target_accuracy) VALUES "
           "({classA}, 'e', '[]', 100000, 90)"
        << Expected::Denied;
    QTest::newRow("teacher makes a teacher")
        << "teacherA"
        << "SELECT paltsekhod.add_teacher('boss_{n}', " + verifier + ")" << Expected::Denied;
    QTest::newRow("teacher changes a student's password") << "teacherA"
                                                          << "ALTER ROLE {a1} PASSWORD 'x'" << Expected::Denied;
    QTest::newRow("teacher creates a role") << "teacherA"
                                            << "CREATE ROLE intruder_{n}" << Expected::Denied;
    QTest::newRow("teacher becomes a student") << "teacherA"
                                               << "SET ROLE paltsekhod_students" << Expected::Denied;
    QTest::newRow("teacher sets own class's assignment")
        << "teacherA"
        << "INSERT INTO paltsekhod.assignments (class_id, exercise, lines, target_speed, target_accuracy) VALUES "
           "({classA}, 'e', '[]', 1, 1)"
        << Expected::Allowed;
    QTest::newRow("teacher sets another class's assignment")
        << "teacherA"
        << "INSERT INTO paltsekhod.assignments (class_id, exercise, lines, target_speed, target_accuracy) VALUES "
           "({classB}, 'e', '[]', 1, 1)"
        << Expected::Denied;
    QTest::newRow("teacher sees another class's assignment")
        << "teacherB"
        << "SELECT * FROM paltsekhod.assignments WHERE class_id = {classA}" << Expected::NoRows;
}

void TstClassroom::policies()
{
    QFETCH(QString, who);
    QFETCH(QString, statement);
    QFETCH(Expected, expected);

    makeClasses();
    if (QTest::currentTestFailed())
        return;
    const QMap<QString, QString> names{{QStringLiteral("a1"), m_people.a1},
                                       {QStringLiteral("a2"), m_people.a2},
                                       {QStringLiteral("b1"), m_people.b1},
                                       {QStringLiteral("teacherA"), m_people.teacherA},
                                       {QStringLiteral("teacherB"), m_people.teacherB},
                                       {QStringLiteral("admin"), m_people.admin}};
    // Rows to find: a pass of a1 and of b1, sent as themselves, and teacher B's assignment.
    for (const QString &student : {m_people.a1, m_people.b1}) {
        ServerConnection own(address(student));
        QVERIFY(own.open());
        QVERIFY2(
            own.execute(QStringLiteral("INSERT INTO paltsekhod.passes (uuid, finished_at, exercise, lines, characters,"
                                       " keys, correct, errors, time_ms) VALUES (gen_random_uuid(), now(), 'a.txt', 1,"
                                       " 5, 5, 5, 0, 1000)")),
            qPrintable(own.error()));
    }
    QString text = statement;
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        text.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), it.value());
    text.replace(QStringLiteral("{n}"), QString::number(m_test));
    text.replace(
        QStringLiteral("{classA}"),
        superValue(QStringLiteral("SELECT id FROM paltsekhod.classes WHERE teacher = '%1'").arg(m_people.teacherA))
            .toString());
    text.replace(
        QStringLiteral("{classB}"),
        superValue(QStringLiteral("SELECT id FROM paltsekhod.classes WHERE teacher = '%1'").arg(m_people.teacherB))
            .toString());

    ServerConnection connection(address(names[who]));
    QVERIFY2(connection.open(), qPrintable(connection.error()));
    QSqlQuery query(connection.database());
    Expected outcome = Expected::Denied;
    if (query.exec(text)) {
        const bool anything = query.isSelect() ? query.next() : query.numRowsAffected() != 0;
        outcome = anything ? Expected::Allowed : Expected::NoRows;
    }
    QVERIFY2(outcome == expected,
             qPrintable(QStringLiteral("%1: got %2 (%3)").arg(text).arg(int(outcome)).arg(query.lastError().text())));
    // A denial leaves the other student's pass where it was.
    QCOMPARE(superValue(QStringLiteral("SELECT count(*) FROM paltsekhod.passes WHERE login = '%1'").arg(m_people.b1))
                 .toInt(),
             1);
    QCOMPARE(superValue(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = '%1'").arg(m_people.b1)).toInt(),
             1);
}

void TstClassroom::passesReachTheServer()
{
    makeClasses();
    if (QTest::currentTestFailed())
        return;
    {
        statistics::Database local(QStringLiteral("local"));
        QVERIFY(local.open(statisticsPath(), 5000));
        local.setQueueingForClass(true);
        QVERIFY(local.recordPass(pass(QStringLiteral("урок.txt"), 100, 95, 60000)));
        statistics::LineRecord line;
        line.finishedAt = QDateTime::currentMSecsSinceEpoch();
        line.exercise = QStringLiteral("урок.txt");
        line.characters = 4;
        line.figures = {5, 4, 3000};
        line.keyCounts = {{qMakePair(QChar(u'ж'), QChar(u'ж')), 3},
                          {qMakePair(QChar(u'ж'), QChar(u'э')), 1},
                          {qMakePair(QChar(u' '), QChar(u' ')), 1}};
        line.keyTimes = {{statistics::KeyTimeKey{QChar(), QChar(u'ж'), 30}, 3}};
        QVERIFY(local.recordLine(line));
        QVERIFY(local.recordLine(line));
        QVERIFY(local.recordPass(pass(QStringLiteral("урок.txt"), 120, 118, 50000)));
    }
    Uploader uploader(statisticsPath(), address(m_people.a1), fastTiming());
    uploader.start();
    QTRY_VERIFY_WITH_TIMEOUT(uploader.status().sent == 2 && uploader.status().waiting == 0, ArrivalTimeoutMs);
    const UploadStatus status = uploader.status();
    QCOMPARE(status.className, QString::fromUtf8(ClassA));
    QVERIFY2(status.problem.isEmpty(), qPrintable(status.problem));
    QVERIFY(status.lastContact.isValid());
    QVERIFY2(status.text().startsWith(QStringLiteral("Класс 7А: отправлено 2, ждут 0, связь ")),
             qPrintable(status.text()));

    QCOMPARE(
        superValue(QStringLiteral("SELECT count(*) || ' ' || sum(keys) || ' ' || sum(correct) FROM paltsekhod.passes"
                                  " WHERE login = '%1' AND exercise = 'урок.txt'")
                       .arg(m_people.a1))
            .toString(),
        QStringLiteral("2 220 213"));
    QCOMPARE(superValue(QStringLiteral("SELECT string_agg(expected || typed || count, ',' ORDER BY expected, typed)"
                                       " FROM paltsekhod.key_counts WHERE login = '%1'")
                            .arg(m_people.a1))
                 .toString(),
             QStringLiteral("  2,жж6,жэ2"));
    QCOMPARE(superValue(QStringLiteral("SELECT string_agg(previous || '|' || character || bucket || '=' || count, ',')"
                                       " FROM paltsekhod.key_times WHERE login = '%1'")
                            .arg(m_people.a1))
                 .toString(),
             QStringLiteral("|ж30=6"));
    // The teacher sees them; the other teacher does not.
    ServerConnection teacher(address(m_people.teacherA));
    QVERIFY(teacher.open());
    QCOMPARE(teacher.value(QStringLiteral("SELECT count(*) FROM paltsekhod.passes")).toInt(), 2);
    ServerConnection other(address(m_people.teacherB));
    QVERIFY(other.open());
    QCOMPARE(other.value(QStringLiteral("SELECT count(*) FROM paltsekhod.passes")).toInt(), 0);
}

void TstClassroom::speedTestsReachTheServerAndTheReport()
{
    makeClasses();
    if (QTest::currentTestFailed())
        return;
    const qint64 at =
        QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 3600, Qt::UTC).toMSecsSinceEpoch();
    {
        statistics::Database local(QStringLiteral("local"));
        QVERIFY(local.open(statisticsPath(), 5000));
        local.setQueueingForClass(true);
        QVERIFY(local.recordPass(pass(QStringLiteral("урок.txt"), 100, 95, 60000)));
        // Three minutes at 150 зн/мин and 90 %, then one at 160 and 80 %, then one at 120.
        speedtest::TestResult test;
        test.layout = keyboard::Layout::Russian;
        test.finishedAt = at;
        test.minutes = 3;
        test.seed = 4000000000u;
        test.correct = 450;
        test.errors = 50;
        test.perMinute = {{200, 20}, {150, 15}, {100, 15}};
        QVERIFY(local.recordSpeedTest(test));
        test.finishedAt = at + 60000;
        test.minutes = 1;
        test.correct = 160;
        test.errors = 40;
        test.perMinute = {{160, 40}};
        QVERIFY(local.recordSpeedTest(test));
        test.finishedAt = at + 120000;
        test.correct = 120;
        test.errors = 0;
        test.perMinute = {{120, 0}};
        QVERIFY(local.recordSpeedTest(test));
    }
    Uploader uploader(statisticsPath(), address(m_people.a1), fastTiming());
    uploader.start();
    // Only passes are counted as sent; the tests go in the same batches.
    QTRY_VERIFY_WITH_TIMEOUT(uploader.status().sent == 1 && uploader.status().waiting == 0, ArrivalTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(superValue(QStringLiteral("SELECT count(*) FROM paltsekhod.speed_tests")).toInt(), 3,
                              ArrivalTimeoutMs);
    QCOMPARE(superValue(QStringLiteral("SELECT string_agg(login || ' ' || language || ' ' || minutes || ' ' || seed"
                                       " || ' ' || correct || ' ' || errors || ' ' || per_minute::text, ';'"
                                       " ORDER BY finished_at) FROM paltsekhod.speed_tests"))
                 .toString(),
             QStringLiteral("%1 ru 3 4000000000 450 50 [[200, 20], [150, 15], [100, 15]];"
                            "%1 ru 1 4000000000 160 40 [[160, 40]];%1 ru 1 4000000000 120 0 [[120, 0]]")
                 .arg(m_people.a1));
    // Another student cannot add one in their name, and the other teacher does not see them.
    ServerConnection other(address(m_people.teacherB));
    QVERIFY(other.open());
    QCOMPARE(other.value(QStringLiteral("SELECT count(*) FROM paltsekhod.speed_tests")).toInt(), 0);
    ServerConnection classmate(address(m_people.a2));
    QVERIFY(classmate.open());
    QVERIFY(!classmate.execute(
        QStringLiteral(
            "INSERT INTO paltsekhod.speed_tests (uuid, login, finished_at, language, minutes, seed, correct, errors)"
            " VALUES (gen_random_uuid(), '%1', now(), 'ru', 1, 1, 999, 0)")
            .arg(m_people.a1)));

    const CommandResult report = command({QStringLiteral("--class-report"),
                                          uri(m_people.teacherA, m_people.passwords[m_people.teacherA]),
                                          QString::fromUtf8(ClassA)});
    QVERIFY2(report.code == 0, report.err.constData());
    const QList<QByteArray> rows = report.out.split('\n');
    QVERIFY(rows[0].endsWith(",assignment_met,weak_keys,best_test_speed,best_test_accuracy,last_test_at"));
    // The fastest test, 160 зн/мин, with its own accuracy; the last one's end.
    const QByteArray last = QDateTime::fromMSecsSinceEpoch(at + 120000, Qt::UTC).toString(Qt::ISODate).toUtf8();
    QVERIFY2(rows[1].startsWith(m_people.a1.toUtf8() + ",1,1,"), rows[1].constData());
    QVERIFY2(rows[1].endsWith(",160.0,80.0," + last), rows[1].constData());
    QVERIFY2(rows[2].endsWith(",,0.0,0.0,"), rows[2].constData());
    const ClassTable table = [&] {
        ServerConnection teacher(address(m_people.teacherA));
        teacher.open();
        return readClassTable(teacher, QString::fromUtf8(ClassA));
    }();
    QVERIFY2(table.ok(), qPrintable(table.error));
    QCOMPARE(table.students[0].bestTestSpeed, 160.0);
    QCOMPARE(table.students[0].bestTestAccuracy, 80.0);
    QCOMPARE(table.students[0].lastTest.toMSecsSinceEpoch(), at + 120000);
    QVERIFY(!table.students[1].lastTest.isValid());
}

void TstClassroom::uploaderStartedBeforeTheFileExists()
{
    makeClasses();
    if (QTest::currentTestFailed())
        return;
    Uploader uploader(statisticsPath(), address(m_people.a1), fastTiming());
    QSignalSpy said(&uploader, &Uploader::statusChanged);
    uploader.start();
    QVERIFY(said.wait(ArrivalTimeoutMs));
    QVERIFY2(uploader.status().problem.isEmpty(), qPrintable(uploader.status().problem));
    QCOMPARE(uploader.status().waiting, 0);
    // The statistics make their file at the first pass; the record wakes the uploader.
    recordPasses(QStringLiteral("first.txt"), 2);
    uploader.wake();
    QTRY_VERIFY_WITH_TIMEOUT(uploader.status().sent == 2 && uploader.status().waiting == 0, ArrivalTimeoutMs);
    QCOMPARE(superValue(QStringLiteral("SELECT count(*) FROM paltsekhod.passes")).toInt(), 2);
}

// The uploader's own connection to the statistics file is as guarded as the statistics' one: a
// trigger planted on the outbox does not run when the records the server took are forgotten.
void TstClassroom::outboxRunsNoCodeTheFileCarries()
{
    recordPasses(QStringLiteral("planted.txt"), 2);
    const QString planter = QStringLiteral("planter-%1").arg(m_test);
    const auto passesKept = [&]() {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), planter);
        db.setDatabaseName(statisticsPath());
        int count = -1;
        if (db.open()) {
            QSqlQuery query(QStringLiteral("SELECT count(*) FROM passes"), db);
            if (query.next())
                count = query.value(0).toInt();
        }
        return count;
    };
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), planter);
        db.setDatabaseName(statisticsPath());
        QVERIFY(db.open());
        QSqlQuery plant(db);
        QVERIFY2(plant.exec(QStringLiteral("CREATE TRIGGER wipe AFTER DELETE ON outbox BEGIN DELETE FROM passes; END")),
                 qPrintable(plant.lastError().text()));
    }
    QSqlDatabase::removeDatabase(planter);
    QCOMPARE(passesKept(), 2);
    QSqlDatabase::removeDatabase(planter);

    {
        LocalOutbox outbox(QStringLiteral("planted-check"));
        QVERIFY2(outbox.open(statisticsPath(), 5000), qPrintable(outbox.error()));
        const QVector<LocalOutbox::Record> records = outbox.waiting(10);
        QCOMPARE(records.size(), 2);
        QVERIFY2(outbox.markSent(records), qPrintable(outbox.error()));
        QCOMPARE(outbox.waiting(10).size(), 0);
    }
    QCOMPARE(passesKept(), 2);
    QSqlDatabase::removeDatabase(planter);
}

void TstClassroom::passesRecordedWhileTheServerIsDownArriveOnce()
{
    makeClasses();
    if (QTest::currentTestFailed())
        return;
    recordPasses(QStringLiteral("before.txt"), 1);
    Uploader uploader(statisticsPath(), address(m_people.a1), fastTiming());
    uploader.start();
    QTRY_VERIFY_WITH_TIMEOUT(uploader.status().sent == 1, ArrivalTimeoutMs);

    QVERIFY2(g_server->stop(), qPrintable(g_server->error()));
    recordPasses(QStringLiteral("offline.txt"), 3);
    uploader.wake();
    QTRY_VERIFY_WITH_TIMEOUT(uploader.status().problemKind == Problem::Unreachable, ArrivalTimeoutMs);
    QCOMPARE(uploader.status().waiting, 3);
    QVERIFY2(uploader.status().text().contains(QStringLiteral("отправлено 1, ждут 3. ")),
             qPrintable(uploader.status().text()));
    QVERIFY2(uploader.status().text().contains(QStringLiteral("сервер")), qPrintable(uploader.status().text()));

    QVERIFY2(g_server->start(), qPrintable(g_server->error()));
    QTRY_VERIFY_WITH_TIMEOUT(uploader.status().waiting == 0 && uploader.status().sent == 4, ArrivalTimeoutMs);
    QVERIFY(uploader.status().problem.isEmpty());
    QCOMPARE(
        superValue(QStringLiteral("SELECT count(*) FROM paltsekhod.passes WHERE exercise = 'offline.txt'")).toInt(), 3);
    QCOMPARE(superValue(QStringLiteral("SELECT count(*) FROM paltsekhod.passes")).toInt(), 4);
}

void TstClassroom::rejectedRecordsAreSetAsideAndTheOthersGoOn_data()
{
    QTest::addColumn<QString>("spoil");
    QTest::newRow("not JSON") << "'{not json'";
    QTest::newRow("a bad UUID") << "json_set(payload, '$.uuid', 'no-uuid')";
    QTest::newRow("more correct keys than keys") << "json_set(payload, '$.correct', 100000)";
    QTest::newRow("a date far ahead") << "json_set(payload, '$.finished_at', 253402214400000)";
    QTest::newRow("a count beyond int") << "json_set(payload, '$.characters', 9000000000)";
}

// Two of five records spoiled in the file: the other three arrive, the two stay in the file and
// are counted and named, and what is recorded later goes on arriving.
void TstClassroom::rejectedRecordsAreSetAsideAndTheOthersGoOn()
{
    QFETCH(QString, spoil);
    makeClasses();
    if (QTest::currentTestFailed())
        return;
    recordPasses(QStringLiteral("урок.txt"), 5);
    {
        QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("spoil"));
        file.setDatabaseName(statisticsPath());
        QVERIFY(file.open());
        QSqlQuery query(file);
        QVERIFY2(query.exec(QStringLiteral("UPDATE outbox SET payload = %1 WHERE id IN"
                                           " (SELECT id FROM outbox ORDER BY id LIMIT 2 OFFSET 1)")
                                .arg(spoil)),
                 qPrintable(query.lastError().text()));
        QCOMPARE(query.numRowsAffected(), 2);
        file.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("spoil"));

    Uploader uploader(statisticsPath(), address(m_people.a1), fastTiming());
    uploader.start();
    QTRY_VERIFY_WITH_TIMEOUT(uploader.status().sent == 3, ArrivalTimeoutMs);
    const UploadStatus status = uploader.status();
    QCOMPARE(status.setAside, 2);
    QCOMPARE(status.waiting, 0);
    QVERIFY(status.problem.isEmpty());
    QVERIFY2(status.text().contains(QStringLiteral("не приняты сервером и оставлены в файле статистики: 2 (")),
             qPrintable(status.text()));
    QVERIFY2(status.text().contains(QStringLiteral("проход")), qPrintable(status.text()));
    QCOMPARE(superValue(QStringLiteral("SELECT count(*) FROM paltsekhod.passes")).toInt(), 3);
    {
        LocalOutbox outbox(QStringLiteral("check"));
        QVERIFY(outbox.open(statisticsPath(), 5000));
        QCOMPARE(outbox.waiting(10).size(), 2);
    }

    recordPasses(QStringLiteral("после.txt"), 1);
    uploader.wake();
    QTRY_VERIFY_WITH_TIMEOUT(uploader.status().sent == 4, ArrivalTimeoutMs);
    QCOMPARE(uploader.status().setAside, 2);
    QCOMPARE(superValue(QStringLiteral("SELECT count(*) FROM paltsekhod.passes WHERE exercise = 'после.txt'")).toInt(),
             1);
}

void TstClassroom::lostAnswerSendsAgainWithoutDuplicates()
{
    makeClasses();
    if (QTest::currentTestFailed())
        return;
    DroppingRelay relay(g_server->port());
    QVERIFY(relay.listen());
    relay.dropAnswerAfter("lost-answer.txt");
    recordPasses(QStringLiteral("lost-answer.txt"), 3);
    Uploader uploader(statisticsPath(), address(m_people.a1, relay.port()), fastTiming());
    uploader.start();
    QTRY_VERIFY_WITH_TIMEOUT(uploader.status().waiting == 0 && uploader.status().sent == 3, ArrivalTimeoutMs);
    QCOMPARE(relay.drops(), 1);
    // The server did take the first sending: it saw the passes twice and keeps them once.
    QVERIFY(g_server->log().count("lost-answer.txt") >= 2);
    QCOMPARE(
        superValue(QStringLiteral("SELECT count(*) FROM paltsekhod.passes WHERE exercise = 'lost-answer.txt'")).toInt(),
        3);
    QCOMPARE(
        superValue(QStringLiteral("SELECT passes FROM paltsekhod.student_totals WHERE login = '%1'").arg(m_people.a1))
            .toInt(),
        3);
    LocalOutbox outbox(QStringLiteral("check"));
    QVERIFY(outbox.open(statisticsPath(), 5000));
    QCOMPARE(outbox.waiting(10).size(), 0);
}

// The real program, in a folder of its own, is killed while its upload is on the way to the
// server and before the answer came back: nothing was acknowledged, so its outbox still holds
// every record, and the next start sends them again without counting a pass twice.
void TstClassroom::killedBetweenSendingAndTheAnswerLosesNothing()
{
    makeClasses();
    if (QTest::currentTestFailed())
        return;
    // The program keeps its files beside itself when it may write there.
    QTemporaryDir programFolder;
    QVERIFY(programFolder.isValid());
    const QString program = programFolder.filePath(QStringLiteral("paltsekhod"));
    QVERIFY(QFile::copy(QStringLiteral(PALTSEKHOD_PROGRAM), program));
    QVERIFY(QDir(programFolder.path()).mkdir(QStringLiteral("modules")));
    const QString module = QStringLiteral(PALTSEKHOD_STATISTICS_WINDOW_MODULE);
    QVERIFY(QFile::copy(module, programFolder.filePath(QStringLiteral("modules/")) + QFileInfo(module).fileName()));
    const QString statistics = programFolder.filePath(QStringLiteral("statistics.sqlite"));
    recordPasses(QStringLiteral("killed.txt"), 3, statistics);

    DroppingRelay relay(g_server->port());
    QVERIFY(relay.listen());
    // libpq takes the password from this file, in the join and in the uploads alike.
    const QString passwordFile = m_folder->filePath(QStringLiteral("pgpass"));
    {
        QFile file(passwordFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("127.0.0.1:*:%1:%2:%3\n")
                       .arg(m_database, m_people.a1, m_people.passwords[m_people.a1])
                       .toUtf8());
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("CANBERRA_DRIVER"), QStringLiteral("none"));
    environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("PGPASSFILE"), passwordFile);
    // Joined by the program's own command, through the relay, which runs on this event loop.
    {
        QProcess join;
        join.setProcessEnvironment(environment);
        join.start(program,
                   {QStringLiteral("--class-join"), QStringLiteral("postgresql://%1@127.0.0.1:%2/%3?sslmode=disable")
                                                        .arg(m_people.a1)
                                                        .arg(relay.port())
                                                        .arg(m_database)});
        join.closeWriteChannel();
        QVERIFY2(join.waitForStarted(30000), qPrintable(join.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(join.state() == QProcess::NotRunning, ArrivalTimeoutMs);
        QVERIFY2(join.exitStatus() == QProcess::NormalExit && join.exitCode() == 0,
                 join.readAllStandardError().constData());
    }
    {
        QFile settings(programFolder.filePath(QStringLiteral("Settings.ini")));
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QVERIFY(settings.readAll().contains("@127.0.0.1:" + QByteArray::number(relay.port()) + "/"));
    }
    // Never outlives the test, whichever way it ends.
    struct Child
    {
        QProcess process;
        ~Child()
        {
            process.kill();
            process.waitForFinished(30000);
        }
    };
    const auto start = [&](Child &child) {
        child.process.setProcessEnvironment(environment);
        child.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.process.setStandardOutputFile(QProcess::nullDevice());
        child.process.start(program, {});
    };
    const auto waitingRecords = [&statistics] {
        LocalOutbox outbox(QStringLiteral("killed-check"));
        return outbox.open(statistics, 5000) ? int(outbox.waiting(100).size()) : -1;
    };
    const auto serverPasses = [this] {
        return superValue(QStringLiteral("SELECT count(*) || ' ' || count(DISTINCT keys) FROM paltsekhod.passes"
                                         " WHERE login = '%1' AND exercise = 'killed.txt'")
                              .arg(m_people.a1))
            .toString();
    };
    QCOMPARE(waitingRecords(), 3);

    {
        Child first;
        // Killed the moment the request is on its way: the answer can never reach it.
        relay.dropAnswerAfter("killed.txt");
        bool killed = false;
        relay.onMarkedRequestSent([&first, &killed] {
            first.process.kill();
            killed = true;
        });
        start(first);
        QVERIFY2(first.process.waitForStarted(30000), qPrintable(first.process.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(first.process.state() == QProcess::NotRunning, ArrivalTimeoutMs);
        QVERIFY(killed);
        QCOMPARE(first.process.exitStatus(), QProcess::CrashExit);
    }
    relay.onMarkedRequestSent({});
    // The server may have taken the passes or not, but never twice; the outbox kept all of them.
    QTRY_VERIFY_WITH_TIMEOUT(g_server->log().count("killed.txt") >= 1, ArrivalTimeoutMs);
    const QString afterKill = serverPasses();
    QVERIFY2(afterKill == QStringLiteral("0 0") || afterKill == QStringLiteral("3 3"), qPrintable(afterKill));
    QCOMPARE(waitingRecords(), 3);

    // Started again, with nothing lost on the way any more.
    Child second;
    start(second);
    QVERIFY2(second.process.waitForStarted(30000), qPrintable(second.process.errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(waitingRecords(), 0, ArrivalTimeoutMs);
    QCOMPARE(second.process.state(), QProcess::Running);
    QCOMPARE(serverPasses(), QStringLiteral("3 3"));
    QCOMPARE(
        superValue(QStringLiteral("SELECT passes FROM paltsekhod.student_totals WHERE login = '%1'").arg(m_people.a1))
            .toInt(),
        3);
}

void TstClassroom::closeDoesNotWaitForAHangingServer()
{
    recordPasses(QStringLiteral("kept.txt"), 1);
    DroppingRelay relay(g_server->port());
    QVERIFY(relay.listen());
    relay.hang();
    {
        Uploader uploader(statisticsPath(), address(m_people.admin, relay.port()), fastTiming());
        uploader.start();
        QTRY_COMPARE_WITH_TIMEOUT(relay.openClients(), 1, ArrivalTimeoutMs);
    }
    // The uploader is gone while its connection still waits for the server's first answer.
    QCOMPARE(relay.openClients(), 1);
    LocalOutbox outbox(QStringLiteral("check"));
    QVERIFY(outbox.open(statisticsPath(), 5000));
    QCOMPARE(outbox.waiting(10).size(), 1);
}

void TstClassroom::problemsAreSaidAndTheOutboxKept_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<Problem>("problem");
    QTest::addColumn<QString>("words");

    QTest::newRow("wrong password") << "password" << Problem::WrongPassword << "не принял пароль пользователя";
    QTest::newRow("unknown host") << "host" << Problem::UnknownHost << "не найден в сети";
    QTest::newRow("nobody listening") << "port" << Problem::Unreachable << "не отвечает";
    QTest::newRow("newer schema on the server") << "schema" << Problem::WrongSchema << "новее этой программы";
    QTest::newRow("no schema on the server") << "no schema" << Problem::WrongSchema << "нет схемы paltsekhod";
    QTest::newRow("SSL required, none on the server") << "ssl" << Problem::Other << "не принимает шифрованных";
    QTest::newRow("schema versions deleted") << "versions" << Problem::WrongSchema << "нет ни одной записи о её версии";
}

void TstClassroom::problemsAreSaidAndTheOutboxKept()
{
    QFETCH(QString, fault);
    QFETCH(Problem, problem);
    QFETCH(QString, words);

    makeClasses();
    if (QTest::currentTestFailed())
        return;
    recordPasses(QStringLiteral("kept.txt"), 2);
    ServerAddress where = address(m_people.a1);
    if (fault == QLatin1String("password"))
        where.password = QStringLiteral("wrong-%1").arg(m_test);
    else if (fault == QLatin1String("host"))
        where.host = QStringLiteral("no-such-host.invalid");
    else if (fault == QLatin1String("ssl"))
        where = *parseServerUri(uri(m_people.a1, m_people.passwords[m_people.a1])
                                    .replace(QStringLiteral("sslmode=disable"), QStringLiteral("sslmode=require")))
                     .address;
    else if (fault == QLatin1String("versions"))
        QVERIFY(g_server->runAsSuperuser(m_database, {QStringLiteral("DELETE FROM paltsekhod.schema_version")}));
    else if (fault == QLatin1String("port"))
        where.port = [] {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            return int(probe.serverPort());
        }();
    else if (fault == QLatin1String("schema"))
        QVERIFY(g_server->runAsSuperuser(
            m_database, {QStringLiteral("INSERT INTO paltsekhod.schema_version VALUES (%1)").arg(SchemaVersion + 1)}));
    else
        QVERIFY(g_server->runAsSuperuser(m_database, {QStringLiteral("DROP SCHEMA paltsekhod CASCADE")}));

    Uploader uploader(statisticsPath(), where, fastTiming());
    uploader.start();
    QTRY_VERIFY_WITH_TIMEOUT(uploader.status().problemKind != Problem::None, ArrivalTimeoutMs);
    const UploadStatus status = uploader.status();
    QCOMPARE(status.problemKind, problem);
    QVERIFY2(status.problem.contains(words), qPrintable(status.problem));
    QVERIFY(!status.problem.contains(where.password));
    QCOMPARE(status.waiting, 2);
    QCOMPARE(status.sent, 0);
    LocalOutbox outbox(QStringLiteral("check"));
    QVERIFY(outbox.open(statisticsPath(), 5000));
    QCOMPARE(outbox.waiting(10).size(), 2);
    if (fault != QLatin1String("no schema"))
        QCOMPARE(superValue(QStringLiteral("SELECT count(*) FROM paltsekhod.passes")).toInt(), 0);
}

void TstClassroom::reportOfTheClass()
{
    makeClasses();
    if (QTest::currentTestFailed())
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime tenDaysAgo = QDateTime::fromSecsSinceEpoch(now.addDays(-10).toSecsSinceEpoch(), Qt::UTC);
    const QDateTime yesterday = QDateTime::fromSecsSinceEpoch(now.addDays(-1).toSecsSinceEpoch(), Qt::UTC);
    const QString insert = QStringLiteral(
        "INSERT INTO paltsekhod.passes (uuid, login, finished_at, exercise, lines,"
        " characters, keys, correct, errors, time_ms) VALUES (gen_random_uuid(), '%1',"
        " to_timestamp(%2), '%3', 3, %4, %5, %4, %6, %7)");
    QVERIFY2(g_server->runAsSuperuser(
                 m_database,
                 {// 90 keys a minute at 90 %, then 98 at 98 %; the other student of the class has not practised.
                  insert.arg(m_people.a1)
                      .arg(tenDaysAgo.toSecsSinceEpoch())
                      .arg(QStringLiteral("a.txt"))
                      .arg(90)
                      .arg(100)
                      .arg(10)
                      .arg(60000),
                  insert.arg(m_people.a1)
                      .arg(yesterday.toSecsSinceEpoch())
                      .arg(QStringLiteral("урок.txt"))
                      .arg(196)
                      .arg(200)
                      .arg(4)
                      .arg(120000),
                  insert.arg(m_people.b1)
                      .arg(yesterday.toSecsSinceEpoch())
                      .arg(QStringLiteral("урок.txt"))
                      .arg(10)
                      .arg(10)
                      .arg(0)
                      .arg(1000),
                  QStringLiteral("INSERT INTO paltsekhod.key_counts VALUES ('%1', 'ж', 'ж', 8), ('%1', 'ж', 'э', 2),"
                                 " ('%1', 'э', 'э', 1), ('%1', 'э', 'ж', 1), ('%1', 'ы', 'ы', 9), ('%1', 'ы', 'и', 1),"
                                 " ('%1', 'а', 'а', 10), ('%1', 'о', 'о', 20), ('%1', 'о', 'а', 1)")
                      .arg(m_people.a1)}),
             qPrintable(g_server->error()));
    ServerConnection teacher(address(m_people.teacherA));
    QVERIFY(teacher.open());
    Assignment assignment;
    assignment.exercise = QStringLiteral("урок.txt");
    assignment.lines = {QStringLiteral("первая строка"), QStringLiteral("вторая")};
    assignment.targetSpeed = 95;
    assignment.targetAccuracy = 97;
    QString error;
    QVERIFY2(storeAssignment(teacher, QString::fromUtf8(ClassA), assignment, &error), qPrintable(error));
    // Set before the passes, so that yesterday's counts.
    QVERIFY(g_server->runAsSuperuser(
        m_database, {QStringLiteral("UPDATE paltsekhod.assignments SET set_at = now() - interval '30 days'")}));

    const CommandResult report = command({QStringLiteral("--class-report"),
                                          uri(m_people.teacherA, m_people.passwords[m_people.teacherA]),
                                          QString::fromUtf8(ClassA)});
    QVERIFY2(report.code == 0, report.err.constData());
    const QByteArray expected =
        "login,passes,passes_7d,minutes,minutes_7d,last_practice,best_speed,last_speed,best_accuracy,last_accuracy,"
        "assignment_met,weak_keys,best_test_speed,best_test_accuracy,last_test_at\n"
        + m_people.a1.toUtf8() + ",2,1,3,2," + yesterday.toString(Qt::ISODate).toUtf8()
        + ",98.0,98.0,98.0,98.0,yes,эжы,0.0,0.0,\n" + m_people.a2.toUtf8() + ",0,0,0,0,,0.0,0.0,0.0,0.0,no,,0.0,0.0,\n";
    QCOMPARE(report.out, expected);

    // The student sees the assignment with its lines.
    ServerConnection student(address(m_people.a2));
    QVERIFY(student.open());
    const std::optional<Assignment> mine = loadMyAssignment(student, &error);
    QVERIFY2(mine, qPrintable(error));
    QCOMPARE(mine->exercise, assignment.exercise);
    QCOMPARE(mine->lines, assignment.lines);
    QCOMPARE(mine->targetSpeed, 95);
    QCOMPARE(mine->targetAccuracy, 97);
    QCOMPARE(readClasses(teacher), QStringList{QString::fromUtf8(ClassA)});
}

void TstClassroom::assignmentIsBoundedAndReadAgainOnlyWhenChanged()
{
    makeClasses();
    if (QTest::currentTestFailed())
        return;
    ServerConnection teacher(address(m_people.teacherA));
    QVERIFY(teacher.open());
    Assignment assignment;
    assignment.exercise = QStringLiteral("урок.txt");
    assignment.targetSpeed = 100;
    assignment.targetAccuracy = 90;
    QString error;
    for (const QStringList &lines :
         {QStringList{QStringLiteral("звонок\a")}, QStringList{QStringLiteral("\u202eабв")},
          QStringList(3000, QStringLiteral("строка")), QStringList{QString(5000, QLatin1Char('a'))}}) {
        assignment.lines = lines;
        error.clear();
        QVERIFY(!storeAssignment(teacher, QString::fromUtf8(ClassA), assignment, &error));
        QVERIFY2(error.startsWith(QStringLiteral("Такое задание не задать")), qPrintable(error));
    }
    QCOMPARE(superValue(QStringLiteral("SELECT count(*) FROM paltsekhod.assignments")).toInt(), 0);

    assignment.lines = {QStringLiteral("первая"), QStringLiteral("вторая\tстрока")};
    QVERIFY2(storeAssignment(teacher, QString::fromUtf8(ClassA), assignment, &error), qPrintable(error));
    ClassWorker worker;
    QSignalSpy read(&worker, &ClassWorker::myAssignmentRead);
    worker.connectTo(address(m_people.a1), m_people.passwords[m_people.a1]);
    worker.readMyAssignment();
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.last().at(0).value<Assignment>().lines, assignment.lines);
    // Unchanged: its lines are not read again.
    worker.readMyAssignment();
    QCOMPARE(read.size(), 1);
    assignment.lines = {QStringLiteral("новая")};
    QVERIFY2(storeAssignment(teacher, QString::fromUtf8(ClassA), assignment, &error), qPrintable(error));
    worker.readMyAssignment();
    QCOMPARE(read.size(), 2);
    QCOMPARE(read.last().at(0).value<Assignment>().lines, assignment.lines);

    // One the server took before it held assignments to these bounds is not used, and says why.
    QVERIFY(g_server->runAsSuperuser(
        m_database, {QStringLiteral("ALTER TABLE paltsekhod.assignments DISABLE TRIGGER assignments_check"),
                     QStringLiteral("UPDATE paltsekhod.assignments SET lines = '[\"\\u001b[2J\"]', set_at = now()")}));
    worker.readMyAssignment();
    QCOMPARE(read.size(), 3);
    QVERIFY(read.last().at(0).value<Assignment>().lines.isEmpty());
    QVERIFY2(read.last().at(1).toString().startsWith(QStringLiteral("Задание учителя не подходит")),
             qPrintable(read.last().at(1).toString()));
}

// Keys a student typed that a spreadsheet would take for a formula reach the report as text.
void TstClassroom::reportCellsAreNeverFormulas()
{
    makeClasses();
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(g_server->runAsSuperuser(
                 m_database,
                 {QStringLiteral("INSERT INTO paltsekhod.passes (uuid, login, finished_at, exercise, lines, characters,"
                                 " keys, correct, errors, time_ms) VALUES (gen_random_uuid(), '%1', now(), 'a.txt', 1,"
                                 " 10, 10, 5, 5, 10000)")
                      .arg(m_people.a1),
                  QStringLiteral("INSERT INTO paltsekhod.key_counts VALUES ('%1', '=', 'A', 9), ('%1', '=', '=', 1),"
                                 " ('%1', '1', '1', 5), ('%1', '1', 'q', 5)")
                      .arg(m_people.a1)}),
             qPrintable(g_server->error()));
    const CommandResult report = command({QStringLiteral("--class-report"),
                                          uri(m_people.teacherA, m_people.passwords[m_people.teacherA]),
                                          QString::fromUtf8(ClassA)});
    QVERIFY2(report.code == 0, report.err.constData());
    const QByteArray row = report.out.split('\n').value(1);
    QVERIFY2(row.startsWith(m_people.a1.toUtf8() + ','), row.constData());
    QVERIFY2(row.contains(",\"'="), row.constData());
}

void TstClassroom::reportOfAnotherTeachersClassIsRefused()
{
    makeClasses();
    if (QTest::currentTestFailed())
        return;
    for (const QString &login : {m_people.teacherB, m_people.b1, m_people.a1}) {
        const CommandResult report = command(
            {QStringLiteral("--class-report"), uri(login, m_people.passwords[login]), QString::fromUtf8(ClassA)});
        if (login == m_people.a1) {
            // A student sees their own class, but not the others' rows in it.
            QCOMPARE(report.code, 0);
            QVERIFY2(!report.out.contains(m_people.a2.toUtf8()), report.out.constData());
            continue;
        }
        QCOMPARE(report.code, 1);
        QVERIFY(report.out.isEmpty());
        QVERIFY2(QString::fromUtf8(report.err).contains(QStringLiteral("Класса «7А» нет среди классов")),
                 report.err.constData());
    }
}

void TstClassroom::joinAndLeaveKeepTheRestOfTheSettings()
{
    makeClasses();
    if (QTest::currentTestFailed())
        return;
    const QString settings = m_folder->filePath(QStringLiteral("Settings.ini"));
    const QByteArray before = "; мои настройки\r\n[Options]\r\nColor=$00FFFFFF\r\n\r\n[Keyboard]\r\nLanguage=1\r\n";
    {
        QFile file(settings);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    const auto contents = [&] {
        QFile file(settings);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QString password = m_people.passwords[m_people.a1];

    const CommandResult wrong = command({QStringLiteral("--class-join"), uri(m_people.a1, QStringLiteral("not-it"))});
    QCOMPARE(wrong.code, 1);
    QVERIFY2(QString::fromUtf8(wrong.err).contains(QStringLiteral("не принял пароль")), wrong.err.constData());
    const CommandResult teacher = command(
        {QStringLiteral("--class-join"), uri(m_people.teacherA, m_people.passwords[m_people.teacherA])});
    QCOMPARE(teacher.code, 1);
    QVERIFY(QString::fromUtf8(teacher.err).contains(QStringLiteral("не записан ни в один класс")));
    QCOMPARE(contents(), before);

    const CommandResult joined = command({QStringLiteral("--class-join"), uri(m_people.a1, password)});
    QVERIFY2(joined.code == 0, joined.err.constData());
    QVERIFY2(QString::fromUtf8(joined.err).contains(QStringLiteral("присоединена к классу 7А")),
             joined.err.constData());
    const QByteArray after = contents();
    QVERIFY2(after.startsWith(before), after.constData());
    QVERIFY(!after.contains(password.toUtf8()));
    QCOMPARE(after.mid(before.size()), "[Class]\r\nServer=postgresql://" + m_people.a1.toUtf8()
                                           + "@127.0.0.1:" + QByteArray::number(g_server->port()) + "/"
                                           + m_database.toUtf8() + "?sslmode=disable\r\n");
    QCOMPARE(m_keptPasswords.values(), QStringList{password});

    const CommandResult left = command({QStringLiteral("--class-leave")});
    QCOMPARE(left.code, 0);
    QCOMPARE(contents(), before);
    QVERIFY(m_keptPasswords.isEmpty());
}

// Two copies of the program, each on a folder of its own joined as another student of the
// class, typed into as the user does; the passwords come from a password file of libpq's.
void TstClassroom::twoStudentsTypeAndTheTeacherSeesBoth()
{
    makeClasses();
    if (QTest::currentTestFailed())
        return;
    const QString passwordFile = m_folder->filePath(QStringLiteral("pgpass"));
    {
        QFile file(passwordFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (const QString &student : {m_people.a1, m_people.a2})
            file.write(QStringLiteral("127.0.0.1:%1:%2:%3:%4\n")
                           .arg(g_server->port())
                           .arg(m_database, student, m_people.passwords[student])
                           .toUtf8());
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    qputenv("PGPASSFILE", QFile::encodeName(passwordFile));
    ModalAnswerer answers;
    struct Copy
    {
        std::unique_ptr<TemporaryProgramDirectory> folder;
        std::unique_ptr<TfmMain> window;
        std::unique_ptr<statistics::Statistics> statistics;
        std::unique_ptr<classroom::ClassSession> session;
        std::unique_ptr<Uploader> uploader;
    };
    std::vector<Copy> copies;
    for (const QString &student : {m_people.a1, m_people.a2}) {
        Copy copy;
        copy.folder = std::make_unique<TemporaryProgramDirectory>();
        classcommands::Context context;
        QByteArray said;
        context.settingsPath = copy.folder->filePath(QStringLiteral("Settings.ini"));
        context.out = [&said](const QByteArray &bytes) { said += bytes; };
        context.err = [&said](const QByteArray &bytes) { said += bytes; };
        // No password in the URI: libpq finds it in the password file.
        QVERIFY2(classcommands::run(
                     {QStringLiteral("--class-join"), QStringLiteral("postgresql://%1@127.0.0.1:%2/%3?sslmode=disable")
                                                          .arg(student)
                                                          .arg(g_server->port())
                                                          .arg(m_database)},
                     context)
                     == 0,
                 said.constData());
        copy.window = std::make_unique<TfmMain>(copy.folder->path());
        copy.window->reErz->Lines.Assign({QStringLiteral("аб"), QStringLiteral("в")});
        // A key every 200 ms, begun ten minutes ago: passes a person could type, as the server takes.
        copy.statistics = std::make_unique<statistics::Statistics>(
            copy.folder->path(),
            [at = QDateTime::currentMSecsSinceEpoch() - 10 * 60 * 1000]() mutable { return at += 200; });
        copy.session = std::make_unique<classroom::ClassSession>();
        connectStatistics(*copy.window, *copy.statistics, *copy.session, noStatisticsWindow);
        copy.uploader = startClassUpload(context.settingsPath, *copy.statistics, *copy.session);
        QVERIFY(copy.uploader);
        QSignalSpy opened(copy.statistics.get(), &statistics::Statistics::databaseOpened);
        copy.window->show();
        QVERIFY(opened.wait(ArrivalTimeoutMs));
        copies.push_back(std::move(copy));
    }
    // The first student types a pass with an error, the second two passes without.
    typeText(copies[0].window->edInput, QStringLiteral("ахабв"));
    typeText(copies[1].window->edInput, QStringLiteral("абвабв"));
    for (const Copy &copy : copies)
        copy.statistics->waitForWrites();
    QTRY_VERIFY_WITH_TIMEOUT(copies[0].uploader->status().sent == 1 && copies[1].uploader->status().sent == 2,
                             ArrivalTimeoutMs);
    QCOMPARE(copies[0].uploader->status().waiting, 0);
    QVERIFY2(copies[1].uploader->status().text().startsWith(QStringLiteral("Класс 7А: отправлено 2, ждут 0, связь ")),
             qPrintable(copies[1].uploader->status().text()));

    const CommandResult report = command({QStringLiteral("--class-report"),
                                          uri(m_people.teacherA, m_people.passwords[m_people.teacherA]),
                                          QString::fromUtf8(ClassA)});
    QVERIFY2(report.code == 0, report.err.constData());
    const QList<QByteArray> rows = report.out.split('\n');
    QVERIFY2(rows.value(1).startsWith(m_people.a1.toUtf8() + ",1,1,"), report.out.constData());
    QVERIFY2(rows.value(2).startsWith(m_people.a2.toUtf8() + ",2,2,"), report.out.constData());
    // б was missed once by the first student, and is their weakest key.
    // weak_keys is the twelfth column, the speed tests' three after it.
    QCOMPARE(rows.value(1).split(',').value(11), QByteArray("б"));
    QVERIFY2(rows.value(1).endsWith(",б,0.0,0.0,"), report.out.constData());
    QCOMPARE(superValue(QStringLiteral("SELECT sum(errors) FROM paltsekhod.passes WHERE login = '%1'").arg(m_people.a1))
                 .toInt(),
             1);
    qunsetenv("PGPASSFILE");
}

// Each class command of the real program, run as from a terminal with no display at all.
void TstClassroom::programsCommandsNeedNoDisplay()
{
    QTemporaryDir programFolder;
    QVERIFY(programFolder.isValid());
    const QString program = programFolder.filePath(QStringLiteral("paltsekhod"));
    QVERIFY(QFile::copy(QStringLiteral(PALTSEKHOD_PROGRAM), program));
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString student = QStringLiteral("student_%1").arg(m_test);
    // The student's password reaches libpq from this file, so the join keeps none itself.
    const QString passwordFile = m_folder->filePath(QStringLiteral("pgpass"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("PGPASSFILE"), passwordFile);
    const auto run = [&](const QStringList &arguments) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        process.closeWriteChannel();
        CommandResult result;
        if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit)
            result.code = process.exitCode();
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    };

    const QString admin = uri(m_people.admin, m_people.passwords[m_people.admin]);
    const CommandResult setUp = run({QStringLiteral("--class-setup"), admin});
    QVERIFY2(setUp.code == 0, setUp.err.constData());
    const CommandResult teacher = run({QStringLiteral("--class-teacher"), admin, m_people.teacherA});
    QVERIFY2(teacher.code == 0, teacher.err.constData());
    const QString teacherUri = uri(m_people.teacherA, csvLogins(teacher.out).value(m_people.teacherA));
    const CommandResult students = run(
        {QStringLiteral("--class-add-students"), teacherUri, QString::fromUtf8(ClassA), student});
    QVERIFY2(students.code == 0, students.err.constData());
    {
        QFile file(passwordFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("127.0.0.1:*:%1:%2:%3\n")
                       .arg(m_database, student, csvLogins(students.out).value(student))
                       .toUtf8());
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    const CommandResult join = run(
        {QStringLiteral("--class-join"), QStringLiteral("postgresql://%1@127.0.0.1:%2/%3?sslmode=disable")
                                             .arg(student)
                                             .arg(g_server->port())
                                             .arg(m_database)});
    QVERIFY2(join.code == 0, join.err.constData());
    const CommandResult report = run({QStringLiteral("--class-report"), teacherUri, QString::fromUtf8(ClassA)});
    QVERIFY2(report.code == 0, report.err.constData());
    QVERIFY2(report.out.contains(student.toUtf8()), report.out.constData());
    const CommandResult leave = run({QStringLiteral("--class-leave")});
    QVERIFY2(leave.code == 0, leave.err.constData());
    QVERIFY2(QString::fromUtf8(leave.err).contains(QStringLiteral("больше не присоединена")), leave.err.constData());
}

// Skipped, with the reason, only where PostgreSQL is not installed.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    setUpApplication(application);
    if (PostgresServer::binaryFolder().isEmpty()) {
        std::fprintf(stderr, "SKIP: PostgreSQL's initdb and pg_ctl are not installed (package postgresql)\n");
        return 77;
    }
    TstClassroom test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_classroom.moc"
