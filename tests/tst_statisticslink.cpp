#include "Application.h"
#include "ExerciseFile.h"
#include "KeyboardView.h"
#include "Main.h"
#include "Statistics.h"
#include "StatisticsLink.h"
#include "StatisticsWindowHost.h"
#include "StatisticsWindow.h"
#include "TestSupport.h"
#include "WindowFixture.h"

#include <QFileInfo>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

#include <memory>

// The statistics following the real main window: its keys, lines and passes are recorded, and
// "Статистика" opens a window the user goes on typing beside.
class TstStatisticsLink : public QObject, private WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpApplication(*qApp); }
    void init() { setUpWindowTest(); }
    void cleanup();

    void aTypedPassIsRecorded();
    void windowFollowsTheNextKeyWhileTheUserTypes();
    void fileIsOpenedAfterTheFirstPaint();
    void trainingReplacesTheExerciseAsALoadDoes();
    void startLoadsTheFirstExerciseNotMet_data();
    void startLoadsTheFirstExerciseNotMet();

private:
    statistics::Statistics &follow(TfmMain &window, statistics::Clock clock = statistics::systemClock());
    void type(const QString &text) { typeText(m_window->edInput, text); }

    std::unique_ptr<statistics::Statistics> m_statistics;
    // Owned by the main window.
    statisticswindow::StatisticsWindowHost *m_host = nullptr;
};

void TstStatisticsLink::cleanup()
{
    m_statistics.reset();
    tearDownWindowTest();
}

statistics::Statistics &TstStatisticsLink::follow(TfmMain &window, statistics::Clock clock)
{
    m_statistics = std::make_unique<statistics::Statistics>(m_dir->path(), std::move(clock));
    m_host = &connectStatistics(window, *m_statistics);
    return *m_statistics;
}

void TstStatisticsLink::aTypedPassIsRecorded()
{
    TfmMain &window = openWindow({QStringLiteral("аб"), QStringLiteral("в")});
    statistics::Statistics &statistics = follow(window);
    QSignalSpy opened(&statistics, &statistics::Statistics::databaseOpened);
    QVERIFY(opened.wait(5000));

    type(QStringLiteral("ах"));
    type(QStringLiteral("аб"));
    type(QStringLiteral("в"));
    QCOMPARE(m_answers->texts(), (QStringList{QStringLiteral("Ошибка вы нажали букву х вместо б"),
                                              QStringLiteral("Упражнение выполнено. Вы допустили одну ошибку")}));
    statistics.waitForWrites();

    QCOMPARE(statistics.history().passes().size(), 1);
    const statistics::PassRecord pass = statistics.history().passes().first();
    QCOMPARE(pass.lines, 2);
    QCOMPARE(pass.characters, 3);
    QCOMPARE(pass.errors, 1);
    // б was expected once wrongly and once rightly.
    const statistics::KeyTally b = statistics.history().tally(QChar(0x0431));
    QCOMPARE(b.checks, 2);
    QCOMPARE(b.errors, 1);
    QCOMPARE(b.mostOftenTyped, QChar(0x0445));
    QVERIFY(QFileInfo::exists(m_dir->filePath(QStringLiteral("statistics.sqlite"))));
}

void TstStatisticsLink::windowFollowsTheNextKeyWhileTheUserTypes()
{
    TfmMain &window = openWindow({QStringLiteral("аб")});
    follow(window);
    QTest::mouseClick(window.bbStatistics, Qt::LeftButton);
    statisticswindow::StatisticsWindow *shown = m_host->window();
    QVERIFY(shown);
    QVERIFY(shown->isVisible());
    QVERIFY(!shown->isModal());
    QVERIFY(window.isEnabled());
    QVERIFY(shown->windowHandle());
    // A dialog-type window, which the desktop keeps above the main window it is transient for.
    QCOMPARE(shown->windowType(), Qt::Dialog);
    QCOMPARE(shown->windowHandle()->transientParent(), window.windowHandle());
    QCOMPARE(shown->keyboardView()->nextCharacter(), QChar(0x0430));

    // The user goes back to the main window and types on; the window follows.
    window.activateWindow();
    QVERIFY(waitForFocusWindow(&window));
    QVERIFY(window.edInput->hasFocus());
    type(QStringLiteral("а"));
    QCOMPARE(shown->keyboardView()->nextCharacter(), QChar(0x0431));

    // Pressing the button again brings the same window back.
    QTest::mouseClick(window.bbStatistics, Qt::LeftButton);
    QCOMPARE(m_host->window(), shown);
    QCOMPARE(m_answers->texts(), QStringList());
}

void TstStatisticsLink::fileIsOpenedAfterTheFirstPaint()
{
    m_window = std::make_unique<TfmMain>(m_dir->path());
    statistics::Statistics &statistics = follow(*m_window);
    QSignalSpy opened(&statistics, &statistics::Statistics::databaseOpened);
    QCoreApplication::processEvents();
    // Not before the window is shown and painted.
    QCOMPARE(opened.count(), 0);
    m_window->show();
    QVERIFY(opened.wait(5000));
}

