// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatisticsBenchmarks.h"

#include "ClassSession.h"
#include "Coach.h"
#include "CoursePath.h"
#include "Database.h"
#include "Exercises.h"
#include "Main.h"
#include "Statistics.h"
#include "StatisticsWindow.h"
#include "StatisticsWindowHost.h"
#include "TableReporter.h"
#include "WindowDriver.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace bench {

namespace {

// Measures what recording statistics costs while typing, and how long the statistics file, its
// window and a training exercise take over a long history. The key cases run in turns inside one
// benchmark and report their rows through counters, while the other benchmarks time one step
// through StepTimer. The three history benchmarks share one folder that is written on first use,
// and they stop with an error if that writing failed. After the runs, the summary looks the rows
// up in TableReporter by the same name constants, so a constant has to stay the same in both
// places.
constexpr int Repetitions = 5;
constexpr int HeavyRepetitions = 3;
constexpr int HeavyIterations = 5;
constexpr int HistoryPasses = 10000;
constexpr int OpenTimeoutMs = 30000;

const char KeyAlone[] = "statistics: correct key, not recorded";
const char KeyRecorded[] = "statistics: correct key, recorded";
const char KeyRepaintClosed[] = "statistics: correct key + repaint, window closed";
const char KeyRepaintOpen[] = "statistics: correct key + repaint, window open";
const char LineQueued[] = "statistics: finished line recorded (queued)";
const char OpenDatabaseCall[] = "statistics: openDatabase() on the GUI thread";
const char HistoryLoad[] = "statistics: file with 10,000 passes opened and read (background)";
const char WindowOpen[] = "statistics: window with 10,000 passes opened, to first paint";
const char TrainingOffered[] = "statistics: training exercise over that history, dictionary read";

enum class Repaint { No, Yes };

// A statistics object on a folder of its own, as the entry point makes it, its file open.
class RecordedPractice
{
public:
    // Members are built in the order of their declaration, and the later ones are handed the
    // earlier ones, so that order must stay. With m_folder first, the folder exists before m_stats
    // gets its path and is removed after m_stats is destroyed.
    explicit RecordedPractice(TfmMain &window)
        : m_stats(m_folder.path() + QLatin1Char('/'))
        , m_course(m_stats, m_folder.path() + QLatin1Char('/'))
        , m_coach(m_stats, m_course)
        , m_host({m_stats, m_course, m_coach, m_classSession, &window})
    {
        // The spy is connected before openDatabase(), so that it sees the signal whenever it
        // comes. wait() runs the event loop until then, or for OpenTimeoutMs at most.
        QSignalSpy opened(&m_stats, &statistics::Statistics::databaseOpened);
        m_stats.openDatabase();
        opened.wait(OpenTimeoutMs);
    }

