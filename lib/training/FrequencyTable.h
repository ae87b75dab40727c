// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LayoutCharacters.h"
#include "WordList.h"

#include <QByteArray>

#include <optional>

// The word tables built into the program: the most frequent word forms of a language that the
// language's Hunspell dictionary accepts, one "RANK<TAB>WORD<TAB>COUNT" a line, most frequent
// first ('#' starts a comment). Made by data/make_words.py.
namespace training::frequency {

// Fewer usable words than this make the table garbage.
constexpr qsizetype MinimumWords = 50;

// The table of the language, or none when the program has none for it.
std::optional<WordList> builtIn(const LayoutCharacters &layout);

// The words of the layout's lower-case letters; none when there are too few. Lines out of
// order or without a rank, a word and a positive count are left out.
std::optional<WordList> parse(const QByteArray &tsv, const LayoutCharacters &layout);

} // namespace training::frequency
