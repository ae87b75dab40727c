/*
 * Checks when the statistics window's library enters the process, and what the user is told when
 * it cannot be loaded. The tests open the main window through openFollowed, which ties it to a
 * fresh Statistics object and names the folder to take the module from. They then press the
 * button, look for the result among the application's top-level widgets and read the messages
 * gathered in m_answers. Qt Test runs the slots in the order of their declaration, so the mapping
 * test has to stay the first one, and cleanup runs after each test and each data row.
 */
#include "Application.h"
#include "Main.h"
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

    std::unique_ptr<statistics::Statistics> m_statistics;
};

namespace {

const QString ChartsLibrary = QStringLiteral("libQt6Charts.so");

// Linux lists the files mapped into a process here, loaded libraries among them. If the list
// cannot be read the result is empty: "not loaded" checks would then pass, but the later "loaded"
// ones fail.
QString mappedFiles()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(maps.readAll());
}

bool writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// The class is matched by its meta-object name, so the test needs neither its header nor a link to
// the module. Hidden windows are passed over.
QWidget *shownStatisticsWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->inherits("statisticswindow::StatisticsWindow"))
            return window;
    }
    return nullptr;
}

} // namespace

void TstStatisticsModule::cleanup()
{
    // The window goes first because openFollowed connected it to the statistics object, which has
    // to outlive it.
    m_window.reset();
    m_statistics.reset();
    tearDownWindowTest();
}

TfmMain &TstStatisticsModule::openFollowed(const QString &moduleDirectory)
{
    TfmMain &window = openWindow({QStringLiteral("аб"), QStringLiteral("в")});
    m_statistics = std::make_unique<statistics::Statistics>(m_dir->path());
    connectStatistics(window, *m_statistics, statisticsWindowFromModule(moduleDirectory));
    return window;
}

void TstStatisticsModule::chartsAreMappedOnlyOnceTheWindowOpens()
{
    TfmMain &window = openFollowed(QStringLiteral(STATISTICS_MODULE_DIR));
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy opened(m_statistics.get(), &statistics::Statistics::databaseOpened);
    QVERIFY(opened.wait(5000));
    typeText(window.edInput, QStringLiteral("а"));
    // By now the window is exposed, the database is open and a key has been typed, so these two
    // checks show that none of this loads the charts or the module.
    QVERIFY(!mappedFiles().contains(ChartsLibrary));
    QVERIFY(!mappedFiles().contains(statisticsWindowModuleName()));

    QTest::mouseClick(window.bbStatistics, Qt::LeftButton);
    QWidget *shown = shownStatisticsWindow();
    QVERIFY(shown);
    QVERIFY(mappedFiles().contains(ChartsLibrary));
    QVERIFY(mappedFiles().contains(statisticsWindowModuleName()));
    QCOMPARE(m_answers->texts(), QStringList());

    // The window follows the practice through the program's own statistics.
    window.activateWindow();
    QVERIFY(waitForFocusWindow(&window));
    typeText(window.edInput, QStringLiteral("б"));
    QCOMPARE(window.reResult->Lines.toStringList(), QStringList{QStringLiteral("аб")});
    // U+0431 is б, typed once since the start, hence one check.
    QCOMPARE(m_statistics->history().tally(QChar(0x0431)).checks, 1);
    QTest::mouseClick(window.bbStatistics, Qt::LeftButton);
    // The same pointer means the second press reused the open window instead of making another.
    QCOMPARE(shownStatisticsWindow(), shown);
}

void TstStatisticsModule::aModuleThatCannotBeLoadedIsReported_data()
{
    QTest::addColumn<QString>("moduleFile");
    QTest::addColumn<QString>("reason");

    // In a reason, %1 stands for the full path of the module file. An empty reason leaves the
    // middle of the message unchecked; its opening and closing words are still compared.
    QTest::newRow("missing") << QString() << QStringLiteral("нет файла %1.");
    QTest::newRow("a folder of its name") << QStringLiteral("folder") << QStringLiteral("нет файла %1.");
    QTest::newRow("not a library") << QStringLiteral("text") << QString();
    QTest::newRow("another module") << QStringLiteral(NOT_THE_WINDOW_MODULE)
                                    << QStringLiteral("в файле %1 нет окна статистики.");
}

void TstStatisticsModule::aModuleThatCannotBeLoadedIsReported()
{
    QFETCH(QString, moduleFile);
    QFETCH(QString, reason);

    QTemporaryDir modules;
    // Whatever the case puts there, it takes the very name the loader looks for. An empty
    // moduleFile puts nothing there.
    const QString path = modules.filePath(statisticsWindowModuleName());
    if (moduleFile == QLatin1String("folder"))
        QVERIFY(QDir(modules.path()).mkdir(statisticsWindowModuleName()));
    else if (moduleFile == QLatin1String("text"))
        QVERIFY(writeText(path, "not a library\n"));
    else if (!moduleFile.isEmpty())
        QVERIFY(QFile::copy(moduleFile, path));

    TfmMain &window = openFollowed(modules.path());
    QTest::mouseClick(window.bbStatistics, Qt::LeftButton);
    QCOMPARE(m_answers->texts().size(), 1);
    const QString text = m_answers->texts().first();
    QVERIFY2(text.startsWith(QStringLiteral("Окно статистики не открывается: ")), qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral("\nПереустановите программу.")), qPrintable(text));
    if (!reason.isEmpty())
        QVERIFY2(text.contains(reason.arg(QDir::toNativeSeparators(path))), qPrintable(text));
    QVERIFY(!shownStatisticsWindow());

    // The practice goes on, and a second press says the same again.
    typeText(window.edInput, QStringLiteral("аб"));
    QCOMPARE(window.reResult->Lines.toStringList(), QStringList{QStringLiteral("аб")});
    // The first failure must leave the button working: the second press adds one more message with
    // the same text.
    QTest::mouseClick(window.bbStatistics, Qt::LeftButton);
    QCOMPARE(m_answers->texts().size(), 2);
    QCOMPARE(m_answers->texts().last(), text);
}

QTEST_MAIN(TstStatisticsModule)
#include "tst_statisticsmodule.moc"
