// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"
#include "Assignment.h"
#include "ClassCommandLine.h"
#include "ClassDownload.h"
#include "ClassLine.h"
#include "ClassMembership.h"
#include "ClassSession.h"
#include "ClassTable.h"
#include "ClassUpload.h"
#include "ClassWindow.h"
#include "Coach.h"
#include "CoursePath.h"
#include "Database.h"
#include "PostgresServer.h"
#include "ServerAddress.h"
#include "ServerConnection.h"
#include "ServerHistory.h"
#include "Statistics.h"
#include "StatisticsWindow.h"
#include "StudentRows.h"
#include "TestResult.h"
#include "TestSupport.h"
#include "Uploader.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

using namespace classroom;

namespace {

// Upper limit for the polling waits on the server. Those waits end as soon as their condition
// holds, so a generous value costs time only when a test is failing.
constexpr int ArrivalTimeoutMs = 60000;
// Kept as bytes, so each use turns it into a QString with fromUtf8. The source has to stay UTF-8,
// or the class made on the server and the names compared with it would be wrong.
constexpr char ClassName[] = "7А";

// One server for the whole run, made in initTestCase and deleted in cleanupTestCase. Tests share
// it and are kept apart by the numbered database and role names that init makes.
PostgresServer *g_server = nullptr;

// agoMs tells passes recorded in one go apart.
statistics::PassRecord pass(int keys, int correct, qint64 agoMs = 0)
{
    statistics::PassRecord record;
    // The third argument moves the end of the pass into the past: pass(100, 90, 60000) ended a
    // minute before pass(100, 99), which gives a list sorted by time a definite order.
    record.finishedAt = QDateTime::currentMSecsSinceEpoch() - agoMs;
    record.exercise = QStringLiteral("урок.txt");
    record.lines = 2;
    // Right keys count as characters and the rest as errors, so pass(100, 95) has 95 characters
    // and 5 errors.
    record.characters = correct;
    record.errors = keys - correct;
    // Each pass lasts exactly one minute, so the number of right keys is also the speed: pass(100,
    // 95) is 95 a minute at 95 % accuracy. Expected texts in the tests rest on this.
    record.figures = {keys, correct, 60000};
    return record;
}

} // namespace

// Drives the teacher's class window and the student's statistics window against a real PostgreSQL
// server, with dialogs answered by a handler. Each test gets its own folder, database and
// administrator from init; tests that need a class then call makeClass, which fills m_passwords
// through the command-line commands. From there passes are recorded in a local database, an
// Uploader sends them, and the windows, the exported files or a fresh connection show what
// arrived. Server work finishes later than the click that starts it, so results are polled for
// before single comparisons are made.
class TstClassWindow : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase once before the tests, init before each test and again for each
    // data row, and cleanupTestCase once at the end.
    void initTestCase();
    void init();
    void cleanupTestCase();

    void notJoinedShowsNoClassLine();
    // Qt Test finds this slot by its _data suffix and runs refusedServerIsSaid once for each row
    // it adds.
    void refusedServerIsSaid_data();
    void refusedServerIsSaid();
    void refusedPasswordIsAskedForAndUsed();
    void teacherSeesTheClassAndExportsIt();
    void enterOnARowOpensTheStudentAndKeepsTheConnection();
    void windowOpensWithRoomForAClass();
    void teacherGivesAStudentANewPassword();
    void shortPracticeIsNotNoMinutes();
    void wrongTeacherPasswordIsSaid();
    void addedStudentsAreShownOnceWithTheirPasswords();
    void assignmentComesFirstAndAllMachinesAreShown();
    void passesSentSoonAfterAReadAreReadLater();

private:
    QString uri(const QString &login, const QString &password = QString()) const;
    // Returns what the command wrote to its output, or nothing when the exit code is not the
    // expected one. Callers can therefore treat empty output as failure.
    QByteArray command(const QStringList &arguments, int expectedCode = 0);
    void makeClass();
    // Returns once the button is clicked, before the connection is known to have worked. Callers
    // wait for the table or for a message themselves.
    void connectWindow(classwindow::ClassWindow &window, const QString &password);

    // Replaced in init, which also deletes the folder of the test before. Paths taken from it are
    // good for one test.
    std::unique_ptr<QTemporaryDir> m_folder;
    int m_test = 0;
    QString m_database;
    QString m_admin;
    QString m_teacher;
    QStringList m_students;
    // Login to password. After init it holds the administrator; makeClass adds the teacher and the
    // two students with the passwords that the commands printed.
    QMap<QString, QString> m_passwords;
};

void TstClassWindow::initTestCase()
{
    // If the server does not start, this check fails and Qt Test runs none of the tests, so they
    // can use g_server without checking it.
    g_server = new PostgresServer;
    QVERIFY2(g_server->start(), qPrintable(g_server->error()));
}

void TstClassWindow::cleanupTestCase()
{
    delete g_server;
    g_server = nullptr;
}

