// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace bench {

// The main window from its constructor to its first paint, with a 100-line current exercise
// in its folder, beside a bare window of the same plain Qt widgets holding the same lines;
// and the main window once more with a 100,000-line current exercise.
void registerStartUpBenchmarks();

// Rows of the two 100-line windows, which are measured in turns within the same runs.
extern const char MainWindowStartUp[];
extern const char BareWindowStartUp[];

} // namespace bench
