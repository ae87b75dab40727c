// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

#include <functional>

namespace widgets {

// A single-line edit with the key and change events the windows rely on:
//  keyDown(key, modifiers) comes first; then the key-press handler sees each character key
//  (Backspace 8, Enter 13, Escape 27, Ctrl+letter 1..26 included) before the field acts on it
//  and may replace it; then the field inserts a printable character or performs a control
//  character's action. changed() follows every real change of the text, synchronously, also
//  for assignments made inside a changed() handler.
class InputField : public QLineEdit
{
    Q_OBJECT
    // Limits typing and pasting, not assignments.
    Q_PROPERTY(int typingLimit READ typingLimit WRITE setTypingLimit)
    // Only typed keys reach the text, each at its end: no paste, no drop, no moving the caret.
    Q_PROPERTY(bool typedKeysOnly READ typedKeysOnly WRITE setTypedKeysOnly)
    // Ctrl+I types a tab character, so that lines holding tabs can be typed.
    Q_PROPERTY(bool typesTabs READ typesTabs WRITE setTypesTabs)

public:
    enum ControlCharacter : char16_t {
        SelectAll = 1,
        Copy = 3,
        Backspace = 8,
        Tab = 9,
        Enter = 13,
        Paste = 22,
        Cut = 24,
        Undo = 26,
        Escape = 27,
    };

    using KeyPressHandler = std::function<void(QChar &key)>;

    explicit InputField(QWidget *parent = nullptr);

    // Every real change raises changed() exactly once, whichever way it was made.
    void setText(const QString &text);
    void clear();

    void setKeyPressHandler(KeyPressHandler handler) { m_keyPressHandler = std::move(handler); }

    int typingLimit() const { return m_typingLimit; }
    void setTypingLimit(int limit) { m_typingLimit = limit; }
    bool typedKeysOnly() const { return m_typedKeysOnly; }
    void setTypedKeysOnly(bool typedOnly);
    bool typesTabs() const { return m_typesTabs; }
    void setTypesTabs(bool types) { m_typesTabs = types; }

    // The character code a key event stands for, or a null QChar for keys without one.
    static QChar characterOf(const QKeyEvent *event);
    // Alt or Meta with a character key: a menu or desktop shortcut, which types nothing into a
    // field. AltGr characters come without these modifiers and still type.
    static bool isShortcutCharacter(const QKeyEvent *event);

signals:
    void keyDown(int key, Qt::KeyboardModifiers modifiers);
    void changed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void perform(QChar key);
    void insertLimited(const QString &text);
    void keepCaretAtEnd();
    void notifyIfChanged();

    KeyPressHandler m_keyPressHandler;
    QString m_notifiedText;
    int m_typingLimit = 32767;
    bool m_typedKeysOnly = false;
    bool m_typesTabs = false;
};

} // namespace widgets
