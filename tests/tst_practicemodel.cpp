// SPDX-License-Identifier: GPL-3.0-or-later
#include "Practice.h"

#include <QtTest>

using practice::InputAnswer;
using practice::KeyAnswer;
using practice::Practice;

// Drives a Practice without any window and checks what it returns, what state it keeps and which
// signals it emits in which order. A test fills the exercise, usually lets a Log listen, then
// feeds keys through press and type, which stand in for the input field: each key goes to
// keyPressed first and the text it makes goes to inputChanged after it. Log turns signals into
// lines of text, so that a whole sequence can be compared as one list. A Log made after the setup
// holds only what the step under test says.
Q_DECLARE_METATYPE(KeyAnswer::Verdict)
Q_DECLARE_METATYPE(InputAnswer)

namespace {

// The character code 8 itself, as press and the checked keys need it; it is below 32, so press has
// to handle it before its test for printable characters.
const QChar Backspace(8);

// Builds the entry as Log writes it, with the word caption in front, so that it can stand in an
// expected list as it is.
QString currentLine(int n)
{
    return QStringLiteral("caption Вы сейчас печатаете %1 строчку").arg(n);
}

// Everything the practice says, in its order, one line of text each.
class Log
{
public:
    // The lambdas capture this and are connected without a context object, so the connections last
    // as long as the practice does. The log must therefore stay at its address, and the practice
    // must emit none of these signals once the log is gone.
    explicit Log(Practice &practice)
    {
        practice::Exercise &exercise = practice.exercise();
        using practice::Exercise;
        QObject::connect(&exercise, &Exercise::appended, [this](const QString &line) { add("exercise+ " + line); });
        QObject::connect(&exercise, &Exercise::appendedLines,
                         [this](const QStringList &lines) { add("exercise+ " + lines.join('|')); });
        QObject::connect(&exercise, &Exercise::removed,
                         [this](int index) { add("exercise- " + QString::number(index)); });
        QObject::connect(&exercise, &Exercise::cleared, [this] { add("exercise cleared"); });
        QObject::connect(&exercise, &Exercise::assigned,
                         [this](const QStringList &lines) { add("exercise= " + lines.join('|')); });
        QObject::connect(&practice, &Practice::exerciseChanged,
                         [this, &exercise] { add("lines " + QString::number(exercise.count())); });
        QObject::connect(&practice, &Practice::resultAppended, [this](const QString &line) { add("result+ " + line); });
        QObject::connect(&practice, &Practice::resultsCleared, [this] { add("results cleared"); });
        QObject::connect(&practice, &Practice::inputEmptied, [this] { add("input emptied"); });
        QObject::connect(&practice, &Practice::errorsChanged,
                         [this](int count) { add("errors " + QString::number(count)); });
        QObject::connect(&practice, &Practice::currentLineCaptionChanged,
                         [this](const QString &caption) { add("caption " + caption); });
        QObject::connect(&practice, &Practice::beepDue, [this] { add("beep"); });
        QObject::connect(&practice, &Practice::messageDue, [this](const QString &text) { add("message " + text); });
        QObject::connect(&practice, &Practice::keyChecked, [this](QChar expected, QChar typed, bool correct) {
            // One call with three arguments replaces the placeholders in a single pass, so a typed
            // percent sign or digit is not taken for a placeholder of its own.
            add(QStringLiteral("key %1 %2 %3").arg(expected, typed, correct ? "right" : "wrong"));
        });
        QObject::connect(&practice, &Practice::lineFinished, [this](const QString &line) { add("finished " + line); });
        QObject::connect(&practice, &Practice::passCompleted,
                         [this](int errors) { add("pass " + QString::number(errors)); });
        QObject::connect(&practice, &Practice::exerciseReplaced,
                         [this](const QString &source) { add("replaced " + source); });
        QObject::connect(&practice, &Practice::passRestarted, [this] { add("restarted"); });
        QObject::connect(&practice, &Practice::positionChanged, [this](const QString &line, int typed) {
            add(QStringLiteral("position %1 %2").arg(line).arg(typed));
        });
    }

