// SPDX-License-Identifier: GPL-3.0-or-later
#include "Exercises.h"

#include <QStringEncoder>

namespace bench {

namespace {

constexpr int MinLineLength = 40;
constexpr int MaxLineLength = 60;
constexpr int MaxWordLength = 9;
// One word in so many starts with a capital, one in so many ends with a comma or a full stop.
constexpr int CapitalOneIn = 8;
constexpr int PunctuationOneIn = 10;
const QString Alphabet = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюя");
const QString CrLf = QStringLiteral("\r\n");
// Bytes from here on are written as \'hh escapes, as rich-edit controls write them.
constexpr uchar FirstEscapedByte = 0x80;

// A small linear congruential generator of our own (Knuth's MMIX constants), so that every run
// on every machine types the same text.
class Random
{
public:
    explicit Random(quint64 seed)
        : m_state(seed * SeedSpread + 1)
    {}

    int below(int bound)
    {
        m_state = m_state * Multiplier + Increment;
        return int((m_state >> HighBitsShift) % quint64(bound));
    }

private:
    static constexpr quint64 SeedSpread = 0x9e3779b97f4a7c15ULL;
    static constexpr quint64 Multiplier = 6364136223846793005ULL;
    static constexpr quint64 Increment = 1442695040888963407ULL;
    // The low bits of such a generator repeat quickly; the high ones are used.
    static constexpr int HighBitsShift = 33;

    quint64 m_state;
};

QString word(Random &random)
{
    QString result;
    const int length = 1 + random.below(MaxWordLength);
    for (int i = 0; i < length; ++i)
        result += Alphabet.at(random.below(int(Alphabet.size())));
    if (random.below(CapitalOneIn) == 0)
        result[0] = result.at(0).toUpper();
    if (random.below(PunctuationOneIn) == 0)
        result += random.below(2) ? QLatin1Char(',') : QLatin1Char('.');
    return result;
}

QString line(int index)
{
    Random random(quint64(index) + 1);
    const int target = MinLineLength + random.below(MaxLineLength - MinLineLength + 1);
    QString result;
    while (result.size() < target) {
        if (!result.isEmpty())
            result += QLatin1Char(' ');
        result += word(random);
    }
    result.truncate(target);
    // A line never ends in a space: the last key of a line is a character one can see.
    while (result.endsWith(QLatin1Char(' ')))
        result.chop(1);
    return result;
}

QByteArray encode1251(const QString &text)
{
    QStringEncoder encoder("windows-1251");
    return encoder.encode(text);
}

} // namespace

QStringList exerciseLines(int count)
{
    static QStringList cache;
    while (cache.size() < count)
        cache.append(line(int(cache.size())));
    return cache.mid(0, count);
}

QStringList turned(const QStringList &lines, int turns)
{
    if (lines.isEmpty())
        return lines;
    const qsizetype first = turns % lines.size();
    return lines.mid(first) + lines.mid(0, first);
}

QByteArray richEditRtf(const QStringList &lines)
{
    static const char Digits[] = "0123456789abcdef";
    QByteArray rtf("{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}}\r\n"
                   "\\viewkind4\\uc1\\pard\\f0\\fs20 ");
    for (const QString &text : lines) {
        for (const char byte : encode1251(text)) {
            const uchar code = uchar(byte);
            if (code >= FirstEscapedByte) {
                rtf += "\\'";
                rtf += Digits[code >> 4];
                rtf += Digits[code & 0xf];
            } else {
                if (byte == '\\' || byte == '{' || byte == '}')
                    rtf += '\\';
                rtf += byte;
            }
        }
        rtf += "\\par\r\n";
    }
    rtf += "}\r\n";
    return rtf;
}

QByteArray windows1251Text(const QStringList &lines)
{
    return encode1251(lines.join(CrLf) + CrLf);
}

QByteArray utf8Text(const QStringList &lines)
{
    return (lines.join(CrLf) + CrLf).toUtf8();
}

} // namespace bench
