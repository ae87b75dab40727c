// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExerciseFile.h"
#include "FileBytes.h"
#include "HostileDocuments.h"
#include "ListLabels.h"
#include "OfficeXml.h"
#include "TestDocuments.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Word (.docx) and OpenDocument (.odt, .fodt) exercises: documents made here, read as the
// lines a word processor shows, and documents that cannot be read, refused.

namespace {

using testdocs::ArchiveEntry;

// WordprocessingML pieces.
QString wr(const QString &text)
{
    // The text goes in as it stands, so a caller writes markup characters as entities.
    // xml:space="preserve" keeps the spaces at the run's ends: without it "Съешь " and " ещё"
    // would lose theirs when the runs are joined.
    return QStringLiteral("<w:r><w:t xml:space=\"preserve\">%1</w:t></w:r>").arg(text);
}

// Content is raw XML, so it can hold runs, w:pPr properties, hyperlinks or tracked changes. Empty
// content gives an open and close tag with nothing between, which the tests set beside the
// self-closing form.
QString wp(const QString &content)
{
    return QStringLiteral("<w:p>%1</w:p>").arg(content);
}

// Shorthand for the common case of one paragraph with one run. Paragraphs with properties, or with
// more than one run, go through wp() directly.
QString wpText(const QString &text)
{
    return wp(wr(text));
}

// Level counts from 0, and numId names a w:num made by wNum(), not the abstract list behind it.
// The template has the level first and the list second, so the arg() calls run in the opposite
// order to the parameters.
QString wListItem(int numId, int level, const QString &text)
{
    return QStringLiteral(
               "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"%1\"/><w:numId w:val=\"%2\"/></w:numPr></w:pPr>%3</w:p>")
        .arg(level)
        .arg(numId)
        .arg(wr(text));
}

// Content has to be whole blocks, such as wp(), wpText() or a nested wTable(). The width
// properties stand before them as in real documents and must add nothing to the line.
QString wCell(const QString &content)
{
    return QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"1000\" w:type=\"dxa\"/></w:tcPr>%1</w:tc>").arg(content);
}

QString wRow(const QStringList &cells)
{
    QString row = QStringLiteral("<w:tr>");
    // One string makes one cell, so a cell of several blocks is passed as their concatenation:
    // wpText("one") + wpText("two") is one cell with two paragraphs.
    for (const QString &cell : cells)
        row += wCell(cell);
    return row + QStringLiteral("</w:tr>");
}

QString wTable(const QStringList &rows)
{
    // Properties and a grid precede the rows, and the reader has to pass over both. The rows are
    // joined without a separator, so no stray text gets between them.
    return QStringLiteral("<w:tbl><w:tblPr><w:tblW w:w=\"0\" "
                          "w:type=\"auto\"/></w:tblPr><w:tblGrid><w:gridCol/></w:tblGrid>%1</w:tbl>")
        .arg(rows.join(QString()));
}

// Level counts from 0, but the placeholders in the level text count from 1: in "%1.%2." the first
// is level 0 and the second level 1. Extra is raw XML put after the level text, used here for
// w:suff.
QString wLevel(int level, const QString &format, const QString &text, int start = 1, const QString &extra = {})
{
    // Format, text and extra are filled in by one call on purpose. A level text such as "%1."
    // brings its own marker, and a further arg() call would replace that marker instead of the
    // template's, losing the number from the label.
    return QStringLiteral("<w:lvl w:ilvl=\"%1\"><w:start w:val=\"%2\"/><w:numFmt w:val=\"%3\"/><w:lvlText "
                          "w:val=\"%4\"/>%5</w:lvl>")
        .arg(level)
        .arg(start)
        .arg(format, text, extra);
}

QString wAbstract(int id, const QString &levels)
{
    // The levels must be the last argument filled in: they carry markers like "%1." for the
    // reader, and any arg() after them would overwrite the lowest of these.
    return QStringLiteral("<w:abstractNum w:abstractNumId=\"%1\">%2</w:abstractNum>").arg(id).arg(levels);
}

// Ties the number that paragraphs use to an abstract list. Several can share one abstract list, as
// 8 and 9 share 7 below, and differ by their overrides, for example in the start value.
QString wNum(int numId, int abstractId, const QString &overrides = {})
{
    return QStringLiteral("<w:num w:numId=\"%1\"><w:abstractNumId w:val=\"%2\"/>%3</w:num>")
        .arg(numId)
        .arg(abstractId)
        .arg(overrides);
}

// OpenDocument pieces.
QString op(const QString &content)
{
    // Content is raw XML placed straight inside the paragraph, so spaces written by a test reach
    // the reader and go through its collapsing.
    return QStringLiteral("<text:p text:style-name=\"Standard\">%1</text:p>").arg(content);
}

// An item takes whole blocks: paragraphs, nested lists or both. An item may hold a nested list
// alone, with no paragraph of its own.
QString oItem(const QString &content)
{
    return QStringLiteral("<text:list-item>%1</text:list-item>").arg(content);
}

// A nested list is given an empty style, which leaves the attribute out, so that it takes the
// style of the list around it and its level from the depth. Attributes are raw and must begin with
// a space, since they follow the tag without one.
QString oList(const QString &style, const QString &items, const QString &attributes = {})
{
    // The leading space belongs to the attribute, so a list without a style gets no attribute and
    // no gap in its tag.
    const QString styleAttribute = style.isEmpty() ? QString() : QStringLiteral(" text:style-name=\"%1\"").arg(style);
    return QStringLiteral("<text:list%1%2>%3</text:list>").arg(styleAttribute, attributes, items);
}

// Each string is the block content of one cell, as for wRow(). Covered cells and spans are not
// made here; the test that needs them writes its row out by hand.
QString oRow(const QStringList &cells)
{
    QString row = QStringLiteral("<table:table-row>");
    for (const QString &cell : cells)
        row += QStringLiteral("<table:table-cell office:value-type=\"string\">%1</table:table-cell>").arg(cell);
    return row + QStringLiteral("</table:table-row>");
}

// The column count goes only into the column declaration. It is not compared with the rows, so the
// caller keeps the two in step.
QString oTable(const QStringList &rows, int columns)
{
    return QStringLiteral("<table:table table:name=\"T\"><table:table-column "
                          "table:number-columns-repeated=\"%1\"/>%2</table:table>")
        .arg(columns)
        .arg(rows.join(QString()));
}

// The alignment that says what follows the label; "listtab" unless given.
QString oLabelFollowedBy(const QString &followedBy)
{
    // Of the values used here, "listtab" puts a tab between label and text, "space" a single space
    // and "nothing" no character at all, as the "1. x" and "1)y" lines show.
    return QStringLiteral(
               "<style:list-level-properties text:list-level-position-and-space-mode=\"label-alignment\">"
               "<style:list-level-label-alignment text:label-followed-by=\"%1\"/></style:list-level-properties>")
        .arg(followedBy);
}

// Levels count from 1 here, while the Word helpers count from 0: the outermost level is
// oBulletLevel(1, ...) but wLevel(0, ...).
QString oBulletLevel(int level, const QString &bullet)
{
    return QStringLiteral("<text:list-level-style-bullet text:level=\"%1\" "
                          "text:bullet-char=\"%2\">%3</text:list-level-style-bullet>")
        .arg(level)
        .arg(bullet, oLabelFollowedBy(QStringLiteral("listtab")));
}

// Format is a sample of the numbering, such as "1", "a" or "I". Extra is raw attributes inside the
// opening tag: prefix, start value or the number of levels shown. Levels count from 1.
QString oNumberLevel(int level, const QString &format, const QString &suffix, const QString &extra = {},
                     const QString &followedBy = QStringLiteral("listtab"))
{
    // The fourth marker stands among the attributes and the fifth inside the element, so extra
    // must be attributes and the alignment a child element. The last four are filled in by one
    // call, so none is searched for markers.
    return QStringLiteral(
               "<text:list-level-style-number text:level=\"%1\" style:num-format=\"%2\" style:num-suffix=\"%3\" %4>%5"
               "</text:list-level-style-number>")
        .arg(level)
        .arg(format, suffix, extra, oLabelFollowedBy(followedBy));
}

// The name is what oList() refers to by its style. The result can go among a document's automatic
// styles or, wrapped in office:styles, into its common ones; the list tests use both places.
QString oListStyle(const QString &name, const QString &levels)
{
    return QStringLiteral("<text:list-style style:name=\"%1\">%2</text:list-style>").arg(name, levels);
}

QString symbolBullet()
{
    // A code point from the private use area, which has no meaning outside its font. The bulleted
    // list test expects the reader to turn it into an ordinary "•".
    return QString(QChar(0xf0b7));
}

// Has no outer, double or other special whitespace, so it must come back unchanged under both
// Word's and OpenDocument's whitespace rules. It also gives the cut and damaged documents some
// real text to lose.
const QString Pangram = QStringLiteral("Съешь же ещё этих мягких французских булок, да выпей чаю. Ёё №5");

