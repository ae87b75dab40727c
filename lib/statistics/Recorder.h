// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clock.h"
#include "Records.h"

#include <optional>

namespace statistics {

// Turns the practice's events into figures. A line's time runs from its first checked key to
// the key that finishes it, a pass's from its first key to the key that completes it; each
// gap between two keys counts at most MaxKeyGapMs. Nothing here touches the disk: finished
// lines and completed passes come back as records for the caller to keep.
// A correct key's time is the time since the previous checked key of the same line; a gap of
// more than MaxKeyGapMs (a pause) gives no time, and so does the first key after an
// interruption (a box or dialog, the line typed anew), which makes no pair either.
class Recorder
{
public:
    explicit Recorder(Clock clock);

    void keyChecked(QChar expected, QChar typed, bool correct);
    LineRecord lineFinished(const QString &line);
    PassRecord passCompleted(int errors);
    // Whatever was typed since the pass began no longer counts for the pass.
    void restartPass();
    // The next key follows something other than the previous key: it gets no time.
    void interrupt() { m_interrupted = true; }

    void setExercise(const QString &exercise) { m_exercise = exercise; }
    const QString &exercise() const { return m_exercise; }

    const Figures &currentLine() const { return m_line.figures; }
    const Figures &currentPass() const { return m_pass.figures; }
    const std::optional<PassRecord> &lastPass() const { return m_lastPass; }

private:
    struct Stretch
    {
        Figures figures;
        qint64 lastKeyAt = 0;

        void addKey(qint64 now, bool correct);
    };

    Clock m_clock;
    QString m_exercise;
    Stretch m_line;
    KeyCounts m_lineKeys;
    KeyTimes m_lineTimes;
    QVector<KeyPress> m_linePresses;
    QChar m_previousKey;
    bool m_interrupted = false;
    Stretch m_pass;
    int m_passLines = 0;
    int m_passCharacters = 0;
    std::optional<PassRecord> m_lastPass;
};

} // namespace statistics
