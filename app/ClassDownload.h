// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ServerAddress.h"

#include <QObject>
#include <QString>
#include <QTimer>

namespace classroom {
class ClassServer;
class ClassSession;
} // namespace classroom
namespace statistics {
class CoursePath;
}

// Brings the class's server's side to a joined student's copy: the teacher's assignment to the
// course, the passes of all the student's machines to the class session. Asked on a thread of its own once the
// password is known, again when new passes have reached the server (at most every half minute) and every few minutes,
// for an assignment set meanwhile.
class ClassDownload : public QObject
{
    Q_OBJECT

public:
    // New passes on the server are read again no more often than every rereadMs.
    static constexpr int DefaultRereadMs = 30 * 1000;

    ClassDownload(const classroom::ServerAddress &address, statistics::CoursePath &course,
                  classroom::ClassSession &session, QObject *parent = nullptr, int rereadMs = DefaultRereadMs);

    // Connects with this password (empty: libpq's own places) and reads both.
    void start(const QString &password);
    // The uploader has sent this many passes in all.
    void passesSent(qint64 sent);
    // Why the teacher's assignment could not be used; empty when it could or there is none.
    QString assignmentProblem() const { return m_assignmentProblem; }

signals:
    void assignmentProblemChanged();

private:
    void readBoth();
    void readWhenDue();

    classroom::ServerAddress m_address;
    statistics::CoursePath &m_course;
    classroom::ClassSession &m_session;
    classroom::ClassServer *m_server;
    QString m_assignmentProblem;
    bool m_connected = false;
    qint64 m_sentWhenRead = -1;
    qint64 m_lastReadMs = 0;
    int m_rereadMs;
    QTimer m_rereadTimer;
    // New passes within the half minute are read when it is over, not dropped.
    QTimer m_deferredRead;
};
