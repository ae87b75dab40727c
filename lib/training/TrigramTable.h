// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LayoutCharacters.h"
#include "WordList.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <vector>

namespace training {

// How often each letter follows each pair of letters in a language's words, read from a table
// of lines "abc<TAB>count" where "_" marks the start (twice) and the end of a word. Pseudo-words
// walk the table from "__" until it picks the end; they look and type like the language.
class TrigramTable
{
public:
    // The table built into the program for the language.
    static TrigramTable builtIn(Language language);
    // Lines that do not hold a trigram and a positive count are left out; '#' starts a comment.
    static TrigramTable parse(const QByteArray &tsv);

    bool isEmpty() const { return m_contexts.isEmpty(); }

    // count pseudo-words of the layout's lower-case letters, the same for the same seed.
    WordList pseudoWords(const LayoutCharacters &layout, int count, quint32 seed) const;

private:
    struct Follower
    {
        QChar letter;
        quint64 cumulative;
    };

    static quint32 key(QChar first, QChar second) { return quint32(first.unicode()) << 16 | second.unicode(); }

    // Context pair → its followers, in the order of the table.
    QHash<quint32, std::vector<Follower>> m_contexts;
};

} // namespace training
