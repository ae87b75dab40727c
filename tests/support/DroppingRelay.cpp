// SPDX-License-Identifier: GPL-3.0-or-later
#include "DroppingRelay.h"

#include <QTcpSocket>

DroppingRelay::DroppingRelay(int serverPort, QObject *parent)
    : QObject(parent)
    , m_serverPort(serverPort)
{
    connect(&m_server, &QTcpServer::newConnection, this, &DroppingRelay::accept);
}

bool DroppingRelay::listen()
{
    // Port 0 lets the system pick a free port, which port() reports once this has succeeded.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

void DroppingRelay::accept()
{
    while (QTcpSocket *client = m_server.nextPendingConnection()) {
        ++m_openClients;
        // The count falls when the socket object is destroyed, not at the disconnect;
        // deleteLater() leaves that to the event loop.
        connect(client, &QObject::destroyed, this, [this] { --m_openClients; });
        if (m_hanging) {
            connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            continue;
        }
        auto *upstream = new QTcpSocket(client);
        // Set once a marked request went up: the next bytes from the server are its answer.
        auto *answerToDrop = new bool(false);
        // Both lambdas below hold this pointer, so the flag belongs to one connection and is freed
        // with its client socket.
        connect(client, &QObject::destroyed, [answerToDrop] { delete answerToDrop; });
        const auto forwardRequest = [this, client, upstream, answerToDrop] {
            // Bytes that arrive before the upstream connection is up stay in the client's buffer;
            // the connected signal runs this again to send them.
            if (upstream->state() != QAbstractSocket::ConnectedState)
                return;
            const QByteArray request = client->readAll();
            const bool marked = !m_marker.isEmpty() && request.contains(m_marker);
            if (marked) {
                // Cleared at the first match, so one marker costs one answer across all
                // connections.
                m_marker.clear();
                *answerToDrop = true;
            }
            upstream->write(request);
            if (marked && m_markedRequestSent) {
                // The bytes must be on their way before whoever listens acts on it.
                upstream->flush();
                m_markedRequestSent();
            }
        };
        connect(client, &QTcpSocket::readyRead, this, forwardRequest);
        connect(upstream, &QTcpSocket::connected, this, forwardRequest);
        connect(upstream, &QTcpSocket::readyRead, this, [this, client, upstream, answerToDrop] {
            const QByteArray answer = upstream->readAll();
            if (*answerToDrop) {
                ++m_drops;
                // abort() closes at once, so the client sees its connection end without the
                // swallowed bytes.
                upstream->abort();
                client->abort();
                client->deleteLater();
                return;
            }
            client->write(answer);
        });
        connect(client, &QTcpSocket::disconnected, client, [client, upstream] {
            upstream->disconnectFromHost();
            client->deleteLater();
        });
        // When the server closes first, the client is closed too, but only after the answer bytes
        // already written to it are sent.
        connect(upstream, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
        upstream->connectToHost(QHostAddress::LocalHost, quint16(m_serverPort));
    }
}
