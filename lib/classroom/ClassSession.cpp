// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClassSession.h"

namespace classroom {

// Holds the class's state for the windows and passes their requests on as signals; values are
// stored before the signal, so a slot that reads them back gets the new ones.
ClassSession::ClassSession(QObject *parent)
    : QObject(parent)
{}

void ClassSession::setState(const QString &line, bool passwordWanted)
{
    // Repeated reports of the same state wake no listener.
    if (line == m_line && passwordWanted == m_passwordWanted)
        return;
    m_line = line;
    m_passwordWanted = passwordWanted;
    emit stateChanged();
}

void ClassSession::enterPassword(const QString &password)
{
    if (!password.isEmpty())
        emit passwordEntered(password);
}

void ClassSession::requestClassWindow()
{
    emit classWindowRequested();
}

void ClassSession::setServerPasses(const QVector<statistics::PassRecord> &passes)
{
    m_serverPasses = passes;
    emit serverHistoryChanged();
}

} // namespace classroom
