// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Result.h"

#include <QString>
#include <QStringList>

class QPagedPaintDevice;

namespace speedtestwindow {

// The one page a test's result is printed on: a title, then a line for each figure.
struct ResultSheet
{
    QString name;
    // Each "label: value", in the order printed.
    QList<QPair<QString, QString>> rows;
};

// Draws the sheet on the device's first page, in A4 portrait unless the device says otherwise.
void paintSheet(QPagedPaintDevice &device, const ResultSheet &sheet);

// Writes the sheet as a PDF file, atomically; the reason of a failure in the window's words.
outcome::Result<> writePdf(const QString &path, const ResultSheet &sheet);

} // namespace speedtestwindow
