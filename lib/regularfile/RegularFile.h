// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace regularfile {

enum class Status { Read, Missing, NotAFile, TooLarge, Unreadable };

struct ReadResult
{
    Status status = Status::Unreadable;
    QByteArray bytes;
    // The system's words for an unreadable file; empty otherwise.
    QString errorString;

    bool ok() const { return status == Status::Read; }
};

// The whole of a regular file of at most maxSize bytes. A named pipe, a device or a folder in
// its place is refused without waiting: the file is opened without blocking and its type is
// taken from the opened descriptor, so nothing can be swapped in between the check and the
// read. A file that grows past maxSize while it is read is too large as well.
ReadResult read(const QString &path, qint64 maxSize);

} // namespace regularfile