    // What was said since the last take, leaving out the kinds named.
    QStringList take(const QStringList &leftOut = {})
    {
        QStringList taken;
        for (const QString &entry : std::as_const(m_entries)) {
            // The kind is all that stands before the first space: "exercise+ раз" gives
            // "exercise+", and "beep", having no space, gives "beep". "results cleared" and
            // "result+ раз" are thus two different kinds, "results" and "result+".
            const QString kind = entry.section(' ', 0, 0);
            if (!leftOut.contains(kind))
                taken << entry;
        }
        // Entries left out are dropped here too, so a later take cannot bring them back.
        m_entries.clear();
        return taken;
    }

private:
    void add(const QString &entry) { m_entries << entry; }

    QStringList m_entries;
};

// What the practice's input field does with a key once the practice has seen it: a printable
// character goes to the end of the text while it is shorter than its limit, Backspace takes
// the last one, other control characters change nothing.
void press(Practice &practice, QChar key)
{
    // The key has to be checked before the text changes, since it is compared with the character
    // after the text typed so far.
    practice.keyPressed(key);
    const QString typed = practice.typed();
    // With an empty text Backspace changes nothing, so inputChanged is not called. An error made
    // by that key then stays marked until some later key changes the text.
    if (key == Backspace) {
        if (!typed.isEmpty())
            practice.inputChanged(typed.chopped(1));
    } else if ((key.unicode() >= 32 || key == QLatin1Char('\t')) && typed.size() < practice.inputLimit()) {
        // The limit is compared with the length before the key: at a limit of 70 a text of 69
        // characters takes one more, a text of 70 takes none and no change is reported.
        practice.inputChanged(typed + key);
    }
}

// Wrong keys go through as well and have their effect: the change they cause wipes the input, so
// the keys after a wrong one must start the line again.
void type(Practice &practice, const QString &keys)
{
    for (const QChar key : keys)
        press(practice, key);
}

// Kinds of what the practice says that a test about other things leaves out.
const QStringList Keys{"key", "position"};

} // namespace

// Each test slot builds its own Practice, so no state passes from one to the next. Qt Test runs a
// slot once for each row that the slot of the same name ending in _data has added. A new test has
// to be declared under the private slots to be run at all.
class TstPracticeModel : public QObject
{
    Q_OBJECT

private slots:
    void keysAreCheckedAgainstTheNextCharacter_data();
    void keysAreCheckedAgainstTheNextCharacter();
    void wrongKeyIsAnnouncedThenCountedAndWipesAtTheNextChange();
    void errorWithoutChangeWipesAtTheNextChange();
    void finishedLineGoesToTheResultsAndTurnsTheExercise();
    void lastLineCompletesThePass_data();
    void lastLineCompletesThePass();
    void typedErrorsAreCountedForTheSummary();
    void emptyExerciseFinishesEmptyLines();
    void changeWithoutAKeyIsNotChecked();
    void resultsOutnumberingTheExerciseCompleteNothing();
    void longLineRaisesTheInputLimit_data();
    void longLineRaisesTheInputLimit();
    void restartTurnsTheExerciseBack_data();
    void restartTurnsTheExerciseBack();
    void replacedExerciseStartsAfresh();
    void cancelledLoadKeepsExerciseAndErrors();
    void deleteAllLeavesOneMoreClearingDue();
    void linesChangedInTheirViewAreTaken();
    void positionFollowsInputAndExercise();
};

