// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Result.h"

#include <QString>

#include <functional>

// Where the program keeps its own files: courent.txt, Settings.ini, statistics.sqlite and the
// folder exercises. An install for every user (the Debian package, cmake --install outside the
// installing user's home) leaves a marker file beside the executable: then always in the user's
// own data folder, root's too. Otherwise beside the executable when the user may write there
// (the build folder, a per-user install, a folder on a stick), else in the user's data folder.
// Every path here ends with a separator.
namespace programfolder {

// Whether the current user may create and replace files in a folder; tests inject their own.
using WritableCheck = std::function<bool(const QString &folder)>;

struct Choice
{
    // Settings.ini, courent.txt and exercises are named by appending to it.
    QString directory;
    // The user's data folder rather than the program's own.
    bool perUser = false;
};

// The marker file of an install for every user, beside the executable.
QString sharedInstallMarker();

// The folder of the running executable.
QString executableDirectory();
// ~/.local/share/paltsekhod as a rule: the AppDataLocation of a program named paltsekhod,
// which the Russian application name shown in titles does not change.
QString userDataDirectory();
bool isWritable(const QString &folder);

// Only decides; creates nothing.
Choice choose(const QString &executableDirectory, const QString &dataDirectory, const WritableCheck &isWritable);

// When the files go to the user's data folder, makes it ready: creates it and, on the first
// start (no exercises folder there yet), gives it the starter exercises and the starter
// courent.txt of the program's folder. Nothing already there is replaced. A failure says why
// the folder is not usable, with its path; the program runs on either way: reading finds
// nothing and the close reports the failed write.
outcome::Result<> makeReady(const Choice &choice, const QString &executableDirectory, const WritableCheck &isWritable);

// Copies the files of one folder into another, creating it; a file of the same name already in
// the target stays as it is. False when the target folder cannot be created.
bool copyMissingFiles(const QString &fromFolder, const QString &toFolder);

} // namespace programfolder
