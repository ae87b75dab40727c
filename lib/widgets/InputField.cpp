// SPDX-License-Identifier: GPL-3.0-or-later
#include "InputField.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>

#include <memory>

namespace widgets {

// Takes over key, mouse and menu input of a line edit so that typing and pasting obey the limit
// and the typed-keys-only mode. keyPressEvent() turns an event into a character with
// characterOf(), lets the handler replace it and hands it to perform(), which edits the text,
// inserting through insertLimited(). Changes end in notifyIfChanged(), which compares the text
// with the last one announced, so several calls for one change emit changed() once.
InputField::InputField(QWidget *parent)
    : QLineEdit(parent)
{
    // Keys must arrive as key events to be checked; an input method would commit text past them.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // Dropped text would pass the typing limit.
    setAcceptDrops(false);
    connect(this, &QLineEdit::textChanged, this, &InputField::notifyIfChanged);
}

void InputField::setText(const QString &text)
{
    QLineEdit::setText(text);
    notifyIfChanged();
}

void InputField::clear()
{
    QLineEdit::clear();
    notifyIfChanged();
}

void InputField::notifyIfChanged()
{
    if (text() == m_notifiedText)
        return;
    // Stored before the signal: if a changed() handler sets another text, the nested call compares
    // with this one, announces the new text and ends there.
    m_notifiedText = text();
    emit changed();
}

void InputField::setTypedKeysOnly(bool typedOnly)
{
    m_typedKeysOnly = typedOnly;
    setContextMenuPolicy(typedOnly ? Qt::NoContextMenu : Qt::DefaultContextMenu);
    if (typedOnly)
        keepCaretAtEnd();
}

QChar InputField::characterOf(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    switch (event->key()) {
    case Qt::Key_Backspace:
        return QChar(Backspace);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(Enter);
    case Qt::Key_Escape:
        return QChar(Escape);
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return {};
    default:
        break;
    }
    if (modifiers & (Qt::AltModifier | Qt::MetaModifier))
        return {};
    if (modifiers & Qt::ControlModifier) {
        if (event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
            return QChar(char16_t(event->key() - Qt::Key_A + 1));
        const QString text = event->text();
        if (text.size() == 1 && text.at(0).unicode() < 32)
            return text.at(0);
        return {};
    }
    const QString text = event->text();
    if (text.size() != 1 || text.at(0).unicode() == 127)
        return {};
    return text.at(0);
}

bool InputField::isShortcutCharacter(const QKeyEvent *event)
{
    if (!(event->modifiers() & (Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

void InputField::keyPressEvent(QKeyEvent *event)
{
    // A keyDown() slot or the key-press handler may delete the field, so this is checked after
    // each before members are used.
    QPointer<InputField> self(this);
    emit keyDown(event->key(), event->modifiers());
    if (!self)
        return;

    if (isShortcutCharacter(event)) {
        event->ignore();
        return;
    }
    QChar key = characterOf(event);
    if (key.isNull()) {
        // Reached by paste keys without a character code, such as Shift+Insert; the base class
        // would paste past the limit.
        if (event->matches(QKeySequence::Paste)) {
            perform(QChar(Paste));
            return;
        }
        QLineEdit::keyPressEvent(event);
        if (m_typedKeysOnly)
            keepCaretAtEnd();
        return;
    }
    // The handler can swallow the key by setting it to null, because perform() inserts nothing for
    // codes below 32 other than an enabled tab.
    if (m_keyPressHandler)
        m_keyPressHandler(key);
    if (self) {
        perform(key);
        notifyIfChanged();
    }
    // Accepted whatever perform() did, so Enter and Escape do not go on to the parent, for example
    // to press a dialog's default button or close it.
    event->accept();
}

void InputField::perform(QChar key)
{
    switch (key.unicode()) {
    case Backspace:
        if (m_typedKeysOnly)
            keepCaretAtEnd();
        backspace();
        return;
    case Copy:
        copy();
        return;
    case Paste:
        if (!m_typedKeysOnly)
            insertLimited(QGuiApplication::clipboard()->text());
        return;
    case Cut:
        if (!m_typedKeysOnly && hasSelectedText()) {
            copy();
            // Inserting an empty text replaces the selection with nothing.
            insertLimited(QString());
        }
        return;
    case Undo:
        if (!m_typedKeysOnly)
            undo();
        return;
    case SelectAll:
        if (!m_typedKeysOnly)
            selectAll();
        return;
    case Tab:
        if (m_typesTabs)
            break;
        return;
    default:
        break;
    }
    if (key.unicode() < 32 && key.unicode() != Tab)
        return;
    if (m_typedKeysOnly)
        keepCaretAtEnd();
    insertLimited(QString(key));
}

void InputField::insertLimited(const QString &text)
{
    // Selected text counts as free room because the insertion replaces it: limit 10, 8 characters,
    // 3 of them selected, leaves 5.
    const int room = m_typingLimit - (this->text().size() - selectedText().size());
    if (room <= 0 && !text.isEmpty())
        return;
    QString accepted = text;
    // Done before the cut to length, so that a dropped carriage return uses no room: "a\r\nb"
    // becomes "a b", 3 characters.
    accepted.remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    insert(accepted.left(qMax(0, room)));
}

void InputField::keepCaretAtEnd()
{
    if (hasSelectedText() || cursorPosition() != text().size())
        end(false);
}

void InputField::focusInEvent(QFocusEvent *event)
{
    // The base class may select the whole text on keyboard focus, and the next key would then
    // replace it; the caret is put back at the end afterwards.
    QLineEdit::focusInEvent(event);
    if (m_typedKeysOnly)
        keepCaretAtEnd();
}

void InputField::mousePressEvent(QMouseEvent *event)
{
    if (!m_typedKeysOnly)
        return QLineEdit::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

void InputField::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_typedKeysOnly)
        QLineEdit::mouseMoveEvent(event);
}

void InputField::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_typedKeysOnly)
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection()) {
        // A middle click pastes the X11 selection; handling it here applies the limit, which the
        // base class would not.
        insertLimited(clipboard->text(QClipboard::Selection));
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void InputField::contextMenuEvent(QContextMenuEvent *event)
{
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    if (QAction *paste = menu->findChild<QAction *>(QStringLiteral("edit-paste"))) {
        // The standard action is wired to the base class's own paste. That connection is dropped,
        // so the text is inserted once, through perform() and its limit.
        disconnect(paste, &QAction::triggered, nullptr, nullptr);
        connect(paste, &QAction::triggered, this, [this] { perform(QChar(Paste)); });
    }
    menu->exec(event->globalPos());
}

void InputField::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click would select a word, so typed-keys-only mode drops it.
    if (!m_typedKeysOnly)
        QLineEdit::mouseDoubleClickEvent(event);
}

} // namespace widgets
