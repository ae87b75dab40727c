// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineBuilder.h"

namespace exercise {

// Turns the paragraph, break and table events of a document reader into lines. Outside a table
// endParagraph closes the line; inside one it only ends a piece, and endRow of the outermost table
// closes the line. The space between pieces is owed through m_pendingSeparator and written by
// startPiece when more text comes, so empty or trailing cells add none. Once m_overflowed is set
// it stays set, and appends do nothing.
LineBuilder::LineBuilder(qsizetype maxCharacters)
    : m_maxCharacters(maxCharacters)
{}

qsizetype LineBuilder::limitFor(qsizetype xmlBytes)
{
    constexpr qsizetype SmallDocumentRoom = 1024 * 1024;
    return 2 * xmlBytes + SmallDocumentRoom;
}

void LineBuilder::startPiece()
{
    if (!m_pendingSeparator)
        return;
    m_pendingSeparator = false;
    m_line.append(u' ');
    m_pieceStart = m_line.size();
}

void LineBuilder::count(qsizetype added)
{
    m_characters += added;
    if (m_characters > m_maxCharacters)
        m_overflowed = true;
}

void LineBuilder::append(QStringView text)
{
    if (text.isEmpty() || m_overflowed)
        return;
    startPiece();
    m_line.append(text);
    count(text.size());
}

void LineBuilder::append(QChar c)
{
    append(QStringView(&c, 1));
}

void LineBuilder::appendSpaces(qsizetype spaces)
{
    if (spaces <= 0 || m_overflowed)
        return;
    // Counted before the string is built, so a run that passes the limit is never allocated.
    count(spaces);
    if (m_overflowed)
        return;
    startPiece();
    m_line.append(QString(spaces, u' '));
}

void LineBuilder::endParagraph()
{
    if (m_tableDepth) {
        // Text added since the piece began makes a separator due; an empty cell leaves one already
        // owed as it is.
        if (m_line.size() > m_pieceStart)
            m_pendingSeparator = true;
        m_pieceStart = m_line.size();
        return;
    }
    m_lines.append(m_line);
    m_line.clear();
}

void LineBuilder::beginTable()
{
    ++m_tableDepth;
}

void LineBuilder::endRow()
{
    if (m_tableDepth != 1) {
        endParagraph();
        return;
    }
    m_lines.append(m_line);
    m_line.clear();
    m_pendingSeparator = false;
    m_pieceStart = 0;
}

void LineBuilder::endTable()
{
    if (!m_tableDepth)
        return;
    if (--m_tableDepth)
        return;
    // A table whose last row never ended still gives that row.
    if (!m_line.isEmpty()) {
        m_lines.append(m_line);
        m_line.clear();
    }
    m_pendingSeparator = false;
    m_pieceStart = 0;
}

QStringList LineBuilder::takeLines()
{
    if (!m_line.isEmpty())
        m_lines.append(m_line);
    m_line.clear();
    if (m_lines.size() == 1 && m_lines.front().isEmpty())
        m_lines.clear();
    return std::move(m_lines);
}

} // namespace exercise
