// SPDX-License-Identifier: GPL-3.0-or-later
#include "StartUpBenchmarks.h"

#include "BareWidgets.h"
#include "Exercises.h"
#include "Main.h"
#include "TableReporter.h"
#include "WindowDriver.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace bench {

// Times how long a window takes from its construction to its first paint. Registration builds two
// program folders, has a main window write its files into them, and keeps folders and window
// makers in statics, because the registered lambdas run after registration has returned. One
// benchmark opens a bare and a main window in turns and reports a row for each through counters;
// the other opens the main window over the large exercise and records through StepTimer. Both rely
// on openAndClose, whose negative result means that no paint came and ends the run with an error.
const char MainWindowStartUp[] = "start-up: main window to first paint/100";
const char BareWindowStartUp[] = "start-up: bare window to first paint/100";

namespace {

constexpr int StartUpLines = 100;
constexpr int HeavyRepetitions = 3;
const char LargeStartUpTitle[] = "start-up: main window to first paint/";
const char ComparisonName[] = "start-up: bare and main window in turns";

// A program folder as a previous run leaves it: the current exercise and the settings,
// both written by the main window itself.
class ProgramFolder
{
public:
    // The window lives only inside this constructor, so what remains is the files it saved. They
    // go when m_folder is destroyed.
    explicit ProgramFolder(int lines)
    {
        TfmMain window(path());
        window.reErz->Lines.Assign(exerciseLines(lines));
        window.saveProgramFiles();
    }

    QString path() const { return m_folder.path() + QLatin1Char('/'); }

private:
    QTemporaryDir m_folder;
};

using WindowMaker = std::function<std::unique_ptr<QWidget>()>;

// Opens the window and closes it again; the time until its first paint, negative if it never came.
double openAndClose(const WindowMaker &make)
{
    // The clock starts before make(), so building the window counts, and it is read before reset()
    // and settle(), so closing does not.
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<QWidget> window = make();
    const bool painted = showUntilPainted(*window);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    window.reset();
    settle();
    return painted ? seconds : -1;
}

// The windows of the comparison open in turns, each iteration starting with the other one, so
// that both are measured in the same state of the program and the machine; each gets its row.
void startUpInTurns(benchmark::State &state, const std::array<const char *, 2> &rows,
                    const std::array<const WindowMaker *, 2> &makers)
{
    PracticeWindow::releaseAll();
    std::array<double, 2> totals{};
    std::array<double, 2> slowest{};
    std::size_t first = 0;
    bool painted = true;
    for (auto _ : state) {
        double iteration = 0;
        // A window that was not painted ends the turns at once. Its -1 does get into the totals,
        // but they are dropped by the return after the loop.
        for (std::size_t turn = 0; turn < makers.size() && painted; ++turn) {
            const std::size_t i = (first + turn) % makers.size();
            const double seconds = openAndClose(*makers[i]);
            painted = seconds >= 0;
            totals[i] += seconds;
            slowest[i] = std::max(slowest[i], seconds);
            iteration += seconds;
        }
        if (!painted) {
            state.SkipWithError("the window was never painted");
            break;
        }
        // The library is given the time of both windows together; the separate figures travel in
        // the counters below.
        state.SetIterationTime(iteration);
        // With two makers this goes 0, 1, 0, so the order is bare, main, then main, bare.
        first = (first + 1) % makers.size();
    }
    // No counters are set without a finished iteration, which also keeps the division below from
    // dividing by zero.
    if (!painted || state.iterations() == 0)
        return;
    for (std::size_t i = 0; i < makers.size(); ++i) {
        // A window opens once per iteration, so total by iterations is its mean: 300 ms over 6
        // iterations gives 50 ms. TableReporter strips the prefix to get the row name.
        state.counters[std::string(RowSecondsPrefix) + rows[i]] = totals[i] / double(state.iterations());
        state.counters[std::string(RowWorstPrefix) + rows[i]] = slowest[i];
    }
}

void startUp(benchmark::State &state, const WindowMaker &make)
{
    PracticeWindow::releaseAll();
    StepTimer timer(state);
    for (auto _ : state) {
        const double seconds = openAndClose(make);
        if (seconds < 0) {
            state.SkipWithError("the window was never painted");
            break;
        }
        timer.record(seconds);
    }
}

} // namespace

void registerStartUpBenchmarks()
{
    // The folders are made here, once, before any timing. Making them constructs main windows, so
    // a QApplication must already exist.
    static const ProgramFolder folder(StartUpLines);
    static const ProgramFolder largeFolder(LargeExercise);
    static const std::string largeName = LargeStartUpTitle + std::to_string(LargeExercise);
    static const QString exercise = exerciseLines(StartUpLines).join(QLatin1Char('\n'));
    static const WindowMaker bare = [] { return bareWindow(exercise); };
    static const WindowMaker main = [] { return std::unique_ptr<QWidget>(new TfmMain(folder.path())); };
    static const WindowMaker large = [] { return std::unique_ptr<QWidget>(new TfmMain(largeFolder.path())); };
    repeated(
        benchmark::RegisterBenchmark(ComparisonName,
                                     [](benchmark::State &state) {
                                         startUpInTurns(state, {BareWindowStartUp, MainWindowStartUp}, {&bare, &main});
                                     }))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->MinWarmUpTime(0.2);
    repeated(benchmark::RegisterBenchmark(largeName.c_str(), [](benchmark::State &state) { startUp(state, large); }),
             HeavyRepetitions)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace bench
