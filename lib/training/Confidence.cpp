// SPDX-License-Identifier: GPL-3.0-or-later
#include "Confidence.h"

#include <algorithm>
#include <cmath>

namespace training {
namespace {

int total(const std::map<int, int> &counts)
{
    int sum = 0;
    for (const auto &entry : counts)
        sum += entry.second;
    return sum;
}

// The value at 0-based rank of the sorted values.
int valueAt(const std::map<int, int> &counts, int rank)
{
    // Adds up the counts until they pass the rank: with 100 counted twice and 150 once, ranks 0
    // and 1 give 100 and rank 2 gives 150.
    int seen = 0;
    for (const auto &[value, count] : counts) {
        seen += count;
        if (rank < seen)
            return value;
    }
    return counts.empty() ? 0 : counts.rbegin()->first;
}

} // namespace

// The interval keeps its width at the extremes: 0 of 10 gives about 0 to 0.28, and 5 of 10 about
// 0.24 to 0.76.
Bounds shareBounds(int successes, int trials, double z)
{
    if (trials <= 0)
        return {0, 1};
    const double n = trials;
    // The clamp keeps p within 0..1, so the root below is never taken of a negative number.
    const double p = double(std::clamp(successes, 0, trials)) / n;
    const double z2 = z * z;
    const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
    const double half = z * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n)) / (1 + z2 / n);
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

Bounds medianBounds(const std::map<int, int> &counts, double z)
{
    const int n = total(counts);
    if (n == 0)
        return {};
    // The ranks n/2 -+ z·sqrt(n)/2 of the normal approximation to the binomial (n, 1/2).
    const double half = z * std::sqrt(double(n)) / 2;
    // 100 values at z = 1.96 give ranks 39 and 60. In a small sample the ranks are held to the
    // first and last value: 4 values give 0 and 3.
    const int lowerRank = std::max(0, int(std::floor(n / 2.0 - half)) - 1);
    const int upperRank = std::min(n - 1, int(std::ceil(n / 2.0 + half)));
    return {double(valueAt(counts, lowerRank)), double(valueAt(counts, upperRank))};
}

double medianOf(const std::map<int, int> &counts)
{
    const int n = total(counts);
    if (n == 0)
        return 0;
    // For an odd number both ranks are the same: 5 values give 2 and 2, 4 values give 1 and 2.
    return (double(valueAt(counts, (n - 1) / 2)) + double(valueAt(counts, n / 2))) / 2;
}

} // namespace training
