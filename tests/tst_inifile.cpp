// SPDX-License-Identifier: GPL-3.0-or-later
#include "ColorValue.h"
#include "FileBytes.h"
#include "IniFile.h"

#include <QtTest>

namespace {

// Checks an ini file class and a colour converter by feeding them literal bytes and numbers and
// comparing the exact result. Parsing and editing go through settings::IniFile in memory:
// fromBytes() builds the object, a read or write call follows, and toBytes() shows what became of
// the surrounding text. The load and save tests work in a temporary directory of their own, with
// filebytes as an independent way to prepare and inspect files. The colour tests run
// settings::colorvalue against a palette whose entries can be told apart. Tests share constants
// and helper functions but no mutable state, so one can be run without the others.
const QString General = QStringLiteral("General");
// Fallback passed to readInteger(). No row expects 42 from a successful parse, so a result of 42
// means the text was rejected. The type is qint64 because a data row must match its column type
// exactly, and the "expected" column is declared as qint64.
constexpr qint64 DefaultInteger = 42;

// Keeps embedded NUL bytes, which the const char * constructor would stop at.
template <std::size_t N>
QByteArray bytes(const char (&text)[N])
{
    // N counts the terminating NUL the compiler adds to a literal, so one is taken off. An
    // explicit \0 written at the end of the literal stays: "a\0" has N = 3 and gives two bytes.
    return QByteArray(text, qsizetype(N - 1));
}

// Builds the 256 bytes from 0 to 255 in ascending order. The local variable hides the bytes()
// template inside this function.
QByteArray allByteValues()
{
    QByteArray bytes;
    // The counter is an int because an 8-bit char could never reach 256, and the loop would not
    // end.
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes;
}

// Every role of every group gets its own colour, so a wrong role or group shows.
QPalette distinctPalette()
{
    QPalette palette;
    // Active, Disabled and Inactive have the values 0, 1 and 2, so this range also covers
    // Disabled, although it is not named here.
    for (int group = QPalette::Active; group <= QPalette::Inactive; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            // NoRole lies in the middle of the enum, below NColorRoles, so the loop meets it. It
            // marks the absence of a role and has no colour to set.
            if (role == QPalette::NoRole)
                continue;
            // Red and blue identify the role and green the group: Highlight is role 12, so it
            // becomes (120, 0, 243) when active and (120, 160, 243) when inactive. The factors
            // must keep each channel within 0 to 255, otherwise QColor is invalid and entries stop
            // being distinct; 10 * role allows role numbers up to 25.
            palette.setColor(QPalette::ColorGroup(group), QPalette::ColorRole(role),
                             QColor(10 * role, 80 * group, 255 - role));
        }
    }
    return palette;
}

} // namespace

// Qt Test runs the private slots as tests and pairs a test with its rows by name: foo_data() is
// called first, then foo() once per row. Renaming one of a pair without the other leaves QFETCH
// with no data. A failed QCOMPARE or QVERIFY returns from the current function, which is why
// checks that guard a later dereference come first.
class TstIniFile : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void readString_data();
    void readString();
    void readInteger_data();
    void readInteger();
    void writeString_data();
    void writeString();
    void removeSection_data();
    void removeSection();
    void firstRunWritesTheFourSettings();
    void rewritingTheSameValueChangesNothing();
    void loadMissingFileIsEmptyWithoutError();
    void loadDirectoryReportsError();
    void loadReadsFileBytes();
    void saveReplacesOldFile();
    void saveFailure_data();
    void saveFailure();

    void toColor_data();
    void toColor();
    void fromColor_data();
    void fromColor();
};