void TstPracticeModel::keysAreCheckedAgainstTheNextCharacter_data()
{
    QTest::addColumn<QStringList>("exercise");
    QTest::addColumn<QString>("typedBefore");
    QTest::addColumn<QChar>("key");
    // The enum can be a column because it is declared as a metatype at the top.
    QTest::addColumn<KeyAnswer::Verdict>("verdict");
    QTest::addColumn<QString>("message");
    const QStringList words{QStringLiteral("да нет"), QStringLiteral("ещё")};
    // The key is checked against the character at the index given by the length typed: with "д"
    // typed, index 1 of "да нет" is "а", so the key is right.
    QTest::newRow("right letter") << words << "д" << QChar(u'а') << KeyAnswer::Right << "";
    QTest::newRow("letter for letter") << words << "" << QChar(u'п') << KeyAnswer::Wrong
                                       << "Ошибка вы нажали букву п вместо д";
    // Two characters are typed, so index 2 is due, which is the space. The message names a space
    // by a word instead of showing it, here as the expected key and in the next row as the typed
    // one.
    QTest::newRow("letter for space") << words << "да" << QChar(u'н') << KeyAnswer::Wrong
                                      << "Ошибка вы нажали букву н вместо пробела";
    QTest::newRow("space for letter") << words << "" << QChar(u' ') << KeyAnswer::Wrong
                                      << "Ошибка вы нажали клавишу пробел вместо д";
    QTest::newRow("case matters") << QStringList{QStringLiteral("Ёж")} << "" << QChar(u'ё') << KeyAnswer::Wrong
                                  << "Ошибка вы нажали букву ё вместо Ё";
    // Backspace is checked like a letter, and the message carries the control character itself.
    QTest::newRow("Backspace where a letter is due") << words << "д" << Backspace << KeyAnswer::Wrong
                                                     << "Ошибка вы нажали букву " + QString(Backspace) + " вместо а";
    QTest::newRow("a tab the line holds")
        << QStringList{QStringLiteral("а\tб")} << "а" << QChar(u'\t') << KeyAnswer::Right << "";
    // "дан" is longer than the line "да", so no character is due at index 3 and the key cannot be
    // right or wrong.
    QTest::newRow("line typed to its end")
        << QStringList{QStringLiteral("да")} << "дан" << QChar(u'х') << KeyAnswer::Unchecked << "";
    QTest::newRow("empty exercise") << QStringList() << "" << QChar(u'х') << KeyAnswer::Unchecked << "";
    // Only the current line counts: it is empty, so nothing is due, although the line below it
    // starts with the very key pressed.
    QTest::newRow("empty current line") << QStringList{QString(), QStringLiteral("а")} << "" << QChar(u'а')
                                        << KeyAnswer::Unchecked << "";
}

void TstPracticeModel::keysAreCheckedAgainstTheNextCharacter()
{
    QFETCH(QStringList, exercise);
    QFETCH(QString, typedBefore);
    QFETCH(QChar, key);
    QFETCH(KeyAnswer::Verdict, verdict);
    QFETCH(QString, message);
    Practice practice;
    practice.exercise().assign(exercise);
    // As the field shows it, whatever the keys that made it.
    if (!typedBefore.isEmpty())
        practice.inputChanged(typedBefore);
    // Makes sure the text still stands. A text exactly as long as the line would have finished it
    // and emptied the input; "дан" passes because it comes in one step and its length is never 2.
    QCOMPARE(practice.typed(), typedBefore);
    Log log(practice);

    const KeyAnswer answer = practice.keyPressed(key);
    QCOMPARE(answer.verdict, verdict);
    QCOMPARE(answer.message, message);
    // The error is counted by keyPressed itself, before any change of the text.
    QCOMPARE(practice.errors(), verdict == KeyAnswer::Wrong ? 1 : 0);
    QCOMPARE(practice.carry().errorMade, verdict == KeyAnswer::Wrong);
    const QStringList said = log.take();
    // An unchecked key emits no keyChecked at all, rather than one that says it was right.
    QCOMPARE(said.filter(QRegularExpression("^key ")).size(), verdict == KeyAnswer::Unchecked ? 0 : 1);
    // For the other verdicts the message is empty, so this also shows that no empty message was
    // sent.
    QCOMPARE(said.contains("message " + message), verdict == KeyAnswer::Wrong);
}

void TstPracticeModel::wrongKeyIsAnnouncedThenCountedAndWipesAtTheNextChange()
{
    Practice practice;
    practice.exercise().assign({QStringLiteral("мама"), QStringLiteral("вторая")});
    practice.setErrors(4);
    type(practice, QStringLiteral("ма"));
    Log log(practice);

    QCOMPARE(practice.keyPressed(u'п').verdict, KeyAnswer::Wrong);
    // Taken without leaving any kind out, as the place of the key check before the beep, the
    // message and the count matters here. The count goes from the 4 set above to 5.
    QCOMPARE(log.take(),
             (QStringList{"key м п wrong", "beep", "message Ошибка вы нажали букву п вместо м", "errors 5"}));
    // The field takes the wrong key; that change wipes the input and the line starts again.
    QCOMPARE(practice.inputChanged(QStringLiteral("мап")), InputAnswer::Wiped);
    // The wipe brings no second beep, message or count: the error was dealt with when the key was
    // pressed.
    QCOMPARE(log.take(Keys), QStringList{"input emptied"});
    QCOMPARE(practice.typed(), QString());
    QVERIFY(!practice.carry().errorMade);
    QCOMPARE(practice.errors(), 5);
    QCOMPARE(practice.exercise().lines(), (QStringList{QStringLiteral("мама"), QStringLiteral("вторая")}));
    QCOMPARE(practice.keyPressed(u'м').verdict, KeyAnswer::Right);
}

