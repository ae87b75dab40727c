#include "Application.h"
#include "KeyboardView.h"
#include "Main.h"
#include "Statistics.h"
#include "StatisticsLink.h"
#include "StatisticsWindow.h"
#include "TestSupport.h"
#include "WindowFixture.h"

#include <QFileInfo>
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

private:
    statistics::Statistics &follow(TfmMain &window);
    void type(const QString &text) { typeText(m_window->edInput, text); }

    std::unique_ptr<statistics::Statistics> m_statistics;
};

void TstStatisticsLink::cleanup()
{
    m_statistics.reset();
    tearDownWindowTest();
}

statistics::Statistics &TstStatisticsLink::follow(TfmMain &window)
{
    m_statistics = std::make_unique<statistics::Statistics>(m_dir->path(), &window);
    connectStatistics(window, *m_statistics);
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
    statistics::Statistics &statistics = follow(window);
    QTest::mouseClick(window.bbStatistics, Qt::LeftButton);
    statistics::StatisticsWindow *shown = statistics.window();
    QVERIFY(shown);
    QVERIFY(shown->isVisible());
    QVERIFY(!shown->isModal());
    QVERIFY(window.isEnabled());
    QVERIFY(shown->windowHandle());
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
    QCOMPARE(statistics.window(), shown);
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

QTEST_MAIN(TstStatisticsLink)
#include "tst_statisticslink.moc"
