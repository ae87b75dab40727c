// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExerciseBounds.h"
#include "ExerciseFile.h"
#include "FileBytes.h"
#include "PlainText.h"
#include "RtfReader.h"
#include "RtfWriter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Byte strings with embedded NULs keep their full length.
template <std::size_t N>
QByteArray bytes(const char (&text)[N])
{
    // N counts the literal's closing NUL, so N - 1 is the length with inner NULs kept. The
    // one-argument QByteArray constructor would stop at the first NUL and turn "ab\0cd" into "ab".
    return QByteArray(text, qsizetype(N - 1));
}

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

QString emoji()
{
    // One code point becomes two UTF-16 units, D83D and DE00, because U+1F600 lies above U+FFFF.
    // Size checks on lines holding it count 2.
    return QString::fromUcs4(U"\U0001F600", 1);
}

// Everything under a folder, so a failed save can be shown to have changed nothing.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    // Keyed by path, so two snapshots compare equal whatever order the iterator lists the entries
    // in.
    QMap<QString, QByteArray> entries;
    // Hidden and System entries are listed too, so a temporary file left under a dot name would
    // show up as a difference.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        // A folder has no bytes to compare, so a marker stands for it. A folder that appears,
        // vanishes or turns into a file still changes the map.
        entries.insert(path, info.isDir() ? QByteArray("<dir>") : filebytes::read(path));
    }
    return entries;
}

// Braces of an RTF document, ignoring escaped ones, must nest and close.
bool bracesBalance(const QByteArray &rtf)
{
    // Depth goes up on an opening brace and down on a closing one. It may not drop below zero on
    // the way and has to be zero at the end.
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf.at(i);
        if (c == '\\') {
            // Skips the byte after a backslash, which covers \{ and \} as well as \\. In \\{ the
            // second backslash is skipped and the brace counts as a real one. For a control word
            // this only skips its first letter.
            ++i;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            // Fails at once on a closing brace with no partner. Checking only the final sum would
            // accept "}{", which also ends at zero.
            if (--depth < 0)
                return false;
        }
    }
    return depth == 0;
}

// Declared as an array, not a pointer, because bytes() deduces the length from the array type. The
// two spaces after \b0 matter: the first ends the control word and the second is text, which gives
// "ёЁ № 5". The empty \par makes an empty line, while the line break before the last brace adds
// nothing.
const char WordPadSample[] =
    "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049{\\fonttbl{\\f0\\fswiss\\fcharset204{\\*\\fname Arial;}"
    "Arial CYR;}{\\f1\\fnil\\fcharset2 Symbol;}}\r\n"
    "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\f0\\fs20 "
    "\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2, \\'ec\\'e8\\'f0!\\par\r\n"
    "\\'c2\\'f2\\'ee\\'f0\\'e0\\'ff \\'f1\\'f2\\'f0\\'ee\\'ea\\'e0\\par\r\n"
    "\\par\r\n"
    "\\b\\'b8\\'a8\\b0  \\'b9 5\\tab end\\par\r\n"
    "}\r\n";

// Visible text is mixed with groups that must yield none: lists, document info, bookmarks, a field
// instruction, pictures, header, footer and footnote. After \bin6 the six bytes are ab{}\} and the
// next two braces close the picture groups, so a reader that parsed the binary data would lose its
// place. In font f1, whose charset is 0, \'e9 is é, although the document's code page 1251 would
// make it й.
const char WordProcessorSample[] =
    "{\\rtf1\\adeflang1025\\ansi\\ansicpg1251\\uc1\\adeff0\\deff0\\stshfdbch0\\deflang1049"
    "{\\fonttbl{\\f0\\froman\\fcharset204\\fprq2{\\*\\panose 02020603050405020304}Times New Roman;}"
    "{\\f1\\fswiss\\fcharset0\\fprq2 Arial{\\*\\falt Helvetica};}}\r\n"
    "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}\r\n"
    "{\\stylesheet{\\ql \\li0\\ri0\\widctlpar\\f0\\fs24 \\snext0 Normal;}"
    "{\\*\\cs10 \\additive \\ssemihidden Default Paragraph Font;}}\r\n"
    "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3913 ?;}"
    "{\\levelnumbers;}}\\listid1}}\r\n"
    "{\\*\\rsidtbl \\rsid123\\rsid456}{\\*\\generator Microsoft Word 11.0.0000;}"
    "{\\info{\\title Title}{\\author Author}{\\creatim\\yr2024\\mo1\\dy2}}\r\n"
    "{\\*\\xmlnstbl {\\xmlns1 http://schemas.microsoft.com/office/word/2003/wordml}}"
    "\\paperw11906\\paperh16838\\margl1701 \\sectd \\pard\\plain \\ql\\f0\\fs24 "
    "{\\rtlch\\fcs1 \\ltrch\\fcs0 \\insrsid123 \\'cf\\'e5\\'f0\\'e2\\'fb\\'e9 \\'e0\\'e1\\'e7\\'e0\\'f6}"
    "{\\*\\bkmkstart mark}{\\*\\bkmkend mark}\\par\r\n"
    "{\\field{\\*\\fldinst {HYPERLINK \"http://example.com\"}}{\\fldrslt {\\ul link}}} text\\par\r\n"
    "{\\*\\shppict{\\pict\\pngblip\\picw10\\pich10 89504e470d0a1a0a\r\n0000000d49484452}}"
    "{\\nonshppict{\\pict\\wmetafile8\\bin6 ab{}\\}}}after pictures\\par\r\n"
    "\\trowd\\cellx1000\\cellx2000\\pard\\intbl one\\cell two\\cell\\row\r\n"
    "\\pard first\\line second\\par\r\n"
    "{\\f1 caf\\'e9}\\par\r\n"
    "{\\header {\\f0 Header}}{\\footer Footer}body{\\footnote Note}\\par\r\n"
    "}";

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data fills a table for
// the slot of the same name, which then runs once per row. QFETCH finds a column by its name and
// type, so a renamed column has to change in both slots.
class TstExerciseFile : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void writtenBytes_data();
    void writtenBytes();
    void writtenDocumentIsStandard_data();
    void writtenDocumentIsStandard();
    void readRtf_data();
    void readRtf();
    void deepNesting_data();
    void deepNesting();
    void plainText_data();
    void plainText();
    void loadErrors_data();
    void loadErrors();
    void exerciseIsBounded_data();
    void exerciseIsBounded();
    void untypeableCharactersAreLeftOut_data();
    void untypeableCharactersAreLeftOut();
    void loadReadsBothFormats_data();
    void loadReadsBothFormats();
    void saveOverExistingFile();
    void saveFailures_data();
    void saveFailures();
};

