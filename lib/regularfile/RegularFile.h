// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Result.h"

#include <QByteArray>
#include <QString>

namespace regularfile {

// Why a file was not read; each caller names the file in its own words.
struct Problem
{
    enum class Kind { Missing, NotAFile, TooLarge, Unreadable };

    Kind kind = Kind::Unreadable;
    // The system's words where the system refused; empty otherwise.
    QString systemWords;
};

// The whole of a regular file of at most maxSize bytes. A named pipe, a device or a folder in
// its place is refused without waiting: the file is opened without blocking and its type is
// taken from the opened descriptor, so nothing can be swapped in between the check and the
// read. A file that grows past maxSize while it is read is too large as well.
outcome::Result<QByteArray, Problem> read(const QString &path, qint64 maxSize);

} // namespace regularfile
