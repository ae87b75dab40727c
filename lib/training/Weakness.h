#pragma once

#include "Confidence.h"
#include "LayoutCharacters.h"

#include <QChar>
#include <QList>
#include <QString>

#include <map>

namespace training {

// What the history says of one key.
struct KeyFigures
{
    int presses = 0;
    int errors = 0;
    // How many correct presses took each time, in milliseconds after the previous key.
    std::map<int, int> timesMs;

    double errorRate() const { return presses > 0 ? double(errors) / presses : 0.0; }
    int timedPresses() const;
};

// Which keys are weak. A key is missed when the lower bound of its error rate is above the
// typical key's upper bound (the median of the keys' upper bounds) and at least WeakFactor
// times the typical rate; slow likewise with the bounds of its median time and SlowFactor.
// A key with fewer than MinimumPresses presses (MinimumTimedPresses times) gets no verdict, so
// a few unlucky slips make no key weak. The bounds hold 99.7 % (VerdictZ): some forty keys are
// judged at once, and one in twenty of them would pass a 95 % bound by chance. The weak keys are ranked by how far
// their lower bounds pass those thresholds, errors weighing ErrorWeight times as much as slowness.
class Weakness
{
public:
    static constexpr int MaximumWeakKeys = 5;
    static constexpr int MinimumPresses = 30;
    static constexpr int MinimumTimedPresses = 20;
    static constexpr double WeakFactor = 1.5;
    static constexpr double SlowFactor = 1.25;
    static constexpr double ErrorWeight = 2.0;
    static constexpr double VerdictZ = 3.0;

    // What was found of one key.
    struct Verdict
    {
        double errorRate = 0;
        Bounds errorBounds;
        bool missed = false;
        double medianMs = 0;
        Bounds timeBounds;
        bool slow = false;
    };

    // No history: nothing is weak.
    Weakness() = default;
    static Weakness fromFigures(const std::map<QChar, KeyFigures> &figures);
    // From scores already weighed elsewhere, higher is weaker: a key is weak at WeakFactor
    // times the median score.
    static Weakness fromScores(const std::map<QChar, double> &scores);

    bool isEmpty() const { return m_scores.empty(); }
    // 0 for a key that is not weak.
    double scoreOf(QChar key) const;
    const Verdict *verdictOf(QChar key) const;

    // The weak keys the layout can type, the space aside: at most MaximumWeakKeys, the weakest
    // first, equal scores in character order.
    QList<QChar> weakestKeys(const LayoutCharacters &layout) const;

    // Why a key is weak, for the window: "ж: 30 % ошибок", "щ: 410 мс", or both figures;
    // empty for a key that is not.
    QString reasonFor(QChar key) const;

private:
    std::map<QChar, double> m_scores;
    std::map<QChar, Verdict> m_verdicts;
    bool m_judged = false;
};

} // namespace training
