#pragma once

#include "LocalOutbox.h"
#include "ServerAddress.h"
#include "ServerConnection.h"
#include "UploadStatus.h"
#include "Uploader.h"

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
    bool sendBatch(const QVector<LocalOutbox::Record> &records);
    void failed(Problem problem, const QString &message);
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
};

} // namespace classroom
