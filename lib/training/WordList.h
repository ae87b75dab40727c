#pragma once

#include "LayoutCharacters.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace training {

// Words made only of a layout's lower-case letters, packed into one string, each with the
// mask of the letters it holds, and how often each letter occurs in all of them together.
// A few megabytes hold a whole Russian dictionary this way.
class WordList
{
public:
    // Longer words would crowd a 70-character line.
    static constexpr int MaximumWordLength = 24;

    explicit WordList(const LayoutCharacters &layout);

    // Keeps the word when it is made of the layout's lower-case letters and is not too long.
    bool add(QStringView word);
    // Gives back the room reserved while adding.
    void squeeze();

    qsizetype size() const { return qsizetype(m_ends.size()); }
    bool isEmpty() const { return m_ends.empty(); }
    QStringView at(qsizetype index) const
    {
        const quint32 start = index == 0 ? 0 : m_ends[index - 1];
        return QStringView(m_text).mid(start, m_ends[index] - start);
    }
    // Bit n set when the word holds the layout's letter number n.
    quint64 lettersOf(qsizetype index) const { return m_masks[index]; }

    const LayoutCharacters &layout() const { return m_layout; }
    // How often a character occurs in the text of all the words, and that text's length.
    qint64 occurrences(QChar character) const;
    qint64 letterTotal() const { return m_letterTotal; }
    // The character's share of that text: 0 for all but lower-case letters.
    double shareOf(QChar character) const;

    // Bytes of memory the list holds.
    qsizetype memoryBytes() const;

private:
    LayoutCharacters m_layout;
    QString m_text;
    std::vector<quint32> m_ends;
    std::vector<quint64> m_masks;
    std::vector<qint64> m_letterCounts;
    qint64 m_letterTotal = 0;
};

} // namespace training
