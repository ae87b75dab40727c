// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

namespace widgets {

// Runs one event handler; a failure that escapes it is shown in the error box and ends only
// that handler. Returns whether it finished.
bool runHandler(const std::function<void()> &handler);

// Connects a signal to a handler of a window through runHandler.
template <typename Sender, typename Signal, typename Window>
QMetaObject::Connection connectHandler(Sender *sender, Signal signal, Window *window, void (Window::*handler)())
{
    return QObject::connect(sender, signal, window,
                            [window, handler] { runHandler([window, handler] { (window->*handler)(); }); });
}

} // namespace widgets
