#pragma once

#include "LayoutCharacters.h"
#include "WordList.h"

#include <QString>

namespace training {

enum class WordSource { Dictionary, TrigramTable };

// The words exercises are made of for one layout, and where they came from.
struct Vocabulary
{
    WordList words;
    WordSource source;
    // Why the dictionary was not used, for the window to show; empty when it was.
    QString dictionaryProblem;
    // The problem is that there is no dictionary at all.
    bool dictionaryMissing = false;
};

// How many pseudo-words stand in for a missing dictionary: enough that lines rarely repeat one.
constexpr int PseudoWordCount = 20000;

// The language's Hunspell dictionary in the folder, or pseudo-words from the built-in trigram
// table when the dictionary cannot be used.
Vocabulary loadVocabulary(const LayoutCharacters &layout, const QString &dictionaryFolder);

} // namespace training
