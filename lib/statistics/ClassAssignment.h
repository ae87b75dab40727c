// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Course.h"
#include "Records.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace statistics {

// The exercise the class's teacher set, with its lines from the server and its own targets.
struct ClassAssignment
{
    QString exercise;
    QStringList lines;
    int targetSpeed = 0;
    int targetAccuracy = 0;
    // Milliseconds since the epoch; passes before it do not count.
    qint64 setAt = 0;

    bool isSet() const { return !exercise.isEmpty() && !lines.isEmpty(); }
};

// The assignment as the first step of the path: its passes since it was set and whether one
// met both of its targets. Its path is empty: its lines come from the server, not a file.
CourseStep assignmentStep(const ClassAssignment &assignment, const QVector<PassRecord> &passes);

} // namespace statistics
