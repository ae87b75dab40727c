/*
 * Turns the bytes of an exercise into lines, and lines back into RTF, with load and save adding
 * the disk on either side. The format is picked from the content, so a file's extension plays no
 * part. load reads the whole file under a size cap and hands the bytes to read; read keeps a
 * document's own error, which load then replaces with one that names the path.
 */
#include "ExerciseFile.h"

#include "AtomicWrite.h"
#include "OfficeDocument.h"
#include "PlainText.h"
#include "RegularFile.h"
#include "RtfReader.h"
#include "RtfWriter.h"

namespace exercise {

namespace {

QString cannotOpen(const QString &path)
{
    return QStringLiteral("Cannot open file ") + path;
}

} // namespace

ReadResult read(const QByteArray &data)
{
    if (data.startsWith("{\\rtf"))
        return {readRtf(data), {}};
    if (isOfficeDocument(data))
        return readOfficeDocument(data);
    return {readPlainText(data), {}};
}

QStringList parse(const QByteArray &data)
{
    return read(data).lines;
}

QByteArray toRtf(const QStringList &lines)
{
    return writeRtf(lines);
}

ReadResult load(const QString &path)
{
    const regularfile::ReadResult file = regularfile::read(path, MaxFileSize);
    if (file.status == regularfile::Status::TooLarge)
        return {{}, QStringLiteral("Failed to Load Stream")};
    if (!file.ok())
        return {{}, cannotOpen(path)};
    ReadResult result = read(file.bytes);
    // A document that cannot be read is reported as a file that cannot be opened, by its name.
    if (!result.ok())
        return {{}, cannotOpen(path)};
    // Only the lines are passed on; the error is already known to be empty here.
    return {std::move(result.lines), {}};
}

QString save(const QString &path, const QStringList &lines)
{
    if (!atomicwrite::writeAtomically(path, toRtf(lines)))
        return QStringLiteral("Cannot create file ") + path;
    return {};
}

} // namespace exercise
