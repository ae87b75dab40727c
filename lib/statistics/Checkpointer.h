// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SqliteConnection.h"

#include <QSqlDatabase>
#include <QString>
#include <QThread>

#include <atomic>

namespace statistics {

// Copies the statistics file's write-ahead log back into the file, on a thread and a
// connection of its own. The copy waits for the disk (it flushes it), which under a heavy
// load of other programs takes seconds; done by the writer, every line finished meanwhile
// would wait with it. A passive copy never holds up the writer.
class Checkpointer
{
public:
    Checkpointer();
    // Stops within about timeoutMs of finish(), or here.
    ~Checkpointer();
    Checkpointer(const Checkpointer &) = delete;
    Checkpointer &operator=(const Checkpointer &) = delete;

    // The file to copy into; from the writer's thread once it has opened it.
    void start(const QString &path, int busyTimeoutMs);
    // Asks for a copy; one asked for while another waits is the same one.
    void request();
    // Stops, giving up a copy that takes longer than timeoutMs. The log stays: SQLite copies
    // it when the file is next opened.
    void finish(int timeoutMs);

private:
    void run();

    QThread *m_thread = nullptr;
    QString m_path;
    int m_busyTimeoutMs = 0;
    std::atomic_bool m_wanted = false;
    std::atomic_bool m_stop = false;
    SqliteConnection::Limits m_limits;
};

} // namespace statistics
