// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyboardLayoutFilter.h"

#include "KeyboardLayout.h"

#include <QAbstractScrollArea>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace widgets {

namespace {

// X11 key state bits: Caps Lock, and the level-3 shift that AltGr sets in the usual keymaps.
constexpr quint32 kX11LockMask = 0x2;
constexpr quint32 kX11Mod5Mask = 0x80;

bool isTextEditor(const QObject *object)
{
    return qobject_cast<const QLineEdit *>(object) || qobject_cast<const QPlainTextEdit *>(object)
           || qobject_cast<const QTextEdit *>(object);
}

bool isTextEntry(const QObject *receiver)
{
    if (isTextEditor(receiver))
        return true;
    const auto *area = qobject_cast<const QAbstractScrollArea *>(receiver ? receiver->parent() : nullptr);
    return area && area->viewport() == receiver && isTextEditor(area);
}

// The toolkit's dialogs (file names, colour values) take the desktop's characters: a path is
// typed in the desktop's layout, whichever language the practice uses.
bool isInToolkitDialog(const QObject *receiver)
{
    const auto *widget = qobject_cast<const QWidget *>(receiver);
    return widget && qobject_cast<const QDialog *>(widget->window());
}

bool isX11Platform()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Wayland and offscreen give no lock state with the key, so a letter whose case disagrees with
// Shift tells that Caps Lock is on.
bool capsLockOn(const QKeyEvent &event, bool shift)
{
    if (isX11Platform())
        return event.nativeModifiers() & kX11LockMask;
    const QString text = event.text();
    if (text.size() != 1 || !text.at(0).isLetter())
        return false;
    return text.at(0).isUpper() != shift;
}

bool hasOtherModifiers(const QKeyEvent &event)
{
    if (event.modifiers() & ~Qt::KeyboardModifiers(Qt::ShiftModifier))
        return true;
    return isX11Platform() && (event.nativeModifiers() & kX11Mod5Mask);
}

// The character the active program layout puts on the key, or a null QChar when the key
// should reach the widget as the desktop delivered it.
QChar programCharacter(const QKeyEvent &event)
{
    if (event.nativeScanCode() == 0 || hasOtherModifiers(event) || event.text().size() > 1)
        return {};
    const bool shift = event.modifiers() & Qt::ShiftModifier;
    return keyboard::characterAt(keyboard::active(), event.nativeScanCode(), shift, capsLockOn(event, shift));
}

} // namespace

KeyboardLayoutFilter::KeyboardLayoutFilter(QObject *parent)
    : QObject(parent)
{}

bool KeyboardLayoutFilter::eventFilter(QObject *watched, QEvent *event)
{
#ifdef Q_OS_WIN
    // The system layout activated by keyboard::activate already delivers the right characters.
    Q_UNUSED(watched)
    Q_UNUSED(event)
    return false;
#else
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    if (keyEvent == m_sending || !isTextEntry(watched) || isInToolkitDialog(watched))
        return false;
    return translate(watched, keyEvent);
#endif
}

bool KeyboardLayoutFilter::translate(QObject *receiver, QKeyEvent *event)
{
    const QChar character = programCharacter(*event);
    if (character.isNull() || event->text() == QString(character))
        return false;

    QKeyEvent translated(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                         event->nativeVirtualKey(), event->nativeModifiers(), QString(character), event->isAutoRepeat(),
                         event->count(), event->device());
    QKeyEvent *const outer = m_sending;
    m_sending = &translated;
    QCoreApplication::sendEvent(receiver, &translated);
    m_sending = outer;

    // The rewritten event has already gone up to the parents if the field ignored it; accepting
    // the original keeps them from getting the key a second time.
    event->accept();
    return true;
}

} // namespace widgets
