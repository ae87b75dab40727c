// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Confidence.h"
#include "LayoutCharacters.h"

#include <QChar>
#include <QList>
#include <QString>

#include <map>
#include <optional>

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

// Which keys are weak, each judged against the rest of the keys, so that the verdict depends on
// the typist and not on how many rare characters were typed. A key is missed when its errors
// are credibly more than the other keys' together would make of its presses (Fisher's exact test
// of its errors and presses against theirs) and its rate is at least WeakFactor times theirs;
// slow when its times are credibly above SlowFactor times the median of the comparable keys
// (a sign test): characters typed with Shift are compared with the other Shift characters, the
// others with the others. A capital counts as its small letter, its Shift aside: its presses
// and errors are the letter's, its times only a yardstick for the other Shift characters.
// There is no least number of presses: the evidence decides. Each test is passed by chance at
// most once in Strictness, so that of some forty keys judged at once none is named weak by
// chance in more than one history in a hundred or so. The space is neither judged nor a yardstick:
// its time is the pause between words.
class Weakness
{
public:
    static constexpr int MaximumWeakKeys = 5;
    static constexpr double WeakFactor = 1.5;
    static constexpr double SlowFactor = 1.25;
    static constexpr double ErrorWeight = 2.0;
    // One in 160,000 per key and test: 40 keys, two tests each, 0.5 % of the histories together.
    static constexpr double Strictness = 160000;
    // A yardstick of fewer times than this gives no time verdict.
    static constexpr int LeastComparableTimes = 20;

    // What was found of one key.
    struct Verdict
    {
        int presses = 0;
        int errors = 0;
        double errorRate = 0;
        // The other keys' rate of errors, taken together.
        double othersErrorRate = 0;
        bool missed = false;
        // 0 without a timed press.
        double medianMs = 0;
        // The median of the comparable keys' times; 0 when there are too few of them.
        double comparableMs = 0;
        bool slow = false;
        bool shifted = false;

        bool isWeak() const { return missed || slow; }
    };

    // No history: nothing is weak.
    Weakness() = default;
    // Every character of the figures is judged and a yardstick, a capital as its letter; the
    // layout, when given, tells which characters need Shift and limits both to its own.
    static Weakness fromFigures(const std::map<QChar, KeyFigures> &figures, const LayoutCharacters *layout = nullptr);
    // From scores already weighed elsewhere, higher is weaker: a key is weak at WeakFactor
    // times the median score.
    static Weakness fromScores(const std::map<QChar, double> &scores);

    bool isEmpty() const { return m_scores.empty(); }
    // 0 for a key that is not weak.
    double scoreOf(QChar key) const;
    // The verdict on the key, a capital's on its letter; none for a key never judged.
    const Verdict *verdictOf(QChar key) const;
    // The key its figures are judged under: a capital's small letter, any other key itself.
    static QChar judgedAs(QChar key);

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

// The chance that a key with these presses errs this often or more, when its errors are drawn
// from all errors alike (Fisher's one-sided exact test); 1 when it errs no more than expected.
double excessErrorChance(int errors, int presses, qint64 otherErrors, qint64 otherPresses);
// The chance that this many or more of the times are above a level the median is at most
// (the one-sided sign test).
double excessTimesChance(int above, int times);

} // namespace training
