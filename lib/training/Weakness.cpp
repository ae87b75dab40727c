/*
 * Turns counts and times per key into verdicts, scores and a ranked list of keys to practise.
 * fromFigures() needs two passes: the first collects the figures and bounds, the second holds each
 * key against thresholds drawn from the whole set. fromScores() skips the judging, so
 * weakestKeys() applies a threshold of its own and reasonFor() finds no verdict to explain.
 */
#include "Weakness.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace training {
namespace {

// Below this a typical error rate counts as this, so that a history with almost no errors does
// not make a handful of slips look enormous.
constexpr double LeastTypicalErrorRate = 0.01;

// Sorts its own copy. An even count gives the mean of the middle two: 10, 20, 40 and 60 give 30.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int KeyFigures::timedPresses() const
{
    // Adds up presses, not distinct times: 3 presses at 120 ms and 2 at 150 ms make 5.
    int count = 0;
    for (const auto &entry : timesMs)
        count += entry.second;
    return count;
}

Weakness Weakness::fromFigures(const std::map<QChar, KeyFigures> &figures)
{
    Weakness weakness;
    weakness.m_judged = true;
    std::vector<double> rates;
    std::vector<double> rateUppers;
    std::vector<double> medians;
    std::vector<double> medianUppers;
    for (const auto &[key, figure] : figures) {
        Verdict verdict;
        verdict.errorRate = figure.errorRate();
        verdict.errorBounds = shareBounds(figure.errors, figure.presses, VerdictZ);
        verdict.medianMs = medianOf(figure.timesMs);
        verdict.timeBounds = medianBounds(figure.timesMs, VerdictZ);
        // A key with too few presses still has its figures stored, but stays out of the medians,
        // where its wide bounds would shift what counts as typical.
        if (figure.presses >= MinimumPresses) {
            rates.push_back(verdict.errorRate);
            rateUppers.push_back(verdict.errorBounds.upper);
        }
        if (figure.timedPresses() >= MinimumTimedPresses) {
            medians.push_back(verdict.medianMs);
            medianUppers.push_back(verdict.timeBounds.upper);
        }
        weakness.m_verdicts[key] = verdict;
    }
    // With a median rate of 0.04 and a median upper bound of 0.07, the threshold is the greater of
    // 0.07 and 1.5 × 0.04 = 0.06, so 0.07. The floor on the rate keeps it from falling below
    // 0.015.
    const double errorThreshold = std::max(median(rateUppers),
                                           WeakFactor * std::max(median(rates), LeastTypicalErrorRate));
    // Typical times of 200 ms with a median upper bound of 230 ms give the greater of 230 and 1.25
    // × 200 = 250.
    const double timeThreshold = std::max(median(medianUppers), SlowFactor * median(medians));

    for (auto &[key, verdict] : weakness.m_verdicts) {
        const KeyFigures &figure = figures.at(key);
        double score = 0;
        if (figure.presses >= MinimumPresses && errorThreshold > 0 && verdict.errorBounds.lower > errorThreshold) {
            verdict.missed = true;
            // A lower bound of 0.14 against a threshold of 0.07 adds 2 × 2 = 4. Since the bound
            // has passed the threshold, a missed key scores more than ErrorWeight.
            score += ErrorWeight * verdict.errorBounds.lower / errorThreshold;
        }
        if (figure.timedPresses() >= MinimumTimedPresses && timeThreshold > 0
            && verdict.timeBounds.lower > timeThreshold) {
            verdict.slow = true;
            // Added to the error part, so a key both missed and slow ranks higher: 300 ms against
            // 250 ms brings 4 to 5.2.
            score += verdict.timeBounds.lower / timeThreshold;
        }
        if (score > 0)
            weakness.m_scores[key] = score;
    }
    return weakness;
}

Weakness Weakness::fromScores(const std::map<QChar, double> &scores)
{
    Weakness weakness;
    weakness.m_scores = scores;
    return weakness;
}

double Weakness::scoreOf(QChar key) const
{
    const auto found = m_scores.find(key);
    return found == m_scores.end() ? 0.0 : found->second;
}

const Weakness::Verdict *Weakness::verdictOf(QChar key) const
{
    const auto found = m_verdicts.find(key);
    return found == m_verdicts.end() ? nullptr : &found->second;
}

QList<QChar> Weakness::weakestKeys(const LayoutCharacters &layout) const
{
    std::vector<std::pair<QChar, double>> keys;
    std::vector<double> scores;
    for (const auto &[key, score] : m_scores) {
        // Left out before the median is taken, so keys that cannot be practised here do not move
        // the threshold.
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
        // The keys are sorted, so the first one to fall short ends the list. Unjudged scores of 1,
        // 1, 1 and 4 have a median of 1 and a threshold of 1.5, which leaves the 4. The test
        // against 0 matters when the threshold itself is 0.
        if (weakest.size() == MaximumWeakKeys || score <= 0 || score < threshold)
            break;
        weakest.append(key);
    }
    return weakest;
}

QString Weakness::reasonFor(QChar key) const
{
    const Verdict *verdict = verdictOf(key);
    if (!verdict || (!verdict->missed && !verdict->slow))
        return QString();
    QStringList figures;
    // Shows the measured rate rather than the lower bound that decided the verdict: 0.296 appears
    // as 30.
    if (verdict->missed)
        figures.append(QStringLiteral("%1 % ошибок").arg(std::lround(verdict->errorRate * 100)));
    if (verdict->slow)
        figures.append(QStringLiteral("%1 мс").arg(std::lround(verdict->medianMs)));
    return QString(key) + QStringLiteral(": ") + figures.join(QStringLiteral(", "));
}

} // namespace training
