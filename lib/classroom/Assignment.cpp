// SPDX-License-Identifier: GPL-3.0-or-later
#include "Assignment.h"

#include "ExerciseBounds.h"
#include "ServerConnection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>

namespace classroom {

namespace {

// Stores a class's assignment on the server and reads it back for the teacher or the student. The
// lines travel as a JSON array, and checkAssignment is applied both before storing and after
// reading, so a row that breaks the bounds is reported instead of used. Both loading functions put
// their own joins after these columns and hand the query to assignmentFrom, which reads them by
// position: a column added or moved here has to be changed there too. The stamp query lets a
// caller notice a new assignment without fetching its lines.
const char AssignmentColumns[] =
    "SELECT a.exercise, a.lines::text, a.target_speed, a.target_accuracy, extract(epoch FROM a.set_at) * 1000";

// The row's assignment, nullopt without a row; fails with what is wrong with the assignment
// when it cannot be used.
AssignmentRead assignmentFrom(QSqlQuery &query)
{
    // No row is a success with an empty optional, not a failure.
    if (!query.next())
        return std::optional<Assignment>();
    // The true marks an assignment that arrived but cannot be used; the loading functions pass
    // false when the query itself failed.
    const auto unusable = [](const QString &problem) {
        return AssignmentRead::failed({QStringLiteral("Задание учителя не подходит: %1.").arg(problem), true});
    };
    Assignment assignment;
    assignment.exercise = query.value(0).toString();
    const QByteArray text = query.value(1).toString().toUtf8();
    // Tested before parsing, so an oversized text is not turned into a document first.
    if (text.size() > MaxAssignmentBytes)
        return unusable(QStringLiteral("в нём больше %1 байт").arg(MaxAssignmentBytes));
    // Text that does not parse gives a null document, which is no array either, so it ends here as
    // well.
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (!document.isArray())
        return unusable(QStringLiteral("его строки не список"));
    for (const QJsonValue &line : document.array()) {
        // Without this, toString() would turn a number or a null into an empty line without a
        // word.
        if (!line.isString())
            return unusable(QStringLiteral("среди его строк не только текст"));
        assignment.lines.append(line.toString());
    }
    assignment.targetSpeed = query.value(2).toInt();
    assignment.targetAccuracy = query.value(3).toInt();
    // The column is in milliseconds with a fraction, which the cast cuts off: 1500.7 becomes 1500.
    assignment.setAt = QDateTime::fromMSecsSinceEpoch(qint64(query.value(4).toDouble()), Qt::UTC);
    if (const outcome::Result<> checked = checkAssignment(assignment); !checked)
        return unusable(checked.error());
    return std::optional<Assignment>(std::move(assignment));
}

// What an exercise file leaves out of its lines, an assignment may not hold at all.
bool untypable(char32_t c)
{
    // isUntypeable takes a single UTF-16 unit, so characters above U+FFFF are not put to it and
    // pass. Without the first test the cast would cut U+1F600 down to U+F600 and ask about another
    // character.
    return c <= 0xffff && exercise::isUntypeable(char16_t(c));
}

} // namespace

// The reasons are fragments without a capital or a full stop, because assignmentFrom and
// storeAssignment set them into sentences of their own.
outcome::Result<> checkAssignment(const Assignment &assignment)
{
    if (assignment.exercise.isEmpty() || assignment.exercise.size() > 255)
        return outcome::Result<>::failed(QStringLiteral("у упражнения нет имени или оно длиннее 255 знаков"));
    if (assignment.lines.size() > MaxAssignmentLines)
        return outcome::Result<>::failed(QStringLiteral("в нём больше %1 строк").arg(MaxAssignmentLines));
    qsizetype bytes = 0;
    for (const QString &line : assignment.lines) {
        if (line.size() > MaxAssignmentLineLength)
            return outcome::Result<>::failed(
                QStringLiteral("в нём есть строка длиннее %1 знаков").arg(MaxAssignmentLineLength));
        // Four more bytes a line, the room that two quotes, a comma and a space take in a JSON
        // array written as text: "ab" counts as 6.
        bytes += line.toUtf8().size() + 4;
        // Goes by whole code points, so the message can name the character; its number is padded
        // to four digits, 7 giving U+0007.
        for (const char32_t c : line.toUcs4()) {
            if (untypable(c))
                return outcome::Result<>::failed(
                    QStringLiteral("в его строках есть знак, которого нет на клавиатуре (U+%1)")
                        .arg(QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0'))));
        }
    }
    // Not implied by the other bounds: 2000 lines of 1000 Latin letters come to 2008000 bytes,
    // over the 1048576 allowed.
    if (bytes > MaxAssignmentBytes)
        return outcome::Result<>::failed(QStringLiteral("в нём больше %1 байт").arg(MaxAssignmentBytes));
    for (const char32_t c : assignment.exercise.toUcs4()) {
        // A tab is refused in the name whatever isUntypeable says of it.
        if (untypable(c) || c == u'\t')
            return outcome::Result<>::failed(QStringLiteral("в имени упражнения есть управляющий знак"));
    }
    // Both ends are allowed; a target of 0 is met by whatever speed or accuracy a pass has.
    if (assignment.targetSpeed < 0 || assignment.targetSpeed > MaxTargetSpeed || assignment.targetAccuracy < 0
        || assignment.targetAccuracy > 100)
        return outcome::Result<>::failed(QStringLiteral("его цели вне возможного"));
    return outcome::Result<>::done();
}

outcome::Result<> storeAssignment(ServerConnection &connection, const QString &className, const Assignment &assignment)
{
    if (const outcome::Result<> checked = checkAssignment(assignment); !checked)
        return outcome::Result<>::failed(QStringLiteral("Такое задание не задать: %1.").arg(checked.error()));
    const QByteArray lines = QJsonDocument(QJsonArray::fromStringList(assignment.lines)).toJson(QJsonDocument::Compact);
    QSqlQuery query;
    // The class is found by name among those of the connected teacher. A conflict on class_id
    // replaces the row, so a class has one assignment at most. The update must renew set_at even
    // for the same exercise: the stamp and the passes that count both go by it.
    if (const outcome::Result<> stored = connection.execute(
            query,
            QStringLiteral("INSERT INTO paltsekhod.assignments (class_id, exercise, lines, target_speed,"
                           " target_accuracy) SELECT id, ?, ?::jsonb, ?, ? FROM paltsekhod.classes"
                           " WHERE name = ? AND teacher = current_user"
                           " ON CONFLICT (class_id) DO UPDATE SET exercise = excluded.exercise,"
                           " lines = excluded.lines, target_speed = excluded.target_speed,"
                           " target_accuracy = excluded.target_accuracy, set_at = now()"),
            {assignment.exercise, QString::fromUtf8(lines), assignment.targetSpeed, assignment.targetAccuracy,
             className});
        !stored)
        return stored;
    // When the SELECT finds no such class, the INSERT adds nothing and raises no error; the row
    // count is the only sign of it.
    if (query.numRowsAffected() < 1)
        return outcome::Result<>::failed(QStringLiteral("Класс «%1» не из классов этого учителя.").arg(className));
    return outcome::Result<>::done();
}

// A class that is not this teacher's gives no row, and so the same nullopt as a class without an
// assignment.
AssignmentRead loadAssignment(ServerConnection &connection, const QString &className)
{
    QSqlQuery query;
    if (const outcome::Result<> read = connection.execute(
            query,
            QString::fromLatin1(AssignmentColumns)
                + QStringLiteral(" FROM paltsekhod.assignments a JOIN paltsekhod.classes c ON"
                                 " c.id = a.class_id WHERE c.name = ? AND c.teacher = current_user"),
            {className});
        !read)
        return AssignmentRead::failed({read.error(), false});
    return assignmentFrom(query);
}

AssignmentRead loadMyAssignment(ServerConnection &connection)
{
    QSqlQuery query;
    if (const outcome::Result<> read = connection.execute(
            query, QString::fromLatin1(AssignmentColumns)
                       + QStringLiteral(" FROM paltsekhod.assignments a JOIN paltsekhod.enrolments e ON"
                                        " e.class_id = a.class_id WHERE e.login = current_user"
                                        " ORDER BY a.set_at DESC LIMIT 1"));
        !read)
        return AssignmentRead::failed({read.error(), false});
    return assignmentFrom(query);
}

// The joins and the order must match loadMyAssignment, or the stamp would belong to another
// assignment than the one loaded. The time is in whole microseconds, PostgreSQL's own precision,
// so two settings within one millisecond still differ.
outcome::Result<std::optional<AssignmentStamp>> myAssignmentStamp(ServerConnection &connection)
{
    QSqlQuery query;
    if (const outcome::Result<> read = connection.execute(
            query, QStringLiteral("SELECT a.class_id, (extract(epoch FROM a.set_at) * 1000000)::bigint"
                                  " FROM paltsekhod.assignments a JOIN paltsekhod.enrolments e ON"
                                  " e.class_id = a.class_id WHERE e.login = current_user"
                                  " ORDER BY a.set_at DESC LIMIT 1"));
        !read)
        return read.failedAs<std::optional<AssignmentStamp>>();
    if (!query.next())
        return std::optional<AssignmentStamp>();
    return std::optional<AssignmentStamp>(AssignmentStamp{query.value(0).toLongLong(), query.value(1).toLongLong()});
}

} // namespace classroom
