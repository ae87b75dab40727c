// SPDX-License-Identifier: GPL-3.0-or-later
#include "Coach.h"
#include "CoursePath.h"
#include "History.h"
#include "Mastery.h"
#include "Recorder.h"
#include "Statistics.h"
#include "TrainingFigures.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace statistics;

namespace {

// Presses of one character: (correct, time in ms, -1 for none), oldest first.
QVector<KeyPress> presses(QChar character, int count, bool correct, int timeMs)
{
    return QVector<KeyPress>(count, KeyPress{character, correct, correct ? timeMs : -1});
}

const QChar Zh(u'ж');

} // namespace

// How close each key is to the course's targets, and the key the training stays on.
class TstMastery : public QObject
{
    Q_OBJECT

private slots:
    void mastery_data();
    void mastery();
    void recorderGivesThePresses();
    void focus_data();
    void focus();
    void slowPairsAgainstTheirOwnKey();
    void trainingKeepsItsFocus();
};

void TstMastery::mastery_data()
{
    QTest::addColumn<QVector<KeyPress>>("recent");
    QTest::addColumn<int>("presses");
    QTest::addColumn<double>("speedShare");
    QTest::addColumn<double>("accuracyShare");
    QTest::addColumn<bool>("mastered");

    // 120 keys a minute is one every 500 ms.
    QTest::newRow("all right, 300 ms") << presses(Zh, 50, true, 300) << 50 << 1.0 << 1.0 << true;
    QTest::newRow("all right, 1000 ms: half the speed") << presses(Zh, 50, true, 1000) << 50 << 0.5 << 1.0 << false;
    // 10 wrong of 50 is 80 %: the 4 % of errors allowed over the 20 % made.
    QTest::newRow("a fifth wrong") << presses(Zh, 40, true, 300) + presses(Zh, 10, false, 0) << 50 << 1.0 << 0.2
                                   << false;
    QTest::newRow("two wrong of fifty is 96 %")
        << presses(Zh, 2, false, 0) + presses(Zh, 48, true, 300) << 50 << 1.0 << 1.0 << true;
    QTest::newRow("old mistakes fade") << presses(Zh, 30, false, 0) + presses(Zh, 50, true, 300) << 50 << 1.0 << 1.0
                                       << true;
    QTest::newRow("old slowness fades") << presses(Zh, 40, true, 2000) + presses(Zh, 50, true, 400) << 50 << 1.0 << 1.0
                                        << true;
    QTest::newRow("too few presses") << presses(Zh, 9, true, 300) << 9 << 1.0 << 1.0 << false;
    QTest::newRow("never pressed") << QVector<KeyPress>() << 0 << 0.0 << 0.0 << false;
}

void TstMastery::mastery()
{
    QFETCH(QVector<KeyPress>, recent);
    QFETCH(int, presses);
    QFETCH(double, speedShare);
    QFETCH(double, accuracyShare);
    QFETCH(bool, mastered);
    History history;
    history.addPresses(recent);
    history.addPresses({{QChar(u'а'), false, -1}});
    const KeyMastery mastery = masteryOf(history, Zh, CourseTargets());
    QCOMPARE(mastery.presses, presses);
    QCOMPARE(mastery.speedShare, speedShare);
    QCOMPARE(mastery.accuracyShare, accuracyShare);
    QCOMPARE(mastery.isMastered(), mastered);
    QCOMPARE(mastery.share(), std::min(speedShare, accuracyShare));

    const QVector<KeyMastery> all = keyMastery(history, CourseTargets());
    QCOMPARE(all.size(), presses > 0 ? 2 : 1);
    QCOMPARE(all.first().character, QChar(u'а'));
}

void TstMastery::recorderGivesThePresses()
{
    qint64 now = 0;
    Recorder recorder([&now] { return now; });
    // ж first (no time), а after 200 ms, ж missed, ж after 300 ms from the miss, then a pause.
    recorder.keyChecked(Zh, Zh, true);
    now = 200;
    recorder.keyChecked(QChar(u'а'), QChar(u'а'), true);
    now = 300;
    recorder.keyChecked(Zh, QChar(u'э'), false);
    now = 600;
    recorder.keyChecked(Zh, Zh, true);
    now = 7000;
    recorder.keyChecked(QChar(u'а'), QChar(u'а'), true);
    const LineRecord line = recorder.lineFinished(QStringLiteral("жаж"));
    History history;
    history.addPresses(line.presses);
    const QVector<KeyPress> zh = history.recentPresses(Zh);
    QCOMPARE(zh.size(), 3);
    QVERIFY(zh[0].correct && !zh[1].correct && zh[2].correct);
    QCOMPARE(zh[0].timeMs, -1);
    QCOMPARE(zh[1].timeMs, -1);
    QCOMPARE(zh[2].timeMs, 300);
    const QVector<KeyPress> a = history.recentPresses(QChar(u'а'));
    QCOMPARE(a.size(), 2);
    QCOMPARE(a[0].timeMs, 200);
    QCOMPARE(a[1].timeMs, -1);
}

