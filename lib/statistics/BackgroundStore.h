#pragma once

#include "DatabaseResult.h"
#include "History.h"
#include "Records.h"
#include "TestResult.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>

namespace statistics {

class Database;

// What opening the statistics file found: whether it is open, or why not, and what it holds.
struct OpenResult
{
    DatabaseResult outcome = DatabaseResult::failed(QString());
    History history;
    QHash<QString, QString> values;
    QVector<speedtest::TestResult> speedTests;
};

// The statistics file on a thread of its own, so that no key of the practice waits for the
// disk: every call only queues its work and returns. Work is done in the order it was
// queued; the answers come back on the thread that made this object.
class BackgroundStore : public QObject
{
    Q_OBJECT

public:
    explicit BackgroundStore(QObject *parent = nullptr);
    // Finishes the queued writes first.
    ~BackgroundStore() override;

    void open(const QString &path, int busyTimeoutMs, std::function<void(const OpenResult &)> done);
    void recordLine(const LineRecord &line);
    void recordPass(const PassRecord &pass);
    void recordSpeedTest(const speedtest::TestResult &test);
    void setValue(const QString &name, const QString &value);
    void clear();
    // Lines and passes recorded after this call also go to the outbox for the class's server.
    void setQueueingForClass(bool on);

    // Returns once everything queued so far is done; for the tests and at exit.
    void waitUntilIdle();

signals:
    // A write failed; the text says why, with the path.
    void writeFailed(const QString &error);
    // A line, a pass or a test is in the outbox for the class's server.
    void queuedForClass();
    // A write succeeded after one had failed: the file is being written again.
    void writesResumed();

private:
    void post(std::function<void(Database &)> work);
    // Runs on the store's thread: says a failure, or the first success after one.
    void report(const DatabaseResult &result);

    QThread m_thread;
    QObject *m_context;
    std::unique_ptr<Database> m_database;
    // Used on the store's thread only.
    bool m_failing = false;
};

} // namespace statistics
