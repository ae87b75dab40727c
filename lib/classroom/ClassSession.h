// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Records.h"

#include <QObject>
#include <QString>
#include <QVector>

namespace classroom {

// The class as the windows see it while the program runs: the student's login, the one line of
// its state, whether the server wants the password, the student's passes the server holds, and
// the way to the teacher's window. The program owns it; the
// sending writes the state here, the statistics window shows it and asks through it, whether
// it is shown or not.
class ClassSession : public QObject
{
    Q_OBJECT

public:
    explicit ClassSession(QObject *parent = nullptr);

    // The student's login on the class's server; empty in a copy that is not joined.
    QString login() const { return m_login; }
    void setLogin(const QString &login) { m_login = login; }

    // The class's state in one line, as the sending last reported it; empty before its first
    // report.
    QString line() const { return m_line; }
    // The server refused the password or asked for one: the user may type it.
    bool isPasswordWanted() const { return m_passwordWanted; }
    void setState(const QString &line, bool passwordWanted);
    // The password the user typed for the class's server; passed on, never kept here.
    void enterPassword(const QString &password);
    // The teacher's class window was asked for.
    void requestClassWindow();
    // The student's passes from all their machines, as the class's server last gave them.
    void setServerPasses(const QVector<statistics::PassRecord> &passes);
    const QVector<statistics::PassRecord> &serverPasses() const { return m_serverPasses; }

signals:
    // The line or whether a password is wanted changed.
    void stateChanged();
    void passwordEntered(const QString &password);
    void classWindowRequested();
    void serverHistoryChanged();

private:
    QString m_login;
    QString m_line;
    bool m_passwordWanted = false;
    QVector<statistics::PassRecord> m_serverPasses;
};

} // namespace classroom
