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

outcome::Result<QStringList> readAny(const QByteArray &data)
{
    if (data.startsWith("{\\rtf"))
        return readRtf(data);
    if (isOfficeDocument(data))
        return readOfficeDocument(data);
    return readPlainText(data);
}

} // namespace

outcome::Result<Lines> read(const QByteArray &data)
{
    outcome::Result<QStringList> read = readAny(data);
    if (!read)
        return read.failedAs<Lines>();
    BoundedLines bounded = bound(std::move(read).value());
    return Lines{std::move(bounded.lines), std::move(bounded.notice)};
}

QStringList parse(const QByteArray &data)
{
    outcome::Result<Lines> read = exercise::read(data);
    return read ? std::move(read).value().lines : QStringList();
}

QByteArray toRtf(const QStringList &lines)
{
    return writeRtf(lines);
}

outcome::Result<Lines> load(const QString &path)
{
    const outcome::Result<QByteArray, regularfile::Problem> file = regularfile::read(path, MaxFileSize);
    if (!file && file.reason().kind == regularfile::Problem::Kind::TooLarge)
        return outcome::Result<Lines>::failed(QStringLiteral("Failed to Load Stream"));
    if (!file)
        return outcome::Result<Lines>::failed(cannotOpen(path, reasonFor(path, file.reason())));
    outcome::Result<Lines> result = read(*file);
    // A document that cannot be read is reported as a file that cannot be opened, by its name,
    // and why.
    if (!result)
        return outcome::Result<Lines>::failed(cannotOpen(path, result.error()));
    return result;
}

outcome::Result<> save(const QString &path, const QStringList &lines)
{
    if (!atomicwrite::writeAtomically(path, toRtf(lines)))
        return outcome::Result<>::failed(QStringLiteral("Cannot create file ") + path);
    return outcome::Result<>::done();
}

} // namespace exercise
