#pragma once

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

} // namespace statistics
