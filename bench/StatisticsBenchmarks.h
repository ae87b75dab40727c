// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace bench {

class TableReporter;

// The statistics: a key with and without recording, with the statistics window open and
// closed, a finished line handed to the writer, opening the window over a long history, and a
// training exercise made from that history.
void registerStatisticsBenchmarks();
void printStatisticsSummary(const TableReporter &table);

} // namespace bench