// Rows for text that has to survive writing and reading. Several of them differ only in where
// empty lines or spaces stand, since that is where a paragraph mark or a delimiter is easily
// miscounted.
void TstExerciseFile::roundTrip_data()
{
    QTest::addColumn<QStringList>("lines");

    // Each pass adds a text and an empty line, so the list ends up with 2000 entries, the last one
    // empty.
    QStringList many;
    for (int i = 0; i < 1000; ++i)
        many << QStringLiteral("Строка %1 {\\} ё").arg(i) << QString();

    // No lines and one empty line are different exercises: the first is written without any \par,
    // the second with one. The rows below with only empty lines keep the two apart.
    QTest::newRow("zero lines") << QStringList();
    QTest::newRow("one ascii line") << QStringList{QStringLiteral("Hello, world")};
    QTest::newRow("cyrillic with yo and numero")
        << QStringList{QStringLiteral("Съешь же ещё этих мягких французских булок"), QStringLiteral("ЁЛКА ёлка №5")};
    // Backslash and braces are RTF syntax. Written unescaped, "\\par" would come back as a
    // paragraph end and "}{" would close the document early.
    QTest::newRow("rtf specials") << QStringList{QStringLiteral("a\\b{c}d"), QStringLiteral("\\par {\\b x}"),
                                                 QStringLiteral("\\"), QStringLiteral("}{")};
    QTest::newRow("tab") << QStringList{QStringLiteral("a\tb"), QStringLiteral("\t"), QStringLiteral("\t\tlead"),
                                        QStringLiteral("trail\t")};
    // A digit or hyphen right after a control word is read as its parameter, so "\t456" needs a
    // delimiter: \tab 456 and not \tab456. In "ё8" the hex escape takes exactly two digits, and
    // the 8 after \'b8 is text.
    QTest::newRow("digits and hyphen after control words")
        << QStringList{QStringLiteral("123"), QStringLiteral("\t456"), QStringLiteral("-7"), QStringLiteral("ё8")};
    QTest::newRow("empty lines between") << QStringList{QStringLiteral("a"), QString(), QString(), QStringLiteral("b")};
    QTest::newRow("leading empty line") << QStringList{QString(), QStringLiteral("a")};
    QTest::newRow("trailing empty line") << QStringList{QStringLiteral("a"), QString()};
    QTest::newRow("one empty line") << QStringList{QString()};
    QTest::newRow("only empty lines") << QStringList{QString(), QString(), QString()};
    // One space after a control word is swallowed as its delimiter, so a line that begins with
    // spaces could lose its first one.
    QTest::newRow("leading and trailing spaces")
        << QStringList{QStringLiteral("  two"), QStringLiteral("trail  "), QStringLiteral(" "), QStringLiteral("   "),
                       QStringLiteral(" both ")};
    QTest::newRow("outside windows-1251")
        << QStringList{QStringLiteral("€ is in 1251"), QStringLiteral("你好"), QStringLiteral("über straße"),
                       QStringLiteral("emoji ") + emoji() + QStringLiteral(" end"), emoji()};
    // A raw CR or LF in RTF is ignored by the reader, so these two have to be written as escapes
    // to come back at all.
    QTest::newRow("control characters") << QStringList{
        QStringLiteral("a") + QChar(0x01) + QStringLiteral("b"), QStringLiteral("x") + QChar(0x7f),
        QStringLiteral("cr") + QChar(u'\r') + QStringLiteral("lf") + QChar(u'\n')};
    // leftJustified fills the text up with dots to 70 characters, the longest line that
    // tst_exercises.cpp allows in a shipped exercise.
    QTest::newRow("70 characters") << QStringList{
        QStringLiteral("Широкая электрификация южных губерний даст мощный толчок 0123456789!?")
            .leftJustified(70, u'.')};
    QTest::newRow("thousand lines") << many;
}

// Checks two paths. toRtf with parse is what an exercise goes through, and characters that no key
// types are dropped there. writeRtf with readRtf has to return the lines unchanged, control
// characters included. The expected value for the first path is picked by the row's tag, so
// renaming the row "control characters" breaks the test.
void TstExerciseFile::roundTrip()
{
    QFETCH(QStringList, lines);
    const QByteArray rtf = exercise::toRtf(lines);
    // The document keeps every character; the exercise only those a key types.
    const QStringList typeable = QTest::currentDataTag() == QLatin1String("control characters")
                                     ? QStringList{QStringLiteral("ab"), QStringLiteral("x"), QStringLiteral("crlf")}
                                     : lines;
    QCOMPARE(exercise::parse(rtf), typeable);
    QCOMPARE(exercise::readRtf(exercise::writeRtf(lines)), lines);
}

