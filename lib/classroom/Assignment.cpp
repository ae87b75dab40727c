// SPDX-License-Identifier: GPL-3.0-or-later
#include "Assignment.h"

#include "ExerciseBounds.h"
#include "ServerConnection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>

namespace classroom {

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

const char AssignmentColumns[] =
    "SELECT a.exercise, a.lines::text, a.target_speed, a.target_accuracy, extract(epoch FROM a.set_at) * 1000";

// nullopt with the problem set when the row's assignment cannot be used.
std::optional<Assignment> assignmentFrom(QSqlQuery &query, QString *problem)
{
    if (!query.next())
        return std::nullopt;
    Assignment assignment;
    assignment.exercise = query.value(0).toString();
    const QByteArray text = query.value(1).toString().toUtf8();
    if (text.size() > MaxAssignmentBytes) {
        *problem = QStringLiteral("в нём больше %1 байт").arg(MaxAssignmentBytes);
        return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (!document.isArray()) {
        *problem = QStringLiteral("его строки не список");
        return std::nullopt;
    }
    for (const QJsonValue &line : document.array()) {
        if (!line.isString()) {
            *problem = QStringLiteral("среди его строк не только текст");
            return std::nullopt;
        }
        assignment.lines.append(line.toString());
    }
    assignment.targetSpeed = query.value(2).toInt();
    assignment.targetAccuracy = query.value(3).toInt();
    assignment.setAt = QDateTime::fromMSecsSinceEpoch(qint64(query.value(4).toDouble()), Qt::UTC);
    *problem = assignmentProblem(assignment);
    if (!problem->isEmpty())
        return std::nullopt;
    return assignment;
}

// What an exercise file leaves out of its lines, an assignment may not hold at all.
bool untypable(char32_t c)
{
    return c <= 0xffff && exercise::isUntypeable(char16_t(c));
}

std::optional<Assignment> checked(std::optional<Assignment> assignment, const QString &problem, QString *error)
{
    if (!problem.isEmpty())
        setError(error, QStringLiteral("Задание учителя не подходит: %1.").arg(problem));
    return assignment;
}

} // namespace

QString assignmentProblem(const Assignment &assignment)
{
    if (assignment.exercise.isEmpty() || assignment.exercise.size() > 255)
        return QStringLiteral("у упражнения нет имени или оно длиннее 255 знаков");
    if (assignment.lines.size() > MaxAssignmentLines)
        return QStringLiteral("в нём больше %1 строк").arg(MaxAssignmentLines);
    qsizetype bytes = 0;
    for (const QString &line : assignment.lines) {
        if (line.size() > MaxAssignmentLineLength)
            return QStringLiteral("в нём есть строка длиннее %1 знаков").arg(MaxAssignmentLineLength);
        bytes += line.toUtf8().size() + 4;
        for (const char32_t c : line.toUcs4()) {
            if (untypable(c))
                return QStringLiteral("в его строках есть знак, которого нет на клавиатуре (U+%1)")
                    .arg(QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0')));
        }
    }
    if (bytes > MaxAssignmentBytes)
        return QStringLiteral("в нём больше %1 байт").arg(MaxAssignmentBytes);
    for (const char32_t c : assignment.exercise.toUcs4()) {
        if (untypable(c) || c == u'\t')
            return QStringLiteral("в имени упражнения есть управляющий знак");
    }
    if (assignment.targetSpeed < 0 || assignment.targetSpeed > MaxTargetSpeed || assignment.targetAccuracy < 0
        || assignment.targetAccuracy > 100)
        return QStringLiteral("его цели вне возможного");
    return QString();
}

bool storeAssignment(ServerConnection &connection, const QString &className, const Assignment &assignment,
                     QString *error)
{
    if (const QString problem = assignmentProblem(assignment); !problem.isEmpty()) {
        setError(error, QStringLiteral("Такое задание не задать: %1.").arg(problem));
        return false;
    }
    const QByteArray lines = QJsonDocument(QJsonArray::fromStringList(assignment.lines)).toJson(QJsonDocument::Compact);
    QSqlQuery query;
    if (!connection.execute(
            query,
            QStringLiteral("INSERT INTO paltsekhod.assignments (class_id, exercise, lines, target_speed,"
                           " target_accuracy) SELECT id, ?, ?::jsonb, ?, ? FROM paltsekhod.classes"
                           " WHERE name = ? AND teacher = current_user"
                           " ON CONFLICT (class_id) DO UPDATE SET exercise = excluded.exercise,"
                           " lines = excluded.lines, target_speed = excluded.target_speed,"
                           " target_accuracy = excluded.target_accuracy, set_at = now()"),
            {assignment.exercise, QString::fromUtf8(lines), assignment.targetSpeed, assignment.targetAccuracy,
             className})) {
        setError(error, connection.error());
        return false;
    }
    if (query.numRowsAffected() < 1) {
        setError(error, QStringLiteral("Класс «%1» не из классов этого учителя.").arg(className));
        return false;
    }
    return true;
}

std::optional<Assignment> loadAssignment(ServerConnection &connection, const QString &className, QString *error)
{
    QSqlQuery query;
    if (!connection.execute(query,
                            QString::fromLatin1(AssignmentColumns)
                                + QStringLiteral(" FROM paltsekhod.assignments a JOIN paltsekhod.classes c ON"
                                                 " c.id = a.class_id WHERE c.name = ? AND c.teacher = current_user"),
                            {className})) {
        setError(error, connection.error());
        return std::nullopt;
    }
    QString problem;
    std::optional<Assignment> assignment = assignmentFrom(query, &problem);
    return checked(std::move(assignment), problem, error);
}

std::optional<Assignment> loadMyAssignment(ServerConnection &connection, QString *error)
{
    QSqlQuery query;
    if (!connection.execute(query, QString::fromLatin1(AssignmentColumns)
                                       + QStringLiteral(" FROM paltsekhod.assignments a JOIN paltsekhod.enrolments e ON"
                                                        " e.class_id = a.class_id WHERE e.login = current_user"
                                                        " ORDER BY a.set_at DESC LIMIT 1"))) {
        setError(error, connection.error());
        return std::nullopt;
    }
    QString problem;
    std::optional<Assignment> assignment = assignmentFrom(query, &problem);
    return checked(std::move(assignment), problem, error);
}

std::optional<AssignmentStamp> myAssignmentStamp(ServerConnection &connection, QString *error)
{
    QSqlQuery query;
    if (!connection.execute(query, QStringLiteral("SELECT a.class_id, (extract(epoch FROM a.set_at) * 1000000)::bigint"
                                                  " FROM paltsekhod.assignments a JOIN paltsekhod.enrolments e ON"
                                                  " e.class_id = a.class_id WHERE e.login = current_user"
                                                  " ORDER BY a.set_at DESC LIMIT 1"))) {
        setError(error, connection.error());
        return std::nullopt;
    }
    if (!query.next())
        return std::nullopt;
    return AssignmentStamp{query.value(0).toLongLong(), query.value(1).toLongLong()};
}

} // namespace classroom
