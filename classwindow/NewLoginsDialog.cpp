// SPDX-License-Identifier: GPL-3.0-or-later
#include "NewLoginsDialog.h"

#include "AtomicWrite.h"
#include "Messages.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace classwindow {

// Shows created logins and their passwords in a read-only table under a note, and writes them out
// as CSV on request. The constructor copies result.created into FCreated; the table and
// bbSaveClick() both read that copy, so the saved rows are the ones on screen and the caller's
// result isn't needed afterwards. The kind of dialog changes only the title and the note.
NewLoginsDialog::NewLoginsDialog(const QString &className, const classroom::AccountsResult &result, QWidget *parent,
                                 Kind kind)
    : QDialog(parent)
    , FCreated(result.created)
{
    setObjectName(QStringLiteral("fmNewLogins"));
    setWindowTitle(kind == NewPasswords ? QStringLiteral("Новые пароли") : QStringLiteral("Новые ученики"));
    QString note;
    if (kind == NewPasswords)
        note = QStringLiteral("Новые пароли учеников класса %1; прежние больше не подходят. Пароли показаны только"
                              " сейчас: сохраните их или раздайте.")
                   .arg(className);
    else if (result.created.isEmpty())
        note = QStringLiteral("Новых учеников в классе %1 нет.").arg(className);
    else
        note = QStringLiteral("Ученики класса %1 и их пароли. Пароли показаны только сейчас: сохраните "
                              "их или раздайте.")
                   .arg(className);
    // Names and error are added on lines of their own below the main note, so a request that only
    // partly succeeded still shows the passwords it made together with the reason it stopped.
    if (!result.existing.isEmpty())
        note += QStringLiteral("\nУже были, пароли прежние: %1.").arg(result.existing.join(QStringLiteral(", ")));
    if (!result.ok())
        note += QStringLiteral("\n") + result.outcome.error();
    auto *lbNote = new QLabel(note);
    lbNote->setObjectName(QStringLiteral("lbNote"));
    lbNote->setWordWrap(true);
    tbLogins = new QTableWidget(int(FCreated.size()), 2);
    tbLogins->setObjectName(QStringLiteral("tbLogins"));
    tbLogins->setAccessibleName(QStringLiteral("Логины и пароли"));
    tbLogins->setHorizontalHeaderLabels({QStringLiteral("Логин"), QStringLiteral("Пароль")});
    tbLogins->verticalHeader()->hide();
    tbLogins->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbLogins->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < int(FCreated.size()); ++row) {
        tbLogins->setItem(row, 0, new QTableWidgetItem(FCreated[row].login));
        tbLogins->setItem(row, 1, new QTableWidgetItem(FCreated[row].password));
    }
    // With nothing created the table is hidden and saving is disabled below, which leaves the note
    // and the Close button.
    tbLogins->setVisible(!FCreated.isEmpty());
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // A button with the action role neither accepts nor rejects the dialog, so the passwords stay
    // on screen after saving and can be saved again elsewhere.
    bbSave = buttons->addButton(QStringLiteral("Сохранить CSV…"), QDialogButtonBox::ActionRole);
    bbSave->setObjectName(QStringLiteral("bbSave"));
    bbSave->setEnabled(!FCreated.isEmpty());
    connect(bbSave, &QPushButton::clicked, this, &NewLoginsDialog::bbSaveClick);
    // Close carries the reject role, so its click arrives here as rejected().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbNote);
    layout->addWidget(tbLogins, 1);
    layout->addWidget(buttons);
}

void NewLoginsDialog::bbSaveClick()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить логины"),
                                                      QDir::home().filePath(QStringLiteral("логины.csv")),
                                                      QStringLiteral("Таблицы CSV (*.csv)"));
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty())
        return;
    // A failed write is only reported: the dialog stays open and FCreated is untouched, so another
    // place can be tried before the passwords are gone.
    if (!atomicwrite::writeAtomically(path, classroom::newLoginsCsv(FCreated)))
        widgets::showError(QStringLiteral("Не удалось сохранить файл %1.").arg(QDir::toNativeSeparators(path)));
}

} // namespace classwindow
