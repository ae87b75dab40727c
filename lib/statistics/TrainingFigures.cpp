#include "TrainingFigures.h"

namespace statistics {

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

QStringList slowPairs(const History &history, int limit)
{
    QStringList pairs;
    for (const KeySpeed &speed : history.slowestPairs(limit, MinimumPairSamples))
        pairs.append(QString(speed.previous) + speed.character);
    return pairs;
}

} // namespace statistics