void TstClassWindow::init()
{
    // Counted up first, so the first run gets 1. Data rows count too: in a full run
    // notJoinedShowsNoClassLine is 1, the three rows of refusedServerIsSaid are 2 to 4, and
    // refusedPasswordIsAskedForAndUsed is 5. PostgreSQL roles belong to the whole server and not
    // to one database, so the logins need the number as much as the database name does.
    ++m_test;
    m_folder = std::make_unique<QTemporaryDir>();
    m_database = QStringLiteral("window_%1").arg(m_test);
    m_admin = QStringLiteral("wadmin_%1").arg(m_test);
    m_teacher = QStringLiteral("wteacher_%1").arg(m_test);
    m_students = {QStringLiteral("wanna_%1").arg(m_test), QStringLiteral("wboris_%1").arg(m_test)};
    // Logins of the test before would otherwise stay in the map and break the count of four in
    // makeClass.
    m_passwords.clear();
    m_passwords[m_admin] = QStringLiteral("admin-secret-%1").arg(m_test);
    // The role comes first because the database names it as owner. CREATEROLE lets this
    // administrator make the teacher's login without being a superuser.
    QVERIFY2(g_server->runAsSuperuser(
                 QStringLiteral("postgres"),
                 {QStringLiteral("CREATE ROLE %1 LOGIN CREATEROLE PASSWORD '%2'").arg(m_admin, m_passwords[m_admin]),
                  QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(m_database, m_admin)}),
             qPrintable(g_server->error()));
}

QString TstClassWindow::uri(const QString &login, const QString &password) const
{
    const QString credentials = password.isEmpty() ? login : login + QLatin1Char(':') + password;
    return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3?sslmode=disable")
        .arg(credentials)
        .arg(g_server->port())
        .arg(m_database);
}

QByteArray TstClassWindow::command(const QStringList &arguments, int expectedCode)
{
    QByteArray out;
    QByteArray err;
    // The command runs inside the test process. Output and errors are gathered in the two byte
    // arrays, and the settings file is the one in the test's own folder.
    classcommands::Context context;
    context.settingsPath = m_folder->filePath(QStringLiteral("Settings.ini"));
    context.out = [&out](const QByteArray &bytes) { out += bytes; };
    context.err = [&err](const QByteArray &bytes) { err += bytes; };
    // Keeping a password reports success without storing it, and forgetting one does nothing, so
    // these commands leave no passwords behind through the callbacks.
    context.keepPassword = [](const QString &, const QString &) { return outcome::Result<>::done(); };
    context.forgetPassword = [](const QString &) {};
    const int code = classcommands::run(arguments, context);
    // The error text is printed only on an unexpected code; the empty result then fails the
    // caller's check, and this line in the log tells why.
    if (code != expectedCode)
        qWarning() << arguments.first() << err;
    return code == expectedCode ? out : QByteArray();
}

// The set-up, a teacher, and a class of two students made through the program's commands.
void TstClassWindow::makeClass()
{
    // The order matters: the administrator sets up the database, then makes the teacher, and the
    // teacher's new password is needed to add the students.
    const QString admin = uri(m_admin, m_passwords[m_admin]);
    QVERIFY(!command({QStringLiteral("--class-setup"), admin}).isEmpty());
    const QList<QByteArray> teacher = command({QStringLiteral("--class-teacher"), admin, m_teacher}).split('\n');
    QCOMPARE(teacher.value(0), QByteArray("login,password"));
    // The second line is the teacher's row, login then password. value() gives an empty string
    // where a line or field is absent, so short output fails a comparison and does not read past
    // the end.
    m_passwords[m_teacher] = QString::fromUtf8(teacher.value(1).split(',').value(1));
    const QList<QByteArray> students = command({QStringLiteral("--class-add-students"),
                                                uri(m_teacher, m_passwords[m_teacher]), QString::fromUtf8(ClassName),
                                                m_students[0], m_students[1]})
                                           .split('\n');
    QCOMPARE(students.value(0), QByteArray("login,password"));
    // mid(1, 2) leaves out the header and the empty piece that split makes after a final line
    // break, which leaves the two students' rows.
    for (const QByteArray &row : students.mid(1, 2)) {
        const QList<QByteArray> fields = row.split(',');
        m_passwords[QString::fromUtf8(fields.value(0))] = QString::fromUtf8(fields.value(1));
    }
    // The administrator, the teacher and two students. A login printed twice would overwrite its
    // own entry and leave fewer.
    QCOMPARE(m_passwords.size(), 4);
}

void TstClassWindow::connectWindow(classwindow::ClassWindow &window, const QString &password)
{
    auto *server = window.findChild<QLineEdit *>(QStringLiteral("edServer"));
    auto *passwordField = window.findChild<QLineEdit *>(QStringLiteral("edPassword"));
    QVERIFY(server && passwordField);
    // Both fields are emptied before typing because a test may connect the same window twice, as
    // wrongTeacherPasswordIsSaid does; the second text would otherwise be added to the first.
    server->clear();
    // The address is typed without a password, which goes into its own field below.
    QTest::keyClicks(server, uri(m_teacher));
    passwordField->clear();
    QTest::keyClicks(passwordField, password);
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("bbConnect")), Qt::LeftButton);
}

// A copy that is not joined shows the statistics window as it always was: no class line.
void TstClassWindow::notJoinedShowsNoClassLine()
{
    TemporaryProgramDirectory folder;
    statistics::Statistics statistics(folder.path());
    statistics::CoursePath course(statistics, folder.path());
    statistics::Coach coach(statistics, course);
    classroom::ClassSession session;
    const auto started = startClassUpload(folder.filePath(QStringLiteral("Settings.ini")), statistics, course, session);
    QVERIFY2(started.ok(), qPrintable(started.error()));
    // Two levels of result: started is ok because having no class is no error, and the pointer
    // inside it is empty because there is nothing to upload to. A refused address makes started
    // itself fail.
    QVERIFY(!*started);
    statisticswindow::StatisticsWindow window({statistics, course, coach, session});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!window.classLine()->isVisible());
    QVERIFY(!window.findChild<QComboBox *>(QStringLiteral("cbMachines"))->isVisible());
    // The teacher's window is asked for through the class session, which the program answers.
    QSignalSpy asked(&session, &classroom::ClassSession::classWindowRequested);
    // One click has to give exactly one request. What opens the teacher's window in answer to the
    // signal is not part of this test.
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("bbClassWindow")), Qt::LeftButton);
    QCOMPARE(asked.count(), 1);
}

