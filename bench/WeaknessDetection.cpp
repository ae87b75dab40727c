// SPDX-License-Identifier: GPL-3.0-or-later
#include "WeaknessDetection.h"

#include "LayoutCharacters.h"
#include "Weakness.h"

#include <QString>

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace bench {
namespace {

using Figures = std::map<QChar, training::KeyFigures>;

// Measures how many presses it takes until the weak keys are named, and how often a key is named
// for a typist who has none. Typist describes a made-up typist and draws random histories;
// shareNamed turns each into a Weakness and gives the share of histories with the keys named.
// pressesToName raises the presses until that share is high enough, and printWeaknessDetection
// prints both tables. The seeds are fixed, so a rerun of the same program draws the same
// histories.
constexpr int DetectionSeeds = 400;
constexpr int FalseAlarmSeeds = 2000;
constexpr double TypicalErrorRate = 0.01;
constexpr double TypicalMs = 200;
constexpr double TimeScatter = 0.2;
// The other letters are typed this many times as often as the weak one.
constexpr int OthersPerWeakPress = 3;
const QString Marks = QStringLiteral(",.!?;:()\"-+=*/%№1234567890");
// Must ascend, since pressesToName returns the first count that suffices. The text "over 3000" in
// printWeaknessDetection depends on the last one.
const int PressCounts[] = {5, 10, 15, 20, 30, 40, 60, 80, 100, 150, 200, 300, 400, 600, 800, 1000, 1500, 2000, 3000};

// How one character is typed; the factor multiplies the typical time, so 1.5 means about 300 ms.
struct Key
{
    int presses;
    double errorRate;
    double timeFactor;
};

void draw(Figures &figures, QChar character, const Key &key, std::mt19937 &random)
{
    // The errors vary by seed around presses times rate: 100 presses at 5 % give 5 on average.
    std::binomial_distribution<int> errors(key.presses, key.errorRate);
    std::normal_distribution<double> scatter(0.0, TimeScatter);
    training::KeyFigures &figure = figures[character];
    figure.presses = key.presses;
    figure.errors = errors(random);
    // Only presses without an error get a time.
    for (int i = 0; i < figure.presses - figure.errors; ++i) {
        const double ms = TypicalMs * key.timeFactor * std::exp(scatter(random));
        // Times are counted in steps of 10 ms, rounded down: 237.8 ms goes under 230.
        ++figure.timesMs[int(ms / 10) * 10];
    }
}

// A Russian typist: the letters pressed `others` times each and at the typical rates, the weak
// ones as given, and, when wanted, every mark of the layout a few times.
struct Typist
{
    std::map<QChar, Key> weak;
    int others = 0;
    bool rareMarks = false;
    // Each letter's presses drawn between half and one and a half times `others`.
    bool uneven = false;

    Figures history(std::mt19937 &random, const QString &letters) const
    {
        Figures figures;
        std::uniform_real_distribution<double> spread(0.5, 1.5);
        for (const QChar letter : letters) {
            const auto found = weak.find(letter);
            if (found != weak.end()) {
                draw(figures, letter, found->second, random);
                // A weak letter keeps exactly the presses it was given; neither `others` nor
                // `uneven` touches it.
                continue;
            }
            // With 20 this gives 10 to 29 presses. The lower bound of 1 keeps every letter in the
            // history.
            const int presses = uneven ? std::max(1, int(others * spread(random))) : others;
            draw(figures, letter, {presses, TypicalErrorRate, 1.0}, random);
        }
        if (rareMarks) {
            std::uniform_int_distribution<int> few(3, 40);
            for (const QChar mark : Marks)
                draw(figures, mark, {few(random), TypicalErrorRate, 1.0}, random);
        }
        return figures;
    }
};

const training::LayoutCharacters &russian()
{
    static const training::LayoutCharacters layout = *training::LayoutCharacters::of(keyboard::Layout::Russian);
    return layout;
}

// The share of seeds in which exactly the weak keys are among those named (for a typist without
// weak keys: in which any key is named).
double shareNamed(const Typist &typist, int seeds, quint32 firstSeed)
{
    int named = 0;
    for (int seed = 0; seed < seeds; ++seed) {
        // A generator for each history, so it depends on its own seed alone and not on those drawn
        // before it.
        std::mt19937 random(firstSeed + quint32(seed));
        const training::Weakness weakness = training::Weakness::fromFigures(typist.history(random, russian().letters()),
                                                                            &russian());
        const QList<QChar> found = weakness.weakestKeys(russian());
        if (typist.weak.empty()) {
            // Without weak keys a single named key is enough to count the history as a false
            // alarm.
            named += found.isEmpty() ? 0 : 1;
            continue;
        }
        // Every weak key has to be found; other keys named beside them don't lower the share.
        bool all = true;
        for (const auto &[key, figures] : typist.weak)
            all = all && found.contains(key);
        named += all ? 1 : 0;
    }
    return double(named) / seeds;
}

// The fewest presses of each weak key with which they are all named in 95 % of the seeds.
std::optional<int> pressesToName(std::map<QChar, Key> weak)
{
    for (const int presses : PressCounts) {
        Typist typist;
        // The map is this function's own copy, so each step can overwrite the presses of the one
        // before.
        for (auto &[key, figures] : weak)
            figures.presses = presses;
        typist.weak = weak;
        // At 40 presses of the weak key, each other letter has 120.
        typist.others = presses * OthersPerWeakPress;
        // At least 380 of the 400 histories. Each step uses the same seeds.
        if (shareNamed(typist, DetectionSeeds, 7000) >= 0.95)
            return presses;
    }
    return std::nullopt;
}

void printRow(const std::string &label, const std::string &figure)
{
    std::printf("%-70s %20s\n", label.c_str(), figure.c_str());
}

} // namespace

void printWeaknessDetection()
{
    const QChar zh(u'ж');
    const QChar shch(u'щ');
    printRow("weak keys: presses of the weak key until named in 95 % of " + std::to_string(DetectionSeeds)
                 + " histories",
             "");
    // Each key lists presses, error rate and time factor. The presses stay 0 here because
    // pressesToName sets them.
    const std::pair<std::string, std::map<QChar, Key>> weakTypists[] = {
        {"  missed 3x the others' 1 %", {{zh, {0, 0.03, 1.0}}}},
        {"  missed 5x", {{zh, {0, 0.05, 1.0}}}},
        {"  missed 10x", {{zh, {0, 0.10, 1.0}}}},
        {"  missed 15x", {{zh, {0, 0.15, 1.0}}}},
        {"  two keys missed 5x", {{zh, {0, 0.05, 1.0}}, {shch, {0, 0.05, 1.0}}}},
        {"  slow 1.5x the others' 200 ms", {{zh, {0, 0.01, 1.5}}}},
        {"  slow 2x", {{zh, {0, 0.01, 2.0}}}},
        {"  slow 3x", {{zh, {0, 0.01, 3.0}}}},
    };
    for (const auto &[label, weak] : weakTypists) {
        const std::optional<int> presses = pressesToName(weak);
        printRow(label, presses ? std::to_string(*presses) : "over 3000");
    }

    printRow("no weak key: histories with a key named, of " + std::to_string(FalseAlarmSeeds), "target <= 1 %");
    // The values are the weak keys, here none, then `others`, `rareMarks` and `uneven`.
    const std::pair<std::string, Typist> evenTypists[] = {
        {"  short: 20 presses a letter", {{}, 20, false, false}},
        {"  short, uneven counts, rare marks (3-40 presses each)", {{}, 20, true, true}},
        {"  medium: 200 presses a letter, rare marks", {{}, 200, true, true}},
        {"  long: 3000 presses a letter, uneven, rare marks", {{}, 3000, true, true}},
    };
    for (const auto &[label, typist] : evenTypists) {
        char share[32];
        // One history in 2,000 is 0.05 %, so the target allows 20 with a key named.
        std::snprintf(share, sizeof share, "%.2f %%", 100 * shareNamed(typist, FalseAlarmSeeds, 1));
        printRow(label, share);
    }
}

} // namespace bench
