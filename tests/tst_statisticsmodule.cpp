// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"
#include "ClassSession.h"
#include "Coach.h"
#include "CoursePath.h"
#include "Main.h"
#include "ModuleStamp.h"
#include "Statistics.h"
#include "StatisticsLink.h"
#include "StatisticsWindowModule.h"
#include "TestSupport.h"
#include "WindowFixture.h"

#include <QFile>
#include <QPushButton>
#include <QtTest>

#include <memory>

// The statistics window as the program gets it: a module beside the program, loaded the first
// time "Статистика" is pressed. This test program lends the module its libraries as the
// program does.
class TstStatisticsModule : public QObject, private WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpApplication(*qApp); }
    void init() { setUpWindowTest(); }
    void cleanup();

    // First: it needs a process that has not loaded the module yet.
    void chartsAreMappedOnlyOnceTheWindowOpens();
    void aModuleThatCannotBeLoadedIsReported_data();
    void aModuleThatCannotBeLoadedIsReported();

private:
    TfmMain &openFollowed(const QString &moduleDirectory);

    // Not renewed between tests: the one object serves the whole run, while the three below are
    // made anew by openFollowed.
    classroom::ClassSession m_classSession;
    std::unique_ptr<statistics::Statistics> m_statistics;
    std::unique_ptr<statistics::CoursePath> m_course;
    std::unique_ptr<statistics::Coach> m_coach;
};

namespace {

// Looked for as a part of the text, so a suffix after .so in the mapped path still matches.
const QString ChartsLibrary = QStringLiteral("libQt6Charts.so");

QString mappedFiles()
{
    // Linux lists here the files mapped into this process, so a library's path shows up once it is
    // loaded.
    QFile maps(QStringLiteral("/proc/self/maps"));
    // A list that can't be read looks like one with no library in it. The checks for absence would
    // pass on it, but those after the window opens would fail.
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(maps.readAll());
}

bool writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    // True only if the file opened and took the whole text: write returns the number of bytes, or
    // -1 on an error. The file is closed on return, so its content is there for the loader.
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

QWidget *shownStatisticsWindow()
{
    // The window is known by its class name through the meta-object, so the test needs no type
    // from the module. A hidden window does not count.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->inherits("statisticswindow::StatisticsWindow"))
            return window;
    }
    return nullptr;
}

} // namespace

void TstStatisticsModule::cleanup()
{
    // The reverse of the order in openFollowed: the coach was built on the course and the
    // statistics, the course on the statistics, and the window is connected to them, so users go
    // before what they use.
    m_window.reset();
    m_coach.reset();
    m_course.reset();
    m_statistics.reset();
    tearDownWindowTest();
}

// Opens the practice on two short lines and connects it to new statistics, with the window's
// module looked for in moduleDirectory. The module need not be there: the failing rows pass a
// folder without a usable one.
TfmMain &TstStatisticsModule::openFollowed(const QString &moduleDirectory)
{
    TfmMain &window = openWindow({QStringLiteral("аб"), QStringLiteral("в")});
    m_statistics = std::make_unique<statistics::Statistics>(m_dir->path());
    m_course = std::make_unique<statistics::CoursePath>(*m_statistics, m_dir->path());
    m_coach = std::make_unique<statistics::Coach>(*m_statistics, *m_course);
    connectStatistics(window, *m_statistics, *m_course, *m_coach, m_classSession,
                      statisticsWindowFromModule(moduleDirectory));
    return window;
}

void TstStatisticsModule::chartsAreMappedOnlyOnceTheWindowOpens()
{
    TfmMain &window = openFollowed(QStringLiteral(STATISTICS_MODULE_DIR));
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy opened(m_statistics.get(), &statistics::Statistics::databaseOpened);
    QVERIFY(opened.wait(5000));
    // One letter puts the practice and its statistics to work first, so the two checks below cover
    // typing as well as the start.
    typeText(window.edInput, QStringLiteral("а"));
    QVERIFY(!mappedFiles().contains(ChartsLibrary));
    QVERIFY(!mappedFiles().contains(statisticsWindowModuleName()));

    QTest::mouseClick(window.bbStatistics, Qt::LeftButton);
    // Looked up with no wait: the click itself must load the module and show the window.
    QWidget *shown = shownStatisticsWindow();
    QVERIFY(shown);
    QVERIFY(mappedFiles().contains(ChartsLibrary));
    QVERIFY(mappedFiles().contains(statisticsWindowModuleName()));
    // No message came up on the way, unlike in the failing rows below.
    QCOMPARE(m_answers->texts(), QStringList());

    // The window follows the practice through the program's own statistics.
    window.activateWindow();
    QVERIFY(waitForFocusWindow(&window));
    typeText(window.edInput, QStringLiteral("б"));
    QCOMPARE(window.reResult->Lines.toStringList(), QStringList{QStringLiteral("аб")});
    // U+0431 is б, typed once just above; the count shows that the key reached the statistics
    // owned by this test.
    QCOMPARE(m_statistics->history().tally(QChar(0x0431)).checks, 1);
    QTest::mouseClick(window.bbStatistics, Qt::LeftButton);
    // The same pointer: a second press brings back the window that is open and makes no other.
    QCOMPARE(shownStatisticsWindow(), shown);
}

