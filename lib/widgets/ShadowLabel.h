// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

namespace widgets {

// A transparent label that sizes itself to its text and draws it with a one-pixel shadow in
// the palette's light colour, offset to the top left.
class ShadowLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ShadowLabel(QWidget *parent = nullptr);

    // Sets the text and resizes the label to it.
    void setCaption(const QString &caption);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace widgets
