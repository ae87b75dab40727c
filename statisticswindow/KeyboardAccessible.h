// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleWidget>
#include <QPointer>
#include <QVector>

namespace statisticswindow {

class KeyboardView;

// The drawn keyboard as a screen reader meets it: a group of its keys, each a button named by
// its character and the figure the shown map gives it ("ж, ошибок 12 %"), which pins it when
// pressed, as a click does.
class KeyboardAccessible : public QAccessibleWidget
{
public:
    explicit KeyboardAccessible(KeyboardView *view);
    ~KeyboardAccessible() override;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    // Made by QAccessible for a KeyboardView.
    static QAccessibleInterface *factory(const QString &className, QObject *object);

private:
    KeyboardView *view() const;

    // The keys' interfaces, made when first asked for; QAccessible owns them.
    mutable QVector<QAccessible::Id> m_keys;
};

} // namespace statisticswindow