void TstStatisticsModule::aModuleThatCannotBeLoadedIsReported_data()
{
    // Chooses what lies in the module's place: an empty value leaves nothing there, a word picks a
    // branch of the test, and anything else is the path of a file to copy.
    QTest::addColumn<QString>("moduleFile");
    // In the message %1 stands for the module's path and %2 for the program's version. The text is
    // searched for inside the message, so it may stop short of the sentence's end.
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing") << QString() << QStringLiteral("нет файла %1.");
    QTest::newRow("a folder of its name") << QStringLiteral("folder") << QStringLiteral("нет файла %1.");
    QTest::newRow("not a library") << QStringLiteral("text")
                                   << QStringLiteral("файл %1 не является модулем программы.");
    // Refused before it is loaded: its constructor never runs.
    QTest::newRow("another library") << QStringLiteral(NOT_THE_WINDOW_MODULE)
                                     << QStringLiteral("файл %1 не является модулем этой программы.");
    QTest::newRow("a module of another build")
        << QStringLiteral("another build") << QStringLiteral("файл %1 — модуль другой сборки версии %2.");
    // The build ID is changed in this row too, so it also shows that a difference in version is
    // the one reported when both differ.
    QTest::newRow("a module of another version")
        << QStringLiteral("another version") << QStringLiteral("файл %1 — модуль версии 9.99, а программа версии %2.");
    QTest::newRow("a module cut short") << QStringLiteral("truncated")
                                        << QStringLiteral("файл %1 обрезан: в нём 4096 байт");
    QTest::newRow("a module anyone may change")
        << QStringLiteral("writable") << QStringLiteral("файл %1 может изменить не только его владелец.");
}

void TstStatisticsModule::aModuleThatCannotBeLoadedIsReported()
{
    QFETCH(QString, moduleFile);
    QFETCH(QString, reason);

    QTemporaryDir modules;
    const QString path = modules.filePath(statisticsWindowModuleName());
    const QString built = QDir(QStringLiteral(STATISTICS_MODULE_DIR)).filePath(statisticsWindowModuleName());
    QFile builtModule(built);
    QVERIFY(builtModule.open(QIODevice::ReadOnly));
    // Read whole into memory, so that the rows below change a copy and leave the built module as
    // it is.
    QByteArray module = builtModule.readAll();
    const QByteArray buildId = QByteArray::fromHex(PALTSEKHOD_STATISTICS_MODULE_BUILD_ID);
    const qsizetype buildIdAt = module.indexOf(buildId);
    // Without a match the index is -1 and could not be used to change a byte below.
    QVERIFY(buildIdAt > 0);
    const QByteArray versionMarker = QByteArrayLiteral("paltsekhod-statistics-module-version=") + PALTSEKHOD_VERSION;
    if (moduleFile == QLatin1String("folder")) {
        QVERIFY(QDir(modules.path()).mkdir(statisticsWindowModuleName()));
    } else if (moduleFile == QLatin1String("text")) {
        QVERIFY(writeText(path, "not a library\n"));
    } else if (moduleFile == QLatin1String("another build") || moduleFile == QLatin1String("another version")) {
        // XOR with a value other than zero changes the byte whatever it was; the length and the
        // rest of the file stay the same.
        module[buildIdAt] = char(module[buildIdAt] ^ 0x5a);
        if (moduleFile == QLatin1String("another version")) {
            const qsizetype versionAt = module.indexOf(versionMarker);
            QVERIFY(versionAt > 0);
            // Padded with zero bytes to the old marker's length, so that nothing behind it moves.
            // A version of six characters would leave two zero bytes after 9.99.
            module.replace(versionAt, versionMarker.size(),
                           QByteArrayLiteral("paltsekhod-statistics-module-version=9.99")
                               .leftJustified(versionMarker.size(), '\0'));
        }
        QVERIFY(writeText(path, module));
    } else if (moduleFile == QLatin1String("truncated")) {
        QVERIFY(writeText(path, module.left(4096)));
    } else if (moduleFile == QLatin1String("writable")) {
        QVERIFY(writeText(path, module));
        // The content is the built module unchanged, so the added permission is the only thing
        // left to refuse.
        QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOther));
    } else if (!moduleFile.isEmpty()) {
        // Reached by the row that gives a real path; the missing module's empty value falls
        // through and no file is made.
        QVERIFY(QFile::copy(moduleFile, path));
    }

    TfmMain &window = openFollowed(modules.path());
    // Pressed from the keyboard, where the focus stays on the button.
    window.bbStatistics->setFocus();
    QTest::keyClick(window.bbStatistics, Qt::Key_Space);
    QCOMPARE(m_answers->texts().size(), 1);
    const QString text = m_answers->texts().first();
    QVERIFY2(text.startsWith(QStringLiteral("Окно статистики не открывается: ")), qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral("\nПереустановите программу.")), qPrintable(text));
    // Both values go in by one arg call, so a percent sign in the path is not taken for a place to
    // fill.
    QVERIFY2(text.contains(reason.arg(QDir::toNativeSeparators(path), QStringLiteral(PALTSEKHOD_VERSION))),
             qPrintable(text));
    QVERIFY(!shownStatisticsWindow());
    QVERIFY(qEnvironmentVariableIsEmpty("PALTSEKHOD_NOT_THE_WINDOW_MODULE_RAN"));
    // The next letters go on into the line, not to the button.
    QCOMPARE(window.focusWidget(), window.edInput);

    // The practice goes on, and a second press says the same again.
    typeText(window.edInput, QStringLiteral("аб"));
    QCOMPARE(window.reResult->Lines.toStringList(), QStringList{QStringLiteral("аб")});
    QTest::mouseClick(window.bbStatistics, Qt::LeftButton);
    QCOMPARE(m_answers->texts().size(), 2);
    QCOMPARE(m_answers->texts().last(), text);
}

QTEST_MAIN(TstStatisticsModule)
#include "tst_statisticsmodule.moc"
