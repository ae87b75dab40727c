// SPDX-License-Identifier: GPL-3.0-or-later
// The speed test's rules without a window: the text, the check of each key, the figures.
#include "LayoutCharacters.h"
#include "TestResult.h"
#include "TestSession.h"
#include "TestText.h"
#include "WordList.h"

#include <QRegularExpression>
#include <QTest>

using namespace speedtest;

namespace {

// Builds a fixed eight-word Russian source, so that a test depends on its seed and not on the
// built-in table. None of the words has a 'ъ'. The tests use that letter as the wrong key, so a
// word with it could turn a planned mistake into a right key.
TextWords smallWords()
{
    const std::optional<training::LayoutCharacters> characters = training::LayoutCharacters::of(
        keyboard::Layout::Russian);
    training::WordList list(*characters);
    const char *const words[] = {"мама", "мыла", "раму", "дом", "сад", "кот", "лес", "вода"};
    quint32 rank = 1;
    // The words share the figure 100 and take ranks 1 to 8 in the order of the array.
    for (const char *word : words)
        list.add(QString::fromUtf8(word), 100, rank++);
    list.squeeze();
    return TextWords(list, keyboard::Layout::Russian);
}

// Types the session's expected characters, each at the time the list gives, and the wrong key
// 'ъ' where the list says so.
void typeAt(TestSession &session, qint64 atMs, bool wrong = false)
{
    // The expected character is read at the moment of the call, so calls in a row walk along the
    // text. After a wrong key the place stays, and the next right key types the character that was
    // missed.
    session.key(wrong ? QChar(u'ъ') : session.expected(), atMs);
}

} // namespace

// Qt Test runs the private slots in the order declared, and a slot with a _data partner runs once
// for each row. Each test builds its own sessions and hands in the times itself, so no test waits
// for a real clock or leans on another one's state.
class TestSpeedTest : public QObject
{
    Q_OBJECT

private slots:
    void textIsSentencesOfTheTable_data();
    void textIsSentencesOfTheTable();
    void sameSeedSameTextOtherSeedOther();
    void linesBreakBetweenWordsAndEndInASpace();
    void wrongKeyIsCountedAndLeavesThePlace();
    void controlKeysAreIgnored();
    void clockStartsAtTheFirstKeyAndStopsAtTheEnd();
    void figuresOfAKnownTest();
    void tiredTypistSlowsDownEachMinute();
    void textNeverRunsOut();
    void grade_data();
    void grade();
    void storedFormsReadBack();
    void damagedStoredFormsAreRefused_data();
    void damagedStoredFormsAreRefused();
};

// The layout travels as an int column and is cast back to keyboard::Layout in the test.
void TestSpeedTest::textIsSentencesOfTheTable_data()
{
    QTest::addColumn<int>("layout");
    QTest::newRow("Russian") << int(keyboard::Layout::Russian);
    QTest::newRow("English") << int(keyboard::Layout::UsEnglish);
}

void TestSpeedTest::textIsSentencesOfTheTable()
{
    QFETCH(int, layout);
    TextWords words = TextWords::builtIn(keyboard::Layout(layout));
    QVERIFY(!words.isEmpty());
    QCOMPARE(words.size(), TextWords::CommonWords);
    // The table's words as a plain list, in which each word of the text is looked up once its
    // capital and its comma are taken off.
    QStringList known;
    for (qsizetype i = 0; i < words.size(); ++i)
        known.append(words.at(i));
    TextGenerator text(words, 7);
    QString prose;
    // Each line ends in a space, so the lines can be joined as they are without two words running
    // together.
    for (int i = 0; i < 60; ++i)
        prose += text.nextLine();
    // Sentences: a capital after each end mark, a mark at each end.
    const QRegularExpression sentence(QStringLiteral("(\\p{Lu}[^.?!]*[.?!]) "));
    // The end of the last sentence matched. The space after the end mark is part of the match but
    // not of group 1, so the next sentence must start exactly here. "Мама мыла раму дом. " covers
    // 0 to 20, and the next match must start at 20.
    qsizetype covered = 0;
    int sentences = 0;
    for (auto it = sentence.globalMatch(prose); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // globalMatch skips what does not fit, so stray text between sentences would go unseen
        // without this comparison.
        QCOMPARE(match.capturedStart(), covered);
        covered = match.capturedEnd();
        ++sentences;
        QString body = match.captured(1);
        // The end mark goes first, or the last word would keep it and not be found in the table.
        body.chop(1);
        const QStringList sentenceWords = body.split(QLatin1Char(' '));
        QVERIFY2(sentenceWords.size() >= 4 && sentenceWords.size() <= 11, qPrintable(body));
        // The loop takes a copy of each word, because the comma and the capital are removed from
        // it before the lookup.
        for (QString word : sentenceWords) {
            if (word.endsWith(QLatin1Char(',')))
                word.chop(1);
            // The English pronoun is written I everywhere.
            word[0] = word[0].toLower();
            QVERIFY2(known.contains(word), qPrintable(word));
        }
    }
    // Guards the loop above, which would pass without checking a thing if the pattern matched
    // nothing.
    QVERIFY(sentences > 30);
    // Up to the last sentence the text is nothing but sentences.
    QVERIFY(prose.size() - covered < 200);
    QVERIFY(prose.contains(QLatin1Char(',')));
}