void TstClassWindow::refusedServerIsSaid_data()
{
    // The first column is the raw address written to the settings file, and the second is a piece
    // of the error text that shows which reason was given.
    QTest::addColumn<QByteArray>("server");
    QTest::addColumn<QString>("words");
    QTest::newRow("service") << QByteArray("postgresql://anna@127.0.0.1/school?service=other") << "service";
    QTest::newRow("password file") << QByteArray("postgresql://anna@127.0.0.1/school?passfile=/tmp/x") << "passfile";
    // 1024 * 1024 is 1,048,576 letters. Together with the limit of 2000 characters on the error
    // text, this row shows that a huge address is not repeated whole in the message.
    QTest::newRow("a megabyte") << "postgresql://anna@127.0.0.1/" + QByteArray(1024 * 1024, 'a') << "длиннее";
}

// A [Class] server the program will not use is said at start and in the class line; what is
// typed still waits for the class.
void TstClassWindow::refusedServerIsSaid()
{
    QFETCH(QByteArray, server);
    QFETCH(QString, words);
    TemporaryProgramDirectory folder;
    const QString settingsPath = folder.filePath(QStringLiteral("Settings.ini"));
    {
        // The block closes the file, and so writes out its buffer, before startClassUpload reads
        // it.
        QFile file(settingsPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Class]\r\nServer=" + server + "\r\n");
    }
    statistics::Statistics statistics(folder.path());
    statistics::CoursePath course(statistics, folder.path());
    statistics::Coach coach(statistics, course);
    classroom::ClassSession session;
    const auto started = startClassUpload(settingsPath, statistics, course, session);
    // This tests the result itself, unlike the !*started of a copy that has no class: here there
    // is an error to show.
    QVERIFY(!started);
    const QString error = started.error();
    QVERIFY2(error.contains(QStringLiteral("Адрес сервера класса")) && error.contains(words), qPrintable(error));
    QVERIFY(error.size() < 2000);
    // A refused address still counts as joined. This is the state that lets passes wait for the
    // class once the address is put right.
    QVERIFY(statistics.isClassJoined());
    statisticswindow::StatisticsWindow window({statistics, course, coach, session});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.classLine()->isVisible());
    auto *text = window.classLine()->findChild<QLabel *>(QStringLiteral("lbClass"));
    QVERIFY2(text->text().contains(QStringLiteral("Адрес сервера класса не понят")), qPrintable(text->text()));
}

