// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyboardAccessible.h"

#include "KeyboardView.h"

#include <QWidget>
#include <QWindow>

namespace statisticswindow {
namespace {

// Presents the drawn keyboard to assistive tools through one interface for the widget and one for
// each key that yields a character. The keyboard's interface makes a key's interface when it is
// first asked for, registers it with QAccessible and remembers the id by position; the destructor
// deletes them through those ids. A key's interface holds just a guarded view pointer and a scan
// code, and asks the view for text, place and state at each query. A press travels back to the
// view, which emits the same signal as for a click.
class KeyAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    KeyAccessible(KeyboardView *view, quint32 scanCode)
        : m_view(view)
        , m_scanCode(scanCode)
    {}

    // A client may still hold this interface after the view is gone. The guarded pointer is null
    // by then, and the queries below answer with empty values.
    bool isValid() const override { return !m_view.isNull(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_view.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override {}
    QAccessible::Role role() const override { return QAccessible::Button; }

    QString text(QAccessible::Text t) const override
    {
        if (!m_view || t != QAccessible::Name)
            return QString();
        return m_view->keyDescription(m_scanCode);
    }

    QRect rect() const override
    {
        if (!m_view)
            return {};
        const QRect local = m_view->keyRect(m_scanCode);
        // keyRect() is in the view's coordinates and a reader expects screen ones; mapping the
        // corner is enough, as the size stays the same.
        return QRect(m_view->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.focusable = true;
        state.focused = m_view && m_view->hasFocus() && m_view->currentKey() == m_scanCode;
        state.checkable = true;
        state.checked = m_view && m_view->isPinned(m_scanCode);
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The action interface is the second base, so its address differs from this; a plain this
        // returned as void * would point at the wrong base.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (m_view && name == pressAction())
            m_view->pressKey(m_scanCode);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<KeyboardView> m_view;
    quint32 m_scanCode;
};

} // namespace

KeyboardAccessible::KeyboardAccessible(KeyboardView *view)
    : QAccessibleWidget(view, QAccessible::Grouping)
{}

KeyboardAccessible::~KeyboardAccessible()
{
    for (const QAccessible::Id id : std::as_const(m_keys)) {
        if (id != 0)
            QAccessible::deleteAccessibleInterface(id);
    }
}

KeyboardView *KeyboardAccessible::view() const
{
    return static_cast<KeyboardView *>(widget());
}

int KeyboardAccessible::childCount() const
{
    return int(view()->characterKeys().size());
}

QAccessibleInterface *KeyboardAccessible::child(int index) const
{
    const QVector<quint32> keys = view()->characterKeys();
    if (index < 0 || index >= keys.size())
        return nullptr;
    if (m_keys.size() != keys.size())
        m_keys.resize(keys.size(), 0);
    // 0 marks a key nobody has asked for yet.
    if (m_keys[index] == 0)
        m_keys[index] = QAccessible::registerAccessibleInterface(new KeyAccessible(view(), keys[index]));
    return QAccessible::accessibleInterface(m_keys[index]);
}

int KeyboardAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    // Compares by pointer, and only with interfaces already made.
    for (int i = 0; i < m_keys.size(); ++i) {
        if (m_keys[i] != 0 && QAccessible::accessibleInterface(m_keys[i]) == child)
            return i;
    }
    return -1;
}

QAccessibleInterface *KeyboardAccessible::childAt(int x, int y) const
{
    const QVector<quint32> keys = view()->characterKeys();
    const QPoint point = view()->mapFromGlobal(QPoint(x, y));
    for (int i = 0; i < keys.size(); ++i) {
        if (view()->keyRect(keys[i]).contains(point))
            return child(i);
    }
    return nullptr;
}

QAccessibleInterface *KeyboardAccessible::focusChild() const
{
    if (!view()->hasFocus())
        return nullptr;
    // indexOf() gives -1 for a key that is not in the list, and child() turns that into null.
    return child(int(view()->characterKeys().indexOf(view()->currentKey())));
}

QAccessibleInterface *KeyboardAccessible::factory(const QString &className, QObject *object)
{
    // QAccessible offers the names of an object's class and its base classes to the factories;
    // null lets it go on looking.
    if (className == QLatin1String("statisticswindow::KeyboardView") && object && object->isWidgetType())
        return new KeyboardAccessible(static_cast<KeyboardView *>(object));
    return nullptr;
}

} // namespace statisticswindow
