// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Exercise.h"

#include <QObject>
#include <QString>

namespace practice {

// A typed key, checked against the next character of the current line.
struct KeyAnswer
{
    enum Verdict {
        // No character is expected: the line is typed to its end, or there is none.
        Unchecked,
        Right,
        // Announced with message, counted, and the input is wiped at its next change.
        Wrong,
    };
    Verdict verdict = Unchecked;
    QChar expected;
    QString message;
};

// What a change of the input did.
enum class InputAnswer {
    // Nothing more than the input's new text.
    Typed,
    // A wrong key had been typed: the input is emptied, the line starts again.
    Wiped,
    LineFinished,
    // The finished line was the last one of the pass; the next pass begins.
    PassCompleted,
};

// What the practice carries from one change to the next, under the names the main window has
// always given it.
struct Carry
{
    // The results are cleared at the next change of the input.
    bool clearResults = false;
    // Changes of the results since the last completed pass; they number the current line.
    qint32 resultChanges = 0;
    // A wrong key was typed: the input is wiped at its next change.
    bool errorMade = false;
};

// The typing practice: the exercise, what is typed of its current line, the number of finished
// lines in the results, the error count and the rules of a pass. Its view feeds it the typed
// keys and the input's changes, and shows what its signals say, in their order: the lines,
// results and input to show, the captions, beeps and messages. The practice events are for
// whoever follows the practice (the statistics).
class Practice : public QObject
{
    Q_OBJECT

public:
    explicit Practice(QObject *parent = nullptr);

    Exercise &exercise() { return m_exercise; }
    const Exercise &exercise() const { return m_exercise; }
    const QString &typed() const { return m_typed; }
    int resultCount() const { return m_results; }
    int errors() const { return m_errors; }
    Carry &carry() { return m_carry; }
    const Carry &carry() const { return m_carry; }
    // The input takes 70 characters, or all of a longer current line.
    int inputLimit() const;

    // Before the input takes the key. A wrong key is announced (beep, message) and counted.
    KeyAnswer keyPressed(QChar key);
    // After every change of the input, typed or assigned.
    InputAnswer inputChanged(const QString &text);
    // The results as their view shows them after someone changed them there.
    void resultsShown(int count);

    void setErrors(int count);
    // Assigns the input an empty text; nothing happens when it is empty already.
    void emptyInput();
    void clearResults();
    void setClearResults() { m_carry.clearResults = true; }

    // "Заново": the exercise back in the order it had when the results were empty, no results,
    // no errors, the input empty.
    void restart();
    // Another exercise in place of this one, from source, as a confirmed load puts it there:
    // no errors, no results, the input empty.
    void replaceExercise(const QStringList &lines, const QString &source);
    // The pass starts over on the exercise as it stands: no results, the input empty.
    void dropResults();
    // "Удалить все": no exercise, no results, no errors, the input empty; the results are
    // cleared once more at the next change of the input.
    void deleteAll();
    // Tells the listeners that the exercise in place came from source (empty: made in the
    // program), when the exercise was put together by other operations.
    void announceExercise(const QString &source);
    // Tells the listeners where the typing stands now.
    void announcePosition();

signals:
    // For the view, in the order they must be shown.
    void resultAppended(const QString &line);
    void resultsCleared();
    void inputEmptied();
    void errorsChanged(int count);
    void currentLineCaptionChanged(const QString &caption);
    // After every change of the exercise, once it is shown: its count and current line.
    void exerciseChanged();
    // A beep is due where the sound is on.
    void beepDue();
    // A message box the user closes before the practice goes on.
    void messageDue(const QString &text);

    // The practice events.
    // Every key checked against the current line, before a wrong one is announced.
    void keyChecked(QChar expected, QChar typed, bool correct);
    // A finished line's text as typed, before it goes to the results.
    void lineFinished(const QString &line);
    void passCompleted(int errors);
    // Another exercise took the place of the current one: the file it was read from, or an
    // empty source for one made in the program (the editor, "Удалить все").
    void exerciseReplaced(const QString &source);
    // The pass starts over on the same exercise ("Заново", a cancelled load).
    void passRestarted();
    // After every change of the input or of the exercise: the current line and how much of it
    // is typed.
    void positionChanged(const QString &currentLine, int typed);

private:
    // True when the line completed the pass.
    bool appendResult(const QString &line);
    // After every change of the results; true when it completed the pass.
    bool resultsChanged();
    void exerciseChangedShown();

    Exercise m_exercise;
    QString m_typed;
    int m_results = 0;
    int m_errors = 0;
    Carry m_carry;
};

} // namespace practice