// Flips bytes inside the stored data of an archive's entry, after its local header.
QByteArray damageEntry(QByteArray archive, const QByteArray &name)
{
    // A zip puts an entry's local header before its data and before the directory, so the first
    // match is taken as the local name. The name has to be in the archive, as this is not checked.
    // The archive is a copy, so the caller's document stays whole for further rows.
    const qsizetype header = archive.indexOf(name);
    // The 16 extra bytes move the damage past the start of what follows the name. For
    // "word/document.xml", 17 characters long, the bytes changed are 33 to 40 after the start of
    // the name.
    const qsizetype data = header + name.size() + 16;
    // Inverting all bits makes sure that each of the eight bytes really changes, whatever it was.
    // The second condition stops at the end of a short archive.
    for (qsizetype i = data; i < data + 8 && i < archive.size(); ++i)
        archive[i] = char(~archive.at(i));
    return archive;
}

// Zip stores its numbers low byte first: 1024 is written as 00 04 00 00. The bytes are overwritten
// in place and must already exist, so the archive keeps its length and its recorded offsets stay
// true.
void putLittleEndian32(QByteArray &bytes, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xff);
}

// The archive with an entry's uncompressed size, in its local header and in the directory,
// raised to the given value.
QByteArray claimSize(QByteArray archive, const QByteArray &name, quint32 size)
{
    // All four offsets count from a header's signature. The name follows the fixed part, 30 bytes
    // long in a local header and 46 in a directory one, which is how a header is found from the
    // name.
    constexpr qsizetype LocalNameOffset = 30;
    constexpr qsizetype LocalSizeOffset = 22;
    constexpr qsizetype CentralNameOffset = 46;
    constexpr qsizetype CentralSizeOffset = 24;
    // Goes over each occurrence of the name, since an entry has it both in its local header and in
    // the directory. Starting again one byte further on keeps the search from finding the same
    // place twice.
    for (qsizetype at = archive.indexOf(name); at >= 0; at = archive.indexOf(name, at + 1)) {
        // The name may also turn up as plain text, so a match counts only when the right signature
        // stands at the right distance before it. The bound is tested first, so the position never
        // goes below zero.
        if (at >= LocalNameOffset && archive.mid(at - LocalNameOffset, 4) == QByteArray("PK\x03\x04"))
            putLittleEndian32(archive, at - LocalNameOffset + LocalSizeOffset, size);
        else if (at >= CentralNameOffset && archive.mid(at - CentralNameOffset, 4) == QByteArray("PK\x01\x02"))
            putLittleEndian32(archive, at - CentralNameOffset + CentralSizeOffset, size);
    }
    // Only the stated size differs now. The compressed data, its length and the checksum are as
    // before, so a refusal comes from the size.
    return archive;
}

} // namespace

// QtTest runs the private slots. The data slots build documents from the helpers above and the
// testdocs packages, the test slots give them to exercise::read() and compare the lines or the
// error. No state is kept between slots, so they can run in any order.
class TestOfficeDocument : public QObject
{
    Q_OBJECT

private slots:
    // A slot with the suffix _data is not a test itself: QtTest calls it to fill the rows for the
    // slot of the same name without the suffix. Rename the two together, and keep the column names
    // equal to those fetched.
    void wordDocument_data();
    void wordDocument();
    void wordLists_data();
    void wordLists();
    void openDocument_data();
    void openDocument();
    void openDocumentLists_data();
    void openDocumentLists();
    // Has no data slot, so it runs once, on a single document with text and a list.
    void flatOpenDocument();
    void recognisedByContent_data();
    void recognisedByContent();
    void badDocument_data();
    void badDocument();
    void badDocumentLoadNamesTheFileAndKeepsIt();
    void hostileListsGiveShortLabels_data();
    void hostileListsGiveShortLabels();
};

