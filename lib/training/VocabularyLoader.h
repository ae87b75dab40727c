// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "KeyboardLayout.h"
#include "Vocabulary.h"

#include <QObject>
#include <QString>

#include <map>
#include <set>

namespace training {

// Reads the vocabularies of the program's layouts on a worker thread, so that no window waits
// for a dictionary: load() only starts the reading, loaded() says when a layout's words are
// there. Each layout is read once and kept. A loader destroyed while reading does not wait:
// the reading runs out on its own and its words are dropped.
class VocabularyLoader : public QObject
{
    Q_OBJECT

public:
    // The system's dictionaries unless a folder is given.
    explicit VocabularyLoader(const QString &dictionaryFolder = QString(), WordTables tables = WordTables::BuiltIn,
                              QObject *parent = nullptr);

    // Starts reading the layout's vocabulary unless it is read or being read; nothing for the
    // desktop's layout. Returns at once.
    void load(keyboard::Layout layout);
    // The layout's vocabulary once it is read; null before, and for the desktop's layout.
    const Vocabulary *vocabulary(keyboard::Layout layout) const;
    bool isLoading(keyboard::Layout layout) const { return m_loading.count(layout) != 0; }

signals:
    // The layout's vocabulary is there (from the dictionary or, failing it, pseudo-words).
    void loaded(keyboard::Layout layout);

private:
    QString m_dictionaryFolder;
    WordTables m_tables;
    std::map<keyboard::Layout, Vocabulary> m_vocabularies;
    std::set<keyboard::Layout> m_loading;
};

} // namespace training
