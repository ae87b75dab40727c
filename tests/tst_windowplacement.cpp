// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"
#include "ClassSession.h"
#include "Coach.h"
#include "CoursePath.h"
#include "Main.h"
#include "Statistics.h"
#include "StatisticsWindow.h"
#include "StatisticsWindowHost.h"
#include "TestSupport.h"
#include "WindowGeometry.h"
#include "WindowPlacement.h"

#include <QScreen>
#include <QTextBlock>
#include <QtTest>

#include <memory>

// The first place of the statistics window beside the main window.
class TstWindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpApplication(*qApp); }

    void placeBeside_data();
    void placeBeside();
    void firstPlaceLeavesThePracticeInView_data();
    void firstPlaceLeavesThePracticeInView();
    void chosenPlaceIsKept();
};

namespace {

// A main window of 706 x 474 (plus a frame) centred on the screen; the part read while typing is
// its top 240 pixels.
QRect centred(const QRect &screen)
{
    QRect main(0, 0, 708, 500);
    main.moveCenter(screen.center());
    return main;
}

QRect typingPart(const QRect &main)
{
    return QRect(main.topLeft(), QSize(main.width(), 265));
}

} // namespace

void TstWindowPlacement::placeBeside_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("expected");
    QTest::addColumn<QPoint>("mainOffset");

    // 1920 x 1080: room on the right of the main window.
    const QRect wide(0, 0, 1920, 1080);
    const QRect wideMain = centred(wide);
    QTest::newRow("room on the right") << wide << QSize(560, 700)
                                       << QRect(wideMain.right() + 1, wideMain.top(), 560, 700) << QPoint();
    // 1366 x 768: nowhere beside it; below the typing part, moved up into the screen.
    const QRect laptop(0, 0, 1366, 768);
    const QRect laptopMain = centred(laptop);
    Q_UNUSED(laptopMain)
    QTest::newRow("small screen: the lower right corner covers least")
        << laptop << QSize(900, 600) << QRect(QPoint(laptop.right() - 899, laptop.bottom() - 599), QSize(900, 600))
        << QPoint();
    // 1024 x 768: as much covered on either side; the right side leaves the lines' start in view,
    // also when the main window stands a few pixels right of the centre.
    const QRect small(0, 0, 1024, 768);
    QTest::newRow("1024 x 768: the right side") << small << QSize(600, 730) << QRect(424, 38, 600, 730) << QPoint();
    QTest::newRow("1024 x 768, main window a little right")
        << small << QSize(600, 730) << QRect(424, 38, 600, 730) << QPoint(3, 0);
    // Larger than the screen: it shrinks to the screen.
    QTest::newRow("larger than the screen")
        << QRect(0, 0, 800, 600) << QSize(1200, 900) << QRect(0, 0, 800, 600) << QPoint();
    // A screen that does not start at the origin (a second monitor).
    const QRect second(1920, 0, 1920, 1080);
    const QRect secondMain = centred(second);
    QTest::newRow("second monitor") << second << QSize(560, 700)
                                    << QRect(secondMain.right() + 1, secondMain.top(), 560, 700) << QPoint();
}

void TstWindowPlacement::placeBeside()
{
    QFETCH(QRect, screen);
    QFETCH(QSize, size);
    QFETCH(QRect, expected);
    QFETCH(QPoint, mainOffset);
    const QRect main = centred(screen).translated(mainOffset);
    const QRect placed = statisticswindow::placeBeside(size, main, typingPart(main), screen);
    QCOMPARE(placed, expected);
    QVERIFY(screen.contains(placed));
}

using namespace statistics;
using namespace statisticswindow;

namespace {

// Opens the statistics file in the program's folder and waits for it.
bool openFile(Statistics &stats)
{
    QSignalSpy opened(&stats, &Statistics::databaseOpened);
    stats.openDatabase();
    return opened.wait() && stats.isRecording();
}

// The screens the test runs on, side by side on one desktop (see main()).
const QList<QRect> Screens = {QRect(0, 0, 1024, 768), QRect(1024, 0, 1280, 1024), QRect(2304, 0, 1366, 768),
                              QRect(3670, 0, 1920, 1080)};

QScreen *screenAt(const QRect &geometry)
{
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen->geometry() == geometry)
            return screen;
    }
    return nullptr;
}

QRect onScreen(const QWidget *control)
{
    return QRect(control->mapToGlobal(QPoint(0, 0)), control->size());
}

// The part of the exercise's view that holds its first line's first count characters.
QRect firstCharacters(widgets::LineView *view, int count)
{
    QTextCursor cursor(view->document()->firstBlock());
    cursor.setPosition(count);
    const int right = view->viewport()->mapTo(view, view->cursorRect(cursor).topLeft()).x();
    const QRect whole = onScreen(view);
    return QRect(whole.topLeft(), QSize(right, whole.height()));
}

} // namespace