    statistics::Statistics &stats() { return m_stats; }
    statisticswindow::StatisticsWindowHost &host() { return m_host; }

private:
    QTemporaryDir m_folder;
    statistics::Statistics m_stats;
    statistics::CoursePath m_course;
    statistics::Coach m_coach;
    // Not joined to a class: the window shows no class line.
    classroom::ClassSession m_classSession;
    statisticswindow::StatisticsWindowHost m_host;
};

// One correct key into the practice window; with stats, the events the window hands on for
// it. Nothing if the key did not go into the input.
std::optional<double> correctKey(PracticeWindow &practice, statistics::Statistics *stats, Repaint repaint)
{
    // Starts the line again before its last character would be typed, so no key of this benchmark
    // completes it. With a line of 10 characters the input is cleared once it holds 9, and the
    // last index typed is 8.
    TfmMain &window = practice.window();
    const QString line = window.reErz->Lines[0];
    if (window.edInput->text().size() >= line.size() - 1) {
        window.edInput->setText(QString());
        if (stats)
            stats->positionChanged(line, 0);
    }
    // Left outside the timed part, so that clearing the input above is not counted as part of the
    // key.
    settle();
    const int typed = int(window.edInput->text().size());
    const QChar key = line.at(typed);
    const double seconds = secondsOf([&] {
        practice.typeKey(key);
        // The recording calls are made here directly, inside the timed part, so the recorded and
        // the unrecorded case differ by just these two calls.
        if (stats) {
            stats->keyChecked(key, key, true);
            stats->positionChanged(line, typed + 1);
        }
        if (repaint == Repaint::Yes)
            settle();
    });
    // The key counts as accepted when the input has grown by exactly one character. Otherwise
    // there is no figure, and the caller ends the benchmark.
    if (window.edInput->text().size() != typed + 1)
        return std::nullopt;
    return seconds;
}

// The four key cases in turns on the small exercise, so that all meet the same machine.
void keysInTurns(benchmark::State &state)
{
    // Both recordings use the same practice window but have their own folders and statistics. The
    // statistics window of the second stays open during all four cases; the cases named as closed
    // feed the first, whose window is not shown.
    PracticeWindow &practice = PracticeWindow::forLines(SmallExercise);
    practice.startHalfway();
    RecordedPractice closed(practice.window());
    RecordedPractice open(practice.window());
    open.host().show();
    showUntilPainted(*open.host().window());
    // Comes after the statistics window is shown, because a newly shown window can take the
    // activation from the practice window that the keys go to.
    practice.activate();

    using Step = std::function<std::optional<double>()>;
    // The steps capture by reference, so they are valid only while this function runs. Their order
    // here is also the index into totals and slowest.
    const std::array<std::pair<const char *, Step>, 4> cases{{
        {KeyAlone, [&] { return correctKey(practice, nullptr, Repaint::No); }},
        {KeyRecorded, [&] { return correctKey(practice, &closed.stats(), Repaint::No); }},
        {KeyRepaintClosed, [&] { return correctKey(practice, &closed.stats(), Repaint::Yes); }},
        {KeyRepaintOpen, [&] { return correctKey(practice, &open.stats(), Repaint::Yes); }},
    }};
    std::array<double, 4> totals{};
    std::array<double, 4> slowest{};
    std::size_t first = 0;
    for (auto _ : state) {
        double iteration = 0;
        for (std::size_t turn = 0; turn < cases.size(); ++turn) {
            // The starting case moves on by one per iteration: with first at 1 the order is 1, 2,
            // 3, 0. After four iterations each case has stood once in each place.
            const std::size_t i = (first + turn) % cases.size();
            const std::optional<double> seconds = cases[i].second();
            if (!seconds) {
                state.SkipWithError("the correct key did not go into the input");
                // Returns before the counters are set, so a run cut short adds no partial row.
                return;
            }
            totals[i] += *seconds;
            slowest[i] = std::max(slowest[i], *seconds);
            iteration += *seconds;
        }
        state.SetIterationTime(iteration);
        first = (first + 1) % cases.size();
    }
    open.host().window()->close();
    settle();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Each case runs once per iteration, so the total divided by the iterations is the mean
        // time of one key. The worst figure is the slowest single key of this run.
        state.counters[std::string(RowSecondsPrefix) + cases[i].first] = totals[i] / double(state.iterations());
        state.counters[std::string(RowWorstPrefix) + cases[i].first] = slowest[i];
    }
}

// Times just the lineFinished() call. The keys of the line are fed in beforehand, untimed, so that
// each finished line has its key checks behind it.
void lineQueued(benchmark::State &state)
{
    PracticeWindow &practice = PracticeWindow::forLines(SmallExercise);
    RecordedPractice recorded(practice.window());
    statistics::Statistics &stats = recorded.stats();
    const QString line = practice.window().reErz->Lines[0];
    StepTimer timer(state);
    for (auto _ : state) {
        for (QChar key : line)
            stats.keyChecked(key, key, true);
        timer.time([&] { stats.lineFinished(line); });
    }
    // Waits for the queued writes outside the timing, before recorded goes out of scope and takes
    // its folder with it.
    stats.waitForWrites();
}

// Each iteration opens in a new, empty folder, so no run finds a file left by the one before. The
// figure is how long the call holds its caller; waiting for the signal is not timed, but it lets
// the opening finish before stats and folder are destroyed, in that order.
void openDatabaseCall(benchmark::State &state)
{
    StepTimer timer(state);
    for (auto _ : state) {
        QTemporaryDir folder;
        auto stats = std::make_unique<statistics::Statistics>(folder.path() + QLatin1Char('/'));
        QSignalSpy opened(stats.get(), &statistics::Statistics::databaseOpened);
        timer.time([&] { stats->openDatabase(); });
        opened.wait(OpenTimeoutMs);
    }
}

