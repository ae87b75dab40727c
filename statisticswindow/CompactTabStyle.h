// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProxyStyle>

namespace statisticswindow {

// The desktop's style with a third less room on each side of a tab's title, so that the
// titles of all the window's tabs stay whole in its narrow width.
class CompactTabStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // Follows the application's style; belongs to parent.
    explicit CompactTabStyle(QObject *parent);

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
};

} // namespace statisticswindow
