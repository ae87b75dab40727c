// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace bench {

class TableReporter;

// The class on a PostgreSQL server of the benchmark's own: sending a full outbox, the class
// table of a class of 30 and the report of a district's 1,000 students.
void registerClassBenchmarks();
void printClassSummary(const TableReporter &table);

} // namespace bench
