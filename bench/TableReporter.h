// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>

namespace bench {

// Counters a case may report: its slowest single operation in seconds, and the bytes of the
// exercise file each operation reads or writes.
constexpr char WorstCounter[] = "worst";
constexpr char BytesCounter[] = "bytes";
// A case that measures several things in turns, so that all of them meet the same state of the
// machine, reports for each its seconds per operation as RowSecondsPrefix + row name and its
// slowest operation as RowWorstPrefix + row name; the table shows a row for each, named like a
// case of its own.
constexpr char RowSecondsPrefix[] = "seconds@";
constexpr char RowWorstPrefix[] = "worst@";

// Every case runs several times; the table shows the median of the runs' times per operation,
// the slowest single operation of all runs, and bytes per second where bytes are reported.
benchmark::internal::Benchmark *repeated(benchmark::internal::Benchmark *benchmark, int repetitions = 5);

// Prints the rows of each case as it finishes; row names are "title" or "title/lines".
// Keeps the figures for the summary.
class TableReporter : public benchmark::BenchmarkReporter
{
public:
    bool ReportContext(const Context &context) override;
    void ReportRuns(const std::vector<Run> &runs) override;

    // Seconds per operation of a row, by its name.
    std::optional<double> seconds(const std::string &name) const;
    // The slowest single operation of a case that timed each one.
    std::optional<double> worst(const std::string &name) const;
    // Bytes per second of a case that reported its bytes.
    std::optional<double> bytesPerSecond(const std::string &name) const;

private:
    struct Figures
    {
        double seconds = 0;
        double worst = 0;
        double bytes = 0;
        long long iterations = 0;
        long long repetitions = 0;
    };

    void addSingleRun(const std::string &name, const Run &run);
    void addMedian(const std::string &name, const Run &run);
    void printRow(const std::string &name, const Figures &figures) const;

    std::map<std::string, Figures> m_figures;
    // Cases whose single runs came but not yet their median.
    std::map<std::string, Figures> m_pending;
};

// "12.3 us", "4.56 ms": three significant digits in a unit that suits the value.
std::string formatSeconds(double seconds);

} // namespace bench