// Rows are inputs that a parser working on cleaned-up lines would alter when writing back: mixed
// breaks, missing final breaks, odd spacing, bytes that are not valid UTF-8. A new syntax case
// belongs here as well as in the read tables, since reading correctly does not prove that the
// bytes survive.
void TstIniFile::roundTrip_data()
{
    QTest::addColumn<QByteArray>("data");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("crlf with comments and blanks")
        << QByteArray("; settings\r\n\r\n[General]\r\n# note\r\nBeep=1\r\n\r\n\r\n[Other]\r\nA = b \r\n");
    QTest::newRow("lf") << QByteArray("[General]\nBeep=1\n\n[Other]\nA=2\n");
    QTest::newRow("no trailing newline crlf") << QByteArray("[General]\r\nBeep=1");
    QTest::newRow("no trailing newline lf") << QByteArray("[General]\nBeep=1");
    QTest::newRow("mixed line breaks") << QByteArray("[General]\r\nBeep=1\nHint=0\r\n\n");
    QTest::newRow("lone cr") << QByteArray("[General]\rBeep=1\r\rHint=0\r");
    // A CR directly before a CRLF, then a CR as the last byte. Treating "\r\r\n" as a single
    // break, or looking past the end for an LF after the final CR, would show here.
    QTest::newRow("cr before crlf") << QByteArray("Beep=1\r\r\n\r");
    QTest::newRow("only line breaks") << QByteArray("\n\r\n\n\r\n");
    // In ascending order LF (10) and CR (13) are not neighbours, so both occur as lone bytes.
    // Doubling the range also puts 255 right before 0 and gives text both before and after those
    // breaks.
    QTest::newRow("binary garbage") << allByteValues() + allByteValues();
    // Needs bytes(), because a plain QByteArray made from this literal would end after "[Gen" and
    // test almost nothing.
    QTest::newRow("nul bytes") << bytes("[Gen\0eral]\r\nBe\0ep=\0\r\n\0");
    QTest::newRow("one megabyte line") << "[General]\r\nLong=" + QByteArray(1024 * 1024, 'x') + "\r\n";
    QTest::newRow("keys outside any section") << QByteArray("Beep=1\r\nHint=0\r\n[General]\r\n");
    QTest::newRow("duplicate keys and sections")
        << QByteArray("[General]\r\nBeep=1\r\nBeep=2\r\n[general]\r\nBeep=3\r\n");
    QTest::newRow("utf8 bom") << QByteArray("\xEF\xBB\xBF[General]\r\nLanguage=Rus\r\n");
}

// No section or key is touched between parsing and writing, so any difference comes from how the
// lines and their breaks are stored. Comparing QByteArray values avoids a text conversion that
// could hide a changed byte.
void TstIniFile::roundTrip()
{
    QFETCH(QByteArray, data);
    QCOMPARE(settings::IniFile::fromBytes(data).toBytes(), data);
}

// The "found" column separates a key with an empty value from an absent key, since QString() and
// "" compare equal. Bare literals in a row are stored as QString, so file contents must be wrapped
// in QByteArray to match the "data" column.
void TstIniFile::readString_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("value");

    const QByteArray simple = "[General]\r\nBeep=1\r\nLanguage=Rus\r\n";
    QTest::newRow("exact names") << simple << General << "Language" << true << "Rus";
    QTest::newRow("section case") << simple << "gENERAL"
                                  << "Beep" << true << "1";
    QTest::newRow("key case") << simple << General << "LANGUAGE" << true << "Rus";
    // The names asked for are trimmed too, not just those in the file: " General " and "\tBeep "
    // still find Beep=1.
    QTest::newRow("requested names trimmed") << simple << " General "
                                             << "\tBeep " << true << "1";
    QTest::newRow("missing key") << simple << General << "Hint" << false << QString();
    QTest::newRow("missing section") << simple << "Other"
                                     << "Beep" << false << QString();
    QTest::newRow("empty file") << QByteArray() << General << "Beep" << false << QString();
    QTest::newRow("lf file") << QByteArray("[General]\nBeep=1\n") << General << "Beep" << true << "1";
    QTest::newRow("no trailing newline") << QByteArray("[General]\r\nBeep=7") << General << "Beep" << true << "7";
    QTest::newRow("key and value trimmed")
        << QByteArray("[General]\r\n \t Language \t=\t Rus  \t\r\n") << General << "Language" << true << "Rus";
    QTest::newRow("header trimmed") << QByteArray("  \t[ General\t]  \r\nBeep=1\r\n") << General << "Beep" << true
                                    << "1";
    // Spaces outside the quotes are dropped but those inside are kept, so trimming has to come
    // before the quotes are removed. Trimming afterwards would turn " Rus " into "Rus".
    QTest::newRow("quotes removed") << QByteArray("[General]\r\nLanguage=\" Rus \"\r\n") << General << "Language"
                                    << true << " Rus ";
    QTest::newRow("single quote kept") << QByteArray("[General]\r\nLanguage=\"Rus\r\n") << General << "Language" << true
                                       << "\"Rus";
    // A single quote character is both the first and the last character of the value. It must not
    // count as a pair, so removal needs a length of at least two.
    QTest::newRow("lone quote kept") << QByteArray("[General]\r\nLanguage=\"\r\n") << General << "Language" << true
                                     << "\"";
    // The text is "A=b=c": the first equals sign ends the key, and later ones belong to the value.
    QTest::newRow("split at first equals") << QByteArray("[General]\r\nA=b=c\r\n") << General << "A" << true << "b=c";
    QTest::newRow("empty value") << QByteArray("[General]\r\nLanguage=\r\n") << General << "Language" << true << "";
    QTest::newRow("utf8 value") << QByteArray("[General]\r\nName=Пальцеход\r\n") << General << "Name" << true
                                << QString::fromUtf8("Пальцеход");
    // Lines above the first header belong to no section, so they must not be found under General
    // even though that section follows.
    QTest::newRow("key before any section")
        << QByteArray("Beep=1\r\n[General]\r\n") << General << "Beep" << false << QString();
    QTest::newRow("key in another section")
        << QByteArray("[Other]\r\nBeep=1\r\n[General]\r\nHint=1\r\n") << General << "Beep" << false << QString();
    QTest::newRow("semicolon comment") << QByteArray("[General]\r\n;Beep=1\r\n") << General << "Beep" << false
                                       << QString();
    QTest::newRow("hash comment") << QByteArray("[General]\r\n  # Beep=1\r\n") << General << "Beep" << false
                                  << QString();
    QTest::newRow("line without equals") << QByteArray("[General]\r\nBeep\r\n") << General << "Beep" << false
                                         << QString();
    // The second key is spelled "beep" to show that duplicates are recognised without regard to
    // case; the earlier line still supplies the value.
    QTest::newRow("duplicate key first wins")
        << QByteArray("[General]\r\nBeep=1\r\nbeep=2\r\n") << General << "Beep" << true << "1";
    QTest::newRow("duplicate section first wins")
        << QByteArray("[General]\r\nBeep=1\r\n[GENERAL]\r\nBeep=2\r\n") << General << "Beep" << true << "1";
    // The search does not stop at the first section with a matching name. The first General has no
    // Beep, the one in Other is passed over, and the later [general] gives 2.
    QTest::newRow("key only in second duplicate section")
        << QByteArray("[General]\r\nHint=1\r\n[Other]\r\nBeep=0\r\n[general]\r\nBeep=2\r\n") << General << "Beep"
        << true << "2";
    // With the mark in place the line does not begin with a bracket. Unless the mark is skipped,
    // the header is missed and Beep counts as lying outside any section.
    QTest::newRow("utf8 bom before header")
        << QByteArray("\xEF\xBB\xBF[General]\r\nBeep=1\r\n") << General << "Beep" << true << "1";
}

