#pragma once

#include <optional>

// A simulated typist who learns: each key has a time and an error rate that improve with every
// press of it (a power law of practice), two keys ("ж" and "щ") three times as slow and as
// error-prone to learn as the rest. The typist works once through training exercises made from
// their own history, once through the starter exercises in order (each until its pass meets the
// targets), and the exercises each way needs until every Russian letter is mastered are counted.
namespace bench {

struct TypistFigures
{
    // Exercises typed until every letter was mastered; nothing when not within the limit.
    std::optional<int> training;
    std::optional<int> starter;
    int limit = 0;
    int typists = 0;
};

// The median over several typists (seeds) of each way's count.
TypistFigures simulateTypists();
void printTypistFigures(const TypistFigures &figures);

} // namespace bench