// Each expected value is a fragment that ends in \par, so it also fixes what stands directly
// before the paragraph end.
void TstExerciseFile::writtenBytes_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QByteArray>("expected");

    // Each Cyrillic letter is one byte of the code page in lower-case hex: П is cf, р is f0. This
    // row also pins the CR LF after \par.
    QTest::newRow("cyrillic as windows-1251 bytes")
        << QStringLiteral("Привет") << QByteArray("\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2\\par\r\n");
    QTest::newRow("yo and numero") << QStringLiteral("ёЁ№") << QByteArray("\\'b8\\'a8\\'b9\\par");
    QTest::newRow("euro is in windows-1251") << QStringLiteral("€") << QByteArray("\\'88\\par");
    QTest::newRow("ascii as is") << QStringLiteral("Hello, world!") << QByteArray("Hello, world!\\par");
    QTest::newRow("escaped specials") << QStringLiteral("\\{}") << QByteArray("\\\\\\{\\}\\par");
    // The space after \tab is the delimiter and not part of the text. Without it the word would
    // read as \tabb.
    QTest::newRow("tab") << QStringLiteral("a\tb") << QByteArray("a\\tab b\\par");
    QTest::newRow("control character") << QStringLiteral("a") + QChar(0x01) << QByteArray("a\\'01\\par");
    QTest::newRow("chinese as signed unicode") << QStringLiteral("你") << QByteArray("\\u20320?\\par");
    QTest::newRow("above 32767 is negative") << QString(QChar(0xff01)) << QByteArray("\\u-255?\\par");
    // Each UTF-16 unit gets its own escape and its own fallback: D83D is 55357 - 65536 = -10179,
    // and DE00 is 56832 - 65536 = -8704.
    QTest::newRow("emoji as surrogate pair") << emoji() << QByteArray("\\u-10179?\\u-8704?\\par");
}

void TstExerciseFile::writtenBytes()
{
    QFETCH(QString, line);
    QFETCH(QByteArray, expected);
    // A one-line exercise is enough, since the header and the closing brace are left to
    // writtenDocumentIsStandard. If the fragment is not found, the whole document is printed.
    const QByteArray rtf = exercise::toRtf({line});
    QVERIFY2(rtf.contains(expected), rtf.constData());
}

void TstExerciseFile::writtenDocumentIsStandard_data()
{
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("zero lines") << QStringList();
    QTest::newRow("empty lines") << QStringList{QString(), QString()};
    // The line "\\par" is text that looks like a control word. If it were not escaped it would act
    // as a paragraph end and the line would be lost.
    QTest::newRow("mixed") << QStringList{QStringLiteral("Пр{и}в\\ет"), QStringLiteral("\\par"), emoji(),
                                          QStringLiteral("a\r\nb"), QStringLiteral("\t")};
}

void TstExerciseFile::writtenDocumentIsStandard()
{
    QFETCH(QStringList, lines);
    const QByteArray rtf = exercise::toRtf(lines);

    QVERIFY(rtf.startsWith("{\\rtf1"));
    QVERIFY(rtf.contains("\\ansicpg1251"));
    QVERIFY(rtf.contains("\\fcharset204"));
    QVERIFY(rtf.contains("\\uc1"));
    // Nothing may follow the closing brace, not even a line break or a NUL.
    QVERIFY(rtf.endsWith('}'));
    QVERIFY(bracesBalance(rtf));
    // One paragraph end for each line, so zero lines give zero. Asking for CR LF right after \par
    // keeps \pard from being counted.
    QCOMPARE(rtf.count("\\par\r\n"), lines.size());
    // char may be signed, where byte 0xcf is -49 and would pass the comparison. As uchar it is 207
    // and fails.
    for (const char c : rtf)
        QVERIFY2(uchar(c) < 0x80, "RTF is written in 7 bits");
}

