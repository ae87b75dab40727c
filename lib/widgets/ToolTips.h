// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

// The application-wide tool-tip switch and colour.
namespace widgets {

void setToolTipsEnabled(bool enabled);
bool toolTipsEnabled();
void setToolTipColor(const QColor &background);

} // namespace widgets
