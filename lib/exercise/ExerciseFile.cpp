// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExerciseFile.h"

#include "AtomicWrite.h"
#include "ExerciseBounds.h"
#include "OfficeDocument.h"
#include "PlainText.h"
#include "RegularFile.h"
#include "RtfReader.h"
#include "RtfWriter.h"

#include <QFileInfo>

namespace exercise {

namespace {

// The platform's message, and after it why, where the program knows more than that.
QString cannotOpen(const QString &path, const QString &reason = QString())
{
    const QString message = QStringLiteral("Cannot open file ") + path;
    return reason.isEmpty() ? message : message + QLatin1Char('\n') + reason;
}

QString reasonFor(const QString &path, const regularfile::Problem &problem)
{
    const QFileInfo link(path);
    if (!link.isSymLink())
        return {};
    if (problem.kind == regularfile::Problem::Kind::Missing)
        return QStringLiteral("Ссылка ведёт к файлу, которого нет.");
    // The link leads back to itself, or through too many others.
    if (!link.exists())
        return QStringLiteral("Ссылки на этот файл ведут по кругу.");
    return {};
}

} // namespace

namespace {

ReadResult readAny(const QByteArray &data)
{
    if (data.startsWith("{\\rtf"))
        return {readRtf(data), {}};
    if (isOfficeDocument(data))
        return readOfficeDocument(data);
    return {readPlainText(data), {}};
}

} // namespace

ReadResult read(const QByteArray &data)
{
    ReadResult result = readAny(data);
    if (!result.ok())
        return result;
    BoundedLines bounded = bound(std::move(result.lines));
    return {std::move(bounded.lines), {}, std::move(bounded.notice)};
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
    const outcome::Result<QByteArray, regularfile::Problem> file = regularfile::read(path, MaxFileSize);
    if (!file && file.reason().kind == regularfile::Problem::Kind::TooLarge)
        return {{}, QStringLiteral("Failed to Load Stream")};
    if (!file)
        return {{}, cannotOpen(path, reasonFor(path, file.reason()))};
    ReadResult result = read(*file);
    // A document that cannot be read is reported as a file that cannot be opened, by its name,
    // and why.
    if (!result.ok())
        return {{}, cannotOpen(path, result.error)};
    return result;
}

QString save(const QString &path, const QStringList &lines)
{
    if (!atomicwrite::writeAtomically(path, toRtf(lines)))
        return QStringLiteral("Cannot create file ") + path;
    return {};
}

} // namespace exercise
