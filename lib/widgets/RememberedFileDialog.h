// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

namespace widgets {

// An open or save dialog that offers again the filter and the file the user confirmed last,
// and keeps nothing of a dialog that was cancelled. Each showing is a new dialog: the desktop's
// own where its platform theme provides one, Qt's otherwise.
class RememberedFileDialog
{
public:
    struct Setup
    {
        QString objectName;
        QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
        QStringList nameFilters;
        // Where the dialog starts until a file has been confirmed.
        QString initialDirectory;
    };

    explicit RememberedFileDialog(Setup setup)
        : m_setup(std::move(setup))
    {}

    // The file the user confirmed, or an empty string when they cancelled.
    QString choose(QWidget *parent);

    void setInitialDirectory(const QString &directory) { m_setup.initialDirectory = directory; }
    QString initialDirectory() const { return m_setup.initialDirectory; }

private:
    Setup m_setup;
    QString m_confirmedFilter;
    QString m_confirmedFile;
};

} // namespace widgets