// A student's copy joined with a password the server refuses: the line says so, the outbox
// keeps its passes, and the password typed in the window is used at once and kept in the
// secret store, not in a file.
void TstClassWindow::refusedPasswordIsAskedForAndUsed()
{
    makeClass();
    // A failed QVERIFY in makeClass returns from makeClass only, so the caller has to ask whether
    // the test has failed. Without this the test would go on with logins and passwords that do not
    // exist.
    if (QTest::currentTestFailed())
        return;
    TemporaryProgramDirectory folder;
    const QString settingsPath = folder.filePath(QStringLiteral("Settings.ini"));
    const QString student = m_students[0];
    // The address is saved without a password, so the copy has to get one from somewhere else:
    // here first the environment, then the dialog.
    QVERIFY(classmembership::save(settingsPath, *parseServerUri(uri(student))).ok());
    {
        // Three passes are put in the database before the program's own Statistics exists. The
        // block closes this connection before the same folder is opened again below.
        statistics::Database local(QStringLiteral("window-local"));
        QVERIFY2(local.open(folder.filePath(QStringLiteral("statistics.sqlite")), 5000), qPrintable(local.error()));
        // Has to come before recordPass, so that the passes are queued for the class as they are
        // recorded. These are the three that the line later reports as waiting.
        local.setQueueingForClass(true);
        for (int i = 0; i < 3; ++i)
            QVERIFY(local.recordPass(pass(100, 95)));
    }
    // PGPASSWORD is the variable PostgreSQL's client library reads when no password is given. It
    // is set before the upload starts, so the first attempt is made with a password the server
    // refuses.
    qputenv("PGPASSWORD", "not-the-password");
    statistics::Statistics statistics(folder.path());
    statistics::CoursePath course(statistics, folder.path());
    statistics::Coach coach(statistics, course);
    // Stands in for the secret store: the callback given to startClassUpload writes here. It is
    // declared before the session and the uploader, so it is still there whenever the callback
    // runs.
    QMap<QString, QString> kept;
    classroom::ClassSession session;
    const auto started = startClassUpload(
        settingsPath, statistics, course, session,
        [&kept](const QString &key, const QString &password) { kept.insert(key, password); });
    QVERIFY2(started.ok(), qPrintable(started.error()));
    // A reference into started, which goes on owning the uploader. started therefore has to live
    // as long as uploader is used.
    const std::unique_ptr<Uploader> &uploader = *started;
    QVERIFY(uploader);
    statisticswindow::StatisticsWindow window({statistics, course, coach, session});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    statisticswindow::ClassLine *line = window.classLine();
    QVERIFY(line->isVisible());
    statistics.openDatabase();
    auto *text = line->findChild<QLabel *>(QStringLiteral("lbClass"));
    auto *password = line->findChild<QPushButton *>(QStringLiteral("bbClassPassword"));
    // The button appears once the refusal has reached the line. Waiting for it first lets the
    // texts below be compared at once.
    QTRY_VERIFY_WITH_TIMEOUT(password->isVisible(), ArrivalTimeoutMs);
    QVERIFY2(text->text().contains(QStringLiteral("ждут 3")), qPrintable(text->text()));
    QVERIFY2(text->text().contains(QStringLiteral("парол")), qPrintable(text->text()));
    QVERIFY(!text->text().contains(QStringLiteral("not-the-password")));

    // The answer is prepared before the click, because the dialog opens during the click and has
    // to be closed before the test can go on.
    ModalAnswerer answers;
    bool asked = false;
    answers.setDialogHandler([&](QWidget *dialog) {
        auto *input = qobject_cast<QInputDialog *>(dialog);
        // A failed check here returns from the handler only. asked then stays false, and the check
        // after the click stops the test as well.
        QVERIFY(input);
        asked = true;
        QCOMPARE(input->textEchoMode(), QLineEdit::Password);
        input->setTextValue(m_passwords[student]);
        input->accept();
    });
    QTest::mouseClick(password, Qt::LeftButton);
    // Checked straight after the click with no wait, so the dialog has to be opened and answered
    // within it.
    QVERIFY(asked);
    QTRY_VERIFY_WITH_TIMEOUT(uploader->status().sent == 3, ArrivalTimeoutMs);
    // The compared text stops after "связь ", because what follows it is not fixed.
    QTRY_VERIFY2_WITH_TIMEOUT(text->text().contains(QStringLiteral("отправлено 3, ждут 0, связь ")),
                              qPrintable(text->text()), ArrivalTimeoutMs);
    // The settings were given just the address, so the class name shown here has come from the
    // server.
    QVERIFY(text->text().startsWith(QStringLiteral("Класс 7А: ")));
    QVERIFY(!password->isVisible());
    QCOMPARE(kept.size(), 1);
    QCOMPARE(kept.first(), m_passwords[student]);
    // Nothing of the password in the settings file.
    QFile settings(settingsPath);
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QVERIFY(!settings.readAll().contains(m_passwords[student].toUtf8()));
    // Later tests run in the same process and would inherit the variable.
    qunsetenv("PGPASSWORD");
}

// The teacher connects, sees the class's students with their figures from the server, and the
// export writes the same table as --class-report.
void TstClassWindow::teacherSeesTheClassAndExportsIt()
{
    makeClass();
    if (QTest::currentTestFailed())
        return;
    // The first student sends two passes, one with five errors.
    {
        statistics::Database local(QStringLiteral("teacher-local"));
        QVERIFY(local.open(m_folder->filePath(QStringLiteral("statistics.sqlite")), 5000));
        local.setQueueingForClass(true);
        QVERIFY(local.recordPass(pass(100, 95)));
        QVERIFY(local.recordPass(pass(100, 100)));
        // And a speed test of a minute: 150 right keys, 6 wrong.
        speedtest::TestResult test;
        // The speed test is dated a minute back. Its one entry per minute, 150 right and 6 wrong,
        // agrees with the totals set above it.
        test.finishedAt = QDateTime::currentMSecsSinceEpoch() - 60000;
        test.correct = 150;
        test.errors = 6;
        test.perMinute = {{150, 6}};
        QVERIFY(local.recordSpeedTest(test));
    }
    Uploader uploader(m_folder->filePath(QStringLiteral("statistics.sqlite")),
                      *parseServerUri(uri(m_students[0], m_passwords[m_students[0]])));
    uploader.start();
    // The passes have to be on the server before the window connects, because the cells below are
    // compared once, without waiting.
    QTRY_VERIFY_WITH_TIMEOUT(uploader.status().sent == 2, ArrivalTimeoutMs);

    classwindow::ClassWindow window(m_folder->path());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    connectWindow(window, m_passwords[m_teacher]);
    auto *table = window.findChild<QTableWidget *>(QStringLiteral("tbStudents"));
    QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 2, ArrivalTimeoutMs);
    // The window empties the password field after connecting, so the password does not stay on the
    // screen's form.
    QCOMPARE(window.findChild<QLineEdit *>(QStringLiteral("edPassword"))->text(), QString());
    QCOMPARE(table->item(0, 0)->text(), m_students[0]);
    QCOMPARE(table->item(1, 0)->text(), m_students[1]);
    // Passes in the last 7 days and in all; the second student has none yet.
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("2"));
    QCOMPARE(table->item(0, 3)->text(), QStringLiteral("2"));
    QCOMPARE(table->item(1, 3)->text(), QStringLiteral("0"));
    // 100 correct keys in a minute at best, 100 % accuracy at best, 95 % in the first.
    QCOMPARE(table->item(0, 6)->text(), QStringLiteral("100 зн/мин"));
    QCOMPARE(table->item(0, 8)->text(), QStringLiteral("100,0 %"));
    QCOMPARE(table->item(1, 6)->text(), QStringLiteral("—"));
    // The best speed test, after the columns of the passes: 150 of 156 keys right.
    const int bestTest = table->columnCount() - 1;
    // The column is found from the end of the table, so columns added among those of the passes do
    // not shift it. The accuracy expected in it is 150 / 156 = 0.9615, shown to one place as 96,2
    // %.
    QCOMPARE(table->horizontalHeaderItem(bestTest)->text(), QStringLiteral("Лучшая проверка"));
    // It went in the batch of the passes, which the uploader counted as sent.
    QCOMPARE(table->item(0, bestTest)->text(), QStringLiteral("150 зн/мин, 96,2 %"));
    QCOMPARE(table->item(1, bestTest)->text(), QStringLiteral("—"));

    const QString exported = m_folder->filePath(QStringLiteral("класс.csv"));
    ModalAnswerer answers;
    answers.setDialogHandler([&](QWidget *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        QVERIFY(files);
        files->selectFile(exported);
        // QFileDialog makes accept protected, while in QDialog it is public. The cast gets past
        // that, and since accept is virtual the file dialog's own version still runs.
        static_cast<QDialog *>(files)->accept();
    });
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("bbExport")), Qt::LeftButton);
    QFile file(exported);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray csv = file.readAll();
    const QByteArray report = command(
        {QStringLiteral("--class-report"), uri(m_teacher, m_passwords[m_teacher]), QString::fromUtf8(ClassName)});
    QVERIFY(!report.isEmpty());
    // Byte for byte, header and line endings included. This holds because nothing is uploaded
    // between the window's reading of the table and the report.
    QCOMPARE(csv, report);
}

