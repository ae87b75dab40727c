// SPDX-License-Identifier: GPL-3.0-or-later
#include "ResultSheet.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace speedtestwindow {

namespace {

// Lays a result out as a heading, an optional name and rows of labels with values, and saves it as
// an A4 PDF. paintSheet draws on whatever paged device it is given, taking its measures from that
// device's resolution. writePdf supplies a PDF writer on top of a QSaveFile, so the target file is
// replaced only when the commit succeeds.
constexpr int TitlePoints = 20;
constexpr int TextPoints = 13;
constexpr qreal MarginMm = 20;
// In line heights, from the top of one line to the top of the next.
constexpr qreal RowSpacing = 1.6;
constexpr int Resolution = 300;

} // namespace

void paintSheet(QPagedPaintDevice &device, const ResultSheet &sheet)
{
    QPainter painter(&device);
    const QRect page = painter.viewport();
    // 25.4 mm to the inch: at 300 dots per inch this is about 11.8, and the 20 mm margin becomes
    // 236 dots.
    const qreal dotsPerMm = device.logicalDpiX() / 25.4;
    const int margin = int(MarginMm * dotsPerMm);
    const QRect area = page.adjusted(margin, margin, -margin, -margin);
    // Sizes in points, so that the page reads the same on paper and in the file.
    // The desktop's own font, which has the Cyrillic letters; the writer embeds it.
    QFont title = QGuiApplication::font();
    title.setPointSize(TitlePoints);
    title.setBold(true);
    QFont text = QGuiApplication::font();
    text.setPointSize(TextPoints);
    painter.setFont(title);
    int y = area.top();
    const QString heading = QStringLiteral("Проверка скорости печати");
    painter.drawText(QRect(area.left(), y, area.width(), painter.fontMetrics().height()), Qt::AlignLeft, heading);
    y += int(painter.fontMetrics().height() * RowSpacing);
    if (!sheet.name.isEmpty()) {
        painter.drawText(QRect(area.left(), y, area.width(), painter.fontMetrics().height()), Qt::AlignLeft,
                         sheet.name);
        y += int(painter.fontMetrics().height() * RowSpacing);
    }
    painter.setFont(text);
    const QFontMetrics metrics = painter.fontMetrics();
    int labelWidth = 0;
    // The widest label, with its colon and two spaces, sets one column where all values start.
    for (const auto &[label, value] : sheet.rows)
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(label + QStringLiteral(":  ")));
    for (const auto &[label, value] : sheet.rows) {
        const int height = metrics.height();
        painter.drawText(QRect(area.left(), y, labelWidth, height), Qt::AlignLeft, label + QLatin1Char(':'));
        // Leaves room for a value wrapped over three lines; the height really used is measured
        // below.
        const QRect valueRect(area.left() + labelWidth, y, area.width() - labelWidth, height * 3);
        const QRect used = painter.boundingRect(valueRect, Qt::AlignLeft | Qt::TextWordWrap, value);
        painter.drawText(valueRect, Qt::AlignLeft | Qt::TextWordWrap, value);
        // With a line height of 50, a one-line value advances by 50 + 30 = 80 and a two-line value
        // by 100 + 30 = 130.
        y += std::max(used.height(), height) + int(height * (RowSpacing - 1));
    }
}

outcome::Result<> writePdf(const QString &path, const ResultSheet &sheet)
{
    const QString cannotWrite = QStringLiteral("Не удалось записать файл %1").arg(QDir::toNativeSeparators(path));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return outcome::Result<>::failed(cannotWrite);
    {
        // The inner block destroys the writer before commit() closes the file it writes to.
        QPdfWriter writer(&file);
        writer.setTitle(QStringLiteral("Проверка скорости печати"));
        writer.setCreator(QStringLiteral("Пальцеход"));
        writer.setResolution(Resolution);
        // No page margins here, since paintSheet insets the page itself and the two would add up.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        paintSheet(writer, sheet);
    }
    // Also fails when an earlier write did, and the existing file then stays as it was.
    if (!file.commit())
        return outcome::Result<>::failed(cannotWrite);
    return outcome::Result<>::done();
}

} // namespace speedtestwindow
