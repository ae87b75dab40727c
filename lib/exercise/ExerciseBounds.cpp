// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExerciseBounds.h"

namespace exercise {

// Brings the lines read from a file within the limits of an exercise. bound takes them in order,
// strips from each the characters isUntypeable names, cuts it to length and charges what is left
// to the running total, then joins all that was lost into one notice. Since stripping comes first,
// a removed character counts toward neither the line's length nor the total.
bool isUntypeable(char16_t c)
{
    if (c < 0x20)
        return c != u'\t';
    if (c >= 0x7f && c <= 0x9f)
        return true;
    switch (c) {
    case 0x00ad: // soft hyphen
    case 0x061c: // Arabic letter mark
    case 0x180e: // Mongolian vowel separator
    case 0xfeff: // byte order mark, zero-width no-break space
        return true;
    default:
        break;
    }
    // Zero-width spaces and joiners, direction marks, embeddings, overrides and isolates,
    // invisible operators.
    return (c >= 0x200b && c <= 0x200f) || (c >= 0x202a && c <= 0x202e) || (c >= 0x2060 && c <= 0x206f);
}

BoundedLines bound(QStringList lines)
{
    qsizetype removed = 0;
    qsizetype shortened = 0;
    qsizetype characters = 0;
    qsizetype kept = 0;
    bool tooManyCharacters = false;
    for (; kept < lines.size() && kept < MaxLines; ++kept) {
        QString &line = lines[kept];
        const qsizetype before = line.size();
        line.removeIf([](QChar c) { return isUntypeable(c.unicode()); });
        removed += before - line.size();
        if (line.size() > MaxLineLength) {
            line.truncate(MaxLineLength);
            ++shortened;
        }
        // A line that would pass the total is left out whole: with 9,999,000 characters held, one
        // of 2,000 ends the loop. kept stays at its index, so it is erased with those after it.
        if (characters + line.size() > MaxCharacters) {
            tooManyCharacters = true;
            break;
        }
        characters += line.size();
    }
    const qsizetype dropped = lines.size() - kept;
    lines.erase(lines.begin() + kept, lines.end());

    QStringList cuts;
    if (dropped > 0) {
        // Either limit can end the loop but the notice names one, so the flag tells which it was.
        cuts.append(tooManyCharacters
                        ? QStringLiteral("загружены первые %1 знаков, следующие строки не вошли").arg(MaxCharacters)
                        : QStringLiteral("загружены первые %1 строк, остальные не вошли").arg(MaxLines));
    }
    if (shortened > 0)
        cuts.append(QStringLiteral("строки длиннее %1 знаков обрезаны (%2)").arg(MaxLineLength).arg(shortened));
    if (removed > 0)
        cuts.append(QStringLiteral("убраны знаки, которые нельзя напечатать (%1)").arg(removed));
    BoundedLines result;
    result.lines = std::move(lines);
    if (!cuts.isEmpty())
        result.notice = QStringLiteral("Упражнение сокращено: %1.").arg(cuts.join(QStringLiteral("; ")));
    return result;
}

} // namespace exercise
