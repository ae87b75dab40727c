// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Vocabulary.h"
#include "Weakness.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace training {

constexpr int LineCount = 10;
// The input field takes no more.
constexpr int MaximumLineLength = 70;
// Each weak key is aimed at this many times its share of the vocabulary's text (three times
// is the least wanted; the margin covers the last words of the lines).
constexpr double BoostFactor = 4.0;
// Aims for keys the vocabulary's text lacks or holds too much of to multiply.
constexpr double LeastAim = 0.03;
constexpr double GreatestAim = 0.30;
// The focus key comes up at least this often, so that it is mastered in a few exercises; it is
// aimed a little higher, for the last words of the lines.
constexpr double LeastFocusAim = 0.08;
constexpr double FocusAimMargin = 1.1;
// The slowest pairs worked in, and how many times their share of ordinary text each is aimed at
// (twice is the least wanted).
constexpr int SlowPairCount = 3;
constexpr double PairBoostFactor = 3.0;
constexpr double LeastPairAim = 0.004;
constexpr double GreatestPairAim = 0.08;

struct GenerationOptions
{
    // The same seed makes the same lines from the same vocabulary and weakness.
    quint32 seed = 0;
    // A key the user chose: it alone is practised, in every word.
    std::optional<QChar> pinnedKey;
    // A key practised first whether or not it is weak now, until it is mastered.
    std::optional<QChar> focusKey;
    // Pairs of lower-case letters (previous, this), the slowest first; the first SlowPairCount
    // are worked into the lines unless a key is pinned.
    QStringList slowPairs;
};

struct TrainingExercise
{
    QStringList lines;
    // "Тренировка: " and the weak keys, or "Тренировка" for a warm-up.
    QString name;
    // The keys the lines practise, the weakest first; none for a warm-up.
    QList<QChar> weakKeys;
    // Why each of them is practised ("ж: 30 % ошибок"), for the window; none for a pinned key.
    QStringList reasons;
    // The slow pairs worked in.
    QStringList slowPairs;
    WordSource source = WordSource::Dictionary;
};

// LineCount lines of at most MaximumLineLength characters, words separated by single spaces.
// Words holding the weak keys (or the slow pairs) come up until each has its aim; the others are
// words of the vocabulary drawn by how common they are, so without weak keys the letters follow
// the language's usual frequencies. Words are drawn from the common ones unless a key has too
// few of them; no word comes twice, nor in two spellings ("е" for "ё"), while unused ones are
// left to carry the key, and a word the vocabulary also spells with "ё" is written with it. A
// weak capital starts a word, a weak digit makes small numbers of the weak digits; marks stand
// as in prose: , . ! ? ; : after a word, brackets and quotes around one, a dash between two,
// and the word after the end of a sentence begins with a capital; marks prose does not use
// (# $ ^ & / ...) come in short chunks of their own with small numbers ("#12", "3 & 4"). Other
// capitals, digits and marks never appear. The focus key is drawn first while below its aim.
TrainingExercise generateLines(const Vocabulary &vocabulary, const Weakness &weakness,
                               const GenerationOptions &options);

// The name of an exercise that practises these keys.
QString exerciseName(const QList<QChar> &weakKeys);

} // namespace training
