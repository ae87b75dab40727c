#pragma once

#include "LayoutCharacters.h"

#include <QChar>
#include <QList>

#include <map>

namespace training {

// What the history says of one key.
struct KeyFigures
{
    // Share of the key's presses that were wrong, 0..1.
    double errorRate = 0;
    // Median time to press it after the previous key; 0 when not known.
    double medianMs = 0;
};

// How weak each key is: a score per character, where 1 is a typical key. A key counts as weak
// when its score is at least WeakFactor times the median score of the layout's keys.
class Weakness
{
public:
    static constexpr int MaximumWeakKeys = 5;
    static constexpr double WeakFactor = 1.5;
    // Errors weigh this many times as much as slowness.
    static constexpr double ErrorWeight = 2.0;

    // No history: nothing is weak.
    Weakness() = default;
    // From error rates and median times: each is taken relative to the median of all the keys
    // given, and the two are weighed together.
    static Weakness fromFigures(const std::map<QChar, KeyFigures> &figures);
    // From scores already weighed elsewhere; higher is weaker.
    static Weakness fromScores(const std::map<QChar, double> &scores);

    bool isEmpty() const { return m_scores.empty(); }
    double scoreOf(QChar key) const;

    // The weak keys the layout can type, the space aside: at most MaximumWeakKeys, the weakest
    // first, equal scores in character order.
    QList<QChar> weakestKeys(const LayoutCharacters &layout) const;

private:
    std::map<QChar, double> m_scores;
};

} // namespace training
