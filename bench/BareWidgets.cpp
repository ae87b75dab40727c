// SPDX-License-Identifier: GPL-3.0-or-later
#include "BareWidgets.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

namespace bench {

namespace {

// Builds a window of stock Qt widgets from a table of kinds, captions and rectangles. bareWindow
// walks the table in order, has makePlainWidget create each child, places it and puts the exercise
// text into the first text view. The order of the rows matters: the first three children get their
// object names by position.
const QSize WindowSize(706, 474);

struct PlainWidget
{
    // Chooses the Qt class in makePlainWidget. Text and Line rows take no caption, so their text
    // is left empty.
    enum Kind { Text, Line, Button, Check, Radio, Group, Label } kind;
    const char16_t *text;
    // In the window's coordinates for each kind, as the radio buttons are siblings of the group
    // box and not its children. The group's row stands before theirs, so they are stacked above
    // it.
    QRect geometry;
};

// The main window's controls as plain Qt widgets, where the main window places them.
const PlainWidget BareWidgets[] = {
    {PlainWidget::Text, u"", {8, 8, 689, 169}},
    {PlainWidget::Line, u"", {8, 208, 689, 28}},
    {PlainWidget::Text, u"", {8, 328, 689, 137}},
    {PlainWidget::Button, u"Добавить", {8, 264, 81, 25}},
    {PlainWidget::Button, u"Редактировать", {8, 296, 81, 25}},
    {PlainWidget::Button, u"Загрузить", {272, 264, 81, 25}},
    {PlainWidget::Button, u"Удалить", {96, 264, 81, 25}},
    {PlainWidget::Button, u"Удалить все", {96, 296, 81, 25}},
    {PlainWidget::Button, u"Цвет", {184, 296, 81, 25}},
    {PlainWidget::Button, u"О программе", {272, 296, 81, 25}},
    {PlainWidget::Button, u"Заново", {184, 264, 81, 25}},
    {PlainWidget::Button, u"Закрыть", {544, 256, 75, 25}},
    {PlainWidget::Label, u"0", {648, 288, 17, 33}},
    {PlainWidget::Label, u"Ошибки", {624, 264, 64, 24}},
    {PlainWidget::Label, u"Строка для печатания", {8, 184, 112, 13}},
    {PlainWidget::Label, u"Всего 100 строк", {8, 240, 79, 16}},
    {PlainWidget::Label, u"Вы сейчас печатаете 1 строчку", {144, 240, 80, 16}},
    {PlainWidget::Check, u"Звук", {360, 264, 49, 17}},
    {PlainWidget::Check, u"Подсказки", {360, 288, 81, 17}},
    {PlainWidget::Group, u"Язык", {440, 248, 97, 73}},
    {PlainWidget::Radio, u"Русский", {448, 264, 81, 17}},
    {PlainWidget::Radio, u"Английский", {448, 288, 81, 17}},
};

// The new widget belongs to the parent, which deletes it.
QWidget *makePlainWidget(const PlainWidget &plain, QWidget *parent)
{
    const QString text = QString::fromUtf16(plain.text);
    switch (plain.kind) {
    case PlainWidget::Text: {
        auto *edit = new QPlainTextEdit(parent);
        edit->setReadOnly(true);
        return edit;
    }
    case PlainWidget::Line:
        return new QLineEdit(parent);
    case PlainWidget::Button:
        return new QPushButton(text, parent);
    case PlainWidget::Check:
        return new QCheckBox(text, parent);
    case PlainWidget::Radio:
        return new QRadioButton(text, parent);
    case PlainWidget::Group:
        return new QGroupBox(text, parent);
    // Labels leave the switch for the return below it, so each path returns a widget.
    case PlainWidget::Label:
        break;
    }
    return new QLabel(text, parent);
}

} // namespace

std::unique_ptr<QWidget> bareWindow(const QString &exercise)
{
    auto window = std::make_unique<QWidget>();
    window->setFixedSize(WindowSize);
    QPlainTextEdit *exerciseView = nullptr;
    for (const PlainWidget &plain : BareWidgets) {
        QWidget *widget = makePlainWidget(plain, window.get());
        widget->setGeometry(plain.geometry);
        // The cast gives null for other classes, and the test stops it after the first text view.
        if (!exerciseView)
            exerciseView = qobject_cast<QPlainTextEdit *>(widget);
    }
    exerciseView->setPlainText(exercise);
    // A text view has a viewport and scroll bars of its own. A recursive search would list them
    // too and shift the positions used below.
    const QList<QWidget *> children = window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    children.at(0)->setObjectName(QStringLiteral("exercise"));
    children.at(1)->setObjectName(QStringLiteral("input"));
    children.at(2)->setObjectName(QStringLiteral("results"));
    return window;
}

} // namespace bench