void TstWindowPlacement::firstPlaceLeavesThePracticeInView_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<bool>("wide");

    QTest::newRow("1024 x 768") << Screens[0] << false;
    QTest::newRow("1280 x 1024") << Screens[1] << true;
    QTest::newRow("1366 x 768") << Screens[2] << true;
    QTest::newRow("1920 x 1080") << Screens[3] << true;
}

void TstWindowPlacement::firstPlaceLeavesThePracticeInView()
{
    QFETCH(QRect, screen);
    QFETCH(bool, wide);

    QVERIFY2(screenAt(screen), "the test's screens are missing");
    TemporaryProgramDirectory dir;
    TfmMain main(dir.path());
    // A line longer than what has to stay in view of it.
    main.reErz->Lines.Assign({QStringLiteral("фыва олдж фыва олдж фыва олдж фыва олдж фыва олдж фыва олдж фыва"),
                              QStringLiteral("ффф ыыы ввв ааа ооо ллл ддд жжж эээ")});
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // Where the program puts it: in the middle of the screen.
    main.move(screen.center() - main.rect().center());
    QTRY_VERIFY(screen.contains(main.frameGeometry().center()));

    Statistics stats(dir.path());
    CoursePath course(stats, dir.path());
    Coach coach(stats, course);
    classroom::ClassSession session;
    auto *host = new StatisticsWindowHost({stats, course, coach, session, &main});
    host->show();
    StatisticsWindow *window = host->window();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));

    const QRect placed = window->frameGeometry();
    QVERIFY2(
        screen.contains(placed),
        qPrintable(
            QStringLiteral("%1,%2 %3x%4").arg(placed.x()).arg(placed.y()).arg(placed.width()).arg(placed.height())));
    QVERIFY(screen.contains(main.frameGeometry()));
    QVERIFY(window->width() >= window->minimumSizeHint().width());
    QVERIFY(window->height() >= window->minimumSizeHint().height());
    QVERIFY(!placed.intersects(onScreen(main.edInput)));
    if (wide) {
        QVERIFY(!placed.intersects(onScreen(main.reErz)));
        QVERIFY(!placed.intersects(onScreen(main.stErrors)));
        // There is room for the whole window beside the whole main window.
        QCOMPARE(window->size(), window->sizeHint());
        QVERIFY(!placed.intersects(main.frameGeometry()));
    } else {
        QVERIFY(!placed.intersects(firstCharacters(main.reErz, 40)));
    }
    delete host;
}

void TstWindowPlacement::chosenPlaceIsKept()
{
    const QRect screen = Screens[1];
    TemporaryProgramDirectory dir;
    TfmMain main(dir.path());
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    main.move(screen.center() - main.rect().center());
    QTRY_VERIFY(screen.contains(main.frameGeometry().center()));
    const QPoint mainPlace = main.pos();
    // The user put the window over the main window's lines once; it goes there again, and the
    // main window stays.
    const QRect chosen(screen.left() + 300, 300, 600, 650);
    {
        Statistics stats(dir.path());
        CoursePath course(stats, dir.path());
        Coach coach(stats, course);
        QVERIFY(openFile(stats));
        classroom::ClassSession session;
        StatisticsWindowHost host({stats, course, coach, session, &main});
        host.show();
        host.window()->setGeometry(chosen);
        QTRY_COMPARE(host.window()->geometry(), chosen);
        host.window()->close();
        stats.waitForWrites();
        main.move(mainPlace);
        QTRY_COMPARE(main.pos(), mainPlace);
    }
    Statistics stats(dir.path());
    CoursePath course(stats, dir.path());
    Coach coach(stats, course);
    QVERIFY(openFile(stats));
    classroom::ClassSession session;
    StatisticsWindowHost host({stats, course, coach, session, &main});
    QVERIFY(!storedGeometry(stats).isEmpty());
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(host.window()));
    QCOMPARE(host.window()->geometry(), chosen);
    QCOMPARE(main.pos(), mainPlace);
}

// The test needs screens of the sizes it tries: the offscreen platform makes them from a file.
int main(int argc, char **argv)
{
    QTemporaryDir folder;
    const QString configuration = folder.filePath(QStringLiteral("screens.json"));
    {
        QFile file(configuration);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        QByteArray screens;
        for (const QRect &screen : Screens) {
            screens += QStringLiteral(R"({"name": "screen%1", "x": %1, "y": %2, "width": %3, "height": %4, )"
                                      R"("logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1})")
                           .arg(screen.x())
                           .arg(screen.y())
                           .arg(screen.width())
                           .arg(screen.height())
                           .toUtf8();
            if (screen != Screens.last())
                screens += ", ";
        }
        file.write("{\"screens\": [" + screens + "]}");
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + configuration.toLocal8Bit());
    QApplication application(argc, argv);
    TstWindowPlacement test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_windowplacement.moc"
