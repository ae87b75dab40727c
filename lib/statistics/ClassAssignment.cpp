// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClassAssignment.h"

#include <algorithm>

namespace statistics {

// Sums up the passes of the assigned exercise made at or after setAt, in one walk over the
// history.
CourseStep assignmentStep(const ClassAssignment &assignment, const QVector<PassRecord> &passes)
{
    CourseStep step;
    step.name = QStringLiteral("Задание учителя: %1").arg(assignment.exercise);
    for (const PassRecord &pass : passes) {
        if (pass.exercise != assignment.exercise || pass.finishedAt < assignment.setAt)
            continue;
        ++step.passes;
        const double speed = pass.figures.speed();
        const double accuracy = pass.figures.accuracy();
        step.bestSpeed = std::max(step.bestSpeed, speed);
        step.bestAccuracy = std::max(step.bestAccuracy, accuracy);
        // Bests may come from different passes: with targets 150 and 96, passes of 160 at 90 % and
        // 120 at 98 % leave met false.
        if (speed >= assignment.targetSpeed && accuracy >= assignment.targetAccuracy)
            step.met = true;
    }
    return step;
}

} // namespace statistics
