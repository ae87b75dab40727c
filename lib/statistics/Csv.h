// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Records.h"
#include "TestResult.h"

#include <QByteArray>
#include <QVector>

namespace statistics {

// The passes as a table for spreadsheets: UTF-8 with a byte order mark (which spreadsheets
// need to read Cyrillic), comma-separated, fields quoted where needed, CRLF line ends, a
// header row and one pass a row, oldest first. Dates are local time; figures have a point.
QByteArray passesToCsv(const QVector<PassRecord> &passes);
// The speed tests the same way, one a row: the figures, the correct characters and errors of
// each minute ("200/3 180/0"), and the text's seed.
QByteArray speedTestsToCsv(const QVector<speedtest::TestResult> &tests);

} // namespace statistics
