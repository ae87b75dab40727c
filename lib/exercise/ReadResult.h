#pragma once

#include <QString>
#include <QStringList>

namespace exercise {

// What a reader made of a file: its lines, or why it could not read them.
struct ReadResult
{
    QStringList lines;
    QString error; // empty on success
    bool ok() const { return error.isEmpty(); }
};

} // namespace exercise
