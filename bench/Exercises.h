// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QStringList>

// The exercises the benchmarks type and read, and the files other programs make of them.
namespace bench {

constexpr int SmallExercise = 10;
constexpr int MediumExercise = 1000;
constexpr int LargeExercise = 100000;

// The first `count` lines of one fixed exercise: Cyrillic words and spaces, now and then a
// comma or a full stop, 40 to 60 characters a line. The same count gives the same lines.
QStringList exerciseLines(int count);

// The lines as the exercise stands after `turns` finished lines: each went to the end.
QStringList turned(const QStringList &lines, int turns);

// A rich-edit control's RTF (WordPad, the VCL TRichEdit): Windows-1251 bytes as \'hh escapes.
QByteArray richEditRtf(const QStringList &lines);
// Plain text with CR LF line ends.
QByteArray windows1251Text(const QStringList &lines);
QByteArray utf8Text(const QStringList &lines);

} // namespace bench
