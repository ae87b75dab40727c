// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

namespace classroom {

// The class as the windows see it while the program runs: the one line of its state, whether
// the server wants the password, and the way to the teacher's window. The program owns it; the
// sending writes the state here, the statistics window shows it and asks through it, whether
// it is shown or not.
class ClassSession : public QObject
{
    Q_OBJECT

public:
    explicit ClassSession(QObject *parent = nullptr);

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

signals:
    // The line or whether a password is wanted changed.
    void stateChanged();
    void passwordEntered(const QString &password);
    void classWindowRequested();

private:
    QString m_line;
    bool m_passwordWanted = false;
};

} // namespace classroom
