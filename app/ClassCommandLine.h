// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// The commands of a class on a PostgreSQL server, run from the command line without a window:
//   --class-setup URI                    the schema, its roles and policies (an administrator)
//   --class-teacher URI LOGIN            a teacher's login (an administrator)
//   --class-add-students URI CLASS LOGIN…  student logins in the teacher's class (a teacher)
//   --class-reset-password URI CLASS LOGIN…  new passwords for students of that class (a teacher)
//   --class-join URI / --class-leave     this copy's class (a student)
//   --class-report URI CLASS             the class table as CSV (a teacher)
// New logins and the report go to standard output as CSV; everything else, and every error,
// to standard error. The exit status is 0 on success and 1 otherwise.
namespace classcommands {

struct Context
{
    QString settingsPath;
    std::function<void(const QByteArray &)> out;
    std::function<void(const QByteArray &)> err;
    // Asks for a password when libpq has none; unset where nobody can be asked.
    std::function<QString(const QString &prompt)> askPassword;
    // The desktop's secret store for the password of a joined copy; unset in the tests.
    std::function<outcome::Result<>(const QString &key, const QString &password)> keepPassword;
    std::function<void(const QString &key)> forgetPassword;
};

// Whether the arguments (without the program's name) name one of these commands.
bool isClassCommand(const QStringList &arguments);
int run(const QStringList &arguments, const Context &context);

// The lines --help shows for them.
QString helpText();

} // namespace classcommands
