// SPDX-License-Identifier: GPL-3.0-or-later
#include "Csv.h"
#include "History.h"
#include "Recorder.h"

#include <QtTest>

using namespace statistics;

namespace {

// One event of the practice at a time on the test's clock.
struct Event
{
    // Decides which other fields count: Key uses expected and typed, LineEnd uses line, PassEnd
    // uses errors, and the last two kinds use only the time.
    enum Kind { Key, LineEnd, PassEnd, Restart, Interruption } kind;
    // Milliseconds on the test's clock. Times may go backwards, as the rows with a clock set back
    // need.
    qint64 at;
    QChar expected;
    QChar typed;
    QString line;
    int errors = 0;
};

// With typed left out the key is a right one: key(0, u'a') expects a and types a, while key(400,
// u'b', u'x') is a miss.
Event key(qint64 at, QChar expected, QChar typed = QChar())
{
    return {Event::Key, at, expected, typed.isNull() ? expected : typed, {}};
}

Event lineEnd(qint64 at, const QString &line)
{
    return {Event::LineEnd, at, {}, {}, line};
}

Event passEnd(qint64 at, int errors)
{
    return {Event::PassEnd, at, {}, {}, {}, errors};
}

Event restart(qint64 at)
{
    return {Event::Restart, at, {}, {}, {}};
}

// A box or dialog came up, or the line is typed anew.
Event interruption(qint64 at)
{
    return {Event::Interruption, at, {}, {}, {}};
}

using Events = QVector<Event>;

// What the recorder returned, in the order of the events. A line finished before a restart stays
// in the list.
struct Played
{
    QVector<LineRecord> lines;
    QVector<PassRecord> passes;
};

// Feeds the events to the recorder in turn. The variable now must be the one the recorder's clock
// reads, or the times of the events never reach it.
Played play(Recorder &recorder, qint64 &now, const Events &events)
{
    Played played;
    for (const Event &event : events) {
        // Set before the call, since the recorder asks the clock while it handles the event.
        now = event.at;
        switch (event.kind) {
        case Event::Key:
            recorder.keyChecked(event.expected, event.typed, event.expected == event.typed);
            break;
        case Event::LineEnd:
            played.lines.append(recorder.lineFinished(event.line));
            break;
        case Event::PassEnd:
            played.passes.append(recorder.passCompleted(event.errors));
            break;
        case Event::Restart:
            recorder.restartPass();
            break;
        case Event::Interruption:
            recorder.interrupt();
            break;
        }
    }
    return played;
}

// QCOMPARE wants the same type on both sides, and the records hold QChar.
QChar c(char16_t character)
{
    return QChar(character);
}

// The expected character comes first in the pair and the typed one second; a right key has the
// same character twice. So {б, б, 6} and {б, ю, 2} mean eight checks of б with two misses.
KeyCounts counts(std::initializer_list<std::tuple<char16_t, char16_t, int>> list)
{
    KeyCounts result;
    for (const auto &[expected, typed, count] : list)
        result.insert(qMakePair(QChar(expected), QChar(typed)), count);
    return result;
}

// Splits one CSV record, quotes honoured.
QStringList csvFields(const QString &row)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (int i = 0; i < row.size(); ++i) {
        const QChar ch = row.at(i);
        if (quoted) {
            // Inside quotes a doubled quote stands for one: "a""b" reads as a"b. The length is
            // checked first, because a closing quote may be the last character of the row.
            if (ch == u'"' && i + 1 < row.size() && row.at(i + 1) == u'"') {
                field += u'"';
                // Steps over the second quote of the two, which would otherwise be taken for the
                // closing one.
                ++i;
            } else if (ch == u'"') {
                quoted = false;
            } else {
                field += ch;
            }
        } else if (ch == u'"') {
            // The quote itself is not kept. From here a comma belongs to the field, as in a file
            // name such as "буквы, цифры.rtf".
            quoted = true;
        } else if (ch == u',') {
            fields.append(field);
            field.clear();
        } else {
            field += ch;
        }
    }
    // No comma follows the last field, so it is added here; an empty row gives one empty field.
    fields.append(field);
    return fields;
}