void TstPracticeModel::errorWithoutChangeWipesAtTheNextChange()
{
    Practice practice;
    practice.exercise().assign({QStringLiteral("ля")});
    // The line starts with "л", so Backspace is wrong, but the input is empty and press reports no
    // change.
    press(practice, Backspace);
    QCOMPARE(practice.errors(), 1);
    QVERIFY2(practice.carry().errorMade, "nothing changed, so the wipe is still due");
    // Even a right key: its change wipes the input.
    QCOMPARE(practice.keyPressed(u'л').verdict, KeyAnswer::Right);
    // A right key does not take back the mark left by the earlier error; only the change that
    // wipes does. From then on the same letter is kept.
    QCOMPARE(practice.inputChanged(QStringLiteral("л")), InputAnswer::Wiped);
    QCOMPARE(practice.typed(), QString());
    QVERIFY(!practice.carry().errorMade);
    type(practice, QStringLiteral("л"));
    QCOMPARE(practice.typed(), QStringLiteral("л"));
}

void TstPracticeModel::finishedLineGoesToTheResultsAndTurnsTheExercise()
{
    Practice practice;
    practice.exercise().assign({QStringLiteral("раз"), QStringLiteral("два"), QStringLiteral("три")});
    type(practice, QStringLiteral("ра"));
    Log log(practice);

    practice.keyPressed(u'з');
    QCOMPARE(practice.inputChanged(QStringLiteral("раз")), InputAnswer::LineFinished);
    QCOMPARE(log.take(Keys), (QStringList{"finished раз", "result+ раз", currentLine(2), "input emptied", "exercise- 0",
                                          "lines 2", "exercise+ раз", "lines 3", "beep", currentLine(2)}));
    QCOMPARE(practice.exercise().lines(),
             (QStringList{QStringLiteral("два"), QStringLiteral("три"), QStringLiteral("раз")}));
    QCOMPARE(practice.resultCount(), 1);
    QCOMPARE(practice.carry().resultChanges, 1);

    type(practice, QStringLiteral("два"));
    // Two lines have gone to the results, so the third is being typed. The exercise has turned
    // twice and has "три" on top.
    QCOMPARE(log.take(Keys).last(), currentLine(3));
    QCOMPARE(practice.exercise().currentLine(), QStringLiteral("три"));
}

void TstPracticeModel::lastLineCompletesThePass_data()
{
    QTest::addColumn<int>("errors");
    QTest::addColumn<QString>("summary");
    const QString done = QStringLiteral("Упражнение выполнено. Вы допустили ");
    // The rows stand where the wording changes: no error has a sentence of its own, one is written
    // as a word, 2 and 4 take "ошибки", 5, 10 and 20 take "ошибок", and 22 goes back to "ошибки".
    QTest::newRow("0") << 0 << "Молодец, ты не сделал ни одной ошибки";
    QTest::newRow("1") << 1 << done + "одну ошибку";
    QTest::newRow("2") << 2 << done + "2 ошибки";
    QTest::newRow("4") << 4 << done + "4 ошибки";
    QTest::newRow("5") << 5 << done + "5 ошибок";
    QTest::newRow("10") << 10 << done + "10 ошибок";
    QTest::newRow("20") << 20 << done + "20 ошибок";
    QTest::newRow("22") << 22 << done + "22 ошибки";
}

