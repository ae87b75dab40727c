// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace classroom {
class ClassSession;
}

namespace statistics {
class Statistics;
}

namespace statisticswindow {

// The statistics window's line of the class this copy is joined to: what was sent, what
// waits, the last contact or the server's problem, and "Пароль…" while the server wants the
// password. The state is the class session's own; the line only shows it. Hidden in a copy
// that is not joined, as the statistics know.
class ClassLine : public QWidget
{
    Q_OBJECT

public:
    ClassLine(statistics::Statistics &statistics, classroom::ClassSession &session, QWidget *parent = nullptr);

    void showState();

private:
    void bbPasswordClick();

    statistics::Statistics &FStatistics;
    classroom::ClassSession &FSession;
    QLabel *lbClass;
    QPushButton *bbPassword;
};

} // namespace statisticswindow
