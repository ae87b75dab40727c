// SPDX-License-Identifier: GPL-3.0-or-later
#include "RtfReader.h"

#include "ExerciseBounds.h"

#include <QHash>
#include <QList>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

namespace exercise {

namespace {

// Reads the body text of an RTF document into lines in one forward pass. RtfParser::run goes by
// the class of the next byte: text takes fastText when the state allows and the general functions
// otherwise, braces save and restore GroupState, and control words are found in ControlWordTable
// and acted on by dispatch or fontTableWord. Bytes of a multi-byte code page gather in m_bytes, so
// flushBytes has to come before anything that adds other text to the line, changes the state or
// ends the line. CodePages supplies the decoder for the current font.
constexpr int DefaultCodePage = 1252;
constexpr int MacCodePage = 10000;
constexpr int PcCodePage = 437;
constexpr int PcaCodePage = 850;
// Windows' number for the Symbol charset (\fcharset2): no real code page, its bytes are glyphs.
constexpr int SymbolCodePage = 42;
constexpr uchar SymbolBullet = 0xb7;
constexpr std::size_t MaxControlWordLength = 32;
constexpr int MaxUnicodeSkip = 16;
// The largest int, so a clamped parameter survives the casts to int in controlWord, negative or
// not.
constexpr qint64 MaxParameter = 0x7fffffff;
constexpr int UnicodeUnitRange = 0x10000;
constexpr int MaxCodePoint = 0x10ffff;
constexpr int MinDestinationDepth = 2; // inside the document's own group
// Deeper groups share the innermost saved state, so a file of nothing but '{' stays small.
constexpr std::size_t MaxSavedGroups = 1000000;
// Real documents name a handful of code pages. Each one costs a decoder and its table, so a
// document naming a different one every few bytes would need forty times its size in memory;
// pages named after this many are treated as unknown ones.
constexpr std::size_t MaxCodePages = 64;

// Text is body text; FontTable reads only font definitions; Skip drops everything up to the end of
// the group, apart from \bin, whose data must still be stepped over.
enum class Dest : quint8 { Text, FontTable, Skip };

// What a group inherits and gives back: openGroup saves a copy and closeGroup restores it. One is
// kept per open group, up to MaxSavedGroups, so a field added here costs memory in deeply nested
// files.
struct GroupState
{
    qint32 font = -1;
    qint16 unicodeSkip = 1;
    Dest dest = Dest::Text;
    bool inTable = false;
};

// Ignored bytes are no text in RTF: a raw line break only wraps the source. Special ones start an
// escape or bound a group.
enum class ByteClass : quint8 { Plain, High, Ignored, Special };

constexpr std::array<ByteClass, 256> makeByteClasses()
{
    std::array<ByteClass, 256> classes{};
    for (int b = 0; b < 256; ++b)
        classes[b] = b >= 0x80 ? ByteClass::High : ByteClass::Plain;
    classes['\r'] = classes['\n'] = classes['\0'] = ByteClass::Ignored;
    classes['\\'] = classes['{'] = classes['}'] = ByteClass::Special;
    return classes;
}

constexpr std::array<ByteClass, 256> ByteClasses = makeByteClasses();

ByteClass classOf(char c)
{
    return ByteClasses[uchar(c)];
}

constexpr quint64 EveryByte = 0x0101010101010101ULL;
constexpr quint64 HighBits = 0x8080808080808080ULL;

// Non-zero exactly when some byte of word is zero. A zero byte borrows in the subtraction and gets
// its top bit set: 0x00 - 0x01 gives 0xff, and ~0x00 keeps the bit. Which bits are set is not
// exact, as the borrow may mark the byte above too, so use it only as a yes or no.
constexpr quint64 zeroBytes(quint64 word)
{
    return (word - EveryByte) & ~word & HighBits;
}

// XOR turns the bytes equal to c into zero: 0x5c ^ 0x5c for a backslash.
constexpr quint64 bytesEqual(quint64 word, char c)
{
    return zeroBytes(word ^ (EveryByte * uchar(c)));
}

// Whether eight bytes are all plain text, tested together.
bool allPlain(const char *p)
{
    quint64 word;
    std::memcpy(&word, p, sizeof word);
    const quint64 special = (word & HighBits) | zeroBytes(word) | bytesEqual(word, '\\') | bytesEqual(word, '{')
                            | bytesEqual(word, '}') | bytesEqual(word, '\r') | bytesEqual(word, '\n');
    return !special;
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

enum class Action : quint8 {
    LineEnd,
    ParagraphEnd,
    Tab,
    Cell,
    Row,
    InTable,
    ParagraphDefaults,
    Char,
    SkipDestination,
    FontTable,
    Font,
    Charset,
    FontCodePage,
    AnsiCodePage,
    Mac,
    Pc,
    Pca,
    DefaultFont,
    Plain,
    Unicode,
    UnicodeSkip,
    Binary,
};

struct ControlWord
{
    std::string_view name;
    Action action;
    char16_t character = 0;
};

// Destinations whose text is not part of the document's body.
constexpr std::string_view SkippedDestinations[] = {
    "annotation",
    "atnauthor",
    "atndate",
    "atnicn",
    "atnid",
    "atnparent",
    "atnref",
    "atntime",
    "atrfend",
    "atrfstart",
    "author",
    "bkmkend",
    "bkmkstart",
    "buptim",
    "category",
    "colorschememapping",
    "colortbl",
    "comment",
    "company",
    "creatim",
    "datafield",
    "datastore",
    "defchp",
    "defpap",
    "do",
    "doccomm",
    "docvar",
    "falt",
    "fchars",
    "ffdeftext",
    "ffentrymcr",
    "ffexitmcr",
    "ffformat",
    "ffhelptext",
    "ffl",
    "ffname",
    "ffstattext",
    "file",
    "filetbl",
    "fldinst",
    "fontemb",
    "fontfile",
    "footer",
    "footerf",
    "footerl",
    "footerr",
    "footnote",
    "formfield",
    "ftncn",
    "ftnsep",
    "ftnsepc",
    "generator",
    "header",
    "headerf",
    "headerl",
    "headerr",
    "hlinkbase",
    "info",
    "keywords",
    "latentstyles",
    "lchars",
    "listoverridetable",
    "listpicture",
    "listtable",
    "manager",
    "mmathPr",
    "nextfile",
    "nonesttables",
    "nonshppict",
    "objdata",
    "object",
    "operator",
    "panose",
    "pgdsctbl",
    "pict",
    "pn",
    "printim",
    "private",
    "revtbl",
    "revtim",
    "rsidtbl",
    "rxe",
    "shpinst",
    "stylesheet",
    "subject",
    "tc",
    "tcn",
    "template",
    "themedata",
    "title",
    "txe",
    "userprops",
    "wgrffmtfilter",
    "xe",
    "xmlnstbl",
    "xmlopen",
};

// Names are matched in full and with their case. Both \nestcell and \nestrow count as cells, so a
// nested table stays within the line of the outer row, which \row ends.
std::vector<ControlWord> makeControlWords()
{
    std::vector<ControlWord> words = {
        {"ansicpg", Action::AnsiCodePage},
        {"bin", Action::Binary},
        {"bullet", Action::Char, u'\u2022'},
        {"cell", Action::Cell},
        {"cpg", Action::FontCodePage},
        {"deff", Action::DefaultFont},
        {"emdash", Action::Char, u'\u2014'},
        {"emspace", Action::Char, u'\u2003'},
        {"endash", Action::Char, u'\u2013'},
        {"enspace", Action::Char, u'\u2002'},
        {"f", Action::Font},
        {"fcharset", Action::Charset},
        {"fonttbl", Action::FontTable},
        {"intbl", Action::InTable},
        {"ldblquote", Action::Char, u'\u201c'},
        {"line", Action::LineEnd},
        {"lquote", Action::Char, u'\u2018'},
        {"mac", Action::Mac},
        {"nestcell", Action::Cell},
        {"nestrow", Action::Cell},
        {"page", Action::LineEnd},
        {"par", Action::ParagraphEnd},
        {"pard", Action::ParagraphDefaults},
        {"pc", Action::Pc},
        {"pca", Action::Pca},
        {"plain", Action::Plain},
        {"qmspace", Action::Char, u'\u2005'},
        {"rdblquote", Action::Char, u'\u201d'},
        {"row", Action::Row},
        {"rquote", Action::Char, u'\u2019'},
        {"sect", Action::LineEnd},
        {"tab", Action::Tab},
        {"u", Action::Unicode},
        {"uc", Action::UnicodeSkip},
    };
    for (std::string_view name : SkippedDestinations)
        words.push_back({name, Action::SkipDestination});
    return words;
}

// Control words come by the thousand in word processor files, so they are found by hash.
class ControlWordTable
{
public:
    ControlWordTable()
        : m_words(makeControlWords())
    {
        m_slots.fill(-1);
        for (std::size_t i = 0; i < m_words.size(); ++i) {
            std::size_t slot = hash(m_words[i].name);
            while (m_slots[slot] >= 0)
                slot = (slot + 1) & SlotMask;
            m_slots[slot] = int(i);
        }
    }

    const ControlWord *find(std::string_view name) const
    {
        // The loop has no other stop than a match or an empty slot, so the array must never fill
        // up; raise SlotCount, a power of two for the mask, if many words are added.
        for (std::size_t slot = hash(name);; slot = (slot + 1) & SlotMask) {
            const int index = m_slots[slot];
            if (index < 0)
                return nullptr;
            if (m_words[std::size_t(index)].name == name)
                return &m_words[std::size_t(index)];
        }
    }

private:
    static constexpr std::size_t SlotCount = 512; // well above twice the number of words
    static constexpr std::size_t SlotMask = SlotCount - 1;

    static std::size_t hash(std::string_view name)
    {
        std::size_t h = 2166136261u;
        for (const char c : name)
            h = (h ^ uchar(c)) * 16777619u;
        return (h ^ (h >> 15)) & SlotMask;
    }

    std::vector<ControlWord> m_words;
    std::array<int, SlotCount> m_slots;
};

const ControlWord *findControlWord(std::string_view name)
{
    static const ControlWordTable table;
    return table.find(name);
}

// The Windows code page an \fcharset stands for, 0 when it names none.
int charsetCodePage(int charset)
{
    switch (charset) {
    case 0:
        return 1252;
    case 2:
        return SymbolCodePage;
    case 77:
        return MacCodePage;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return PcCodePage;
    case 255:
        return PcaCodePage;
    default:
        // With 0 the font has no page of its own and resolveCodePage goes on to the document's.
        return 0;
    }
}

// Gives a name for any number, known or not: 866 becomes IBM866, 28595 ISO-8859-5 and 1251
// windows-1251. Whether it exists is found out by the decoder, and CodePages::get returns null if
// not. The listed pages below 1000 must be matched before the IBM rule.
QByteArray codePageName(int codePage)
{
    switch (codePage) {
    case 874:
        return "windows-874";
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    case 10000:
        return "macintosh";
    case 10007:
        return "x-mac-cyrillic";
    case 20866:
        return "KOI8-R";
    case 21866:
        return "KOI8-U";
    case 54936:
        return "GB18030";
    case 65001:
        return "UTF-8";
    default:
        break;
    }
    constexpr int Iso8859Base = 28590;
    if (codePage > Iso8859Base && codePage <= Iso8859Base + 16)
        return "ISO-8859-" + QByteArray::number(codePage - Iso8859Base);
    if (codePage < 1000)
        return "IBM" + QByteArray::number(codePage);
    return "windows-" + QByteArray::number(codePage);
}

// Pages that must not go through the table. A lead byte decoded alone may come out as one
// replacement character, which the constructor of CodePage would take for a single-byte result.
bool isMultiByte(int codePage)
{
    switch (codePage) {
    case 932:
    case 936:
    case 949:
    case 950:
    case 1361:
    case 10001:
    case 10002:
    case 10003:
    case 10008:
    case 20932:
    case 51932:
    case 51936:
    case 51949:
    case 54936:
    case 65001:
        return true;
    default:
        return false;
    }
}

// One code page's decoder. Single-byte pages are decoded through a table filled from the
// decoder once; multi-byte pages decode whole runs of bytes.
class CodePage
{
public:
    explicit CodePage(int codePage)
        : m_decoder(codePageName(codePage == SymbolCodePage ? DefaultCodePage : codePage).constData(),
                    QStringDecoder::Flag::Stateless)
    {
        if (!m_decoder.isValid() || isMultiByte(codePage))
            return;
        m_singleByte = true;
        for (int byte = 0; byte < 256; ++byte) {
            const QString decoded = m_decoder.decode(QByteArray(1, char(byte)));
            // A byte that gives no character or several cannot be held in the table, so the whole
            // page falls back to decoding runs.
            if (decoded.size() != 1) {
                m_singleByte = false;
                return;
            }
            m_table[byte] = decoded.at(0).unicode();
        }
        // Of the Symbol font's glyphs only its bullet matters here: list labels are written with it.
        if (codePage == SymbolCodePage)
            m_table[SymbolBullet] = u'\u2022';
    }

    bool isValid() const { return m_decoder.isValid(); }
    bool isSingleByte() const { return m_singleByte; }
    // Meaningful only when isSingleByte() is true; the table is zero or partly filled otherwise.
    char16_t charFor(uchar byte) const { return m_table[byte]; }
    QString decode(const QByteArray &bytes) { return m_decoder.decode(bytes); }

private:
    QStringDecoder m_decoder;
    bool m_singleByte = false;
    std::array<char16_t, 256> m_table{};
};

class CodePages
{
public:
    // Null for a page that cannot be decoded, or one beyond MaxCodePages; the default page is
    // always there to fall back on.
    CodePage *get(int codePage)
    {
        // A page that turns out undecodable is kept as well, so it is built and looked up by name
        // once, and counts towards MaxCodePages.
        auto it = m_pages.find(codePage);
        if (it == m_pages.end()) {
            if (m_pages.size() >= MaxCodePages && codePage != DefaultCodePage)
                return nullptr;
            it = m_pages.emplace(codePage, std::make_unique<CodePage>(codePage)).first;
        }
        return it->second->isValid() ? it->second.get() : nullptr;
    }

private:
    // Pointers from get are cached in m_codePage and m_bytesCodePage; they stay valid because
    // pages are never removed and each lives in its own allocation.
    std::map<int, std::unique_ptr<CodePage>> m_pages;
};

// The line being read. It is reused from line to line, so it stays small and in cache.
class LineBuffer
{
public:
    LineBuffer() { grow(InitialCapacity); }

    qsizetype size() const { return m_size; }
    qsizetype room() const { return m_capacity - m_size; }

    QString take()
    {
        QString line(reinterpret_cast<const QChar *>(m_data), m_size);
        m_size = 0;
        return line;
    }

    void append(char16_t c)
    {
        if (m_size == m_capacity)
            grow(m_size + 1);
        m_data[m_size++] = c;
    }

    void appendLatin1(const char *text, qsizetype count)
    {
        if (m_size + count > m_capacity)
            grow(m_size + count);
        char16_t *out = m_data + m_size;
        for (qsizetype i = 0; i < count; ++i)
            out[i] = uchar(text[i]);
        m_size += count;
    }

    // Room for count more units, to be filled through the pointer and committed.
    char16_t *reserveTail(qsizetype count)
    {
        if (m_size + count > m_capacity)
            grow(m_size + count);
        // Valid until the next grow; what is written there counts only after commitTail.
        return m_data + m_size;
    }

    void commitTail(qsizetype count) { m_size += count; }

    void append(const QString &text)
    {
        if (m_size + text.size() > m_capacity)
            grow(m_size + text.size());
        std::copy_n(reinterpret_cast<const char16_t *>(text.constData()), text.size(), m_data + m_size);
        m_size += text.size();
    }

private:
    static constexpr qsizetype InitialCapacity = 1024;

    void grow(qsizetype needed)
    {
        // Doubling keeps long lines from being copied over and over. resize may move the storage,
        // so m_data is fetched again each time.
        m_capacity = qMax(needed, m_capacity * 2);
        m_storage.resize(m_capacity);
        m_data = reinterpret_cast<char16_t *>(m_storage.data());
    }

    QString m_storage;
    char16_t *m_data = nullptr;
    qsizetype m_size = 0;
    qsizetype m_capacity = 0;
};

// \cpg beats \fcharset in whatever order they come; 0 in both leaves the choice to the document's
// page.
struct FontCodePage
{
    int fromCharset = 0;
    int explicitPage = 0;
    int codePage() const { return explicitPage ? explicitPage : fromCharset; }
};

// One parser reads one document: run moves the lines out at the end. It points into the caller's
// data without keeping a copy, so the data must outlive it.
class RtfParser
{
public:
    explicit RtfParser(const QByteArray &data)
        : m_p(data.constData())
        , m_end(data.constData() + data.size())
    {}

    QStringList run();

private:
    void skipToSpecial();
    bool fastText();
    void plainRun();
    void escape();
    void controlWord();
    void dispatch(const ControlWord &word, bool hasParameter, int parameter);
    void fontTableWord(const ControlWord &word, int parameter);
    void hexEscape();
    void openGroup();
    void closeGroup();

    void textByte(uchar byte);
    void literalChar(char c);
    void symbolChar(char16_t c);
    void unicodeChar(int value);
    void appendChar(char16_t c);
    void endCell();
    void flushCells();
    void flushBytes();
    void endLine();
    void skipBinary(qint64 size);
    void enterDestination(Dest dest);
    CodePage *currentCodePage();
    CodePage *resolveCodePage();
    QStringList lines();

    const char *m_p;
    const char *const m_end;

    LineBuffer m_line;
    QStringList m_lines;
    // A table row is one line; a space goes between its cells that hold text, once the next
    // one has some too.
    bool m_pendingSeparator = false;
    // Length of the line at the start of the current cell; a longer line means the cell holds
    // text.
    qsizetype m_cellStart = 0;

    GroupState m_state;
    std::vector<GroupState> m_saved;
    std::size_t m_depth = 0;
    // Open groups beyond MaxSavedGroups, which have no entry in m_saved. m_depth counts them too.
    std::size_t m_unsavedDepth = 0;
    int m_fallbackToSkip = 0;

    int m_documentCodePage = DefaultCodePage;
    bool m_ansiCodePageSet = false;
    int m_defaultFont = -1;
    // The font being described inside the font table; apart from m_state.font, which selects the
    // font of the text.
    int m_definedFont = -1;
    QHash<int, FontCodePage> m_fontCodePages;
    CodePages m_codePages;
    // Cached answer of resolveCodePage; a change of the text's font or of the document's page sets
    // it to null.
    CodePage *m_codePage = nullptr;
    QByteArray m_bytes;
    // The page of the bytes in m_bytes; set whenever that is not empty, since only textByte starts
    // a run.
    CodePage *m_bytesCodePage = nullptr;
};

QStringList RtfParser::run()
{
    // One more line than an exercise holds tells that some were left out; the rest is not read.
    while (m_p < m_end && m_lines.size() <= MaxLines) {
        // In skipped groups just braces and backslashes matter: the braces keep the depth right,
        // and a \bin must be stepped over.
        if (m_state.dest == Dest::Skip) {
            skipToSpecial();
            if (m_p == m_end)
                break;
        }
        const char c = *m_p;
        switch (classOf(c)) {
        case ByteClass::Plain:
            if (!fastText())
                plainRun();
            break;
        case ByteClass::High:
            if (!fastText()) {
                ++m_p;
                textByte(uchar(c));
            }
            break;
        case ByteClass::Ignored:
            ++m_p;
            break;
        case ByteClass::Special:
            if (c == '{')
                openGroup();
            else if (c == '}')
                closeGroup();
            else if (m_p + 1 == m_end || isLetter(m_p[1]) || !fastText())
                escape();
            break;
        }
    }
    flushBytes();
    return lines();
}

// The common case of body text in a single-byte code page: plain characters, 8-bit bytes,
// \'hh escapes and escaped braces and backslashes, read in one loop straight into the buffer.
// Returns false, having read nothing, when the state asks for the general path.
bool RtfParser::fastText()
{
    if (m_state.dest != Dest::Text || m_fallbackToSkip || m_pendingSeparator || !m_bytes.isEmpty())
        return false;
    const CodePage *page = currentCodePage();
    if (!page || !page->isSingleByte())
        return false;

    // Each byte yields at most one unit, so a stretch of input as long as the room fits.
    constexpr qsizetype MinRoom = 4096;
    if (m_line.room() < MinRoom)
        m_line.reserveTail(MinRoom);
    // end also stops at the room in the buffer, so no write needs a check; run calls again for the
    // rest. An escape cut by it is left whole for that call.
    const char *const end = m_p + qMin<qsizetype>(m_end - m_p, m_line.room());
    char16_t *out = m_line.reserveTail(end - m_p);
    char16_t *const outStart = out;
    const char *p = m_p;
    while (p < end) {
        const char c = *p;
        const ByteClass byteClass = classOf(c);
        if (byteClass == ByteClass::Plain) {
            while (end - p >= qsizetype(sizeof(quint64)) && allPlain(p)) {
                for (std::size_t i = 0; i < sizeof(quint64); ++i)
                    out[i] = char16_t(p[i]);
                out += sizeof(quint64);
                p += sizeof(quint64);
            }
            while (p < end && classOf(*p) == ByteClass::Plain)
                *out++ = char16_t(*p++);
        } else if (byteClass == ByteClass::High) {
            *out++ = page->charFor(uchar(c));
            ++p;
        } else if (byteClass == ByteClass::Ignored) {
            ++p;
        } else if (c != '\\' || end - p < 2) {
            break;
        } else if (p[1] == '\\' || p[1] == '{' || p[1] == '}') {
            *out++ = char16_t(p[1]);
            p += 2;
        } else if (p[1] == '\'' && end - p >= 4) {
            const int high = hexValue(p[2]);
            const int low = hexValue(p[3]);
            if (high < 0 || low < 0)
                break;
            *out++ = page->charFor(uchar(high * 16 + low));
            p += 4;
        } else {
            break;
        }
    }
    m_line.commitTail(out - outStart);
    // False when the very first byte was not for this loop; run then takes the general path, which
    // moves on by at least a byte, so reading cannot stall.
    const bool progressed = p != m_p;
    m_p = p;
    return progressed;
}

void RtfParser::skipToSpecial()
{
    while (m_p < m_end && classOf(*m_p) != ByteClass::Special)
        ++m_p;
}

void RtfParser::plainRun()
{
    const char *start = m_p;
    while (m_p < m_end && classOf(*m_p) == ByteClass::Plain)
        ++m_p;
    if (m_state.dest != Dest::Text)
        return;
    qsizetype size = m_p - start;
    if (m_fallbackToSkip) {
        const int skipped = int(qMin<qsizetype>(size, m_fallbackToSkip));
        m_fallbackToSkip -= skipped;
        start += skipped;
        size -= skipped;
    }
    if (!size)
        return;
    if (!m_bytes.isEmpty()) {
        // Trail bytes of a multi-byte code page may be plain ASCII.
        m_bytes.append(start, size);
        return;
    }
    flushCells();
    m_line.appendLatin1(start, size);
}

void RtfParser::escape()
{
    ++m_p;
    if (m_p == m_end)
        return;
    const char c = *m_p;
    if (isLetter(c)) {
        controlWord();
        return;
    }
    ++m_p;
    switch (c) {
    case '\'':
        hexEscape();
        return;
    case '\\':
    case '{':
    case '}':
        literalChar(c);
        return;
    default:
        break;
    }
    flushBytes();
    switch (c) {
    case '~':
        symbolChar(u'\u00a0');
        break;
    case '_':
        symbolChar(u'\u2011');
        break;
    // The mark of a destination that readers may ignore. It is skipped whole, even if the word
    // after it is in the table, as control words other than \bin do nothing in Skip.
    case '*':
        enterDestination(Dest::Skip);
        break;
    // Means the same as a paragraph end. After CR LF the LF is left for run, which ignores it, so
    // just one line ends.
    case '\r':
    case '\n':
        if (m_state.dest == Dest::Text)
            endLine();
        break;
    default:
        break;
    }
}

void RtfParser::controlWord()
{
    const char *nameStart = m_p;
    while (m_p < m_end && isLetter(*m_p))
        ++m_p;
    const std::string_view name(nameStart, std::size_t(m_p - nameStart));

    bool negative = false;
    // A minus belongs to the parameter only before a digit; otherwise it is text.
    if (m_p + 1 < m_end && *m_p == '-' && isDigit(m_p[1])) {
        negative = true;
        ++m_p;
    }
    bool hasParameter = false;
    qint64 parameter = 0;
    while (m_p < m_end && isDigit(*m_p)) {
        hasParameter = true;
        // Stops growing once past the limit, so a long row of digits cannot overflow: 99999999999
        // stops at 9999999999 and is clamped to 2147483647.
        if (parameter <= MaxParameter)
            parameter = parameter * 10 + (*m_p - '0');
        ++m_p;
    }
    parameter = qMin(parameter, MaxParameter);
    if (negative)
        parameter = -parameter;
    // One space ends the control word and is part of it; a second one is text.
    if (m_p < m_end && *m_p == ' ')
        ++m_p;

    flushBytes();
    // Checked only now, so that the parameter of a word too long to be known is not taken for
    // text.
    if (name.size() > MaxControlWordLength)
        return;
    const ControlWord *word = findControlWord(name);
    if (!word)
        return;
    // Handled before the destination is looked at: the raw bytes may contain braces, and pictures
    // lie in skipped groups.
    if (word->action == Action::Binary) {
        skipBinary(parameter);
        return;
    }
    if (m_state.dest == Dest::FontTable)
        fontTableWord(*word, int(parameter));
    else if (m_state.dest == Dest::Text)
        dispatch(*word, hasParameter, int(parameter));
}

// Collects a code page for each font: \f3\fcharset204 stores 1251 for font 3. m_codePage need not
// be reset here, as closing the table's group does that before body text follows.
void RtfParser::fontTableWord(const ControlWord &word, int parameter)
{
    switch (word.action) {
    case Action::Font:
        m_definedFont = parameter;
        break;
    case Action::Charset:
        if (m_definedFont >= 0)
            m_fontCodePages[m_definedFont].fromCharset = charsetCodePage(parameter);
        break;
    case Action::FontCodePage:
        if (m_definedFont >= 0)
            m_fontCodePages[m_definedFont].explicitPage = qMax(parameter, 0);
        break;
    case Action::SkipDestination:
        enterDestination(Dest::Skip);
        break;
    default:
        break;
    }
}

void RtfParser::dispatch(const ControlWord &word, bool hasParameter, int parameter)
{
    switch (word.action) {
    case Action::ParagraphEnd:
        if (m_state.inTable)
            endCell();
        else
            endLine();
        break;
    case Action::LineEnd:
        endLine();
        break;
    // Ends the table state as well, so a paragraph after the row ends its line even without \pard.
    case Action::Row:
        m_state.inTable = false;
        endLine();
        break;
    case Action::InTable:
        m_state.inTable = true;
        break;
    case Action::ParagraphDefaults:
        m_state.inTable = false;
        break;
    case Action::Tab:
        symbolChar(u'\t');
        break;
    case Action::Cell:
        endCell();
        break;
    case Action::Char:
        symbolChar(word.character);
        break;
    case Action::SkipDestination:
        enterDestination(Dest::Skip);
        break;
    case Action::FontTable:
        enterDestination(Dest::FontTable);
        break;
    case Action::Font:
        m_state.font = parameter;
        m_codePage = nullptr;
        break;
    case Action::AnsiCodePage:
        if (parameter > 0) {
            m_documentCodePage = parameter;
            m_ansiCodePageSet = true;
            m_codePage = nullptr;
        }
        break;
    case Action::Mac:
    case Action::Pc:
    case Action::Pca:
        // \ansicpg names the page exactly and wins over these words, whichever comes first.
        if (!m_ansiCodePageSet) {
            m_documentCodePage = word.action == Action::Mac  ? MacCodePage
                                 : word.action == Action::Pc ? PcCodePage
                                                             : PcaCodePage;
            m_codePage = nullptr;
        }
        break;
    case Action::DefaultFont:
        m_defaultFont = parameter;
        // Text before the first \f uses the default font; a font already chosen stays.
        if (m_state.font < 0)
            m_state.font = parameter;
        m_codePage = nullptr;
        break;
    case Action::Plain:
        if (m_defaultFont >= 0) {
            m_state.font = m_defaultFont;
            m_codePage = nullptr;
        }
        break;
    case Action::Unicode:
        if (hasParameter) {
            unicodeChar(parameter);
            m_fallbackToSkip = m_state.unicodeSkip;
        }
        break;
    case Action::UnicodeSkip:
        m_state.unicodeSkip = qint16(hasParameter ? qBound(0, parameter, MaxUnicodeSkip) : 1);
        break;
    case Action::Charset:
    case Action::FontCodePage:
    case Action::Binary:
        break;
    }
}

void RtfParser::hexEscape()
{
    int value = 0;
    int digits = 0;
    while (digits < 2 && m_p < m_end) {
        const int digit = hexValue(*m_p);
        if (digit < 0)
            break;
        value = value * 16 + digit;
        ++digits;
        ++m_p;
    }
    // A truncated escape at the end of the data stands for nothing.
    if (digits == 2)
        textByte(uchar(value));
}

void RtfParser::openGroup()
{
    ++m_p;
    flushBytes();
    // A substitute does not reach past a brace, so an unfinished count is dropped.
    m_fallbackToSkip = 0;
    ++m_depth;
    if (m_saved.size() < MaxSavedGroups)
        m_saved.push_back(m_state);
    else
        ++m_unsavedDepth;
}

void RtfParser::closeGroup()
{
    ++m_p;
    flushBytes();
    m_fallbackToSkip = 0;
    if (!m_depth)
        return;
    --m_depth;
    // The innermost groups, opened past the limit, close first and have no state to restore.
    if (m_unsavedDepth) {
        --m_unsavedDepth;
        return;
    }
    m_state = m_saved.back();
    m_saved.pop_back();
    // The restored state may name another font.
    m_codePage = nullptr;
}

// Single-byte pages give a character at once. Multi-byte ones gather in m_bytes, as a character
// may be split over escapes: \'82\'a0 in Shift_JIS decodes to U+3042 only as a pair.
void RtfParser::textByte(uchar byte)
{
    if (m_state.dest != Dest::Text)
        return;
    if (m_fallbackToSkip) {
        --m_fallbackToSkip;
        return;
    }
    CodePage *page = currentCodePage();
    if (!page) {
        appendChar(byte);
        return;
    }
    if (page->isSingleByte()) {
        appendChar(page->charFor(byte));
        return;
    }
    if (m_bytesCodePage != page)
        flushBytes();
    m_bytesCodePage = page;
    m_bytes.append(char(byte));
}

void RtfParser::literalChar(char c)
{
    if (m_state.dest != Dest::Text)
        return;
    if (m_fallbackToSkip) {
        --m_fallbackToSkip;
        return;
    }
    if (!m_bytes.isEmpty()) {
        m_bytes.append(c);
        return;
    }
    appendChar(char16_t(c));
}

void RtfParser::symbolChar(char16_t c)
{
    if (m_state.dest != Dest::Text)
        return;
    if (m_fallbackToSkip) {
        --m_fallbackToSkip;
        return;
    }
    appendChar(c);
}

void RtfParser::unicodeChar(int value)
{
    if (value < 0)
        value += UnicodeUnitRange;
    if (value < 0 || value > MaxCodePoint)
        return;
    if (value < UnicodeUnitRange) {
        appendChar(char16_t(value));
        return;
    }
    const char32_t codePoint = char32_t(value);
    appendChar(QChar::highSurrogate(codePoint));
    appendChar(QChar::lowSurrogate(codePoint));
}

void RtfParser::appendChar(char16_t c)
{
    flushCells();
    m_line.append(c);
}

// Also the end of a paragraph inside a cell: a cell's paragraphs stay in their row.
void RtfParser::endCell()
{
    // An empty cell changes nothing, so it adds no second space: "a\cell\cell b\cell\row" gives "a
    // b".
    if (m_line.size() > m_cellStart)
        m_pendingSeparator = true;
    m_cellStart = m_line.size();
}

void RtfParser::flushCells()
{
    if (!m_pendingSeparator)
        return;
    m_pendingSeparator = false;
    m_line.append(u' ');
    // Counted after the space, so the space alone does not make the cell look filled.
    m_cellStart = m_line.size();
}

void RtfParser::flushBytes()
{
    if (m_bytes.isEmpty())
        return;
    const QString decoded = m_bytesCodePage->decode(m_bytes);
    m_bytes.resize(0);
    flushCells();
    m_line.append(decoded);
}

void RtfParser::endLine()
{
    // The separator after the last cell is dropped, so a row has no trailing space.
    m_pendingSeparator = false;
    m_cellStart = 0;
    m_lines.append(m_line.take());
}

void RtfParser::skipBinary(qint64 size)
{
    // Clamped to what is left, so a false length ends the reading at the end of the data, and a
    // negative one skips nothing.
    m_p += qBound(qint64(0), size, qint64(m_end - m_p));
    if (m_state.dest == Dest::Text && m_fallbackToSkip)
        --m_fallbackToSkip;
}

void RtfParser::enterDestination(Dest dest)
{
    // At depth 1 the change would last to the end of the document, as there is no inner group to
    // close.
    if (m_depth >= MinDestinationDepth)
        m_state.dest = dest;
}

CodePage *RtfParser::currentCodePage()
{
    if (!m_codePage)
        m_codePage = resolveCodePage();
    return m_codePage;
}

// The current font's code page when it has one this program can decode, else the document's.
CodePage *RtfParser::resolveCodePage()
{
    const auto font = m_fontCodePages.constFind(m_state.font);
    if (font != m_fontCodePages.constEnd() && font->codePage()) {
        if (CodePage *page = m_codePages.get(font->codePage()))
            return page;
    }
    if (CodePage *page = m_codePages.get(m_documentCodePage))
        return page;
    // Used when the document names an unknown page; if even this one is null, textByte takes each
    // byte as the character of the same number.
    return m_codePages.get(DefaultCodePage);
}

// Text after the last paragraph end is a line of its own; the end itself adds none.
QStringList RtfParser::lines()
{
    if (m_line.size())
        m_lines.append(m_line.take());
    return std::move(m_lines);
}

} // namespace

QStringList readRtf(const QByteArray &data)
{
    return RtfParser(data).run();
}

} // namespace exercise
