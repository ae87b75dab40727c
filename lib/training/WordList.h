// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LayoutCharacters.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace training {

// Words made only of a layout's lower-case letters, packed into one string, each with the
// mask of the letters it holds, and how often each letter occurs in all of them together.
// A few megabytes hold a whole Russian dictionary this way. Words from a frequency list also
// carry their count and their rank in the list, most frequent first; the others count once.
class WordList
{
public:
    // Longer words would crowd a 70-character line.
    static constexpr int MaximumWordLength = 24;

    explicit WordList(const LayoutCharacters &layout);

    // Forms ranked below this are rare: the lines take them only when the common ones lack a key.
    static constexpr quint32 CommonRank = 20000;

    // Keeps the word when it is made of the layout's lower-case letters and is not too long.
    // Words with a rank come in the order of their ranks.
    bool add(QStringView word, quint32 count = 1, quint32 rank = 0);
    // Gives back the room reserved while adding, and weighs the common words for drawing.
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
    // How often the word is used; 1 when the list does not say.
    quint32 countOf(qsizetype index) const { return m_counts[index]; }
    // Its rank in the frequency list, 1 the most frequent; 0 when the list has none.
    quint32 rankOf(qsizetype index) const { return m_ranks[index]; }
    // How likely a draw is to take the word: the square root of its count, so that a few words
    // of one letter do not fill the lines.
    double weightOf(qsizetype index) const;
    // The words before this index are the common ones: ranked within CommonRank, or all of a
    // list without ranks.
    qsizetype commonSize() const { return m_commonSize; }

    const LayoutCharacters &layout() const { return m_layout; }
    // How often a character occurs in the text of all the words, and that text's length.
    qint64 occurrences(QChar character) const;
    qint64 letterTotal() const { return m_letterTotal; }
    // The character's share of ordinary text: of the common words, each as often as it is
    // drawn (after squeeze()); 0 for all but lower-case letters.
    double shareOf(QChar character) const;
    // The same for a run of letters, such as a pair.
    double shareOf(QStringView run) const;
    // Total weight of the common words.
    double commonWeight() const { return m_commonWeight; }
    // For each common word, the weights of the common words up to it and its own.
    const std::vector<double> &commonCumulative() const { return m_commonCumulative; }

    // The word as it is written with "ё" when the list also holds that spelling ("ещё" for
    // "еще"), otherwise the word itself; known after squeeze().
    quint32 spellingOf(qsizetype index) const
    {
        return m_spellings.empty() ? quint32(index) : m_spellings[std::size_t(index)];
    }

    // Bytes of memory the list holds.
    qsizetype memoryBytes() const;

private:
    void findSpellingsWithYo();

    LayoutCharacters m_layout;
    QString m_text;
    std::vector<quint32> m_ends;
    std::vector<quint64> m_masks;
    std::vector<quint32> m_counts;
    std::vector<quint32> m_ranks;
    std::vector<qint64> m_letterCounts;
    qint64 m_letterTotal = 0;
    qsizetype m_commonSize = 0;
    double m_commonWeight = 0;
    std::vector<double> m_commonCumulative;
    // Letters of the common words weighed as drawn, and their total.
    std::vector<double> m_weightedLetters;
    double m_weightedTotal = 0;
    // Each word's index written with "ё"; empty when the list has no such spellings.
    std::vector<quint32> m_spellings;
};

} // namespace training