// The presence check must stay ahead of the value check: if it fails, the function returns, so
// *result is never evaluated on an empty optional.
void TstIniFile::readString()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(bool, found);
    QFETCH(QString, value);

    const std::optional<QString> result = settings::IniFile::fromBytes(data).readString(section, key);
    QCOMPARE(result.has_value(), found);
    if (found)
        QCOMPARE(*result, value);
}

// Decimal text must fit a signed 32-bit integer. Hexadecimal text, with 0x or $, may use the full
// 32 bits and is read as a bit pattern: $8000000F is 2147483663, and subtracting 4294967296 gives
// -2147483633. So 2147483648 in decimal falls back to the default, while 0xFFFFFFFF is valid and
// means -1.
void TstIniFile::readInteger_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<qint64>("expected");

    QTest::newRow("decimal") << QByteArray("255") << qint64(255);
    QTest::newRow("plus sign") << QByteArray("+5") << qint64(5);
    QTest::newRow("zero") << QByteArray("0") << qint64(0);
    QTest::newRow("hex 0x") << QByteArray("0xFF") << qint64(255);
    QTest::newRow("hex 0X") << QByteArray("0XFF") << qint64(255);
    QTest::newRow("hex dollar") << QByteArray("$FF") << qint64(255);
    QTest::newRow("hex dollar lower case") << QByteArray("$ff") << qint64(255);
    QTest::newRow("negative system colour") << QByteArray("-2147483633") << qint64(-2147483633);
    QTest::newRow("hex system colour") << QByteArray("$8000000F") << qint64(-2147483633);
    QTest::newRow("hex all ones") << QByteArray("0xFFFFFFFF") << qint64(-1);
    QTest::newRow("int32 max") << QByteArray("2147483647") << qint64(2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so the minimum cannot be
    // formed by negating an int literal.
    QTest::newRow("int32 min") << QByteArray("-2147483648") << qint64(-2147483647 - 1);
    QTest::newRow("trimmed") << QByteArray(" 7 ") << qint64(7);
    QTest::newRow("quoted") << QByteArray("\"12\"") << qint64(12);
    QTest::newRow("empty") << QByteArray("") << DefaultInteger;
    QTest::newRow("letters") << QByteArray("abc") << DefaultInteger;
    QTest::newRow("fraction") << QByteArray("1.5") << DefaultInteger;
    QTest::newRow("trailing letter") << QByteArray("12x") << DefaultInteger;
    QTest::newRow("space inside") << QByteArray("1 2") << DefaultInteger;
    QTest::newRow("sign only") << QByteArray("-") << DefaultInteger;
    QTest::newRow("prefix only dollar") << QByteArray("$") << DefaultInteger;
    QTest::newRow("prefix only 0x") << QByteArray("0x") << DefaultInteger;
    QTest::newRow("bad hex digit") << QByteArray("$FG") << DefaultInteger;
    QTest::newRow("above int32") << QByteArray("2147483648") << DefaultInteger;
    QTest::newRow("below int32") << QByteArray("-2147483649") << DefaultInteger;
    QTest::newRow("far out of range") << QByteArray("99999999999") << DefaultInteger;
    // Too large even for a 64-bit intermediate, so a failed conversion must lead to the default as
    // surely as a failed range check does.
    QTest::newRow("beyond int64") << QByteArray("99999999999999999999999") << DefaultInteger;
    // One digit more than 32 bits can hold. Cutting it down to the low 32 bits would give 0
    // instead of the default.
    QTest::newRow("hex above 32 bits") << QByteArray("$100000000") << DefaultInteger;
    // A Unicode digit outside ASCII. Code that asks whether a character is a digit in the Unicode
    // sense would accept it; the default is expected.
    QTest::newRow("arabic indic digit") << QByteArray("\xD9\xA3") << DefaultInteger;
}

