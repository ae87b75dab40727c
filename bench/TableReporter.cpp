// SPDX-License-Identifier: GPL-3.0-or-later
#include "TableReporter.h"

#include <QFile>
#include <QSysInfo>
#include <QThread>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace bench {

namespace {

// Turns the results of the benchmark library into a table with one row per measured case, and
// keeps the figures for later lookups. Single runs are gathered in m_pending under their row name;
// the median that follows them completes the row, moves it to m_figures and prints it. A benchmark
// that measures several cases in turns names its rows in counters, and the prefixes of those
// counters tell the reporter to split it. The lookups at the end see completed rows only.
constexpr double Mega = 1e6;

constexpr double MinSecondsPerRun = 0.2;
// Compared with the aggregate name the library sets. Its other aggregates, such as the mean and
// the standard deviation, are passed over.
const char MedianRun[] = "median";

// Name, size, time per operation, worst operation, MB/s, runs.
const char RowFormat[] = "%-46s %8s %10s %10s %7s %12s\n";

// An absent counter reads as 0, which printRow and the lookups treat as not measured.
double counterValue(const benchmark::BenchmarkReporter::Run &run, const char *name)
{
    const auto found = run.counters.find(name);
    return found == run.counters.end() ? 0 : found->second.value;
}

std::string processorModel()
{
    QFile cpuinfo(QStringLiteral("/proc/cpuinfo"));
    // Files under /proc report no size, so they are read whole rather than to their end.
    if (cpuinfo.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : cpuinfo.readAll().split('\n')) {
            if (line.startsWith("model name"))
                return line.mid(line.indexOf(':') + 1).trimmed().toStdString();
        }
    }
    // Reached when the file cannot be opened or has no such line; the architecture name then
    // stands in for the model.
    return QSysInfo::currentCpuArchitecture().toStdString();
}

// Puts a comma wherever the number of digits still to come is a multiple of three, but not at the
// front: 100000 has three left at index 3 and becomes 100,000. The text is not checked for being
// digits.
std::string withThousands(const std::string &digits)
{
    std::string result;
    const std::size_t size = digits.size();
    for (std::size_t i = 0; i < size; ++i) {
        if (i > 0 && (size - i) % 3 == 0)
            result += ',';
        result += digits[i];
    }
    return result;
}

double toSeconds(double value, benchmark::TimeUnit unit)
{
    switch (unit) {
    case benchmark::kNanosecond:
        return value / 1e9;
    case benchmark::kMicrosecond:
        return value / 1e6;
    case benchmark::kMillisecond:
        return value / 1e3;
    case benchmark::kSecond:
        break;
    }
    return value;
}

} // namespace

// Picks the unit first and then the decimals from the scaled value, for about three significant
// digits: 0.01234 s becomes 12.3 ms, and 0.00025 s becomes 250 us. Rounding comes after the choice
// of unit, so 0.0009996 s prints as 1000 us.
std::string formatSeconds(double seconds)
{
    const char *unit = "s";
    double value = seconds;
    if (seconds < 1e-6) {
        value = seconds * 1e9;
        unit = "ns";
    } else if (seconds < 1e-3) {
        value = seconds * 1e6;
        unit = "us";
    } else if (seconds < 1) {
        value = seconds * 1e3;
        unit = "ms";
    }
    char text[32];
    const char *format = value >= 100 ? "%.0f %s" : value >= 10 ? "%.1f %s" : "%.2f %s";
    std::snprintf(text, sizeof text, format, value, unit);
    return text;
}

benchmark::internal::Benchmark *repeated(benchmark::internal::Benchmark *benchmark, int repetitions)
{
    // The single runs come to the table too, for the worst operation and the count of operations.
    return benchmark->Repetitions(repetitions)->ReportAggregatesOnly(false)->MinTime(MinSecondsPerRun);
}

bool TableReporter::ReportContext(const Context &context)
{
#ifdef NDEBUG
    const char *const build = "release";
#else
    const char *const build = "debug";
#endif
    std::printf("Machine: %s, %d logical CPUs (%d by nproc), %s %s, Qt %s, %s build\n", processorModel().c_str(),
                context.cpu_info.num_cpus, QThread::idealThreadCount(), QSysInfo::kernelType().toStdString().c_str(),
                QSysInfo::kernelVersion().toStdString().c_str(), qVersion(), build);
    std::printf("Time/op: median over the runs of the wall-clock time per operation; Worst: the slowest\n"
                "single operation of all runs; MB/s: 10^6 bytes of the file per second.\n\n");
    std::printf(RowFormat, "Case", "Lines", "Time/op", "Worst", "MB/s", "Runs / ops");
    std::fflush(stdout);
    // Returning false here would make the library run no benchmarks.
    return true;
}

