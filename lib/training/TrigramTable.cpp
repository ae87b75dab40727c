// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrigramTable.h"

#include "SeededRandom.h"

#include <QFile>

#include <algorithm>
#include <limits>

namespace training {
namespace {

// Turns counts of letter triples into running totals for each two-letter context, then draws
// letters from those totals to make up words. parse() fills the contexts, and pseudoWords() starts
// at a pair of boundaries and moves the context on by one letter after each pick. The same
// boundary character opens a word and, once drawn, ends it.
const QChar Boundary = QLatin1Char('_');
constexpr int MinimumLength = 2;
constexpr int MaximumLength = 12;
// Walks that end in a dead end or run too long are tried again, a bounded number of times.
constexpr int AttemptsPerWord = 20;

} // namespace

TrigramTable TrigramTable::builtIn(Language language)
{
    QFile file(language == Language::Russian ? QStringLiteral(":/training/trigrams-ru.tsv")
                                             : QStringLiteral(":/training/trigrams-en.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(file.readAll());
}

TrigramTable TrigramTable::parse(const QByteArray &tsv)
{
    TrigramTable table;
    for (const QByteArray &line : tsv.split('\n')) {
        if (line.startsWith('#'))
            continue;
        const qsizetype tab = line.indexOf('\t');
        if (tab < 0)
            continue;
        const QString trigram = QString::fromUtf8(line.left(tab));
        bool isNumber = false;
        const quint64 count = line.mid(tab + 1).trimmed().toULongLong(&isNumber);
        if (trigram.size() != 3 || !isNumber || count == 0)
            continue;
        std::vector<Follower> &followers = table.m_contexts[key(trigram.at(0), trigram.at(1))];
        // Totals run on within a context: counts 5 and 3 are stored as 5 and 8, so the last total
        // is the context's sum.
        const quint64 before = followers.empty() ? 0 : followers.back().cumulative;
        // Picks are drawn below a 32-bit bound; a count past it is left out.
        if (count <= std::numeric_limits<quint32>::max() - before)
            followers.push_back({trigram.at(2), before + count});
        // The lookup above creates the context even when its count is then refused. Left empty, it
        // would break pseudoWords(), which reads the last follower unchecked.
        if (followers.empty())
            table.m_contexts.remove(key(trigram.at(0), trigram.at(1)));
    }
    return table;
}

WordList TrigramTable::pseudoWords(const LayoutCharacters &layout, int count, quint32 seed) const
{
    WordList words(layout);
    SeededRandom random(seed);
    QString word;
    // The bound on attempts ends the loop for an empty or poor table too, so fewer than count
    // words may come back.
    for (int attempt = 0; attempt < count * AttemptsPerWord && words.size() < count; ++attempt) {
        word.clear();
        QChar first = Boundary;
        QChar second = Boundary;
        // A word of 12 letters still gets one draw in which to end; a 13th letter stops the walk
        // and the word is dropped.
        while (word.size() <= MaximumLength) {
            const auto context = m_contexts.constFind(key(first, second));
            if (context == m_contexts.cend())
                break;
            const std::vector<Follower> &followers = *context;
            const quint64 pick = random.below(quint32(followers.back().cumulative));
            // Finds the first total greater than the pick. With totals 5 and 8, picks 0 to 4 take
            // the first follower and 5 to 7 the second; the pick is below the last total, so a
            // follower is always found.
            const auto next = std::upper_bound(followers.cbegin(), followers.cend(), pick,
                                               [](quint64 value, const Follower &f) { return value < f.cumulative; });
            if (next->letter == Boundary) {
                if (word.size() >= MinimumLength)
                    words.add(word);
                break;
            }
            word.append(next->letter);
            first = second;
            second = next->letter;
        }
    }
    words.squeeze();
    return words;
}

} // namespace training
