// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QKeyEvent;

namespace widgets {

// Installed once on the application: rewrites the text of key events bound for the program's
// text fields to the active program layout. The fields of dialogs (the file and colour dialogs)
// keep the desktop's characters.
//
// The key is found by its native scan code; the rewritten event keeps key(), the modifiers and
// all native values of the original and only carries the layout's character as its text.
// Caps Lock is read from the X11 state mask on xcb; elsewhere it is guessed from the case of the
// letter the desktop delivered, so on those platforms it is taken as off for keys whose desktop
// character is not a letter.
class KeyboardLayoutFilter : public QObject
{
    Q_OBJECT
public:
    explicit KeyboardLayoutFilter(QObject *parent = nullptr);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool translate(QObject *receiver, QKeyEvent *event);

    // The event this filter is delivering right now, so it passes through untouched.
    QKeyEvent *m_sending = nullptr;
};

} // namespace widgets
