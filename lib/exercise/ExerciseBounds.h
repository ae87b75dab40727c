// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// What one exercise may hold, so that any file under the size limit loads in a few seconds and
// a few hundred megabytes, and only characters a typist can type. Real exercises stay far
// below: lines of 70 characters, hundreds of them.
namespace exercise {

constexpr qsizetype MaxLines = 200000;
constexpr qsizetype MaxLineLength = 10000;
constexpr qsizetype MaxCharacters = 10000000;

// Control characters (but the tab), direction marks and overrides, zero-width characters and
// the byte order mark: nothing a key types, and they would hide what the line asks for.
bool isUntypeable(char16_t c);

// The lines as an exercise holds them: untypeable characters left out, lines cut to
// MaxLineLength, no more than MaxLines lines and MaxCharacters characters. notice says what
// was cut, in the user's words; empty when nothing was.
struct BoundedLines
{
    QStringList lines;
    QString notice;
};
BoundedLines bound(QStringList lines);

} // namespace exercise
