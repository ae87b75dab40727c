// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClassTable.h"

#include "CsvFields.h"
#include "ServerConnection.h"

#include <QSqlQuery>

#include <cmath>

namespace classroom {

namespace {

// The class's roster with each student's figures: the totals are one row a student, kept by
// the server as passes arrive; the last seven days, the assignment and the weak keys are
// index lookups per student (passes_by_login, key_counts' key).
const char ClassTableQuery[] =
    "WITH roster AS (SELECT login FROM paltsekhod.enrolments WHERE class_id = ?),"
    " task AS (SELECT exercise, target_speed, target_accuracy, set_at FROM paltsekhod.assignments WHERE class_id = ?)"
    " SELECT r.login::text, coalesce(t.passes, 0), coalesce(week.passes, 0), coalesce(t.time_ms, 0),"
    "  coalesce(week.time_ms, 0), extract(epoch FROM t.last_finished_at) * 1000, coalesce(t.best_speed, 0),"
    "  coalesce(t.last_speed, 0), coalesce(t.best_accuracy, 0), coalesce(t.last_accuracy, 0),"
    "  (SELECT EXISTS (SELECT 1 FROM paltsekhod.passes p WHERE p.login = r.login AND p.finished_at >= task.set_at"
    "    AND p.exercise = task.exercise AND p.correct * 60000.0 >= task.target_speed * p.time_ms"
    "    AND p.correct * 100.0 >= task.target_accuracy * p.keys AND p.time_ms > 0) FROM task),"
    "  coalesce(weak.keys, ''), coalesce(best.speed, 0), coalesce(best.accuracy, 0),"
    "  (SELECT extract(epoch FROM max(s.finished_at)) * 1000 FROM paltsekhod.speed_tests s WHERE s.login = r.login)"
    " FROM roster r LEFT JOIN paltsekhod.student_totals t ON t.login = r.login"
    " LEFT JOIN LATERAL (SELECT count(*) AS passes, sum(p.time_ms) AS time_ms FROM paltsekhod.passes p"
    "   WHERE p.login = r.login AND p.finished_at >= now() - interval '7 days') week ON true"
    " LEFT JOIN LATERAL (SELECT string_agg(w.expected, '' ORDER BY w.rate DESC, w.errors DESC, w.expected) AS keys"
    "   FROM (SELECT k.expected, sum(k.count) FILTER (WHERE k.typed <> k.expected) AS errors,"
    "     sum(k.count) FILTER (WHERE k.typed <> k.expected)::float8 / sum(k.count) AS rate"
    "     FROM paltsekhod.key_counts k WHERE k.login = r.login GROUP BY k.expected"
    "     HAVING sum(k.count) FILTER (WHERE k.typed <> k.expected) > 0"
    "     ORDER BY rate DESC, errors DESC, k.expected LIMIT 3) w) weak ON true"
    " LEFT JOIN LATERAL (SELECT s.correct::float8 / s.minutes AS speed, CASE WHEN s.correct + s.errors > 0"
    "   THEN 100.0 * s.correct / (s.correct + s.errors) ELSE 100 END AS accuracy FROM paltsekhod.speed_tests s"
    "   WHERE s.login = r.login ORDER BY 1 DESC, 2 DESC, s.finished_at LIMIT 1) best ON true"
    " ORDER BY r.login";

// One decimal, halves rounded away from zero: 97.25 becomes 972.5, then 973, and is written as
// 97.3. The separator is a point in every locale, so it cannot clash with the commas of the CSV.
QByteArray figure(double value)
{
    return QByteArray::number(std::round(value * 10) / 10, 'f', 1);
}

} // namespace

// DISTINCT because different teachers may have classes of the same name; such a name is listed
// once here and refused by readClassTable. With no class to see, the list is empty and the read
// still succeeds.
outcome::Result<QStringList> readClasses(ServerConnection &connection)
{
    QStringList classes;
    QSqlQuery query;
    if (const outcome::Result<> read = connection.execute(
            query, QStringLiteral("SELECT DISTINCT name FROM paltsekhod.classes ORDER BY name"));
        !read)
        return read.failedAs<QStringList>();
    while (query.next())
        classes.append(query.value(0).toString());
    return classes;
}

outcome::Result<ClassTable> readClassTable(ServerConnection &connection, const QString &className)
{
    using Read = outcome::Result<ClassTable>;
    ClassTable table;
    table.className = className;
    QSqlQuery classQuery;
    // The ids are fetched on their own, before the figures, so that no class, one class and
    // several can be told apart; a join by name would mix the students of classes that share it.
    if (const outcome::Result<> read = connection.execute(
            classQuery, QStringLiteral("SELECT id FROM paltsekhod.classes WHERE name = ? ORDER BY id"), {className});
        !read)
        return read.failedAs<ClassTable>();
    QVector<qint64> ids;
    while (classQuery.next())
        ids.append(classQuery.value(0).toLongLong());
    if (ids.isEmpty()) {
        // Asks for the login to name it in the message, since what the query finds depends on who
        // is connected. This can fail too, and then that failure is returned.
        const outcome::Result<QString> who = connection.login();
        if (!who)
            return who.failedAs<ClassTable>();
        return Read::failed(
            QStringLiteral("Класса «%1» нет среди классов, которые видит пользователь %2.").arg(className, *who));
    }
    if (ids.size() > 1)
        return Read::failed(
            QStringLiteral("Классов «%1» несколько у разных учителей: отчёт о классе получает его учитель.")
                .arg(className));
    QSqlQuery query;
    // The same id twice: the first placeholder picks the roster, the second the assignment.
    if (const outcome::Result<> read = connection.execute(query, QString::fromLatin1(ClassTableQuery),
                                                          {ids.first(), ids.first()});
        !read)
        return read.failedAs<ClassTable>();
    // Columns are read by position, 0 to 14, in the order of the outer SELECT; moving one there
    // means renumbering here. A student who has not practised still has a row, because the totals
    // are joined with LEFT JOIN and coalesce turns the missing figures into zeros.
    while (query.next()) {
        StudentSummary student;
        student.login = query.value(0).toString();
        student.passes = query.value(1).toInt();
        // Counted back seven days from the moment of the query, not by calendar week.
        student.passes7d = query.value(2).toInt();
        student.timeMs = query.value(3).toLongLong();
        student.timeMs7d = query.value(4).toLongLong();
        // A time no pass can have (infinity, from before the server bounded them) is no practice.
        constexpr double LatestMs = 253402300799000.0; // 9999-12-31
        // The tests come before the conversion because llround has no defined result for an
        // infinity or a NaN. A student without passes has NULL here, and lastPractice stays
        // invalid.
        if (const double at = query.value(5).toDouble();
            !query.value(5).isNull() && std::isfinite(at) && at > 0 && at <= LatestMs)
            student.lastPractice = QDateTime::fromMSecsSinceEpoch(qint64(std::llround(at)), Qt::UTC);
        student.bestSpeed = query.value(6).toDouble();
        student.lastSpeed = query.value(7).toDouble();
        student.bestAccuracy = query.value(8).toDouble();
        student.lastAccuracy = query.value(9).toDouble();
        // NULL means that the class has no assignment, and assignmentMet stays unset, which is not
        // the same as false. True takes one pass, finished since the assignment was set, that
        // meets both targets at once. The query multiplies instead of dividing: 450 correct keys
        // in 120000 ms against a target of 200 compare as 27000000 >= 24000000.
        if (!query.value(10).isNull())
            student.assignmentMet = query.value(10).toBool();
        // At most three keys, worst first by share of errors and not by their number: 3 wrong of
        // 10 goes before 5 wrong of 50. Keys without errors are left out.
        student.weakKeys = query.value(11).toString();
        // Speed and accuracy belong to the same test, the fastest one, so a slower test may have
        // been more accurate. 400 correct and 20 wrong in 2 minutes give 200 and about 95.2. Both
        // are 0 without a test.
        student.bestTestSpeed = query.value(12).toDouble();
        student.bestTestAccuracy = query.value(13).toDouble();
        // The latest time over no tests is NULL, which leaves lastTest invalid.
        if (!query.value(14).isNull())
            student.lastTest = QDateTime::fromMSecsSinceEpoch(qint64(std::llround(query.value(14).toDouble())),
                                                              Qt::UTC);
        table.students.append(student);
    }
    return table;
}

// The values below must keep the order of the names in the header. Without students the header
// stands alone.
QByteArray classTableToCsv(const QVector<StudentSummary> &students)
{
    constexpr double MsPerMinute = 60000.0;
    QByteArray csv = "login,passes,passes_7d,minutes,minutes_7d,last_practice,best_speed,last_speed,best_accuracy,"
                     "last_accuracy,assignment_met,weak_keys,best_test_speed,best_test_accuracy,last_test_at\n";
    for (const StudentSummary &student : students) {
        // Three answers: an empty cell when there is no assignment, otherwise yes or no.
        const QByteArray met = !student.assignmentMet ? QByteArray()
                                                      : QByteArray(*student.assignmentMet ? "yes" : "no");
        // Written in UTC with a trailing Z and whole seconds; an invalid time leaves the cell
        // empty.
        const QByteArray last = student.lastPractice.isValid()
                                    ? student.lastPractice.toUTC().toString(Qt::ISODate).toLatin1()
                                    : QByteArray();
        // Minutes are rounded to the nearest whole: 90000 ms is 1.5 and gives 2, 29000 ms gives 0.
        // Only the login and the weak keys go through csvField, being the cells with free text: a
        // weak key may itself be a comma or a quote.
        csv += csvField(student.login) + ',' + QByteArray::number(student.passes) + ','
               + QByteArray::number(student.passes7d) + ','
               + QByteArray::number(std::llround(student.timeMs / MsPerMinute)) + ','
               + QByteArray::number(std::llround(student.timeMs7d / MsPerMinute)) + ',' + last + ','
               + figure(student.bestSpeed) + ',' + figure(student.lastSpeed) + ',' + figure(student.bestAccuracy) + ','
               + figure(student.lastAccuracy) + ',' + met + ',' + csvField(student.weakKeys) + ','
               + figure(student.bestTestSpeed) + ',' + figure(student.bestTestAccuracy) + ','
               + (student.lastTest.isValid() ? student.lastTest.toUTC().toString(Qt::ISODate).toLatin1() : QByteArray())
               + '\n';
    }
    return csv;
}

} // namespace classroom
