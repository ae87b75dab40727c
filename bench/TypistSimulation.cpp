// SPDX-License-Identifier: GPL-3.0-or-later
#include "TypistSimulation.h"

#include "Coach.h"
#include "CoursePath.h"
#include "ExerciseFile.h"
#include "LayoutCharacters.h"
#include "Mastery.h"
#include "Statistics.h"

#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace bench {
namespace {

// Plays learners of Russian typing and counts the exercises they need until every letter is
// mastered. For each model and seed, simulateTypists makes two runs: byTraining asks the coach for
// a new exercise each time, byStarterExercises walks through the starter files. Both pass their
// lines to typeExercise, which takes key times and slips from Typist, moves a simulated clock and
// reports each key to Statistics, whose history then decides mastery. Each run has its own folder,
// clock and random generator, so one way's practice can't reach the other.
constexpr int ExerciseLimit = 400;
// Also the highest seed, as seeds start at 1. Being odd, it gives the median a true middle.
constexpr int Typists = 5;

// A key's first press and what practice brings it down to; the learnable part shrinks as
// (presses + 1) to the power of minus the exponent.
constexpr double FirstTimeMs = 1200;
constexpr double FloorTimeMs = 200;
constexpr double TimeExponent = 0.4;
constexpr double FirstErrorRate = 0.04;
constexpr double FloorErrorRate = 0.002;
constexpr double ErrorExponent = 0.5;
// The hard keys have three times as much to learn.
constexpr double HardFactor = 3.0;
// Key times scatter around the model's time by this factor's logarithm.
constexpr double TimeScatter = 0.2;
// Reading the error box and answering it.
constexpr qint64 BoxMs = 1500;

// The Russian letters, for the practice of all keys shared out per key.
constexpr double LetterCount = 33;
// The share of what is learnt that carries over between keys in the shared model.
constexpr double SharedShare = 0.5;

// One learner's practice: presses per character and in total. timeMs and slips read these counts
// and only pressed changes them, so a key's time and slip are asked for before it is counted. Both
// draw from one generator, so another order of calls changes the results of a seed.
class Typist
{
public:
    Typist(quint32 seed, LearningModel model)
        : m_random(seed)
        , m_model(model)
    {}

    double timeMs(QChar key)
    {
        const double learnable = (FirstTimeMs - FloorTimeMs) * factor(key);
        // After 31 presses of an ordinary key, 32 to the power of -0.4 is 0.25, which gives 200 +
        // 1000 * 0.25 = 450 ms. A hard key is then at 950 ms, having started at 3200.
        const double mean = FloorTimeMs + learnable * remaining(key, TimeExponent);
        // The exponential keeps the time above zero and scatters it by ratio: one standard
        // deviation up turns 450 ms into about 550.
        return mean * std::exp(TimeScatter * m_normal(m_random));
    }

    bool slips(QChar key)
    {
        const double learnable = (FirstErrorRate - FloorErrorRate) * factor(key);
        // An ordinary key starts at 4 % and is at 0.58 % after 99 presses; a hard one starts at
        // 11.6 % and is then at 1.34 %.
        const double rate = FloorErrorRate + learnable * remaining(key, ErrorExponent);
        return m_uniform(m_random) < rate;
    }

    void pressed(QChar key)
    {
        ++m_presses[key];
        ++m_allPresses;
    }
    qint64 allPresses() const { return m_allPresses; }

private:
    double factor(QChar key) const
    {
        if (m_model == LearningModel::EvenKeys)
            return 1.0;
        // A capital is as hard as its small letter, although pressed counts the two apart.
        const QChar lower = key.toLower();
        return lower == QChar(u'ж') || lower == QChar(u'щ') ? HardFactor : 1.0;
    }

    // The part of the learnable time or error rate still to be learnt.
    double remaining(QChar key, double exponent) const
    {
        // A key not yet pressed counts as 0, which gives 1: everything is still to be learnt.
        const double own = std::pow(m_presses.value(key) + 1.0, -exponent);
        if (m_model != LearningModel::SharedLearning)
            return own;
        // After 1,023 presses in all this is 1023 / 33 + 1 = 32, or 0.25 for times. A key never
        // pressed itself then has 0.5 * 1 + 0.5 * 0.25 = 0.625 left to learn.
        const double shared = std::pow(double(m_allPresses) / LetterCount + 1.0, -exponent);
        return (1 - SharedShare) * own + SharedShare * shared;
    }

