// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

// The program's command line as a terminal runs it: with no display to open windows on.
class TstCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void textsArePrintedWithoutADisplay_data();
    void textsArePrintedWithoutADisplay();
    void classCommandRunsWithoutADisplay();
    void windowWithoutADisplayIsRefusedClearly_data();
    void windowWithoutADisplayIsRefusedClearly();
};

namespace {

// A default Run stands for a program that could not be copied, did not start or did not finish:
// code -1 and both outputs empty.
struct Run
{
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// A copy of the real program in a folder of its own, which is where it keeps its files, with a
// home of its own.
Run runProgram(const QStringList &arguments, const QString &home)
{
    // One copy serves a whole home. QFile::copy never overwrites, so without the exists() check a
    // second run in the same folder would come back as a failure.
    const QString program = home + QStringLiteral("/paltsekhod");
    if (!QFile::exists(program) && !QFile::copy(QStringLiteral(PALTSEKHOD_PROGRAM), program))
        return {};
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // These are taken out of the inherited environment because a desktop session or a test runner
    // may have set them, and the child would then find a display or a platform plugin after all.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("HOME"), home);
    // The XDG variables take precedence over HOME, so changing HOME alone could still leave the
    // program in the real user's folders.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // A program that reads its standard input meets the end of it at once instead of waiting until
    // the timeout.
    process.closeWriteChannel();
    Run run;
    // False comes back for a failed start as well as after 60 seconds. The wait after kill() lets
    // the process end before QProcess is destroyed.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    // exitCode() means something only after a normal exit. A crash or abort becomes -1, which
    // matches neither the 0 nor the 1 the tests expect.
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

} // namespace

void TstCommandLine::textsArePrintedWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("printed");

    // Fragments to be found anywhere in the output, in any order, so the wording around them may
    // change freely.
    const QStringList help{QStringLiteral("--class-setup"),  QStringLiteral("--class-join"),
                           QStringLiteral("--class-report"), QStringLiteral("--class-reset-password"),
                           QStringLiteral("~/.pgpass"),      QStringLiteral("--version"),
                           QStringLiteral("Settings.ini")};
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << help;
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << help;
    QTest::newRow("--help-all") << QStringList{QStringLiteral("--help-all")} << help;
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")}
                               << QStringList{QStringLiteral("paltsekhod " PALTSEKHOD_VERSION "\n")};
    QTest::newRow("-v") << QStringList{QStringLiteral("-v")}
                        << QStringList{QStringLiteral("paltsekhod " PALTSEKHOD_VERSION "\n")};
}

void TstCommandLine::textsArePrintedWithoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, printed);

    QTemporaryDir home;
    QVERIFY(home.isValid());
    const Run run = runProgram(arguments, home.path());
    QVERIFY2(run.code == 0, qPrintable(QStringLiteral("exit %1: %2").arg(run.code).arg(QString::fromUtf8(run.err))));
    const QString out = QString::fromUtf8(run.out);
    for (const QString &text : printed)
        QVERIFY2(out.contains(text), qPrintable(out));
}

// The one class command that needs no server; the others are run against one in tst_classroom.
void TstCommandLine::classCommandRunsWithoutADisplay()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const Run run = runProgram({QStringLiteral("--class-leave")}, home.path());
    // Having no class to leave still counts as success: exit code 0, with the notice on the error
    // stream and nothing on standard output.
    QVERIFY2(run.code == 0, run.err.constData());
    QVERIFY2(QString::fromUtf8(run.err).contains(QStringLiteral("не была присоединена")), run.err.constData());
    QVERIFY(run.out.isEmpty());
}

void TstCommandLine::windowWithoutADisplayIsRefusedClearly_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no options") << QStringList();
    QTest::newRow("an unknown option") << QStringList{QStringLiteral("--no-such-option")};
}

// Instead of Qt's abort for want of a display: a message that says why and what works.
void TstCommandLine::windowWithoutADisplayIsRefusedClearly()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const Run run = runProgram(arguments, home.path());
    // Exactly 1, not just any failure: an abort would be reported as -1.
    QCOMPARE(run.code, 1);
    const QString err = QString::fromUtf8(run.err);
    QVERIFY2(err.contains(QStringLiteral("нет дисплея")) && err.contains(QStringLiteral("--help")),
             run.err.constData());
    // The home is also the program's own folder, so a refused start must leave no settings file
    // there.
    QVERIFY(!QFileInfo::exists(home.path() + QStringLiteral("/Settings.ini")));
}

// Without a GUI application object the test itself can run where there is no display.
QTEST_GUILESS_MAIN(TstCommandLine)
#include "tst_commandline.moc"
