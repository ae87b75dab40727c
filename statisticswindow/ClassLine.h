#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace statistics {
class Statistics;
}

namespace statisticswindow {

// The statistics window's line of the class this copy is joined to: what was sent, what
// waits, the last contact or the server's problem, and "Пароль…" while the server wants the
// password. The state is the statistics' own; the line only shows it. Hidden in a copy that is
// not joined.
class ClassLine : public QWidget
{
    Q_OBJECT

public:
    explicit ClassLine(statistics::Statistics &statistics, QWidget *parent = nullptr);

    void showState();

private:
    void bbPasswordClick();

    statistics::Statistics &FStatistics;
    QLabel *lbClass;
    QPushButton *bbPassword;
};

} // namespace statisticswindow
