// SPDX-License-Identifier: GPL-3.0-or-later
#include "Weakness.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace training {
namespace {

// Decides which keys are weak from their press counts, errors and times. fromFigures() pools a
// capital's errors with its letter's, finds missed keys against the rest, then slow keys against
// those typed with the same use of Shift, and stores a verdict and a score for each. A key must
// both exceed a factor and be unlikely to do so by chance. fromScores() skips the judging and
// takes scores as they are; weakestKeys() ranks either kind, while reasonFor() needs verdicts.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // An even count averages the two middle values: 1, 2, 4, 10 gives 3.
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The logarithm of the binomial coefficient, by lgamma(n + 1) = log n!. The factorials themselves
// would overflow a double from 171! on.
double logChoose(double n, double k)
{
    return std::lgamma(n + 1) - std::lgamma(k + 1) - std::lgamma(n - k + 1);
}

// Adds the terms of a tail until they no longer count.
constexpr double NegligibleTerm = 1e-15;

void add(std::map<int, int> &to, const std::map<int, int> &times, int sign)
{
    for (const auto &[ms, count] : times) {
        // Indexing creates a missing entry at zero, so sums that end at zero or below are erased
        // to keep every stored count positive.
        const int sum = (to[ms] += sign * count);
        if (sum <= 0)
            to.erase(ms);
    }
}

} // namespace

int KeyFigures::timedPresses() const
{
    int count = 0;
    for (const auto &entry : timesMs)
        count += entry.second;
    return count;
}

// The chance of at least this many errors landing on the key if all errors were spread at random
// over all presses (the hypergeometric tail). With 2 errors in 2 presses against none in 2 others,
// it is 1 / 6.
double excessErrorChance(int errors, int presses, qint64 otherErrors, qint64 otherPresses)
{
    if (errors <= 0 || presses <= 0)
        return 1.0;
    const double all = double(presses) + double(otherPresses);
    const double allErrors = double(errors) + double(otherErrors);
    // At or below the key's proportional share of errors there is no excess to test.
    if (double(errors) <= double(presses) * allErrors / all)
        return 1.0;
    const double whole = logChoose(all, double(presses));
    // The key cannot have more errors than presses, nor more than there are in all.
    const double last = std::min(double(presses), allErrors);
    double sum = 0;
    for (double x = errors; x <= last; ++x) {
        const double term = std::exp(logChoose(allErrors, x) + logChoose(all - allErrors, double(presses) - x) - whole);
        sum += term;
        if (term < sum * NegligibleTerm)
            break;
    }
    return std::min(1.0, sum);
}

// A sign test: the chance that at least this many of the times lie above a level which each passes
// with probability one half. All 5 of 5 above gives 1 / 32.
double excessTimesChance(int above, int times)
{
    if (times <= 0 || 2 * above <= times)
        return 1.0;
    const double half = std::log(0.5) * times;
    double sum = 0;
    for (int x = above; x <= times; ++x) {
        const double term = std::exp(logChoose(times, x) + half);
        sum += term;
        if (term < sum * NegligibleTerm)
            break;
    }
    return std::min(1.0, sum);
}

// Folds a capital into its lower-case letter; a character without a distinct lower-case form
// stands for itself.
QChar Weakness::judgedAs(QChar key)
{
    const QChar lower = key.toLower();
    return key.isUpper() && lower != key && lower.isLower() ? lower : key;
}

