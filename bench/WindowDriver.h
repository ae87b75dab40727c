// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TableReporter.h"

#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

class TfmMain;
class QWidget;

namespace bench {

// Handles everything posted so far, repaints included, as the event loop does between keys.
void settle();

// Sends one key as the keyboard delivers it: press and release, with its text.
void typeKey(QWidget *widget, QChar character);

// Shows the window and returns once its first paint is done; false if it never came.
bool showUntilPainted(QWidget &window);

// The wall-clock time a step takes, in seconds.
template <typename Step>
double secondsOf(Step step)
{
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times the measured step of each iteration: its wall-clock time is the iteration's time, and
// the slowest step is reported in the case's WorstCounter.
class StepTimer
{
public:
    explicit StepTimer(benchmark::State &state)
        : m_state(state)
    {}
    StepTimer(const StepTimer &) = delete;
    StepTimer &operator=(const StepTimer &) = delete;
    ~StepTimer() { m_state.counters[WorstCounter] = m_worst; }

    template <typename Step>
    void time(Step step)
    {
        record(secondsOf(step));
    }

    // For an iteration timed by the case itself.
    void record(double seconds)
    {
        m_state.SetIterationTime(seconds);
        m_worst = std::max(m_worst, seconds);
    }

private:
    benchmark::State &m_state;
    double m_worst = 0;
};

// Answers every message box as soon as its event loop runs, as a user pressing Enter at once
// would; the box is still built, shown and closed by the program.
class BoxAnswerer : public QObject
{
public:
    explicit BoxAnswerer(QObject *parent = nullptr);

    // The one that answers the boxes of all the windows the cases open.
    static const BoxAnswerer &instance();

    int answered() const { return m_answered; }
    QString lastText() const { return m_lastText; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_answered = 0;
    QString m_lastText;
};

// A main window on a temporary program folder, shown, kept for exercises of one size, so
// that the key cases can type into the windows of all sizes in turns. The exercises are set
// through reErz->Lines and reResult->Lines as the program sets them.
class PracticeWindow
{
public:
    static PracticeWindow &forLines(int lines);
    // Closes them all, so that the start-up cases measure a program with one window.
    static void releaseAll();

    PracticeWindow(const PracticeWindow &) = delete;
    PracticeWindow &operator=(const PracticeWindow &) = delete;
    ~PracticeWindow();

    TfmMain &window() const { return *m_window; }
    int lines() const { return m_lines; }

    // Halfway through a pass: the first half of the lines typed into the results and turned
    // to the end of the exercise, the input empty, no errors.
    void startHalfway();
    // Every line but the last typed: the next finished line ends the pass.
    void startLastLine();
    // The exercise just set, nothing typed yet.
    void startFresh();
    // Whatever was done to the exercise, the next start sets it again.
    void forgetExercise() { m_halfway = false; }
    // A new window in place of this one, as after starting the program again.
    void reopen();
    // Makes this window the active one, with the input focused, as the user types into it;
    // whatever repaints that causes are done before it returns.
    void activate() const;

    void typeKey(QChar character) const;

private:
    explicit PracticeWindow(int lines);
    void open();
    void warmUp();
    void start(int exerciseLines, int typedLines);

    int m_lines;
    QTemporaryDir m_folder;
    std::unique_ptr<TfmMain> m_window;
    bool m_halfway = false;
};

} // namespace bench