// Body is what stands inside the document's body; lines are what a reader should see. No numbering
// or styles are given here, as labels have their own test.
void TestOfficeDocument::wordDocument_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("paragraphs") << wpText(QStringLiteral("Первый абзац")) + wpText(QStringLiteral("Второй"))
                                << QStringList{QStringLiteral("Первый абзац"), QStringLiteral("Второй")};
    // The middle run has formatting and no xml:space, yet loses nothing: "же" has no outer spaces,
    // and the ones around it belong to its neighbours.
    QTest::newRow("runs joined") << wp(wr(QStringLiteral("Съешь "))
                                       + QStringLiteral("<w:r><w:rPr><w:b/></w:rPr><w:t>же</w:t></w:r>")
                                       + wr(QStringLiteral(" ещё")))
                                 << QStringList{QStringLiteral("Съешь же ещё")};
    // The text "  a  b  " is trimmed to "a  b", its inner double space kept, and the next run
    // follows directly, giving "a  bc".
    QTest::newRow("text without xml:space loses its outer whitespace only")
        << wp(QStringLiteral("<w:r><w:t>  a  b  </w:t></w:r><w:r><w:t>c</w:t></w:r>"))
        << QStringList{QStringLiteral("a  bc")};
    QTest::newRow("entities and a split text")
        << wp(QStringLiteral("<w:r><w:t>a &amp; b &lt; c</w:t></w:r>")) << QStringList{QStringLiteral("a & b < c")};
    // The same element name, w:tab, means a tab stop inside the paragraph's properties and a tab
    // character inside a run. Only the three in the run may appear in the line.
    QTest::newRow("tabs, not tab stops") << wp(
        QStringLiteral("<w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"720\"/></w:tabs></w:pPr>"
                       "<w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:tab/><w:tab/><w:t>c</w:t></w:r>"))
                                         << QStringList{QStringLiteral("a\tb\t\tc")};
    // A page break and w:cr end the line just as a plain w:br does, so three breaks make four
    // lines from one paragraph.
    QTest::newRow("manual line breaks end the line") << wp(QStringLiteral(
        "<w:r><w:t>one</w:t><w:br/><w:t>two</w:t><w:br w:type=\"page\"/><w:t>three</w:t><w:cr/><w:t>four</w:t></w:r>"))
                                                     << QStringList{QStringLiteral("one"), QStringLiteral("two"),
                                                                    QStringLiteral("three"), QStringLiteral("four")};
    // Both ways to write an empty paragraph, with two tags and with one, have to give a line, so
    // two empty lines stand between "a" and "b".
    QTest::newRow("empty paragraphs are empty lines")
        << wpText(QStringLiteral("a")) + wp(QString()) + QStringLiteral("<w:p/>") + wpText(QStringLiteral("b"))
        << QStringList{QStringLiteral("a"), QString(), QString(), QStringLiteral("b")};
    // The non-breaking hyphen is kept as its own character, U+2011. The soft hyphen marks only a
    // possible break, so nothing stands for it and "b" and "c" touch.
    QTest::newRow("hyphens") << wp(
        QStringLiteral("<w:r><w:t>a</w:t><w:noBreakHyphen/><w:t>b</w:t><w:softHyphen/><w:t>c</w:t></w:r>"))
                             << QStringList{QStringLiteral("a\u2011bc")};
    // An empty cell adds no space: a, empty, c gives "a c" with one space, and empty, d, empty
    // gives "d" with none. A row whose cells are all empty still counts as a line, an empty one.
    QTest::newRow("table: a row is a line, spaces only between cells with text")
        << wpText(QStringLiteral("до"))
               + wTable({wRow({wpText(QStringLiteral("a")), wp(QString()), wpText(QStringLiteral("c"))}),
                         wRow({wp(QString()), wpText(QStringLiteral("d")), wp(QString())}),
                         wRow({wp(QString()), wp(QString())})})
               + wpText(QStringLiteral("после"))
        << QStringList{QStringLiteral("до"), QStringLiteral("a c"), QStringLiteral("d"), QString(),
                       QStringLiteral("после")};
    // Inside a cell the end of a paragraph and a manual break become a space, where outside a
    // table they would end the line. Two cells with four pieces make one line.
    QTest::newRow("paragraphs and breaks of a cell stay in its row")
        << wTable({wRow({wpText(QStringLiteral("one")) + wpText(QStringLiteral("two")),
                         wp(QStringLiteral("<w:r><w:t>three</w:t><w:br/><w:t>four</w:t></w:r>"))})})
        << QStringList{QStringLiteral("one two three four")};
    // The rows of the inner table do not end the line; only those of the outermost table do. The
    // empty inner cell after "n3" leaves no extra space before "after".
    QTest::newRow("nested table flattened into its row")
        << wTable({wRow({wpText(QStringLiteral("outer")),
                         wTable({wRow({wpText(QStringLiteral("n1")), wpText(QStringLiteral("n2"))}),
                                 wRow({wpText(QStringLiteral("n3")), wp(QString())})})
                             + wpText(QStringLiteral("after"))}),
                   wRow({wpText(QStringLiteral("second")), wp(QString())})})
        << QStringList{QStringLiteral("outer n1 n2 n3 after"), QStringLiteral("second")};
    // From "begin" to "separate" a field holds its instruction, from "separate" to "end" its
    // result. Only the "7" of the second part is shown, between the ordinary runs.
    QTest::newRow("complex field: the result, not the instruction")
        << wp(wr(QStringLiteral("Страница "))
              + QStringLiteral("<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
                               "<w:r><w:instrText xml:space=\"preserve\"> PAGE </w:instrText></w:r>"
                               "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>")
              + wr(QStringLiteral("7")) + QStringLiteral("<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>")
              + wr(QStringLiteral(" из 9")))
        << QStringList{QStringLiteral("Страница 7 из 9")};
    // The inner field's result "1" is ordinary text in a w:t, but it lies before the outer field's
    // separator. A reader that kept a single flag instead of following the nesting would show it;
    // only "yes" is the outer result.
    QTest::newRow("field inside a field's instruction shows nothing") << wp(QStringLiteral(
        "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>IF </w:instrText></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>PAGE</w:instrText></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>1</w:t></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r><w:r><w:instrText> = 1 \"yes\"</w:instrText></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>yes</w:t></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>")) << QStringList{QStringLiteral("yes")};
    // The instruction of a simple field is an attribute and the result is the runs inside. These,
    // like a hyperlink's runs, are read as if they stood directly in the paragraph.
    QTest::newRow("simple field and hyperlink") << wp(
        QStringLiteral("<w:fldSimple w:instr=\" DATE \">%1</w:fldSimple>%2<w:hyperlink r:id=\"rId9\">%3</w:hyperlink>")
            .arg(wr(QStringLiteral("24.12.2026")), wr(QStringLiteral(", ")), wr(QStringLiteral("ссылка"))))
                                                << QStringList{QStringLiteral("24.12.2026, ссылка")};
    // Deleted text has its own element, w:delText, but text moved away is in a normal w:t. It can
    // be left out only by its enclosing w:moveFrom, not by the kind of text element.
    QTest::newRow("tracked changes: deletions left out, insertions kept")
        << wp(wr(QStringLiteral("было "))
              + QStringLiteral("<w:del w:id=\"1\" w:author=\"A\"><w:r><w:delText>удалено </w:delText></w:r></w:del>"
                               "<w:ins w:id=\"2\" w:author=\"A\">%1</w:ins>"
                               "<w:moveFrom w:id=\"3\"><w:r><w:t>отсюда</w:t></w:r></w:moveFrom>"
                               "<w:moveTo w:id=\"4\">%2</w:moveTo>")
                    .arg(wr(QStringLiteral("вставлено")), wr(QStringLiteral(" сюда"))))
        << QStringList{QStringLiteral("было вставлено сюда")};
    // The deletion here stands in the paragraph mark's own properties and wraps no text. It
    // removes the end of the paragraph, so "раз " and "два" become one line.
    QTest::newRow("deleted paragraph mark joins the paragraphs")
        << QStringLiteral("<w:p><w:pPr><w:rPr><w:del w:id=\"5\" w:author=\"A\"/></w:rPr></w:pPr>%1</w:p>")
                   .arg(wr(QStringLiteral("раз ")))
               + wpText(QStringLiteral("два"))
        << QStringList{QStringLiteral("раз два")};
    // w:pPrChange holds the properties the paragraph had before a change. The w:numPr nested in it
    // is not the paragraph's present list, so the text stands alone.
    QTest::newRow("old paragraph properties of a change give no label")
        << QStringLiteral(
               "<w:p><w:pPr><w:pPrChange w:id=\"6\"><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/>"
               "</w:numPr></w:pPr></w:pPrChange></w:pPr>%1</w:p>")
               .arg(wr(QStringLiteral("текст")))
        << QStringList{QStringLiteral("текст")};
    // The references and range marks carry no text. They split the paragraph into runs, which must
    // join without a gap or a note number.
    QTest::newRow("footnote and comment left out")
        << wp(wr(QStringLiteral("текст"))
              + QStringLiteral("<w:r><w:footnoteReference w:id=\"1\"/></w:r>"
                               "<w:commentRangeStart w:id=\"0\"/>")
              + wr(QStringLiteral(" дальше"))
              + QStringLiteral("<w:commentRangeEnd w:id=\"0\"/><w:r><w:commentReference w:id=\"0\"/></w:r>"))
        << QStringList{QStringLiteral("текст дальше")};
    // The box has a paragraph of its own inside the host paragraph, which must neither add a line
    // nor end the outer one. Both branches of the alternate content are left out here, so neither
    // the choice nor the fallback is shown.
    QTest::newRow("drawings, text boxes and alternate content left out") << wp(
        wr(QStringLiteral("до"))
        + QStringLiteral("<w:r><w:drawing><w:txbxContent><w:p><w:r><w:t>в рамке</w:t></w:r></w:p>"
                         "</w:txbxContent></w:drawing></w:r><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\">"
                         "<w:t>выбор</w:t></mc:Choice><mc:Fallback><w:pict><w:t>запас</w:t></w:pict>"
                         "</mc:Fallback></mc:AlternateContent></w:r>")
        + wr(QStringLiteral(" после"))) << QStringList{QStringLiteral("до после")};
    // The control's title is a property and not part of the text. The paragraph inside its content
    // counts as if it stood directly in the body.
    QTest::newRow("content control shows its content")
        << QStringLiteral("<w:sdt><w:sdtPr><w:alias "
                          "w:val=\"Заголовок\"/><w:text/></w:sdtPr><w:sdtContent>%1</w:sdtContent></w:sdt>")
               .arg(wpText(QStringLiteral("внутри")))
        << QStringList{QStringLiteral("внутри")};
    QTest::newRow("cyrillic") << wpText(Pangram) << QStringList{Pangram};
    // A word processor's new document has one empty paragraph, so a lone one means no lines at
    // all, and not one empty line.
    QTest::newRow("empty document: one empty paragraph") << QStringLiteral("<w:p/>") << QStringList();
    QTest::newRow("empty document: no paragraph") << QString() << QStringList();
    // The exception is only for a single empty paragraph: with two, each is a line again.
    QTest::newRow("two empty paragraphs") << QStringLiteral("<w:p/><w:p/>") << QStringList{QString(), QString()};
}

void TestOfficeDocument::wordDocument()
{
    QFETCH(QString, body);
    QFETCH(QStringList, lines);

    // An error cannot be told from the lines, so the result carries both possibilities and ok()
    // says which one holds.
    const outcome::Result<exercise::Lines> result = exercise::read(testdocs::wordDocument(body));
    // QVERIFY2 returns from the slot when the reading failed and prints the reader's own message,
    // so the lines below are looked at only when there are some.
    QVERIFY2(result.ok(), qPrintable(result.error()));
    QCOMPARE(result->lines, lines);
}

