#include "Weakness.h"

#include <algorithm>
#include <vector>

namespace training {
namespace {

// Below this an error rate counts as this, so that a history with almost no errors does not
// make a single slip look enormous.
constexpr double LeastTypicalErrorRate = 0.01;

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

Weakness Weakness::fromFigures(const std::map<QChar, KeyFigures> &figures)
{
    std::vector<double> errorRates;
    std::vector<double> times;
    for (const auto &[key, figure] : figures) {
        errorRates.push_back(figure.errorRate);
        if (figure.medianMs > 0)
            times.push_back(figure.medianMs);
    }
    const double typicalErrorRate = std::max(median(errorRates), LeastTypicalErrorRate);
    const double typicalTime = median(times);

    Weakness weakness;
    for (const auto &[key, figure] : figures) {
        const double errors = figure.errorRate / typicalErrorRate;
        const double slowness = figure.medianMs > 0 && typicalTime > 0 ? figure.medianMs / typicalTime : 1.0;
        weakness.m_scores[key] = (ErrorWeight * errors + slowness) / (ErrorWeight + 1);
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
    const double threshold = WeakFactor * median(scores);
    // The map gave the keys in character order; a stable sort keeps it among equal scores.
    std::stable_sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    QList<QChar> weakest;
    for (const auto &[key, score] : keys) {
        if (weakest.size() == MaximumWeakKeys || score <= 0 || score < threshold)
            break;
        weakest.append(key);
    }
    return weakest;
}

} // namespace training