// Rows for documents from other programs and for damaged ones. Most isolate a single rule of the
// format, so a failing row names the rule that broke.
void TstExerciseFile::readRtf_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("wordpad") << bytes(WordPadSample)
                             << QStringList{QStringLiteral("Привет, мир!"), QStringLiteral("Вторая строка"), QString(),
                                            QStringLiteral("ёЁ № 5\tend")};
    QTest::newRow("word processor") << bytes(WordProcessorSample)
                                    << QStringList{QStringLiteral("Первый абзац"),   QStringLiteral("link text"),
                                                   QStringLiteral("after pictures"), QStringLiteral("one two"),
                                                   QStringLiteral("first"),          QStringLiteral("second"),
                                                   QStringLiteral("café"),           QStringLiteral("body")};
    // The font's charset decides over \ansicpg1252: in f1, charset 204, the bytes e4 e0 are "да",
    // while f0 reads e9 as é. The space after \'e9 is text, because a hex escape has a fixed
    // length and takes no delimiter.
    QTest::newRow("rich edit in a latin locale") << bytes(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}"
        "{\\f1\\fnil\\fcharset204 Calibri;}}\\viewkind4\\uc1\\pard\\f0\\fs22 caf\\'e9 \\f1\\'e4\\'e0\\f0\\par\r\n}")
                                                 << QStringList{QStringLiteral("café да")};
    // Without \ansicpg the charset alone selects the code page. Charset 238 is Central European,
    // where 9f is ź, and 161 is Greek, where e1 is α. Of the two spaces after \f1 one is the
    // delimiter and one is text.
    QTest::newRow("charset without ansicpg")
        << bytes("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman\\fcharset238 Times;}{\\f1\\fswiss\\fcharset161 Arial;}}"
                 "\\f0 \\'9f\\'e1\\f1  \\'e1\\'e2\\par}")
        << QStringList{QStringLiteral("źá αβ")};
    QTest::newRow("no ansicpg is windows-1252")
        << bytes("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 \\'e9t\\'e9\\par}") << QStringList{QStringLiteral("été")};
    // The same byte e1 is read three times. Font f0 names no charset and falls back to code page
    // 1253, α. Inside the group f1 makes it б. The closing brace restores the font, so the last
    // one is α again.
    QTest::newRow("font without charset uses ansicpg")
        << bytes("{\\rtf1\\ansi\\ansicpg1253\\deff0{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil\\fcharset204 Arial;}}"
                 "\\'e1{\\f1\\'e1}\\'e1\\par}")
        << QStringList{QStringLiteral("αбα")};
    // Bytes above 0x7f that stand unescaped in the file are decoded with the current code page,
    // just like hex escapes.
    QTest::newRow("raw 8-bit text") << bytes("{\\rtf1\\ansi\\ansicpg1251 \xcf\xf0\xe8\\par}")
                                    << QStringList{QStringLiteral("При")};
    // A Japanese character can take two bytes, so bytes have to be collected before decoding. In
    // 表, 95 5c, the second byte is a backslash and is written as \\, so the pair mixes a hex
    // escape with an escaped symbol.
    QTest::newRow("shift_jis bytes decoded together") << bytes(
        "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0 \\'82\\'a0\\'82\\'a2\\'95\\\\!\\par}")
                                                      << QStringList{QStringLiteral("あい表!")};
    QTest::newRow("unicode with uc1") << bytes("{\\rtf1\\ansi\\uc1 \\u1055?\\u1088\\'f0\\u-10179?\\u-8704?\\par}")
                                      << QStringList{QStringLiteral("Пр") + emoji()};
    QTest::newRow("unicode with uc0") << bytes("{\\rtf1\\uc0\\u1055\\u1088 x\\par}")
                                      << QStringList{QStringLiteral("Прx")};
    QTest::newRow("uc2 skips hex and text") << bytes("{\\rtf1\\ansi\\ansicpg1251\\uc2 \\u1055\\'cf?x\\u1088??y\\par}")
                                            << QStringList{QStringLiteral("Пxрy")};
    QTest::newRow("uc restored after group")
        << bytes("{\\rtf1{\\uc0\\u1055}\\u1088?\\par}") << QStringList{QStringLiteral("Пр")};
    // Three characters are due to be skipped, but a brace ends the skipping, so a and b are both
    // kept. The next row checks the same for a closing brace.
    QTest::newRow("fallback skip ends at group start")
        << bytes("{\\rtf1\\uc3 \\u1055{a}b\\par}") << QStringList{QStringLiteral("Пab")};
    QTest::newRow("fallback skip ends at group end")
        << bytes("{\\rtf1\\uc3{\\u1055}ab\\par}") << QStringList{QStringLiteral("Пab")};
    // \~ gives a no-break space and \_ a non-breaking hyphen. \- marks a place where a word may be
    // divided and yields no character, so b and c touch.
    QTest::newRow("symbols") << bytes(
        "{\\rtf1 a\\~b\\-c\\_d\\emdash e\\endash f\\lquote g\\rquote h\\ldblquote i\\rdblquote j\\bullet k\\par}")
                             << QStringList{QStringLiteral(
                                    "a\u00a0bc\u2011d\u2014e\u2013f\u2018g\u2019h\u201ci\u201dj\u2022k")};
    QTest::newRow("escaped braces and backslash")
        << bytes("{\\rtf1 \\{x\\}\\\\\\par}") << QStringList{QStringLiteral("{x}\\")};
    // A row is one line with a single space between cells that hold text. The empty middle cell
    // adds no second space, so the result is "a c".
    QTest::newRow("table row as one line, cells spaced")
        << bytes("{\\rtf1\\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl a\\cell\\cell c\\cell\\row"
                 "\\trowd\\cellx1000\\pard\\intbl d\\cell\\row\\pard after\\par}")
        << QStringList{QStringLiteral("a c"), QStringLiteral("d"), QStringLiteral("after")};
    // Leading and trailing empty cells leave no spaces around "Cell1". A row whose cells are all
    // empty still makes a line, an empty one.
    QTest::newRow("empty first and last cells add no spaces")
        << bytes("{\\rtf1\\trowd\\cellx1000\\cellx2000\\cellx3000\\cellx4000\\pard\\intbl\\cell Cell1\\cell\\cell"
                 "\\cell\\row\\trowd\\cellx1000\\cellx2000\\pard\\intbl\\cell\\cell\\row\\pard after\\par}")
        << QStringList{QStringLiteral("Cell1"), QString(), QStringLiteral("after")};
    // Inside a cell \par acts as a space and not as a line end. The line ends only at \row.
    QTest::newRow("paragraphs of a cell stay in the row")
        << bytes("{\\rtf1\\trowd\\cellx1000\\cellx2000\\pard\\intbl one\\par two\\cell three\\cell\\row"
                 "\\pard after\\par}")
        << QStringList{QStringLiteral("one two three"), QStringLiteral("after")};
    // Inner cells end with \nestcell and join the outer row's line. The \nonesttables group is
    // meant for readers that do not know nested tables, so its \par has to be ignored here.
    QTest::newRow("nested table flattened into its row")
        << bytes("{\\rtf1\\trowd\\cellx1000\\cellx2000\\pard\\intbl outer\\cell"
                 "\\pard\\intbl\\itap2 in1\\nestcell in2\\nestcell{\\*\\nesttableprops\\trowd\\cellx500\\nestrow}"
                 "{\\nonesttables\\par}\\pard\\intbl\\cell\\row\\pard after\\par}")
        << QStringList{QStringLiteral("outer in1 in2"), QStringLiteral("after")};
    // The byte B7 has two meanings: in the Symbol font, charset 2, it is a bullet, and in the
    // Cyrillic font a middle dot. The \pntext group holds the visible list mark with its tab and
    // is kept, while the starred \pn groups are dropped.
    QTest::newRow("symbol font bullet") << bytes(
        "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fcharset204 Arial;}{\\f3\\fbidi\\froman\\fcharset2 Symbol;}}"
        "{\\*\\pnseclvl1\\pnstart1\\pnindent720\\pnhang{\\pntxtb\\'B7}}"
        "\\pard{\\pntext\\f3\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf3{\\pntxtb\\'B7}}\\f0 \\'cf\\'f3\\'ed\\'ea\\'f2\\par"
        "\\pard middle \\'B7 dot\\par}") << QStringList{QStringLiteral("•\tПункт"), QStringLiteral("middle · dot")};
    QTest::newRow("line break") << bytes("{\\rtf1 one\\line two\\par}")
                                << QStringList{QStringLiteral("one"), QStringLiteral("two")};
    QTest::newRow("page and section end paragraphs")
        << bytes("{\\rtf1 page one\\page page two\\sect last}")
        << QStringList{QStringLiteral("page one"), QStringLiteral("page two"), QStringLiteral("last")};
    // A backslash directly before a line break means the same as \par, unlike the bare line breaks
    // in the row below, which mean nothing.
    QTest::newRow("backslash before newline ends a paragraph")
        << bytes("{\\rtf1 one\\\ntwo}") << QStringList{QStringLiteral("one"), QStringLiteral("two")};
    QTest::newRow("plain line breaks are ignored")
        << bytes("{\\rtf1 hel\r\nlo\rwor\nld\r\n\\par\r\n}") << QStringList{QStringLiteral("helloworld")};
    // The instruction is dropped both with and without \* in front of it, and the text of \fldrslt
    // is what remains.
    QTest::newRow("field result kept, instruction dropped")
        << bytes("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}} and "
                 "{\\field{\\fldinst PAGE}{\\fldrslt 7}}\\par}")
        << QStringList{QStringLiteral("link and 7")};
    // \* tells a reader to skip the group if it does not know the word. The nested {c} has to be
    // counted, or the skipping would end one brace early and d would show.
    QTest::newRow("unknown ignorable destination")
        << bytes("{\\rtf1 a{\\*\\unknownthing b{c}d}e\\par}") << QStringList{QStringLiteral("ae")};
    QTest::newRow("binary data inside text skipped")
        << bytes("{\\rtf1 a{\\pict\\bin4 }}\\\\}b\\par}") << QStringList{QStringLiteral("ab")};
    // The length has twenty digits and does not fit in 64 bits. The text before the picture has to
    // survive, and the rest counts as data.
    QTest::newRow("binary length beyond the data")
        << bytes("{\\rtf1 before\\par{\\pict\\bin99999999999999999999 xyz") << QStringList{QStringLiteral("before")};
    // \par ends a line and does not separate two. Text after the last one is a line of its own, a
    // final \par adds nothing, and "a\par\par" therefore gives "a" and an empty line.
    QTest::newRow("text after last par is a line")
        << bytes("{\\rtf1 a\\par b}") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("final par adds no line") << bytes("{\\rtf1 a\\par}") << QStringList{QStringLiteral("a")};
    QTest::newRow("empty paragraph at end")
        << bytes("{\\rtf1 a\\par\\par}") << QStringList{QStringLiteral("a"), QString()};
    QTest::newRow("empty document") << bytes("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}}") << QStringList();
    // bytes() keeps the explicit NUL at the end, so the reader really sees it.
    QTest::newRow("trailing nul after document")
        << bytes("{\\rtf1 a\\par\r\n}\r\n\0") << QStringList{QStringLiteral("a")};
    // Surplus closing braces do not end the reading, so b still joins a on the same line.
    QTest::newRow("extra closing braces") << bytes("{\\rtf1 a}}b\\par}}") << QStringList{QStringLiteral("ab")};
    QTest::newRow("missing closing braces")
        << bytes("{\\rtf1{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 \\'cf\\'f0\\'e8\\par \\'e2\\'e5")
        << QStringList{QStringLiteral("При"), QStringLiteral("ве")};
    // The cut-off \pa is not a known word and leaves no text. The half hex escape in the next row
    // is dropped in the same way.
    QTest::newRow("truncated in a control word") << bytes("{\\rtf1 abc\\pa") << QStringList{QStringLiteral("abc")};
    QTest::newRow("truncated in a hex escape") << bytes("{\\rtf1 abc\\'c") << QStringList{QStringLiteral("abc")};
    QTest::newRow("truncated in a picture")
        << bytes("{\\rtf1 ok\\par{\\pict 0123") << QStringList{QStringLiteral("ok")};
}

