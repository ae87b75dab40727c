// SPDX-License-Identifier: GPL-3.0-or-later
#include "IniFile.h"

#include "AtomicWrite.h"
#include "RegularFile.h"

#include <QStringDecoder>

#include <algorithm>
#include <limits>

namespace settings {

namespace {

// Reads and edits INI text line by line, leaving the lines it is not asked to change as they were.
// fromBytes() splits the data into texts and their line breaks, and toBytes() joins them again.
// Lookups scan these lines on each call, with no index to keep up to date, and compare names
// without regard to case. Edits replace, insert or remove single lines, so comments, blank lines
// and unknown keys elsewhere survive a load and save.
const QByteArray Utf8Bom = "\xEF\xBB\xBF";
constexpr char KeyValueSeparator = '=';
constexpr char QuoteChar = '"';
constexpr quint64 MaxHex32 = std::numeric_limits<quint32>::max();

bool isBlankChar(char c)
{
    return c == ' ' || c == '\t';
}

// Strips spaces and tabs only. A stray CR stays part of the text, so "[Old]" followed by a lone CR
// is not a section header.
QByteArray trimBlanks(const QByteArray &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlankChar(text.at(begin)))
        ++begin;
    while (end > begin && isBlankChar(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

bool isBlankLine(const QByteArray &text)
{
    return trimBlanks(text).isEmpty();
}

bool isComment(const QByteArray &trimmed)
{
    return trimmed.startsWith(';') || trimmed.startsWith('#');
}

// Nothing for a line that is not a header, which differs from the empty name that "[]" gives. "[
// Main ]" gives "Main".
std::optional<QByteArray> sectionNameOf(const QByteArray &text)
{
    const QByteArray trimmed = trimBlanks(text);
    if (trimmed.size() < 2 || !trimmed.startsWith('[') || !trimmed.endsWith(']'))
        return std::nullopt;
    return trimBlanks(trimmed.mid(1, trimmed.size() - 2));
}

// The first separator ends the key, so "a=b=c" has the key "a" and the value "b=c". A comment line
// is never a key, even with a separator in it.
std::optional<QByteArray> keyOf(const QByteArray &text)
{
    const QByteArray trimmed = trimBlanks(text);
    const qsizetype separator = trimmed.indexOf(KeyValueSeparator);
    if (separator < 0 || isComment(trimmed))
        return std::nullopt;
    return trimBlanks(trimmed.left(separator));
}

// Expects a line that has a separator. One pair of quotes is taken off after trimming, so blanks
// inside the quotes are kept; the size check leaves a single quote character as it is.
QByteArray valueOf(const QByteArray &text)
{
    QByteArray value = trimBlanks(text.mid(text.indexOf(KeyValueSeparator) + 1));
    if (value.size() >= 2 && value.startsWith(QuoteChar) && value.endsWith(QuoteChar))
        value = value.mid(1, value.size() - 2);
    return value;
}

// QString::fromUtf8() drops a byte order mark at the start; only the file's own one is not text,
// and parsedText() has removed that already.
QString decodeUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

// Compared as decoded text and not as bytes, so that case is ignored for letters outside ASCII
// too. The file's name comes in already trimmed.
bool sameName(const QByteArray &fileName, const QString &name)
{
    return decodeUtf8(fileName).compare(name.trimmed(), Qt::CaseInsensitive) == 0;
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isAsciiHexDigit(QChar c)
{
    return isAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// An empty text fails, though std::all_of() would accept it; this is what refuses a lone "$" or
// "-". Checking each character first also keeps out blanks and second prefixes that Qt's number
// parsing might accept.
template <typename Predicate>
bool allOf(QStringView text, Predicate predicate)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), predicate);
}

// Hexadecimal values are 32-bit patterns, so "$8000000F" reads as a negative number.
std::optional<qint32> parseHex(QStringView digits)
{
    if (!allOf(digits, isAsciiHexDigit))
        return std::nullopt;
    bool ok = false;
    const quint64 value = digits.toULongLong(&ok, 16);
    if (!ok || value > MaxHex32)
        return std::nullopt;
    // "$8000000F" is 2147483663 unsigned, and as a 32-bit pattern becomes -2147483633. Larger
    // values such as "$1FFFFFFFF" were refused above and not cut to 32 bits.
    return static_cast<qint32>(static_cast<quint32>(value));
}

std::optional<qint32> parseDecimal(QStringView text)
{
    const bool hasSign = text.startsWith(u'-') || text.startsWith(u'+');
    if (!allOf(text.mid(hasSign ? 1 : 0), isAsciiDigit))
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    // The text is parsed in 64 bits so that values just outside 32 bits are seen and refused:
    // 2147483648 gives nothing, although "$80000000" is accepted as a pattern.
    if (!ok || value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(value);
}

// The prefix picks the base. A sign is understood only in decimal, so "-$5" reaches parseDecimal()
// and is refused.
std::optional<qint32> parseInteger(QStringView text)
{
    if (text.startsWith(u'$'))
        return parseHex(text.mid(1));
    if (text.startsWith(u"0x") || text.startsWith(u"0X"))
        return parseHex(text.mid(2));
    return parseDecimal(text);
}

// A line break inside a value would split it into two lines of the file.
QByteArray singleLine(const QString &value)
{
    QByteArray bytes = value.toUtf8();
    // Each character is replaced by itself, so a CR LF pair becomes two spaces.
    bytes.replace('\r', ' ');
    bytes.replace('\n', ' ');
    return bytes;
}

} // namespace

IniFile IniFile::fromBytes(const QByteArray &data)
{
    IniFile file;
    qsizetype start = 0;
    while (start < data.size()) {
        const qsizetype newline = data.indexOf('\n', start);
        if (newline < 0) {
            // A last line without a break is stored with an empty one, so toBytes() does not add a
            // break the file never had.
            file.m_lines.append({data.mid(start), QByteArray()});
            break;
        }
        // The CR must belong to this line, hence newline > start; an empty line has no character
        // of its own before the LF.
        const bool crlf = newline > start && data.at(newline - 1) == '\r';
        const qsizetype textEnd = crlf ? newline - 1 : newline;
        if (file.m_lines.isEmpty())
            file.m_lineBreak = crlf ? QByteArray("\r\n") : QByteArray("\n");
        // For "a=1" with CR LF, newline is 4 and textEnd is 3: the text is 3 bytes and the break
        // is 4 + 1 - 3 = 2 bytes.
        file.m_lines.append({data.mid(start, textEnd - start), data.mid(textEnd, newline + 1 - textEnd)});
        start = newline + 1;
    }
    return file;
}

QByteArray IniFile::toBytes() const
{
    QByteArray data;
    for (const Line &line : m_lines)
        data += line.text + line.lineBreak;
    return data;
}

// A missing key gives nothing, while a key with nothing after the separator gives an empty string.
std::optional<QString> IniFile::readString(const QString &section, const QString &key) const
{
    const qsizetype index = findKeyLine(section, key);
    if (index < 0)
        return std::nullopt;
    return decodeUtf8(valueOf(parsedText(index)));
}

// The default also stands in for a value that is not a whole number or does not fit 32 bits, such
// as "12 px".
qint64 IniFile::readInteger(const QString &section, const QString &key, qint64 defaultValue) const
{
    const std::optional<QString> text = readString(section, key);
    if (!text)
        return defaultValue;
    return parseInteger(*text).value_or(defaultValue);
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    const QByteArray valueBytes = singleLine(value);
    const qsizetype keyIndex = findKeyLine(section, key);
    if (keyIndex >= 0) {
        QByteArray &text = m_lines[keyIndex].text;
        // Works on the stored text, not on parsedText(), so a byte order mark, the indentation and
        // the key's own spelling stay. "Key = old" set to 5 becomes "Key =5".
        text = text.left(text.indexOf(KeyValueSeparator) + 1) + valueBytes;
        return;
    }
    const QByteArray keyLine = key.trimmed().toUtf8() + KeyValueSeparator + valueBytes;
    const qsizetype headerIndex = findSectionHeader(section);
    if (headerIndex >= 0) {
        insertLine(insertionPointInSection(headerIndex), keyLine);
        return;
    }
    // The index is taken from the size anew for each call, because the first insertion moves the
    // end.
    insertLine(m_lines.size(), '[' + section.trimmed().toUtf8() + ']');
    insertLine(m_lines.size(), keyLine);
}

void IniFile::removeSection(const QString &section)
{
    // Searches again after each removal, as a file may hold the same section several times. Each
    // round removes at least the header, so the loop ends.
    for (qsizetype header = findSectionHeader(section); header >= 0; header = findSectionHeader(section)) {
        const qsizetype end = insertionPointInSection(header);
        // The mark belongs to the file and not to the section, so it moves to the line that
        // becomes first. It is dropped only when no lines are left.
        const bool hadBom = header == 0 && m_lines.first().text.startsWith(Utf8Bom);
        m_lines.remove(header, end - header);
        if (hadBom && !m_lines.isEmpty())
            m_lines.first().text.prepend(Utf8Bom);
    }
}

outcome::Result<IniFile> IniFile::load(const QString &path)
{
    const QString cannotOpen = QStringLiteral("Cannot open file %1").arg(path);
    const outcome::Result<QByteArray, regularfile::Problem> file = regularfile::read(path, MaxFileSize);
    // A missing file counts as empty settings, so reads fall back to their defaults; any other
    // problem is reported as a failure.
    if (!file && file.reason().kind == regularfile::Problem::Kind::Missing)
        return IniFile();
    if (!file)
        return outcome::Result<IniFile>::failed(cannotOpen);
    return fromBytes(*file);
}

outcome::Result<> IniFile::save(const QString &path) const
{
    if (!atomicwrite::writeAtomically(path, toBytes()))
        return outcome::Result<>::failed(QStringLiteral("Unable to write to %1").arg(path));
    return outcome::Result<>::done();
}

// Reading and searching go through here, so that a mark does not hide a header or key on the first
// line. Edits that must keep the mark use the stored text.
QByteArray IniFile::parsedText(qsizetype index) const
{
    const QByteArray &text = m_lines.at(index).text;
    // Notepad puts a byte order mark before the first section header.
    if (index == 0 && text.startsWith(Utf8Bom))
        return text.mid(Utf8Bom.size());
    return text;
}

// The first match wins. The scan goes on through later sections of the same name, and keys before
// the first header belong to no section.
qsizetype IniFile::findKeyLine(const QString &section, const QString &key) const
{
    bool inSection = false;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const QByteArray text = parsedText(i);
        if (const std::optional<QByteArray> name = sectionNameOf(text)) {
            inSection = sameName(*name, section);
            continue;
        }
        if (!inSection)
            continue;
        const std::optional<QByteArray> lineKey = keyOf(text);
        if (lineKey && sameName(*lineKey, key))
            return i;
    }
    return -1;
}

// Gives the first section of that name, so a new key goes there even if the section is repeated
// further down.
qsizetype IniFile::findSectionHeader(const QString &section) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const std::optional<QByteArray> name = sectionNameOf(parsedText(i));
        if (name && sameName(*name, section))
            return i;
    }
    return -1;
}

