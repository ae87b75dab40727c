// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrequencyTable.h"

#include <QFile>
#include <QList>

namespace training::frequency {

std::optional<WordList> builtIn(const LayoutCharacters &layout)
{
    // Any language but Russian takes the English table. Both are Qt resources, so a failed open
    // means that the table was not built in.
    QFile file(layout.language() == Language::Russian ? QStringLiteral(":/training/words-ru.tsv")
                                                      : QStringLiteral(":/training/words-en.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parse(file.readAll(), layout);
}

std::optional<WordList> parse(const QByteArray &tsv, const LayoutCharacters &layout)
{
    WordList words(layout);
    quint32 lastRank = 0;
    qsizetype lineStart = 0;
    while (lineStart < tsv.size()) {
        qsizetype lineEnd = tsv.indexOf('\n', lineStart);
        // The last line may lack its newline.
        if (lineEnd < 0)
            lineEnd = tsv.size();
        // A view into the bytes of tsv, not a copy; only the word itself is converted to a
        // QString.
        const QByteArrayView line(tsv.constData() + lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (line.startsWith('#'))
            continue;
        const qsizetype firstTab = line.indexOf('\t');
        const qsizetype secondTab = firstTab < 0 ? -1 : line.indexOf('\t', firstTab + 1);
        if (secondTab < 0)
            continue;
        bool rankOk = false;
        bool countOk = false;
        const quint32 rank = line.first(firstTab).toUInt(&rankOk);
        // Trimming drops the carriage return of a file with Windows line ends.
        const quint32 count = line.sliced(secondTab + 1).trimmed().toUInt(&countOk);
        // The common words must come first: a rank out of order is a damaged table.
        if (!rankOk || !countOk || rank <= lastRank || count == 0)
            continue;
        // The rank moves on only with a word that was added: after rank 3, a refused word of rank
        // 7 does not shut out a later rank 5. Starting from 0 also refuses rank 0.
        if (words.add(QString::fromUtf8(line.sliced(firstTab + 1, secondTab - firstTab - 1)), count, rank))
            lastRank = rank;
    }
    words.squeeze();
    // Counted after the filtering, so a table whose words do not suit the layout fails too.
    if (words.size() < MinimumWords)
        return std::nullopt;
    return words;
}

} // namespace training::frequency
