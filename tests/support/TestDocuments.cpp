// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestDocuments.h"

#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

namespace testdocs {

namespace {

// Builds word processor documents in memory from XML fragments given by the caller. The functions
// for single parts wrap a fragment in its root element with the namespaces bound; wordDocument()
// and openDocumentText() join such parts with fixed package files and pass them to zipArchive(),
// which returns the bytes of the finished archive. flatOpenDocumentText() needs no archive.
// Fragments go in as they are, neither escaped nor checked. A failure while making an archive ends
// the program through qFatal(), so callers have no error to handle.
const QString WordNamespaces = QStringLiteral(
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"");

// Ends with the office:version attribute, so it belongs in a root element and not just anywhere
// namespaces are bound.
const QString OdfNamespaces = QStringLiteral(
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
    "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
    "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" office:version=\"1.3\"");

const QByteArray XmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// Part names here begin with a slash while the zip entries do not: /word/document.xml is the entry
// word/document.xml.
const QByteArray ContentTypes =
    XmlDeclaration
    + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/word/document.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
      "</Types>";

// Leads a reader from the package to its main part; the target must match the entry name used in
// wordDocument().
const QByteArray PackageRelationships =
    XmlDeclaration
    + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
      "Target=\"word/document.xml\"/></Relationships>";

// Lists the parts that openDocumentText() always writes. A part added there needs its own
// file-entry here.
const QByteArray OdfManifest =
    XmlDeclaration
    + "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
      "manifest:version=\"1.3\">"
      "<manifest:file-entry manifest:full-path=\"/\" manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
      "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
      "<manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>"
      "</manifest:manifest>";

// One password serves all encrypted entries, so a test can open any of them with the same text.
const char Password[] = "secret";

} // namespace

// libzip writes to a path here, so the archive is made in a temporary folder and read back; the
// folder goes away on return, when the bytes are already in memory.
QByteArray zipArchive(const QList<ArchiveEntry> &entries)
{
    QTemporaryDir folder;
    if (!folder.isValid())
        qFatal("No temporary folder for a test archive");
    const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("archive.zip")));
    int error = 0;
    // ZIP_CREATE allows a file that does not exist yet, and ZIP_TRUNCATE ignores the contents of
    // one that does.
    zip_t *archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        qFatal("Cannot create a test archive (libzip error %d)", error);
    // libzip reads the data when the archive closes, so it stays here until then.
    const QList<ArchiveEntry> kept = entries;
    for (const ArchiveEntry &entry : kept) {
        // The final 0 tells libzip not to free the buffer, which belongs to the QByteArray in the
        // list.
        zip_source_t *source = zip_source_buffer(archive, entry.data.constData(), zip_uint64_t(entry.data.size()), 0);
        // A source that could not be made counts as a failed add, with index -1. On success the
        // archive owns the source; on failure it is still ours, so it is freed below.
        const zip_int64_t index = source
                                      ? zip_file_add(archive, entry.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8)
                                      : -1;
        if (index < 0) {
            zip_source_free(source);
            qFatal("Cannot add %s to a test archive", qPrintable(entry.name));
        }
        zip_set_file_compression(archive, zip_uint64_t(index), entry.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
        if (entry.encrypted) {
            // Asks whether this libzip can encrypt, not just decrypt, with the traditional zip
            // method, and falls back to AES-256 if it cannot.
            const zip_uint16_t method = zip_encryption_method_supported(ZIP_EM_TRAD_PKWARE, 1) ? ZIP_EM_TRAD_PKWARE
                                                                                               : ZIP_EM_AES_256;
            if (zip_file_set_encryption(archive, zip_uint64_t(index), method, Password) != 0)
                qFatal("This libzip cannot encrypt a test archive");
        }
    }
    // The entries are compressed, encrypted and written only now, so problems with their data or
    // the disk show up here.
    if (zip_close(archive) != 0)
        qFatal("Cannot write a test archive: %s", zip_strerror(archive));
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("Cannot read a test archive back");
    return file.readAll();
}

// Both texts go through one arg() call, which replaces the markers in a single pass: a "%1" inside
// the body stays as it is, while chained calls would replace it.
QByteArray wordXml(const QString &body)
{
    return XmlDeclaration
           + QStringLiteral("<w:document %1><w:body>%2<w:sectPr/></w:body></w:document>")
                 .arg(WordNamespaces, body)
                 .toUtf8();
}

QByteArray wordNumberingXml(const QString &content)
{
    return XmlDeclaration + QStringLiteral("<w:numbering %1>%2</w:numbering>").arg(WordNamespaces, content).toUtf8();
}

QByteArray wordStylesXml(const QString &content)
{
    return XmlDeclaration + QStringLiteral("<w:styles %1>%2</w:styles>").arg(WordNamespaces, content).toUtf8();
}

// An empty numbering or styles text leaves that part out of the package altogether, rather than
// adding an empty root.
QByteArray wordDocument(const QString &body, const QString &numbering, const QString &styles)
{
    QList<ArchiveEntry> entries{{QStringLiteral("[Content_Types].xml"), ContentTypes},
                                {QStringLiteral("_rels/.rels"), PackageRelationships},
                                {QStringLiteral("word/document.xml"), wordXml(body)}};
    if (!numbering.isEmpty())
        entries.append({QStringLiteral("word/numbering.xml"), wordNumberingXml(numbering)});
    if (!styles.isEmpty())
        entries.append({QStringLiteral("word/styles.xml"), wordStylesXml(styles)});
    return zipArchive(entries);
}

// The automatic styles precede the body in the XML, though they follow it in the parameters; the
// markers %2 and %3 are matched to that order.
QByteArray openDocumentContentXml(const QString &body, const QString &automaticStyles)
{
    return XmlDeclaration
           + QStringLiteral("<office:document-content %1><office:automatic-styles>%2</office:automatic-styles>"
                            "<office:body><office:text>%3</office:text></office:body></office:document-content>")
                 .arg(OdfNamespaces, automaticStyles, body)
                 .toUtf8();
}

QByteArray openDocumentStylesXml(const QString &content)
{
    return XmlDeclaration
           + QStringLiteral("<office:document-styles %1>%2</office:document-styles>")
                 .arg(OdfNamespaces, content)
                 .toUtf8();
}

// Entries are written in list order, and the true marks the mimetype as stored. Unlike in a .docx,
// styles.xml is there even when its content is empty, since the manifest names it.
QByteArray openDocumentText(const QString &body, const QString &automaticStyles, const QString &styles)
{
    return zipArchive({{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text", true},
                       {QStringLiteral("content.xml"), openDocumentContentXml(body, automaticStyles)},
                       {QStringLiteral("styles.xml"), openDocumentStylesXml(styles)},
                       {QStringLiteral("META-INF/manifest.xml"), OdfManifest}});
}

// With no archive there is no mimetype entry, so the type stands as an attribute of the root
// element.
QByteArray flatOpenDocumentText(const QString &body, const QString &automaticStyles)
{
    return XmlDeclaration
           + QStringLiteral("<office:document %1 office:mimetype=\"application/vnd.oasis.opendocument.text\">"
                            "<office:automatic-styles>%2</office:automatic-styles>"
                            "<office:body><office:text>%3</office:text></office:body></office:document>")
                 .arg(OdfNamespaces, automaticStyles, body)
                 .toUtf8();
}

} // namespace testdocs