// A program folder whose statistics file holds a long history.
class LongHistory
{
public:
    // Writes the history through Database directly, without a Statistics object. Any failure
    // returns early and leaves m_ready false, so users must ask isReady() before they rely on the
    // file. The local database object is gone when the constructor ends, before a benchmark opens
    // the file.
    LongHistory()
    {
        statistics::Database database(QStringLiteral("bench-history"));
        if (!database.open(m_folder.filePath(QStringLiteral("statistics.sqlite")), OpenTimeoutMs))
            return;
        const qint64 start = QDateTime(QDate(2025, 1, 1), QTime(8, 0)).toMSecsSinceEpoch();
        for (int i = 0; i < HistoryPasses; ++i) {
            statistics::PassRecord pass;
            // Passes lie one hour apart, so 10,000 of them span about 416 days. The cast to qint64
            // is needed: the last offset is 9,999 * 3,600,000, about 36 billion milliseconds,
            // which does not fit in 32 bits.
            pass.finishedAt = start + qint64(i) * 3600 * 1000;
            // Twelve exercise names come round in turn, so pass 12 has the name of pass 0 again.
            // The errors below run from 0 to 6 in the same way.
            pass.exercise = QStringLiteral("/exercises/урок %1.rtf").arg(i % 12);
            pass.lines = 10;
            pass.characters = 700;
            pass.errors = i % 7;
            pass.figures = {707, 700, 200000 + (i % 50) * 1000};
            if (!database.recordPass(pass))
                return;
        }
        statistics::LineRecord line;
        // Covers the 32 letters that lie in one run in Unicode; ё is outside it. The remainders of
        // the code make the figures differ from letter to letter yet stay the same in every run.
        // For а, code 1072, c % 40 gives a count of 32, and c % 9 shifts the time buckets by 1, to
        // 16, 21 and so on up to 61.
        for (char16_t c = u'а'; c <= u'я'; ++c) {
            line.keyCounts.insert(qMakePair(QChar(c), QChar(c)), 5000);
            line.keyCounts.insert(qMakePair(QChar(c), QChar(u'ф')), c % 40);
            // Times of 150 to 600 ms, slower for some letters than for others.
            for (int bucket = 15; bucket <= 60; bucket += 5)
                line.keyTimes.insert(statistics::KeyTimeKey{QChar(), QChar(c), bucket + c % 9}, 100);
            // A second set of times, with о where the entries above have a null QChar. For а the
            // bucket is 30 + 1072 % 11, which is 35.
            line.keyTimes.insert(statistics::KeyTimeKey{QChar(u'о'), QChar(c), 30 + c % 11}, 50);
        }
        // The letter figures go in as a single record, and the history counts as ready only once
        // this last write has succeeded.
        m_ready = database.recordLine(line).ok();
    }

    bool isReady() const { return m_ready; }
    QString path() const { return m_folder.path() + QLatin1Char('/'); }

private:
    QTemporaryDir m_folder;
    bool m_ready = false;
};

const LongHistory &longHistory()
{
    // Built at the first call and then shared, so the long writing happens once, before the timed
    // steps of whichever benchmark asks first. The folder stays until the program exits.
    static const LongHistory history;
    return history;
}

// Uses a new Statistics object in each iteration, so the file is opened and read again each time.
// The timed step includes the wait for the signal, and so the background reading too.
void historyLoad(benchmark::State &state)
{
    if (!longHistory().isReady()) {
        state.SkipWithError("the history could not be written");
        return;
    }
    StepTimer timer(state);
    for (auto _ : state) {
        statistics::Statistics stats(longHistory().path());
        QSignalSpy opened(&stats, &statistics::Statistics::databaseOpened);
        timer.time([&] {
            stats.openDatabase();
            opened.wait(OpenTimeoutMs);
        });
        // Checked outside the timing. A wait that ran out before the passes arrived ends here as
        // an error instead of passing for a slow load.
        if (stats.history().passes().size() != HistoryPasses) {
            state.SkipWithError("the history did not come back whole");
            return;
        }
    }
}

void windowOpen(benchmark::State &state)
{
    if (!longHistory().isReady()) {
        state.SkipWithError("the history could not be written");
        return;
    }
    PracticeWindow &practice = PracticeWindow::forLines(SmallExercise);
    StepTimer timer(state);
    for (auto _ : state) {
        // The objects are made anew for each iteration, in the order in which they refer to each
        // other; host is last and so is destroyed first. The file is opened before the timer
        // starts, so the figure covers the window alone.
        statistics::Statistics stats(longHistory().path());
        statistics::CoursePath course(stats, longHistory().path());
        statistics::Coach coach(stats, course);
        classroom::ClassSession classSession;
        statisticswindow::StatisticsWindowHost host({stats, course, coach, classSession, &practice.window()});
        QSignalSpy opened(&stats, &statistics::Statistics::databaseOpened);
        stats.openDatabase();
        opened.wait(OpenTimeoutMs);
        bool painted = false;
        timer.time([&] {
            host.show();
            painted = showUntilPainted(*host.window());
        });
        // A paint is not enough: the window must also show all 10,000 passes, or an empty window
        // could count as a quick one.
        if (!painted || host.window()->shownPasses().size() != HistoryPasses) {
            state.SkipWithError("the window did not show the history");
            return;
        }
        host.window()->close();
        settle();
    }
}

