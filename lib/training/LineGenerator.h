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

struct GenerationOptions
{
    // The same seed makes the same lines from the same vocabulary and weakness.
    quint32 seed = 0;
    // A key the user chose: it alone is practised, in every word.
    std::optional<QChar> pinnedKey;
};

struct TrainingExercise
{
    QStringList lines;
    // "Тренировка: " and the weak keys, or "Тренировка" for a warm-up.
    QString name;
    // The keys the lines practise, the weakest first; none for a warm-up.
    QList<QChar> weakKeys;
    WordSource source = WordSource::Dictionary;
};

// LineCount lines of at most MaximumLineLength characters, words separated by single spaces.
// Words holding the weak keys come up until each weak key has its aim; the others are random
// words of the vocabulary, so without weak keys the letters follow the language's usual
// frequencies. A weak capital starts a word, a weak digit makes small numbers of the weak
// digits, a weak mark goes before, after or between words; other capitals, digits and marks
// never appear.
TrainingExercise generateLines(const Vocabulary &vocabulary, const Weakness &weakness,
                               const GenerationOptions &options);

// The name of an exercise that practises these keys.
QString exerciseName(const QList<QChar> &weakKeys);

} // namespace training
