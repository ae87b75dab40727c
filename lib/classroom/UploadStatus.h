// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ServerConnection.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QStringList>

namespace classroom {

// How the sending of this machine's passes to the class's server goes.
struct UploadStatus
{
    // Empty until the server has named the student's class.
    QString className;
    // Passes this machine has handed to the server, and those still waiting in the outbox.
    qint64 sent = 0;
    qint64 waiting = 0;
    // Records the server refused, set aside in the file while the others go on; the first few
    // of them named ("проход «урок.txt» 02.01 12:30").
    qint64 setAside = 0;
    QStringList setAsideNames;
    // The last answer of the server; invalid before the first.
    QDateTime lastContact;
    // Why the server cannot be used now, in the user's words; empty while all is well.
    QString problem;
    Problem problemKind = Problem::None;

    // One line for the statistics window: "Класс 7А: отправлено 120, ждут 3, связь 12:40",
    // the problem's own sentence after the counts when there is one.
    QString text() const;
};

} // namespace classroom

Q_DECLARE_METATYPE(classroom::UploadStatus)
