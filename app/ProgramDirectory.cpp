// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace programfolder {
namespace {

// Settles which folder holds the user's files and prepares it when it is the per-user one. choose
// weighs the marker file and the injected write check and returns a Choice; makeReady then acts on
// that Choice, so it has to run before the files are used. Both build their paths through
// withSeparator, which lets a file name be appended directly.
const QString ProgramName = QStringLiteral("paltsekhod");
const QString ExercisesFolder = QStringLiteral("exercises");
const QString CurrentExercise = QStringLiteral("courent.txt");
const QString SharedInstall = QStringLiteral("shared-install");

// "/opt/app" and "/opt/x/../app/" both become "/opt/app/"; the root stays "/" instead of becoming
// "//". A relative path is resolved against the current directory.
QString withSeparator(const QString &folder)
{
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    return clean.endsWith(QLatin1Char('/')) ? clean : clean + QLatin1Char('/');
}

QString cannotCreateMessage(const QString &folder)
{
    return QStringLiteral("Не удалось создать папку для ваших файлов:\n%1\n"
                          "Упражнение и настройки не сохранятся.")
        .arg(QDir::toNativeSeparators(folder));
}

QString cannotWriteMessage(const QString &folder)
{
    return QStringLiteral("Нет права записи в папку для ваших файлов:\n%1\n"
                          "Упражнение и настройки не сохранятся.")
        .arg(QDir::toNativeSeparators(folder));
}

} // namespace

QString sharedInstallMarker()
{
    return SharedInstall;
}

QString executableDirectory()
{
    return withSeparator(QCoreApplication::applicationDirPath());
}

QString userDataDirectory()
{
    // GenericDataLocation has no application part, so the program's folder name is added here.
    return withSeparator(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/')
                         + ProgramName);
}

// False for a folder that does not exist yet, which is why makeReady creates it before asking.
bool isWritable(const QString &folder)
{
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

Choice choose(const QString &executableDirectory, const QString &dataDirectory, const WritableCheck &isWritable)
{
    // Root may write into an installed program's folder too: the marker decides, not the rights.
    const bool shared = QFileInfo(withSeparator(executableDirectory) + SharedInstall).exists();
    if (!shared && isWritable(executableDirectory))
        return {withSeparator(executableDirectory), false};
    return {withSeparator(dataDirectory), true};
}

// Subfolders are not copied. A missing source folder lists no files, so the target is still
// created and the result is true.
bool copyMissingFiles(const QString &fromFolder, const QString &toFolder)
{
    if (!QDir().mkpath(toFolder))
        return false;
    const QDir from(fromFolder);
    const QDir to(toFolder);
    // A starter that cannot be copied is only missing from the dialog: no reason to stop.
    for (const QString &name : from.entryList(QDir::Files)) {
        if (!to.exists(name))
            QFile::copy(from.filePath(name), to.filePath(name));
    }
    return true;
}

outcome::Result<> makeReady(const Choice &choice, const QString &executableDirectory, const WritableCheck &isWritable)
{
    if (!choice.perUser)
        return outcome::Result<>::done();
    if (!QDir().mkpath(choice.directory))
        return outcome::Result<>::failed(cannotCreateMessage(choice.directory));
    if (!isWritable(choice.directory))
        return outcome::Result<>::failed(cannotWriteMessage(choice.directory));

    const QString program = withSeparator(executableDirectory);
    const QDir data(choice.directory);
    // The exercises folder doubles as the sign of an earlier start: copyMissingFiles creates it
    // even with nothing to copy, so a courent.txt deleted later does not come back while that
    // folder remains.
    if (!data.exists(ExercisesFolder)) {
        copyMissingFiles(program + ExercisesFolder, data.filePath(ExercisesFolder));
        // Only a regular file: copying a named pipe would wait for a writer.
        if (!data.exists(CurrentExercise) && QFileInfo(program + CurrentExercise).isFile())
            QFile::copy(program + CurrentExercise, data.filePath(CurrentExercise));
    }
    return outcome::Result<>::done();
}

} // namespace programfolder
