// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"
#include "ClassBenchmarks.h"
#include "Documents.h"
#include "Exercises.h"
#include "FileBenchmarks.h"
#include "KeyBenchmarks.h"
#include "MemoryProbe.h"
#include "StartUpBenchmarks.h"
#include "StatisticsBenchmarks.h"
#include "TableReporter.h"
#include "TrainingBenchmarks.h"
#include "TypistSimulation.h"
#include "WeaknessDetection.h"
#include "WindowDriver.h"
#include "WorstExercises.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace {

// Runs the benchmarks and sets their figures beside the targets. The arguments choose between a
// probe for a child process, one report alone, and the full run. The full run registers the cases,
// lets the TableReporter collect their results, closes the practice windows, and then takes the
// memory figures and prints the summaries. The summaries find results by case name, size suffix
// included, so the names spelled out here must match the registered ones; a figure that is absent
// prints as "not measured".
constexpr double Mega = 1e6;

// The offscreen platform's notices, repeated for every message box, would bury the table.
const char *const PlatformNotices[] = {
    "This plugin does not support propagateSizeHints()",
    "QStandardPaths: XDG_RUNTIME_DIR not set",
};

// Set at the start of main to the handler that the filter replaces; what the filter lets through
// goes there.
QtMessageHandler g_defaultMessageHandler = nullptr;

void filterPlatformNotices(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    for (const char *notice : PlatformNotices) {
        // Compared by prefix, so whatever follows the notice's text does not matter.
        if (message.startsWith(QLatin1String(notice)))
            return;
    }
    g_defaultMessageHandler(type, context, message);
}

// The widths are minimums: a label over 70 characters is not cut but pushes its row to the right.
const char SummaryFormat[] = "%-70s %20s   %s\n";

// Gives the name under which a case of that size is found: "correct key" and 10 make "correct
// key/10".
std::string sized(const std::string &title, int lines)
{
    return title + '/' + std::to_string(lines);
}