void TstMastery::focus_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("weakest");
    QTest::addColumn<QString>("focus");
    // In the history: а mastered, б slow (1000 ms), в a fifth wrong; г never pressed.
    QTest::newRow("the current focus stays until mastered while nothing is weak")
        << QStringLiteral("б") << QString() << QStringLiteral("б");
    QTest::newRow("a weak key comes before the current focus")
        << QStringLiteral("б") << QStringLiteral("в") << QStringLiteral("в");
    QTest::newRow("a weak current focus stays until mastered")
        << QStringLiteral("б") << QStringLiteral("вб") << QStringLiteral("б");
    QTest::newRow("a mastered focus gives way to the weakest")
        << QStringLiteral("а") << QStringLiteral("вб") << QStringLiteral("в");
    QTest::newRow("no focus yet") << QString() << QStringLiteral("б") << QStringLiteral("б");
    QTest::newRow("a weak key already mastered is passed over")
        << QString() << QStringLiteral("ав") << QStringLiteral("в");
    // The letters are given in the teacher's order: the first not mastered comes next.
    QTest::newRow("nothing weak: the first letter not mastered") << QString() << QString() << QStringLiteral("б");
}

void TstMastery::focus()
{
    QFETCH(QString, current);
    QFETCH(QString, weakest);
    QFETCH(QString, focus);
    History history;
    history.addPresses(presses(QChar(u'а'), 50, true, 300));
    history.addPresses(presses(QChar(u'б'), 50, true, 1000));
    history.addPresses(presses(QChar(u'в'), 40, true, 300) + presses(QChar(u'в'), 10, false, 0));
    const QList<QChar> weak(weakest.cbegin(), weakest.cend());
    const QChar chosen = trainingFocus(current.isEmpty() ? QChar() : current.at(0), weak, QStringLiteral("абвг"),
                                       history, CourseTargets());
    QCOMPARE(QString(chosen), focus);

    // Before anything was typed there is no focus.
    QCOMPARE(trainingFocus(QChar(), {}, QStringLiteral("абвг"), History(), CourseTargets()), QChar());
}

void TstMastery::slowPairsAgainstTheirOwnKey()
{
    // ц is slow wherever it stands (330 ms against 200); only "о" before "л" slows л down.
    History history;
    KeyTimes times;
    const auto add = [&](QChar previous, QChar character, int ms, int count) {
        times[{previous, character, ms / KeyTimeBucketMs}] += count;
        times[{QChar(), character, ms / KeyTimeBucketMs}] += count;
    };
    add(QChar(u'а'), QChar(u'ц'), 330, 40);
    add(QChar(u'е'), QChar(u'ц'), 330, 40);
    add(QChar(u'о'), QChar(u'л'), 400, 40);
    add(QChar(u'а'), QChar(u'л'), 200, 200);
    add(QChar(u'л'), QChar(u'а'), 200, 200);
    history.addKeyTimes(times);
    QCOMPARE(slowPairs(history, 15), QStringList{QStringLiteral("ол")});
}

void TstMastery::trainingKeepsItsFocus()
{
    QTemporaryDir folder;
    qint64 now = 0;
    Statistics stats(folder.path() + QLatin1Char('/'), [&now] { return now; });
    CoursePath course(stats, folder.path() + QLatin1Char('/'));
    Coach coach(stats, course);
    coach.setTrainingSeed(1);
    coach.prepareTraining();
    QTRY_VERIFY(coach.isTrainingReady());
    QSignalSpy offered(&coach, &Coach::exerciseOffered);
    // ж missed in a third of its 225 presses, а and р never: ж is weak and becomes the focus.
    auto typeLine = [&](const QString &line, bool missZh) {
        stats.positionChanged(line, 0);
        if (missZh)
            stats.keyChecked(Zh, QChar(u'э'), false);
        for (const QChar character : line) {
            now += 150;
            stats.keyChecked(character, character, true);
        }
        stats.lineFinished(line);
    };
    for (int i = 0; i < 150; ++i)
        typeLine(QStringLiteral("ажар"), i % 2 == 0);
    coach.offerTraining();
    QCOMPARE(coach.trainingFocus(), Zh);
    QCOMPARE(offered.last().at(1).toString(), QStringLiteral("Тренировка: ж"));

    // Typed without a miss for a while, ж is no longer weak over the whole history, but its
    // last presses still hold misses: the focus stays.
    for (int i = 0; i < 20; ++i)
        typeLine(QStringLiteral("ажар"), i % 10 == 0);
    QVERIFY(!masteryOf(stats.history(), Zh, course.targets()).isMastered());
    coach.offerTraining();
    QCOMPARE(coach.trainingFocus(), Zh);
    QVERIFY(offered.last().at(1).toString().startsWith(QStringLiteral("Тренировка: ж")));

    // Fifty right presses master it; the focus moves on, though the whole history still
    // counts it weak.
    for (int i = 0; i < 50; ++i)
        typeLine(QStringLiteral("ажар"), false);
    QVERIFY(masteryOf(stats.history(), Zh, course.targets()).isMastered());
    coach.offerTraining();
    const QChar next = coach.trainingFocus();
    QVERIFY(next != Zh && !next.isNull());
    QVERIFY(offered.last().at(1).toString().startsWith(QStringLiteral("Тренировка: ") + next));
    // Not weak, it is practised for its mastery; a letter typed too little to tell is new.
    const KeyMastery nextMastery = masteryOf(stats.history(), next, course.targets());
    QCOMPARE(coach.trainingReasons().first(),
             nextMastery.isKnown()
                 ? QStringLiteral("%1: освоена на %2 %").arg(next).arg(qRound(100 * nextMastery.share()))
                 : QStringLiteral("новая буква: ") + next);
}

QTEST_GUILESS_MAIN(TstMastery)
#include "tst_mastery.moc"