void TstIniFile::readInteger()
{
    QFETCH(QByteArray, value);
    QFETCH(qint64, expected);

    // The value is placed in a complete file, so readInteger() meets it after the usual line
    // handling. That is why the rows with outer spaces and with quotes give plain numbers.
    const settings::IniFile file = settings::IniFile::fromBytes("[General]\r\nValue=" + value + "\r\n");
    QCOMPARE(file.readInteger(General, "Value", DefaultInteger), expected);
    QCOMPARE(file.readInteger(General, "Missing", DefaultInteger), DefaultInteger);
}

// Rows state the whole file before and after, which pins down both the changed line and the bytes
// around it. They fall into three groups: replacing a value in place, adding a key to an existing
// section, and appending a new section when none matches.
void TstIniFile::writeString_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("update keeps every other byte")
        << QByteArray("; settings\r\n\r\n[Other]\r\nBeep=5\r\n\r\n[General]\r\n# sound\r\nBeep=0\r\nHint=1\r\n\r\n"
                      "[Last]\r\nX=y")
        << General << "Beep"
        << "1"
        << QByteArray("; settings\r\n\r\n[Other]\r\nBeep=5\r\n\r\n[General]\r\n# sound\r\nBeep=1\r\nHint=1\r\n\r\n"
                      "[Last]\r\nX=y");
    // Text up to and including the equals sign is kept, and what follows it up to the line break
    // is replaced. The space before 0 and the two after it therefore disappear, while the odd
    // spelling and the tab stay.
    QTest::newRow("update keeps key spelling and spacing")
        << QByteArray("[ general ]\r\n  bEEp \t= 0  \r\n") << General << "Beep"
        << "1" << QByteArray("[ general ]\r\n  bEEp \t=1\r\n");
    QTest::newRow("update replaces quoted value")
        << QByteArray("[General]\r\nLanguage=\"Eng\"\r\n") << General << "Language"
        << "Rus" << QByteArray("[General]\r\nLanguage=Rus\r\n");
    QTest::newRow("update lf file") << QByteArray("[General]\nBeep=0\nHint=0\n") << General << "Hint"
                                    << "1" << QByteArray("[General]\nBeep=0\nHint=1\n");
    QTest::newRow("update last line without newline") << QByteArray("[General]\r\nBeep=0") << General << "Beep"
                                                      << "1" << QByteArray("[General]\r\nBeep=1");
    QTest::newRow("update first of duplicate keys")
        << QByteArray("[General]\r\nBeep=0\r\nBeep=0\r\n") << General << "Beep"
        << "1" << QByteArray("[General]\r\nBeep=1\r\nBeep=0\r\n");
    // Updating searches as reading does, through later sections of the same name. Adding Beep to
    // the first General instead would leave two Beep lines in the file.
    QTest::newRow("update key in second duplicate section")
        << QByteArray("[General]\r\nHint=1\r\n[General]\r\nBeep=0\r\n") << General << "Beep"
        << "1" << QByteArray("[General]\r\nHint=1\r\n[General]\r\nBeep=1\r\n");
    QTest::newRow("update keeps line with nul bytes")
        << bytes("[General]\r\nBeep=0\r\nA=\0\xFF\r\n") << General << "Beep"
        << "1" << bytes("[General]\r\nBeep=1\r\nA=\0\xFF\r\n");
    QTest::newRow("update after utf8 bom") << QByteArray("\xEF\xBB\xBF[General]\r\nBeep=0\r\n") << General << "Beep"
                                           << "1" << QByteArray("\xEF\xBB\xBF[General]\r\nBeep=1\r\n");
    QTest::newRow("utf8 value") << QByteArray("[General]\r\nName=x\r\n") << General << "Name"
                                << QString::fromUtf8("Пальцеход") << QByteArray("[General]\r\nName=Пальцеход\r\n");
    // CR and LF each become one space, hence two spaces between a and b. Written as they are, they
    // would split the value, and the rest would be read back as a separate line.
    QTest::newRow("line break in value stays one line") << QByteArray("[General]\r\nName=x\r\n") << General << "Name"
                                                        << "a\r\nb" << QByteArray("[General]\r\nName=a  b\r\n");
    // A new key goes after the last line of the section that is not blank, so the blank lines that
    // set off the next section stay where they were.
    QTest::newRow("add before trailing blank lines")
        << QByteArray("[General]\r\nBeep=1\r\n\r\n\r\n[Other]\r\nA=1\r\n") << General << "Hint"
        << "0" << QByteArray("[General]\r\nBeep=1\r\nHint=0\r\n\r\n\r\n[Other]\r\nA=1\r\n");
    // A comment counts as content when the insertion point is chosen; just blank lines are stepped
    // over.
    QTest::newRow("add after trailing comment")
        << QByteArray("[General]\r\nBeep=1\r\n; end\r\n\r\n[Other]\r\n") << General << "Hint"
        << "0" << QByteArray("[General]\r\nBeep=1\r\n; end\r\nHint=0\r\n\r\n[Other]\r\n");
    QTest::newRow("add to last section ending in blank lines")
        << QByteArray("[General]\nBeep=1\n\n\n") << General << "Hint"
        << "0" << QByteArray("[General]\nBeep=1\nHint=0\n\n\n");
    QTest::newRow("add to section with only a header")
        << QByteArray("[General]\r\n\r\n[Other]\r\n") << General << "Beep"
        << "1" << QByteArray("[General]\r\nBeep=1\r\n\r\n[Other]\r\n");
    // With Beep in neither General section, the first one receives it. Compare the update case,
    // where a later section is used because the key already exists there.
    QTest::newRow("add to first duplicate section")
        << QByteArray("[General]\r\nA=1\r\n[Other]\r\n[General]\r\nB=2\r\n") << General << "Beep"
        << "1" << QByteArray("[General]\r\nA=1\r\nBeep=1\r\n[Other]\r\n[General]\r\nB=2\r\n");
    // The old last line has to gain a break before the new one is added, otherwise the result
    // would be "Beep=1Hint=0". The added line gets its own break, so the file now ends with one.
    QTest::newRow("add to section at end without newline") << QByteArray("[General]\r\nBeep=1") << General << "Hint"
                                                           << "0" << QByteArray("[General]\r\nBeep=1\r\nHint=0\r\n");
    QTest::newRow("add uses the requested key spelling") << QByteArray("[general]\r\n") << General << "FormColor"
                                                         << "255" << QByteArray("[general]\r\nFormColor=255\r\n");
    QTest::newRow("commented key is not updated") << QByteArray("[General]\r\n;Beep=0\r\n") << General << "Beep"
                                                  << "1" << QByteArray("[General]\r\n;Beep=0\r\nBeep=1\r\n");
    // With no existing break to follow, CRLF is used. The LF rows show that added lines otherwise
    // take the style of the file.
    QTest::newRow("new section in empty file") << QByteArray() << General << "Beep"
                                               << "1" << QByteArray("[General]\r\nBeep=1\r\n");
    // The section is appended at the very end, directly after the last line, with no blank line
    // put between them.
    QTest::newRow("new section after last line without newline")
        << QByteArray("[Other]\r\nA=1") << General << "Beep"
        << "1" << QByteArray("[Other]\r\nA=1\r\n[General]\r\nBeep=1\r\n");
    QTest::newRow("new section in lf file") << QByteArray("[Other]\nA=1\n") << General << "Beep"
                                            << "1" << QByteArray("[Other]\nA=1\n[General]\nBeep=1\n");
    QTest::newRow("key before any section is not updated") << QByteArray("Beep=0\r\n") << General << "Beep"
                                                           << "1" << QByteArray("Beep=0\r\n[General]\r\nBeep=1\r\n");
}