// The format must hold exactly one conversion for a double. The result is cut at 31 characters.
std::string formatted(const char *format, double value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

void printFigure(const std::string &label, const std::optional<std::string> &figure, const char *target = "")
{
    std::printf(SummaryFormat, label.c_str(), figure.value_or("not measured").c_str(), target);
}

// How much the key of a case costs with the large exercise against the small one, typically
// and at its slowest.
void printGrowth(const bench::TableReporter &table, const std::string &title, const char *target)
{
    const std::string small = sized(title, bench::SmallExercise);
    const std::string large = sized(title, bench::LargeExercise);
    const auto smallTime = table.seconds(small);
    const auto largeTime = table.seconds(large);
    std::optional<std::string> figure;
    // Both sizes must have run. The worst times are added only if both are there too: typical
    // times of 30 and 20 µs with worst ones of 90 and 60 µs give "1.50x (worst 1.5x)".
    if (smallTime && largeTime) {
        figure = formatted("%.2fx", *largeTime / *smallTime);
        const auto smallWorst = table.worst(small);
        const auto largeWorst = table.worst(large);
        if (smallWorst && largeWorst)
            *figure += formatted(" (worst %.1fx)", *largeWorst / *smallWorst);
    }
    // The sizes in this label are fixed text, so a change of SmallExercise or LargeExercise has to
    // be made here as well.
    printFigure(title + ", 100,000 lines / 10 lines", figure, target);
}

void printRate(const bench::TableReporter &table, const std::string &name, const char *target)
{
    std::optional<std::string> figure;
    if (const auto rate = table.bytesPerSecond(name))
        figure = formatted("%.0f MB/s", *rate / Mega);
    // Cuts the size from the label: "parse, our RTF/100000" becomes "parse, our RTF". A name
    // without a slash stays whole, as rfind then returns npos.
    printFigure(name.substr(0, name.rfind('/')), figure, target);
}

void printTime(const bench::TableReporter &table, const std::string &name, const char *target)
{
    std::optional<std::string> figure;
    if (const auto seconds = table.seconds(name))
        figure = bench::formatSeconds(*seconds);
    printFigure(name.substr(0, name.rfind('/')), figure, target);
}

std::string megabytes(qint64 bytes)
{
    // Counts a million bytes to the megabyte: 20,000,000 bytes print as "20.0 MB".
    return formatted("%.1f MB", double(bytes) / Mega);
}

void printTrainingSummary(const bench::TableReporter &table, const std::optional<bench::DictionaryMemory> &memory)
{
    printTime(table, bench::DictionaryReading, "target < 300 ms");
    printTime(table, bench::PseudoWordBuilding, "");
    printTime(table, bench::LinesFromDictionary, "target < 20 ms");
    printTime(table, bench::LinesForWarmUp, "target < 20 ms");
    printTime(table, bench::LinesFromPseudoWords, "target < 20 ms");
    printTime(table, bench::WordTableReading, "target < 300 ms");
    printTime(table, bench::LinesFromWordTable, "target < 20 ms");
    // One row then stands for the two that need the measurement.
    if (!memory) {
        printFigure("memory held by the read ru_RU dictionary", std::nullopt, "target < 20 MB");
        return;
    }
    printFigure("memory held by the read ru_RU dictionary, resident", megabytes(memory->resident), "target < 20 MB");
    printFigure("  as its word list counts it, " + std::to_string(memory->words) + " words", megabytes(memory->counted),
                "target < 20 MB");
}

void printSummary(const bench::TableReporter &table, const std::optional<bench::ResidentMemory> &memory)
{
    std::printf("\nFigures beside their targets\n");
    printGrowth(table, "correct key", "target <= 1.5x");
    printGrowth(table, "correct key + repaint", "target <= 1.5x");
    printGrowth(table, "line-finishing key", "target <= 1.5x");
    printGrowth(table, "line-finishing key + repaint", "target <= 1.5x");
    printGrowth(table, "slowest line-finishing key, first 20 lines", "target <= 1.5x");
    printGrowth(table, "pass-completing key, box answered", "");
    printGrowth(table, "wrong key, box answered", "");

    // The suffix that a case run with the large exercise has in its name.
    const std::string large = '/' + std::to_string(bench::LargeExercise);
    printRate(table, "parse, our RTF" + large, "target >= 100 MB/s");
    printRate(table, "parse, rich-edit RTF" + large, "target >= 100 MB/s");
    for (const char *format : {"our RTF", "rich-edit RTF", "Windows-1251 text", "UTF-8 text"})
        printTime(table, std::string("load into the window, ") + format + large, "target < 250 ms");
    const std::string documents = "parse, ";
    const std::string pages = '/' + std::to_string(bench::DocumentParagraphs);
    printTime(table, documents + "Word document (.docx)" + pages, "target < 100 ms");
    printTime(table, documents + "OpenDocument text (.odt)" + pages, "target < 100 ms");
    // Each ratio is the Word document's time over that of the RTF: 60 ms against 20 ms gives
    // "3.00x". Both cases must have run.
    for (const char *rtf : {"word processor RTF", "our RTF"}) {
        std::optional<std::string> ratio;
        const auto docx = table.seconds(documents + "Word document (.docx)" + pages);
        const auto same = table.seconds(documents + rtf + pages);
        if (docx && same)
            ratio = formatted("%.2fx", *docx / *same);
        printFigure(std::string("parse, Word document / the same text as ") + rtf, ratio, "target <= 3x");
    }
    // Measured while the summary is being printed, unlike the resident memory, which main measures
    // first and passes in.
    const std::optional<bench::DocumentMemory> documentMemory = bench::measureDocumentMemory();
    std::optional<std::string> peak;
    // The size and its ratio to the main part share one column: 12 MB added for a part of 3 MB
    // prints "12.0 MB (4.0x document.xml)".
    if (documentMemory)
        peak = megabytes(documentMemory->peakAdded)
               + formatted(" (%.1fx document.xml)",
                           double(documentMemory->peakAdded) / double(documentMemory->mainPart));
    printFigure("peak memory added while reading the Word document", peak, "target: a few times document.xml");
    printTime(table, "write, exercise::toRtf in memory" + large, "target < 100 ms");
    printTime(table, "write, exercise::save to a file" + large, "target < 100 ms");
    printTime(table, "write, the window's exercise at close" + large, "target < 100 ms");

    std::optional<std::string> ratio;
    const auto mainWindow = table.seconds(bench::MainWindowStartUp);
    const auto bareWindow = table.seconds(bench::BareWindowStartUp);
    if (mainWindow && bareWindow)
        ratio = formatted("%.2fx", *mainWindow / *bareWindow);
    printFigure("start-up, main window / bare window", ratio, "target <= 1.1x");
    bench::printStatisticsSummary(table);
    bench::printClassSummary(table);

    // This return ends the summary, so a row that does not need these figures belongs above it.
    if (!memory) {
        printFigure("resident memory added by 100,000 lines", std::nullopt, "target <= 50 MB");
        return;
    }
    printFigure("resident memory, window with 10 lines loaded", megabytes(memory->loadedSmall));
    printFigure("resident memory, window with 100,000 lines loaded", megabytes(memory->loadedLarge));
    // The rows from here on are differences. With 60 MB for the small exercise, 100 for the large
    // one, 90 after trimming and 92 after typing, they show 40, 30 and 2 MB. Typing is counted
    // from the trimmed state, so that the heap given back does not hide what it adds.
    printFigure("resident memory added by loading 100,000 lines", megabytes(memory->loadedLarge - memory->loadedSmall),
                "target <= 50 MB");
    printFigure("  the same once free heap is given back (malloc_trim)",
                megabytes(memory->loadedLargeTrimmed - memory->loadedSmall));
    printFigure("  and then added by typing " + std::to_string(bench::TypedLines) + " of its lines",
                megabytes(memory->typed - memory->loadedLargeTrimmed));
    // A pair of its own: both figures are from start-up, not from loading into a window already
    // open.
    printFigure("resident memory added by a 100,000-line courent.txt at start-up",
                megabytes(memory->startedLarge - memory->startedSmall), "target <= 50 MB");
}

} // namespace

