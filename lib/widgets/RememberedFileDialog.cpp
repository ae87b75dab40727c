// SPDX-License-Identifier: GPL-3.0-or-later
#include "RememberedFileDialog.h"

#include <QFileInfo>

namespace widgets {

// Builds a new dialog for each call and carries the last confirmed file and filter from one call
// to the next. Once a file is confirmed, its folder takes precedence over the initial directory.
QString RememberedFileDialog::choose(QWidget *parent)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(m_setup.objectName);
    dialog.setAcceptMode(m_setup.acceptMode);
    dialog.setFileMode(m_setup.acceptMode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                                     : QFileDialog::AnyFile);
    dialog.setNameFilters(m_setup.nameFilters);
    if (m_confirmedFile.isEmpty()) {
        dialog.setDirectory(m_setup.initialDirectory);
    } else {
        dialog.setDirectory(QFileInfo(m_confirmedFile).absolutePath());
        dialog.selectNameFilter(m_confirmedFilter);
        dialog.selectFile(m_confirmedFile);
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // value(0) gives an empty string for an empty selection, which then counts as a cancel and
    // leaves the remembered choice alone.
    const QString file = dialog.selectedFiles().value(0);
    if (file.isEmpty())
        return {};
    m_confirmedFile = file;
    m_confirmedFilter = dialog.selectedNameFilter();
    return file;
}

} // namespace widgets