void TstIniFile::writeString()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);

    settings::IniFile file = settings::IniFile::fromBytes(before);
    file.writeString(section, key, value);
    QCOMPARE(file.toBytes(), after);
}

// The section name is fixed in the test function, so rows hold file contents alone. Header, keys
// and comments of the section go, but the blank lines at its end stay.
void TstIniFile::removeSection_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    // Both blank lines survive, the one before [Class] and the one that closed it, so two stand
    // together in the result.
    QTest::newRow("middle section, blank line kept")
        << QByteArray("[General]\r\nBeep=1\r\n\r\n[Class]\r\n; joined\r\nServer=x\r\n\r\n[Other]\r\nA=b\r\n")
        << QByteArray("[General]\r\nBeep=1\r\n\r\n\r\n[Other]\r\nA=b\r\n");
    QTest::newRow("last section without a final break")
        << QByteArray("[General]\nBeep=1\n[class]\nServer=x") << QByteArray("[General]\nBeep=1\n");
    // The mark shares a line with the header being removed. It has to move to the start of what
    // remains instead of going with that line.
    QTest::newRow("first section after a byte order mark")
        << QByteArray("\xEF\xBB\xBF[Class]\r\nServer=x\r\n[General]\r\nBeep=1\r\n")
        << QByteArray("\xEF\xBB\xBF[General]\r\nBeep=1\r\n");
    QTest::newRow("twice in the file") << QByteArray("[Class]\nA=1\n[General]\nBeep=1\n[Class]\nB=2\n")
                                       << QByteArray("[General]\nBeep=1\n");
    QTest::newRow("absent") << QByteArray("[General]\nBeep=1\n") << QByteArray("[General]\nBeep=1\n");
}