// Each generator gets its own copy of the words, so equal text can come only from equal words and
// an equal seed. Ten lines are joined before the comparison.
void TestSpeedTest::sameSeedSameTextOtherSeedOther()
{
    TextGenerator a(smallWords(), 42);
    TextGenerator b(smallWords(), 42);
    TextGenerator c(smallWords(), 43);
    QString first, second, third;
    for (int i = 0; i < 10; ++i) {
        first += a.nextLine();
        second += b.nextLine();
        third += c.nextLine();
    }
    QCOMPARE(first, second);
    QVERIFY(first != third);
}

void TestSpeedTest::linesBreakBetweenWordsAndEndInASpace()
{
    // The third argument is the line's width. The limit of 41 below is those 40 characters and the
    // closing space.
    TextGenerator text(TextWords::builtIn(keyboard::Layout::Russian), 3, 40);
    for (int i = 0; i < 50; ++i) {
        const QString line = text.nextLine();
        QVERIFY(line.endsWith(QLatin1Char(' ')));
        QVERIFY(!line.startsWith(QLatin1Char(' ')));
        QVERIFY(!line.contains(QStringLiteral("  ")));
        QVERIFY2(line.size() <= 41, qPrintable(line));
    }
}

void TestSpeedTest::wrongKeyIsCountedAndLeavesThePlace()
{
    // The second argument is the seed and the third the length in minutes.
    TestSession session(smallWords(), 1, 1);
    const QChar first = session.expected();
    QCOMPARE(session.key(QChar(u'ъ'), 1000), TestSession::Outcome::Wrong);
    QCOMPARE(session.position(), 0);
    QCOMPARE(session.expected(), first);
    QCOMPARE(session.lastWrongKey(), QChar(u'ъ'));
    QCOMPARE(session.errorPositions(), QVector<int>{0});
    // A second mistake at the same place adds to the errors but not to the positions: the list
    // stays {0} while the error count goes to 2.
    QCOMPARE(session.key(QChar(u'ъ'), 1100), TestSession::Outcome::Wrong);
    QCOMPARE(session.errorPositions(), QVector<int>{0});
    QCOMPARE(session.key(first, 1200), TestSession::Outcome::Correct);
    QCOMPARE(session.position(), 1);
    QVERIFY(session.lastWrongKey().isNull());
    const TestResult result = session.result(keyboard::Layout::Russian);
    QCOMPARE(result.errors, 2);
    QCOMPARE(result.correct, 1);
    // Mistakes are filed under the character that was expected, not under the key pressed, so both
    // 'ъ' keys count against the first character.
    QCOMPARE(result.missed, (QVector<Missed>{{first, 2}}));
}

// Characters 8 and 13 are backspace and carriage return. Neither adds to keys(), which counts
// wrong keys as well as right ones: the single 'ъ' gives 1.
void TestSpeedTest::controlKeysAreIgnored()
{
    TestSession session(smallWords(), 1, 1);
    session.key(QChar(u'ъ'), 1000);
    QCOMPARE(session.key(QChar(8), 1100), TestSession::Outcome::Ignored);
    QCOMPARE(session.key(QChar(13), 1200), TestSession::Outcome::Ignored);
    QCOMPARE(session.result(keyboard::Layout::Russian).keys(), 1);
    // Before the first key a control key does not start the clock either.
    TestSession fresh(smallWords(), 1, 1);
    fresh.key(QChar(8), 1000);
    QVERIFY(!fresh.isStarted());
}

// The minute runs from the first key at 10000 up to, but not including, 70000. A key at 69999
// still counts. The one at 70000 returns Over, ends the session and is left out, so correct stays
// 2.
void TestSpeedTest::clockStartsAtTheFirstKeyAndStopsAtTheEnd()
{
    TestSession session(smallWords(), 1, 1);
    QCOMPARE(session.remainingMs(5000), 60000);
    // Before the first key there is no end to reach, however late the time given.
    QVERIFY(!session.finishIfOver(999999));
    typeAt(session, 10000);
    QCOMPARE(session.remainingMs(10000), 60000);
    QCOMPARE(session.remainingMs(40000), 30000);
    typeAt(session, 69999);
    QVERIFY(!session.isFinished());
    QCOMPARE(session.key(session.expected(), 70000), TestSession::Outcome::Over);
    QVERIFY(session.isFinished());
    const TestResult result = session.result(keyboard::Layout::Russian);
    QCOMPARE(result.correct, 2);
    QCOMPARE(result.finishedAt, qint64(70000));
}