Weakness Weakness::fromFigures(const std::map<QChar, KeyFigures> &figures, const LayoutCharacters *layout)
{
    Weakness weakness;
    weakness.m_judged = true;
    // Each key's presses and errors, a capital's under its letter; and the times of each kind of
    // key, the capitals' among the Shift characters.
    std::map<QChar, KeyFigures> keys;
    std::map<QChar, bool> shifted;
    std::map<int, int> groupTimes[2];
    qint64 allPresses = 0;
    qint64 allErrors = 0;
    for (const auto &[character, figure] : figures) {
        if (character == QLatin1Char(' ') || (layout && !layout->contains(character)))
            continue;
        const QChar key = judgedAs(character);
        const bool capital = key != character;
        const bool needsShift = capital || (layout && layout->needsShift(character));
        KeyFigures &judged = keys[key];
        judged.presses += figure.presses;
        judged.errors += figure.errors;
        allPresses += figure.presses;
        allErrors += figure.errors;
        if (!capital) {
            add(judged.timesMs, figure.timesMs, 1);
            // Set by the key's own character only. A letter seen only as a capital has no times of
            // its own, so excessTimesChance() returns 1 for it.
            shifted[key] = needsShift;
        }
        add(groupTimes[needsShift ? 1 : 0], figure.timesMs, 1);
    }

    const double chance = 1.0 / Strictness;
    // The keys found missed leave the yardstick, and the others are judged again against what is
    // left, so that one badly missed key does not hide a second one.
    std::map<QChar, Verdict> verdicts;
    // Ends because a missed key stays missed and each further round needs a newly found one.
    for (bool changed = true; changed;) {
        changed = false;
        // Totals are fixed for the whole round, so keys found in the same round are judged against
        // the same figures, whatever their order.
        qint64 typicalPresses = allPresses;
        qint64 typicalErrors = allErrors;
        for (const auto &[key, verdict] : verdicts) {
            if (verdict.missed) {
                typicalPresses -= verdict.presses;
                typicalErrors -= verdict.errors;
            }
        }
        for (const auto &[key, figure] : keys) {
            Verdict &verdict = verdicts[key];
            if (verdict.missed)
                continue;
            verdict.presses = figure.presses;
            verdict.errors = figure.errors;
            verdict.errorRate = figure.errorRate();
            const qint64 otherPresses = typicalPresses - figure.presses;
            const qint64 otherErrors = typicalErrors - figure.errors;
            verdict.othersErrorRate = otherPresses > 0 ? double(otherErrors) / double(otherPresses) : 0.0;
            // When the others made no errors the factor test passes even at a rate of 0; the
            // chance, 1 for a key without errors, then decides.
            verdict.missed = verdict.errorRate >= WeakFactor * verdict.othersErrorRate
                             && excessErrorChance(figure.errors, figure.presses, otherErrors, otherPresses) < chance;
            changed = changed || verdict.missed;
        }
    }

    for (const auto &[key, figure] : keys) {
        Verdict &verdict = verdicts[key];
        verdict.shifted = shifted[key];
        verdict.medianMs = medianOf(figure.timesMs);
        std::map<int, int> comparable = groupTimes[verdict.shifted ? 1 : 0];
        // The key's own times come out of its group, so that a key pressed very often is not
        // compared with itself. Capitals' times stay in the Shift group.
        add(comparable, figure.timesMs, -1);
        int comparableCount = 0;
        for (const auto &entry : comparable)
            comparableCount += entry.second;
        // With too few times to compare, the key is not found slow, however long its median.
        if (comparableCount >= LeastComparableTimes) {
            verdict.comparableMs = medianOf(comparable);
            const double level = SlowFactor * verdict.comparableMs;
            int above = 0;
            for (const auto &[ms, count] : figure.timesMs) {
                if (ms > level)
                    above += count;
            }
            // The median alone could be high after a few presses; the second test asks whether
            // enough of the single times lie above the level.
            verdict.slow = verdict.medianMs > level && excessTimesChance(above, figure.timedPresses()) < chance;
        }

        double score = 0;
        if (verdict.missed) {
            // A rate of half an error among the others when they made none keeps the ratio finite.
            const double others = std::max(verdict.othersErrorRate, 0.5 / double(std::max<qint64>(1, allPresses)));
            // With 100 presses in all and no errors among the others, the floor is 0.005, so a
            // rate of 0.1 counts as 20 times theirs before weighting. A key both missed and slow
            // gets the sum of both parts.
            score += ErrorWeight * verdict.errorRate / others;
        }
        if (verdict.slow)
            score += verdict.medianMs / verdict.comparableMs;
        if (score > 0)
            weakness.m_scores[key] = score;
        weakness.m_verdicts[key] = verdict;
    }
    return weakness;
}

Weakness Weakness::fromScores(const std::map<QChar, double> &scores)
{
    Weakness weakness;
    weakness.m_scores = scores;
    return weakness;
}

// A key without a score gives 0, and a capital gets its letter's.
double Weakness::scoreOf(QChar key) const
{
    const auto found = m_scores.find(judgedAs(key));
    return found == m_scores.end() ? 0.0 : found->second;
}

const Weakness::Verdict *Weakness::verdictOf(QChar key) const
{
    const auto found = m_verdicts.find(judgedAs(key));
    return found == m_verdicts.end() ? nullptr : &found->second;
}

QList<QChar> Weakness::weakestKeys(const LayoutCharacters &layout) const
{
    std::vector<std::pair<QChar, double>> keys;
    std::vector<double> scores;
    for (const auto &[key, score] : m_scores) {
        if (key == QLatin1Char(' ') || !layout.contains(key))
            continue;
        keys.emplace_back(key, score);
        scores.push_back(score);
    }
    // Judged keys are weak already; scores from elsewhere are weak against their median.
    const double threshold = m_judged ? 0.0 : WeakFactor * median(scores);
    // The map gave the keys in character order; a stable sort keeps it among equal scores.
    std::stable_sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    QList<QChar> weakest;
    for (const auto &[key, score] : keys) {
        // The scores descend, so the first one too low ends the list.
        if (weakest.size() == MaximumWeakKeys || score <= 0 || score < threshold)
            break;
        weakest.append(key);
    }
    return weakest;
}

QString Weakness::reasonFor(QChar key) const
{
    const Verdict *verdict = verdictOf(key);
    // Weakness made by fromScores() holds no verdicts, so its keys get an empty reason.
    if (!verdict || !verdict->isWeak())
        return QString();
    QStringList figures;
    if (verdict->missed)
        figures.append(QStringLiteral("%1 % ошибок").arg(std::lround(verdict->errorRate * 100)));
    if (verdict->slow)
        figures.append(QStringLiteral("%1 мс").arg(std::lround(verdict->medianMs)));
    return QString(judgedAs(key)) + QStringLiteral(": ") + figures.join(QStringLiteral(", "));
}

} // namespace training