void TstIniFile::removeSection()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    settings::IniFile file = settings::IniFile::fromBytes(before);
    file.removeSection(QStringLiteral("Class"));
    QCOMPARE(file.toBytes(), after);
}

// Starts from a default-constructed file. The first write creates the section and the later three
// add to it, so the order of the calls is the order of the lines. Reading FormColor back uses 0 as
// the default, which differs from the stored number and so cannot hide a failed read.
void TstIniFile::firstRunWritesTheFourSettings()
{
    settings::IniFile file;
    file.writeString(General, "FormColor", QString::number(settings::colorvalue::ButtonFace));
    file.writeString(General, "Beep", "1");
    file.writeString(General, "Hint", "1");
    file.writeString(General, "Language", "Rus");

    QCOMPARE(file.toBytes(), QByteArray("[General]\r\nFormColor=-2147483633\r\nBeep=1\r\nHint=1\r\nLanguage=Rus\r\n"));
    QCOMPARE(file.readInteger(General, "FormColor", 0), qint64(settings::colorvalue::ButtonFace));
    QCOMPARE(file.readString(General, "Language").value_or(QString()), QString("Rus"));
}

void TstIniFile::rewritingTheSameValueChangesNothing()
{
    // LF breaks, a missing final break and a second Beep in another section are included so that a
    // rewrite which normalises the text, or picks the wrong line, changes the bytes.
    const QByteArray data = "; top\n[General]\nFormColor=15255626\nBeep=1\n\n[Other]\nBeep=0";
    settings::IniFile file = settings::IniFile::fromBytes(data);
    file.writeString(General, "FormColor", "15255626");
    file.writeString(General, "Beep", "1");
    QCOMPARE(file.toBytes(), data);
}

// A missing file is a normal state that gives an empty object and an empty error text, unlike a
// path that exists but cannot be opened. The error is compared first, so the result is not
// dereferenced after a failure.
void TstIniFile::loadMissingFileIsEmptyWithoutError()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const outcome::Result<settings::IniFile> loaded = settings::IniFile::load(dir.filePath("Settings.ini"));
    QCOMPARE(loaded.error(), QString());
    QCOMPARE(loaded->toBytes(), QByteArray());
}

void TstIniFile::loadDirectoryReportsError()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("Settings.ini");
    // A directory under the file's name exists but cannot be opened as a file, which provokes the
    // failure without relying on permissions.
    QVERIFY(QDir(dir.path()).mkdir("Settings.ini"));

    const outcome::Result<settings::IniFile> loaded = settings::IniFile::load(path);
    QCOMPARE(loaded.error(), QString("Cannot open file " + path));
    QVERIFY(!loaded.ok());
}

