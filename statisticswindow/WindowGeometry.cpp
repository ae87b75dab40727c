// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowGeometry.h"

#include "Statistics.h"

namespace statisticswindow {

namespace {

// Carries binary window geometry through the statistics' text values as Base64, reading and
// writing under one key.
const QString GeometryValue = QStringLiteral("window_geometry");

} // namespace

QByteArray storedGeometry(const statistics::Statistics &statistics)
{
    // Empty text decodes to an empty array, for which the host picks a place itself.
    return QByteArray::fromBase64(statistics.storedValue(GeometryValue).toLatin1());
}

void storeGeometry(statistics::Statistics &statistics, const QByteArray &geometry)
{
    // Base64 is plain ASCII, so Latin-1 loses nothing.
    statistics.storeValue(GeometryValue, QString::fromLatin1(geometry.toBase64()));
}

} // namespace statisticswindow
