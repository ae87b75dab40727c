// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A PostgreSQL server of the test's own: initdb and pg_ctl in a temporary folder, on a free
// port of 127.0.0.1, with password (SCRAM) authentication over TCP only. When the tests run as
// root it runs as the user nobody, who owns its folder. For the tests every statement is logged,
// so that a test can read what reached the server, and nothing waits for the disk; the
// benchmarks run it as a real server would.
class PostgresServer
{
public:
    static constexpr char Superuser[] = "postgres";
    enum class Use { Tests, Benchmarks };

    explicit PostgresServer(Use use = Use::Tests);
    ~PostgresServer();
    PostgresServer(const PostgresServer &) = delete;
    PostgresServer &operator=(const PostgresServer &) = delete;

    // The folder of initdb and pg_ctl, the newest version installed; empty when there is none.
    static QString binaryFolder();

    // Makes the cluster on the first call; starts it on the same port on later calls.
    bool start();
    bool stop();
    bool isRunning() const { return m_running; }
    QString error() const { return m_error; }

    int port() const { return m_port; }
    QString superuserPassword() const { return m_password; }
    // The server's log so far.
    QByteArray log() const;

    // Runs statements as the superuser in a database (one at a time, in a connection of its own).
    bool runAsSuperuser(const QString &database, const QStringList &statements);

private:
    bool run(const QString &program, const QStringList &arguments);
    bool initialise();

    std::unique_ptr<QTemporaryDir> m_folder;
    Use m_use;
    QString m_bin;
    int m_port = 0;
    QString m_password;
    QString m_error;
    bool m_initialised = false;
    bool m_running = false;
};