void TstIniFile::loadReadsFileBytes()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("Settings.ini");
    // The LF breaks would reveal a conversion of line ends during loading, and the text after the
    // NUL would be lost if the contents were handled as a C string.
    const QByteArray data = bytes("[General]\nBeep=0\n\0tail");
    QVERIFY(filebytes::write(path, data));

    const outcome::Result<settings::IniFile> loaded = settings::IniFile::load(path);
    QCOMPARE(loaded.error(), QString());
    QCOMPARE(loaded->toBytes(), data);
    // The default is 1 and the stored value 0, so the check passes just when the number really
    // comes from the file.
    QCOMPARE(loaded->readInteger(General, "Beep", 1), qint64(0));
}

void TstIniFile::saveReplacesOldFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("Settings.ini");
    // The old contents are longer than the new ones on purpose: writing over them without
    // shortening the file would leave part of the comment behind.
    QVERIFY(
        filebytes::write(path, "[General]\r\nLanguage=Eng\r\n; a long comment that the new file does not have\r\n"));

    const QByteArray data = "[General]\r\nLanguage=Rus\r\n";
    QCOMPARE(settings::IniFile::fromBytes(data).save(path).error(), QString());
    QCOMPARE(filebytes::read(path), data);
}

// Two ways for save() to fail: the target name is taken by a directory, or the folder meant to
// hold the file does not exist.
void TstIniFile::saveFailure_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<bool>("targetIsDirectory");

    QTest::newRow("directory at target") << "Settings.ini" << true;
    QTest::newRow("missing folder") << "missing/Settings.ini" << false;
}

void TstIniFile::saveFailure()
{
    QFETCH(QString, relativePath);
    QFETCH(bool, targetIsDirectory);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(relativePath);
    const QString inner = path + "/keep.txt";
    const QByteArray innerData = "old contents\r\n";
    if (targetIsDirectory) {
        QVERIFY(QDir().mkpath(path));
        // A file inside makes the directory non-empty and lets the test notice if save() cleared
        // or replaced it on the way to reporting the error.
        QVERIFY(filebytes::write(inner, innerData));
    }

    const QString error = settings::IniFile::fromBytes("[General]\r\nBeep=1\r\n").save(path).error();
    QCOMPARE(error, QString("Unable to write to " + path));

    if (targetIsDirectory) {
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(filebytes::read(inner), innerData);
    } else {
        // Saving must not create the missing folder as a side effect.
        QVERIFY(!QFileInfo::exists(QFileInfo(path).path()));
    }
    // Nothing left behind beside the target, such as a half-written temporary file.
    const QStringList entries = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // The listing is not recursive, so keep.txt does not appear and the target directory is the
    // one entry expected. In the other case the temporary directory must still be empty.
    QCOMPARE(entries, targetIsDirectory ? QStringList{"Settings.ini"} : QStringList{});
}