void TableReporter::ReportRuns(const std::vector<Run> &runs)
{
    for (const Run &run : runs) {
        // This is the registered name without the suffixes the library adds for repetitions,
        // minimum time and manual time, so single runs and their median meet under the same key.
        const std::string name = run.run_name.function_name;
        if (run.error_occurred) {
            std::printf("%-46s failed: %s\n", name.c_str(), run.error_message.c_str());
            std::fflush(stdout);
        } else if (run.run_type == Run::RT_Iteration) {
            addSingleRun(name, run);
        } else if (run.aggregate_name == MedianRun) {
            addMedian(name, run);
        }
    }
}

// Merges one repetition into its pending row: the worst time is the largest so far, and the
// iterations add up. In a benchmark run in turns, each row gets the full iteration count, since
// each case ran once per iteration.
void TableReporter::addSingleRun(const std::string &name, const Run &run)
{
    const auto add = [&](const std::string &rowName, double worst) {
        Figures &figures = m_pending[rowName];
        figures.worst = std::max(figures.worst, worst);
        figures.iterations += run.iterations;
        ++figures.repetitions;
    };
    bool inTurns = false;
    for (const auto &[counterName, value] : run.counters) {
        // Searching backwards from position 0 can match only there, so this tests whether the name
        // starts with the prefix.
        if (counterName.rfind(RowWorstPrefix, 0) == 0) {
            inTurns = true;
            add(counterName.substr(std::strlen(RowWorstPrefix)), value.value);
        }
    }
    if (!inTurns)
        add(name, counterValue(run, WorstCounter));
}

// Closes the row that the single runs have filled. The library applies the median to the counters
// too, so for cases in turns the value is the median of the runs' means: 4, 5 and 9 ms give 5 ms.
void TableReporter::addMedian(const std::string &name, const Run &run)
{
    const auto finish = [&](const std::string &rowName, double seconds) {
        Figures figures = m_pending[rowName];
        // Taken out of the pending rows, so that later runs under this name would start from empty
        // figures.
        m_pending.erase(rowName);
        figures.seconds = seconds;
        figures.bytes = counterValue(run, BytesCounter);
        m_figures[rowName] = figures;
        printRow(rowName, figures);
    };
    bool inTurns = false;
    for (const auto &[counterName, value] : run.counters) {
        if (counterName.rfind(RowSecondsPrefix, 0) == 0) {
            inTurns = true;
            finish(counterName.substr(std::strlen(RowSecondsPrefix)), value.value);
        }
    }
    // The adjusted time is per iteration and in the unit the benchmark was registered with, so
    // 12.5 in milliseconds is kept as 0.0125 seconds.
    if (!inTurns)
        finish(name, toSeconds(run.GetAdjustedRealTime(), run.time_unit));
}

void TableReporter::printRow(const std::string &name, const Figures &figures) const
{
    std::string title = name;
    std::string lines = "-";
    // What follows the last slash of a name is its line count: a name ending in /100000 gets
    // 100,000 in the Lines column and loses the ending from its title. The count is copied before
    // the title is cut. Names without a slash show a dash.
    const std::size_t slash = title.rfind('/');
    if (slash != std::string::npos) {
        lines = withThousands(title.substr(slash + 1));
        title.resize(slash);
    }
    std::string rate = "-";
    if (figures.bytes > 0) {
        char text[32];
        // 5,000,000 bytes in 0.05 s print as 100.
        std::snprintf(text, sizeof text, "%.0f", figures.bytes / figures.seconds / Mega);
        rate = text;
    }
    const std::string worst = figures.worst > 0 ? formatSeconds(figures.worst) : std::string("-");
    const std::string count = std::to_string(figures.repetitions) + " / " + std::to_string(figures.iterations);
    std::printf(RowFormat, title.c_str(), lines.c_str(), formatSeconds(figures.seconds).c_str(), worst.c_str(),
                rate.c_str(), count.c_str());
    // Flushed row by row, so that progress is seen during a long run even when the output goes to
    // a pipe or a file.
    std::fflush(stdout);
}

// The name must be the full row name, with its /lines ending where it has one, since rows are
// stored before printRow shortens the title.
std::optional<double> TableReporter::seconds(const std::string &name) const
{
    const auto found = m_figures.find(name);
    if (found == m_figures.end())
        return std::nullopt;
    return found->second.seconds;
}

std::optional<double> TableReporter::worst(const std::string &name) const
{
    const auto found = m_figures.find(name);
    // A worst time of 0 means that no such figure was reported, so it is returned as absent rather
    // than as a time.
    if (found == m_figures.end() || found->second.worst <= 0)
        return std::nullopt;
    return found->second.worst;
}

std::optional<double> TableReporter::bytesPerSecond(const std::string &name) const
{
    const auto found = m_figures.find(name);
    // Rows whose benchmark gave no byte count have 0 here and so have no rate.
    if (found == m_figures.end() || found->second.bytes <= 0)
        return std::nullopt;
    return found->second.bytes / found->second.seconds;
}

} // namespace bench
