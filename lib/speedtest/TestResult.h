// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "KeyboardLayout.h"

#include <QChar>
#include <QPair>
#include <QString>
#include <QVector>

#include <optional>

namespace speedtest {

// The tests last one, three or five minutes.
constexpr int Durations[] = {1, 3, 5};
// The usual convention of typing tests: a word is five characters, spaces and marks included.
constexpr int CharactersPerWord = 5;
constexpr qint64 MsPerMinute = 60000;

// What one minute of a test brought.
struct MinuteFigures
{
    int correct = 0;
    int errors = 0;

    friend bool operator==(const MinuteFigures &a, const MinuteFigures &b)
    {
        return a.correct == b.correct && a.errors == b.errors;
    }
};

// A character of the text and how many wrong keys were typed where it was expected.
using Missed = QPair<QChar, int>;

// One finished test.
struct TestResult
{
    // Milliseconds since the epoch: the end of the test's time.
    qint64 finishedAt = 0;
    keyboard::Layout layout = keyboard::Layout::Russian;
    int minutes = 1;
    // The text's seed: the same seed gives the same text.
    quint32 seed = 0;
    // Each correct key typed one character of the text; each wrong key was counted and left
    // the typist at the same character.
    int correct = 0;
    int errors = 0;
    QVector<MinuteFigures> perMinute;
    // The characters missed, the most often missed first.
    QVector<Missed> missed;

    int keys() const { return correct + errors; }
    // Correct characters a minute of the test's whole time.
    double speed() const;
    double wordsPerMinute() const { return speed() / CharactersPerWord; }
    // Correct keys of all keys, in per cent; 100 without a key.
    double accuracy() const;

    friend bool operator==(const TestResult &a, const TestResult &b);
};

// What a test must reach to be passed; 0 for a figure that is not asked for.
struct TestTargets
{
    // Correct characters a minute.
    int speed = 0;
    // In per cent.
    int accuracy = 0;

    bool isSet() const { return speed > 0 || accuracy > 0; }
};

// The best of the tests: the fastest, of equally fast ones the most accurate, of those the
// first; -1 for none.
int bestTest(const QVector<TestResult> &tests);

enum class Grade { NoTargets, Passed, NotPassed };

// Passed when the speed and the accuracy each reach their target, as rounded for showing.
Grade gradeOf(const TestResult &result, const TestTargets &targets);
// "Норматив выполнен", "Норматив не выполнен: …", empty without targets.
QString gradeText(const TestResult &result, const TestTargets &targets);
// "150 зн/мин и 95 %" for the targets that are set.
QString targetsText(const TestTargets &targets);

// How the statistics file names the test's language: "ru" or "en".
QString languageCode(keyboard::Layout layout);
std::optional<keyboard::Layout> layoutOfCode(const QString &code);
QString languageName(keyboard::Layout layout);

// The per-minute figures as JSON, [[correct, errors], …], and back; none for text that is not
// such an array of figures a person can type.
QString perMinuteToJson(const QVector<MinuteFigures> &minutes);
std::optional<QVector<MinuteFigures>> perMinuteFromJson(const QString &json);
// The missed characters as JSON, [["к", 3], …], and back.
QString missedToJson(const QVector<Missed> &missed);
std::optional<QVector<Missed>> missedFromJson(const QString &json);

} // namespace speedtest
