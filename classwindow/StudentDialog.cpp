// SPDX-License-Identifier: GPL-3.0-or-later
#include "StudentDialog.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace classwindow {

namespace {

// Shows one student's passes and most missed keys. The dialog opens with empty tables and a
// waiting message, and showHistory() fills it when the answer is there. A failed read changes only
// the message; a good one lists the passes in reverse order, then adds up the key counts for each
// expected character, ranks them by error rate and keeps at most WeakKeysShown of them.
constexpr int WeakKeysShown = 12;
// A double, so that a speed worked out with it keeps its fraction until it is rounded for display.
constexpr double MsPerMinute = 60000.0;

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// Numbers and month names come out in Russian whatever the system's locale is.
const QLocale &russian()
{
    static const QLocale locale(QLocale::Russian, QLocale::Russia);
    return locale;
}

// Makes a table with headers and no rows. It has no parent yet: the caller must put it in a tab or
// layout, which then owns it.
QTableWidget *newTable(const QStringList &headers, const QString &name)
{
    auto *table = new QTableWidget(0, int(headers.size()));
    table->setObjectName(name);
    table->setAccessibleName(name);
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

// Totals for one expected character. The presses include the wrong ones, so errors is a part of
// presses and not an addition to it.
struct KeyErrors
{
    QChar key;
    qint64 presses = 0;
    qint64 errors = 0;
};

} // namespace

StudentDialog::StudentDialog(const QString &login, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fmStudent"));
    setWindowTitle(QStringLiteral("Ученик %1").arg(login));
    lbState = new QLabel(QStringLiteral("История читается с сервера…"));
    lbState->setObjectName(QStringLiteral("lbState"));
    lbState->setWordWrap(true);
    tbPasses = newTable({QStringLiteral("Дата"), QStringLiteral("Упражнение"), QStringLiteral("Зн/мин"),
                         QStringLiteral("Точность"), QStringLiteral("Ошибок")},
                        QStringLiteral("tbPasses"));
    tbWeakKeys = newTable(
        {QStringLiteral("Знак"), QStringLiteral("Ошибок"), QStringLiteral("Из нажатий"), QStringLiteral("Доля ошибок")},
        QStringLiteral("tbWeakKeys"));
    auto *tabs = new QTabWidget;
    tabs->addTab(tbPasses, QStringLiteral("Проходы"));
    tabs->addTab(tbWeakKeys, QStringLiteral("Слабые клавиши"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbState);
    layout->addWidget(tabs, 1);
    layout->addWidget(buttons);
    resize(560, 420);
}

// May be called again: the row counts are set anew and setItem() replaces the earlier cells. After
// a failed read, rows from an earlier good one stay.
void StudentDialog::showHistory(const outcome::Result<classroom::ServerHistory> &read)
{
    if (!read) {
        lbState->setText(read.error());
        return;
    }
    const classroom::ServerHistory &history = *read;
    lbState->setText(QStringLiteral("Проходов со всех компьютеров: %1").arg(history.passes.size()));
    tbPasses->setRowCount(int(history.passes.size()));
    for (int row = 0; row < int(history.passes.size()); ++row) {
        // Walks the list from its end: with 3 passes, row 0 takes index 2 and row 2 takes index 0.
        const classroom::ServerPass &pass = history.passes[history.passes.size() - 1 - row];
        // Correct characters per minute: 250 in 75000 ms give 250 * 60000 / 75000 = 200. A pass
        // without time shows 0 instead of dividing by zero.
        const double speed = pass.timeMs > 0 ? pass.correct * MsPerMinute / double(pass.timeMs) : 0;
        // 190 correct of 200 keys give 95.0. Starting with 100.0 keeps the division out of
        // integers.
        const double accuracy = pass.keys > 0 ? 100.0 * pass.correct / pass.keys : 0;
        const QStringList texts = {
            russian().toString(QDateTime::fromMSecsSinceEpoch(pass.finishedAt), QStringLiteral("d MMM yyyy, HH:mm")),
            pass.exercise, russian().toString(qRound(speed)),
            russian().toString(accuracy, 'f', 1) + QStringLiteral(" %"), russian().toString(pass.errors)};
        for (int column = 0; column < int(texts.size()); ++column)
            tbPasses->setItem(row, column, new QTableWidgetItem(texts[column]));
    }
    // Counts come per pair of expected and typed character and are merged by the expected one. If
    // "а" was typed right 95 times, as "о" 3 times and as "п" twice, its entry ends with 100
    // presses and 5 errors.
    QHash<QChar, KeyErrors> keys;
    for (const classroom::ServerKeyCount &count : history.keyCounts) {
        // The first sight of a character inserts an entry with zero totals.
        KeyErrors &key = keys[count.expected];
        key.key = count.expected;
        key.presses += count.count;
        if (count.typed != count.expected)
            key.errors += count.count;
    }
    QVector<KeyErrors> weak;
    // Characters without errors are left out. Those kept have at least as many presses as errors,
    // so the divisions below have no zero divisor.
    for (const KeyErrors &key : std::as_const(keys)) {
        if (key.errors > 0)
            weak << key;
    }
    // Highest error rate first, so 2 of 10 goes before 15 of 100. The hash has no fixed order, so
    // equal rates are settled by character code to give the same list each time.
    std::sort(weak.begin(), weak.end(), [](const KeyErrors &a, const KeyErrors &b) {
        const double rateA = double(a.errors) / double(a.presses);
        const double rateB = double(b.errors) / double(b.presses);
        return rateA != rateB ? rateA > rateB : a.key < b.key;
    });
    // Must follow the sort, so that the lowest rates are cut. The minimum keeps a shorter list
    // from being padded with blank entries.
    weak.resize(std::min<qsizetype>(weak.size(), WeakKeysShown));
    tbWeakKeys->setRowCount(int(weak.size()));
    for (int row = 0; row < int(weak.size()); ++row) {
        const KeyErrors &key = weak[row];
        // A space would look like an empty cell, so it is written as a word.
        const QStringList texts = {key.key == QLatin1Char(' ') ? QStringLiteral("пробел") : QString(key.key),
                                   russian().toString(key.errors), russian().toString(key.presses),
                                   russian().toString(100.0 * key.errors / key.presses, 'f', 1) + QStringLiteral(" %")};
        for (int column = 0; column < int(texts.size()); ++column)
            tbWeakKeys->setItem(row, column, new QTableWidgetItem(texts[column]));
    }
}

} // namespace classwindow