    std::mt19937 m_random;
    LearningModel m_model;
    std::normal_distribution<double> m_normal{0.0, 1.0};
    std::uniform_real_distribution<double> m_uniform{0.0, 1.0};
    QHash<QChar, int> m_presses;
    qint64 m_allPresses = 0;
};

// Types the exercise once as the practice wants it: a wrong key brings up the box, and the line
// is typed again from its start.
void typeExercise(statistics::Statistics &statistics, Typist &typist, qint64 &now, const QStringList &lines,
                  const QString &name)
{
    statistics.exerciseReplaced(name);
    int errors = 0;
    for (const QString &line : lines) {
        statistics.positionChanged(line, 0);
        // The step is taken in the body, because a slip goes back to 0. A slip on the tenth key of
        // a 40-key line thus costs 50 presses if the second try succeeds. An empty line is
        // finished at once.
        for (int typed = 0; typed < line.size();) {
            const QChar expected = line.at(typed);
            // The clock moves before the key is reported, since Statistics reads the time through
            // the callback given to it in Run.
            now += qint64(typist.timeMs(expected));
            const bool wrong = typist.slips(expected);
            // A wrong press is practice of the expected key too, so it counts before the outcome
            // is looked at.
            typist.pressed(expected);
            if (wrong) {
                statistics.keyChecked(expected, expected == QChar(u'э') ? QChar(u'ж') : QChar(u'э'), false);
                ++errors;
                statistics.practiceInterrupted();
                now += BoxMs;
                typed = 0;
                statistics.positionChanged(line, 0);
                continue;
            }
            statistics.keyChecked(expected, expected, true);
            ++typed;
            statistics.positionChanged(line, typed);
        }
        statistics.lineFinished(line);
    }
    // Errors of retyped lines are included. byStarterExercises reads the last pass of the history
    // right after this function returns.
    statistics.passCompleted(errors);
}

// By the program's own yardstick, the one its window shows.
bool everyLetterMastered(const statistics::Statistics &statistics, const statistics::CourseTargets &targets,
                         const QString &letters)
{
    // Worked out once from the whole history and shared by all letters of the check.
    const training::Weakness weakness = statistics.weakness();
    return std::all_of(letters.cbegin(), letters.cend(), [&](QChar letter) {
        return statistics::masteryOf(statistics.history(), letter, targets, &weakness).isMastered();
    });
}

// The order of the members matters: the folder and the clock must exist before Statistics, which
// CoursePath and Coach then refer to, and destruction runs the other way round. The clock callback
// holds the address of this object, so a Run has to stay where it was made.
struct Run
{
    QTemporaryDir folder;
    qint64 now = 1'000'000;
    statistics::Statistics statistics;
    statistics::CoursePath course;
    statistics::Coach coach;
    Typist typist;

    Run(quint32 seed, LearningModel model)
        : statistics(folder.path() + QLatin1Char('/'), [this] { return now; })
        , course(statistics, folder.path() + QLatin1Char('/'))
        , coach(statistics, course)
        , typist(seed, model)
    {
        coach.setTrainingSeed(seed);
        // The words are read on a worker thread; the typist starts once they are there.
        QEventLoop loop;
        // Connected before the preparation starts, so the signal can't be missed. If the words are
        // ready at once the loop isn't entered, since an earlier quit would not end it.
        QObject::connect(&coach, &statistics::Coach::trainingReady, &loop, &QEventLoop::quit);
        coach.prepareTraining();
        if (!coach.isTrainingReady())
            loop.exec();
    }
};

// Exercises typed until every letter was mastered, and the keys pressed by then.
struct Outcome
{
    // Empty when the limit was reached first; the keys are counted even then.
    std::optional<int> exercises;
    qint64 keys = 0;
};

Outcome byTraining(quint32 seed, LearningModel model, const QString &letters)
{
    Run run(seed, model);
    QStringList offered;
    QString name;
    // The signal has to fill both variables before offerTraining returns, because typeExercise
    // uses them on the next line.
    QObject::connect(&run.coach, &statistics::Coach::exerciseOffered,
                     [&](const QStringList &lines, const QString &exercise) {
                         offered = lines;
                         name = exercise;
                     });
    for (int exercise = 1; exercise <= ExerciseLimit; ++exercise) {
        // Each exercise gets a seed of its own: typist 2's seventh uses 2007. With at most 400
        // exercises the ranges of two typists don't meet.
        run.coach.setTrainingSeed(seed * 1000 + quint32(exercise));
        run.coach.offerTraining();
        typeExercise(run.statistics, run.typist, run.now, offered, name);
        if (everyLetterMastered(run.statistics, run.course.targets(), letters))
            return {exercise, run.typist.allPresses()};
    }
    return {std::nullopt, run.typist.allPresses()};
}

Outcome byStarterExercises(quint32 seed, LearningModel model, const QString &letters,
                           const QVector<QStringList> &starters, const QStringList &names)
{
    Run run(seed, model);
    const statistics::CourseTargets targets = run.course.targets();
    int step = 0;
    for (int exercise = 1; exercise <= ExerciseLimit; ++exercise) {
        // Both lists are filled together in simulateTypists, so one index fits both; it also makes
        // sure they aren't empty.
        typeExercise(run.statistics, run.typist, run.now, starters[step], names[step]);
        const statistics::PassRecord &pass = run.statistics.history().passes().last();
        // The next exercise once this one's pass meets the targets; after the last, the first.
        if (pass.figures.accuracy() >= targets.accuracy && pass.figures.speed() >= targets.speed)
            step = (step + 1) % int(starters.size());
        if (everyLetterMastered(run.statistics, run.course.targets(), letters))
            return {exercise, run.typist.allPresses()};
    }
    return {std::nullopt, run.typist.allPresses()};
}

// Takes a copy, so sorting leaves the caller's list alone, and needs at least one count. With 120,
// 90, none, 200, none the result is 200; with three of five missing it is none.
std::optional<int> median(std::vector<std::optional<int>> counts)
{
    // Not reaching it counts as the longest.
    std::sort(counts.begin(), counts.end(), [](const auto &a, const auto &b) {
        return a.value_or(ExerciseLimit + 1) < b.value_or(ExerciseLimit + 1);
    });
    return counts[counts.size() / 2];
}

std::string text(const std::optional<int> &count)
{
    return count ? std::to_string(*count) : "over " + std::to_string(ExerciseLimit);
}

} // namespace

