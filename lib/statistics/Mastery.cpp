// SPDX-License-Identifier: GPL-3.0-or-later
#include "Mastery.h"

#include <algorithm>
#include <vector>

namespace statistics {

// Rates how near characters are to the course's targets, judging by their recent presses.
// masteryOf() takes accuracy over all those presses and speed from the median of the timed ones,
// then turns each into a share of its target; a given weakness can only lower the speed share.
// keyMastery() does this for each character that has recent presses. Without presses the figures
// and shares stay 0.
KeyMastery masteryOf(const History &history, QChar character, const CourseTargets &targets,
                     const training::Weakness *weakness)
{
    KeyMastery mastery;
    mastery.character = character;
    const QVector<KeyPress> presses = history.recentPresses(character);
    mastery.presses = int(presses.size());
    if (presses.isEmpty())
        return mastery;
    int correct = 0;
    std::vector<int> times;
    for (const KeyPress &press : presses) {
        correct += press.correct ? 1 : 0;
        // A negative time marks a press that was not timed; it counts for accuracy alone.
        if (press.timeMs >= 0)
            times.push_back(press.timeMs);
    }
    mastery.accuracy = 100.0 * correct / double(presses.size());
    if (!times.empty()) {
        std::sort(times.begin(), times.end());
        const std::size_t middle = times.size() / 2;
        const double medianMs = times.size() % 2 == 1 ? times[middle] : (times[middle - 1] + times[middle]) / 2.0;
        // A key of the shortest bucket counts as one of half its width.
        mastery.speed = 60000.0 / std::max(medianMs, double(KeyTimeBucketMs) / 2);
    }
    // At a target of 300, a speed of 240 gives 0.8. A target of 0 counts as reached, even without
    // a timed press.
    mastery.speedShare = targets.speed > 0 ? std::min(1.0, mastery.speed / targets.speed) : 1.0;
    const training::Weakness::Verdict *verdict = weakness && training::Weakness::judgedAs(character) == character
                                                     ? weakness->verdictOf(character)
                                                     : nullptr;
    if (verdict && verdict->comparableMs > 0 && mastery.speed > 0) {
        const double slowest = training::Weakness::SlowFactor * verdict->comparableMs;
        // This equals the slowest allowed median over the key's own: 300 ms allowed against 400 ms
        // typed gives 0.75.
        mastery.speedShare = std::min(mastery.speedShare, slowest * mastery.speed / 60000.0);
    }
    const double allowedErrors = 100.0 - targets.accuracy;
    const double errors = 100.0 - mastery.accuracy;
    // With a target of 98 and an accuracy of 95, the share is 2 / 5 = 0.4. Equality belongs here,
    // so a faultless key with a target of 100 never divides 0 by 0.
    if (errors <= allowedErrors)
        mastery.accuracyShare = 1.0;
    else
        mastery.accuracyShare = allowedErrors / errors;
    return mastery;
}

QVector<KeyMastery> keyMastery(const History &history, const CourseTargets &targets, const training::Weakness *weakness)
{
    QVector<QChar> characters = history.recentPresses().keys();
    // Hash keys come in no fixed order.
    std::sort(characters.begin(), characters.end());
    QVector<KeyMastery> all;
    all.reserve(characters.size());
    for (const QChar character : characters)
        all.append(masteryOf(history, character, targets, weakness));
    return all;
}

} // namespace statistics
