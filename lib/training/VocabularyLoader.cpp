// SPDX-License-Identifier: GPL-3.0-or-later
#include "VocabularyLoader.h"

#include "HunspellDictionary.h"
#include "LayoutCharacters.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>

#include <memory>
#include <optional>

namespace training {

// Reads vocabularies on a pool thread and stores them on the loader's own thread. load() marks the
// layout as loading and starts a task that fills a promise; the watcher's finished signal then
// moves the result into the map and emits loaded(). The task works on copies and never touches the
// loader, so the maps need no lock.
VocabularyLoader::VocabularyLoader(const QString &dictionaryFolder, WordTables tables, QObject *parent)
    : QObject(parent)
    , m_dictionaryFolder(dictionaryFolder.isEmpty() ? hunspell::systemFolder() : dictionaryFolder)
    , m_tables(tables)
{}

void VocabularyLoader::load(keyboard::Layout layout)
{
    if (m_vocabularies.count(layout) != 0 || isLoading(layout))
        return;
    const std::optional<LayoutCharacters> characters = LayoutCharacters::of(layout);
    if (!characters)
        return;
    // QPromise can only be moved; the shared pointer lets a copyable task hold it and keeps it
    // alive until the read ends.
    auto promise = std::make_shared<QPromise<Vocabulary>>();
    auto *watcher = new QFutureWatcher<Vocabulary>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, layout] {
        watcher->deleteLater();
        // Cleared before the check for a result, so that after a read without one load() can start
        // again.
        m_loading.erase(layout);
        QFuture<Vocabulary> future = watcher->future();
        if (future.resultCount() == 0)
            return;
        // Stored before the signal, so a slot connected to loaded() already finds the words
        // through vocabulary().
        m_vocabularies.emplace(layout, future.takeResult());
        emit loaded(layout);
    });
    // The future is set after connecting, so that finished cannot be missed.
    watcher->setFuture(promise->future());
    m_loading.insert(layout);
    // The global pool, not one of this object's own: its destructor would wait for the read.
    QThreadPool::globalInstance()->start(
        [promise, characters = *characters, folder = m_dictionaryFolder, tables = m_tables] {
            promise->start();
            promise->addResult(loadVocabulary(characters, folder, tables));
            promise->finish();
        });
}

const Vocabulary *VocabularyLoader::vocabulary(keyboard::Layout layout) const
{
    const auto found = m_vocabularies.find(layout);
    return found == m_vocabularies.end() ? nullptr : &found->second;
}

} // namespace training
