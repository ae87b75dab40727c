// SPDX-License-Identifier: GPL-3.0-or-later
#include "EventSound.h"

#include "DesktopSoundSettings.h"

#include <QApplication>

#include <canberra.h>

namespace sound {
namespace {

// Every bell is played under this id, so that the next one can cancel it.
constexpr uint32_t BellId = 1;

} // namespace

EventSound::EventSound(QObject *parent)
    : QObject(parent)
    , m_applicationName(QCoreApplication::applicationName().toUtf8())
    , m_applicationId(QGuiApplication::desktopFileName().toUtf8())
{
    // Queued to this object's thread, where the window system's bell may be rung.
    connect(
        this, &EventSound::rung, this,
        [](bool bySoundServer) {
            if (!bySoundServer)
                QApplication::beep();
        },
        Qt::QueuedConnection);
    m_thread = std::thread([this] { ringWhenDue(); });
}

EventSound::~EventSound()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
    close();
}

void EventSound::play()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_bellDue = true;
    }
    m_wake.notify_one();
}

void EventSound::ringWhenDue()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_bellDue || m_stopping; });
        if (m_stopping)
            return;
        m_bellDue = false;
        lock.unlock();
        const Outcome outcome = ring();
        if (outcome == Outcome::SwitchedOff)
            emit silenced();
        else
            emit rung(outcome == Outcome::Played);
        lock.lock();
    }
}

EventSound::Outcome EventSound::ring()
{
    // Read at every bell: the user may change them while the program runs.
    const DesktopSoundSettings desktop = DesktopSoundSettings::read();
    if (!desktop.eventSounds)
        return Outcome::SwitchedOff;
    if (!m_context && !open())
        return Outcome::Failed;
    if (!desktop.themeName.isEmpty())
        ca_context_change_props(m_context, CA_PROP_CANBERRA_XDG_THEME_NAME, desktop.themeName.constData(), nullptr);
    ca_context_cancel(m_context, BellId);
    const int result = ca_context_play(m_context, BellId, CA_PROP_EVENT_ID, "bell",
                                       // Kept by the server after the first bell: the next ones
                                       // read no file and outlive this program.
                                       CA_PROP_CANBERRA_CACHE_CONTROL, "permanent", nullptr);
    if (result == CA_SUCCESS)
        return Outcome::Played;
    // A theme without a bell stays so; anything else may be a server that went away, so the
    // next bell connects afresh.
    if (result != CA_ERROR_NOTFOUND)
        close();
    return Outcome::Failed;
}

bool EventSound::open()
{
    if (ca_context_create(&m_context) != CA_SUCCESS) {
        m_context = nullptr;
        return false;
    }
    ca_context_change_props(m_context, CA_PROP_APPLICATION_NAME, m_applicationName.constData(), CA_PROP_APPLICATION_ID,
                            m_applicationId.constData(), nullptr);
    if (ca_context_open(m_context) != CA_SUCCESS) {
        close();
        return false;
    }
    return true;
}

void EventSound::close()
{
    if (m_context)
        ca_context_destroy(m_context);
    m_context = nullptr;
}

} // namespace sound