// A key's expected speed: the character after previous (null: alone), its times and median.
struct Speed
{
    // Null asks for the character's times after any key; otherwise only the times straight after
    // this key count.
    QChar previous;
    QChar character;
    int samples;
    // Expected to be 0 when there are no samples.
    int medianMs;
};
using Speeds = QVector<Speed>;

} // namespace

// The macro has to stand outside a namespace. With Speed declared, the meta-type system also knows
// a QVector of it, which the test data column holds.
Q_DECLARE_METATYPE(Speed)

class TstStatisticsRecorder : public QObject
{
    Q_OBJECT

private slots:
    void lineFigures_data();
    void lineFigures();
    void passFigures_data();
    void passFigures();
    void figuresWhileTyping();
    void keySpeeds_data();
    void keySpeeds();
    void slowestKeysAndPairs();
    void weakKeysByErrorRate();
    void historyKeepsPassesInTimeOrder();
    void csvHasHeaderAndOnePassARow();
};

void TstStatisticsRecorder::keySpeeds_data()
{
    QTest::addColumn<Events>("events");
    // Only the speeds listed are checked. An even number of times takes the mean of the middle
    // two: 200 and 300 give 250. In the row with the wrong key, b has 700 - 400 = 300 ms on its
    // own, but the pair of a and b has no time, as x came between them.
    QTest::addColumn<Speeds>("speeds");

    // b 200 ms after a and 300 ms after c; the line's first key has no key before it.
    QTest::newRow("times from the previous key")
        << Events{key(0, u'a'), key(200, u'b'), key(500, u'c'), key(800, u'b'), lineEnd(800, "abcb")}
        << Speeds{{{}, u'a', 0, 0},     {{}, u'b', 2, 250},   {{}, u'c', 1, 300},
                  {u'a', u'b', 1, 200}, {u'c', u'b', 1, 300}, {u'b', u'c', 1, 300}};
    // The wrong key gets no time; the right one that follows counts from it.
    QTest::newRow("wrong key has no time")
        << Events{key(0, u'a'), key(400, u'b', u'x'), key(700, u'b'), lineEnd(700, "ab")}
        << Speeds{{{}, u'b', 1, 300}, {u'a', u'b', 0, 0}};
    // The 6000 ms before b give no sample at all, not a shortened one; c after it is timed as
    // usual, 100 ms.
    QTest::newRow("pause over five seconds is left out")
        << Events{key(0, u'a'), key(6000, u'b'), key(6100, u'c'), lineEnd(6100, "abc")}
        << Speeds{{{}, u'b', 0, 0}, {{}, u'c', 1, 100}, {u'b', u'c', 1, 100}};
    QTest::newRow("pause of five seconds counts")
        << Events{key(0, u'a'), key(5000, u'b'), lineEnd(5000, "ab")} << Speeds{{{}, u'b', 1, 5000}};
    // The times of b are 100, 300 and 900, with 300 in the middle. After another b there are only
    // 300 and 900, which give 600.
    QTest::newRow("median of three times")
        << Events{key(0, u'a'), key(100, u'b'), key(400, u'b'), key(1300, u'b'), lineEnd(1300, "abbb")}
        << Speeds{{{}, u'b', 3, 300}, {u'b', u'b', 2, 600}, {u'a', u'b', 1, 100}};
    // Times are kept to 10 ms.
    QTest::newRow("time to ten milliseconds")
        << Events{key(0, u'a'), key(127, u'b'), lineEnd(127, "ab")} << Speeds{{{}, u'b', 1, 120}};
    // 500 - 1000 is negative, so b gets no sample.
    QTest::newRow("clock set back gives no time")
        << Events{key(1000, u'a'), key(500, u'b'), lineEnd(500, "ab")} << Speeds{{{}, u'b', 0, 0}};
    // The second a comes 4800 ms after b, within the limit, and still has no time because it
    // begins a line. The two times of b, 200 and 400, give 300.
    QTest::newRow("times of two lines together") << Events{key(0, u'a'),    key(200, u'b'),  lineEnd(200, "ab"),
                                                           key(5000, u'a'), key(5400, u'b'), lineEnd(5400, "ab")}
                                                 << Speeds{{{}, u'a', 0, 0}, {{}, u'b', 2, 300}};
    // c follows a box, not b: it has no time and no pair; the keys after it have theirs.
    QTest::newRow("the key after an interruption has no time")
        << Events{key(0, u'a'),    key(200, u'b'),  interruption(300),     key(2000, u'c'),
                  key(2100, u'b'), key(2500, u'c'), lineEnd(2500, "abcbc")}
        << Speeds{{{}, u'c', 1, 400}, {u'b', u'c', 1, 400}, {{}, u'b', 2, 150}, {u'c', u'b', 1, 100}};
    // Only the 500 ms after the restart count. Had the earlier 200 been kept, there would be two
    // samples with a median of 350.
    QTest::newRow("restarted pass drops the line's times")
        << Events{key(0, u'a'), key(200, u'b'), restart(300), key(400, u'a'), key(900, u'b'), lineEnd(900, "ab")}
        << Speeds{{{}, u'b', 1, 500}};
}

