// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Accounts.h"
#include "Assignment.h"
#include "ClassTable.h"
#include "Result.h"
#include "ServerHistory.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

namespace classroom {

// Who the class's server took the connection for, and the classes that login may see.
struct ClassLogin
{
    QString login;
    QStringList classes;
};

// The answers the class server's thread sends back are queued across threads: their types are
// made known to Qt once, before the first.
void registerServerAnswers();

} // namespace classroom

Q_DECLARE_METATYPE(classroom::AccountsResult)
Q_DECLARE_METATYPE(outcome::Result<classroom::ClassLogin>)
Q_DECLARE_METATYPE(outcome::Result<classroom::ClassTable>)
Q_DECLARE_METATYPE(outcome::Result<classroom::ServerHistory>)
Q_DECLARE_METATYPE(classroom::AssignmentRead)
Q_DECLARE_METATYPE(outcome::Result<>)
