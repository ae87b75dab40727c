#pragma once

namespace bench {

class TableReporter;

// The statistics: a key with and without recording, with the statistics window open and
// closed, a finished line handed to the writer, and opening the window over a long history.
void registerStatisticsBenchmarks();
void printStatisticsSummary(const TableReporter &table);

} // namespace bench
