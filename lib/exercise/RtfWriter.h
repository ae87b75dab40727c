// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QStringList>

namespace exercise {

// An RTF document with one paragraph per line, in Windows-1251 where the characters allow
// and \uN for the rest, so that word processors and readRtf() both get the lines back.
QByteArray writeRtf(const QStringList &lines);

} // namespace exercise
