// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ServerAddress.h"
#include "UploadStatus.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QThread;

namespace classroom {

class UploadWorker;

// When the uploader tries again, and how much it sends at once.
struct UploadTiming
{
    int firstRetryMs = 1000;
    int longestRetryMs = 5 * 60 * 1000;
    // How often an idle uploader looks into the outbox without being woken.
    int idleCheckMs = 30 * 1000;
    // How many records go in one statement.
    int batchSize = 500;
};

// Sends the outbox of statistics.sqlite to the class's server from a thread of its own, so
// that no key, no start-up and no close waits for the network. Every record carries the UUID
// made when it was recorded and the server ignores a UUID it has (ON CONFLICT DO NOTHING);
// a record leaves the outbox only after the server has taken it. So a lost answer, a dropped
// connection or a killed program sends a record again, and it is counted once. After a
// failure the next try waits from firstRetryMs, doubling up to longestRetryMs.
class Uploader : public QObject
{
    Q_OBJECT

public:
    // Nothing happens before start(), which starts the thread. The address's password, if any, is the one used; without
    // one libpq looks in its own places.
    Uploader(const QString &statisticsPath, const ServerAddress &address, UploadTiming timing = UploadTiming(),
             QObject *parent = nullptr);
    // Waits a moment for the thread; one still waiting for the server is left to end on its own
    // or with the process (its local writes are transactions, so nothing is left half done).
    ~Uploader() override;

    // The password the user typed, when it comes from the secret store after the uploader was made.
    void setPassword(const QString &password);
    void start();
    // Something new is in the outbox; sent now unless a retry is being waited for.
    void wake();
    // Sends at once, even while waiting for a retry; for a "try again" of the user.
    void retryNow();

    UploadStatus status() const { return m_status; }

signals:
    // On the thread that made the uploader.
    void statusChanged(const classroom::UploadStatus &status);

private:
    QThread *m_thread;
    UploadWorker *m_worker;
    std::shared_ptr<std::atomic<bool>> m_stopping;
    UploadStatus m_status;
    bool m_started = false;
};

} // namespace classroom