void TstStatisticsRecorder::keySpeeds()
{
    QFETCH(Events, events);
    QFETCH(Speeds, speeds);

    // Declared before the recorder, whose clock holds a reference to it.
    qint64 now = 0;
    Recorder recorder([&now] { return now; });
    const Played played = play(recorder, now, events);
    History history;
    // Key times reach the history through finished lines, so the events of a row must end with a
    // line end to be counted.
    for (const LineRecord &line : played.lines)
        history.addKeyTimes(line.keyTimes);
    for (const Speed &expected : speeds) {
        const KeySpeed speed = history.speed(expected.character, expected.previous);
        // Names the key in a failure's message. Kept in a variable because constData points into
        // it.
        const QByteArray which = QStringLiteral("%1 after %2").arg(expected.character, expected.previous).toUtf8();
        QVERIFY2(speed.samples == expected.samples, which.constData());
        QVERIFY2(speed.medianMs == expected.medianMs, which.constData());
    }
}

void TstStatisticsRecorder::slowestKeysAndPairs()
{
    // c is typed in 400 ms each time, b in 100 and 300, a in 200.
    qint64 now = 0;
    Recorder recorder([&now] { return now; });
    const Played played = play(recorder, now,
                               Events{key(0, u'x'), key(200, u'a'), key(300, u'b'), key(700, u'c'), key(1000, u'b'),
                                      key(1400, u'c'), lineEnd(1400, "xabcbc")});
    History history;
    history.addKeyTimes(played.lines.first().keyTimes);

    const QVector<KeySpeed> keys = history.slowestKeys(3);
    // There are four different letters, but x opens the line and so has no time: three are left.
    QCOMPARE(keys.size(), 3);
    QCOMPARE(keys[0].character, QChar(u'c'));
    QCOMPARE(keys[0].medianMs, 400);
    QCOMPARE(keys[0].samples, 2);
    // a and b tie at a median of 200 ms, a from its single time and b from 100 and 300; a is
    // expected first.
    QCOMPARE(keys[1].character, QChar(u'a'));
    QCOMPARE(keys[2].character, QChar(u'b'));
    QCOMPARE(keys[2].medianMs, 200);
    // With two times at least, a's one time is not enough.
    QCOMPARE(history.slowestKeys(5, 2).size(), 2);

    const QVector<KeySpeed> pairs = history.slowestPairs(1);
    QCOMPARE(pairs.size(), 1);
    QCOMPARE(pairs[0].previous, QChar(u'b'));
    QCOMPARE(pairs[0].character, QChar(u'c'));
    QCOMPARE(pairs[0].medianMs, 400);
    // The pair of b and c came twice and is listed once; with x and a, a and b, and c and b that
    // makes four.
    QCOMPARE(history.slowestPairs(10).size(), 4);
}

