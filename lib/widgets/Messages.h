// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Modal boxes with one OK button, titled with the application title; the caller waits until
// the user closes them.
namespace widgets {

QString applicationTitle();
void showMessage(const QString &text);
void showError(const QString &text);
// Yes and No; true for Yes.
bool askYesNo(const QString &text);

} // namespace widgets