void TstClassWindow::enterOnARowOpensTheStudentAndKeepsTheConnection()
{
    makeClass();
    if (QTest::currentTestFailed())
        return;
    classwindow::ClassWindow window(m_folder->path());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    connectWindow(window, m_passwords[m_teacher]);
    auto *table = window.findChild<QTableWidget *>(QStringLiteral("tbStudents"));
    QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 2, ArrivalTimeoutMs);
    // Return in a dialog can press its default button. The spy shows that the key opened the
    // student and did not also press the connect button.
    QSignalSpy connecting(window.findChild<QPushButton *>(QStringLiteral("bbConnect")), &QPushButton::clicked);
    table->setFocus();
    table->setCurrentCell(1, 0);
    QTest::keyClick(table, Qt::Key_Return);
    // Looked up right after the key press, so the student's window has to be open by then without
    // blocking the test, and to be a descendant of the teacher's window.
    auto *student = window.findChild<QDialog *>(QStringLiteral("fmStudent"));
    QVERIFY(student);
    QVERIFY(student->windowTitle().contains(m_students[1]) || student->findChildren<QLabel *>().size() > 0);
    QCOMPARE(connecting.count(), 0);
    student->close();
    // Still connected: the table reads again without a password.
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("bbRefresh")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 2, ArrivalTimeoutMs);
    QVERIFY2(!window.findChild<QLabel *>(QStringLiteral("lbState"))->text().contains(QStringLiteral("парол")),
             qPrintable(window.findChild<QLabel *>(QStringLiteral("lbState"))->text()));
}

// For a lost paper: asked first, the new password shown once, the old one no longer works.
void TstClassWindow::teacherGivesAStudentANewPassword()
{
    makeClass();
    if (QTest::currentTestFailed())
        return;
    classwindow::ClassWindow window(m_folder->path());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    connectWindow(window, m_passwords[m_teacher]);
    auto *table = window.findChild<QTableWidget *>(QStringLiteral("tbStudents"));
    QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 2, ArrivalTimeoutMs);
    auto *newPassword = window.findChild<QPushButton *>(QStringLiteral("bbNewPassword"));
    // With no row chosen there is no student to act on, so the button is off until a cell becomes
    // current.
    QVERIFY(!newPassword->isEnabled());
    table->setCurrentCell(1, 0);
    QVERIFY(newPassword->isEnabled());
    QString asked;
    QString given;
    ModalAnswerer answers;
    // The new password is taken from the fmNewLogins window alone; the question asked before it is
    // checked afterwards through the texts that answers gathered. Both branches close the dialog,
    // or the click would stay blocked.
    answers.setDialogHandler([&](QWidget *dialog) {
        if (dialog->objectName() == QStringLiteral("fmNewLogins")) {
            auto *logins = dialog->findChild<QTableWidget *>(QStringLiteral("tbLogins"));
            // One row, and it is the chosen student: nobody else's password may change.
            QCOMPARE(logins->rowCount(), 1);
            QCOMPARE(logins->item(0, 0)->text(), m_students[1]);
            given = logins->item(0, 1)->text();
            static_cast<QDialog *>(dialog)->reject();
        } else {
            static_cast<QDialog *>(dialog)->reject();
        }
    });
    QTest::mouseClick(newPassword, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!given.isEmpty(), ArrivalTimeoutMs);
    asked = answers.texts().join(QLatin1Char('\n'));
    QVERIFY2(asked.contains(m_students[1]) && asked.contains(QStringLiteral("новый пароль")), qPrintable(asked));
    QVERIFY(given != m_passwords[m_students[1]]);
    // Two fresh connections test the passwords on the server itself: the old one has to be refused
    // and the new one accepted, whatever the window showed.
    ServerConnection withOld(*parseServerUri(uri(m_students[1], m_passwords[m_students[1]])));
    QVERIFY(!withOld.open());
    ServerConnection withNew(*parseServerUri(uri(m_students[1], given)));
    const outcome::Result<> withNewOpened = withNew.open();
    QVERIFY2(withNewOpened.ok(), qPrintable(withNewOpened.error()));
}

