// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QTcpServer>

#include <functional>

class QTcpSocket;

// A TCP relay between a client and a server on 127.0.0.1 that can lose an answer: once a
// request holding the marker has been forwarded, the server's answer to it is swallowed and both
// connections are dropped, as when the network fails after the server did the work. After
// that (or without a marker) it forwards everything. Runs on the test's event loop.
class DroppingRelay : public QObject
{
public:
    explicit DroppingRelay(int serverPort, QObject *parent = nullptr);

    bool listen();
    int port() const { return m_server.serverPort(); }
    // The next request that contains marker loses its answer.
    void dropAnswerAfter(const QByteArray &marker) { m_marker = marker; }
    // Called right after the marked request went up to the server, before any answer can come.
    void onMarkedRequestSent(std::function<void()> sent) { m_markedRequestSent = std::move(sent); }
    int drops() const { return m_drops; }
    // From now on connections are taken and never answered, as by a server that hangs.
    void hang() { m_hanging = true; }
    // Connections of clients that are still open.
    int openClients() const { return m_openClients; }

private:
    void accept();

    QTcpServer m_server;
    int m_serverPort;
    QByteArray m_marker;
    std::function<void()> m_markedRequestSent;
    int m_drops = 0;
    bool m_hanging = false;
    int m_openClients = 0;
};
