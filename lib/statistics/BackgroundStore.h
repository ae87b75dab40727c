// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Checkpointer.h"
#include "History.h"
#include "Records.h"
#include "Result.h"
#include "TestResult.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace statistics {

class Database;

// What opening the statistics file found: whether it is open, or why not, and what it holds.
struct OpenResult
{
    explicit OpenResult(outcome::Result<> opened)
        : outcome(std::move(opened))
    {}

    outcome::Result<> outcome;
    History history;
    QHash<QString, QString> values;
    QVector<speedtest::TestResult> speedTests;
};

// The statistics file on a thread of its own, so that no key of the practice waits for the
// disk: every call only queues its work and returns. Work is done in the order it was
// queued; the answers come back on the thread that made this object.
// Lines and passes that cannot be written (a full disk, a lock held too long) are kept, in
// order, and written before anything newer once a write succeeds again; the store tries again
// by itself every RetryMs.
class BackgroundStore : public QObject
{
    Q_OBJECT

public:
    static constexpr int RetryMs = 2000;
    // How long the store may take to finish when it is destroyed without finish().
    static constexpr int FinishMs = 3000;
    // Lines and passes kept while the file cannot be written: hours of typing.
    static constexpr int MaxUnwritten = 20000;
    // Records between two copies of the write-ahead log into the file.
    static constexpr int CheckpointEvery = 50;

    explicit BackgroundStore(QObject *parent = nullptr);
    // Finishes the queued writes first, within FinishMs.
    ~BackgroundStore() override;

    void open(const QString &path, int busyTimeoutMs, std::function<void(const OpenResult &)> done);
    void recordLine(const LineRecord &line);
    void recordPass(const PassRecord &pass);
    void recordSpeedTest(const speedtest::TestResult &test);
    void setValue(const QString &name, const QString &value);
    void clear();
    // Lines and passes recorded after this call also go to the outbox for the class's server.
    void setQueueingForClass(bool on);

    // Returns once everything queued so far is done; for the tests.
    void waitUntilIdle();
    // Writes what was queued, taking at most about timeoutMs whatever the file does (a lock
    // never released, an endless query), then stops the store for good. Returns what could
    // not be written, in the user's words, as its failure.
    outcome::Result<> finish(int timeoutMs);

signals:
    // A write failed; the text says why, with the path.
    void writeFailed(const QString &error);
    // A line, a pass or a test is in the outbox for the class's server.
    void queuedForClass();
    // A write succeeded after one had failed: the file is being written again.
    void writesResumed();

private:
    struct Unwritten
    {
        bool isPass = false;
        LineRecord line;
        PassRecord pass;
        std::optional<speedtest::TestResult> test;
    };

    void post(std::function<void(Database &)> work);
    // Runs on the store's thread: keeps a record and writes whatever is kept, oldest first.
    void keep(Unwritten record);
    void writeKept();
    // Runs on the store's thread: says a failure, or the first success after one.
    void report(const outcome::Result<> &result);

    QThread m_thread;
    QObject *m_context;
    std::unique_ptr<Database> m_database;
    // Set when the store must give up whatever it is doing.
    std::atomic_bool m_stop = false;
    bool m_finished = false;
    // Used on the store's thread only, and read by finish() once it has ended.
    bool m_failing = false;
    QString m_lastError;
    std::deque<Unwritten> m_unwritten;
    int m_droppedLines = 0;
    int m_droppedPasses = 0;
    QTimer *m_retry = nullptr;
    // The writer's commits never wait for the disk: the copies into the file are its.
    Checkpointer m_checkpointer;
    int m_sinceCheckpoint = 0;
};

} // namespace statistics
