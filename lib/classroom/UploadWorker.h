// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LocalOutbox.h"
#include "ServerAddress.h"
#include "ServerConnection.h"
#include "UploadStatus.h"
#include "Uploader.h"

#include <QHash>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <memory>

namespace classroom {

// The uploader's side on its own thread: the local outbox, the server's connection and the
// timer of the next try. Only Uploader makes it.
class UploadWorker : public QObject
{
    Q_OBJECT

public:
    UploadWorker(const QString &statisticsPath, const ServerAddress &address, UploadTiming timing,
                 std::shared_ptr<std::atomic<bool>> stopping);

    void setPassword(const QString &password) { m_address.password = password; }
    void start();
    void wake();
    void retryNow();

signals:
    void statusChanged(const classroom::UploadStatus &status);

private:
    void attempt();
    bool connectToServer();
    // False when the server could not be used; taken gets the records the server has now.
    bool sendBatch(const QVector<LocalOutbox::Record> &records, QVector<LocalOutbox::Record> &taken);
    // Sends the records of this kind with its statement; done when there were none.
    outcome::Result<> sendKind(const QVector<LocalOutbox::Record> &records, const char *kind, const QString &statement);
    void failed(Problem problem, const QString &message);
    // The server's failure of this sending, of the kind the connection noted.
    void failedOnServer(const outcome::Result<> &sent);
    void refreshCounts();
    void publish();
    bool stopping() const { return m_stopping->load(); }

    QString m_statisticsPath;
    ServerAddress m_address;
    UploadTiming m_timing;
    std::shared_ptr<std::atomic<bool>> m_stopping;
    LocalOutbox m_outbox;
    std::unique_ptr<ServerConnection> m_server;
    QTimer m_timer;
    int m_retryMs = 0;
    bool m_waitingForRetry = false;
    UploadStatus m_status;
    // The records the server refused in this run, by id: whether each is a pass. They stay in
    // the file and are offered again when the program next starts.
    QHash<qint64, bool> m_setAside;
};

} // namespace classroom