// Each step in its order: the summary while the last line stands in the results, then the
// results cleared by the nested change of the input, then the turn back to the first order.
void TstPracticeModel::lastLineCompletesThePass()
{
    QFETCH(int, errors);
    QFETCH(QString, summary);
    Practice practice;
    practice.exercise().assign({QStringLiteral("аб"), QStringLiteral("вг")});
    type(practice, QStringLiteral("аб"));
    // Set directly, after the first line is done, so that 22 errors need no 22 wrong keys, each of
    // which would wipe the input.
    practice.setErrors(errors);
    type(practice, QStringLiteral("в"));
    Log log(practice);

    practice.keyPressed(u'г');
    // The pass is complete because the results now number two, as many as the lines of the
    // exercise.
    QCOMPARE(practice.inputChanged(QStringLiteral("вг")), InputAnswer::PassCompleted);
    // The captions follow the count of result changes. The second appended line makes it 2 and the
    // caption 3; the count then starts again, giving caption 1; the clearing is a change as well
    // and gives 2. After the turn the caption is 1 again. The errors go to 0 only after the
    // summary has used them.
    QCOMPARE(
        log.take(Keys),
        (QStringList{"finished вг", "result+ вг", currentLine(3), "pass " + QString::number(errors), "beep",
                     currentLine(1), "message " + summary, "errors 0", "input emptied", "results cleared",
                     currentLine(2), "exercise- 0", "lines 1", "exercise+ вг", "lines 2", "beep", currentLine(1)}));
    // Every line has gone from top to bottom once, which restores the order the exercise began
    // with.
    QCOMPARE(practice.exercise().lines(), (QStringList{QStringLiteral("аб"), QStringLiteral("вг")}));
    QCOMPARE(practice.resultCount(), 0);
    QCOMPARE(practice.errors(), 0);
    QVERIFY(!practice.carry().clearResults);
    // Clearing the results counted as one change of them.
    QCOMPARE(practice.carry().resultChanges, 1);
}

void TstPracticeModel::typedErrorsAreCountedForTheSummary()
{
    Practice practice;
    practice.exercise().assign({QStringLiteral("да"), QStringLiteral("нет"), QStringLiteral("ок")});
    Log log(practice);
    // "да" is finished, "не" is followed by a wrong "д" and wiped, and "нет" is typed anew. Then
    // "х" is wrong where "о" is due, and "ок" ends the pass. That makes two errors, and the
    // summary reports two.
    type(practice, QStringLiteral("данеднетхок"));
    const QStringList messages = log.take().filter(QRegularExpression("^message "));
    QCOMPARE(messages,
             (QStringList{"message Ошибка вы нажали букву д вместо т", "message Ошибка вы нажали букву х вместо о",
                          "message Упражнение выполнено. Вы допустили 2 ошибки"}));
}

void TstPracticeModel::emptyExerciseFinishesEmptyLines()
{
    Practice practice;
    Log log(practice);
    type(practice, QStringLiteral("xy"));
    QCOMPARE(practice.typed(), QStringLiteral("xy"));
    // The kind "key" is not left out here, so the empty list also proves that neither key was
    // checked.
    QCOMPARE(log.take({"position"}), QStringList());
    press(practice, Backspace);
    // Back to as long as the empty current line: an empty line is finished, and one goes to the
    // bottom of the exercise, which had none to take from its top.
    QCOMPARE(practice.inputChanged(QString()), InputAnswer::LineFinished);
    // The input is empty already, so no "input emptied" appears. One result against no lines is no
    // match either, so the pass is not completed.
    QCOMPARE(log.take(Keys),
             (QStringList{"finished ", "result+ ", currentLine(2), "exercise+ ", "lines 1", "beep", currentLine(2)}));
    QCOMPARE(practice.exercise().lines(), QStringList{QString()});
    QCOMPARE(practice.errors(), 0);
}

// Text can come into the input by other ways than a key: only its length counts then.
void TstPracticeModel::changeWithoutAKeyIsNotChecked()
{
    Practice practice;
    practice.exercise().assign({QStringLiteral("абв"), QStringLiteral("где")});
    // "xyz" has none of the right letters but is three characters long like "абв", and that
    // finishes the line.
    QCOMPARE(practice.inputChanged(QStringLiteral("xyz")), InputAnswer::LineFinished);
    QCOMPARE(practice.errors(), 0);
    QCOMPARE(practice.resultCount(), 1);
}

void TstPracticeModel::resultsOutnumberingTheExerciseCompleteNothing()
{
    Practice practice;
    practice.exercise().assign({QStringLiteral("а"), QStringLiteral("б")});
    // Makes the practice count three results before anything is typed, more than the two lines of
    // the exercise. The lines typed next bring the count to 4 and 5, so it never equals 2, and a
    // pass is completed only when the two are equal.
    practice.resultsShown(3);
    Log log(practice);
    type(practice, QStringLiteral("аб"));
    const QStringList said = log.take();
    QVERIFY2(said.filter(QRegularExpression("^(pass|message)")).isEmpty(), qPrintable(said.join('\n')));
    QCOMPARE(practice.resultCount(), 5);
}

