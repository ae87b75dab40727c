// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ClassAssignment.h"
#include "Course.h"
#include "KeyboardLayout.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <optional>

namespace statistics {

class Statistics;

// The typist's way through the starter exercises: the exercises folder's files in order with
// the best the history holds for each, preceded by the teacher's assignment while one is set,
// and the targets a pass must reach for its exercise to count as mastered. The targets are kept
// in the statistics' file.
class CoursePath : public QObject
{
    Q_OBJECT

public:
    // programDirectory ends with a separator; the exercises are in its "exercises" folder.
    CoursePath(Statistics &statistics, const QString &programDirectory, QObject *parent = nullptr);

    CourseTargets targets() const { return m_targets; }
    void setTargets(const CourseTargets &targets);
    QString exerciseFolder() const { return m_exerciseFolder; }
    // The starter exercises of the practised layout with the best the history holds for each.
    const QVector<CourseStep> &steps() const;

    // The teacher's assignment, first in the path while set; "Начать" offers it until met.
    void setClassAssignment(const ClassAssignment &assignment);
    ClassAssignment classAssignment() const { return m_classAssignment; }

signals:
    // The targets changed: set here, or read from the file.
    void targetsChanged();
    // The teacher's assignment changed, and with it the path's first step.
    void classAssignmentChanged();

private:
    void readTargets();

    Statistics &m_statistics;
    QString m_exerciseFolder;
    CourseTargets m_targets;
    ClassAssignment m_classAssignment;
    // Worked out when first asked for after a change of the history, the targets, the
    // assignment or the layout.
    mutable std::optional<QVector<CourseStep>> m_steps;
    mutable keyboard::Layout m_stepsLayout = keyboard::Layout::Russian;
    mutable quint64 m_stepsHistory = 0;
};

} // namespace statistics
