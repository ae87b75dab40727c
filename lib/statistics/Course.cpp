// SPDX-License-Identifier: GPL-3.0-or-later
#include "Course.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace statistics {

namespace {

// The other language's prefix, whose exercises are not on this layout's way.
QString otherLanguagePrefix(keyboard::Layout layout)
{
    switch (layout) {
    case keyboard::Layout::Russian:
        return QStringLiteral("en-");
    case keyboard::Layout::UsEnglish:
        return QStringLiteral("ru-");
    case keyboard::Layout::Desktop:
        break;
    }
    return QString();
}

} // namespace

QVector<CourseStep> courseSteps(const QString &folder, keyboard::Layout layout, const QVector<PassRecord> &passes,
                                const CourseTargets &targets)
{
    const QString other = otherLanguagePrefix(layout);
    QVector<CourseStep> path;
    QHash<QString, int> byName;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo &file : files) {
        // An empty prefix has to be checked first: every name starts with an empty string, so the
        // desktop's own layout would lose all its files.
        if (!other.isEmpty() && file.fileName().startsWith(other, Qt::CaseInsensitive))
            continue;
        CourseStep step;
        step.path = file.absoluteFilePath();
        step.name = file.fileName();
        // The size before the append is the index the step is about to get. An index stays valid
        // while the vector grows, where a pointer might not.
        byName.insert(step.name, int(path.size()));
        path.append(step);
    }
    for (const PassRecord &pass : passes) {
        // Only the file name is compared, so a pass kept under a full path counts for the same
        // step as one kept under the bare name.
        const auto found = byName.constFind(QFileInfo(pass.exercise).fileName());
        if (pass.exercise.isEmpty() || found == byName.constEnd())
            continue;
        CourseStep &step = path[found.value()];
        const double speed = pass.figures.speed();
        const double accuracy = pass.figures.accuracy();
        ++step.passes;
        step.bestSpeed = std::max(step.bestSpeed, speed);
        step.bestAccuracy = std::max(step.bestAccuracy, accuracy);
        // One pass has to reach both: with targets of 96 % and 120, passes of 130 at 90 % and 100
        // at 98 % show bests of 130 and 98 but leave the step unmet.
        if (accuracy >= targets.accuracy && speed >= targets.speed)
            step.met = true;
    }
    return path;
}

int firstStepNotMet(const QVector<CourseStep> &path)
{
    const auto found = std::find_if(path.begin(), path.end(), [](const CourseStep &step) { return !step.met; });
    return found == path.end() ? -1 : int(found - path.begin());
}

int targetFrom(const QString &text, int fallback)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // So "150" gives 150, while "0", "-5", "abc" and an empty text give the fallback.
    return ok && value > 0 ? value : fallback;
}

} // namespace statistics