// Goes through parse, so choosing the format and dropping untypeable characters are tested along
// with the RTF reader.
void TstExerciseFile::readRtf()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, lines);
    QCOMPARE(exercise::parse(rtf), lines);
}

void TstExerciseFile::deepNesting_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("lines");

    // Deep enough that a reader calling itself for each group would risk running out of stack.
    constexpr int Depth = 100000;
    const QByteArray open(Depth, '{');
    const QByteArray close(Depth, '}');
    // The fallback skip and the text sit at the innermost level, and y follows after all the
    // groups have closed, so state has to be carried in and restored out again.
    QTest::newRow("closed") << "{\\rtf1\\uc1 " + open + "\\u1055?x" + close + "y\\par}"
                            << QStringList{QStringLiteral("Пxy")};
    QTest::newRow("never closed") << "{\\rtf1 " + open + "x\\par" << QStringList{QStringLiteral("x")};
    // The end of the skipped group is found only by counting all the inner braces. One too few or
    // too many would show "hidden" or lose b.
    QTest::newRow("skipped destination deep inside")
        << "{\\rtf1 a{\\*\\skip " + open + "hidden" + close + "}b\\par}" << QStringList{QStringLiteral("ab")};
}

void TstExerciseFile::deepNesting()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, lines);
    QCOMPARE(exercise::parse(rtf), lines);
}

