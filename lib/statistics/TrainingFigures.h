#pragma once

#include "Course.h"
#include "History.h"
#include "Weakness.h"

#include <QStringList>

#include <map>

namespace statistics {

// Each character's presses, errors and times over the whole history, as the training judges them.
std::map<QChar, training::KeyFigures> trainingFigures(const History &history);

// Pairs of characters timed at least this often count among the slow pairs.
constexpr int MinimumPairSamples = 10;

// The slowest pairs of the history, slowest first, as "previous" + "character".
QStringList slowPairs(const History &history, int limit);

// The key the training practises first: the current focus until it is mastered, then the
// weakest key not mastered, or else the letter furthest from mastery (one with too few recent
// presses first); none before anything was typed.
QChar trainingFocus(QChar current, const QList<QChar> &weakest, const QString &letters, const History &history,
                    const CourseTargets &targets);

} // namespace statistics
