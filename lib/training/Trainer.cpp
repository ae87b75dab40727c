// SPDX-License-Identifier: GPL-3.0-or-later
#include "Trainer.h"

#include "HunspellDictionary.h"
#include "LayoutCharacters.h"

namespace training {

// Looks up a layout's vocabulary, reading it on the first request, and hands it to
// generateLines(). An empty dictionary folder is replaced by the system's when the object is made,
// so each later read uses the same place.
Trainer::Trainer(const QString &dictionaryFolder, WordTables tables)
    : m_dictionaryFolder(dictionaryFolder.isEmpty() ? hunspell::systemFolder() : dictionaryFolder)
    , m_tables(tables)
{}

void Trainer::prepare(keyboard::Layout layout)
{
    vocabulary(layout);
}

const Vocabulary *Trainer::vocabulary(keyboard::Layout layout)
{
    const auto found = m_vocabularies.find(layout);
    if (found != m_vocabularies.end())
        return &found->second;
    const std::optional<LayoutCharacters> characters = LayoutCharacters::of(layout);
    if (!characters)
        return nullptr;
    // Nodes of a std::map stay where they are when others are inserted, so a pointer returned for
    // one layout remains good after another layout is read.
    return &m_vocabularies.emplace(layout, loadVocabulary(*characters, m_dictionaryFolder, m_tables)).first->second;
}

std::optional<TrainingExercise> Trainer::generate(keyboard::Layout layout, const Weakness &weakness,
                                                  const GenerationOptions &options)
{
    const Vocabulary *words = vocabulary(layout);
    if (!words)
        return std::nullopt;
    return generateLines(*words, weakness, options);
}

} // namespace training
