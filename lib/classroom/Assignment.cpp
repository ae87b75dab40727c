/*
 * Stores and reads class assignments in a PostgreSQL database. Exercise lines travel as a JSON
 * array in a single column. Both load functions share one column list and one row reader, and
 * differ in how they find the class: by name and teacher, or by the enrolment of the current user.
 * Errors go to an optional output string.
 */
#include "Assignment.h"

#include "ServerConnection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>

namespace classroom {

namespace {

// Caps the lines taken from a stored assignment when it is read; those beyond it are ignored.
constexpr int MaximumLines = 10000;

// assignmentFrom() reads these columns by position, so their order must match its indexes 0 to 4.
// The queries that use the list have to name the assignments table a. The time is turned from
// seconds into milliseconds here.
const char AssignmentColumns[] =
    "SELECT a.exercise, a.lines::text, a.target_speed, a.target_accuracy, extract(epoch FROM a.set_at) * 1000";

// Expects an executed query that has not been advanced yet, and reads its first row. No row means
// no assignment, which is not an error.
std::optional<Assignment> assignmentFrom(QSqlQuery &query)
{
    if (!query.next())
        return std::nullopt;
    Assignment assignment;
    assignment.exercise = query.value(0).toString();
    // Text that is not a JSON array gives an empty array, and so an assignment without lines.
    const QJsonArray lines = QJsonDocument::fromJson(query.value(1).toString().toUtf8()).array();
    for (const QJsonValue &line : lines) {
        if (assignment.lines.size() >= MaximumLines)
            break;
        assignment.lines.append(line.toString());
    }
    assignment.targetSpeed = query.value(2).toInt();
    assignment.targetAccuracy = query.value(3).toInt();
    assignment.setAt = QDateTime::fromMSecsSinceEpoch(qint64(query.value(4).toDouble()), Qt::UTC);
    return assignment;
}

// Callers that do not need the text may pass null.
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

// Inserts the assignment or overwrites the one the class already has, so a class keeps a single
// assignment. The row is built by selecting the class by name and current user, so a class of
// another teacher yields no row to insert.
bool storeAssignment(ServerConnection &connection, const QString &className, const Assignment &assignment,
                     QString *error)
{
    const QByteArray lines = QJsonDocument(QJsonArray::fromStringList(assignment.lines)).toJson(QJsonDocument::Compact);
    QSqlQuery query;
    // Values are bound in the order of the question marks. The class name comes last because its
    // condition follows the selected values.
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
    // The statement succeeds even when no class matched, so the row count is what reveals it.
    if (query.numRowsAffected() < 1) {
        setError(error, QStringLiteral("Класс «%1» не из классов этого учителя.").arg(className));
        return false;
    }
    return true;
}

// An empty result has two meanings: the query failed and the error is set, or there is no
// assignment and the error is left untouched. The caller should pass in an empty string to tell
// them apart.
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
    return assignmentFrom(query);
}

// A student enrolled in several classes gets the assignment that was set last, whichever class it
// belongs to.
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
    return assignmentFrom(query);
}

} // namespace classroom
