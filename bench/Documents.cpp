// SPDX-License-Identifier: GPL-3.0-or-later
#include "Documents.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <zip.h>

namespace bench {

namespace {

// Makes sample documents in memory from a list of text lines, as a Word package, an OpenDocument
// package or RTF. Each line becomes one paragraph, cut in two by splitPoint so that a reader has
// to join pieces as it would with an edited document. The two packages are assembled by
// zipArchive, while the RTF is a single run of bytes that needs no archive. A package that cannot
// be built ends the program through qFatal, so callers get no error to check.
const QByteArray XmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
constexpr char Hex[] = "0123456789ABCDEF";

// The ampersand is replaced first. In the other order the "&lt;" made from "<" would have its own
// ampersand escaped and become "&amp;lt;".
QByteArray escapedXml(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;")).replace(QLatin1Char('<'), QLatin1String("&lt;"));
    return escaped.toUtf8();
}

// A revision id as Word writes them, different from paragraph to paragraph.
QByteArray revisionId(int index)
{
    // The remainder is taken before the addition, so the upper half stays 00A1 and only the lower
    // four digits vary. Index 1 adds 7919, which is 1EEF in hexadecimal, and gives 00A11EEF.
    return QByteArray::number(0x00A10000 + index * 7919 % 0xffff, 16).toUpper().rightJustified(8, '0');
}

// Word splits a paragraph's text into runs wherever an edit happened; here at the middle space.
qsizetype splitPoint(const QString &line)
{
    // Searches from the middle onwards and keeps the space with the first part: in "one two six"
    // the search starts at index 5, finds the space at 7 and returns 8, giving "one two " and
    // "six". With no space from there on, the whole line is the first part and the second is
    // empty.
    const qsizetype space = line.indexOf(QLatin1Char(' '), line.size() / 2);
    return space < 0 ? line.size() : space + 1;
}

QByteArray zipArchive(const QList<QPair<QByteArray, QByteArray>> &entries)
{
    // The archive goes through a file in a temporary folder, which is removed on return, after its
    // bytes have been read.
    QTemporaryDir folder;
    const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("document.zip")));
    int error = 0;
    zip_t *archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        qFatal("Cannot create a document for the benchmarks");
    for (const auto &entry : entries) {
        // The last argument, 0, leaves the buffer with the caller. libzip reads it as late as
        // zip_close, so the entries must stay alive and unchanged until then.
        zip_source_t *source = zip_source_buffer(archive, entry.second.constData(), zip_uint64_t(entry.second.size()),
                                                 0);
        const zip_int64_t index = zip_file_add(archive, entry.first.constData(), source, 0);
        if (index < 0)
            qFatal("Cannot add %s to a document for the benchmarks", entry.first.constData());
        // The mimetype of an OpenDocument package comes first and uncompressed.
        if (entry.first == "mimetype")
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    // libzip writes the archive here, not when entries are added, so the file can be read back
    // only after this call.
    if (zip_close(archive) != 0)
        qFatal("Cannot write a document for the benchmarks");
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("Cannot read a document for the benchmarks back");
    return file.readAll();
}

} // namespace

QByteArray wordDocumentXml(const QStringList &lines)
{
    const QByteArray runProperties =
        "<w:rPr><w:rFonts w:ascii=\"Times New Roman\" w:hAnsi=\"Times New Roman\" w:cs=\"Times New Roman\"/>"
        "<w:sz w:val=\"28\"/><w:szCs w:val=\"28\"/><w:lang w:val=\"ru-RU\"/></w:rPr>";
    QByteArray xml =
        XmlDeclaration
        + "<w:document xmlns:wpc=\"http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas\" "
          "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
          "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
          "xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\" mc:Ignorable=\"w14\"><w:body>";
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const qsizetype split = splitPoint(line);
        xml += "<w:p w:rsidR=\"" + revisionId(i) + "\" w:rsidRDefault=\"" + revisionId(i)
               + "\" w:rsidP=\"00D4E5F6\"><w:pPr><w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/>"
               + runProperties + "</w:pPr>";
        // A line without a split has an empty second part, which is skipped so that no run without
        // text is written.
        for (const QString &part : {line.left(split), line.mid(split)}) {
            if (part.isEmpty())
                continue;
            xml += "<w:r w:rsidRPr=\"" + revisionId(i + 1) + "\">" + runProperties;
            // The first part usually ends with the space it was split at. Without
            // xml:space="preserve" a reader may drop that space and join the two words.
            xml += part.startsWith(QLatin1Char(' ')) || part.endsWith(QLatin1Char(' ')) ? "<w:t xml:space=\"preserve\">"
                                                                                        : "<w:t>";
            xml += escapedXml(part) + "</w:t></w:r>";
        }
        xml += "</w:p>";
    }
    // The section properties have to be the last element in the body, so they are added after the
    // paragraphs.
    xml += "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1134\" w:right=\"850\" w:bottom=\"1134\" "
           "w:left=\"1701\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>";
    return xml;
}

