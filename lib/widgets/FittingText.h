// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QList>
#include <QString>

class QWidget;

// The windows place their controls at fixed places, sized for the classic sans face they name
// (Liberation Sans stands in for it). A face of other metrics may run wider: then a control's
// text is drawn a little smaller instead of being cut.
namespace widgets {

// The font, made smaller pixel by pixel if needed, in which the text's advance is at most
// width; the font itself when it fits already.
QFont fittingFont(const QFont &font, const QString &text, int width);

// The width a control's text is laid out in: the label rect of a push button, check box or
// radio button, a label's contents, a group box's title row. Zero for other widgets.
int textRoom(const QWidget *control);

// Makes the text of every button, label and group box inside the window fit its room. Labels
// that size themselves to their text are left to do so: the shadowed labels, and the controls
// named.
void fitTexts(QWidget *window, const QList<const QWidget *> &selfSizing = {});

} // namespace widgets
