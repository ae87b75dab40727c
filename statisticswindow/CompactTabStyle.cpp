// SPDX-License-Identifier: GPL-3.0-or-later
#include "CompactTabStyle.h"

namespace statisticswindow {

CompactTabStyle::CompactTabStyle(QObject *parent)
    : QProxyStyle()
{
    // A proxy without a parent would belong to the application, and outlive the window.
    setParent(parent);
}

int CompactTabStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    const int value = QProxyStyle::pixelMetric(metric, option, widget);
    return metric == PM_TabBarTabHSpace ? value * 2 / 3 : value;
}

} // namespace statisticswindow