void TstPracticeModel::longLineRaisesTheInputLimit_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("limit");
    // The limit is 70 or the length of the current line, whichever is greater; the row with 70 is
    // the edge where both are the same.
    QTest::newRow("short") << 12 << 70;
    QTest::newRow("70") << 70 << 70;
    QTest::newRow("90") << 90 << 90;
}

void TstPracticeModel::longLineRaisesTheInputLimit()
{
    QFETCH(int, length);
    QFETCH(int, limit);
    // Six characters repeated 15 times give 90, just enough for the longest row.
    const QString line = QString(QStringLiteral("абвгд ")).repeated(15).left(length);
    Practice practice;
    practice.exercise().assign({line, QStringLiteral("конец")});
    QCOMPARE(practice.inputLimit(), limit);
    // press adds nothing once the limit is reached, so with a limit of 70 the line of 90 could not
    // be typed to its end and no result would be counted.
    type(practice, line);
    QCOMPARE(practice.resultCount(), 1);
    QCOMPARE(practice.errors(), 0);
    // The limit goes down again, as the current line is now "конец", which is far shorter than 70.
    QCOMPARE(practice.inputLimit(), 70);
}

void TstPracticeModel::restartTurnsTheExerciseBack_data()
{
    QTest::addColumn<int>("linesTyped");
    QTest::addColumn<int>("resultsShown");
    QTest::addColumn<QStringList>("after");
    const QStringList exercise{"раз", "два", "три"};
    // A value of -1 for resultsShown leaves the count of results as the typing made it.
    QTest::newRow("nothing typed") << 0 << -1 << exercise;
    QTest::newRow("one line typed") << 1 << -1 << exercise;
    // After two lines the order is "три", "раз", "два"; turning back by the two results gives the
    // first order.
    QTest::newRow("two lines typed") << 2 << -1 << exercise;
    // As many would have completed the pass.
    QTest::newRow("results more than the lines") << 1 << 4 << QStringList{"два", "три", "раз"};
}

void TstPracticeModel::restartTurnsTheExerciseBack()
{
    QFETCH(int, linesTyped);
    QFETCH(int, resultsShown);
    QFETCH(QStringList, after);
    Practice practice;
    practice.exercise().assign({"раз", "два", "три"});
    const QStringList lines{"раз", "два"};
    for (int i = 0; i < linesTyped; ++i)
        type(practice, lines[i]);
    if (resultsShown >= 0)
        practice.resultsShown(resultsShown);
    practice.setErrors(2);
    // This key meets different states. After two typed lines "три" is current, so "т" is right and
    // stays in the input. In the other rows "раз" or "два" is current, so it is wrong, wipes the
    // input and raises the errors to 3. The restart must end the same way from both.
    type(practice, QStringLiteral("т"));
    const int changesBefore = practice.carry().resultChanges;
    Log log(practice);

    practice.restart();
    QCOMPARE(practice.exercise().lines(), after);
    QCOMPARE(practice.resultCount(), 0);
    QCOMPARE(practice.errors(), 0);
    QCOMPARE(practice.typed(), QString());
    const QStringList said = log.take(Keys);
    // The signal comes when all is done, so a listener finds the exercise, results and errors
    // already reset.
    QCOMPARE(said.last(), QStringLiteral("restarted"));
    // Without results there is nothing to clear and no signal is sent, which is the case in the
    // first row only. The count of result changes grows just when the signal was sent.
    QCOMPARE(said.count("results cleared"), linesTyped > 0 || resultsShown > 0 ? 1 : 0);
    QCOMPARE(practice.carry().resultChanges, changesBefore + said.count("results cleared"));
}

