// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssignmentDialog.h"

#include "ExerciseFile.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace classwindow {

namespace {

// Lets a teacher pick an exercise file and the least speed and accuracy for a class, and hands
// them back as one classroom::Assignment. The file button opens a chooser, and chooseFile() loads
// the path, refuses what cannot be used and otherwise stores the name and lines. The OK button is
// enabled only after a good load, so an accepted dialog has lines to give. assignment() reads the
// spin boxes as they stand, so the caller must take it while the dialog still exists.
constexpr int DefaultSpeed = 100;
constexpr int DefaultAccuracy = 95;
constexpr int GreatestSpeed = 1500;
// An assignment is typed in a lesson: its lines are few.
constexpr int MostLines = 2000;

} // namespace

AssignmentDialog::AssignmentDialog(const QString &className, const QString &exerciseFolder, QWidget *parent)
    : QDialog(parent)
    , FExerciseFolder(exerciseFolder)
{
    setObjectName(QStringLiteral("fmAssignment"));
    setWindowTitle(QStringLiteral("Задание классу %1").arg(className));
    lbFile = new QLabel(QStringLiteral("Упражнение не выбрано"));
    lbFile->setObjectName(QStringLiteral("lbFile"));
    lbFile->setWordWrap(true);
    bbFile = new QPushButton(QStringLiteral("Упражнение…"));
    bbFile->setObjectName(QStringLiteral("bbFile"));
    connect(bbFile, &QPushButton::clicked, this, &AssignmentDialog::bbFileClick);
    sbSpeed = new QSpinBox;
    sbSpeed->setObjectName(QStringLiteral("sbSpeed"));
    sbSpeed->setAccessibleName(QStringLiteral("Скорость не ниже"));
    // The range goes before the value: a new QSpinBox holds 0 to 99 and would cut DefaultSpeed,
    // 100, down to 99.
    sbSpeed->setRange(1, GreatestSpeed);
    sbSpeed->setSingleStep(10);
    sbSpeed->setSuffix(QStringLiteral(" зн/мин"));
    sbSpeed->setValue(DefaultSpeed);
    sbAccuracy = new QSpinBox;
    sbAccuracy->setObjectName(QStringLiteral("sbAccuracy"));
    sbAccuracy->setAccessibleName(QStringLiteral("Точность не ниже"));
    sbAccuracy->setRange(1, 100);
    sbAccuracy->setSuffix(QStringLiteral(" %"));
    sbAccuracy->setValue(DefaultAccuracy);
    auto *form = new QFormLayout;
    auto *file = new QHBoxLayout;
    file->addWidget(lbFile, 1);
    file->addWidget(bbFile);
    form->addRow(QStringLiteral("Упражнение:"), file);
    form->addRow(QStringLiteral("Скорость не ниже:"), sbSpeed);
    form->addRow(QStringLiteral("Точность не ниже:"), sbAccuracy);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    bbOk = buttons->button(QDialogButtonBox::Ok);
    bbOk->setText(QStringLiteral("Задать"));
    bbOk->setEnabled(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Room for a file's name and its count of lines on one line.
    lbFile->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('x')) * 32);
    // The widgets above were made without a parent; setting this layout on the dialog makes the
    // dialog their owner.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

classroom::Assignment AssignmentDialog::assignment() const
{
    classroom::Assignment assignment;
    assignment.exercise = FExercise;
    assignment.lines = FLines;
    assignment.targetSpeed = sbSpeed->value();
    assignment.targetAccuracy = sbAccuracy->value();
    return assignment;
}

bool AssignmentDialog::chooseFile(const QString &path)
{
    const outcome::Result<exercise::Lines> read = exercise::load(path);
    // An empty text stands for a good load. The checks below look into the lines only while it is
    // empty, so a failed result is not dereferenced.
    QString problem = read.error();
    if (problem.isEmpty() && read->lines.isEmpty())
        problem = QStringLiteral("В файле нет строк.");
    // The limit itself passes: 2000 lines are taken, 2001 are refused.
    if (problem.isEmpty() && read->lines.size() > MostLines)
        problem = QStringLiteral("Слишком длинное упражнение: больше %1 строк.").arg(MostLines);
    if (!problem.isEmpty()) {
        lbFile->setText(QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), problem));
        // FExercise and FLines keep an earlier good choice here, so the disabled button is what
        // stops them being accepted under a refused file's message.
        bbOk->setEnabled(false);
        return false;
    }
    // Only the bare name goes into the assignment: "/home/class/one.txt" gives "one.txt".
    FExercise = QFileInfo(path).fileName();
    FLines = read->lines;
    lbFile->setText(QStringLiteral("%1, строк: %2").arg(FExercise).arg(FLines.size()));
    bbOk->setEnabled(true);
    return true;
}

void AssignmentDialog::bbFileClick()
{
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Упражнение для класса"), FExerciseFolder,
        QStringLiteral("Упражнения (*.rtf *.txt *.docx *.odt);;Все файлы (*)"));
    // A cancelled chooser gives an empty path, and the earlier choice then stays as it was.
    if (!path.isEmpty())
        chooseFile(path);
}

} // namespace classwindow