// Numbering is the content of the list definitions and styles that of the paragraph styles. Each
// label is expected in the line itself, followed by a tab unless the level says otherwise.
void TestOfficeDocument::wordLists_data()
{
    QTest::addColumn<QString>("numbering");
    QTest::addColumn<QString>("styles");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("lines");

    // Three levels with three kinds of bullet text: a private-use character, the plain letter "o"
    // and a real "•". Only the first needs translating; the other two are shown as they are.
    const QString bullets = wAbstract(0, wLevel(0, QStringLiteral("bullet"), symbolBullet())
                                             + wLevel(1, QStringLiteral("bullet"), QStringLiteral("o"))
                                             + wLevel(2, QStringLiteral("bullet"), QStringLiteral("•")))
                            + wNum(1, 0);
    // The labels come from the level each paragraph names. The plain paragraph after the list has
    // no numbering and gets no label.
    QTest::newRow("bulleted list: Symbol's bullet is a bullet")
        << bullets << QString()
        << wListItem(1, 0, QStringLiteral("первый")) + wListItem(1, 1, QStringLiteral("вложенный"))
               + wListItem(1, 2, QStringLiteral("третий уровень")) + wpText(QStringLiteral("после"))
        << QStringList{QStringLiteral("•\tпервый"), QStringLiteral("o\tвложенный"), QStringLiteral("•\tтретий уровень"),
                       QStringLiteral("после")};

    // The inner level names only its own number, "%2)", so its labels are "a)" and "b)" without
    // the number above.
    const QString numbered = wAbstract(1, wLevel(0, QStringLiteral("decimal"), QStringLiteral("%1."))
                                              + wLevel(1, QStringLiteral("lowerLetter"), QStringLiteral("%2)")))
                             + wNum(2, 1);
    // Going down and back up does not disturb the outer count: 1, 2, then a and b below, then 3.
    // That third item resets the level below it, so the last label is "a)" and not "c)".
    QTest::newRow("numbered list: levels count on and restart below")
        << numbered << QString()
        << wListItem(2, 0, QStringLiteral("раз")) + wListItem(2, 0, QStringLiteral("два"))
               + wListItem(2, 1, QStringLiteral("а")) + wListItem(2, 1, QStringLiteral("б"))
               + wListItem(2, 0, QStringLiteral("три")) + wListItem(2, 1, QStringLiteral("снова"))
        << QStringList{QStringLiteral("1.\tраз"), QStringLiteral("2.\tдва"), QStringLiteral("a)\tа"),
                       QStringLiteral("b)\tб"),   QStringLiteral("3.\tтри"), QStringLiteral("a)\tснова")};
    // Each placeholder shows the current number of its level. The items below do not advance the
    // chapter, so the labels are "1.1." and "1.2.".
    QTest::newRow("numbers of the levels above")
        << wAbstract(3, wLevel(0, QStringLiteral("decimal"), QStringLiteral("%1."))
                            + wLevel(1, QStringLiteral("decimal"), QStringLiteral("%1.%2.")))
               + wNum(4, 3)
        << QString()
        << wListItem(4, 0, QStringLiteral("глава")) + wListItem(4, 1, QStringLiteral("часть"))
               + wListItem(4, 1, QStringLiteral("ещё"))
        << QStringList{QStringLiteral("1.\tглава"), QStringLiteral("1.1.\tчасть"), QStringLiteral("1.2.\tещё")};
    // w:suff replaces the tab after the label: with "space" the line is "1. x", with "nothing" the
    // label touches the text, "(1)y".
    QTest::newRow("label followed by a space or by nothing")
        << wAbstract(5, wLevel(0, QStringLiteral("decimal"), QStringLiteral("%1."), 1,
                               QStringLiteral("<w:suff w:val=\"space\"/>"))
                            + wLevel(1, QStringLiteral("decimal"), QStringLiteral("(%2)"), 1,
                                     QStringLiteral("<w:suff w:val=\"nothing\"/>")))
               + wNum(6, 5)
        << QString() << wListItem(6, 0, QStringLiteral("x")) + wListItem(6, 1, QStringLiteral("y"))
        << QStringList{QStringLiteral("1. x"), QStringLiteral("(1)y")};
    // Both lists use the same abstract one. List 8 starts at its 5 and reaches 6; list 9 starts at
    // its override, 10, instead of counting on to 7.
    QTest::newRow("start value, and a list that overrides it")
        << wAbstract(7, wLevel(0, QStringLiteral("decimal"), QStringLiteral("%1."), 5)) + wNum(8, 7)
               + wNum(9, 7,
                      QStringLiteral("<w:lvlOverride w:ilvl=\"0\"><w:startOverride w:val=\"10\"/></w:lvlOverride>"))
        << QString()
        << wListItem(8, 0, QStringLiteral("a")) + wListItem(8, 0, QStringLiteral("b"))
               + wListItem(9, 0, QStringLiteral("c"))
        << QStringList{QStringLiteral("5.\ta"), QStringLiteral("6.\tb"), QStringLiteral("10.\tc")};
    // The start values are chosen for the forms: 4 is IV, 9 and 10 are ix and x, and 27 is the
    // first letter number past Z, shown as AA.
    QTest::newRow("roman numbers and letters past z")
        << wAbstract(10, wLevel(0, QStringLiteral("upperRoman"), QStringLiteral("%1."), 4)
                             + wLevel(1, QStringLiteral("lowerRoman"), QStringLiteral("%2)"), 9)
                             + wLevel(2, QStringLiteral("upperLetter"), QStringLiteral("%3."), 27))
               + wNum(11, 10)
        << QString()
        << wListItem(11, 0, QStringLiteral("a")) + wListItem(11, 1, QStringLiteral("b"))
               + wListItem(11, 1, QStringLiteral("c")) + wListItem(11, 2, QStringLiteral("d"))
        << QStringList{QStringLiteral("IV.\ta"), QStringLiteral("ix)\tb"), QStringLiteral("x)\tc"),
                       QStringLiteral("AA.\td")};
    // The start value is brought down to 32767, but the limit is on the start only: the next item
    // counts on to 32768.
    QTest::newRow("start value beyond Word's largest counts on from its largest")
        << wAbstract(14, wLevel(0, QStringLiteral("decimal"), QStringLiteral("%1."), 2147483647)) + wNum(15, 14)
        << QString() << wListItem(15, 0, QStringLiteral("a")) + wListItem(15, 0, QStringLiteral("b"))
        << QStringList{QStringLiteral("32767.\ta"), QStringLiteral("32768.\tb")};
    // A start below zero is raised to 0, and the label shows that 0; it does not go back to the 1
    // of the level itself.
    QTest::newRow("negative start override starts at 0")
        << wAbstract(16, wLevel(0, QStringLiteral("decimal"), QStringLiteral("%1.")))
               + wNum(17, 16,
                      QStringLiteral("<w:lvlOverride w:ilvl=\"0\"><w:startOverride w:val=\"-5\"/></w:lvlOverride>"))
        << QString() << wListItem(17, 0, QStringLiteral("a")) << QStringList{QStringLiteral("0.\ta")};
    // The number is filled in for the first ten placeholders and left out for the other two, while
    // their literal hyphens stay. That gives "1-" ten times and then "--".
    QTest::newRow("a level text naming its number twelve times shows ten")
        << wAbstract(18, wLevel(0, QStringLiteral("decimal"), QStringLiteral("%1-").repeated(12))) + wNum(19, 18)
        << QString() << wListItem(19, 0, QStringLiteral("a"))
        << QStringList{QStringLiteral("1-").repeated(10) + QStringLiteral("--\ta")};
    // The literal part alone is longer than the limit, so the number at its end never appears. The
    // tab is added after the cut and is not counted in the 64.
    QTest::newRow("a label is cut at 64 characters")
        << wAbstract(20, wLevel(0, QStringLiteral("decimal"), QStringLiteral("№").repeated(100) + QStringLiteral("%1")))
               + wNum(21, 20)
        << QString() << wListItem(21, 0, QStringLiteral("a"))
        << QStringList{QStringLiteral("№").repeated(64) + QStringLiteral("\ta")};
    // The paragraph has no numbering of its own. Its style has none either, but is based on one
    // that names list 1. With no level given, level 0 applies, hence "•".
    QTest::newRow("list of a paragraph style, through the style it is based on")
        << bullets
        << QStringLiteral(
               "<w:style w:type=\"paragraph\" w:styleId=\"ListBullet\"><w:pPr><w:numPr><w:numId "
               "w:val=\"1\"/></w:numPr></w:pPr></w:style>"
               "<w:style w:type=\"paragraph\" w:styleId=\"Mine\"><w:basedOn w:val=\"ListBullet\"/></w:style>")
        << QStringLiteral("<w:p><w:pPr><w:pStyle w:val=\"Mine\"/></w:pPr>%1</w:p>").arg(wr(QStringLiteral("пункт")))
        << QStringList{QStringLiteral("•\tпункт")};
    // Number 0 says that a paragraph is in no list, and 99 is defined nowhere. Neither is an
    // error: the document is read and the text stands without a label.
    QTest::newRow("numbering 0 and unknown lists give no label")
        << numbered << QString()
        << wListItem(0, 0, QStringLiteral("ноль")) + wListItem(99, 0, QStringLiteral("нет такого"))
        << QStringList{QStringLiteral("ноль"), QStringLiteral("нет такого")};
    // The choice asks for an extension, so the number format is taken from the fallback,
    // decimalZero, which writes 1 as "01". In the list definitions the fallback counts, while in
    // the text of a paragraph both branches are left out.
    QTest::newRow("newer number format with an older fallback")
        << wAbstract(12,
                     QStringLiteral(
                         "<w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><mc:AlternateContent><mc:Choice Requires=\"w14\">"
                         "<w:numFmt w:val=\"custom\" w:format=\"001, 002, 003, ...\"/></mc:Choice><mc:Fallback>"
                         "<w:numFmt w:val=\"decimalZero\"/></mc:Fallback></mc:AlternateContent>"
                         "<w:lvlText w:val=\"%1.\"/></w:lvl>"))
               + wNum(13, 12)
        << QString() << wListItem(13, 0, QStringLiteral("a")) << QStringList{QStringLiteral("01.\ta")};
}

void TestOfficeDocument::wordLists()
{
    QFETCH(QString, numbering);
    QFETCH(QString, styles);
    QFETCH(QString, body);
    QFETCH(QStringList, lines);

    // The order of the arguments differs from that of the columns: the body comes first, then
    // numbering and styles. All three are strings, so the compiler would not notice a swap.
    const outcome::Result<exercise::Lines> result = exercise::read(testdocs::wordDocument(body, numbering, styles));
    QVERIFY2(result.ok(), qPrintable(result.error()));
    QCOMPARE(result->lines, lines);
}