// Sets everything up once and then times repeated offers from the same coach, so opening the file
// and reading the dictionary stay out of the figure.
void trainingOffered(benchmark::State &state)
{
    if (!longHistory().isReady()) {
        state.SkipWithError("the history could not be written");
        return;
    }
    statistics::Statistics stats(longHistory().path());
    statistics::CoursePath course(stats, longHistory().path());
    statistics::Coach coach(stats, course);
    QSignalSpy opened(&stats, &statistics::Statistics::databaseOpened);
    stats.openDatabase();
    opened.wait(OpenTimeoutMs);
    stats.positionChanged(QStringLiteral("проба"), 0);
    // The dictionary is read on a worker thread; the figure is of the exercise alone.
    QSignalSpy ready(&coach, &statistics::Coach::trainingReady);
    coach.prepareTraining();
    // Readiness is asked first because wait() looks for a new signal: one that came before it
    // would be missed, and the wait would last the full timeout.
    if (!coach.isTrainingReady() && !ready.wait(OpenTimeoutMs)) {
        state.SkipWithError("the dictionary was not read");
        return;
    }
    QSignalSpy offered(&coach, &statistics::Coach::exerciseOffered);
    StepTimer timer(state);
    for (auto _ : state)
        timer.time([&] { coach.offerTraining(); });
    // Looks at the last offer after the loop, so that the check costs no timed step. No offer at
    // all, or one without exactly 10 lines, makes the run an error.
    if (offered.isEmpty() || offered.last().at(0).toStringList().size() != 10)
        state.SkipWithError("no exercise of 10 lines was offered");
}

// The result is cut to 31 characters, the buffer less its terminating null; the ratios printed
// with it are far shorter.
std::string formatted(const char *format, double value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Divides the times of two finished rows, so 1.1 us over 1.0 us prints as 1.10x. If either row is
// absent the line says so and no division is made. The target is printed beside the figure but not
// compared with it.
void printRatio(const TableReporter &table, const char *label, const char *over, const char *under, const char *target)
{
    const auto a = table.seconds(over);
    const auto b = table.seconds(under);
    const std::string figure = a && b ? formatted("%.2fx", *a / *b) : "not measured";
    std::printf("%-70s %20s   %s\n", label, figure.c_str(), target);
}

void printTime(const TableReporter &table, const char *name, const char *target)
{
    const auto seconds = table.seconds(name);
    const std::string figure = seconds ? formatSeconds(*seconds) : "not measured";
    std::printf("%-70s %20s   %s\n", name, figure.c_str(), target);
}

} // namespace

void registerStatisticsBenchmarks()
{
    // The name given here does not become a row when the run succeeds, since the counters carry
    // the row names. It does appear when the run fails.
    repeated(benchmark::RegisterBenchmark("statistics: correct key in turns", keysInTurns), Repetitions)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond)
        ->MinWarmUpTime(0.1);
    repeated(benchmark::RegisterBenchmark(LineQueued, lineQueued), Repetitions)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    // Their timed step is a small part of each iteration, so a set number of iterations
    // rather than a minimum of timed seconds bounds the run.
    const std::pair<const char *, void (*)(benchmark::State &)> heavy[] = {{OpenDatabaseCall, openDatabaseCall},
                                                                           {HistoryLoad, historyLoad},
                                                                           {WindowOpen, windowOpen},
                                                                           {TrainingOffered, trainingOffered}};
    // Three repetitions of five iterations give 15 operations per row. The single runs must be
    // reported as well, because the table takes the worst time and the counts from them.
    for (const auto &[name, run] : heavy) {
        benchmark::RegisterBenchmark(name, run)
            ->Repetitions(HeavyRepetitions)
            ->ReportAggregatesOnly(false)
            ->Iterations(HeavyIterations)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
}

// Must run after the benchmarks, with the reporter that received their results; rows that did not
// finish come out as not measured.
void printStatisticsSummary(const TableReporter &table)
{
    printRatio(table, "statistics: correct key, recorded / not recorded", KeyRecorded, KeyAlone, "target <= 1.1x");
    printRatio(table, "statistics: key + repaint, window open / closed", KeyRepaintOpen, KeyRepaintClosed,
               "target <= 1.2x");
    printTime(table, LineQueued, "no disk wait");
    printTime(table, OpenDatabaseCall, "after the first paint");
    printTime(table, HistoryLoad, "");
    printTime(table, WindowOpen, "target < 300 ms");
    printTime(table, TrainingOffered, "target < 20 ms");
}

} // namespace bench
