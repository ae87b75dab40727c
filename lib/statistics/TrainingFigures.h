// SPDX-License-Identifier: GPL-3.0-or-later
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

// The pairs of the history whose times are credibly above Weakness::SlowFactor times the
// second character's own median, as "previous" + "character": a pair is slow for the step
// between its keys, not for a slow key it ends in. Slowest against that key first.
QStringList slowPairs(const History &history, int limit);

// The key the training practises first. A weak key comes before any other: the current focus
// while it is weak and not mastered, else the weakest key not mastered. With none, the current
// focus until it is mastered, then the first letter not mastered in the order given (a
// teacher's: see training::teachingOrder); none before anything was typed.
QChar trainingFocus(QChar current, const QList<QChar> &weakest, const QString &letters, const History &history,
                    const CourseTargets &targets, const training::Weakness *weakness = nullptr);

} // namespace statistics
