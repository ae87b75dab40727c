// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace exercise {

// What a reader made of a file: its lines, or why it could not read them.
struct ReadResult
{
    ReadResult(QStringList lines = {}, QString error = {}, QString notice = {})
        : lines(std::move(lines))
        , error(std::move(error))
        , notice(std::move(notice))
    {}

    QStringList lines;
    QString error; // empty on success
    // What was left out of the file to make it an exercise; empty when nothing.
    QString notice;
    bool ok() const { return error.isEmpty(); }
};

} // namespace exercise
