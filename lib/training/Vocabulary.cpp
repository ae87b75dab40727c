// SPDX-License-Identifier: GPL-3.0-or-later
#include "Vocabulary.h"

#include "FrequencyTable.h"
#include "HunspellDictionary.h"
#include "TrigramTable.h"

namespace training {
namespace {

// The pseudo-words are the same in every run, as the dictionary's words are.
constexpr quint32 PseudoWordSeed = 1;

} // namespace

// Tries the sources in turn and returns at the first that delivers, tagging the words with where
// they came from.
Vocabulary loadVocabulary(const LayoutCharacters &layout, const QString &dictionaryFolder, WordTables tables)
{
    if (tables == WordTables::BuiltIn) {
        // No table for this layout falls through to the dictionary, just as WordTables::None does.
        if (std::optional<WordList> words = frequency::builtIn(layout))
            return {std::move(*words), WordSource::FrequencyList};
    }
    outcome::Result<WordList, hunspell::Problem> read = hunspell::read(
        hunspell::filesFor(layout.language(), dictionaryFolder), layout);
    if (read)
        return {std::move(read).value(), WordSource::Dictionary};
    const TrigramTable table = TrigramTable::builtIn(layout.language());
    // Reached only after the dictionary failed, so its problem travels with the pseudo-words,
    // while the returns above keep the default "done".
    return {table.pseudoWords(layout, PseudoWordCount, PseudoWordSeed), WordSource::TrigramTable,
            read.failedAs<void>()};
}

} // namespace training
