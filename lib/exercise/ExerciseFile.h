// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Lines.h"
#include "Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Exercise files (and the current exercise kept beside the program): written as an RTF
// document whose paragraphs are the lines, read as RTF, as a word processor document or,
// failing both, as plain text.
namespace exercise {

// Files above this size are refused rather than read into memory.
constexpr qint64 MaxFileSize = qint64(64) * 1024 * 1024;

// Lines held by the bytes of an exercise file: RTF when the data starts with "{\rtf", a word
// processor document (.docx, .docm, .odt, .fodt) when the content says so, plain text otherwise.
// A document that cannot be read gives its error.
outcome::Result<Lines> read(const QByteArray &data);
// The lines alone; none for a document that cannot be read.
QStringList parse(const QByteArray &data);

// The RTF document for these lines.
QByteArray toRtf(const QStringList &lines);

// Errors: "Cannot open file <path>" when it cannot be opened or read, is no regular file (a
// named pipe, a device, a folder: never waited for) or is a word processor document that
// cannot be read, followed on a line of its own by the reason where one is known (the
// document's, a link that leads nowhere or in a circle); "Failed to Load Stream" when it is
// larger than MaxFileSize. What was left out to keep the exercise within bounds is in notice.
outcome::Result<Lines> load(const QString &path);

// Writes atomically; on failure the previous file stays as it was.
// The error is "Cannot create file <path>".
outcome::Result<> save(const QString &path, const QStringList &lines);

} // namespace exercise
