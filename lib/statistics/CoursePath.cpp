// SPDX-License-Identifier: GPL-3.0-or-later
#include "CoursePath.h"

#include "Statistics.h"

#include <algorithm>

namespace statistics {

namespace {

// Builds the typist's list of course steps on demand and keeps it until something it was built
// from changes. New targets, read or set, and a new assignment drop the list at once, while
// steps() itself notices another layout or history revision by comparing. The targets are stored
// as text under the two names below and are read again when the statistics report that their file
// was read.
const QString TargetAccuracyValue = QStringLiteral("target_accuracy");
const QString TargetSpeedValue = QStringLiteral("target_speed");

} // namespace

CoursePath::CoursePath(Statistics &statistics, const QString &programDirectory, QObject *parent)
    : QObject(parent)
    , m_statistics(statistics)
    , m_exerciseFolder(programDirectory + QStringLiteral("exercises/"))
{
    // Before anything else hears that the file was read: what follows shows the targets.
    connect(&statistics, &Statistics::storedValuesRead, this, &CoursePath::readTargets);
}

void CoursePath::readTargets()
{
    // The accuracy is a percentage, so anything above 100 from the file is cut to 100.
    m_targets.accuracy = std::min(
        100, targetFrom(m_statistics.storedValue(TargetAccuracyValue), CourseTargets::DefaultAccuracy));
    m_targets.speed = targetFrom(m_statistics.storedValue(TargetSpeedValue), CourseTargets::DefaultSpeed);
    m_steps.reset();
}

void CoursePath::setTargets(const CourseTargets &targets)
{
    m_targets = targets;
    m_steps.reset();
    emit targetsChanged();
    m_statistics.storeValue(TargetAccuracyValue, QString::number(targets.accuracy));
    m_statistics.storeValue(TargetSpeedValue, QString::number(targets.speed));
}

// The reference points into the cache: it holds only until a later call rebuilds the list or a
// setter drops it.
const QVector<CourseStep> &CoursePath::steps() const
{
    const keyboard::Layout layout = m_statistics.practisedLayout();
    const quint64 history = m_statistics.historyRevision();
    if (!m_steps || layout != m_stepsLayout || history != m_stepsHistory) {
        m_stepsLayout = layout;
        m_stepsHistory = history;
        const QVector<PassRecord> &passes = m_statistics.history().passes();
        m_steps = courseSteps(m_exerciseFolder, layout, passes, m_targets);
        if (m_classAssignment.isSet())
            m_steps->prepend(assignmentStep(m_classAssignment, passes));
    }
    return *m_steps;
}

void CoursePath::setClassAssignment(const ClassAssignment &assignment)
{
    m_classAssignment = assignment;
    m_steps.reset();
    emit classAssignmentChanged();
}

} // namespace statistics
