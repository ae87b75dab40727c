#pragma once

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

// Replaces the class's assignment; only the class's teacher may.
bool storeAssignment(ServerConnection &connection, const QString &className, const Assignment &assignment,
                     QString *error);
// The class's assignment for its teacher; nullopt when there is none or on an error (then the
// error is set).
std::optional<Assignment> loadAssignment(ServerConnection &connection, const QString &className, QString *error);
// The newest assignment of the classes of the student who is logged in.
std::optional<Assignment> loadMyAssignment(ServerConnection &connection, QString *error);

} // namespace classroom