void TestSpeedTest::figuresOfAKnownTest()
{
    // Three minutes: 200 correct keys and 10 wrong in the first, 150 and 5 in the second, 100
    // and 0 in the third.
    TestSession session(smallWords(), 9, 3);
    const qint64 start = 1000000;
    const int correct[] = {200, 150, 100};
    const int wrong[] = {10, 5, 0};
    for (int minute = 0; minute < 3; ++minute) {
        const int keys = correct[minute] + wrong[minute];
        // The keys are spread evenly and stay inside their minute: of 210 keys the last, i = 209,
        // falls at 209 * 60000 / 210 = 59714 ms. The wrong ones come first, all at one place, and
        // the right keys follow.
        for (int i = 0; i < keys; ++i)
            typeAt(session, start + minute * 60000 + i * 60000 / keys, i < wrong[minute]);
    }
    QVERIFY(session.finishIfOver(start + 180000));
    const TestResult result = session.result(keyboard::Layout::Russian);
    QCOMPARE(result.correct, 450);
    QCOMPARE(result.errors, 15);
    // 450 correct keys over 3 minutes are 150 a minute, and at five characters to a word 30 words.
    QCOMPARE(result.speed(), 150.0);
    QCOMPARE(result.wordsPerMinute(), 30.0);
    // accuracy() is a percentage. Both sides are rounded to a thousandth of a percent, here 96774,
    // so that the comparison does not hang on the last bits of a double.
    QCOMPARE(qRound(result.accuracy() * 1000), qRound(450.0 / 465 * 100000));
    QCOMPARE(result.perMinute, (QVector<MinuteFigures>{{200, 10}, {150, 5}, {100, 0}}));
    QCOMPARE(result.finishedAt, start + 180000);
    QCOMPARE(result.seed, quint32(9));
}

void TestSpeedTest::tiredTypistSlowsDownEachMinute()
{
    // A steady typist who takes 20 ms longer for each key every minute: 250 ms, 270 ms, ...
    TestSession session(smallWords(), 5, 5);
    qint64 now = 0;
    int minuteOfKey = 0;
    // The key that comes after the fifth minute returns Over and finishes the session, which is
    // what ends this loop.
    while (!session.isFinished()) {
        session.key(session.expected(), now);
        minuteOfKey = int(now / 60000);
        // The pause depends on the minute of the key just typed, so the rhythm runs on over the
        // minute's edge instead of starting afresh there.
        now += 250 + 20 * minuteOfKey;
    }
    const TestResult result = session.result(keyboard::Layout::Russian);
    QCOMPARE(result.perMinute.size(), 5);
    // 60000 / 250 = 240 keys in the first minute, about 60000 / 270 = 222 in the second...
    QCOMPARE(result.perMinute[0].correct, 240);
    for (int minute = 1; minute < 5; ++minute) {
        QVERIFY2(result.perMinute[minute].correct < result.perMinute[minute - 1].correct,
                 qPrintable(QString::number(minute)));
        // A minute may hold one key more than the whole-number division gives, depending on where
        // its first key falls: the second minute takes 223 keys, not 222.
        QVERIFY(qAbs(result.perMinute[minute].correct - 60000 / (250 + 20 * minute)) <= 1);
    }
    int total = 0;
    for (const MinuteFigures &minute : result.perMinute)
        total += minute.correct;
    // The key that ended the test is in neither figure.
    QCOMPARE(total, result.correct);
}

void TestSpeedTest::textNeverRunsOut()
{
    TestSession session(smallWords(), 2, 5);
    const QString firstLine = session.lines().first();
    int lines = 0;
    // Faster than anyone types: 20 000 keys in five minutes.
    for (int i = 0; i < 20000; ++i) {
        // At 15 ms a key the last one falls at 19999 * 15 = 299985 ms, just inside the five
        // minutes. LineFinished is returned in place of Correct for a line's last character, which
        // still counts towards the 20000.
        if (session.key(session.expected(), i * 15) == TestSession::Outcome::LineFinished)
            ++lines;
        // Checked after each key: a finished line is replaced at once, so the number of lines held
        // does not change.
        QCOMPARE(session.lines().size(), TestSession::LinesAhead + 1);
    }
    QVERIFY(lines > 300);
    QCOMPARE(session.result(keyboard::Layout::Russian).correct, 20000);
}