// A value without the top bit is a plain colour with red in the lowest byte: 15255626 is 232 *
// 65536 + 200 * 256 + 74, giving (74, 200, 232). With the top bit set, the low byte is an index
// that selects a palette role. Several indexes share a role, so these numbers cannot be recovered
// from a colour.
void TstIniFile::toColor_data()
{
    QTest::addColumn<qint32>("value");
    QTest::addColumn<QColor>("expected");

    const QPalette palette = distinctPalette();
    // Without a group argument, color() uses the palette's current group, which is Active for a
    // newly built palette. Rows that need another group call palette.color() directly.
    const auto current = [&palette](QPalette::ColorRole role) { return palette.color(role); };

    QTest::newRow("red") << qint32(255) << QColor(255, 0, 0);
    QTest::newRow("green") << qint32(0xFF00) << QColor(0, 255, 0);
    QTest::newRow("blue") << qint32(0xFF0000) << QColor(0, 0, 255);
    QTest::newRow("black") << qint32(0) << QColor(0, 0, 0);
    QTest::newRow("mixed") << qint32(15255626) << QColor(74, 200, 232);
    QTest::newRow("button face") << settings::colorvalue::ButtonFace << current(QPalette::Button);
    // Bits between the top bit and the low byte are ignored: 0xFF00000F still has index 15, the
    // same as ButtonFace.
    QTest::newRow("button face with other high bits") << qint32(0xFF00000Fu) << current(QPalette::Button);
    QTest::newRow("scroll bar") << qint32(0x80000000u) << current(QPalette::Button);
    QTest::newRow("desktop") << qint32(0x80000001u) << current(QPalette::Window);
    QTest::newRow("active caption") << qint32(0x80000002u) << current(QPalette::Highlight);
    // Same role as the active caption but from another group. In the test palette the two differ
    // in green, 160 against 0.
    QTest::newRow("inactive caption") << qint32(0x80000003u) << palette.color(QPalette::Inactive, QPalette::Highlight);
    QTest::newRow("edit background") << qint32(0x80000005u) << current(QPalette::Base);
    QTest::newRow("window frame") << qint32(0x80000006u) << current(QPalette::Shadow);
    QTest::newRow("menu text") << qint32(0x80000007u) << current(QPalette::WindowText);
    QTest::newRow("window text") << qint32(0x80000008u) << current(QPalette::Text);
    QTest::newRow("caption text") << qint32(0x80000009u) << current(QPalette::HighlightedText);
    QTest::newRow("active border") << qint32(0x8000000Au) << current(QPalette::Mid);
    QTest::newRow("app workspace") << qint32(0x8000000Cu) << current(QPalette::Dark);
    QTest::newRow("highlight") << qint32(0x8000000Du) << current(QPalette::Highlight);
    QTest::newRow("highlight text") << qint32(0x8000000Eu) << current(QPalette::HighlightedText);
    QTest::newRow("button shadow") << qint32(0x80000010u) << current(QPalette::Dark);
    QTest::newRow("gray text") << qint32(0x80000011u) << palette.color(QPalette::Disabled, QPalette::Text);
    QTest::newRow("button text") << qint32(0x80000012u) << current(QPalette::ButtonText);
    QTest::newRow("button highlight") << qint32(0x80000014u) << current(QPalette::Light);
    QTest::newRow("3d dark shadow") << qint32(0x80000015u) << current(QPalette::Shadow);
    QTest::newRow("3d light") << qint32(0x80000016u) << current(QPalette::Midlight);
    QTest::newRow("info text") << qint32(0x80000017u) << current(QPalette::ToolTipText);
    QTest::newRow("info background") << qint32(0x80000018u) << current(QPalette::ToolTipBase);
    QTest::newRow("hot light") << qint32(0x8000001Au) << current(QPalette::Link);
    QTest::newRow("menu highlight") << qint32(0x8000001Du) << current(QPalette::Highlight);
    QTest::newRow("menu bar") << qint32(0x8000001Eu) << current(QPalette::Window);
    // An index without a role of its own falls back to Window rather than to an invalid colour.
    QTest::newRow("unknown index 31") << qint32(0x8000001Fu) << current(QPalette::Window);
    QTest::newRow("minus one is index 255") << qint32(-1) << current(QPalette::Window);
}

void TstIniFile::toColor()
{
    QFETCH(qint32, value);
    QFETCH(QColor, expected);
    // The palette is built again here. It equals the one behind the expected colours because
    // distinctPalette() sets the same fixed values on each call.
    QCOMPARE(settings::colorvalue::toColor(value, distinctPalette()), expected);
}

// Covers the direction from colour to number, which yields plain colours and no palette indexes.
// Alpha has no place in the number: (1, 2, 3, 0) gives 0x030201, just as an opaque colour would.
void TstIniFile::fromColor_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<qint32>("expected");

    QTest::newRow("red") << QColor(255, 0, 0) << qint32(255);
    QTest::newRow("green") << QColor(0, 255, 0) << qint32(0xFF00);
    QTest::newRow("blue") << QColor(0, 0, 255) << qint32(0xFF0000);
    QTest::newRow("mixed") << QColor(74, 200, 232) << qint32(15255626);
    QTest::newRow("alpha ignored") << QColor(1, 2, 3, 0) << qint32(0x030201);
}

void TstIniFile::fromColor()
{
    QFETCH(QColor, color);
    QFETCH(qint32, expected);
    QCOMPARE(settings::colorvalue::fromColor(color), expected);
    // Converts the number back as a second check. QColor(color.rgb()) is the opaque form of the
    // input, needed because alpha is lost on the way. These numbers have no top bit set, so the
    // palette passed in plays no part.
    QCOMPARE(settings::colorvalue::toColor(expected, QPalette()), QColor(color.rgb()));
}

// Supplies main(), which creates the application object and runs the class. The moc include after
// it is needed because a Q_OBJECT class is defined in a .cpp file; without it the class's
// meta-object code would be missing at link time.
QTEST_MAIN(TstIniFile)
#include "tst_inifile.moc"
