// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyBenchmarks.h"

#include "Exercises.h"
#include "Main.h"
#include "Messages.h"
#include "PracticeTexts.h"
#include "TableReporter.h"
#include "WindowDriver.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

namespace bench {

namespace {

enum class Repaint { No, Yes };

const int ExerciseSizes[] = {SmallExercise, MediumExercise, LargeExercise};

constexpr int DefaultRepetitions = 5;
// Each iteration sets whole exercises again.
constexpr int HeavyRepetitions = 3;
// Lines finished right after the exercise is set; the small exercise has only nine before
// its pass ends.
constexpr int FirstLinesTyped = 20;

// Readies the window of one size before the iterations.
using Prepare = std::function<void(PracticeWindow &)>;
// One measured operation on the window of one size: its seconds, nothing if it failed.
using Step = std::function<std::optional<double>(PracticeWindow &)>;

// Every iteration measures one step on the window of each size, the sizes in turns and each
// iteration starting with the next one, so that all of them meet the same state of the
// machine; the window measured is the active one, as the one the user types into is. The
// iteration's time is the sum of the steps; each size gets a row "name/lines" in the table.
void inTurns(benchmark::State &state, const std::string &name, const Prepare &prepare, const Step &step,
             const char *failure)
{
    constexpr std::size_t Sizes = std::size(ExerciseSizes);
    std::array<PracticeWindow *, Sizes> windows{};
    for (std::size_t i = 0; i < Sizes; ++i) {
        windows[i] = &PracticeWindow::forLines(ExerciseSizes[i]);
        if (prepare)
            prepare(*windows[i]);
    }
    std::array<double, Sizes> totals{};
    std::array<double, Sizes> slowest{};
    std::size_t first = 0;
    bool failed = false;
    for (auto _ : state) {
        double iteration = 0;
        for (std::size_t turn = 0; turn < Sizes && !failed; ++turn) {
            const std::size_t i = (first + turn) % Sizes;
            windows[i]->activate();
            const std::optional<double> seconds = step(*windows[i]);
            failed = !seconds;
            if (seconds) {
                totals[i] += *seconds;
                slowest[i] = std::max(slowest[i], *seconds);
                iteration += *seconds;
            }
        }
        if (failed) {
            state.SkipWithError(failure);
            break;
        }
        state.SetIterationTime(iteration);
        first = (first + 1) % Sizes;
    }
    if (failed || state.iterations() == 0)
        return;
    for (std::size_t i = 0; i < Sizes; ++i) {
        const std::string row = name + '/' + std::to_string(ExerciseSizes[i]);
        state.counters[RowSecondsPrefix + row] = totals[i] / double(state.iterations());
        state.counters[RowWorstPrefix + row] = slowest[i];
    }
}

std::optional<double> succeeded(bool ok, double seconds)
{
    return ok ? std::optional<double>(seconds) : std::nullopt;
}

// A key that is never the expected one.
QChar wrongKeyFor(QChar expected)
{
    const QChar wrong(u'ъ');
    return expected == wrong ? QChar(u'ь') : wrong;
}

// Types one key, and with Repaint::Yes waits for the repaint it causes; its seconds.
double keySeconds(const PracticeWindow &practice, QChar key, Repaint repaint)
{
    return secondsOf([&] {
        practice.typeKey(key);
        if (repaint == Repaint::Yes)
            settle();
    });
}

// Puts all of the current line but its last character into the input, as if typed so far.
QString prepareLineEnd(TfmMain &window)
{
    const QString line = window.reErz->Lines[0];
    window.edInput->setText(line.left(line.size() - 1));
    settle();
    return line;
}

bool lineMovedToResults(const PracticeWindow &practice, const QString &line, int resultsBefore)
{
    TfmMain &window = practice.window();
    return window.reResult->Lines.Count() == resultsBefore + 1 && window.reResult->Lines[resultsBefore] == line
           && window.edInput->text().isEmpty() && window.reErz->Lines[practice.lines() - 1] == line;
}

void startHalfway(PracticeWindow &practice)
{
    practice.startHalfway();
}

std::optional<double> correctKey(PracticeWindow &practice, Repaint repaint)
{
    TfmMain &window = practice.window();
    const QString line = window.reErz->Lines[0];
    // The key that would finish the line is another case.
    if (window.edInput->text().size() >= line.size() - 1)
        window.edInput->setText(QString());
    settle();
    const int typed = int(window.edInput->text().size());
    const double seconds = keySeconds(practice, line.at(typed), repaint);
    return succeeded(window.edInput->text().size() == typed + 1 && window.errorCount() == 0, seconds);
}

std::optional<double> lineFinishingKey(PracticeWindow &practice, Repaint repaint)
{
    TfmMain &window = practice.window();
    // The key that would complete the pass is another case.
    if (window.reResult->Lines.Count() >= practice.lines() - 1) {
        practice.forgetExercise();
        practice.startHalfway();
    }
    const QString line = prepareLineEnd(window);
    const int results = window.reResult->Lines.Count();
    const double seconds = keySeconds(practice, line.back(), repaint);
    return succeeded(lineMovedToResults(practice, line, results), seconds);
}

// A window opened anew gets its exercise, whose first lines are then finished one by one,
// each repainted; the slowest of those keys counts. Whatever a turn of the exercise costs now
// and then, rather than on every key, shows here.
std::optional<double> slowestOfFirstLines(PracticeWindow &practice)
{
    practice.reopen();
    practice.startFresh();
    practice.activate();
    const int keys = qMin(practice.lines() - 1, FirstLinesTyped);
    double slowest = 0;
    for (int i = 0; i < keys; ++i) {
        const QString line = prepareLineEnd(practice.window());
        slowest = qMax(slowest, keySeconds(practice, line.back(), Repaint::Yes));
        if (!lineMovedToResults(practice, line, i))
            return std::nullopt;
    }
    practice.forgetExercise();
    return slowest;
}

std::optional<double> passCompletingKey(PracticeWindow &practice)
{
    TfmMain &window = practice.window();
    const BoxAnswerer &answers = BoxAnswerer::instance();
    practice.startLastLine();
    const QString line = prepareLineEnd(window);
    const int boxes = answers.answered();
    const double seconds = keySeconds(practice, line.back(), Repaint::No);
    return succeeded(answers.answered() == boxes + 1
                         && answers.lastText() == practice::completionMessage(QStringLiteral("0"))
                         && window.reResult->Lines.Count() == 0,
                     seconds);
}

std::optional<double> wrongKey(PracticeWindow &practice)
{
    TfmMain &window = practice.window();
    const BoxAnswerer &answers = BoxAnswerer::instance();
    window.edInput->setText(QString());
    window.setErrorCount(0);
    settle();
    const int boxes = answers.answered();
    const double seconds = keySeconds(practice, wrongKeyFor(window.reErz->Lines[0].at(0)), Repaint::No);
    const bool handled = answers.answered() == boxes + 1 && window.errorCount() == 1
                         && window.edInput->text().isEmpty();
    window.setErrorCount(0);
    return succeeded(handled, seconds);
}

// What every box costs by itself: built, shown over the main window, answered and closed.
void messageBoxAlone(benchmark::State &state)
{
    PracticeWindow::forLines(SmallExercise).activate();
    const BoxAnswerer &answers = BoxAnswerer::instance();
    const QString text = practice::typingErrorMessage(QChar(u'ъ'), QChar(u'а'));
    StepTimer timer(state);
    for (auto _ : state) {
        settle();
        const int boxes = answers.answered();
        timer.time([&] { widgets::showMessage(text); });
        if (answers.answered() != boxes + 1) {
            state.SkipWithError("the box was not shown");
            break;
        }
    }
}

benchmark::internal::Benchmark *registerWindowCase(const char *name, const std::function<void(benchmark::State &)> &run,
                                                   int repetitions = DefaultRepetitions)
{
    auto *benchmark =
        repeated(benchmark::RegisterBenchmark(name, run), repetitions)->UseManualTime()->Unit(benchmark::kMicrosecond);
    return repetitions == DefaultRepetitions ? benchmark->MinWarmUpTime(0.1) : benchmark;
}

void registerInTurns(const char *name, const Prepare &prepare, const Step &step, const char *failure,
                     int repetitions = DefaultRepetitions)
{
    registerWindowCase(
        name, [=](benchmark::State &state) { inTurns(state, name, prepare, step, failure); }, repetitions);
}

} // namespace

void registerKeyBenchmarks()
{
    const char *const intoInput = "the correct key did not go into the input";
    const char *const toResults = "the line did not move to the results";
    registerInTurns(
        "correct key", startHalfway, [](PracticeWindow &practice) { return correctKey(practice, Repaint::No); },
        intoInput);
    registerInTurns(
        "correct key + repaint", startHalfway,
        [](PracticeWindow &practice) { return correctKey(practice, Repaint::Yes); }, intoInput);
    registerInTurns(
        "line-finishing key", startHalfway,
        [](PracticeWindow &practice) { return lineFinishingKey(practice, Repaint::No); }, toResults);
    registerInTurns(
        "line-finishing key + repaint", startHalfway,
        [](PracticeWindow &practice) { return lineFinishingKey(practice, Repaint::Yes); }, toResults);
    registerInTurns("slowest line-finishing key, first 20 lines", {}, slowestOfFirstLines, toResults, HeavyRepetitions);
    registerInTurns("pass-completing key, box answered", {}, passCompletingKey,
                    "the pass did not complete with its summary", HeavyRepetitions);
    registerInTurns("wrong key, box answered", startHalfway, wrongKey,
                    "the wrong key was not announced, counted and wiped");
    registerWindowCase("message box alone, answered", messageBoxAlone);
}

} // namespace bench