// Columns run body, styles, lines. Styles is the content of the package's separate styles part and
// is empty in nearly all rows.
void TestOfficeDocument::openDocument_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("styles");
    QTest::addColumn<QStringList>("lines");

    // A heading is a line like a paragraph, and its outline level adds no number to it.
    QTest::newRow("paragraphs and headings")
        << QStringLiteral("<text:h text:outline-level=\"1\">Заголовок</text:h>") + op(QStringLiteral("Абзац"))
        << QString() << QStringList{QStringLiteral("Заголовок"), QStringLiteral("Абзац")};
    QTest::newRow("spans joined") << op(QStringLiteral("Съешь <text:span text:style-name=\"T1\">же</text:span> ещё"))
                                  << QString() << QStringList{QStringLiteral("Съешь же ещё")};
    // Spaces, tabs and line ends in the XML count as one space, also across elements: the space
    // before the span and the one at its start are a single run, so "c" and "d" have one space
    // between them.
    QTest::newRow("whitespace collapses, none at the paragraph's ends")
        << op(QStringLiteral("  a \t  b\n c <text:span> d</text:span>  ")) << QString()
        << QStringList{QStringLiteral("a b c d")};
    // text:s stands for real spaces, one unless counted, and is neither collapsed nor trimmed at
    // the ends. After "b" a literal space and a text:s add up to two.
    QTest::newRow("counted spaces") << op(
        QStringLiteral("<text:s/>a<text:s text:c=\"3\"/>b <text:s/>c<text:s text:c=\"2\"/>"))
                                    << QString() << QStringList{QStringLiteral(" a   b  c  ")};
    QTest::newRow("tabs") << op(QStringLiteral("a<text:tab/>b<text:tab/><text:tab/>c")) << QString()
                          << QStringList{QStringLiteral("a\tb\t\tc")};
    // The break is an element; a line end typed in the XML would only be a space, as in the
    // collapsing row above.
    QTest::newRow("line break ends the line") << op(QStringLiteral("one<text:line-break/>two")) << QString()
                                              << QStringList{QStringLiteral("one"), QStringLiteral("two")};
    QTest::newRow("empty paragraphs are empty lines")
        << op(QStringLiteral("a")) + op(QString()) + QStringLiteral("<text:p/>") + op(QStringLiteral("b")) << QString()
        << QStringList{QStringLiteral("a"), QString(), QString(), QStringLiteral("b")};
    // The expected lines equal those of the Word table with the same cells, so a row reads alike
    // in both formats.
    QTest::newRow("table: a row is a line, spaces only between cells with text")
        << op(QStringLiteral("до"))
               + oTable({oRow({op(QStringLiteral("a")), op(QString()), op(QStringLiteral("c"))}),
                         oRow({op(QString()), op(QStringLiteral("d")), op(QString())}),
                         oRow({op(QString()), op(QString()), op(QString())})},
                        3)
               + op(QStringLiteral("после"))
        << QString()
        << QStringList{QStringLiteral("до"), QStringLiteral("a c"), QStringLiteral("d"), QString(),
                       QStringLiteral("после")};
    // Header rows sit in a wrapper element, yet are rows like the others. The covered cell hidden
    // by the span adds no space, and the break inside the cell becomes one: "один два".
    QTest::newRow("header rows, covered cells and breaks in a cell")
        << QStringLiteral("<table:table><table:table-columns><table:table-column/></table:table-columns>"
                          "<table:table-header-rows>%1</table:table-header-rows>%2</table:table>")
               .arg(oRow({op(QStringLiteral("Имя")), op(QStringLiteral("Город"))}),
                    QStringLiteral(
                        "<table:table-row><table:table-cell table:number-columns-spanned=\"2\">%1</table:table-cell>"
                        "<table:covered-table-cell/></table:table-row>")
                        .arg(op(QStringLiteral("один<text:line-break/>два"))))
        << QString() << QStringList{QStringLiteral("Имя Город"), QStringLiteral("один два")};
    // Again the same lines as for Word: only rows of the outer table end a line, and the empty
    // cell after "n3" leaves no trace.
    QTest::newRow("nested table flattened into its row") << oTable(
        {oRow({op(QStringLiteral("outer")), oTable({oRow({op(QStringLiteral("n1")), op(QStringLiteral("n2"))}),
                                                    oRow({op(QStringLiteral("n3")), op(QString())})},
                                                   2)
                                                + op(QStringLiteral("after"))}),
         oRow({op(QStringLiteral("second")), op(QString())})},
        2) << QString() << QStringList{QStringLiteral("outer n1 n2 n3 after"), QStringLiteral("second")};
    // What is shown is the text inside each field element. The date's attribute holds the same day
    // in another form, 2026-12-24, which must not appear.
    QTest::newRow("fields show their result")
        << op(QStringLiteral(
               "Страница <text:page-number text:select-page=\"current\">7</text:page-number> из "
               "<text:page-count>9</text:page-count>, <text:date style:data-style-name=\"N1\" "
               "text:date-value=\"2026-12-24\">24.12.2026</text:date>, <text:a xlink:href=\"http://example.com\" "
               "xmlns:xlink=\"http://www.w3.org/1999/xlink\">ссылка</text:a>"))
        << QString() << QStringList{QStringLiteral("Страница 7 из 9, 24.12.2026, ссылка")};
    // OpenDocument keeps deleted text apart, in a block before the body's paragraphs, and leaves
    // only a mark at its old place. The paragraph in that block must not become a line. Inserted
    // text is ordinary text between two marks.
    QTest::newRow("tracked changes: deletions left out, insertions kept")
        << QStringLiteral(
               "<text:tracked-changes><text:changed-region text:id=\"ct1\"><text:deletion><office:change-info>"
               "<dc:creator xmlns:dc=\"http://purl.org/dc/elements/1.1/\">A</dc:creator></office:change-info>"
               "<text:p>удалено</text:p></text:deletion></text:changed-region><text:changed-region text:id=\"ct2\">"
               "<text:insertion><office:change-info/></text:insertion></text:changed-region></text:tracked-changes>")
               + op(QStringLiteral(
                   "было <text:change text:change-id=\"ct1\"/><text:change-start text:change-id=\"ct2\"/>вставлено"
                   "<text:change-end text:change-id=\"ct2\"/> сюда"))
        << QString() << QStringList{QStringLiteral("было вставлено сюда")};
    // The note's body and the comment contain paragraphs inside the host paragraph. They must be
    // skipped whole, with the citation number, so that "текст" and " дальше" stay on one line.
    QTest::newRow("footnote and comment left out") << op(QStringLiteral(
        "текст<text:note text:id=\"ftn1\" text:note-class=\"footnote\"><text:note-citation>1</text:note-citation>"
        "<text:note-body><text:p>сноска</text:p></text:note-body></text:note> дальше"
        "<office:annotation><text:p>замечание</text:p></office:annotation>"))
                                                   << QString() << QStringList{QStringLiteral("текст дальше")};
    // As with the notes, the paragraph in the box neither shows nor ends the paragraph that holds
    // the frame.
    QTest::newRow("frames and text boxes left out") << op(QStringLiteral(
        "до<draw:frame draw:name=\"F\"><draw:text-box><text:p>в рамке</text:p></draw:text-box></draw:frame> после"))
                                                    << QString() << QStringList{QStringLiteral("до после")};
    // The title occurs twice, in the template and in the generated index. Only the index body is
    // read, so it appears once, and the section is entered as if its paragraphs stood directly in
    // the body.
    QTest::newRow("sections and a table of contents show their paragraphs, not their template")
        << QStringLiteral(
               "<text:table-of-content text:name=\"TOC\"><text:table-of-content-source><text:index-title-template>"
               "Содержание</text:index-title-template></text:table-of-content-source><text:index-body>"
               "<text:index-title><text:p>Содержание</text:p></text:index-title><text:p>Глава<text:tab/>1</text:p>"
               "</text:index-body></text:table-of-content><text:section text:name=\"S\">%1</text:section>")
               .arg(op(QStringLiteral("в разделе")))
        << QString()
        << QStringList{QStringLiteral("Содержание"), QStringLiteral("Глава\t1"), QStringLiteral("в разделе")};
    // The header and footer texts are paragraphs too, but they belong to the styles part and not
    // to the body.
    QTest::newRow("headers and footers left out")
        << op(QStringLiteral("тело"))
        << QStringLiteral("<office:master-styles><style:master-page "
                          "style:name=\"Standard\"><style:header><text:p>колонтитул</text:p>"
                          "</style:header><style:footer><text:p>внизу</text:p></style:footer></style:master-page></"
                          "office:master-styles>")
        << QStringList{QStringLiteral("тело")};
    QTest::newRow("cyrillic") << op(Pangram) << QString() << QStringList{Pangram};
    QTest::newRow("empty document: one empty paragraph") << QStringLiteral("<text:p/>") << QString() << QStringList();
    // Declarations in front of the text are no paragraphs, so this document has no lines, just
    // like the one with a single empty paragraph.
    QTest::newRow("empty document: no paragraph")
        << QStringLiteral("<text:sequence-decls><text:sequence-decl text:name=\"Table\"/></text:sequence-decls>")
        << QString() << QStringList();
}

void TestOfficeDocument::openDocument()
{
    QFETCH(QString, body);
    QFETCH(QString, styles);
    QFETCH(QStringList, lines);

    // The second argument, the automatic styles, is left empty, as no row here has a list.
    const outcome::Result<exercise::Lines> result = exercise::read(testdocs::openDocumentText(body, {}, styles));
    QVERIFY2(result.ok(), qPrintable(result.error()));
    QCOMPARE(result->lines, lines);
}