void TstStatisticsRecorder::lineFigures_data()
{
    QTest::addColumn<Events>("events");
    QTest::addColumn<qint64>("timeMs");
    QTest::addColumn<int>("keys");
    QTest::addColumn<int>("correct");
    // Right keys a minute: correct * 60000 / timeMs.
    QTest::addColumn<double>("speed");
    // The share of right keys among the keys typed, in per cent.
    QTest::addColumn<double>("accuracy");
    QTest::addColumn<KeyCounts>("keyCounts");

    // Five correct keys 0.2 s apart: 0.8 s from the first to the last; 5 / 0.8 s = 375 a minute.
    QTest::newRow("steady keys")
        << Events{key(1000, u'а'), key(1200, u'б'), key(1400, u'в'),
                  key(1600, u'г'), key(1800, u'д'), lineEnd(1800, QStringLiteral("абвгд"))}
        << qint64(800) << 5 << 5 << 375.0 << 100.0
        << counts({{u'а', u'а', 1}, {u'б', u'б', 1}, {u'в', u'в', 1}, {u'г', u'г', 1}, {u'д', u'д', 1}});
    // The 10 s pause counts 5 s: 1 + 5 + 1 = 7 s; 4 keys in 7 s.
    QTest::newRow("long pause counts five seconds")
        << Events{key(0, u'a'), key(1000, u'b'), key(11000, u'c'), key(12000, u'd'), lineEnd(12000, "abcd")}
        << qint64(7000) << 4 << 4 << 4 * 60.0 / 7 << 100.0
        << counts({{u'a', u'a', 1}, {u'b', u'b', 1}, {u'c', u'c', 1}, {u'd', u'd', 1}});
    QTest::newRow("pause of exactly five seconds counts whole")
        << Events{key(0, u'a'), key(5000, u'b'), lineEnd(5000, "ab")} << qint64(5000) << 2 << 2 << 24.0 << 100.0
        << counts({{u'a', u'a', 1}, {u'b', u'b', 1}});
    // The line's time cuts a long pause to 5000 ms, whereas the key's own speed drops it. Two keys
    // in 5 s make 24 a minute, the same as in the row before.
    QTest::newRow("pause just over five seconds is cut")
        << Events{key(0, u'a'), key(5001, u'b'), lineEnd(5001, "ab")} << qint64(5000) << 2 << 2 << 24.0 << 100.0
        << counts({{u'a', u'a', 1}, {u'b', u'b', 1}});
    // A wrong key is a key of the line: 4 keys, 3 right; 3 in 1.5 s.
    QTest::newRow("wrong key counts as a key")
        << Events{key(0, u'a'), key(500, u'b', u'x'), key(1000, u'b'), key(1500, u'c'), lineEnd(1500, "abc")}
        << qint64(1500) << 4 << 3 << 120.0 << 75.0
        << counts({{u'a', u'a', 1}, {u'b', u'x', 1}, {u'b', u'b', 1}, {u'c', u'c', 1}});
    // Both misses add up under one pair with a count of 2. One right key of three in 2 s gives 30
    // a minute and a third in accuracy.
    QTest::newRow("the same miss twice") << Events{key(0, u'ы', u'і'), key(1000, u'ы', u'і'), key(2000, u'ы'),
                                                   lineEnd(2000, QStringLiteral("ы"))}
                                         << qint64(2000) << 3 << 1 << 30.0 << 100.0 / 3
                                         << counts({{u'ы', u'і', 2}, {u'ы', u'ы', 1}});
    // The time runs from the first key to the last, so here it is 0, and the speed must come out
    // as 0 with nothing to divide by.
    QTest::newRow("one key has no time") << Events{key(700, u'a'), lineEnd(700, "a")} << qint64(0) << 1 << 1 << 0.0
                                         << 100.0 << counts({{u'a', u'a', 1}});
    // 1000 ms from a to b; the step back of 500 ms to c is not subtracted. Three keys in 1 s make
    // 180 a minute.
    QTest::newRow("clock set back adds nothing")
        << Events{key(10000, u'a'), key(11000, u'b'), key(10500, u'c'), lineEnd(10500, "abc")} << qint64(1000) << 3 << 3
        << 180.0 << 100.0 << counts({{u'a', u'a', 1}, {u'b', u'b', 1}, {u'c', u'c', 1}});
    // The line's time starts at its own first key, not at the end of the line before.
    QTest::newRow("second line starts at its first key")
        << Events{key(0, u'a'),    key(100, u'b'),  lineEnd(100, "ab"),
                  key(3000, u'c'), key(3600, u'd'), lineEnd(3600, "cd")}
        << qint64(600) << 2 << 2 << 200.0 << 100.0 << counts({{u'c', u'c', 1}, {u'd', u'd', 1}});
}

