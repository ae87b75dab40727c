// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Result.h"

#include <QByteArray>

namespace exercise {

// The lines of a WordprocessingML document (the body of a .docx or .docm) from its parts:
// word/document.xml, and word/numbering.xml and word/styles.xml for list labels (either may
// be empty).
outcome::Result<QStringList> readWordXml(const QByteArray &document, const QByteArray &numbering,
                                         const QByteArray &styles);

} // namespace exercise
