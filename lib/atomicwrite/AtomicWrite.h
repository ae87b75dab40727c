// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Result.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>

namespace atomicwrite {

// Replaces the file at path with data, or leaves the previous file as it was and fails with
// the system's words for why (callers say in their own words what was not written).
inline outcome::Result<> writeAtomically(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    // A small write only fills the buffer, and commit() replaces the file even when the buffer
    // then fails to reach a full disk; flushing first catches that and keeps the old file.
    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.flush() && file.commit())
        return outcome::Result<>::done();
    return outcome::Result<>::failed(file.errorString());
}

} // namespace atomicwrite
