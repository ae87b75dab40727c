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

const char WordDocumentPart[] = "word/document.xml";
const char OpenDocumentTextType[] = "application/vnd.oasis.opendocument.text";

// A Word document saved with a password is an OLE compound file holding the encrypted package.
bool isEncryptedWordDocument(const QByteArray &data)
{
    static const QByteArray CompoundFileSignature("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", 8);
    static const QByteArray EncryptedPackage = QByteArray::fromRawData(
        reinterpret_cast<const char *>(u"EncryptedPackage"), sizeof(u"EncryptedPackage") - sizeof(char16_t));
    return data.startsWith(CompoundFileSignature) && data.contains(EncryptedPackage);
}

QString statusError(ZipArchive::Status status)
{
    switch (status) {
    case ZipArchive::Status::Ok: // never asked: only failures are worded
    case ZipArchive::Status::Damaged:
        return officexml::damaged();
    case ZipArchive::Status::Missing:
        return officexml::missingText();
    case ZipArchive::Status::Encrypted:
        return officexml::encrypted();
    case ZipArchive::Status::TooLarge:
        return officexml::tooLarge();
    case ZipArchive::Status::OverCompressed:
        return officexml::overCompressed();
    }
    return officexml::damaged();
}

// A part that may be absent; it is empty then.
ZipArchive::Status readOptional(const ZipArchive &zip, const char *name, QByteArray &bytes)
{
    const ZipArchive::Status status = zip.read(name, MaxFileSize, bytes);
    return status == ZipArchive::Status::Missing ? ZipArchive::Status::Ok : status;
}

outcome::Result<QStringList> readWordArchive(const ZipArchive &zip)
{
    QByteArray numbering;
    QByteArray styles;
    QByteArray document;
    ZipArchive::Status status = readOptional(zip, "word/numbering.xml", numbering);
    if (status == ZipArchive::Status::Ok)
        status = readOptional(zip, "word/styles.xml", styles);
    if (status == ZipArchive::Status::Ok)
        status = zip.read(WordDocumentPart, MaxFileSize, document);
    if (status != ZipArchive::Status::Ok)
        return outcome::Result<QStringList>::failed(statusError(status));
    return readWordXml(document, numbering, styles);
}

outcome::Result<QStringList> readOpenDocumentArchive(const ZipArchive &zip)
{
    // An encrypted package keeps the manifest readable and says there which parts are encrypted.
    QByteArray manifest;
    ZipArchive::Status status = readOptional(zip, "META-INF/manifest.xml", manifest);
    if (status == ZipArchive::Status::Ok && manifest.contains("encryption-data"))
        return outcome::Result<QStringList>::failed(officexml::encrypted());
    QByteArray styles;
    QByteArray content;
    if (status == ZipArchive::Status::Ok)
        status = readOptional(zip, "styles.xml", styles);
    if (status == ZipArchive::Status::Ok)
        status = zip.read("content.xml", MaxFileSize, content);
    if (status != ZipArchive::Status::Ok)
        return outcome::Result<QStringList>::failed(statusError(status));
    return readOpenDocumentXml(content, styles);
}

outcome::Result<QStringList> readArchive(const QByteArray &data)
{
    const ZipArchive zip(data);
    if (!zip.isOpen())
        return outcome::Result<QStringList>::failed(officexml::damaged());
    if (zip.contains(WordDocumentPart))
        return readWordArchive(zip);
    QByteArray mimeType;
    const ZipArchive::Status status = zip.read("mimetype", MaxSmallPart, mimeType);
    if (status == ZipArchive::Status::Ok && mimeType.trimmed() == OpenDocumentTextType)
        return readOpenDocumentArchive(zip);
    if (status != ZipArchive::Status::Ok && status != ZipArchive::Status::Missing)
        return outcome::Result<QStringList>::failed(statusError(status));
    return outcome::Result<QStringList>::failed(officexml::missingText());
}

} // namespace

bool isOfficeDocument(const QByteArray &data)
{
    return looksLikeZip(data) || isEncryptedWordDocument(data) || isFlatOpenDocumentText(data);
}

outcome::Result<QStringList> readOfficeDocument(const QByteArray &data)
{
    if (looksLikeZip(data))
        return readArchive(data);
    if (isEncryptedWordDocument(data))
        return outcome::Result<QStringList>::failed(officexml::encrypted());
    if (isFlatOpenDocumentText(data))
        return readOpenDocumentXml(data, {});
    return outcome::Result<QStringList>::failed(officexml::missingText());
}

} // namespace exercise
