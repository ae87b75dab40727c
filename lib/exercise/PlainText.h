// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QStringList>

namespace exercise {

// Lines of a plain text file ending in CR LF, a lone CR or a lone LF. UTF-8 when the data
// starts with a byte-order mark or is valid UTF-8 with multi-byte sequences, UTF-16 after its
// byte-order mark, Windows-1251 otherwise. NUL bytes are dropped, so the text after one is
// kept. No more than MaxLines + 1 lines are read.
QStringList readPlainText(const QByteArray &data);

} // namespace exercise
