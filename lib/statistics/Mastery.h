// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Course.h"
#include "History.h"
#include "Weakness.h"

#include <QChar>
#include <QVector>

#include <algorithm>

namespace statistics {

// How close a key is to the targets of the course, over its last History::RecentPresses
// presses, so that old mistakes fade: its accuracy, and its speed as one key every median time.
struct KeyMastery
{
    QChar character;
    int presses = 0;
    double accuracy = 0; // per cent of the presses
    double speed = 0;    // keys per minute; 0 without a timed press
    // 0..1 of each target, 1 when it is reached. Speed counts as a share of its target;
    // accuracy as the errors the target allows over the errors made.
    double speedShare = 0;
    double accuracyShare = 0;

    // Fewer presses give no figure.
    static constexpr int MinimumPresses = 10;

    bool isKnown() const { return presses >= MinimumPresses; }
    // The lesser of both shares: 1 is mastered.
    double share() const { return std::min(speedShare, accuracyShare); }
    bool isMastered() const { return isKnown() && share() >= 1.0; }
};

// With the weakness judged, a key is measured by the same yardstick as its slowness too: its
// speed reaches its target only while its median is within Weakness::SlowFactor times that of
// the comparable keys, so that no key is mastered and slow at once. A capital's time holds the
// Shift and is not held against it.
KeyMastery masteryOf(const History &history, QChar character, const CourseTargets &targets,
                     const training::Weakness *weakness = nullptr);
// Every character of the recent presses, in character order.
QVector<KeyMastery> keyMastery(const History &history, const CourseTargets &targets,
                               const training::Weakness *weakness = nullptr);

} // namespace statistics
