// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShadowLabel.h"

#include <QPainter>

namespace widgets {

ShadowLabel::ShadowLabel(QWidget *parent)
    : QLabel(parent)
{}

void ShadowLabel::setCaption(const QString &caption)
{
    setText(caption);
    resize(sizeHint());
}

QSize ShadowLabel::sizeHint() const
{
    // Room for the shadow above and to the left of the text.
    return QLabel::sizeHint() + QSize(1, 1);
}

void ShadowLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Leaves out the first row and column, so the shadow, moved by -1, -1, starts at the contents'
    // edge.
    const QRect textRect = contentsRect().adjusted(1, 1, 0, 0);
    const int flags = int(alignment()) | Qt::TextSingleLine;
    painter.setPen(palette().color(QPalette::Light));
    painter.drawText(textRect.translated(-1, -1), flags, text());
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(textRect, flags, text());
}

} // namespace widgets
