// SPDX-License-Identifier: GPL-3.0-or-later
#include "FittingText.h"

#include "ShadowLabel.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace widgets {
namespace {

// Smaller than this nobody reads it; the text is cut instead.
constexpr int SmallestPixelSize = 7;
// Shrinks the fonts of a window's controls until their texts fit. For each child control with a
// text, fitTexts() takes the width from textRoom(), has fittingFont() lower the size step by step,
// and sets the font only if it changed. The widths are read from the controls as they stand, so
// their geometry must be final before the call.
constexpr qreal PointStep = 0.5;

int contentsWidth(const QAbstractButton *button, QStyle::SubElement element)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    // A style may keep room for the default indicator around such a button, which narrows the
    // contents.
    if (const auto *push = qobject_cast<const QPushButton *>(button); push && push->autoDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    return button->style()->subElementRect(element, &option, button).width();
}

QString textOf(const QWidget *control)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->text();
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return label->text();
    if (const auto *group = qobject_cast<const QGroupBox *>(control))
        return group->title();
    return {};
}

} // namespace

QFont fittingFont(const QFont &font, const QString &text, int width)
{
    // In the unit the font was given in: the windows give points.
    QFont fitting = font;
    // pointSizeF() is -1 for a font set in pixels, and stepping down from that would give no valid
    // size.
    const bool points = font.pointSizeF() > 0;
    // The floor is tested on the resolved pixel size, whichever unit is stepped: a 9-pixel text
    // that never fits goes to 8, then 7, and stops there still too wide.
    while (QFontMetrics(fitting).horizontalAdvance(text) > width
           && QFontInfo(fitting).pixelSize() > SmallestPixelSize) {
        if (points)
            fitting.setPointSizeF(fitting.pointSizeF() - PointStep);
        else
            fitting.setPixelSize(fitting.pixelSize() - 1);
    }
    return fitting;
}

int textRoom(const QWidget *control)
{
    if (const auto *push = qobject_cast<const QPushButton *>(control))
        return contentsWidth(push, QStyle::SE_PushButtonContents);
    if (const auto *check = qobject_cast<const QCheckBox *>(control))
        return contentsWidth(check, QStyle::SE_CheckBoxContents);
    if (const auto *radio = qobject_cast<const QRadioButton *>(control))
        return contentsWidth(radio, QStyle::SE_RadioButtonContents);
    // The margin lies on both sides, the indent on one; a negative indent, the default, counts as
    // none. A contents width of 100 with margin 2 and indent 5 leaves 91.
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return label->contentsRect().width() - 2 * label->margin() - qMax(label->indent(), 0);
    if (const auto *group = qobject_cast<const QGroupBox *>(control)) {
        // The title runs from the frame's left corner to its right one.
        return group->width() - 2 * group->style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, group);
    }
    return 0;
}

void fitTexts(QWidget *window, const QList<const QWidget *> &selfSizing)
{
    for (QWidget *control : window->findChildren<QWidget *>()) {
        if (qobject_cast<ShadowLabel *>(control) || selfSizing.contains(control))
            continue;
        const QString text = textOf(control);
        if (text.isEmpty())
            continue;
        const QFont fitting = fittingFont(control->font(), text, textRoom(control));
        if (fitting != control->font())
            control->setFont(fitting);
    }
}

} // namespace widgets
