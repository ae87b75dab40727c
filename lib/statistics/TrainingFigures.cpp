/*
 * Turns the typing history into what the training works from: totals for each character, a list of
 * slow pairs and the key to practise first. The functions only read the history and keep nothing
 * between calls, so the caller hands the current focus back in each time.
 */
#include "TrainingFigures.h"

#include "Mastery.h"

namespace statistics {

std::map<QChar, training::KeyFigures> trainingFigures(const History &history)
{
    std::map<QChar, training::KeyFigures> figures;
    for (auto it = history.keyCounts().cbegin(); it != history.keyCounts().cend(); ++it) {
        training::KeyFigures &figure = figures[it.key().first];
        figure.presses += it.value();
        // Every count adds to the presses, and one whose two characters differ adds to the errors
        // as well: 8 for (a, a) and 2 for (a, s) give "a" 10 presses and 2 errors.
        if (it.key().second != it.key().first)
            figure.errors += it.value();
    }
    for (auto it = history.keyTimes().cbegin(); it != history.keyTimes().cend(); ++it) {
        if (it.key().previous.isNull())
            figures[it.key().character].timesMs[it.key().bucket * KeyTimeBucketMs] += it.value();
    }
    return figures;
}

QStringList slowPairs(const History &history, int limit)
{
    QStringList pairs;
    for (const KeySpeed &speed : history.slowestPairs(limit, MinimumPairSamples))
        pairs.append(QString(speed.previous) + speed.character);
    return pairs;
}

QChar trainingFocus(QChar current, const QList<QChar> &weakest, const QString &letters, const History &history,
                    const CourseTargets &targets)
{
    if (!current.isNull() && !masteryOf(history, current, targets).isMastered())
        return current;
    for (const QChar key : weakest) {
        if (!masteryOf(history, key, targets).isMastered())
            return key;
    }
    if (history.recentPresses().isEmpty())
        return QChar();
    QChar furthest;
    double lowest = 1.0;
    int fewest = 0;
    for (const QChar letter : letters) {
        const KeyMastery mastery = masteryOf(history, letter, targets);
        const double share = mastery.isKnown() ? mastery.share() : 0.0;
        // Starting from 1.0 with a strict comparison, a letter at full share is never picked, so
        // the result is null when all are there. Equal shares go to the letter with fewer presses.
        if (share < lowest || (share == lowest && !furthest.isNull() && mastery.presses < fewest)) {
            furthest = letter;
            lowest = share;
            fewest = mastery.presses;
        }
    }
    return furthest;
}

} // namespace statistics
