// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// The exercise files the main window reads and writes (courent.txt, "Загрузить"); a failure
// throws widgets::ProgramError with the message the error box shows. What a read leaves out
// to keep the exercise within bounds is said in a box.
QStringList readExerciseFile(const QString &path);
void writeExerciseFile(const QString &path, const QStringList &lines);

// Once an exercise of this many lines read from a file is in place and the reading's buffers
// are gone: a large one has the C library give back the heap they left free.
void releaseHeapAfterReading(qsizetype lines);
