// SPDX-License-Identifier: GPL-3.0-or-later
#include "OfficeDocument.h"

#include "DocxReader.h"
#include "ExerciseFile.h"
#include "OdtReader.h"
#include "OfficeXml.h"
#include "ZipArchive.h"

namespace exercise {

namespace {

// Small parts beside the text; a larger one is no honest document.
constexpr qint64 MaxSmallPart = 1024;

// The name does two jobs: readArchive takes its presence as the mark of a Word document, and
// readWordArchive reads the text from it.
const char WordDocumentPart[] = "word/document.xml";
// Compared whole in readArchive, so a longer type that only starts with these words, such as a
// template's, does not count as a text.
const char OpenDocumentTextType[] = "application/vnd.oasis.opendocument.text";

// A Word document saved with a password is an OLE compound file holding the encrypted package.
bool isEncryptedWordDocument(const QByteArray &data)
{
    static const QByteArray CompoundFileSignature("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", 8);
    // The name is sought as UTF-16, without its terminator, because the signature alone also
    // begins unencrypted compound files such as old .doc ones. fromRawData copies nothing; the
    // literal it points to lives as long as the program.
    static const QByteArray EncryptedPackage = QByteArray::fromRawData(
        reinterpret_cast<const char *>(u"EncryptedPackage"), sizeof(u"EncryptedPackage") - sizeof(char16_t));
    return data.startsWith(CompoundFileSignature) && data.contains(EncryptedPackage);
}

using Paragraphs = outcome::Result<QStringList>;
using Entry = outcome::Result<QByteArray, ZipArchive::Problem>;

QString problemText(ZipArchive::Problem problem)
{
    switch (problem) {
    case ZipArchive::Problem::Damaged:
        break;
    case ZipArchive::Problem::Missing:
        return officexml::missingText();
    case ZipArchive::Problem::Encrypted:
        return officexml::encrypted();
    case ZipArchive::Problem::TooLarge:
        return officexml::tooLarge();
    case ZipArchive::Problem::OverCompressed:
        return officexml::overCompressed();
    }
    return officexml::damaged();
}

// Call it only with an entry that failed: it turns the archive's reason into the text a caller of
// readOfficeDocument gets.
Paragraphs failure(const Entry &entry)
{
    return Paragraphs::failed(problemText(entry.reason()));
}

// A part that may be absent; it is empty then.
Entry readOptional(const ZipArchive &zip, const char *name)
{
    Entry entry = zip.read(name, MaxFileSize);
    // Only absence becomes an empty part. A part with any other problem still fails, so the
    // document is refused rather than read without it.
    if (!entry && entry.reason() == ZipArchive::Problem::Missing)
        return QByteArray();
    return entry;
}

Paragraphs readWordArchive(const ZipArchive &zip)
{
    const Entry numbering = readOptional(zip, "word/numbering.xml");
    if (!numbering)
        return failure(numbering);
    const Entry styles = readOptional(zip, "word/styles.xml");
    if (!styles)
        return failure(styles);
    const Entry document = zip.read(WordDocumentPart, MaxFileSize);
    if (!document)
        return failure(document);
    return readWordXml(*document, *numbering, *styles);
}

Paragraphs readOpenDocumentArchive(const ZipArchive &zip)
{
    // An encrypted package keeps the manifest readable and says there which parts are encrypted.
    const Entry manifest = readOptional(zip, "META-INF/manifest.xml");
    if (!manifest)
        return failure(manifest);
    // A plain search of the bytes, not a parse: the word anywhere in the manifest refuses the
    // document. It comes before content.xml is read, so that the password is given as the reason.
    if (manifest->contains("encryption-data"))
        return Paragraphs::failed(officexml::encrypted());
    const Entry styles = readOptional(zip, "styles.xml");
    if (!styles)
        return failure(styles);
    const Entry content = zip.read("content.xml", MaxFileSize);
    if (!content)
        return failure(content);
    return readOpenDocumentXml(*content, *styles);
}

Paragraphs readArchive(const QByteArray &data)
{
    const ZipArchive zip(data);
    if (!zip.isOpen())
        return Paragraphs::failed(officexml::damaged());
    if (zip.contains(WordDocumentPart))
        return readWordArchive(zip);
    const Entry mimeType = zip.read("mimetype", MaxSmallPart);
    if (mimeType && mimeType->trimmed() == OpenDocumentTextType)
        return readOpenDocumentArchive(zip);
    // Without a mimetype entry the archive is simply one with no text. Any other problem keeps its
    // own reason.
    if (!mimeType && mimeType.reason() != ZipArchive::Problem::Missing)
        return failure(mimeType);
    return Paragraphs::failed(officexml::missingText());
}

} // namespace

// Accepts the same three kinds that readOfficeDocument tells apart; a kind added here needs adding
// there too, or it would be refused as having no text.
bool isOfficeDocument(const QByteArray &data)
{
    return looksLikeZip(data) || isEncryptedWordDocument(data) || isFlatOpenDocumentText(data);
}

outcome::Result<QStringList> readOfficeDocument(const QByteArray &data)
{
    if (looksLikeZip(data))
        return readArchive(data);
    if (isEncryptedWordDocument(data))
        return Paragraphs::failed(officexml::encrypted());
    if (isFlatOpenDocumentText(data))
        return readOpenDocumentXml(data, {});
    return Paragraphs::failed(officexml::missingText());
}

} // namespace exercise