void TstPracticeModel::replacedExerciseStartsAfresh()
{
    Practice practice;
    practice.exercise().assign({"раз", "два", "три"});
    type(practice, QStringLiteral("разд"));
    practice.setErrors(5);
    Log log(practice);

    practice.replaceExercise({"новая первая", "новая вторая"}, QStringLiteral("/урок.txt"));
    // The new lines are in place before the results are cleared and the input is emptied. The
    // caption says 3 although no results are left: it follows the count of changes, which the one
    // finished line and the clearing have brought to 2.
    QCOMPARE(log.take(Keys), (QStringList{"exercise= новая первая|новая вторая", "lines 2", "errors 0",
                                          "replaced /урок.txt", "results cleared", currentLine(3), "input emptied"}));
    QCOMPARE(practice.resultCount(), 0);
    QCOMPARE(practice.typed(), QString());
    // The first new line can be typed from its beginning without an error, so nothing of the "д"
    // typed before is left over.
    type(practice, QStringLiteral("новая первая"));
    QCOMPARE(practice.resultCount(), 1);
    QCOMPARE(practice.errors(), 0);
}

void TstPracticeModel::cancelledLoadKeepsExerciseAndErrors()
{
    Practice practice;
    practice.exercise().assign({"раз", "два", "три"});
    type(practice, QStringLiteral("разд"));
    practice.setErrors(2);
    Log log(practice);

    practice.dropResults();
    // Unlike in restart, "restarted" comes first here, before the results are cleared.
    QCOMPARE(log.take(Keys), (QStringList{"restarted", "results cleared", currentLine(3), "input emptied"}));
    // The turn made by the finished "раз" is kept: dropping the results does not turn the exercise
    // back, and the errors stay at 2.
    QCOMPARE(practice.exercise().lines(), (QStringList{"два", "три", "раз"}));
    QCOMPARE(practice.errors(), 2);
}

void TstPracticeModel::deleteAllLeavesOneMoreClearingDue()
{
    Practice practice;
    practice.exercise().assign({"раз", "два", "три"});
    type(practice, QStringLiteral("разд"));
    practice.setErrors(4);
    Log log(practice);

    practice.deleteAll();
    // The clearing of the results still sends a numbered caption, so the empty caption has to come
    // after it to be the one that remains. The empty source in "replaced " goes with an exercise
    // that has no lines.
    QCOMPARE(log.take(Keys), (QStringList{"input emptied", "exercise cleared", "lines 0", "results cleared",
                                          currentLine(3), "caption ", "errors 0", "replaced "}));
    QVERIFY(practice.carry().clearResults);
    QCOMPARE(practice.exercise().count(), 0);
    // The next change clears the results, empty as they are, once more; that is no change.
    practice.inputChanged(QStringLiteral("x"));
    QVERIFY(!practice.carry().clearResults);
    // With no lines the current line is empty, and a text of one character does not match its
    // length, so this change finishes nothing either.
    QCOMPARE(log.take(Keys), QStringList());
}

void TstPracticeModel::linesChangedInTheirViewAreTaken()
{
    Practice practice;
    practice.exercise().assign({"раз", "два"});
    Log log(practice);
    // Takes the lines without emitting assigned, which would show in the log as "exercise= три".
    practice.exercise().takeShown({"три"});
    // Nothing to show again: only the change itself.
    QCOMPARE(log.take(Keys), QStringList{"lines 1"});
    QCOMPARE(practice.exercise().currentLine(), QStringLiteral("три"));
    type(practice, QStringLiteral("три"));
    QCOMPARE(practice.exercise().lines(), QStringList{"три"});
    // One result equals the one line, so "три" completes the pass at once: the two entries are the
    // pass and its summary. The turn puts the only line back in its own place.
    QCOMPARE(log.take(Keys).filter(QRegularExpression("^(pass|message)")).size(), 2);
}

void TstPracticeModel::positionFollowsInputAndExercise()
{
    Practice practice;
    practice.exercise().assign({"аб", "в"});
    Log log(practice);
    type(practice, QStringLiteral("ах"));
    // "а" moves the position to 1. The wrong "х" is never reported as 2: its change wipes the
    // input, and both reports that follow say 0.
    QCOMPARE(log.take().filter(QRegularExpression("^position")),
             (QStringList{"position аб 1", "position аб 0", "position аб 0"}));
    // The removed line is not the current one, yet the position is reported again, as a change of
    // the exercise is enough for that.
    practice.exercise().remove(1);
    QCOMPARE(log.take().filter(QRegularExpression("^position")), QStringList{"position аб 0"});
}

// Runs the tests under a QCoreApplication, so no display is needed, and nothing the tests reach
// may create a widget.
QTEST_GUILESS_MAIN(TstPracticeModel)
#include "tst_practicemodel.moc"
