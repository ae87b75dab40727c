// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>

#include <condition_variable>
#include <mutex>
#include <thread>

struct ca_context;

namespace sound {

// The "bell" of the user's sound theme (the desktop's choice, the freedesktop theme by
// default), found by libcanberra in the user's sound folder before the system's, played by the
// desktop's sound server as an event sound, at the volume the user gives alerts; nothing when the
// user switched event sounds off. play() returns at once: a thread of the bell's own connects to the server
// at the first bell and rings. A bell rung while the last one still sounds cuts it
// short, and bells asked for faster than the server answers ring once, so fast keys never pile
// bells up. Where no sound server takes the bell, the window system's bell rings instead.
class EventSound : public QObject
{
    Q_OBJECT

public:
    explicit EventSound(QObject *parent = nullptr);
    ~EventSound() override;

    void play();

signals:
    // Once for every bell rung, from the bell's thread: whether the sound server took it.
    void rung(bool bySoundServer);
    // A bell not rung because the user switched event sounds off in the desktop's settings.
    void silenced();

private:
    enum class Outcome { Played, SwitchedOff, Failed };

    void ringWhenDue();
    Outcome ring();
    bool open();
    void close();

    // How the sound server lists the program among those playing.
    const QByteArray m_applicationName;
    const QByteArray m_applicationId;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_bellDue = false;
    bool m_stopping = false;
    // Touched only by the bell's thread while it runs.
    ca_context *m_context = nullptr;
    std::thread m_thread;
};

} // namespace sound
