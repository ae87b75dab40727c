// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowFrame.h"

#include <QGuiApplication>
#include <QScreen>

namespace widgets {

// Centres by the client rectangle, within the primary screen's area free of panels; without a
// screen nothing moves.
void centreOnScreen(QWidget *window)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

} // namespace widgets