// After the section's last non-blank line, so blank lines that separate it from the next
// section stay where they are.
qsizetype IniFile::insertionPointInSection(qsizetype headerIndex) const
{
    // Starting at the header makes a section without lines take its first key right below it. With
    // the header at 4, keys at 5 and 6, a blank line at 7 and the next header at 8, the result is
    // 7.
    qsizetype lastFilled = headerIndex;
    for (qsizetype i = headerIndex + 1; i < m_lines.size(); ++i) {
        const QByteArray text = parsedText(i);
        if (sectionNameOf(text))
            break;
        if (!isBlankLine(text))
            lastFilled = i;
    }
    return lastFilled + 1;
}

void IniFile::insertLine(qsizetype index, const QByteArray &text)
{
    // Only the last line can lack a break; it needs one before anything follows it. After a CR
    // that ends the file a lone LF would join it into one CR LF break and change the line
    // ("[Old]\r" would become a section header), so that CR keeps a CR LF of its own.
    if (index == m_lines.size() && !m_lines.isEmpty() && m_lines.last().lineBreak.isEmpty()) {
        Line &last = m_lines.last();
        last.lineBreak = last.text.endsWith('\r') ? QByteArray("\r\n") : m_lineBreak;
    }
    // An inserted line gets the break taken from the file's first line, so a file extended at its
    // end then ends with a break.
    m_lines.insert(index, {text, m_lineBreak});
}

} // namespace settings
