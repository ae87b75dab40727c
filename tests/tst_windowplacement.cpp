#include "WindowPlacement.h"

#include <QtTest>

// The first place of the statistics window beside the main window.
class TstWindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void placeBeside_data();
    void placeBeside();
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

QRect typingPart(const QRect &main) { return QRect(main.topLeft(), QSize(main.width(), 265)); }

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
    QTest::newRow("room on the right") << wide << QSize(560, 700) << QRect(wideMain.right() + 1, wideMain.top(), 560, 700) << QPoint();
    // 1366 x 768: nowhere beside it; below the typing part, moved up into the screen.
    const QRect laptop(0, 0, 1366, 768);
    const QRect laptopMain = centred(laptop);
    Q_UNUSED(laptopMain)
    QTest::newRow("small screen: the lower right corner covers least")
        << laptop << QSize(900, 600) << QRect(QPoint(laptop.right() - 899, laptop.bottom() - 599), QSize(900, 600)) << QPoint();
    // 1024 x 768: as much covered on either side; the right side leaves the lines' start in view,
    // also when the main window stands a few pixels right of the centre.
    const QRect small(0, 0, 1024, 768);
    QTest::newRow("1024 x 768: the right side") << small << QSize(600, 730) << QRect(424, 38, 600, 730) << QPoint();
    QTest::newRow("1024 x 768, main window a little right") << small << QSize(600, 730) << QRect(424, 38, 600, 730) << QPoint(3, 0);
    // Larger than the screen: it shrinks to the screen.
    QTest::newRow("larger than the screen") << QRect(0, 0, 800, 600) << QSize(1200, 900) << QRect(0, 0, 800, 600) << QPoint();
    // A screen that does not start at the origin (a second monitor).
    const QRect second(1920, 0, 1920, 1080);
    const QRect secondMain = centred(second);
    QTest::newRow("second monitor") << second << QSize(560, 700) << QRect(secondMain.right() + 1, secondMain.top(), 560, 700) << QPoint();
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

QTEST_MAIN(TstWindowPlacement)
#include "tst_windowplacement.moc"