// A line break ends a line, so a final one adds no empty line: "a\r\n\r\n" is "a" and one empty
// line. Text is read as UTF-8 if the whole of it is valid, otherwise as windows-1251.
void TstExerciseFile::plainText_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("crlf") << bytes("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("crlf without final break") << bytes("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("empty") << QByteArray() << QStringList();
    QTest::newRow("only a line break") << bytes("\r\n") << QStringList{""};
    QTest::newRow("empty last line") << bytes("a\r\n\r\n") << QStringList{"a", ""};
    QTest::newRow("lone cr") << bytes("a\rb\r") << QStringList{"a", "b"};
    QTest::newRow("lone lf") << bytes("a\nb\n") << QStringList{"a", "b"};
    // Read from the left: a ends at CR LF, LF ends an empty line, b and c end at a CR each, CR LF
    // ends another empty line, and d is last. CR LF counts as one break wherever the two stand
    // together.
    QTest::newRow("mixed breaks") << bytes("a\r\n\nb\rc\r\r\nd") << QStringList{"a", "", "b", "c", "", "d"};
    QTest::newRow("spaces and tabs kept") << bytes(" a \t\r\n  ") << QStringList{" a \t", "  "};
    QTest::newRow("windows-1251") << bytes("\xcf\xf0\xe8\xe2\xe5\xf2\r\n\xb8\xa8\xb9 \x88")
                                  << QStringList{QStringLiteral("Привет"), QStringLiteral("ёЁ№ €")};
    QTest::newRow("utf-8") << utf8(QStringLiteral("Привет\r\nёЁ№ ") + emoji())
                           << QStringList{QStringLiteral("Привет"), QStringLiteral("ёЁ№ ") + emoji()};
    QTest::newRow("utf-8 with bom") << "\xef\xbb\xbf" + utf8(QStringLiteral("abc\r\nПривет"))
                                    << QStringList{QStringLiteral("abc"), QStringLiteral("Привет")};
    // The literal is split because a hex escape takes as many hex digits as follow, and a, b and c
    // are hex digits too.
    QTest::newRow("bom stripped from ascii") << bytes("\xef\xbb\xbf"
                                                      "abc")
                                             << QStringList{"abc"};
    // d0 9f alone would be П in UTF-8, but cf begins a sequence that never finishes. One bad
    // sequence moves the whole text to windows-1251, giving three characters.
    QTest::newRow("invalid utf-8 is windows-1251") << bytes("\xd0\x9f\xcf") << QStringList{QStringLiteral("РџП")};
    // c0 af is a two-byte form of the slash, which UTF-8 forbids because one byte is enough. It
    // therefore counts as invalid and is read as windows-1251.
    QTest::newRow("overlong utf-8 is windows-1251") << bytes("\xc0\xaf") << QStringList{QStringLiteral("АЇ")};
    QTest::newRow("nul dropped, rest kept") << bytes("ab\0cd\r\n\0ef") << QStringList{"abcd", "ef"};
    // One space before the brace is enough to make the file plain text, and the RTF code is then
    // shown as it stands.
    QTest::newRow("rtf only at the very start") << bytes(" {\\rtf1 x}") << QStringList{" {\\rtf1 x}"};
}

void TstExerciseFile::plainText()
{
    QFETCH(QByteArray, data);
    QFETCH(QStringList, lines);
    // Both calls have to agree, which shows that parse takes these bytes for plain text and
    // changes nothing in them.
    QCOMPARE(exercise::parse(data), lines);
    QCOMPARE(exercise::readPlainText(data), lines);
}

// What loadErrors puts at the path before loading. Missing needs no preparation, so it has no
// branch there.
enum class Obstacle { Missing, Directory, TooLarge, LinkLoop, DanglingLink };
// Makes the enum usable as the type of a data column. It has to stand at global scope, after the
// enum and before the first addColumn or QFETCH that uses it.
Q_DECLARE_METATYPE(Obstacle)

void TstExerciseFile::loadErrors_data()
{
    QTest::addColumn<Obstacle>("obstacle");
    QTest::addColumn<QString>("errorPrefix");

    QTest::newRow("missing file") << Obstacle::Missing << QStringLiteral("Cannot open file ");
    QTest::newRow("directory") << Obstacle::Directory << QStringLiteral("Cannot open file ");
    // The prefix is empty because this message does not name the path. The test supplies the whole
    // text itself.
    QTest::newRow("over 64 MiB") << Obstacle::TooLarge << QString();
    // The platform's message, and after it why the file cannot be read.
    QTest::newRow("a link to itself") << Obstacle::LinkLoop << QStringLiteral("Cannot open file ");
    QTest::newRow("a link to nothing") << Obstacle::DanglingLink << QStringLiteral("Cannot open file ");
}

