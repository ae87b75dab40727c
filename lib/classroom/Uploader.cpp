// SPDX-License-Identifier: GPL-3.0-or-later
#include "Uploader.h"

#include "UploadWorker.h"

#include <QThread>

namespace classroom {

namespace {

// Runs the uploader's public calls on a worker thread by queuing them, so a caller does not wait
// for the worker's work; only the destructor waits, for at most this long. Calls queued before
// start() run once the thread does. Status comes back as a signal handled on the Uploader's
// thread, where m_status is set before listeners hear of it.
constexpr int ShutdownWaitMs = 200;

} // namespace

Uploader::Uploader(const QString &statisticsPath, const ServerAddress &address, UploadTiming timing, QObject *parent)
    : QObject(parent)
    , m_thread(new QThread)
    , m_stopping(std::make_shared<std::atomic<bool>>(false))
{
    qRegisterMetaType<classroom::UploadStatus>();
    m_thread->setObjectName(QStringLiteral("class uploader"));
    m_worker = new UploadWorker(statisticsPath, address, timing, m_stopping);
    m_worker->moveToThread(m_thread);
    connect(m_worker, &UploadWorker::statusChanged, this, [this](const UploadStatus &status) {
        m_status = status;
        emit statusChanged(status);
    });
}

Uploader::~Uploader()
{
    // A thread that was never started has no event loop to run a queued deletion.
    if (!m_thread->isRunning() && !m_started) {
        delete m_worker;
        delete m_thread;
        return;
    }
    m_stopping->store(true);
    disconnect(m_worker, nullptr, this, nullptr);
    UploadWorker *worker = m_worker;
    // The worker is deleted on its own thread, after the calls queued earlier, and then the loop
    // ends.
    QMetaObject::invokeMethod(
        worker,
        [worker] {
            delete worker;
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    // Deleting a QThread that still runs crashes the program, so a late one deletes itself when
    // finished.
    if (m_thread->wait(ShutdownWaitMs))
        delete m_thread;
    else
        QObject::connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
}

void Uploader::setPassword(const QString &password)
{
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, password] { worker->setPassword(password); }, Qt::QueuedConnection);
}

void Uploader::start()
{
    if (!m_started) {
        m_started = true;
        m_thread->start();
    }
    QMetaObject::invokeMethod(m_worker, &UploadWorker::start, Qt::QueuedConnection);
}

void Uploader::wake()
{
    QMetaObject::invokeMethod(m_worker, &UploadWorker::wake, Qt::QueuedConnection);
}

void Uploader::retryNow()
{
    QMetaObject::invokeMethod(m_worker, &UploadWorker::retryNow, Qt::QueuedConnection);
}

} // namespace classroom