void TstStatisticsRecorder::lineFigures()
{
    QFETCH(Events, events);
    QFETCH(qint64, timeMs);
    QFETCH(int, keys);
    QFETCH(int, correct);
    QFETCH(double, speed);
    QFETCH(double, accuracy);
    QFETCH(KeyCounts, keyCounts);

    qint64 now = 0;
    Recorder recorder([&now] { return now; });
    // Set before the first key, so that the record of the line carries the path checked below.
    recorder.setExercise(QStringLiteral("/курс/урок.rtf"));
    const Played played = play(recorder, now, events);

    // Must come before last(), which may not be called on an empty list.
    QVERIFY(!played.lines.isEmpty());
    // The last line is the one checked; in the row with two lines this shows that nothing of the
    // first got into the second.
    const LineRecord &line = played.lines.last();
    QCOMPARE(line.figures.timeMs, timeMs);
    QCOMPARE(line.figures.keys, keys);
    QCOMPARE(line.figures.correct, correct);
    // QCOMPARE allows doubles a tiny relative difference, so quotients such as 240 / 7 can be
    // compared here.
    QCOMPARE(line.figures.speed(), speed);
    QCOMPARE(line.figures.accuracy(), accuracy);
    QCOMPARE(line.keyCounts, keyCounts);
    // The last event must be the line's end: both the time here and the length below are taken
    // from it.
    QCOMPARE(line.finishedAt, events.last().at);
    QCOMPARE(line.exercise, QStringLiteral("/курс/урок.rtf"));
    QCOMPARE(line.characters, int(events.last().line.size()));
    // A finished line starts the next one empty.
    QCOMPARE(recorder.currentLine().keys, 0);
}

void TstStatisticsRecorder::passFigures_data()
{
    QTest::addColumn<Events>("events");
    // Counts the lines recorded over the whole row, those before a restart included, while the
    // next column counts only the lines of the pass.
    QTest::addColumn<int>("lineRecords");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("characters");
    QTest::addColumn<qint64>("timeMs");
    QTest::addColumn<int>("keys");
    QTest::addColumn<int>("correct");
    QTest::addColumn<int>("errors");

    // The pause between the lines is part of the pass: 0.1 + 2.9 + 0.1 s.
    QTest::newRow("two lines") << Events{key(0, u'a'),    key(100, u'b'),      lineEnd(100, "ab"), key(3000, u'c'),
                                         key(3100, u'd'), lineEnd(3100, "cd"), passEnd(3100, 0)}
                               << 2 << 2 << 4 << qint64(3100) << 4 << 4 << 0;
    // 100 ms, then the minute between the lines cut to 5000, then 100 ms again: 5200.
    QTest::newRow("long pause between lines counts five seconds")
        << Events{key(0, u'a'),     key(100, u'b'),       lineEnd(100, "ab"), key(60100, u'c'),
                  key(60200, u'd'), lineEnd(60200, "cd"), passEnd(60200, 0)}
        << 2 << 2 << 4 << qint64(5200) << 4 << 4 << 0;
    // Three keys with one miss leave two right. The error count is the one handed over with the
    // pass end, 1, and must come back in the record.
    QTest::newRow("wrong keys and the practice's error count")
        << Events{key(0, u'a', u's'), key(400, u'a'), key(800, u'b'), lineEnd(800, "ab"), passEnd(800, 1)} << 1 << 1
        << 2 << qint64(800) << 3 << 2 << 1;
    // What was typed before the restart is not part of the pass; its finished line was
    // recorded all the same.
    QTest::newRow("restart drops the pass so far")
        << Events{key(0, u'a'),    key(100, u'b'),  lineEnd(100, "ab"),   restart(200),    key(1000, u'a'),
                  key(1300, u'b'), key(1600, u'c'), lineEnd(1600, "abc"), passEnd(1600, 0)}
        << 2 << 1 << 3 << qint64(600) << 3 << 3 << 0;
    // The x line never reached its end, so it leaves no record: one line in all, timed from 1000
    // to 1300.
    QTest::newRow("restart drops an unfinished line")
        << Events{key(0, u'x', u'y'), key(100, u'x'),      restart(200),    key(1000, u'a'),
                  key(1300, u'b'),    lineEnd(1300, "ab"), passEnd(1300, 0)}
        << 1 << 1 << 2 << qint64(300) << 2 << 2 << 0;
}