void TstExerciseFile::loadErrors()
{
    QFETCH(Obstacle, obstacle);
    QFETCH(QString, errorPrefix);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("exercise.txt"));
    if (obstacle == Obstacle::Directory) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("exercise.txt")));
    } else if (obstacle == Obstacle::TooLarge) {
        QFile big(path);
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.write("Hello") == 5);
        // Grows the file to one byte over the limit without writing 64 MiB. The file object closes
        // at the end of the branch, before load opens the path.
        QVERIFY(big.resize(exercise::MaxFileSize + 1));
    } else if (obstacle == Obstacle::LinkLoop) {
        // The link is its own target, so following it never reaches a file.
        QVERIFY(QFile::link(path, path));
    } else if (obstacle == Obstacle::DanglingLink) {
        // Nothing creates gone.txt, so the link exists while its target does not.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone.txt")), path));
    }

    const outcome::Result<exercise::Lines> result = exercise::load(path);
    QVERIFY(!result.ok());
    // The expected text is built in steps: the general message with the path, then for the two
    // link cases a second line with the reason. The comparison is exact, so a changed wording has
    // to be changed here as well.
    QString expected = obstacle == Obstacle::TooLarge ? QStringLiteral("Failed to Load Stream") : errorPrefix + path;
    if (obstacle == Obstacle::LinkLoop)
        expected += QStringLiteral("\nСсылки на этот файл ведут по кругу.");
    else if (obstacle == Obstacle::DanglingLink)
        expected += QStringLiteral("\nСсылка ведёт к файлу, которого нет.");
    QCOMPARE(result.error(), expected);
}

void TstExerciseFile::exerciseIsBounded_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("longestLine");
    QTest::addColumn<QString>("notice");

    // The bounds are converted to int because the columns are declared as int, and a row's values
    // must have the types of their columns.
    const int maxLines = int(exercise::MaxLines);
    const int maxLength = int(exercise::MaxLineLength);
    // Exactly at the limit nothing is left out, so the notice has to be empty. The final line
    // break does not count as one more line.
    QTest::newRow("as many lines as it may hold")
        << QByteArray("ab\n").repeated(maxLines) << maxLines << 2 << QString();
    // Empty lines hold no characters, so only the limit on the number of lines can stop them.
    QTest::newRow("empty lines beyond the limit")
        << QByteArray("\n").repeated(maxLines * 3) << maxLines << 0
        << QStringLiteral("Упражнение сокращено: загружены первые %1 строк, остальные не вошли.").arg(maxLines);
    QTest::newRow("RTF paragraphs beyond the limit")
        << QByteArray("{\\rtf1 ") + QByteArray("x\\par ").repeated(maxLines + 10) + "}" << maxLines << 1
        << QStringLiteral("Упражнение сокращено: загружены первые %1 строк, остальные не вошли.").arg(maxLines);
    // The line is cut and kept, not dropped. The number in brackets is how many lines were cut.
    QTest::newRow("one line far too long")
        << QByteArray(maxLength * 20, 'a') << 1 << maxLength
        << QStringLiteral("Упражнение сокращено: строки длиннее %1 знаков обрезаны (1).").arg(maxLength);
    // 2000 lines of 6000 characters: 12 million, of which 10 million are kept, whole lines.
    const int keptLines = int(exercise::MaxCharacters / 6000);
    // With a limit of 10 million characters, 10000000 / 6000 gives 1666 whole lines, 9996000
    // characters; one more would exceed it. The notice names the limit and not the number kept.
    // For this row to test that limit, 6000 has to stay within MaxLineLength and 2000 within
    // MaxLines.
    QTest::newRow("too many characters")
        << (QByteArray(6000, 'b') + "\n").repeated(2000) << keptLines << 6000
        << QStringLiteral("Упражнение сокращено: загружены первые %1 знаков, следующие строки не вошли.")
               .arg(exercise::MaxCharacters);
}

// Whatever the file under the size limit, the exercise holds no more than its bounds, and says
// what it left out.
void TstExerciseFile::exerciseIsBounded()
{
    QFETCH(QByteArray, data);
    QFETCH(int, lines);
    QFETCH(int, longestLine);
    QFETCH(QString, notice);

    const outcome::Result<exercise::Lines> result = exercise::read(data);
    QVERIFY(result.ok());
    QCOMPARE(result->lines.size(), lines);
    // Starts at zero, which is also the right answer for an exercise of empty lines.
    qsizetype longest = 0;
    for (const QString &line : result->lines)
        longest = qMax(longest, line.size());
    QCOMPARE(longest, longestLine);
    QCOMPARE(result->notice, notice);
}

// The removed column is the number the notice has to report. Line breaks and a byte order mark at
// the start are not counted in it. The UTF-16 LE row copies 7 units of 2 bytes from memory, in the
// byte order of a little-endian machine.
void TstExerciseFile::untypeableCharactersAreLeftOut_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("removed");

    // The three are 04, 1b and 7f. CR and LF are control characters too, but they are used up as
    // the line break.
    QTest::newRow("control characters in Windows-1251 text")
        << QByteArray("\xcf\x04\xf0\x1b\xe8\r\nend\x7f") << QStringList{QStringLiteral("При"), QStringLiteral("end")}
        << 3;
    QTest::newRow("a direction override in UTF-8")
        << QStringLiteral("abc\u202edef\u202c").toUtf8() << QStringList{QStringLiteral("abcdef")} << 2;
    // U+FEFF is a byte order mark only at the very start. In the middle of the text it is an
    // invisible character and is removed and counted like the other three.
    QTest::newRow("zero-width marks in UTF-8") << QStringLiteral("сло\u200bво\u200d и\u2060 \ufeffещё").toUtf8()
                                               << QStringList{QStringLiteral("слово и ещё")} << 4;
    QTest::newRow("a tab stays") << QByteArray("a\tb") << QStringList{QStringLiteral("a\tb")} << 0;
    // Read as what the byte order mark says, not as Windows-1251 with a NUL in every other byte.
    QTest::newRow("UTF-16 LE with its mark")
        << QByteArray("\xff\xfe") + QByteArray(reinterpret_cast<const char *>(u"Дом\r\nok"), 7 * 2)
        << QStringList{QStringLiteral("Дом"), QStringLiteral("ok")} << 0;
    // The bytes contain NULs, as in 00 0a for the line break. QByteArrayLiteral takes its length
    // from the array, so they do not cut the text short.
    QTest::newRow("UTF-16 BE with its mark") << QByteArrayLiteral("\xfe\xff\x04\x14\x04\x3e\x04\x3c\x00\x0a\x00o\x00k")
                                             << QStringList{QStringLiteral("Дом"), QStringLiteral("ok")} << 0;
    QTest::newRow("UTF-8 with its mark") << QByteArray("\xef\xbb\xbf\xd0\x94\xd0\xbe\xd0\xbc")
                                         << QStringList{QStringLiteral("Дом")} << 0;
}

