// SPDX-License-Identifier: GPL-3.0-or-later
#include "WordList.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace training {

// Packs words made of a layout's letters into one string, with parallel arrays for their end
// offsets, letter masks, counts and ranks, and derives letter and run shares from them. add()
// fills the arrays; squeeze() must follow the last add(), since it fixes how many words are common
// and computes the weights, cumulative sums and "ё" spellings that the lookups read. Calling
// squeeze() again rebuilds these values from scratch.
WordList::WordList(const LayoutCharacters &layout)
    : m_layout(layout)
    , m_letterCounts(layout.letters().size(), 0)
{}

bool WordList::add(QStringView word, quint32 count, quint32 rank)
{
    if (word.isEmpty() || word.size() > MaximumWordLength)
        return false;
    quint64 mask = 0;
    for (const QChar character : word) {
        const int index = m_layout.letterIndex(character);
        if (index < 0)
            return false;
        mask |= quint64(1) << index;
    }
    // Counted in a second pass, once each letter has been accepted, so that a rejected word leaves
    // the totals untouched.
    for (const QChar character : word)
        ++m_letterCounts[m_layout.letterIndex(character)];
    m_letterTotal += word.size();
    m_text.append(word);
    // The end doubles as the next word's start: after "да" and "нет" the ends are 2 and 5.
    m_ends.push_back(quint32(m_text.size()));
    m_masks.push_back(mask);
    m_counts.push_back(std::max<quint32>(count, 1));
    m_ranks.push_back(rank);
    return true;
}

void WordList::squeeze()
{
    m_text.squeeze();
    m_ends.shrink_to_fit();
    m_masks.shrink_to_fit();
    m_counts.shrink_to_fit();
    m_ranks.shrink_to_fit();
    m_commonSize = 0;
    // Stops at the first rank above CommonRank, so words after it are not common whatever their
    // rank: ranks 1, 2, 20001, 0 give 2. Rank 0 passes, which makes a list without ranks wholly
    // common.
    while (m_commonSize < size() && m_ranks[m_commonSize] <= CommonRank)
        ++m_commonSize;
    m_weightedLetters.assign(m_letterCounts.size(), 0.0);
    m_commonWeight = 0;
    m_weightedTotal = 0;
    m_commonCumulative.clear();
    m_commonCumulative.reserve(std::size_t(m_commonSize));
    for (qsizetype i = 0; i < m_commonSize; ++i) {
        const double weight = weightOf(i);
        m_commonWeight += weight;
        m_commonCumulative.push_back(m_commonWeight);
        // A word with count 4 weighs 2: "мама" adds 4 to "м", 4 to "а" and 8 to the total, so
        // alone it gives each letter a share of 0.5.
        for (const QChar character : at(i))
            m_weightedLetters[m_layout.letterIndex(character)] += weight;
        m_weightedTotal += weight * double(at(i).size());
    }
    findSpellingsWithYo();
}

void WordList::findSpellingsWithYo()
{
    m_spellings.clear();
    const QChar yo(u'ё');
    const QChar ye(u'е');
    if (m_layout.letterIndex(yo) < 0)
        return;
    const quint64 yoBit = quint64(1) << m_layout.letterIndex(yo);
    QHash<QString, quint32> withYo;
    for (qsizetype i = 0; i < size(); ++i) {
        if (lettersOf(i) & yoBit) {
            QString key = at(i).toString();
            key.replace(yo, ye);
            // The most frequent spelling comes first in a ranked list; keep it.
            withYo.insert(key, withYo.value(key, quint32(i)));
        }
    }
    if (withYo.isEmpty())
        return;
    m_spellings.resize(std::size_t(size()));
    // No key contains "ё", so a word that has it finds nothing and keeps its own index, while
    // "еще" gets the index of "ещё".
    for (qsizetype i = 0; i < size(); ++i)
        m_spellings[std::size_t(i)] = withYo.value(at(i).toString(), quint32(i));
    m_spellings.shrink_to_fit();
}

double WordList::weightOf(qsizetype index) const
{
    return std::sqrt(double(m_counts[index]));
}

qint64 WordList::occurrences(QChar character) const
{
    const int index = m_layout.letterIndex(character);
    return index < 0 ? 0 : m_letterCounts[index];
}

double WordList::shareOf(QChar character) const
{
    const int index = m_layout.letterIndex(character);
    return index < 0 || m_weightedTotal <= 0 ? 0.0 : m_weightedLetters[index] / m_weightedTotal;
}

double WordList::shareOf(QStringView run) const
{
    if (run.isEmpty() || m_weightedTotal <= 0)
        return 0;
    double found = 0;
    for (qsizetype i = 0; i < m_commonSize; ++i) {
        const QStringView word = at(i);
        qsizetype from = word.indexOf(run);
        while (from >= 0) {
            found += weightOf(i);
            // Steps on by one letter so that overlapping runs count: "ааа" holds "аа" twice.
            from = word.indexOf(run, from + 1);
        }
    }
    return found / m_weightedTotal;
}

qsizetype WordList::memoryBytes() const
{
    return qsizetype(sizeof *this) + m_text.capacity() * qsizetype(sizeof(QChar))
           + qsizetype(m_ends.capacity() * sizeof(quint32) + m_masks.capacity() * sizeof(quint64)
                       + (m_counts.capacity() + m_ranks.capacity() + m_spellings.capacity()) * sizeof(quint32)
                       + m_letterCounts.capacity() * sizeof(qint64)
                       + (m_weightedLetters.capacity() + m_commonCumulative.capacity()) * sizeof(double))
           + m_layout.characters().capacity() * qsizetype(sizeof(QChar));
}

} // namespace training
