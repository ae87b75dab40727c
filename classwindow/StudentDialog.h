// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ServerHistory.h"

#include <QDialog>

class QLabel;
class QTableWidget;

namespace classwindow {

// One student's history from the server, all their machines: the passes, newest first, and the
// keys they miss most.
class StudentDialog : public QDialog
{
    Q_OBJECT

public:
    explicit StudentDialog(const QString &login, QWidget *parent = nullptr);

    // The history, or why it could not be read.
    void showHistory(const outcome::Result<classroom::ServerHistory> &read);

private:
    QLabel *lbState;
    QTableWidget *tbPasses;
    QTableWidget *tbWeakKeys;
};

} // namespace classwindow
