// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

// A simulated typist who learns: each key has a time and an error rate that improve with every
// press of it (a power law of practice). The typist works once through training exercises made
// from their own history, once through the starter exercises in order (each until its pass meets
// the targets), and the exercises each way needs until every Russian letter is mastered are
// counted. Three models of learning, since the answer depends on the model:
// - hard keys: two keys ("ж" and "щ") three times as slow and as error-prone to learn as the rest;
// - even keys: every letter equally hard;
// - shared learning: the hard keys, but half of what is learnt carries over between keys (half
//   of each key's learnable part shrinks with the typist's practice of all keys, per key).
namespace bench {

enum class LearningModel { HardKeys, EvenKeys, SharedLearning };

struct TypistFigures
{
    LearningModel model = LearningModel::HardKeys;
    // Exercises typed until every letter was mastered; nothing when not within the limit.
    std::optional<int> training;
    std::optional<int> starter;
    int limit = 0;
    int typists = 0;
};

// The median over several typists (seeds) of each way's count, for each model.
std::vector<TypistFigures> simulateTypists();
void printTypistFigures(const std::vector<TypistFigures> &figures);
std::string modelName(LearningModel model);

} // namespace bench
