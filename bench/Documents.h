// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QStringList>

// The exercise as word processors save it: one paragraph per line, with the markup Word and
// LibreOffice put around every paragraph and run (fonts, sizes, language, revision ids), so
// that the readers meet documents of a real size and shape.
namespace bench {

// About a hundred pages of 30 lines.
constexpr int DocumentParagraphs = 3000;

QByteArray wordDocumentXml(const QStringList &lines);
QByteArray wordDocument(const QStringList &lines);
QByteArray openDocumentText(const QStringList &lines);
// The same document as Word writes it in RTF: Cyrillic as \'hh escapes, the same markup.
QByteArray wordProcessorRtf(const QStringList &lines);

} // namespace bench