// A target of 0 means that it is not asked for, and the text then leaves it out. The rows sit on
// the borders: 150 against 150 passes and 149 does not, and exactly 95 % meets a target of 95.
void TestSpeedTest::grade_data()
{
    QTest::addColumn<int>("correct");
    QTest::addColumn<int>("errors");
    QTest::addColumn<int>("targetSpeed");
    QTest::addColumn<int>("targetAccuracy");
    QTest::addColumn<int>("grade");
    QTest::addColumn<QString>("text");
    QTest::newRow("no targets") << 100 << 0 << 0 << 0 << int(Grade::NoTargets) << QString();
    QTest::newRow("speed met") << 150 << 0 << 150 << 0 << int(Grade::Passed)
                               << QStringLiteral("Норматив выполнен (150 зн/мин)");
    QTest::newRow("speed short") << 149 << 0 << 150 << 0 << int(Grade::NotPassed)
                                 << QStringLiteral("Норматив не выполнен (нужно 150 зн/мин)");
    // 190 of 200 keys: 95,0 %.
    QTest::newRow("both met") << 190 << 10 << 150 << 95 << int(Grade::Passed)
                              << QStringLiteral("Норматив выполнен (150 зн/мин и 95 %)");
    // 189 of 200: 94,5 %.
    QTest::newRow("accuracy short") << 189 << 11 << 150 << 95 << int(Grade::NotPassed)
                                    << QStringLiteral("Норматив не выполнен (нужно 150 зн/мин и 95 %)");
}

void TestSpeedTest::grade()
{
    QFETCH(int, correct);
    QFETCH(int, errors);
    QFETCH(int, targetSpeed);
    QFETCH(int, targetAccuracy);
    QFETCH(int, grade);
    QFETCH(QString, text);
    TestResult result;
    // With one minute the speed equals the number of correct keys, so the rows can be read
    // directly against the target.
    result.minutes = 1;
    result.correct = correct;
    result.errors = errors;
    const TestTargets targets{targetSpeed, targetAccuracy};
    QCOMPARE(int(gradeOf(result, targets)), grade);
    QCOMPARE(gradeText(result, targets), text);
}

void TestSpeedTest::storedFormsReadBack()
{
    const QVector<MinuteFigures> minutes{{200, 3}, {180, 0}, {0, 0}};
    // The exact text is compared as well as the way back, since a writer and a reader changed
    // together would still agree with each other but not with results already stored.
    QCOMPARE(perMinuteToJson(minutes), QStringLiteral("[[200,3],[180,0],[0,0]]"));
    QCOMPARE(perMinuteFromJson(perMinuteToJson(minutes)), minutes);
    const QVector<Missed> missed{{QChar(u'ж'), 4}, {QChar(u','), 1}};
    QCOMPARE(missedToJson(missed), QStringLiteral("[[\"ж\",4],[\",\",1]]"));
    QCOMPARE(missedFromJson(missedToJson(missed)), missed);
    QCOMPARE(layoutOfCode(languageCode(keyboard::Layout::UsEnglish)), keyboard::Layout::UsEnglish);
    QCOMPARE(layoutOfCode(languageCode(keyboard::Layout::Russian)), keyboard::Layout::Russian);
}

// Each row damages both forms, which are parsed apart. "too many" is a count of 30000 in a minute
// for the one and two letters in place of a single character for the other. "text" swaps the
// types: a string where a number belongs, and a number where the character belongs.
void TestSpeedTest::damagedStoredFormsAreRefused_data()
{
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("missed");
    QTest::newRow("not JSON") << QStringLiteral("[[1,") << QStringLiteral("[");
    QTest::newRow("object") << QStringLiteral("{}") << QStringLiteral("{}");
    QTest::newRow("negative") << QStringLiteral("[[-1,0]]") << QStringLiteral("[[\"а\",-1]]");
    QTest::newRow("too many") << QStringLiteral("[[30000,0]]") << QStringLiteral("[[\"аб\",1]]");
    QTest::newRow("short pair") << QStringLiteral("[[1]]") << QStringLiteral("[[\"а\"]]");
    QTest::newRow("text") << QStringLiteral("[[\"1\",0]]") << QStringLiteral("[[1,1]]");
}

void TestSpeedTest::damagedStoredFormsAreRefused()
{
    QFETCH(QString, minutes);
    QFETCH(QString, missed);
    // The readers must return no value at all, which is not the same as an empty list.
    QVERIFY(!perMinuteFromJson(minutes));
    QVERIFY(!missedFromJson(missed));
}

// Runs under QCoreApplication, so these tests need no display. The moc file is included because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSpeedTest)
#include "tst_speedtest.moc"
