// SPDX-License-Identifier: GPL-3.0-or-later
#include "Records.h"

#include <QFileInfo>

namespace statistics {

namespace {
// Works out speed and accuracy from raw counts, with a fixed result for a stretch that has no time
// or no keys, and compares records field by field.
constexpr double MsPerMinute = 60000.0;
constexpr double PerCent = 100.0;
} // namespace

double Figures::speed() const
{
    // 30 correct keys in 12000 ms give 30 * 60000 / 12000 = 150.
    return timeMs > 0 ? correct * MsPerMinute / double(timeMs) : 0.0;
}

double Figures::accuracy() const
{
    // Multiplying by a double first avoids integer division.
    return keys > 0 ? correct * PerCent / keys : PerCent;
}

bool operator==(const Figures &a, const Figures &b)
{
    return a.keys == b.keys && a.correct == b.correct && a.timeMs == b.timeMs;
}

bool operator==(const PassRecord &a, const PassRecord &b)
{
    return a.finishedAt == b.finishedAt && a.exercise == b.exercise && a.lines == b.lines
           && a.characters == b.characters && a.errors == b.errors && a.figures == b.figures;
}

QString exerciseTitle(const QString &exercise)
{
    return exercise.isEmpty() ? QStringLiteral("своё упражнение") : QFileInfo(exercise).fileName();
}

} // namespace statistics
