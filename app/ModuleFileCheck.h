// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Result.h"

#include <QByteArray>
#include <QString>

// Looks at a module's file before anything of it is loaded, since loading runs its code: it
// must be a regular file of its owner (root or the user) that no one else may write, a whole
// ELF library of this machine (as long as its own headers say), and carry the GNU build ID
// expected. Works on an open descriptor, so that what is checked is what is loaded.
namespace modulecheck {

// The version marker a module carries, and what follows it.
inline constexpr char VersionMarker[] = "paltsekhod-statistics-module-version=";
// Modules larger than this are not read.
constexpr qint64 MaxModuleBytes = qint64(64) * 1024 * 1024;

// path is only for the messages; descriptor is the file opened for reading. Fails with why the
// module is refused, in the user's words, naming the file.
outcome::Result<> check(int descriptor, const QString &path, const QByteArray &expectedBuildId,
                        const QString &programVersion);

} // namespace modulecheck
