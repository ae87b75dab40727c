// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Result.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace classroom {

class ServerConnection;

// What a teacher sets a class: an exercise (its name and its lines, kept on the server) and the
// targets a pass of it has to meet.
struct Assignment
{
    QString exercise;
    QStringList lines;
    // Correct keys per minute, and per cent of correct keys.
    int targetSpeed = 0;
    int targetAccuracy = 0;
    // UTC; passes before it do not count towards the targets.
    QDateTime setAt;
};

// An assignment is typed in a lesson: the server holds it to these bounds too.
constexpr int MaxAssignmentLines = 2000;
constexpr int MaxAssignmentLineLength = 1000;
constexpr int MaxAssignmentBytes = 1024 * 1024;
constexpr int MaxTargetSpeed = 3000;

// Fails for an assignment that cannot be set or typed (too long, characters no key gives:
// controls, direction marks, zero-width marks); the reason is what is wrong with it, for a
// sentence of the caller's.
outcome::Result<> checkAssignment(const Assignment &assignment);

// When the student's newest assignment was set, and in which class: a new one has another.
struct AssignmentStamp
{
    qint64 classId = 0;
    qint64 setAtUs = 0;
    bool operator==(const AssignmentStamp &other) const { return classId == other.classId && setAtUs == other.setAtUs; }
};

// Replaces the class's assignment; only the class's teacher may.
outcome::Result<> storeAssignment(ServerConnection &connection, const QString &className, const Assignment &assignment);
// Why an assignment was not read: the server could not give it, or what it gave cannot be typed.
struct AssignmentFailure
{
    QString error;
    // The server answered with an assignment that cannot be set or typed.
    bool unusable = false;
};

// An assignment read, nullopt when there is none, or why it was not.
using AssignmentRead = outcome::Result<std::optional<Assignment>, AssignmentFailure>;

// The class's assignment for its teacher.
AssignmentRead loadAssignment(ServerConnection &connection, const QString &className);
// The newest assignment of the classes of the student who is logged in.
AssignmentRead loadMyAssignment(ServerConnection &connection);
// Its stamp alone, without its lines; nullopt when there is none.
outcome::Result<std::optional<AssignmentStamp>> myAssignmentStamp(ServerConnection &connection);

} // namespace classroom