std::string modelName(LearningModel model)
{
    switch (model) {
    case LearningModel::HardKeys:
        return "hard keys";
    case LearningModel::EvenKeys:
        return "even keys";
    case LearningModel::SharedLearning:
        return "shared learning";
    }
    // Reached only by a value outside the enumerators. Without a default label, compilers can warn
    // when a new model has no case.
    return {};
}

std::vector<TypistFigures> simulateTypists()
{
    std::vector<TypistFigures> all;
    const QString letters = training::LayoutCharacters::of(keyboard::Layout::Russian)->letters();
    QVector<QStringList> starters;
    QStringList names;
    const QDir folder(QStringLiteral(PALTSEKHOD_EXERCISES_DIR));
    // Sorted by name, which sets the order in which the starter exercises are worked through.
    for (const QString &file : folder.entryList({QStringLiteral("ru-*.txt")}, QDir::Files, QDir::Name)) {
        // One unreadable or empty file ends the whole simulation with an empty result, so no
        // figures come from a course with gaps.
        const outcome::Result<exercise::Lines> read = exercise::load(folder.filePath(file));
        if (!read.ok() || read->lines.isEmpty())
            return all;
        starters.append(read->lines);
        names.append(folder.filePath(file));
    }
    if (starters.isEmpty())
        return all;
    for (const LearningModel model :
         {LearningModel::HardKeys, LearningModel::EvenKeys, LearningModel::SharedLearning}) {
        TypistFigures figures;
        figures.model = model;
        figures.limit = ExerciseLimit;
        figures.typists = Typists;
        std::vector<std::optional<int>> training;
        std::vector<std::optional<int>> starter;
        // Both ways and all models use the same seeds.
        for (quint32 seed = 1; seed <= Typists; ++seed) {
            const Outcome trained = byTraining(seed, model, letters);
            const Outcome started = byStarterExercises(seed, model, letters, starters, names);
            training.push_back(trained.exercises);
            starter.push_back(started.exercises);
            std::printf("simulated typist %u, %s: %s training exercises (%lld keys), %s starter exercises "
                        "(%lld keys)\n",
                        seed, modelName(model).c_str(), text(trained.exercises).c_str(),
                        static_cast<long long>(trained.keys), text(started.exercises).c_str(),
                        static_cast<long long>(started.keys));
            std::fflush(stdout);
        }
        // Each way has its own median, so the two may come from different typists.
        figures.training = median(training);
        figures.starter = median(starter);
        all.push_back(figures);
    }
    return all;
}

void printTypistFigures(const std::vector<TypistFigures> &all)
{
    const char Format[] = "%-70s %20s   %s\n";
    for (const TypistFigures &figures : all) {
        std::printf(
            Format,
            ("simulated typist, " + modelName(figures.model) + ": exercises until every letter is mastered").c_str(),
            text(figures.training).c_str(), "");
        std::printf(Format, "  the same, starter exercises in order", text(figures.starter).c_str(), "");
        std::string ratio = "not measured";
        // A ratio needs both medians; 30 against 40 exercises gives "0.75x". Counts start at 1, so
        // the divisor isn't zero.
        if (figures.training && figures.starter) {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%.2fx", double(*figures.training) / double(*figures.starter));
            ratio = buffer;
        }
        std::printf(Format, ("  training / starter, median of " + std::to_string(figures.typists) + " typists").c_str(),
                    ratio.c_str(), "target < 1x");
    }
}

} // namespace bench
