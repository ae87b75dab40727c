// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "KeyboardLayout.h"
#include "LineGenerator.h"
#include "Vocabulary.h"
#include "Weakness.h"

#include <QString>

#include <map>
#include <optional>

namespace training {

// Makes training exercises for the program's layouts. Each language's vocabulary is read the
// first time it is needed and kept; prepare() reads it ahead. All of it on the caller's thread:
// a window reads through VocabularyLoader instead and makes the lines with generateLines().
class Trainer
{
public:
    explicit Trainer(const QString &dictionaryFolder = QString(), WordTables tables = WordTables::BuiltIn);

    // Reads the layout's vocabulary now unless it is read already.
    void prepare(keyboard::Layout layout);
    // The layout's vocabulary, read on first use; nothing for the desktop's layout.
    const Vocabulary *vocabulary(keyboard::Layout layout);

    // Lines for the layout from the weakness figures; nothing for the desktop's layout.
    std::optional<TrainingExercise> generate(keyboard::Layout layout, const Weakness &weakness,
                                             const GenerationOptions &options);

private:
    QString m_dictionaryFolder;
    WordTables m_tables;
    std::map<keyboard::Layout, Vocabulary> m_vocabularies;
};

} // namespace training