void TstStatisticsLink::trainingReplacesTheExerciseAsALoadDoes()
{
    TfmMain &window = openWindow({QStringLiteral("жук"), QStringLiteral("ёж")});
    statistics::Statistics &statistics = follow(window);
    QSignalSpy opened(&statistics, &statistics::Statistics::databaseOpened);
    QVERIFY(opened.wait(5000));
    // A miss and a finished line: errors counted, results and input not empty.
    type(QStringLiteral("жэ"));
    type(QStringLiteral("жук"));
    type(QStringLiteral("ё"));
    QCOMPARE(window.errorCount(), 1);
    QVERIFY(!window.reResult->Lines.toStringList().isEmpty());
    QVERIFY(!window.edInput->text().isEmpty());
    m_answers->takeTexts();

    QTest::mouseClick(window.bbStatistics, Qt::LeftButton);
    QVERIFY(m_host->window());
    QSignalSpy offered(&statistics, &statistics::Statistics::exerciseOffered);
    QTest::mouseClick(m_host->window()->findChild<QPushButton *>(QStringLiteral("bbTraining")), Qt::LeftButton);
    // The dictionary may still be being read.
    QTRY_COMPARE(offered.count(), 1);
    const QStringList lines = offered.first().at(0).toStringList();
    const QString name = offered.first().at(1).toString();
    QVERIFY(name.startsWith(QStringLiteral("Тренировка")));
    QCOMPARE(lines.size(), 10);

    // In place as after a load: the lines, no errors, results and input cleared, the focus in
    // the input.
    QCOMPARE(window.reErz->Lines.toStringList(), lines);
    QCOMPARE(window.errorCount(), 0);
    QVERIFY(window.reResult->Lines.toStringList().isEmpty());
    QVERIFY(window.edInput->text().isEmpty());
    QCOMPARE(window.focusWidget(), window.edInput);
    QCOMPARE(statistics.recorder().exercise(), name);

    // It can be typed through, and the pass is recorded under its name.
    for (const QString &line : lines)
        type(line);
    QCOMPARE(m_answers->texts(), QStringList{QStringLiteral("Молодец, ты не сделал ни одной ошибки")});
    statistics.waitForWrites();
    QCOMPARE(statistics.history().passes().last().exercise, name);
    QCOMPARE(statistics.history().passes().last().lines, 10);
    // Kept as the exercise at close, like any other.
    QVERIFY(window.close());
    QCOMPARE(exercise::parse(m_dir->readFile(QStringLiteral("courent.txt"))), lines);
}

void TstStatisticsLink::startLoadsTheFirstExerciseNotMet_data()
{
    QTest::addColumn<bool>("readable");
    QTest::newRow("readable file") << true;
    // A file gone since the list was made is said in the error box, and the exercise stays.
    QTest::newRow("file gone") << false;
}

void TstStatisticsLink::startLoadsTheFirstExerciseNotMet()
{
    QFETCH(bool, readable);
    m_dir->writeFile(QStringLiteral("exercises/ru-1-home-row.txt"), "фыва\r\n");
    m_dir->writeFile(QStringLiteral("exercises/ru-2-top-row.txt"), "йцук\r\nкен\r\n");
    const QString second = m_dir->filePath(QStringLiteral("exercises/ru-2-top-row.txt"));
    TfmMain &window = openWindow({QStringLiteral("фыва")});
    qint64 now = 1000000;
    statistics::Statistics &statistics = follow(window, [&now] { return now; });
    QSignalSpy opened(&statistics, &statistics::Statistics::databaseOpened);
    QVERIFY(opened.wait(5000));
    // ru-1 typed without a miss, a key every 100 ms: 4 keys in 0.3 s, 800 зн/мин, which meets
    // the default targets.
    window.loadExercise(m_dir->filePath(QStringLiteral("exercises/ru-1-home-row.txt")));
    for (QChar key : QStringLiteral("фыва")) {
        type(QString(key));
        now += 100;
    }
    m_answers->takeTexts();
    QCOMPARE(statistics.history().passes().size(), 1);
    QCOMPARE(statistics.history().passes().first().figures.speed(), 800.0);

    QTest::mouseClick(window.bbStatistics, Qt::LeftButton);
    statisticswindow::StatisticsWindow *shown = m_host->window();
    QVERIFY(shown);
    QCOMPARE(statistics.course().size(), 2);
    QVERIFY(statistics.course().first().met);
    QVERIFY(!statistics.course().last().met);
    if (!readable)
        QVERIFY(QFile::remove(second));
    const QStringList before = window.reErz->Lines.toStringList();
    QTest::mouseClick(shown->findChild<QPushButton *>(QStringLiteral("bbStart")), Qt::LeftButton);
    if (readable) {
        QCOMPARE(window.reErz->Lines.toStringList(), (QStringList{QStringLiteral("йцук"), QStringLiteral("кен")}));
        QCOMPARE(window.errorCount(), 0);
        QCOMPARE(window.focusWidget(), window.edInput);
        QCOMPARE(QFileInfo(statistics.recorder().exercise()), QFileInfo(second));
        QCOMPARE(m_answers->texts(), QStringList());
    } else {
        QCOMPARE(m_answers->texts(), QStringList{QStringLiteral("Cannot open file ") + second});
        QCOMPARE(window.reErz->Lines.toStringList(), before);
    }
}

QTEST_MAIN(TstStatisticsLink)
#include "tst_statisticslink.moc"
