// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClassServer.h"

#include "ClassWorker.h"

#include <QThread>

namespace classroom {

using namespace classroom;

namespace {

// How long closing the program waits for an answer before it leaves the thread behind.
constexpr int StopWaitMs = 2000;

} // namespace

// Neither the thread nor the worker gets a parent: Qt does not move an object that has one, and a
// parented thread would be deleted with this object even while it runs.
ClassServer::ClassServer(QObject *parent)
    : QObject(parent)
    , m_thread(new QThread)
    , m_worker(new ClassWorker)
{
    registerServerAnswers();
    m_thread->setObjectName(QStringLiteral("class window's server"));
    m_worker->moveToThread(m_thread);
    // Deletes the worker as its thread ends, on that thread; nothing else here deletes it.
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    // These signals are emitted on the worker's thread, so Qt queues them and they come out on the
    // thread of this object.
    connect(m_worker, &ClassWorker::connected, this, &ClassServer::connected);
    connect(m_worker, &ClassWorker::tableRead, this, &ClassServer::tableRead);
    connect(m_worker, &ClassWorker::studentsAdded, this, &ClassServer::studentsAdded);
    connect(m_worker, &ClassWorker::passwordsReset, this, &ClassServer::passwordsReset);
    connect(m_worker, &ClassWorker::assignmentStored, this, &ClassServer::assignmentStored);
    connect(m_worker, &ClassWorker::historyRead, this, &ClassServer::historyRead);
    connect(m_worker, &ClassWorker::myAssignmentRead, this, &ClassServer::myAssignmentRead);
    // Started last, when the connections are in place.
    m_thread->start();
}

ClassServer::~ClassServer()
{
    // Comes first, so that no answer is passed on through an object being destroyed.
    disconnect(m_worker, nullptr, this, nullptr);
    m_thread->quit();
    // quit() takes effect only once the worker is back in its event loop, so a request in progress
    // is waited for here, up to StopWaitMs. Deleting a QThread that still runs would abort the
    // program, hence the delete only after a successful wait.
    if (m_thread->wait(StopWaitMs)) {
        delete m_thread;
        return;
    }
    // Still waiting for the server: the thread goes with the program, its worker with it.
    QObject::connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
}

// The lambda holds copies of the arguments and the worker's pointer, not this: it runs later, on
// the other thread, perhaps when this object is gone. The other requests do the same.
void ClassServer::connectTo(const ServerAddress &address, const QString &password)
{
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, address, password] { worker->connectTo(address, password); },
        Qt::QueuedConnection);
}

void ClassServer::readTable(const QString &className)
{
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, className] { worker->readTable(className); }, Qt::QueuedConnection);
}

void ClassServer::addStudents(const QString &className, const QStringList &logins)
{
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, className, logins] { worker->addStudents(className, logins); },
        Qt::QueuedConnection);
}

void ClassServer::resetPasswords(const QString &className, const QStringList &logins)
{
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, className, logins] { worker->resetPasswords(className, logins); },
        Qt::QueuedConnection);
}

void ClassServer::storeAssignment(const QString &className, const Assignment &assignment)
{
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, className, assignment] { worker->storeAssignment(className, assignment); },
        Qt::QueuedConnection);
}

void ClassServer::readHistory(const QString &login)
{
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, login] { worker->readHistory(login); }, Qt::QueuedConnection);
}

void ClassServer::readMyAssignment()
{
    QMetaObject::invokeMethod(m_worker, &ClassWorker::readMyAssignment, Qt::QueuedConnection);
}

} // namespace classroom
