// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"
#include "ClassSession.h"
#include "ExerciseFile.h"
#include "KeyboardView.h"
#include "Main.h"
#include "Statistics.h"
#include "StatisticsLink.h"
#include "StatisticsWindow.h"
#include "StatisticsWindowHost.h"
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
    void noKeyTimeThroughAMessageBox();
    void noKeyTimeThroughADialog();

private:
    statistics::Statistics &follow(TfmMain &window, statistics::Clock clock = statistics::systemClock());
    void type(const QString &text) { typeText(m_window->edInput, text); }

    classroom::ClassSession m_classSession;
    std::unique_ptr<statistics::Statistics> m_statistics;
    // Owned by the main window.
    statisticswindow::StatisticsWindowHost *m_host = nullptr;
    qint64 m_now = 0;
};

void TstStatisticsLink::cleanup()
{
    m_statistics.reset();
    tearDownWindowTest();
}

statistics::Statistics &TstStatisticsLink::follow(TfmMain &window, statistics::Clock clock)
{
    m_statistics = std::make_unique<statistics::Statistics>(m_dir->path(), std::move(clock));
    // The window linked in, as the tests drive it; the program loads the same from its module.
    connectStatistics(window, *m_statistics, m_classSession,
                      [this](const statistics::WindowContext &context) -> outcome::Result<statistics::WindowHost *> {
                          m_host = new statisticswindow::StatisticsWindowHost(context);
                          return m_host;
                      });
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

void TstStatisticsLink::noKeyTimeThroughAMessageBox()
{
    TfmMain &window = openWindow({QStringLiteral("чаща"), QStringLiteral("дом")});
    statistics::Statistics &statistics = follow(window, [this] { return m_now; });
    const QChar che(u'ч'), a(u'а'), shcha(u'щ');
    m_now = 1000;
    type(QStringLiteral("ч"));
    m_now = 1100;
    type(QStringLiteral("а"));
    // щ mistyped: the box comes up and is answered three seconds later; the line starts again.
    m_now = 1200;
    type(QStringLiteral("ж"));
    QCOMPARE(m_answers->texts(), QStringList{QStringLiteral("Ошибка вы нажали букву ж вместо щ")});
    QCOMPARE(window.edInput->text(), QString());
    m_now = 4200;
    for (const QChar character : QStringLiteral("чаща")) {
        type(QString(character));
        m_now += 100;
    }
    QCOMPARE(window.reResult->Lines.toStringList(), QStringList{QStringLiteral("чаща")});

    const statistics::History &history = statistics.history();
    // The ч after the box has no time, and makes no pair with the щ expected before it.
    QCOMPARE(history.speed(che).samples, 0);
    QCOMPARE(history.speed(che, shcha).samples, 0);
    // а after ч 100 ms, before the box and after it.
    QCOMPARE(history.speed(a).samples, 3);
    QCOMPARE(history.speed(a, che).samples, 2);
    QCOMPARE(history.speed(a, che).medianMs, 100);
    QCOMPARE(history.speed(shcha, a).samples, 1);
    QCOMPARE(history.speed(shcha, a).medianMs, 100);
}

void TstStatisticsLink::noKeyTimeThroughADialog()
{
    TfmMain &window = openWindow({QStringLiteral("абв"), QStringLiteral("где")});
    statistics::Statistics &statistics = follow(window, [this] { return m_now; });
    m_now = 1000;
    type(QStringLiteral("а"));
    // The About box is opened mid-line and closed two seconds later.
    QTest::mouseClick(window.bbAbout, Qt::LeftButton);
    QWidget *about = nullptr;
    for (QWidget *topLevel : QApplication::topLevelWidgets()) {
        if (topLevel->inherits("TfmAbout") && topLevel->isVisible())
            about = topLevel;
    }
    QVERIFY(about);
    m_now += 2000;
    about->close();
    QTRY_VERIFY(window.isEnabled());
    window.activateWindow();
    QVERIFY(waitForFocusWindow(&window));
    type(QStringLiteral("б"));
    m_now += 100;
    type(QStringLiteral("в"));
    QCOMPARE(window.reResult->Lines.toStringList(), QStringList{QStringLiteral("абв")});

    const statistics::History &history = statistics.history();
    QCOMPARE(history.speed(QChar(u'б')).samples, 0);
    QCOMPARE(history.speed(QChar(u'б'), QChar(u'а')).samples, 0);
    QCOMPARE(history.speed(QChar(u'в'), QChar(u'б')).samples, 1);
    QCOMPARE(history.speed(QChar(u'в'), QChar(u'б')).medianMs, 100);
}

QTEST_MAIN(TstStatisticsLink)
#include "tst_statisticslink.moc"