QByteArray wordDocument(const QStringList &lines)
{
    return zipArchive(
        {{"[Content_Types].xml", XmlDeclaration
                                     + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                                       "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
         {"word/document.xml", wordDocumentXml(lines)}});
}

QByteArray openDocumentText(const QStringList &lines)
{
    QByteArray content =
        XmlDeclaration
        + "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
          "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
          "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
          "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" office:version=\"1.3\">"
          "<office:automatic-styles><style:style style:name=\"P1\" style:family=\"paragraph\">"
          "<style:text-properties fo:font-size=\"14pt\" fo:language=\"ru\" fo:country=\"RU\"/></style:style>"
          "</office:automatic-styles><office:body><office:text>";
    for (const QString &line : lines) {
        const qsizetype split = splitPoint(line);
        // The second part sits in a span inside the paragraph. For a line that was not split the
        // span is written empty.
        content += "<text:p text:style-name=\"P1\">" + escapedXml(line.left(split))
                   + "<text:span text:style-name=\"T1\">" + escapedXml(line.mid(split)) + "</text:span></text:p>";
    }
    content += "</office:text></office:body></office:document-content>";
    // The order of this list is the order in the archive, so mimetype must stay first.
    return zipArchive({{"mimetype", "application/vnd.oasis.opendocument.text"}, {"content.xml", content}});
}

QByteArray wordProcessorRtf(const QStringList &lines)
{
    // The encoding has to agree with \ansicpg1251 in the header, as the escaped bytes are read in
    // that code page.
    QStringEncoder encoder("windows-1251");
    const QByteArray run =
        "{\\rtlch\\fcs1 \\af0\\afs28 \\ltrch\\fcs0 \\f0\\fs28\\lang1049\\langfe1033\\langnp1049\\insrsid";
    QByteArray rtf =
        "{\\rtf1\\adeflang1025\\ansi\\ansicpg1251\\uc1\\adeff0\\deff0\\stshfdbch0\\deflang1049\\deflangfe1049"
        "{\\fonttbl{\\f0\\fbidi \\froman\\fcharset204\\fprq2 Times New Roman;}}\r\n";
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const qsizetype split = splitPoint(line);
        rtf += "\\pard\\plain \\ltrpar\\ql \\li0\\ri0\\sl240\\slmult1\\widctlpar\\wrapdefault\\aspalpha\\aspnum\\faauto"
               "\\adjustright\\rin0\\lin0\\itap0\\pararsid"
               + QByteArray::number(i)
               + " \\rtlch\\fcs1 \\af0\\afs28\\alang1025 \\ltrch\\fcs0 \\f0\\fs28\\lang1049\\langfe1033"
               + "\\cgrid\\langnp1049\\langfenp1033 ";
        for (const QString &part : {line.left(split), line.mid(split)}) {
            if (part.isEmpty())
                continue;
            // The space ends the control word and is not part of the text. Without it a part that
            // starts with a digit would run into the number.
            rtf += run + QByteArray::number(i + 1) + ' ';
            const QByteArray bytes = encoder.encode(part);
            for (const char byte : bytes) {
                // The cast matters where char is signed: a Cyrillic byte would be negative there
                // and fail the comparison. The letter Я is the byte DF in this code page and is
                // written as \'DF.
                if (uchar(byte) >= 0x80) {
                    rtf += "\\'";
                    rtf += Hex[uchar(byte) >> 4];
                    rtf += Hex[uchar(byte) & 0xf];
                } else {
                    // These three characters are RTF syntax, so in text they need a backslash
                    // before them.
                    if (byte == '\\' || byte == '{' || byte == '}')
                        rtf += '\\';
                    rtf += byte;
                }
            }
            rtf += '}';
        }
        rtf += "\\par\r\n";
    }
    // Closes the group opened by the header, without which the document would be incomplete.
    rtf += "}";
    return rtf;
}

} // namespace bench
