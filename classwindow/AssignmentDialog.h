// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Assignment.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;

namespace classwindow {

// The class's assignment: an exercise file (its lines go to the server) and the speed and
// accuracy a pass of it has to reach.
class AssignmentDialog : public QDialog
{
    Q_OBJECT

public:
    AssignmentDialog(const QString &className, const QString &exerciseFolder, QWidget *parent = nullptr);

    // The exercise's name, its lines and the targets; meaningful once accepted.
    classroom::Assignment assignment() const;
    // Reads the file; false, with the reason said in the dialog, when it cannot be used.
    bool chooseFile(const QString &path);

private:
    void bbFileClick();

    QString FExerciseFolder;
    QString FExercise;
    QStringList FLines;
    QLabel *lbFile;
    QPushButton *bbFile;
    QSpinBox *sbSpeed;
    QSpinBox *sbAccuracy;
    QPushButton *bbOk;
};

} // namespace classwindow