// Two places for list styles: automaticStyles goes into the document's content, styles into the
// separate styles part.
void TestOfficeDocument::openDocumentLists_data()
{
    QTest::addColumn<QString>("automaticStyles");
    QTest::addColumn<QString>("styles");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("lines");

    // The third level uses another private-use character than Word's and is also expected as "•".
    const QString bullets = oListStyle(QStringLiteral("L1"), oBulletLevel(1, QStringLiteral("•"))
                                                                 + oBulletLevel(2, QStringLiteral("◦"))
                                                                 + oBulletLevel(3, QString(QChar(0xe00c))));
    // The inner lists name no style and take L1 from the outer one, with the level given by the
    // depth. The item that holds nothing but a list makes no line of its own: "◦" is followed
    // directly by the third level's "•".
    QTest::newRow("bulleted list, nested")
        << bullets << QString()
        << oList(QStringLiteral("L1"),
                 oItem(op(QStringLiteral("первый")))
                     + oItem(op(QStringLiteral("второй"))
                             + oList({}, oItem(op(QStringLiteral("вложенный")))
                                             + oItem(oList({}, oItem(op(QStringLiteral("третий уровень"))))))))
               + op(QStringLiteral("после"))
        << QStringList{QStringLiteral("•\tпервый"), QStringLiteral("•\tвторой"), QStringLiteral("◦\tвложенный"),
                       QStringLiteral("•\tтретий уровень"), QStringLiteral("после")};

    const QString numbered = oListStyle(QStringLiteral("L2"),
                                        oNumberLevel(1, QStringLiteral("1"), QStringLiteral("."))
                                            + oNumberLevel(2, QStringLiteral("a"), QStringLiteral(")")));
    // The outer list counts on past the nested one, 1, 2, 3. Each nested list is a new one and
    // begins at "a)", so "снова" does not get "c)".
    QTest::newRow("numbered list: levels count on and restart below")
        << numbered << QString()
        << oList(QStringLiteral("L2"),
                 oItem(op(QStringLiteral("раз")))
                     + oItem(op(QStringLiteral("два"))
                             + oList({}, oItem(op(QStringLiteral("а"))) + oItem(op(QStringLiteral("б")))))
                     + oItem(op(QStringLiteral("три")) + oList({}, oItem(op(QStringLiteral("снова"))))))
        << QStringList{QStringLiteral("1.\tраз"), QStringLiteral("2.\tдва"), QStringLiteral("a)\tа"),
                       QStringLiteral("b)\tб"),   QStringLiteral("3.\tтри"), QStringLiteral("a)\tснова")};
    // The second paragraph gets no label and uses up no number, so the next item is 2 and not 3.
    QTest::newRow("only an item's first paragraph is labelled")
        << numbered << QString()
        << oList(QStringLiteral("L2"), oItem(op(QStringLiteral("первый")) + op(QStringLiteral("продолжение")))
                                           + oItem(op(QStringLiteral("второй"))))
        << QStringList{QStringLiteral("1.\tпервый"), QStringLiteral("продолжение"), QStringLiteral("2.\tвторой")};
    // With two levels displayed, the number above keeps its own format, the roman I, and the
    // prefix and suffix of the inner level enclose the whole: "(I.1)".
    QTest::newRow("numbers of the levels above, prefix and suffix")
        << oListStyle(QStringLiteral("L3"),
                      oNumberLevel(1, QStringLiteral("I"), QStringLiteral("."))
                          + oNumberLevel(2, QStringLiteral("1"), QStringLiteral(")"),
                                         QStringLiteral("text:display-levels=\"2\" style:num-prefix=\"(\"")))
        << QString()
        << oList(QStringLiteral("L3"),
                 oItem(op(QStringLiteral("глава"))
                       + oList({}, oItem(op(QStringLiteral("часть"))) + oItem(op(QStringLiteral("ещё"))))))
        << QStringList{QStringLiteral("I.\tглава"), QStringLiteral("(I.1)\tчасть"), QStringLiteral("(I.2)\tещё")};
    // The two levels follow their labels differently, so the outer line is "1. x" and the inner
    // "1)y", without any gap.
    QTest::newRow("label followed by a space or by nothing")
        << oListStyle(QStringLiteral("L4"),
                      oNumberLevel(1, QStringLiteral("1"), QStringLiteral("."), {}, QStringLiteral("space"))
                          + oNumberLevel(2, QStringLiteral("1"), QStringLiteral(")"), {}, QStringLiteral("nothing")))
        << QString()
        << oList(QStringLiteral("L4"), oItem(op(QStringLiteral("x")) + oList({}, oItem(op(QStringLiteral("y"))))))
        << QStringList{QStringLiteral("1. x"), QStringLiteral("1)y")};
    // The first list gives 5 and 6. The next continues it, past the paragraph between them, with
    // 7. A list without that attribute starts again at 5, and a start value on the item itself
    // wins over the style's, giving 20.
    QTest::newRow("start values, continued and restarted lists")
        << oListStyle(QStringLiteral("L5"), oNumberLevel(1, QStringLiteral("1"), QStringLiteral("."),
                                                         QStringLiteral("text:start-value=\"5\"")))
        << QString()
        << oList(QStringLiteral("L5"), oItem(op(QStringLiteral("a"))) + oItem(op(QStringLiteral("b"))))
               + op(QStringLiteral("между"))
               + oList(QStringLiteral("L5"), oItem(op(QStringLiteral("c"))),
                       QStringLiteral(" text:continue-numbering=\"true\""))
               + oList(QStringLiteral("L5"), oItem(op(QStringLiteral("d"))))
               + oList(QStringLiteral("L5"),
                       QStringLiteral("<text:list-item text:start-value=\"20\">%1</text:list-item>")
                           .arg(op(QStringLiteral("e"))))
        << QStringList{QStringLiteral("5.\ta"), QStringLiteral("6.\tb"), QStringLiteral("между"),
                       QStringLiteral("7.\tc"), QStringLiteral("5.\td"), QStringLiteral("20.\te")};
    // The limit of 32767 holds both for a style's start value and for an item's. As in Word, the
    // count may then go past it, to 32768.
    QTest::newRow("start values beyond the largest count on from the largest")
        << oListStyle(QStringLiteral("L6"), oNumberLevel(1, QStringLiteral("1"), QStringLiteral("."),
                                                         QStringLiteral("text:start-value=\"99999999\"")))
        << QString()
        << oList(QStringLiteral("L6"), oItem(op(QStringLiteral("a"))))
               + oList(QStringLiteral("L6"),
                       QStringLiteral("<text:list-item text:start-value=\"2147483647\">%1</text:list-item>")
                               .arg(op(QStringLiteral("b")))
                           + oItem(op(QStringLiteral("c"))))
        << QStringList{QStringLiteral("32767.\ta"), QStringLiteral("32767.\tb"), QStringLiteral("32768.\tc")};
    // The label is cut after it is put together, so the 64 characters are all prefix and the
    // number is lost; the tab still follows.
    QTest::newRow("a prefix of 100 characters is cut at 64")
        << oListStyle(QStringLiteral("L7"),
                      oNumberLevel(1, QStringLiteral("1"), QStringLiteral("."),
                                   QStringLiteral("style:num-prefix=\"%1\"").arg(QStringLiteral("ы").repeated(100))))
        << QString() << oList(QStringLiteral("L7"), oItem(op(QStringLiteral("a"))))
        << QStringList{QStringLiteral("ы").repeated(64) + QStringLiteral("\ta")};
    // As pandoc writes its bullet lists; LibreOffice shows the bullet alone.
    QTest::newRow("bullet with a suffix and a prefix shows the bullet alone")
        << oListStyle(QStringLiteral("L8"),
                      QStringLiteral("<text:list-level-style-bullet text:level=\"1\" style:num-prefix=\"(\""
                                     " style:num-suffix=\".\" text:bullet-char=\"•\">%1</text:list-level-style-bullet>")
                          .arg(oLabelFollowedBy(QStringLiteral("listtab"))))
        << QString() << oList(QStringLiteral("L8"), oItem(op(QStringLiteral("пункт"))))
        << QStringList{QStringLiteral("•\tпункт")};
    // The header is part of the list but takes no number, so the first item after it is still 1.
    QTest::newRow("list header has no label")
        << numbered << QString()
        << oList(QStringLiteral("L2"),
                 QStringLiteral("<text:list-header>%1</text:list-header>").arg(op(QStringLiteral("шапка")))
                     + oItem(op(QStringLiteral("первый"))))
        << QStringList{QStringLiteral("шапка"), QStringLiteral("1.\tпервый")};
    // The automatic styles are empty here; the style is found by its name in the other part of the
    // package.
    QTest::newRow("list style from styles.xml")
        << QString() << QStringLiteral("<office:styles>%1</office:styles>").arg(numbered)
        << oList(QStringLiteral("L2"), oItem(op(QStringLiteral("раз"))) + oItem(op(QStringLiteral("два"))))
        << QStringList{QStringLiteral("1.\tраз"), QStringLiteral("2.\tдва")};
    // A style name that leads nowhere is not an error: the item is read as a plain line.
    QTest::newRow("list without a known style has no labels")
        << QString() << QString() << oList(QStringLiteral("Nowhere"), oItem(op(QStringLiteral("раз"))))
        << QStringList{QStringLiteral("раз")};
}

