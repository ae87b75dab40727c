#pragma once

#include <QByteArray>
#include <QStringList>

namespace exercise {

// Lines of a plain text file ending in CR LF, a lone CR or a lone LF. UTF-8 when the data
// starts with a byte-order mark or is valid UTF-8 with multi-byte sequences, Windows-1251 otherwise.
// NUL bytes are dropped, so the text after one is kept.
QStringList readPlainText(const QByteArray &data);

} // namespace exercise
