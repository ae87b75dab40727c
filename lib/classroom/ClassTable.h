// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace classroom {

class ServerConnection;

// One student's row of the class table.
struct StudentSummary
{
    QString login;
    int passes = 0;
    int passes7d = 0;
    qint64 timeMs = 0;
    qint64 timeMs7d = 0;
    // Invalid when the student has not practised yet; UTC.
    QDateTime lastPractice;
    // Correct keys per minute, and correct keys of all keys in per cent; 0 without passes.
    double bestSpeed = 0;
    double lastSpeed = 0;
    double bestAccuracy = 0;
    double lastAccuracy = 0;
    // Whether a pass of the class's assignment met both its targets; nullopt when the class has
    // no assignment.
    std::optional<bool> assignmentMet;
    // The three most missed characters, most missed first (by error rate, then errors).
    QString weakKeys;
    // The fastest speed test (of equally fast ones the more accurate): its correct characters a
    // minute and its accuracy in per cent; 0 without tests. The last test's end, invalid without.
    double bestTestSpeed = 0;
    double bestTestAccuracy = 0;
    QDateTime lastTest;
};

struct ClassTable
{
    QString className;
    QVector<StudentSummary> students; // by login
};

// The classes the connection's login may see, by name: a teacher's own, a student's, all of
// them for the administrator.
outcome::Result<QStringList> readClasses(ServerConnection &connection);

// The class table of a class the login may see; the failure says so when it may not. Served by
// the indexes on (login, finished_at).
outcome::Result<ClassTable> readClassTable(ServerConnection &connection, const QString &className);

// The header login,passes,passes_7d,minutes,minutes_7d,last_practice,best_speed,last_speed,
// best_accuracy,last_accuracy,assignment_met,weak_keys,best_test_speed,best_test_accuracy,last_test_at
// and a row per student: UTF-8, LF line
// ends, figures with a point, time as ISO 8601 in UTC, assignment_met "yes", "no" or empty.
QByteArray classTableToCsv(const QVector<StudentSummary> &students);

} // namespace classroom
