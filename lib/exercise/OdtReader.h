// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Result.h"

#include <QByteArray>

namespace exercise {

// The lines of an OpenDocument text: content.xml of a .odt with its styles.xml (for list
// labels; may be empty), or a flat .fodt file given as the content with no styles.
outcome::Result<QStringList> readOpenDocumentXml(const QByteArray &content, const QByteArray &styles);

// Whether the XML is a flat OpenDocument text, by its root element.
bool isFlatOpenDocumentText(const QByteArray &data);

} // namespace exercise
