// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QStringList>

namespace exercise {

// Paragraphs of an RTF document as lines. Tolerant of whatever real writers produce;
// never recursive, so no nesting depth can exhaust the stack.
QStringList readRtf(const QByteArray &data);

} // namespace exercise