void TestOfficeDocument::openDocumentLists()
{
    QFETCH(QString, automaticStyles);
    QFETCH(QString, styles);
    QFETCH(QString, body);
    QFETCH(QStringList, lines);

    // The body goes first here too, while the columns begin with the styles; mind the order when
    // adding a column.
    const outcome::Result<exercise::Lines> result = exercise::read(
        testdocs::openDocumentText(body, automaticStyles, styles));
    QVERIFY2(result.ok(), qPrintable(result.error()));
    QCOMPARE(result->lines, lines);
}

void TestOfficeDocument::flatOpenDocument()
{
    // In the flat form styles and text share one XML file, so the list finds its style without any
    // package around it.
    const QString numbered = oListStyle(QStringLiteral("L1"),
                                        oNumberLevel(1, QStringLiteral("1"), QStringLiteral(".")));
    const QByteArray document = testdocs::flatOpenDocumentText(
        op(Pangram) + oList(QStringLiteral("L1"), oItem(op(QStringLiteral("раз"))) + oItem(op(QStringLiteral("два")))),
        numbered);

    const outcome::Result<exercise::Lines> result = exercise::read(document);
    QVERIFY2(result.ok(), qPrintable(result.error()));
    // The parentheses keep the preprocessor from splitting the braced list at its commas into
    // further macro arguments.
    QCOMPARE(result->lines, (QStringList{Pangram, QStringLiteral("1.\tраз"), QStringLiteral("2.\tдва")}));
}

// Each row states which reader has to be chosen, shown by the lines it gives. Nothing but the
// bytes tells the kinds apart.
void TestOfficeDocument::recognisedByContent_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("lines");

    const QStringList lines{QStringLiteral("Привет"), QStringLiteral("мир")};
    QTest::newRow("docx") << testdocs::wordDocument(wpText(lines[0]) + wpText(lines[1])) << lines;
    // A .docm is the same package with macros beside the document.
    QTest::newRow("docm") << testdocs::zipArchive(
        {{QStringLiteral("[Content_Types].xml"), "<Types/>"},
         {QStringLiteral("word/document.xml"), testdocs::wordXml(wpText(lines[0]) + wpText(lines[1]))},
         {QStringLiteral("word/vbaProject.bin"), QByteArray(100, '\x01')}})
                          << lines;
    QTest::newRow("odt") << testdocs::openDocumentText(op(lines[0]) + op(lines[1])) << lines;
    QTest::newRow("fodt") << testdocs::flatOpenDocumentText(op(lines[0]) + op(lines[1])) << lines;
    // The mark's three bytes stand before the first "<" and must not make the file look like plain
    // text.
    QTest::newRow("fodt with a byte order mark")
        << "\xef\xbb\xbf" + testdocs::flatOpenDocumentText(op(lines[0]) + op(lines[1])) << lines;
    // An XML declaration may stand only at the very start, so it is cut off before whitespace is
    // put in front. The search from position 1 passes the declaration's own "<" and finds the next
    // one; an empty document serves for measuring, as its beginning is the same.
    QTest::newRow("fodt without a declaration, after whitespace")
        << "\r\n  "
               + testdocs::flatOpenDocumentText(op(lines[0]) + op(lines[1]))
                     .mid(testdocs::flatOpenDocumentText({}).indexOf('<', 1))
        << lines;
    // An XML declaration alone does not make an exercise document. The markup comes back as typed,
    // split at the line end.
    QTest::newRow("other XML stays plain text")
        << QByteArray("<?xml version=\"1.0\"?>\r\n<root>x</root>")
        << QStringList{QStringLiteral("<?xml version=\"1.0\"?>"), QStringLiteral("<root>x</root>")};
    // The root element is the right one, but its type is not text. A flat spreadsheet can still be
    // shown as text, whereas the zipped one in badDocument_data is refused.
    QTest::newRow("a spreadsheet's flat file stays plain text")
        << QByteArray("<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                      "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\"/>")
        << QStringList{
               QStringLiteral("<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                              "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\"/>")};
    // The first two letters of a zip are not enough, since a text may begin with them. The line
    // end that closes the text adds no empty line.
    QTest::newRow("PK without a zip signature stays plain text")
        << QByteArray("PK is a text\r\n") << QStringList{QStringLiteral("PK is a text")};
    // Writes the lines with the application's own RTF output and expects the same ones back, so
    // that the checks for the other formats do not take RTF away from its reader.
    QTest::newRow("RTF stays RTF") << exercise::toRtf(lines) << lines;
}

// The reading goes by content only: each document also loads as courent.txt.
void TestOfficeDocument::recognisedByContent()
{
    QFETCH(QByteArray, data);
    QFETCH(QStringList, lines);

    const outcome::Result<exercise::Lines> result = exercise::read(data);
    QVERIFY2(result.ok(), qPrintable(result.error()));
    QCOMPARE(result->lines, lines);

    // The folder and the file in it are removed when the object goes out of scope, also when a
    // check below returns early.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("courent.txt"));
    // Checked on its own, so that a failed write is not taken for a failure to read.
    QVERIFY(filebytes::write(path, data));
    const outcome::Result<exercise::Lines> loaded = exercise::load(path);
    QVERIFY2(loaded.ok(), qPrintable(loaded.error()));
    QCOMPARE(loaded->lines, lines);
}

