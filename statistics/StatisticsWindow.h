#pragma once

#include "KeyboardLayout.h"
#include "Records.h"

#include <QWidget>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace statistics {

class History;
class KeyboardView;
class ProgressChart;

// The statistics window: the figures of the typing going on, the keyboard with the next key,
// the progress over the recorded passes and the keys missed most. It does not stop the
// practice: it belongs to the main window without blocking it, and follows every key.
class StatisticsWindow : public QWidget
{
    Q_OBJECT

public:
    // The history is kept by the caller and read again on historyChanged().
    explicit StatisticsWindow(const History &history, QWidget *mainWindow = nullptr);

    // What is wrong with the statistics file; an empty text hides the notice.
    void setProblem(const QString &text);
    // Whether there is a file to clear.
    void setClearable(bool clearable);

    void setNow(const Figures &line, const Figures &pass, const std::optional<PassRecord> &lastPass);
    void setNextKey(keyboard::Layout layout, QChar character);
    void setCurrentExercise(const QString &exercise);
    // A pass was recorded or the history was replaced: the chart, the tables and the heat map.
    void historyChanged();
    // Only the key counts changed, after a finished line.
    void keyCountsChanged();

    QSize sizeHint() const override;

    KeyboardView *keyboardView() const { return FKeyboard; }
    ProgressChart *progressChart() const { return FChart; }

    // Passes of the exercise the chart and the table show: all or the current one.
    QVector<PassRecord> shownPasses() const;

signals:
    // The user confirmed deleting the history.
    void clearConfirmed();
    // The window was hidden; its geometry as saveGeometry() gives it.
    void hidden(const QByteArray &geometry);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void createControls();
    void fillPasses();
    void fillWeakKeys();
    void bbExportClick();
    void bbClearClick();

    const History &FHistory;
    QString FCurrentExercise;

    QLabel *lbProblem;
    QLabel *stLine[4];
    QLabel *stPass[4];
    QLabel *stLastPass[4];
    KeyboardView *FKeyboard;
    QCheckBox *cbHeatMap;
    QTableWidget *tbWeakKeys;
    QComboBox *cbExercises;
    ProgressChart *FChart;
    QTableWidget *tbPasses;
    QPushButton *bbExport;
    QPushButton *bbClear;
    QPushButton *bbClose;
};

} // namespace statistics
