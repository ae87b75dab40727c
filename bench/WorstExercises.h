// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <optional>
#include <vector>

// The worst exercise files under the size limit, each loaded into the window in a fresh
// process: how long the load takes and the peak of resident memory it adds.
namespace bench {

// After the probe argument: the mode that loads one kind of worst file, named after it.
extern const char WorstExerciseMode[];

struct WorstExercise
{
    const char *title;
    qint64 fileBytes = 0;
    qint64 milliseconds = 0;
    qint64 peakAdded = 0; // bytes
    qint64 lines = 0;     // lines the exercise holds
};

// Runs the probes; a kind whose probe fails is left out.
std::vector<WorstExercise> measureWorstExercises();
void printWorstExercises(const std::vector<WorstExercise> &exercises);

// The probe itself, in the child, for kind (an index); prints its figures.
int runWorstExerciseProbe(const char *kind);

} // namespace bench
