// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClassLine.h"

#include "ClassSession.h"
#include "Statistics.h"

#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace statisticswindow {

// Shows a status text with a password button beside it, mirroring state that is held elsewhere.
// The constructor builds the row, connects the change signals of both referenced objects to
// showState() and calls it once, so the row is right before the first signal. A refresh reads
// everything anew, so the order in which the signals arrive does not matter. A typed password goes
// straight to the session and is not kept here. Both objects are held by reference and must
// outlive the widget.
ClassLine::ClassLine(statistics::Statistics &statistics, classroom::ClassSession &session, QWidget *parent)
    : QWidget(parent)
    , FStatistics(statistics)
    , FSession(session)
{
    setObjectName(QStringLiteral("classLine"));
    setAccessibleName(QStringLiteral("Класс"));
    lbClass = new QLabel;
    lbClass->setObjectName(QStringLiteral("lbClass"));
    lbClass->setWordWrap(true);
    lbClass->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bbPassword = new QPushButton(QStringLiteral("Пароль…"));
    bbPassword->setObjectName(QStringLiteral("bbClassPassword"));
    bbPassword->setToolTip(QStringLiteral("Ввести пароль для сервера класса"));
    connect(bbPassword, &QPushButton::clicked, this, &ClassLine::bbPasswordClick);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lbClass, 1);
    layout->addWidget(bbPassword);
    connect(&FStatistics, &statistics::Statistics::classJoinedChanged, this, &ClassLine::showState);
    connect(&FSession, &classroom::ClassSession::stateChanged, this, &ClassLine::showState);
    showState();
}

void ClassLine::showState()
{
    setVisible(FStatistics.isClassJoined());
    const QString line = FSession.line();
    // An empty line from the session gets a fixed text, so a joined copy does not show a blank
    // row.
    lbClass->setText(line.isEmpty() ? QStringLiteral("Класс: связи с сервером ещё не было") : line);
    bbPassword->setVisible(FSession.isPasswordWanted());
}

void ClassLine::bbPasswordClick()
{
    bool ok = false;
    const QString password = QInputDialog::getText(this, QStringLiteral("Пароль класса"),
                                                   QStringLiteral("Пароль для сервера класса:"), QLineEdit::Password,
                                                   QString(), &ok);
    // ok tells Cancel from an empty entry: Cancel sends nothing, OK on an empty field passes an
    // empty password on.
    if (ok)
        FSession.enterPassword(password);
}

} // namespace statisticswindow
