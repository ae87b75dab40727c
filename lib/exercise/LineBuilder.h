// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace exercise {

// Collects the lines of a word processor document as its reader walks it: one line per
// paragraph, one per table row. Inside a table the paragraphs and breaks of the cells, nested
// tables' included, are pieces of the row's line with one space between those that hold text.
class LineBuilder
{
public:
    // Documents may expand (counted spaces, list labels); past this many characters the text
    // is refused.
    explicit LineBuilder(qsizetype maxCharacters);
    // The most text an XML part of this size gives: its characters twice over, and room for
    // labels and spaces in small documents. Real documents stay far below it, since markup
    // surrounds every paragraph and run; a part that expands beyond it is refused.
    static qsizetype limitFor(qsizetype xmlBytes);

    void append(QStringView text);
    void append(QChar c);
    void appendSpaces(qsizetype count);

    // The end of a paragraph or a manual line break.
    void endParagraph();
    void beginTable();
    void endRow();
    void endTable();

    bool overflowed() const { return m_overflowed; }
    bool lineEmpty() const { return m_line.isEmpty(); }

    // A document of a single empty paragraph holds no lines, as an empty text file holds none.
    QStringList takeLines();

private:
    void startPiece();
    void count(qsizetype added);

    QString m_line;
    QStringList m_lines;
    int m_tableDepth = 0;
    bool m_pendingSeparator = false;
    qsizetype m_pieceStart = 0;
    qsizetype m_characters = 0;
    const qsizetype m_maxCharacters;
    bool m_overflowed = false;
};

} // namespace exercise
