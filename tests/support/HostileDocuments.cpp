// SPDX-License-Identifier: GPL-3.0-or-later
#include "HostileDocuments.h"

#include "TestDocuments.h"

namespace hostile {

namespace {

QString wordLetterLevel(int level, const QString &text)
{
    // The text goes in last because arg() fills the lowest place marker left: put in earlier, its
    // own %1 would be overwritten by the next value.
    return QStringLiteral("<w:lvl w:ilvl=\"%1\"><w:start w:val=\"%2\"/><w:numFmt w:val=\"lowerLetter\"/>"
                          "<w:lvlText w:val=\"%3\"/></w:lvl>")
        .arg(level)
        .arg(HugeStart)
        .arg(text);
}

QByteArray wordListDocument(const QString &levels, int itemLevel)
{
    // The item's numId 1 leads to abstractNum 0, which holds the levels. A single arg() call
    // leaves the place markers inside them alone.
    const QString numbering = QStringLiteral("<w:abstractNum w:abstractNumId=\"0\">%1</w:abstractNum><w:num "
                                             "w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>")
                                  .arg(levels);
    const QString body = QStringLiteral(
                             "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"%1\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr>"
                             "<w:r><w:t>x</w:t></w:r></w:p>")
                             .arg(itemLevel);
    return testdocs::wordDocument(body, numbering);
}

} // namespace

QByteArray docxLetterLabel()
{
    // In lowerLetter numbering the letter repeats after z (27 is aa, 53 is aaa), so 2147483000
    // gives 2147483000 / 26 = 82595500 letters z, and the level text asks for that 2000 times.
    return wordListDocument(wordLetterLevel(0, QStringLiteral("%1").repeated(2000)), 0);
}

QByteArray docxEightLetterLevels()
{
    constexpr int Levels = 8;
    QString levels;
    // The deepest level, 7, repeats the eight markers 40 times, which makes 320 numbers in the one
    // item's label.
    for (int level = 0; level < Levels; ++level)
        levels += wordLetterLevel(level, QStringLiteral("%1%2%3%4%5%6%7%8").repeated(level + 1 == Levels ? 40 : 1));
    return wordListDocument(levels, Levels - 1);
}

QByteArray odtLetterSyncLevels()
{
    constexpr int Levels = 10;
    QString style;
    // One arg() fills both %1, so each level displays as many numbers as its own depth.
    for (int level = 1; level <= Levels; ++level)
        style +=
            QStringLiteral(
                "<text:list-level-style-number text:level=\"%1\" style:num-format=\"a\" style:num-letter-sync=\"true\""
                " text:start-value=\"%2\" text:display-levels=\"%1\"/>")
                .arg(level)
                .arg(HugeStart);
    QString body = QStringLiteral("<text:p>x</text:p>");
    // Built from the inside out: the last pass adds the outermost list, which alone names the
    // style for those nested in it.
    for (int level = 0; level < Levels; ++level)
        body = QStringLiteral("<text:list%1><text:list-item>%2</text:list-item></text:list>")
                   .arg(level + 1 == Levels ? QStringLiteral(" text:style-name=\"L1\"") : QString(), body);
    return testdocs::openDocumentText(
        body, QStringLiteral("<text:list-style style:name=\"L1\">%1</text:list-style>").arg(style));
}

QList<Sample> documents()
{
    return {{QStringLiteral("letter_label.docx"), docxLetterLabel()},
            {QStringLiteral("eight_letter_levels.docx"), docxEightLetterLevels()},
            {QStringLiteral("letter_sync_levels.odt"), odtLetterSyncLevels()}};
}

QList<Sample> dictionaries()
{
    // What /dev/zero gives, up to the length the fuzzer tries.
    const QByteArray zeros(1024 * 1024, '\0');
    // One entry as long as a line can be, after a count that claims the world.
    const QByteArray oneLongLine = "SET UTF-8\n" + QByteArray(1, '\0') + "99999999999999999999\n"
                                   + QByteArray(1024 * 1024 - 64, 'a') + '\n';
    // The long-line sample is 10 + 1 + 21 + 1048512 + 1 = 1048545 bytes, just under 1 MiB. In the
    // zeros, the first byte already ends the affix part, leaving it empty.
    return {{QStringLiteral("zeros.dic"), zeros}, {QStringLiteral("one_long_line.dic"), oneLongLine}};
}

} // namespace hostile
