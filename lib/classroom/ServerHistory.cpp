// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServerHistory.h"

#include "ServerConnection.h"

#include <QSqlQuery>

namespace classroom {

namespace {

// Gives a null QChar for an empty text, which is how key_times stores a missing previous
// character, and for a text of more than one UTF-16 unit.
QChar characterOf(const QVariant &value)
{
    const QString text = value.toString();
    return text.size() == 1 ? text.at(0) : QChar();
}

} // namespace

outcome::Result<ServerHistory> readServerHistory(ServerConnection &connection, const QString &login)
{
    ServerHistory history;
    const outcome::Result<QString> me = login.isEmpty() ? connection.login() : outcome::Result<QString>(login);
    if (!me)
        return me.failedAs<ServerHistory>();
    const QString &who = *me;
    QSqlQuery passes;
    if (const outcome::Result<> read = connection.execute(
            passes,
            QStringLiteral("SELECT (extract(epoch FROM finished_at) * 1000)::bigint, exercise, lines,"
                           " characters, keys, correct, errors, time_ms FROM paltsekhod.passes"
                           " WHERE login = ? AND isfinite(finished_at) ORDER BY finished_at, uuid"),
            {who});
        !read)
        return read.failedAs<ServerHistory>();
    while (passes.next()) {
        ServerPass pass;
        pass.finishedAt = passes.value(0).toLongLong();
        pass.exercise = passes.value(1).toString();
        pass.lines = passes.value(2).toInt();
        pass.characters = passes.value(3).toInt();
        pass.keys = passes.value(4).toInt();
        pass.correct = passes.value(5).toInt();
        pass.errors = passes.value(6).toInt();
        pass.timeMs = passes.value(7).toLongLong();
        history.passes.append(pass);
    }
    QSqlQuery counts;
    if (const outcome::Result<> read = connection.execute(
            counts, QStringLiteral("SELECT expected, typed, count FROM paltsekhod.key_counts WHERE login = ?"), {who});
        !read)
        return read.failedAs<ServerHistory>();
    while (counts.next())
        history.keyCounts.append(
            {characterOf(counts.value(0)), characterOf(counts.value(1)), counts.value(2).toLongLong()});
    QSqlQuery times;
    if (const outcome::Result<> read = connection.execute(
            times,
            QStringLiteral("SELECT previous, character, bucket, count FROM paltsekhod.key_times WHERE login = ?"),
            {who});
        !read)
        return read.failedAs<ServerHistory>();
    while (times.next())
        history.keyTimes.append({characterOf(times.value(0)), characterOf(times.value(1)), times.value(2).toInt(),
                                 times.value(3).toLongLong()});
    return history;
}

outcome::Result<QString> readMyClassName(ServerConnection &connection)
{
    QSqlQuery query;
    if (const outcome::Result<> read = connection.execute(
            query,
            QStringLiteral("SELECT c.name FROM paltsekhod.classes c JOIN paltsekhod.enrolments e ON e.class_id = c.id"
                           " WHERE e.login = current_user ORDER BY c.id LIMIT 1"));
        !read)
        return read.failedAs<QString>();
    return query.next() ? query.value(0).toString() : QString();
}

} // namespace classroom
