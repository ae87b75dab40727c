// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestSession.h"

#include <algorithm>

namespace speedtest {

TestSession::TestSession(TextWords words, quint32 seed, int minutes)
    : m_text(std::move(words), seed)
    , m_seed(seed)
    , m_minutes(std::max(1, minutes))
    , m_perMinute(m_minutes)
{
    for (int i = 0; i <= LinesAhead; ++i)
        m_lines.append(m_text.nextLine());
}

qint64 TestSession::remainingMs(qint64 nowMs) const
{
    const qint64 whole = m_minutes * MsPerMinute;
    if (!m_started)
        return whole;
    return std::clamp<qint64>(m_startMs + whole - nowMs, 0, whole);
}

bool TestSession::finishIfOver(qint64 nowMs)
{
    if (!m_started || m_finished || remainingMs(nowMs) > 0)
        return false;
    m_finished = true;
    return true;
}

TestSession::Outcome TestSession::key(QChar typed, qint64 nowMs)
{
    if (m_finished || finishIfOver(nowMs))
        return Outcome::Over;
    // The text holds printable characters only; control keys neither count nor hide an error.
    if (!typed.isPrint())
        return Outcome::Ignored;
    if (!m_started) {
        m_started = true;
        m_startMs = nowMs;
    }
    const int minute = int(std::clamp<qint64>((nowMs - m_startMs) / MsPerMinute, 0, m_minutes - 1));
    const QChar wanted = expected();
    if (typed != wanted) {
        ++m_errors;
        ++m_perMinute[minute].errors;
        ++m_missed[wanted];
        m_lastWrong = typed;
        if (!m_errorPositions.contains(m_position))
            m_errorPositions.append(m_position);
        return Outcome::Wrong;
    }
    ++m_correct;
    ++m_perMinute[minute].correct;
    m_lastWrong = QChar();
    if (++m_position < m_lines.first().size())
        return Outcome::Correct;
    // The text never runs out: a new line comes in at the bottom.
    m_lines.removeFirst();
    m_lines.append(m_text.nextLine());
    m_position = 0;
    m_errorPositions.clear();
    return Outcome::LineFinished;
}

TestResult TestSession::result(keyboard::Layout layout) const
{
    TestResult result;
    result.finishedAt = m_startMs + m_minutes * MsPerMinute;
    result.layout = layout;
    result.minutes = m_minutes;
    result.seed = m_seed;
    result.correct = m_correct;
    result.errors = m_errors;
    result.perMinute = m_perMinute;
    for (auto it = m_missed.cbegin(); it != m_missed.cend(); ++it)
        result.missed.append({it.key(), it.value()});
    // The most often missed first; among equals, in character order, so that the list is the
    // same each time.
    std::sort(result.missed.begin(), result.missed.end(), [](const Missed &a, const Missed &b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    return result;
}

} // namespace speedtest
