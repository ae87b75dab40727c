#pragma once

#include "ExercisePath.h"
#include "KeyboardLayout.h"
#include "Records.h"

#include <QWidget>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;

namespace statistics {

class History;
class KeyboardView;
class ProgressChart;

// The statistics window: the figures of the typing going on, the keyboard with the next key,
// the progress over the recorded passes, the keys missed most and the slowest ones, the way
// through the starter exercises, and "Тренировка", which asks for an exercise of the weak keys.
// It does not stop the practice: it belongs to the main window without blocking it, and
// follows every key.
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
    // Only the key counts and times changed, after a finished line.
    void keyCountsChanged();

    // The folder of the starter exercises the path goes through.
    void setExerciseFolder(const QString &folder);
    void setTargets(const PathTargets &targets);
    PathTargets targets() const { return FTargets; }
    const QVector<PathStep> &path() const { return FPath; }
    // Where the words of the last training exercise came from; empty before the first.
    void setTrainingSource(const QString &text);
    // The key the user pinned on the keyboard for the training; null when none.
    QChar pinnedCharacter() const;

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
    // "Тренировка" was pressed.
    void trainingRequested();
    // "Начать": the exercise file to load.
    void exerciseChosen(const QString &path);
    // The user set other targets.
    void targetsChanged(const PathTargets &targets);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void createControls();
    void fillPasses();
    void fillWeakKeys();
    void fillSpeeds();
    void fillPath();
    void setMapMode(KeyboardView *view, QCheckBox *changed, bool on);
    void pinCharacter(QChar character);
    void showTrainingNote();
    void targetChanged();
    void bbStartClick();
    void bbExportClick();
    void bbClearClick();

    const History &FHistory;
    QString FCurrentExercise;
    QString FExerciseFolder;
    PathTargets FTargets;
    QVector<PathStep> FPath;
    QString FTrainingSource;

    QLabel *lbProblem;
    QLabel *stLine[4];
    QLabel *stPass[4];
    QLabel *stLastPass[4];
    KeyboardView *FKeyboard;
    QCheckBox *cbHeatMap;
    QCheckBox *cbSpeedMap;
    QPushButton *bbTraining;
    QLabel *lbTraining;
    QTableWidget *tbWeakKeys;
    QTabWidget *tcDetails;
    QTableWidget *tbSlowKeys;
    QTableWidget *tbSlowPairs;
    QTableWidget *tbPath;
    QSpinBox *sbTargetAccuracy;
    QSpinBox *sbTargetSpeed;
    QPushButton *bbStart;
    QComboBox *cbExercises;
    ProgressChart *FChart;
    QTableWidget *tbPasses;
    QPushButton *bbExport;
    QPushButton *bbClear;
    QPushButton *bbClose;
};

} // namespace statistics
