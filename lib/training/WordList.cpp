#include "WordList.h"

namespace training {

WordList::WordList(const LayoutCharacters &layout)
    : m_layout(layout)
    , m_letterCounts(layout.letters().size(), 0)
{
}

bool WordList::add(QStringView word)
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
    for (const QChar character : word)
        ++m_letterCounts[m_layout.letterIndex(character)];
    m_letterTotal += word.size();
    m_text.append(word);
    m_ends.push_back(quint32(m_text.size()));
    m_masks.push_back(mask);
    return true;
}

void WordList::squeeze()
{
    m_text.squeeze();
    m_ends.shrink_to_fit();
    m_masks.shrink_to_fit();
}

qint64 WordList::occurrences(QChar character) const
{
    const int index = m_layout.letterIndex(character);
    return index < 0 ? 0 : m_letterCounts[index];
}

double WordList::shareOf(QChar character) const
{
    return m_letterTotal == 0 ? 0.0 : double(occurrences(character)) / double(m_letterTotal);
}

qsizetype WordList::memoryBytes() const
{
    return qsizetype(sizeof *this) + m_text.capacity() * qsizetype(sizeof(QChar))
        + qsizetype(m_ends.capacity() * sizeof(quint32) + m_masks.capacity() * sizeof(quint64)
                    + m_letterCounts.capacity() * sizeof(qint64))
        + m_layout.characters().capacity() * qsizetype(sizeof(QChar));
}

} // namespace training
