// SPDX-License-Identifier: GPL-3.0-or-later
#include "Exercise.h"

namespace practice {

// Keeps the practice lines in a deque and turns changes into signals: the deque is altered first,
// then the operation's own signal goes out, then changed(), so a slot already finds the new lines.
// Calls stopped by an index or emptiness guard return before any signal. assign() and takeShown()
// both store through setLines(), which itself announces nothing.
QString Exercise::line(int index) const
{
    if (index < 0 || index >= count())
        return {};
    return m_lines[std::size_t(index)];
}

QStringList Exercise::lines() const
{
    QStringList lines;
    lines.reserve(count());
    for (const QString &line : m_lines)
        lines.append(line);
    return lines;
}

void Exercise::append(const QString &line)
{
    m_lines.push_back(line);
    emit appended(line);
    emit changed();
}

void Exercise::append(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    m_lines.insert(m_lines.end(), lines.begin(), lines.end());
    emit appendedLines(lines);
    emit changed();
}

void Exercise::remove(int index)
{
    if (index < 0 || index >= count())
        return;
    m_lines.erase(m_lines.begin() + index);
    emit removed(index);
    emit changed();
}

void Exercise::clear()
{
    if (m_lines.empty())
        return;
    m_lines.clear();
    emit cleared();
    emit changed();
}

void Exercise::assign(const QStringList &lines)
{
    setLines(lines);
    emit assigned(lines);
    emit changed();
}

void Exercise::turn()
{
    // Held as a copy, since remove(0) drops the line. With A B C, slots see B C after the first
    // change and B C A after the second.
    const QString first = currentLine();
    remove(0);
    append(first);
}

void Exercise::takeShown(const QStringList &lines)
{
    setLines(lines);
    emit changed();
}

void Exercise::setLines(const QStringList &lines)
{
    m_lines.assign(lines.begin(), lines.end());
}

} // namespace practice
