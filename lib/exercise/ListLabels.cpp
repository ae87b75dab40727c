// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListLabels.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <limits>

namespace exercise {

namespace {

// Writes list numbers as text and keeps labels within bounds. formatNumber picks digits, letters
// or Roman numerals by style, and a label is put together part by part through appendToLabel,
// which holds it to MaxLabelLength. boundedStart and nextNumber keep the numbers themselves in
// range.
constexpr int Letters = 26;
// Roman numerals stop at 3999 in both word processors; beyond it the number is decimal.
constexpr int MaxRoman = 3999;
constexpr char16_t PrivateUseFirst = 0xe000;
constexpr char16_t PrivateUseLast = 0xf8ff;

QString letters(int value, LetterRun run, char16_t first)
{
    // Letters have no zero or negative numbers, so these are written as digits.
    if (value <= 0)
        return QString::number(value);
    if (run == LetterRun::Repeated) {
        // 28 gives (28 - 1) / 26 + 1 = 2 copies of letter 27 % 26 = 1, "bb". Without the bound
        // 32767 would give 1261 letters.
        const int repeat = std::min((value - 1) / Letters + 1, MaxLabelLength);
        return QString(repeat, QChar(char16_t(first + (value - 1) % Letters)));
    }
    QString text;
    // Base 26 without a zero digit, hence n - 1 at each step: 28 gives "b" and leaves 27 / 26 = 1,
    // which puts "a" before it, "ab".
    for (int n = value; n > 0; n = (n - 1) / Letters)
        text.prepend(QChar(char16_t(first + (n - 1) % Letters)));
    return text;
}

QString roman(int value, bool upper)
{
    if (value <= 0 || value > MaxRoman)
        return QString::number(value);
    struct Step
    {
        int value;
        const char *text;
    };
    static constexpr std::array<Step, 13> Steps = {{{1000, "m"},
                                                    {900, "cm"},
                                                    {500, "d"},
                                                    {400, "cd"},
                                                    {100, "c"},
                                                    {90, "xc"},
                                                    {50, "l"},
                                                    {40, "xl"},
                                                    {10, "x"},
                                                    {9, "ix"},
                                                    {5, "v"},
                                                    {4, "iv"},
                                                    {1, "i"}}};
    QString text;
    for (const Step &step : Steps) {
        // Takes the largest step that fits, and works because pairs such as "cm" are steps of
        // their own: 1994 goes 1000, 900, 90, 4 and gives "mcmxciv".
        for (; value >= step.value; value -= step.value)
            text += QLatin1String(step.text);
    }
    return upper ? text.toUpper() : text;
}

} // namespace

int boundedStart(int value)
{
    return qBound(0, value, MaxStartValue);
}

int nextNumber(int value)
{
    // Adding one to the largest int would be undefined behaviour.
    return value < std::numeric_limits<int>::max() ? value + 1 : value;
}

bool appendToLabel(QString &label, QStringView part)
{
    const qsizetype room = MaxLabelLength - label.size();
    if (room <= 0)
        return false;
    label += part.left(room);
    // A part that fills the label exactly still gives true; the next call finds no room and gives
    // false.
    return part.size() <= room;
}

QString formatNumber(int value, NumberStyle style, LetterRun run)
{
    switch (style) {
    case NumberStyle::Decimal:
        return QString::number(value);
    case NumberStyle::DecimalZero:
        return value >= 0 && value < 10 ? QLatin1Char('0') + QString::number(value) : QString::number(value);
    case NumberStyle::LowerLetter:
        return letters(value, run, u'a');
    case NumberStyle::UpperLetter:
        return letters(value, run, u'A');
    case NumberStyle::LowerRoman:
        return roman(value, false);
    case NumberStyle::UpperRoman:
        return roman(value, true);
    case NumberStyle::None:
        break;
    }
    return {};
}

QString bulletText(const QString &bullet)
{
    QString text = bullet;
    for (QChar &c : text) {
        if (c.unicode() >= PrivateUseFirst && c.unicode() <= PrivateUseLast)
            c = QChar(u'\u2022');
    }
    return text;
}

} // namespace exercise