void TstStatisticsRecorder::passFigures()
{
    QFETCH(Events, events);
    QFETCH(int, lineRecords);
    QFETCH(int, lines);
    QFETCH(int, characters);
    QFETCH(qint64, timeMs);
    QFETCH(int, keys);
    QFETCH(int, correct);
    QFETCH(int, errors);

    qint64 now = 0;
    Recorder recorder([&now] { return now; });
    const Played played = play(recorder, now, events);

    QCOMPARE(played.lines.size(), lineRecords);
    // Exactly one pass is expected, and first() below needs it to be there.
    QCOMPARE(played.passes.size(), 1);
    const PassRecord &pass = played.passes.first();
    QCOMPARE(pass.lines, lines);
    QCOMPARE(pass.characters, characters);
    QCOMPARE(pass.figures.timeMs, timeMs);
    QCOMPARE(pass.figures.keys, keys);
    QCOMPARE(pass.figures.correct, correct);
    QCOMPARE(pass.errors, errors);
    QCOMPARE(pass.finishedAt, events.last().at);
    // Checked before the value is read, since an empty optional may not be dereferenced.
    QVERIFY(recorder.lastPass().has_value());
    QCOMPARE(*recorder.lastPass(), pass);
    // A completed pass starts the next one empty, as a finished line does.
    QCOMPARE(recorder.currentPass().keys, 0);
}

void TstStatisticsRecorder::figuresWhileTyping()
{
    qint64 now = 0;
    Recorder recorder([&now] { return now; });
    // One line is finished and the next is left open with a miss and its correction, so the
    // figures of the line and of the pass differ.
    play(recorder, now, {key(0, u'a'), key(250, u'b'), lineEnd(250, "ab"), key(1250, u'c', u'v'), key(1500, u'c')});

    // The line so far: two keys 0.25 s apart, one right.
    QCOMPARE(recorder.currentLine().keys, 2);
    // Counted from 1250, the first key of this line, which was itself a miss.
    QCOMPARE(recorder.currentLine().timeMs, qint64(250));
    // One right key in 0.25 s: 60 / 0.25 = 240.
    QCOMPARE(recorder.currentLine().speed(), 240.0);
    QCOMPARE(recorder.currentLine().accuracy(), 50.0);
    // The pass so far: four keys over 1.5 s, three right.
    QCOMPARE(recorder.currentPass().keys, 4);
    // The 1000 ms between the lines belong to the pass: 250 + 1000 + 250.
    QCOMPARE(recorder.currentPass().timeMs, qint64(1500));
    QCOMPARE(recorder.currentPass().speed(), 120.0);
    QCOMPARE(recorder.currentPass().accuracy(), 75.0);
    // Finishing a line completes no pass.
    QVERIFY(!recorder.lastPass().has_value());
}