int main(int argc, char *argv[])
{
    // Installed before the application object exists, so that notices given while the platform
    // starts are filtered too.
    g_defaultMessageHandler = qInstallMessageHandler(filterPlatformNotices);
    Application application(argc, argv);
    setUpApplication(application);
    // Handled before Google Benchmark sees the arguments, since it would refuse these as unknown.
    if (argc > 2 && std::strcmp(argv[1], bench::MemoryProbeArgument) == 0) {
        if (std::strcmp(argv[2], bench::DictionaryMemoryMode) == 0)
            return bench::runDictionaryMemoryProbe();
        // Without an index the exit code is 1, which the parent takes as a failed probe.
        if (std::strcmp(argv[2], bench::WorstExerciseMode) == 0)
            return argc > 3 ? bench::runWorstExerciseProbe(argv[3]) : 1;
        // Any other mode is passed on as it stands.
        return bench::runMemoryProbe(argv[2]);
    }

    // The worst exercise files alone: ./bench.sh --worst-exercises
    if (argc == 2 && std::strcmp(argv[1], "--worst-exercises") == 0) {
        // Only when the option stands alone; with more arguments it falls through to Google
        // Benchmark, which rejects it.
        bench::printWorstExercises(bench::measureWorstExercises());
        return 0;
    }

    // The simulated typist alone, without the timings: ./bench.sh --simulated-typist
    if (argc == 2 && std::strcmp(argv[1], "--simulated-typist") == 0) {
        bench::printWeaknessDetection();
        bench::printTypistFigures(bench::simulateTypists());
        return 0;
    }

    // Removes the flags it knows from argc and argv. Whatever is left is reported as unrecognized
    // and ends the program.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    // Registration has to come before the run, and its order is the order in which the cases run.
    bench::registerKeyBenchmarks();
    bench::registerFileBenchmarks();
    bench::registerStartUpBenchmarks();
    bench::registerTrainingBenchmarks();
    bench::registerStatisticsBenchmarks();
    bench::registerClassBenchmarks();

    bench::TableReporter table;
    benchmark::RunSpecifiedBenchmarks(&table);
    // The windows sit in a static map that outlives main's application object, and widgets must
    // not, so they are closed here.
    bench::PracticeWindow::releaseAll();
    const std::optional<bench::ResidentMemory> memory = bench::measureResidentMemory();
    const std::optional<bench::DictionaryMemory> dictionaryMemory = bench::measureDictionaryMemory();
    // Called even when a measurement failed: the empty optional becomes a "not measured" row.
    printSummary(table, memory);
    printTrainingSummary(table, dictionaryMemory);
    bench::printWeaknessDetection();
    bench::printTypistFigures(bench::simulateTypists());
    bench::printWorstExercises(bench::measureWorstExercises());
    benchmark::Shutdown();
    return 0;
}