// Room for a class of 30 and all its columns, or as much as the screen has.
void TstClassWindow::windowOpensWithRoomForAClass()
{
    // The window is not connected and its table has no rows, so the room is worked out from sizes
    // and not from students.
    classwindow::ClassWindow window(m_folder->path());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *table = window.findChild<QTableWidget *>(QStringLiteral("tbStudents"));
    // Nine tenths of the usable screen: 1920×1080 gives 1728×972. A window that large passes even
    // if the class does not fit, and the - 1 in the checks allows for rounding.
    const QSize room = window.screen()->availableGeometry().size() * 9 / 10;
    // Whole rows only: a viewport of 700 pixels with rows of 24 gives 29, which is short of 30.
    const int rowsShown = table->viewport()->height() / table->verticalHeader()->defaultSectionSize();
    QVERIFY2(rowsShown >= 30 || window.height() >= room.height() - 1,
             qPrintable(QStringLiteral("%1 rows in %2×%3").arg(rowsShown).arg(window.width()).arg(window.height())));
    int widest = 0;
    const QStringList texts = classwindow::studentRow(classwindow::widestStudent());
    // A column needs the wider of its header and its widest text, and the sum over the columns is
    // what the viewport has to hold. The text is measured bare, without the padding of a cell.
    // studentRow has to give a text for each column of the table.
    for (int column = 0; column < table->columnCount(); ++column)
        widest += std::max(table->horizontalHeader()->sectionSizeHint(column),
                           table->fontMetrics().horizontalAdvance(texts[column]));
    QVERIFY2(widest <= table->viewport()->width() || window.width() >= room.width() - 1,
             qPrintable(QStringLiteral("%1 wide in %2").arg(widest).arg(table->viewport()->width())));
}

void TstClassWindow::shortPracticeIsNotNoMinutes()
{
    // Needs no server, since studentRow works from the summary alone. 20 seconds is some practice
    // but less than a minute, so it must not read as 0; 90 seconds is one and a half minutes and
    // rounds up to 2. Only timeMs7d is changed between the checks, which shows that the column at
    // index 2 is about the last 7 days.
    classroom::StudentSummary student;
    student.login = QStringLiteral("anna");
    student.passes = student.passes7d = 1;
    student.timeMs = student.timeMs7d = 20 * 1000;
    QCOMPARE(classwindow::studentRow(student).value(2), QStringLiteral("< 1 мин"));
    student.timeMs7d = 0;
    QCOMPARE(classwindow::studentRow(student).value(2), QStringLiteral("0 мин"));
    student.timeMs7d = 90 * 1000;
    QCOMPARE(classwindow::studentRow(student).value(2), QStringLiteral("2 мин"));
}

void TstClassWindow::wrongTeacherPasswordIsSaid()
{
    makeClass();
    if (QTest::currentTestFailed())
        return;
    classwindow::ClassWindow window(m_folder->path());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Has to exist before the click: it closes the message that reports the refusal and keeps its
    // words. No dialog handler is needed.
    ModalAnswerer answers;
    connectWindow(window, QStringLiteral("wrong-one"));
    QTRY_VERIFY_WITH_TIMEOUT(!answers.texts().isEmpty(), ArrivalTimeoutMs);
    const QString said = answers.texts().first();
    QVERIFY2(said.contains(QStringLiteral("парол")), qPrintable(said));
    QVERIFY(!said.contains(QStringLiteral("wrong-one")));
    QCOMPARE(window.findChild<QTableWidget *>(QStringLiteral("tbStudents"))->rowCount(), 0);
    // Adding students takes a connection, so after a refusal the button stays off.
    QVERIFY(!window.findChild<QPushButton *>(QStringLiteral("bbAddStudents"))->isEnabled());
    // The right one then connects.
    connectWindow(window, m_passwords[m_teacher]);
    QTRY_COMPARE_WITH_TIMEOUT(window.findChild<QTableWidget *>(QStringLiteral("tbStudents"))->rowCount(), 2,
                              ArrivalTimeoutMs);
}

