#pragma once

#include "Records.h"

#include <QByteArray>
#include <QVector>

namespace statistics {

// The passes as a table for spreadsheets: UTF-8 with a byte order mark (which spreadsheets
// need to read Cyrillic), comma-separated, fields quoted where needed, CRLF line ends, a
// header row and one pass a row, oldest first. Dates are local time; figures have a point.
QByteArray passesToCsv(const QVector<PassRecord> &passes);

} // namespace statistics
