// SPDX-License-Identifier: GPL-3.0-or-later
#include "RtfWriter.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <array>

namespace exercise {

namespace {

const char Header[] = "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil\\fcharset204 Courier New;}}\r\n"
                      "\\uc1\\pard\\f0 ";
const char ParagraphEnd[] = "\\par\r\n";
const char Footer[] = "}";

// The longest a single UTF-16 unit can become: "\u-32768?".
constexpr qsizetype MaxBytesPerUnit = 9;
constexpr char16_t FirstNonAscii = 0x80;
constexpr char16_t Delete = 0x7f;
constexpr int UnicodeUnitRange = 0x10000;
constexpr int MaxSignedUnit = 0x7fff;

// The Windows-1251 byte of every character that has one (0 for those that have none),
// taken from the converter rather than typed in: each upper byte is decoded, and kept
// only if the encoder turns the character back into the same byte.
class Windows1251Table
{
public:
    Windows1251Table()
    {
        // Zero means "no byte", and a std::array member is not zeroed by itself here.
        m_bytes.fill(0);
        QStringDecoder decoder("windows-1251", QStringDecoder::Flag::Stateless);
        for (int byte = FirstNonAscii; byte <= 0xff; ++byte) {
            const QString decoded = decoder.decode(QByteArray(1, char(byte)));
            // Upper bytes that do not decode to exactly one non-ASCII unit get no entry. Byte 0xC0
            // decodes to U+0410 and encodes back to 0xC0, so m_bytes[0x0410] becomes 0xC0.
            if (decoded.size() != 1 || decoded.at(0).unicode() < FirstNonAscii)
                continue;
            QStringEncoder encoder("windows-1251", QStringEncoder::Flag::Stateless);
            const QByteArray encoded = encoder.encode(decoded);
            if (!encoder.hasError() && encoded == QByteArray(1, char(byte)))
                m_bytes[decoded.at(0).unicode()] = uchar(byte);
        }
    }

    // No range check is needed, as the array has a slot for every char16_t value.
    uchar byteFor(char16_t c) const { return m_bytes[c]; }

private:
    std::array<uchar, UnicodeUnitRange> m_bytes;
};

const Windows1251Table &windows1251()
{
    // Built on the first call and shared afterwards; the language makes this initialisation run
    // once even with concurrent callers.
    static const Windows1251Table table;
    return table;
}

char *writeLiteral(char *out, const char *text)
{
    while (*text)
        *out++ = *text++;
    return out;
}

char *writeHex(char *out, uchar byte)
{
    static const char Digits[] = "0123456789abcdef";
    *out++ = '\\';
    *out++ = '\'';
    *out++ = Digits[byte >> 4];
    *out++ = Digits[byte & 0xf];
    return out;
}

// \uN takes a signed 16-bit number; the '?' is what readers without Unicode show.
char *writeUnicode(char *out, char16_t unit)
{
    int value = unit;
    if (value > MaxSignedUnit)
        value -= UnicodeUnitRange;
    *out++ = '\\';
    *out++ = 'u';
    if (value < 0) {
        *out++ = '-';
        value = -value;
    }
    char digits[8];
    int count = 0;
    // Digits come out lowest first, so they are stored and then copied backwards. The do-while
    // gives zero its one digit.
    do {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while (value);
    while (count)
        *out++ = digits[--count];
    *out++ = '?';
    return out;
}

char *writeUnit(char *out, char16_t c, const Windows1251Table &table)
{
    if (c < FirstNonAscii) {
        switch (c) {
        case u'\\':
        case u'{':
        case u'}':
            *out++ = '\\';
            *out++ = char(c);
            return out;
        case u'\t':
            // The trailing space ends the control word; without it, letters that follow would be
            // read as part of its name.
            return writeLiteral(out, "\\tab ");
        default:
            // A raw CR or LF is ignored by RTF readers, so control characters are escaped: a
            // newline inside a line becomes \'0a.
            if (c < u' ' || c == Delete)
                return writeHex(out, uchar(c));
            *out++ = char(c);
            return out;
        }
    }
    const uchar byte = table.byteFor(c);
    return byte ? writeHex(out, byte) : writeUnicode(out, c);
}

void appendLine(QByteArray &rtf, const QString &line, const Windows1251Table &table)
{
    const qsizetype start = rtf.size();
    // A line of 10 units gets 90 bytes plus 7 for the paragraph mark, its terminating zero
    // included.
    const qsizetype worstCase = start + line.size() * MaxBytesPerUnit + qsizetype(sizeof(ParagraphEnd));
    // At least doubling the capacity keeps many small lines from reallocating each time.
    if (worstCase > rtf.capacity())
        rtf.reserve(qMax(worstCase, rtf.capacity() * 2));
    rtf.resize(worstCase);

    char *const begin = rtf.data();
    char *out = begin + start;
    for (const QChar c : line)
        out = writeUnit(out, c.unicode(), table);
    out = writeLiteral(out, ParagraphEnd);
    // Cuts off the unused worst-case space, so the next line starts right after this one.
    rtf.resize(out - begin);
}

} // namespace

QByteArray writeRtf(const QStringList &lines)
{
    const Windows1251Table &table = windows1251();
    // Only a first guess at two bytes per unit. A Cyrillic letter takes four, so appendLine may
    // still grow the buffer.
    qsizetype estimate = qsizetype(sizeof(Header) + sizeof(Footer));
    for (const QString &line : lines)
        estimate += line.size() * 2 + qsizetype(sizeof(ParagraphEnd));

    QByteArray rtf;
    rtf.reserve(estimate);
    rtf.append(Header);
    for (const QString &line : lines)
        appendLine(rtf, line, table);
    rtf.append(Footer);
    return rtf;
}

} // namespace exercise