// Each row has exactly one thing wrong and names the message expected for it, so the rows also fix
// which error wins where several could apply.
void TestOfficeDocument::badDocument_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("error");

    const QByteArray docx = testdocs::wordDocument(wpText(Pangram) + wpText(Pangram) + wpText(Pangram));
    const QByteArray odt = testdocs::openDocumentText(op(Pangram) + op(Pangram));
    // The messages are taken from the functions that supply them, so rewording one needs no change
    // here. Two kinds of fault must still have different texts for the rows to tell them apart.
    const QString damaged = exercise::officexml::damaged();
    const QString missing = exercise::officexml::missingText();
    const QString broken = exercise::officexml::brokenXml();
    const QString encrypted = exercise::officexml::encrypted();
    const QString tooLarge = exercise::officexml::tooLarge();

    // A zip keeps its directory at the end, so half a file has entries but nothing that lists
    // them.
    QTest::newRow("docx cut in half") << docx.left(docx.size() / 2) << damaged;
    // Here all entries are whole and only the directory is gone. The reader is expected to refuse
    // this too, and not to piece the archive together from the local headers.
    QTest::newRow("docx without its directory") << docx.left(docx.indexOf("PK\x01\x02")) << damaged;
    // The end record takes 22 bytes, so ten fewer leave it incomplete although the directory
    // before it is whole.
    QTest::newRow("odt cut before its end record") << odt.left(odt.size() - 10) << damaged;
    // The directory is intact and the entry is found; the fault shows only when its data is
    // unpacked.
    QTest::newRow("docx with damaged compressed text") << damageEntry(docx, "word/document.xml") << damaged;
    QTest::newRow("odt with damaged compressed text") << damageEntry(odt, "content.xml") << damaged;
    // The signature and 18 zero bytes make a complete end record of 22 bytes. The archive is well
    // formed and merely empty, so the message is about missing text and not about damage.
    QTest::newRow("empty zip archive") << QByteArray("PK\x05\x06" + QByteArray(18, '\0')) << missing;
    QTest::newRow("Word package without its document")
        << testdocs::zipArchive({{QStringLiteral("[Content_Types].xml"), "<Types/>"},
                                 {QStringLiteral("word/styles.xml"), testdocs::wordStylesXml({})}})
        << missing;
    QTest::newRow("OpenDocument text without its content")
        << testdocs::zipArchive({{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text", true},
                                 {QStringLiteral("styles.xml"), testdocs::openDocumentStylesXml({})}})
        << missing;
    // The content has a text body, yet the type in the mimetype entry decides, and the package is
    // refused.
    QTest::newRow("OpenDocument spreadsheet") << testdocs::zipArchive(
        {{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet", true},
         {QStringLiteral("content.xml"), testdocs::openDocumentContentXml(op(QStringLiteral("x")))}})
                                              << missing;
    QTest::newRow("any other zip archive")
        << testdocs::zipArchive({{QStringLiteral("notes.txt"), "just text"}}) << missing;
    // The entry has the right name and holds well-formed XML, so neither "damaged" nor "broken"
    // fits: there is just no document in it.
    QTest::newRow("document.xml whose root is no document")
        << testdocs::zipArchive({{QStringLiteral("word/document.xml"), "<?xml version=\"1.0\"?><html><p>x</p></html>"}})
        << missing;
    // As above, but for OpenDocument: the root is right and the body is absent.
    QTest::newRow("content.xml without a text body") << testdocs::zipArchive(
        {{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text", true},
         {QStringLiteral("content.xml"), "<?xml version=\"1.0\"?><office:document-content "
                                         "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\"/>"}})
                                                     << missing;
    QTest::newRow("docx with an unclosed element")
        << testdocs::zipArchive({{QStringLiteral("word/document.xml"),
                                  testdocs::wordXml(wpText(QStringLiteral("a"))).replace("</w:body>", "")}})
        << broken;
    // The length is given because the data begins with a zero byte, at which a plain C string
    // would end.
    QTest::newRow("docx whose document is no XML")
        << testdocs::zipArchive({{QStringLiteral("word/document.xml"), QByteArray("\x00\x01\x02 binary", 10)}})
        << broken;
    // The text itself is fine, but a list part that is there and cannot be parsed refuses the
    // whole document, where a list that is only unknown costs no more than its label.
    QTest::newRow("docx with broken numbering")
        << testdocs::zipArchive({{QStringLiteral("word/document.xml"), testdocs::wordXml(wpText(QStringLiteral("a")))},
                                 {QStringLiteral("word/numbering.xml"), "<w:numbering><w:num"}})
        << broken;
    // Swapping the closing tag keeps the size and all other markup, so only the mismatch can be
    // the cause.
    QTest::newRow("odt with mismatched elements") << testdocs::zipArchive(
        {{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text", true},
         {QStringLiteral("content.xml"),
          testdocs::openDocumentContentXml(op(QStringLiteral("a"))).replace("</text:p>", "</text:h>")}})
                                                  << broken;
    const QByteArray fodt = testdocs::flatOpenDocumentText(op(Pangram));
    // Forty bytes off the end remove closing tags. A flat file is no archive, so the fault is
    // reported as broken XML and not as a damaged file.
    QTest::newRow("fodt cut short") << fodt.left(fodt.size() - 40) << broken;
    // Each entity repeats the one before ten times: 10, 100, 1000, 10000 and 100000 characters,
    // and the text uses the last one ten times, a million characters from a few hundred bytes. The
    // document is expected to fail as XML.
    QTest::newRow("entities that expand a billion times") << testdocs::zipArchive(
        {{QStringLiteral("word/document.xml"),
          "<?xml version=\"1.0\"?><!DOCTYPE w:document [<!ENTITY a \"aaaaaaaaaa\">"
          "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
          "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>"
          "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
          "<w:body><w:p><w:r><w:t>&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;</w:t></w:r></w:p></w:body></w:document>"}})
                                                          << broken;
    // The list of types is readable and only the text part is encrypted. That has to be noticed
    // from the archive before any attempt to unpack it as damaged or broken data.
    QTest::newRow("docx with encrypted entries") << testdocs::zipArchive(
        {{QStringLiteral("[Content_Types].xml"), "<Types/>"},
         {QStringLiteral("word/document.xml"), testdocs::wordXml(wpText(QStringLiteral("тайна"))), false, true}})
                                                 << encrypted;
    // The archive itself is readable; only the manifest tells that the content is encrypted.
    // Without looking there, the 200 meaningless bytes would be reported as broken XML.
    QTest::newRow("odt saved with a password") << testdocs::zipArchive(
        {{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text", true},
         {QStringLiteral("META-INF/manifest.xml"),
          "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
          "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\">"
          "<manifest:encryption-data manifest:checksum-type=\"SHA1/1K\"/></manifest:file-entry>"
          "</manifest:manifest>"},
         {QStringLiteral("content.xml"), QByteArray(200, '\x9c'), true}})
                                               << encrypted;
    // A Word document with a password is no zip but a compound file. The eight bytes here and the
    // 504 after them fill 512, so the stream name below starts at that offset.
    QByteArray compoundFile("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", 8);
    compoundFile += QByteArray(504, '\0');
    const QString streamName = QStringLiteral("EncryptedPackage");
    // The name is stored as UTF-16, two bytes for each character, so 16 characters take 32 bytes.
    compoundFile += QByteArray(reinterpret_cast<const char *>(streamName.utf16()), streamName.size() * 2);
    compoundFile += QByteArray(512, '\0');
    QTest::newRow("Word document saved with a password") << compoundFile << encrypted;

    // Eight megabytes of empty paragraphs deflate to a few kilobytes.
    QTest::newRow("zip bomb: inflates far more than any document") << testdocs::zipArchive(
        {{QStringLiteral("word/document.xml"),
          testdocs::wordXml(QString(8 * 1024 * 1024 / 6, QChar(u'x')).replace(u'x', QStringLiteral("<w:p/>")))}})
                                                                   << exercise::officexml::overCompressed();
    // Each element of 23 characters stands for 1000 spaces: 2000 of them are about 46 KB of XML
    // and two million characters of text. The limit must therefore hold for the text produced and
    // not only for the size read.
    QTest::newRow("counted spaces far beyond the document's size")
        << testdocs::openDocumentText(op(QStringLiteral("<text:s text:c=\"1000\"/>").repeated(2000))) << tooLarge;
    // The real text is three short lines; only the stated size is one byte over the limit, so the
    // claim alone is enough for a refusal.
    QTest::newRow("text part larger than 64 MiB, by its directory")
        << claimSize(docx, "word/document.xml", quint32(exercise::MaxFileSize + 1)) << tooLarge;
    // The directory says a kilobyte; the inflating stops at the limit all the same.
    const QByteArray huge = testdocs::zipArchive(
        {{QStringLiteral("word/document.xml"), QByteArray("<w:p/>").repeated(int(exercise::MaxFileSize / 6 + 1))}});
    // Here claimSize() lowers the size. At 64 MiB the limit is 67108864 bytes, and 11184811
    // repeats of six bytes make 67108866, just over it, while the archive claims 1024. The count
    // of bytes really unpacked has to stop the reading.
    QTest::newRow("text part far larger than it says") << claimSize(huge, "word/document.xml", 1024) << tooLarge;
}

void TestOfficeDocument::badDocument()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, error);

    const outcome::Result<exercise::Lines> result = exercise::read(data);
    // The message is compared before ok(), so that a wrong kind of error shows both texts in the
    // test's output.
    QCOMPARE(result.error(), error);
    QVERIFY(!result.ok());
    // parse() reports no error; for the same data it must give no lines at all, rather than the
    // raw bytes taken as text.
    QCOMPARE(exercise::parse(data), QStringList());
}

// As every unreadable exercise: the error names the file, nothing is read as text, nothing written.
void TestOfficeDocument::badDocumentLoadNamesTheFileAndKeepsIt()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A name outside ASCII, so that the path is also shown to come through whole into the message.
    const QString path = dir.filePath(QStringLiteral("урок.docx"));
    const QByteArray docx = testdocs::wordDocument(wpText(Pangram));
    // Thirty bytes are more than the 22 of the end record, so the archive can no longer be opened,
    // although its text is still in the file.
    const QByteArray damaged = docx.left(docx.size() - 30);
    QVERIFY(filebytes::write(path, damaged));

    const outcome::Result<exercise::Lines> result = exercise::load(path);
    // load() puts the path in front of the reason that read() gives, on a line of its own.
    QCOMPARE(result.error(),
             QStringLiteral("Cannot open file ") + path + QLatin1Char('\n') + exercise::officexml::damaged());
    QVERIFY(!result.ok());
    // Reads the file again and compares it byte for byte, so any rewriting or clearing by load()
    // would be noticed.
    QCOMPARE(filebytes::read(path), damaged);
}

// Documents of a few hundred bytes whose labels, unbounded, take gigabytes: each label is
// Word's largest start value in repeated letters ("g", 1261 times), cut at 64 characters.
void TestOfficeDocument::hostileListsGiveShortLabels_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::newRow("docx: letters from 2147483000, the number 2000 times") << hostile::docxLetterLabel();
    QTest::newRow("docx: eight such levels, all shown") << hostile::docxEightLetterLevels();
    QTest::newRow("odt: ten levels of repeated letters, all shown") << hostile::odtLetterSyncLevels();
}

void TestOfficeDocument::hostileListsGiveShortLabels()
{
    QFETCH(QByteArray, document);
    // Makes sure that the documents stay tiny, so that the length of a label can come only from
    // its definition and not from text in the file.
    QVERIFY(document.size() < 2048);
    const outcome::Result<exercise::Lines> result = exercise::read(document);
    QVERIFY2(result.ok(), qPrintable(result.error()));
    // Repeated letters go through the alphabet and then double: 32767 is 1260 times 26 and 7 more,
    // so it is the seventh letter, "g", 1261 times. The limit leaves the first 64, then come the
    // tab and the item's own "x".
    QCOMPARE(result->lines, QStringList{QString(exercise::MaxLabelLength, QChar(u'g')) + QStringLiteral("\tx")});
}

// The moc output is included after this line because the class with Q_OBJECT is declared in this
// source file and not in a header.
QTEST_MAIN(TestOfficeDocument)
#include "tst_officedocument.moc"