// New students are made on the server; their passwords are shown once and saved as CSV that
// logs them in; an existing student keeps their password.
void TstClassWindow::addedStudentsAreShownOnceWithTheirPasswords()
{
    makeClass();
    if (QTest::currentTestFailed())
        return;
    classwindow::ClassWindow window(m_folder->path());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    connectWindow(window, m_passwords[m_teacher]);
    auto *table = window.findChild<QTableWidget *>(QStringLiteral("tbStudents"));
    QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 2, ArrivalTimeoutMs);

    const QString newcomer = QStringLiteral("wvera_%1").arg(m_test);
    const QString saved = m_folder->filePath(QStringLiteral("логины.csv"));
    // Tells the two input dialogs apart, since both are QInputDialog: at 0 the class is asked for,
    // at 1 the logins. The second answer holds one new login and one that already exists, each on
    // its own line.
    int inputs = 0;
    QString note;
    ModalAnswerer answers;
    answers.setDialogHandler([&](QWidget *dialog) {
        if (auto *input = qobject_cast<QInputDialog *>(dialog)) {
            // First the class, then the logins.
            input->setTextValue(inputs++ == 0 ? QString::fromUtf8(ClassName)
                                              : newcomer + QLatin1Char('\n') + m_students[0]);
            input->accept();
        } else if (auto *files = qobject_cast<QFileDialog *>(dialog)) {
            files->selectFile(saved);
            static_cast<QDialog *>(files)->accept();
        } else if (dialog->objectName() == QStringLiteral("fmNewLogins")) {
            note = dialog->findChild<QLabel *>(QStringLiteral("lbNote"))->text();
            auto *logins = dialog->findChild<QTableWidget *>(QStringLiteral("tbLogins"));
            // Two logins were entered but just the new one has a password to show. The existing
            // one is named in the note, which is checked after the click.
            QCOMPARE(logins->rowCount(), 1);
            QCOMPARE(logins->item(0, 0)->text(), newcomer);
            QVERIFY(logins->item(0, 1)->text().size() >= 12);
            // The save button opens a file dialog that comes back to this same handler, so the
            // click is put off until the handler has returned. With dialog as the context the call
            // is dropped if the dialog is gone by then. The window is closed after the saving, in
            // the same call.
            QTimer::singleShot(0, dialog, [dialog] {
                QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("bbSave")), Qt::LeftButton);
                static_cast<QDialog *>(dialog)->reject();
            });
        } else {
            static_cast<QDialog *>(dialog)->reject();
        }
    });
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("bbAddStudents")), Qt::LeftButton);
    // Both input dialogs have to be over when the click returns; the new row is waited for
    // separately, because the server's work takes longer.
    QCOMPARE(inputs, 2);
    QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 3, ArrivalTimeoutMs);
    QVERIFY2(note.contains(m_students[0]), qPrintable(note));
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = file.readAll().split('\n');
    QCOMPARE(rows.value(0), QByteArray("login,password"));
    const QList<QByteArray> fields = rows.value(1).split(',');
    QCOMPARE(QString::fromUtf8(fields.value(0)), newcomer);
    // The saved password logs the new student in.
    ServerConnection connection(*parseServerUri(uri(newcomer, QString::fromUtf8(fields.value(1)))));
    const outcome::Result<> connectionOpened = connection.open();
    QVERIFY2(connectionOpened.ok(), qPrintable(connectionOpened.error()));
    QCOMPARE(readMyClassName(connection).valueOr(QString()), QString::fromUtf8(ClassName));
}

// The teacher sets an assignment; a student's copy shows it first in the path and "Начать"
// offers its lines, and the passes sent from another machine are shown under "Все компьютеры"
// but not under "Этот компьютер".
void TstClassWindow::assignmentComesFirstAndAllMachinesAreShown()
{
    makeClass();
    if (QTest::currentTestFailed())
        return;
    const QString student = m_students[0];
    {
        // The assignment is stored through a direct connection, with no window. It has to be on
        // the server before the student's copy starts below.
        ServerConnection teacher(*parseServerUri(uri(m_teacher, m_passwords[m_teacher])));
        const outcome::Result<> teacherOpened = teacher.open();
        QVERIFY2(teacherOpened.ok(), qPrintable(teacherOpened.error()));
        Assignment assignment;
        assignment.exercise = QStringLiteral("диктант.rtf");
        assignment.lines = {QStringLiteral("мама мыла раму"), QStringLiteral("рама")};
        assignment.targetSpeed = 120;
        assignment.targetAccuracy = 96;
        const outcome::Result<> stored = storeAssignment(teacher, QString::fromUtf8(ClassName), assignment);
        QVERIFY2(stored.ok(), qPrintable(stored.error()));
    }
    // Another machine of the same student sends two passes.
    {
        // Declared before the uploader, so the folder is removed after the uploader has gone. The
        // inner block closes the local database before the uploader opens the same file.
        QTemporaryDir other;
        const QString path = other.filePath(QStringLiteral("statistics.sqlite"));
        {
            statistics::Database local(QStringLiteral("other-machine"));
            QVERIFY(local.open(path, 5000));
            local.setQueueingForClass(true);
            QVERIFY(local.recordPass(pass(100, 90, 60000)));
            QVERIFY(local.recordPass(pass(100, 99)));
        }
        Uploader uploader(path, *parseServerUri(uri(student, m_passwords[student])));
        uploader.start();
        QTRY_VERIFY_WITH_TIMEOUT(uploader.status().sent == 2, ArrivalTimeoutMs);
    }
    TemporaryProgramDirectory folder;
    const QString settingsPath = folder.filePath(QStringLiteral("Settings.ini"));
    QVERIFY(classmembership::save(settingsPath, *parseServerUri(uri(student))).ok());
    // This time the right password, set before startClassUpload so that the copy connects without
    // asking.
    qputenv("PGPASSWORD", m_passwords[student].toUtf8());
    statistics::Statistics statistics(folder.path());
    statistics::CoursePath course(statistics, folder.path());
    statistics::Coach coach(statistics, course);
    classroom::ClassSession session;
    const auto started = startClassUpload(settingsPath, statistics, course, session,
                                          [](const QString &, const QString &) {});
    QVERIFY2(started.ok(), qPrintable(started.error()));
    const std::unique_ptr<Uploader> &uploader = *started;
    QVERIFY(uploader);
    statisticswindow::StatisticsWindow window({statistics, course, coach, session});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    statistics.openDatabase();
    auto *path = window.findChild<QTableWidget *>(QStringLiteral("tbPath"));
    // The path may first be filled without the assignment, so the wait is for the text and not
    // just for a row. The row count is tested first, because item(0, 0) is null in an empty table.
    QTRY_VERIFY_WITH_TIMEOUT(path->rowCount() > 0 && path->item(0, 0)->text().contains(QStringLiteral("диктант.rtf")),
                             ArrivalTimeoutMs);
    QCOMPARE(path->item(0, 0)->text(), QStringLiteral("Задание учителя: диктант.rtf"));
    QCOMPARE(path->item(0, 4)->text(), QStringLiteral("следующее"));
    QSignalSpy offered(&coach, &statistics::Coach::exerciseOffered);
    auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("tcDetails"));
    // Finds the tab by its title, so the order of the tabs does not matter. If no tab has the
    // title the current one stays, the last comparison is false and the caller's check fails.
    const auto showTab = [tabs](const QString &title) {
        for (int index = 0; index < tabs->count(); ++index) {
            if (tabs->tabText(index) == title)
                tabs->setCurrentIndex(index);
        }
        return tabs->tabText(tabs->currentIndex()) == title;
    };
    QVERIFY(showTab(QStringLiteral("Путь")));
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("bbStart")), Qt::LeftButton);
    QCOMPARE(offered.count(), 1);
    // The signal carries the lines first and the exercise's name second. The lines match the
    // stored assignment, so they have come through the server unchanged and in order.
    QCOMPARE(offered.first().at(0).toStringList(),
             QStringList({QStringLiteral("мама мыла раму"), QStringLiteral("рама")}));
    QCOMPARE(offered.first().at(1).toString(), QStringLiteral("диктант.rtf"));

    QVERIFY(showTab(QStringLiteral("Прогресс")));
    auto *machines = window.findChild<QComboBox *>(QStringLiteral("cbMachines"));
    auto *passes = window.findChild<QTableWidget *>(QStringLiteral("tbPasses"));
    QVERIFY(machines->isVisible());
    // This copy's own database has no passes; the two were recorded in the other folder. Index 1
    // of the box shows them from the server, which may take a while, and index 0 goes back to the
    // local list at once.
    QCOMPARE(passes->rowCount(), 0);
    machines->setCurrentIndex(1);
    QTRY_COMPARE_WITH_TIMEOUT(passes->rowCount(), 2, ArrivalTimeoutMs);
    // The newest first: 99 % accuracy.
    QCOMPARE(passes->item(0, 6)->text(), QStringLiteral("99,0 %"));
    machines->setCurrentIndex(0);
    QCOMPARE(passes->rowCount(), 0);
    qunsetenv("PGPASSWORD");
}