void TstStatisticsRecorder::weakKeysByErrorRate()
{
    History history;
    // а: 1 miss in 2 (50 %); б: 2 in 8 (25 %); в: 1 in 4 (25 %, fewer errors than б); г never missed.
    history.addKeyCounts(counts({{u'а', u'а', 1},
                                 {u'а', u'ф', 1},
                                 {u'б', u'б', 6},
                                 {u'б', u'ю', 2},
                                 {u'в', u'в', 3},
                                 {u'в', u'ы', 1},
                                 {u'г', u'г', 9}}));
    // Counts add up over calls: б goes from 8 checks to 10 and from 2 misses to 3, which is 30 %
    // and puts it above в by rate alone.
    history.addKeyCounts(counts({{u'б', u'ь', 1}, {u'б', u'б', 1}}));

    const QVector<KeyTally> weak = history.weakKeys(10);
    // г has no misses and is left out, though the limit of 10 has room for it.
    QCOMPARE(weak.size(), 3);
    QCOMPARE(weak[0].character, c(u'а'));
    // A fraction of one, unlike accuracy, which is in per cent.
    QCOMPARE(weak[0].errorRate(), 0.5);
    // б, added to: 3 misses in 10, ю the most frequent one.
    QCOMPARE(weak[1].character, c(u'б'));
    QCOMPARE(weak[1].checks, 10);
    QCOMPARE(weak[1].errors, 3);
    QCOMPARE(weak[1].mostOftenTyped, c(u'ю'));
    // ь was typed once in place of б and ю twice, so only the two are counted here and not the
    // three misses together.
    QCOMPARE(weak[1].mostOftenTypedCount, 2);
    QCOMPARE(weak[2].character, c(u'в'));
    QCOMPARE(weak[2].mostOftenTyped, c(u'ы'));
    QCOMPARE(history.weakKeys(1).size(), 1);
    // A key that was never missed is still tallied; it is only absent from the weak ones.
    QCOMPARE(history.tally(u'г').errors, 0);
    QCOMPARE(history.tally(u'г').checks, 9);
}

void TstStatisticsRecorder::historyKeepsPassesInTimeOrder()
{
    History history;
    // Out of order and with one time twice: passes must be sorted as they are added, and an equal
    // time must not replace the earlier pass.
    for (qint64 at : {3000, 1000, 2000, 1000}) {
        PassRecord pass;
        pass.finishedAt = at;
        history.addPass(pass);
    }
    QVector<qint64> times;
    for (const PassRecord &pass : history.passes())
        times.append(pass.finishedAt);
    QCOMPARE(times, (QVector<qint64>{1000, 1000, 2000, 3000}));
}

void TstStatisticsRecorder::csvHasHeaderAndOnePassARow()
{
    PassRecord first;
    // Made from local time, so the text expected in the row holds in whatever time zone the test
    // runs.
    first.finishedAt = QDateTime(QDate(2026, 3, 1), QTime(9, 30, 5)).toMSecsSinceEpoch();
    // Only the file name is expected in the row. Its comma makes the field need quotes, which
    // csvFields takes off again.
    first.exercise = QStringLiteral("/home/user/упражнения/буквы, цифры.rtf");
    first.lines = 3;
    first.characters = 150;
    first.errors = 2;
    // 140 right of 160 keys in 1 min 24 s: 100 a minute, 87.5 %.
    first.figures = {160, 140, 84000};
    PassRecord second;
    second.finishedAt = QDateTime(QDate(2026, 3, 2), QTime(18, 0, 0)).toMSecsSinceEpoch();
    // The exercise is left unset here, and the row must then say "своё упражнение".
    second.lines = 1;
    second.characters = 10;
    second.figures = {10, 10, 3000};

    const QByteArray csv = passesToCsv({first, second});
    // The UTF-8 byte order mark, three bytes that are cut off below before the text is split.
    QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
    const QStringList rows = QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n"));
    // The header, two passes and the empty piece after the last line break; the next check makes
    // sure that the file ends with that break.
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.last(), QString());
    QCOMPARE(csvFields(rows[0]), (QStringList{"Дата", "Упражнение", "Строк", "Знаков", "Время, с", "Скорость, зн/мин",
                                              "Точность, %", "Ошибок"}));
    QCOMPARE(csvFields(rows[1]),
             (QStringList{"2026-03-01 09:30:05", "буквы, цифры.rtf", "3", "150", "84.0", "100.0", "87.5", "2"}));
    // 3000 ms are written as 3.0 seconds, and ten right keys in that time make 200 a minute.
    QCOMPARE(csvFields(rows[2]),
             (QStringList{"2026-03-02 18:00:00", "своё упражнение", "1", "10", "3.0", "200.0", "100.0", "0"}));
}

QTEST_GUILESS_MAIN(TstStatisticsRecorder)
#include "tst_statisticsrecorder.moc"
