// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TestResult.h"
#include "TestText.h"

#include <QHash>
#include <QStringList>
#include <QVector>

namespace speedtest {

// One test as it is typed: the lines in view, the character expected next, and the figures.
// Every key is checked against that character: a right one moves on, a wrong one is counted
// and leaves the typist where they were, to type the right one. The clock starts at the first
// key and the test ends when its minutes are over; a key at or after the end does not count.
// Times are the caller's clock, in milliseconds.
class TestSession
{
public:
    // The current line and as many after it.
    static constexpr int LinesAhead = 4;

    TestSession(TextWords words, quint32 seed, int minutes);

    enum class Outcome {
        // Not a character of the text: Backspace and the like; nothing counted.
        Ignored,
        Correct,
        // Correct, and the last of its line: the next line is current.
        LineFinished,
        Wrong,
        // The time was over: the key did not count and the test has ended.
        Over,
    };
    Outcome key(QChar typed, qint64 nowMs);
    // Ends the test once its time is over; true when this call ended it.
    bool finishIfOver(qint64 nowMs);

    bool isStarted() const { return m_started; }
    bool isFinished() const { return m_finished; }
    // The whole time before the first key.
    qint64 remainingMs(qint64 nowMs) const;
    int minutes() const { return m_minutes; }
    quint32 seed() const { return m_seed; }

    // The current line first.
    const QStringList &lines() const { return m_lines; }
    // Characters of the current line typed so far.
    int position() const { return m_position; }
    QChar expected() const { return m_lines.first().at(m_position); }
    // Where in the current line wrong keys were typed.
    const QVector<int> &errorPositions() const { return m_errorPositions; }
    // The last wrong key, null after a right one.
    QChar lastWrongKey() const { return m_lastWrong; }

    // The figures so far; finishedAt is the end of the test's time.
    TestResult result(keyboard::Layout layout) const;

private:
    TextGenerator m_text;
    quint32 m_seed;
    int m_minutes;
    QStringList m_lines;
    int m_position = 0;
    QVector<int> m_errorPositions;
    QChar m_lastWrong;
    bool m_started = false;
    bool m_finished = false;
    qint64 m_startMs = 0;
    int m_correct = 0;
    int m_errors = 0;
    QVector<MinuteFigures> m_perMinute;
    QHash<QChar, int> m_missed;
};

} // namespace speedtest
