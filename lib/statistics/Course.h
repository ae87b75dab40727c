// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "KeyboardLayout.h"
#include "Records.h"

#include <QString>
#include <QVector>

namespace statistics {

// What a pass must reach for its exercise to count as mastered.
struct CourseTargets
{
    static constexpr int DefaultAccuracy = 96;
    static constexpr int DefaultSpeed = 120;

    // In per cent.
    int accuracy = DefaultAccuracy;
    // Correct keys per minute.
    int speed = DefaultSpeed;
};

// A target as the statistics file keeps it: a positive whole number, or fallback for anything
// else (a hand-edited file).
int targetFrom(const QString &text, int fallback);

// One starter exercise on the way through the exercises folder.
struct CourseStep
{
    QString path;
    QString name;
    int passes = 0;
    double bestSpeed = 0;
    double bestAccuracy = 0;
    // One pass reached both targets.
    bool met = false;
};

// The exercise files of the folder in their order (sorted by name), with the best the history
// holds for each: a pass counts for the file of the same name. Files named for the other
// layout's language ("en-…" while Russian is practised, "ru-…" while English is) are left out.
QVector<CourseStep> courseSteps(const QString &folder, keyboard::Layout layout, const QVector<PassRecord> &passes,
                                const CourseTargets &targets);

// The first step not met yet; -1 when every one is.
int firstStepNotMet(const QVector<CourseStep> &path);

} // namespace statistics
