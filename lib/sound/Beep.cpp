// SPDX-License-Identifier: GPL-3.0-or-later
#include "Beep.h"

#include "EventSound.h"

#include <QCoreApplication>
#include <QPointer>

namespace sound {
namespace {

int g_beeps = 0;

} // namespace

EventSound &beepSound()
{
    // Made at the first beep rather than at start-up, and gone with the application.
    static QPointer<EventSound> sound;
    if (!sound)
        sound = new EventSound(qApp);
    return *sound;
}

void beep()
{
    ++g_beeps;
    beepSound().play();
}

int beepCount()
{
    return g_beeps;
}

} // namespace sound
