// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Accounts.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

namespace classwindow {

// The logins just made with their passwords, shown this once, and "Сохранить CSV…" to hand
// them out; the logins that existed already are named and keep their passwords.
class NewLoginsDialog : public QDialog
{
    Q_OBJECT

public:
    // New logins, or new passwords of logins that were there.
    enum Kind { NewLogins, NewPasswords };
    NewLoginsDialog(const QString &className, const classroom::AccountsResult &result, QWidget *parent = nullptr,
                    Kind kind = NewLogins);

private:
    void bbSaveClick();

    QVector<classroom::NewLogin> FCreated;
    QTableWidget *tbLogins;
    QPushButton *bbSave;
};

} // namespace classwindow
