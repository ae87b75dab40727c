// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPalette>

// Colours as the settings file stores them: a 32-bit value whose lowest byte is red, the next
// green, the next blue. A negative value is a system colour whose index is its lowest byte.
namespace settings::colorvalue {

constexpr qint32 SystemColorFlag = qint32(0x80000000u);
constexpr qint32 ButtonFace = SystemColorFlag | 15; // -2147483633

QColor toColor(qint32 value, const QPalette &palette);
qint32 fromColor(const QColor &color);

} // namespace settings::colorvalue