// A pass that reaches the server just after the student's history was read is not lost to the
// wait between reads: it is read once the wait is over.
void TstClassWindow::passesSentSoonAfterAReadAreReadLater()
{
    makeClass();
    if (QTest::currentTestFailed())
        return;
    const QString student = m_students[0];
    // The program's own data is in this folder, while the pass sent later is recorded in m_folder.
    // The history can therefore gain it only by way of the server.
    TemporaryProgramDirectory folder;
    statistics::Statistics statistics(folder.path());
    statistics::CoursePath course(statistics, folder.path());
    statistics::Coach coach(statistics, course);
    classroom::ClassSession session;
    ClassDownload download(*parseServerUri(uri(student)), course, session, nullptr, 2000);
    // Attached before start, so the signal of the first read cannot be missed. That read has to
    // find nothing, or the later count of one would prove nothing.
    QSignalSpy read(&session, &classroom::ClassSession::serverHistoryChanged);
    download.start(m_passwords[student]);
    QVERIFY(read.wait(ArrivalTimeoutMs));
    QCOMPARE(session.serverPasses().size(), 0);
    // No uploader is connected to download in this test, so the counts are passed on by hand: 0
    // here, just after the first read, and 1 once the server has the pass.
    download.passesSent(0);
    {
        statistics::Database local(QStringLiteral("soon-after"));
        QVERIFY(local.open(m_folder->filePath(QStringLiteral("statistics.sqlite")), 5000));
        local.setQueueingForClass(true);
        QVERIFY(local.recordPass(pass(100, 97)));
    }
    Uploader uploader(m_folder->filePath(QStringLiteral("statistics.sqlite")),
                      *parseServerUri(uri(student, m_passwords[student])));
    uploader.start();
    QTRY_VERIFY_WITH_TIMEOUT(uploader.status().sent == 1, ArrivalTimeoutMs);
    download.passesSent(1);
    QTRY_COMPARE_WITH_TIMEOUT(session.serverPasses().size(), 1, ArrivalTimeoutMs);
    // 97 right keys identify it as the pass recorded above.
    QCOMPARE(session.serverPasses().first().figures.correct, 97);
}

// Skipped, with the reason, only where PostgreSQL is not installed.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    setUpApplication(application);
    // Looked at before any test runs, because without the server's programs initTestCase would
    // fail and the run would count as broken. Exit code 77 is a common sign for a skipped test,
    // used by Automake among others.
    if (PostgresServer::binaryFolder().isEmpty()) {
        std::fprintf(stderr, "SKIP: PostgreSQL's initdb and pg_ctl are not installed (package postgresql)\n");
        return 77;
    }
    TstClassWindow test;
    // qExec returns 0 when nothing failed, so its result serves as the exit code.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_classwindow.moc"
