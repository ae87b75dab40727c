// SPDX-License-Identifier: GPL-3.0-or-later
#include "Messages.h"

#include <QApplication>
#include <QMessageBox>

namespace widgets {
namespace {

// Each of the three public calls builds its own box here and blocks in exec() until the user
// closes it; they differ only in icon, buttons and use of the result.
int execBox(QMessageBox::Icon icon, const QString &text, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, applicationTitle(), text, buttons, QApplication::activeWindow());
    // Otherwise text that looks like HTML would be rendered as markup.
    box.setTextFormat(Qt::PlainText);
    return box.exec();
}

} // namespace

QString applicationTitle()
{
    return QCoreApplication::applicationName();
}

void showMessage(const QString &text)
{
    execBox(QMessageBox::NoIcon, text, QMessageBox::Ok);
}

void showError(const QString &text)
{
    execBox(QMessageBox::Critical, text, QMessageBox::Ok);
}

bool askYesNo(const QString &text)
{
    // Escape picks the No button, so dismissing the box counts as a refusal.
    return execBox(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

} // namespace widgets
