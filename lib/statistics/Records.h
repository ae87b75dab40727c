// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QHash>
#include <QPair>
#include <QString>
#include <QVector>
#include <QtGlobal>

namespace statistics {

// A pause longer than this between two keys counts as this long.
constexpr qint64 MaxKeyGapMs = 5000;

// Keys and time of a stretch of typing: a line or a pass.
struct Figures
{
    int keys = 0;
    int correct = 0;
    qint64 timeMs = 0;

    // Correct keys per minute of the time; 0 while no time has passed.
    double speed() const;
    // Correct keys of all keys, in per cent; 100 while no key was checked.
    double accuracy() const;
    int wrong() const { return keys - correct; }
};

// How often a character was expected and what was typed then: (expected, typed) -> count,
// typed == expected for the correct keys.
using KeyCounts = QHash<QPair<QChar, QChar>, int>;

// Key times are kept as counts of this many milliseconds wide; a median is exact to it.
constexpr int KeyTimeBucketMs = 10;

// How long a correct key took after the previous checked key: (previous, character, bucket)
// -> count, where the bucket is the time divided by KeyTimeBucketMs. A null previous counts
// the character alone, whatever came before it.
struct KeyTimeKey
{
    QChar previous;
    QChar character;
    int bucket = 0;

    friend bool operator==(const KeyTimeKey &a, const KeyTimeKey &b)
    {
        return a.previous == b.previous && a.character == b.character && a.bucket == b.bucket;
    }
};
inline size_t qHash(const KeyTimeKey &key, size_t seed = 0)
{
    return ::qHash(
        (quint64(key.previous.unicode()) << 48) | (quint64(key.character.unicode()) << 32) | quint32(key.bucket), seed);
}
using KeyTimes = QHash<KeyTimeKey, int>;

// One checked key as its character's recent record keeps it: right or wrong, and its time in
// milliseconds, -1 when it has none (a wrong key, the first of a line, one after a pause or a box).
struct KeyPress
{
    QChar character;
    bool correct = false;
    int timeMs = -1;
};

struct LineRecord
{
    qint64 finishedAt = 0;
    QString exercise;
    int characters = 0;
    Figures figures;
    KeyCounts keyCounts;
    KeyTimes keyTimes;
    // The line's checked keys in the order typed, by the expected character.
    QVector<KeyPress> presses;
};

struct PassRecord
{
    qint64 finishedAt = 0;
    QString exercise;
    int lines = 0;
    int characters = 0;
    // The practice's own error count of the pass.
    int errors = 0;
    Figures figures;
};

bool operator==(const Figures &a, const Figures &b);
bool operator==(const PassRecord &a, const PassRecord &b);

// How an exercise source is shown: the file name, or a word for an exercise made in the program.
QString exerciseTitle(const QString &exercise);

} // namespace statistics
