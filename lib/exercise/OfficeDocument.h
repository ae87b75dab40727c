// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Result.h"

#include <QByteArray>

namespace exercise {

// Word processor documents among exercise files, told by their content: zip archives (a .docx
// or .docm, a .odt, or any other archive, which is no exercise), flat OpenDocument texts, and
// Word's password-protected documents.
bool isOfficeDocument(const QByteArray &data);

// The document's paragraphs as lines, or why they cannot be read. Reads no more than
// MaxFileSize of any part.
outcome::Result<QStringList> readOfficeDocument(const QByteArray &data);

} // namespace exercise
