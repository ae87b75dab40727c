// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrainingFigures.h"

#include "Mastery.h"

#include <algorithm>
#include <vector>

namespace statistics {

// A key count is filed under two characters: each one adds to the presses of the first, and where
// the two differ to its errors as well. Times measured after a known previous character are left
// out here; slowPairs() uses them.
std::map<QChar, training::KeyFigures> trainingFigures(const History &history)
{
    std::map<QChar, training::KeyFigures> figures;
    for (auto it = history.keyCounts().cbegin(); it != history.keyCounts().cend(); ++it) {
        training::KeyFigures &figure = figures[it.key().first];
        figure.presses += it.value();
        if (it.key().second != it.key().first)
            figure.errors += it.value();
    }
    for (auto it = history.keyTimes().cbegin(); it != history.keyTimes().cend(); ++it) {
        if (it.key().previous.isNull())
            figures[it.key().character].timesMs[it.key().bucket * KeyTimeBucketMs] += it.value();
    }
    return figures;
}

// Splits the times into those of a character alone and those after a given character, then
// compares each pair with the first kind for its second character.
QStringList slowPairs(const History &history, int limit)
{
    std::map<QChar, std::map<int, int>> own;
    std::map<std::pair<QChar, QChar>, std::map<int, int>> pairs;
    for (auto it = history.keyTimes().cbegin(); it != history.keyTimes().cend(); ++it) {
        const int ms = it.key().bucket * KeyTimeBucketMs;
        if (it.key().previous.isNull())
            own[it.key().character][ms] += it.value();
        else
            pairs[{it.key().previous, it.key().character}][ms] += it.value();
    }
    std::vector<std::pair<double, QString>> slow;
    for (const auto &[pair, times] : pairs) {
        // A character with no times of its own gets an empty map here, whose median is 0. Skipping
        // it also keeps the division below from dividing by zero.
        const double itsOwn = training::medianOf(own[pair.second]);
        if (itsOwn <= 0)
            continue;
        const double level = training::Weakness::SlowFactor * itsOwn;
        int above = 0;
        int count = 0;
        for (const auto &[ms, n] : times) {
            count += n;
            if (ms > level)
                above += n;
        }
        const double median = training::medianOf(times);
        // The median must pass the level, and the number of times above it must also be more than
        // chance explains. The ratio stored is what the sort uses: a median of 300 ms against 200
        // ms for the key alone gives 1.5.
        if (count >= MinimumPairSamples && median > level
            && training::excessTimesChance(above, count) < 1.0 / training::Weakness::Strictness)
            slow.emplace_back(median / itsOwn, QString(pair.first) + pair.second);
    }
    // Slowest against their own key first; equal ones in character order.
    std::stable_sort(slow.begin(), slow.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QStringList result;
    for (const auto &entry : slow) {
        // Checked before appending, so a limit of 0 gives an empty list.
        if (result.size() == limit)
            break;
        result.append(entry.second);
    }
    return result;
}

QChar trainingFocus(QChar current, const QList<QChar> &weakest, const QString &letters, const History &history,
                    const CourseTargets &targets, const training::Weakness *weakness)
{
    const auto mastered = [&](QChar key) { return masteryOf(history, key, targets, weakness).isMastered(); };
    // Staying on the current key while it is weak keeps the focus from moving each time the order
    // of the weakest changes.
    if (!current.isNull() && weakest.contains(current) && !mastered(current))
        return current;
    for (const QChar key : weakest) {
        if (!mastered(key))
            return key;
    }
    if (!current.isNull() && !mastered(current))
        return current;
    // Only the choice of a new letter needs recent presses; an unmastered current focus has
    // already been returned.
    if (history.recentPresses().isEmpty())
        return QChar();
    for (const QChar letter : letters) {
        if (!mastered(letter))
            return letter;
    }
    // Null here means that every letter offered is mastered.
    return QChar();
}

} // namespace statistics
