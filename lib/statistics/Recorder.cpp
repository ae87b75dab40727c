// SPDX-License-Identifier: GPL-3.0-or-later
#include "Recorder.h"

#include <algorithm>

namespace statistics {

// Turns checked keys into line and pass records. keyChecked() reads the clock once and feeds that
// time to two running stretches, the line's and the pass's; a stretch's first key adds no time,
// and a long pause adds MaxKeyGapMs at most. lineFinished() empties the line's state and adds to
// the pass's totals, so it must come before passCompleted(), which reads those totals and then
// resets them.
void Recorder::Stretch::addKey(qint64 now, bool correct)
{
    // A clock set back gives no negative time.
    if (figures.keys > 0)
        figures.timeMs += std::clamp<qint64>(now - lastKeyAt, 0, MaxKeyGapMs);
    lastKeyAt = now;
    ++figures.keys;
    if (correct)
        ++figures.correct;
}

Recorder::Recorder(Clock clock)
    : m_clock(std::move(clock))
{}

void Recorder::keyChecked(QChar expected, QChar typed, bool correct)
{
    const qint64 now = m_clock();
    KeyPress press{expected, correct, -1};
    // A line's first key, a key after an interruption and a wrong key have no meaningful gap and
    // keep the time -1.
    if (correct && m_line.figures.keys > 0 && !m_interrupted) {
        const qint64 gap = now - m_line.lastKeyAt;
        if (gap >= 0 && gap <= MaxKeyGapMs) {
            const int bucket = int(gap / KeyTimeBucketMs);
            ++m_lineTimes[KeyTimeKey{QChar(), expected, bucket}];
            // The same gap is counted twice, for the character alone and for the pair.
            ++m_lineTimes[KeyTimeKey{m_previousKey, expected, bucket}];
            press.timeMs = bucket * KeyTimeBucketMs;
        }
    }
    m_linePresses.append(press);
    m_previousKey = expected;
    m_interrupted = false;
    m_line.addKey(now, correct);
    m_pass.addKey(now, correct);
    // The practice's own verdict decides; a correct key counts as the expected character.
    ++m_lineKeys[qMakePair(expected, correct ? expected : typed)];
}

LineRecord Recorder::lineFinished(const QString &line)
{
    LineRecord record;
    record.finishedAt = m_clock();
    record.exercise = m_exercise;
    record.characters = int(line.size());
    record.figures = m_line.figures;
    record.keyCounts = std::move(m_lineKeys);
    // A moved-from container has no guaranteed content, so it is cleared explicitly.
    m_lineKeys.clear();
    record.keyTimes = std::move(m_lineTimes);
    m_lineTimes.clear();
    record.presses = std::move(m_linePresses);
    m_linePresses.clear();
    m_line = {};
    ++m_passLines;
    m_passCharacters += record.characters;
    return record;
}

PassRecord Recorder::passCompleted(int errors)
{
    PassRecord record;
    record.finishedAt = m_clock();
    record.exercise = m_exercise;
    record.lines = m_passLines;
    record.characters = m_passCharacters;
    record.errors = errors;
    record.figures = m_pass.figures;
    m_lastPass = record;
    // Must follow the copying, since it zeroes the totals.
    restartPass();
    return record;
}

void Recorder::restartPass()
{
    m_line = {};
    m_lineKeys.clear();
    m_lineTimes.clear();
    m_linePresses.clear();
    m_pass = {};
    m_passLines = 0;
    m_passCharacters = 0;
}

} // namespace statistics
