// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExerciseFiles.h"

#include "ExerciseFile.h"
#include "Messages.h"
#include "ProgramError.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

#ifdef __GLIBC__
// Loads of this many lines leave big freed blocks behind that are worth giving back.
constexpr qsizetype LargeLoadLines = 10000;
#endif

} // namespace

QStringList readExerciseFile(const QString &path)
{
    outcome::Result<exercise::Lines> loaded = exercise::load(path);
    if (!loaded)
        throw widgets::ProgramError(loaded.error());
    // What the exercise leaves out of the file is said once, as it is read.
    if (!loaded->notice.isEmpty())
        widgets::showMessage(loaded->notice);
    return std::move(loaded->lines);
}

void writeExerciseFile(const QString &path, const QStringList &lines)
{
    if (const outcome::Result<> saved = exercise::save(path, lines); !saved)
        throw widgets::ProgramError(saved.error());
}

void releaseHeapAfterReading(qsizetype lines)
{
#ifdef __GLIBC__
    // Small loads are not worth the walk over the heap.
    if (lines >= LargeLoadLines)
        malloc_trim(0);
#else
    Q_UNUSED(lines)
#endif
}
