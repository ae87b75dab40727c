// SPDX-License-Identifier: GPL-3.0-or-later
#include "Practice.h"

#include "PracticeTexts.h"

#include <QMetaMethod>

namespace practice {

namespace {

// The input's usual limit, the longest line the editor composes.
constexpr int InputLength = 70;
// Every pass starts over on the exercise's first line.
constexpr qint64 FirstLine = 1;

} // namespace

Practice::Practice(QObject *parent)
    : QObject(parent)
{
    // The exercise can also be changed from outside through exercise(), so its changed() signal is
    // followed here instead of being repeated after each call in this class.
    connect(&m_exercise, &Exercise::changed, this, &Practice::exerciseChangedShown);
}

int Practice::inputLimit() const
{
    return qMax(InputLength, int(m_exercise.currentLine().size()));
}

KeyAnswer Practice::keyPressed(QChar key)
{
    const QString line = m_exercise.currentLine();
    const qsizetype typed = m_typed.size();
    // This runs before the input takes the key, so the length of m_typed is the index of the
    // expected character: with 3 characters typed, the key is checked against line.at(3). The
    // guard also covers an empty exercise.
    if (typed >= line.size())
        return {};
    const QChar expected = line.at(typed);
    const bool right = key == expected;
    emit keyChecked(expected, key, right);
    if (right)
        return {KeyAnswer::Right, expected, {}};
    const QString message = typingErrorMessage(key, expected);
    emit beepDue();
    emit messageDue(message);
    // The wrong character is not held back here; the flag makes the next inputChanged() wipe the
    // whole input.
    m_carry.errorMade = true;
    setErrors(m_errors + 1);
    return {KeyAnswer::Wrong, expected, message};
}

InputAnswer Practice::inputChanged(const QString &text)
{
    m_typed = text;
    InputAnswer answer = InputAnswer::Typed;
    // Only the lengths are compared, because keyPressed() has already checked the characters and
    // left errorMade set for a wrong one.
    if (!m_carry.errorMade && m_exercise.currentLine().size() == m_typed.size()) {
        // A copy, so a slot that changes the input during the signals below cannot alter the
        // finished text.
        const QString finished = m_typed;
        emit lineFinished(finished);
        answer = appendResult(finished) ? InputAnswer::PassCompleted : InputAnswer::LineFinished;
        // Must come before turn(): emptyInput() calls inputChanged() again with an empty text, and
        // if an empty next line were already current, that nested call would take it as finished.
        emptyInput();
        m_exercise.turn();
        emit beepDue();
        emit currentLineCaptionChanged(currentLineCaption(qint64(m_results) + 1));
    }
    if (m_carry.clearResults) {
        clearResults();
        m_carry.clearResults = false;
    }
    if (m_carry.errorMade) {
        // The nested inputChanged() still sees errorMade, but its own emptyInput() returns at once
        // because m_typed is empty by then, so the recursion ends there.
        emptyInput();
        m_carry.errorMade = false;
        answer = InputAnswer::Wiped;
    }
    announcePosition();
    return answer;
}

bool Practice::appendResult(const QString &line)
{
    ++m_results;
    emit resultAppended(line);
    return resultsChanged();
}

// A count equal to the number of lines completes the pass here too, but without turning the
// exercise.
void Practice::resultsShown(int count)
{
    m_results = count;
    resultsChanged();
}

bool Practice::resultsChanged()
{
    ++m_carry.resultChanges;
    emit currentLineCaptionChanged(currentLineCaption(qint64(m_carry.resultChanges) + 1));
    const int lines = m_exercise.count();
    // An empty exercise or empty results never complete a pass. With 3 lines, the pass completes
    // when the count is exactly 3.
    if (lines == 0 || m_results == 0 || lines != m_results)
        return false;
    emit passCompleted(m_errors);
    emit beepDue();
    emit currentLineCaptionChanged(currentLineCaption(FirstLine));
    emit messageDue(completionMessage(QString::number(m_errors)));
    m_carry.resultChanges = 0;
    // The results stay until the next inputChanged(). In typing, that is the nested call made by
    // emptyInput() right after the last line.
    m_carry.clearResults = true;
    setErrors(0);
    return true;
}

// Does not run resultsChanged(): in the middle of a turn the exercise is one line short or one
// line long, and comparing that count with the results could complete a pass by mistake.
void Practice::exerciseChangedShown()
{
    emit exerciseChanged();
    announcePosition();
}

void Practice::setErrors(int count)
{
    m_errors = count;
    emit errorsChanged(count);
}

void Practice::emptyInput()
{
    if (m_typed.isEmpty())
        return;
    emit inputEmptied();
    inputChanged(QString());
}

void Practice::clearResults()
{
    if (m_results == 0)
        return;
    // Zeroed before resultsChanged(), which counts this as a change of the results but cannot
    // complete a pass at zero.
    m_results = 0;
    emit resultsCleared();
    resultsChanged();
}

void Practice::restart()
{
    // With the results holding the lines finished since the exercise was last in its first
    // order, this puts it back in that order.
    const int turns = m_exercise.count() - m_results;
    // With A B C D E and 2 results the order is C D E A B, and 3 more turns give A B C D E. With
    // no results the loop goes all the way round to the same order. It must run before
    // clearResults(), which zeroes the count it depends on.
    for (int i = 0; i < turns; ++i) {
        const QString line = m_exercise.line(0);
        m_exercise.append(line);
        m_exercise.remove(0);
    }
    clearResults();
    setErrors(0);
    emptyInput();
    emit passRestarted();
}

void Practice::replaceExercise(const QStringList &lines, const QString &source)
{
    m_exercise.assign(lines);
    setErrors(0);
    // Slots called here find the new lines and zero errors, but the old results and typed text are
    // not cleared yet.
    emit exerciseReplaced(source);
    clearResults();
    emptyInput();
}

// Unlike restart(), this leaves the order of the lines and the error count alone.
void Practice::dropResults()
{
    emit passRestarted();
    clearResults();
    emptyInput();
}

void Practice::deleteAll()
{
    // Comes first, while the current line still exists: with no exercise, the nested
    // inputChanged() would compare an empty text with an empty line and report a finished line.
    emptyInput();
    // Set after emptyInput(), whose nested inputChanged() would otherwise use the flag up.
    m_carry.clearResults = true;
    m_exercise.clear();
    clearResults();
    emit currentLineCaptionChanged(QString());
    setErrors(0);
    emit exerciseReplaced(QString());
}

void Practice::announceExercise(const QString &source)
{
    emit exerciseReplaced(source);
}

void Practice::announcePosition()
{
    // Most of the time nobody follows the position; the current line is not even copied then.
    static const QMetaMethod signal = QMetaMethod::fromSignal(&Practice::positionChanged);
    if (isSignalConnected(signal))
        emit positionChanged(m_exercise.currentLine(), int(m_typed.size()));
}

} // namespace practice
