#include "ExerciseFile.h"
#include "AtomicWrite.h"
#include "OfficeDocument.h"
#include "PlainText.h"
#include "RtfReader.h"
#include "RtfWriter.h"

#include <QFile>

namespace exercise {

namespace {

constexpr qint64 ReadChunk = 64 * 1024;

QString cannotOpen(const QString &path)
{
    return QStringLiteral("Cannot open file ") + path;
}

// Pipes and other devices without a size are read in chunks, so the limit still holds.
bool readLimited(QFile &file, QByteArray &data)
{
    while (true) {
        const QByteArray chunk = file.read(ReadChunk);
        if (chunk.isEmpty())
            return true;
        data.append(chunk);
        if (data.size() > MaxFileSize)
            return false;
    }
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
    const QString tooLarge = QStringLiteral("Failed to Load Stream");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, cannotOpen(path)};

    QByteArray data;
    if (file.isSequential()) {
        if (!readLimited(file, data))
            return {{}, tooLarge};
    } else {
        if (file.size() > MaxFileSize)
            return {{}, tooLarge};
        data = file.readAll();
    }
    if (file.error() != QFileDevice::NoError)
        return {{}, cannotOpen(path)};
    ReadResult result = read(data);
    // A document that cannot be read is reported as a file that cannot be opened, by its name.
    if (!result.ok())
        return {{}, cannotOpen(path)};
    return {std::move(result.lines), {}};
}

QString save(const QString &path, const QStringList &lines)
{
    if (!atomicwrite::writeAtomically(path, toRtf(lines)))
        return QStringLiteral("Cannot create file ") + path;
    return {};
}

} // namespace exercise
