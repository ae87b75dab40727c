#pragma once

#include <QString>

namespace exercise {

// How a list level writes its numbers, as both word processor formats name them.
enum class NumberStyle { Decimal, DecimalZero, LowerLetter, UpperLetter, LowerRoman, UpperRoman, None };

// Letters past "z": Word repeats the letter ("aa", "bb"), OpenDocument counts on ("aa", "ab")
// unless the list asks for the repetition.
enum class LetterRun { Repeated, Counted };

QString formatNumber(int value, NumberStyle style, LetterRun letters);

// Fonts of symbols put their bullets in the private use area (Symbol's U+F0B7, Wingdings'
// U+F0A7 and OpenSymbol's own); shown as text, any of them is a plain bullet.
QString bulletText(const QString &bullet);

} // namespace exercise
