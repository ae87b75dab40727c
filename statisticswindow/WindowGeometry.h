// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

namespace statistics {
class Statistics;
}

namespace statisticswindow {

// Where the statistics window was last, as saveGeometry() gives it; the statistics' file keeps
// it, so that the window comes back there on the next start. Empty before the first closing.
QByteArray storedGeometry(const statistics::Statistics &statistics);
void storeGeometry(statistics::Statistics &statistics, const QByteArray &geometry);

} // namespace statisticswindow
