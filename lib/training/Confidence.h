// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>

namespace training {

// Bounds of a figure measured on a sample: the true figure is as likely below lower as above
// upper.
struct Bounds
{
    double lower = 0;
    double upper = 0;
};

// Standard deviations either side: 1.96 holds 95 %, 3 holds 99.7 %.
constexpr double ConfidenceZ = 1.96;

// Wilson's interval of a share of successes out of trials; 0..1 for no trials.
Bounds shareBounds(int successes, int trials, double z = ConfidenceZ);

// The interval of the median of counted values (value -> how often): the order statistics
// that the sample's median lies between with that confidence. Zeros for no values.
Bounds medianBounds(const std::map<int, int> &counts, double z = ConfidenceZ);
// The median itself; the mean of the two middle values for an even number.
double medianOf(const std::map<int, int> &counts);

} // namespace training
