// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ClassTable.h"
#include "ServerAnswers.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace classroom {
class ClassServer;
}

namespace classwindow {

// The teacher's window of their classes: connects with the teacher's own login, shows the
// classes they teach and, for one, a row per student; adds students, sets the class's
// assignment, exports the table. Every request goes to the class server's thread, so a slow
// server leaves the window working; its answers fill the window when they come. A dialog
// shown without blocking: its fields take the desktop's characters, as a server's address and
// a login are typed in the desktop's layout whatever language is practised.
class ClassWindow : public QDialog
{
    Q_OBJECT

public:
    // exerciseFolder is where "Задание…" looks for exercise files first.
    explicit ClassWindow(const QString &exerciseFolder, QWidget *mainWindow = nullptr);
    ~ClassWindow() override;

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The table shown, as the server last gave it.
    const classroom::ClassTable &shownTable() const { return FTable; }

private:
    void createControls();
    void setBusy(bool busy, const QString &what);
    void showError(const QString &error);
    void bbConnectClick();
    void cbClassesChanged();
    void bbAddStudentsClick();
    void bbNewPasswordClick();
    void bbAssignmentClick();
    void bbExportClick();
    void tbStudentsActivated(int row);
    void connected(const outcome::Result<classroom::ClassLogin> &login);
    void tableRead(const QString &className, const outcome::Result<classroom::ClassTable> &table);
    void fillStudents();

    QString FExerciseFolder;
    classroom::ClassServer *FServer;
    classroom::ClassTable FTable;
    bool FConnected = false;

    QLineEdit *edServer;
    QLineEdit *edPassword;
    QPushButton *bbConnect;
    QLabel *lbState;
    QComboBox *cbClasses;
    QPushButton *bbRefresh;
    QTableWidget *tbStudents;
    QPushButton *bbAddStudents;
    QPushButton *bbNewPassword;
    QPushButton *bbAssignment;
    QPushButton *bbExport;
    QPushButton *bbClose;
};

} // namespace classwindow
