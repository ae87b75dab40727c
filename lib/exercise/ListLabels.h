// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace exercise {

// How a list level writes its numbers, as both word processor formats name them.
enum class NumberStyle { Decimal, DecimalZero, LowerLetter, UpperLetter, LowerRoman, UpperRoman, None };

// Letters past "z": Word repeats the letter ("aa", "bb"), OpenDocument counts on ("aa", "ab")
// unless the list asks for the repetition.
enum class LetterRun { Repeated, Counted };

// Bounds no real list comes near, so that a document of a few hundred bytes cannot make a
// label of gigabytes: Word's own largest start value, a label no longer than a line of a few
// numbers, and no more numbers in it than there are levels.
constexpr int MaxStartValue = 32767;
constexpr int MaxLabelLength = 64;
constexpr int MaxLevelReferences = 10;

// A start value of a document, within 0..MaxStartValue.
int boundedStart(int value);
// The number after value, which stays at the largest int.
int nextNumber(int value);

// At most MaxLabelLength characters.
QString formatNumber(int value, NumberStyle style, LetterRun letters);

// Appends as much of part as the label has room for; false once the label is full.
bool appendToLabel(QString &label, QStringView part);

// Fonts of symbols put their bullets in the private use area (Symbol's U+F0B7, Wingdings'
// U+F0A7 and OpenSymbol's own); shown as text, any of them is a plain bullet.
QString bulletText(const QString &bullet);

} // namespace exercise
