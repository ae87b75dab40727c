// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlainText.h"

#include "ExerciseBounds.h"

#include <QStringDecoder>

#include <cstring>

namespace exercise {

namespace {

// Turns the bytes of a plain text file into lines. decode picks the encoding: a byte order mark
// decides first, then checkUtf8 tells UTF-8 from the rest by its multi-byte sequences, and
// Windows-1251 takes what is left. readPlainText then splits the decoded text, so line ends are
// found among characters and not bytes.
const QByteArray Utf8Bom("\xef\xbb\xbf");
const QByteArray Utf16LeBom("\xff\xfe");
const QByteArray Utf16BeBom("\xfe\xff");

struct Utf8Check
{
    bool valid = true;
    bool multiByte = false;
};

constexpr quint64 HighBits = 0x8080808080808080ULL;

bool allAscii(const uchar *p)
{
    // Copied because p may have any alignment. A byte below 0x80 has its top bit clear, so one
    // mask tests all eight.
    quint64 word;
    std::memcpy(&word, p, sizeof word);
    return !(word & HighBits);
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
Utf8Check checkUtf8(const uchar *p, const uchar *end)
{
    Utf8Check result;
    while (p < end) {
        if (end - p >= qsizetype(sizeof(quint64)) && allAscii(p)) {
            p += sizeof(quint64);
            continue;
        }
        const uchar lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        // trail counts the bytes after the lead; min and max bound the first of them. After 0xe0
        // it must be at least 0xa0, or the form is overlong; after 0xed at most 0x9f, as ED A0 80
        // would be the surrogate U+D800.
        int trail = 0;
        uchar min = 0x80;
        uchar max = 0xbf;
        if (lead >= 0xc2 && lead <= 0xdf) {
            trail = 1;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            trail = 2;
            if (lead == 0xe0)
                min = 0xa0;
            else if (lead == 0xed)
                max = 0x9f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            trail = 3;
            if (lead == 0xf0)
                min = 0x90;
            else if (lead == 0xf4)
                max = 0x8f;
        } else {
            return {false, result.multiByte};
        }
        if (end - p <= trail)
            return {false, result.multiByte};
        if (p[1] < min || p[1] > max)
            return {false, result.multiByte};
        for (int i = 2; i <= trail; ++i) {
            if ((p[i] & 0xc0) != 0x80)
                return {false, result.multiByte};
        }
        result.multiByte = true;
        p += trail + 1;
    }
    return result;
}

QString decode(const QByteArray &data)
{
    if (data.startsWith(Utf8Bom))
        return QString::fromUtf8(data.constData() + Utf8Bom.size(), data.size() - Utf8Bom.size());
    // A byte order mark says UTF-16 as plainly: read as Windows-1251 every other byte would be
    // a control character.
    if (data.startsWith(Utf16LeBom) || data.startsWith(Utf16BeBom)) {
        QStringDecoder utf16(data.startsWith(Utf16LeBom) ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        return utf16.decode(QByteArrayView(data).sliced(2));
    }
    const auto *begin = reinterpret_cast<const uchar *>(data.constData());
    const Utf8Check check = checkUtf8(begin, begin + data.size());
    // Cyrillic "Да" is D0 94 D0 B0 in UTF-8 and passes. In Windows-1251 it is C4 E0, which fails
    // since E0 is no trail byte.
    if (check.valid && check.multiByte)
        return QString::fromUtf8(data);
    if (check.valid)
        return QString::fromLatin1(data); // plain ASCII reads the same in every encoding here
    QStringDecoder windows1251("windows-1251");
    return windows1251.decode(data);
}

} // namespace

QStringList readPlainText(const QByteArray &data)
{
    QString text = decode(data);
    // Done after decoding: in UTF-16 data a zero byte is half of many ordinary characters.
    text.remove(QChar(0));

    QStringList lines;
    const QChar *chars = text.constData();
    const qsizetype size = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = chars[i].unicode();
        if (c != u'\r' && c != u'\n')
            continue;
        // One more than an exercise holds tells that some were left out.
        if (lines.size() > MaxLines)
            return lines;
        lines.append(QString(chars + start, i - start));
        // A CR LF pair is one line end: "a\r\nb\n" gives "a" and "b", with no empty line between
        // or after.
        if (c == u'\r' && i + 1 < size && chars[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(QString(chars + start, size - start));
    return lines;
}

} // namespace exercise
