// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "HunspellDictionary.h"
#include "LayoutCharacters.h"
#include "WordList.h"

#include <QString>

namespace training {

enum class WordSource { FrequencyList, Dictionary, TrigramTable };

// Whether the word tables built into the program come first; without them the Hunspell
// dictionary does.
enum class WordTables { BuiltIn, None };

// The words exercises are made of for one layout, and where they came from.
struct Vocabulary
{
    WordList words;
    WordSource source;
    // Why the dictionary could not be used, for the window to show; done when it or a word
    // table was.
    outcome::Result<void, hunspell::Problem> dictionary = outcome::Result<void, hunspell::Problem>::done();
};

// How many pseudo-words stand in for a missing dictionary: enough that lines rarely repeat one.
constexpr int PseudoWordCount = 20000;

// The language's built-in word table; without one, the stems of its Hunspell dictionary in the
// folder; when that cannot be used, pseudo-words from the built-in trigram table.
Vocabulary loadVocabulary(const LayoutCharacters &layout, const QString &dictionaryFolder,
                          WordTables tables = WordTables::BuiltIn);

} // namespace training