void TstExerciseFile::untypeableCharactersAreLeftOut()
{
    QFETCH(QByteArray, data);
    QFETCH(QStringList, lines);
    QFETCH(int, removed);

    const outcome::Result<exercise::Lines> result = exercise::read(data);
    QVERIFY2(result.ok(), qPrintable(result.error()));
    QCOMPARE(result->lines, lines);
    // With nothing removed there has to be no notice at all, not one that reports zero.
    if (removed == 0)
        QCOMPARE(result->notice, QString());
    else
        QCOMPARE(result->notice,
                 QStringLiteral("Упражнение сокращено: убраны знаки, которые нельзя напечатать (%1).").arg(removed));
}

void TstExerciseFile::loadReadsBothFormats_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("rtf") << bytes(WordPadSample)
                         << QStringList{QStringLiteral("Привет, мир!"), QStringLiteral("Вторая строка"), QString(),
                                        QStringLiteral("ёЁ № 5\tend")};
    QTest::newRow("plain windows-1251") << bytes("\xcf\xf0\xe8\xe2\xe5\xf2\r\nworld\r\n")
                                        << QStringList{QStringLiteral("Привет"), QStringLiteral("world")};
    // An empty file is a valid exercise without lines, not an error.
    QTest::newRow("empty file") << QByteArray() << QStringList();
}

void TstExerciseFile::loadReadsBothFormats()
{
    QFETCH(QByteArray, data);
    QFETCH(QStringList, lines);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The name ends in .txt for the RTF row as well, so the format has to be told from the
    // content.
    const QString path = dir.filePath(QStringLiteral("courent.txt"));
    QVERIFY(filebytes::write(path, data));

    const outcome::Result<exercise::Lines> result = exercise::load(path);
    QVERIFY2(result.ok(), qPrintable(result.error()));
    QCOMPARE(result->lines, lines);
}

void TstExerciseFile::saveOverExistingFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("courent.txt"));
    // The old content is longer than the new, so a save that overwrote the file without shortening
    // it would leave a tail behind and fail the byte comparison.
    QVERIFY(filebytes::write(path, exercise::toRtf({QStringLiteral("старое упражнение, длиннее нового")})));

    const QStringList lines{QStringLiteral("Новое"), QString(), QStringLiteral("{\\}\t") + emoji()};
    // An empty error means success. Comparing the text and not a flag puts the actual message into
    // the test output on failure.
    QCOMPARE(exercise::save(path, lines).error(), QString());
    QCOMPARE(filebytes::read(path), exercise::toRtf(lines));

    const outcome::Result<exercise::Lines> result = exercise::load(path);
    QVERIFY2(result.ok(), qPrintable(result.error()));
    QCOMPARE(result->lines, lines);
    // Hidden files are listed too, so the check also fails if saving leaves a temporary file
    // beside the exercise.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("courent.txt")});
}

// Places where a file cannot be created: in a folder that does not exist, below a path that is a
// file, and on a path taken by a folder.
enum class SaveTarget { MissingParent, ParentIsFile, Directory };
Q_DECLARE_METATYPE(SaveTarget)

void TstExerciseFile::saveFailures_data()
{
    QTest::addColumn<SaveTarget>("target");

    QTest::newRow("parent folder missing") << SaveTarget::MissingParent;
    QTest::newRow("parent is a file") << SaveTarget::ParentIsFile;
    QTest::newRow("path is a directory") << SaveTarget::Directory;
}

// Each case has a previous exercise file beside the target that must stay byte for byte.
void TstExerciseFile::saveFailures()
{
    QFETCH(SaveTarget, target);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString previous = dir.filePath(QStringLiteral("courent.txt"));
    QVERIFY(filebytes::write(previous, exercise::toRtf({QStringLiteral("Прежнее")})));

    QString path;
    switch (target) {
    case SaveTarget::MissingParent:
        path = dir.filePath(QStringLiteral("missing/courent.txt"));
        break;
    case SaveTarget::ParentIsFile:
        // Uses the previous exercise as if it were a folder, so the save has to fail and this file
        // is the one at risk.
        path = previous + QStringLiteral("/inner.txt");
        break;
    case SaveTarget::Directory:
        path = dir.filePath(QStringLiteral("folder"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        // A file inside the folder, so that removing or replacing the folder would show up in the
        // snapshot.
        QVERIFY(filebytes::write(path + QStringLiteral("/inside.txt"), "kept"));
        break;
    }
    // Taken after the preparation and right before the save, so that any difference afterwards
    // comes from the save.
    const QMap<QString, QByteArray> before = snapshot(dir.path());

    QCOMPARE(exercise::save(path, {QStringLiteral("Новое")}).error(), QStringLiteral("Cannot create file ") + path);
    // Covers the previous file's bytes, a parent folder created along the way and leftover
    // temporary files in one comparison.
    QCOMPARE(snapshot(dir.path()), before);
}

// Supplies main. The .moc file is included below because the class with Q_OBJECT is defined in
// this source file and not in a header.
QTEST_MAIN(TstExerciseFile)
#include "tst_exercisefile.moc"
