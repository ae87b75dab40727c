// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Result.h"

#include <QChar>
#include <QString>
#include <QVector>

namespace classroom {

class ServerConnection;

// A pass as the server keeps it, from any of the student's machines.
struct ServerPass
{
    qint64 finishedAt = 0; // milliseconds since the epoch
    QString exercise;
    int lines = 0;
    int characters = 0;
    int keys = 0;
    int correct = 0;
    int errors = 0;
    qint64 timeMs = 0;
};

struct ServerKeyCount
{
    QChar expected;
    QChar typed;
    qint64 count = 0;
};

struct ServerKeyTime
{
    QChar previous; // null for the character alone
    QChar character;
    int bucket = 0;
    qint64 count = 0;
};

// A student's history on the server, oldest first, for the student themselves or their
// teacher (the server's policies decide). An empty login means the one logged in.
struct ServerHistory
{
    QVector<ServerPass> passes;
    QVector<ServerKeyCount> keyCounts;
    QVector<ServerKeyTime> keyTimes;
};

outcome::Result<ServerHistory> readServerHistory(ServerConnection &connection, const QString &login = QString());

// The name of the class the logged-in student is in (the first made, if several); empty when
// the student is in none.
outcome::Result<QString> readMyClassName(ServerConnection &connection);

} // namespace classroom
