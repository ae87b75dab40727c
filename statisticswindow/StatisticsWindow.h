// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Mastery.h"
#include "Records.h"
#include "WindowHost.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;

namespace speedtestwindow {
class SpeedTestWindow;
}

namespace statisticswindow {

class ClassLine;
class KeyboardView;
class ProgressChart;

// The statistics window: the figures of the typing going on, the keyboard with the next key,
// the progress over the recorded passes, the keys missed most and the slowest ones, the way
// through the starter exercises, and "Тренировка", which asks for an exercise of the weak keys.
// It does not stop the practice: it belongs to the main window without blocking it, and
// follows every key while it is shown. Everything it shows is the statistics' own: it keeps no
// copy of it.
class StatisticsWindow : public QWidget
{
    Q_OBJECT

public:
    // The window belongs to the context's main window, if any.
    explicit StatisticsWindow(const statistics::WindowContext &context);

    // The key the user pinned on the keyboard for the training; null when none.
    QChar pinnedCharacter() const;

    QSize sizeHint() const override;

    KeyboardView *keyboardView() const { return FKeyboard; }
    ProgressChart *progressChart() const { return FChart; }
    ClassLine *classLine() const { return FClassLine; }

    // The speed test's window while it is open.
    speedtestwindow::SpeedTestWindow *speedTestWindow() const;

    // Passes of the exercise the chart and the table show: all or the current one.
    QVector<statistics::PassRecord> shownPasses() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void createControls();
    void showFigures();
    void showNextKey();
    void showState();
    void showHistory();
    void showKeyCounts();
    void showExercise();
    void fillPasses();
    void showMachines();
    // The tab lists the keys judged missed first, in the judgement's order, then the others.
    void fillWeakKeys(const training::Weakness &weakness);
    void showWeakKeyReasons(const training::Weakness &weakness);
    QHash<QChar, statistics::KeyMastery> masteryByCharacter(const training::Weakness &weakness) const;
    // The mastery of each key on the keyboard's map and in the speed tab.
    void showMastery(const training::Weakness &weakness);
    void fillSpeeds(const QHash<QChar, statistics::KeyMastery> &mastery);
    void fillPath();
    void setMapMode(KeyboardView *view, QCheckBox *changed, bool on);
    void pinCharacter(QChar character);
    void showTrainingNote();
    void targetChanged();
    void bbTrainingClick();
    void bbStartClick();
    void fillTests();
    void testTargetChanged();
    void bbSpeedTestClick();
    void bbExportClick();
    void bbClearClick();

    statistics::Statistics &FStatistics;
    statistics::CoursePath &FCourse;
    statistics::Coach &FCoach;
    classroom::ClassSession &FClassSession;
    // The exercise whose passes were last shown, to tell when the current one changed.
    QString FShownExercise;

    QLabel *lbProblem;
    ClassLine *FClassLine;
    QLabel *stLine[4];
    QLabel *stPass[4];
    QLabel *stLastPass[4];
    KeyboardView *FKeyboard;
    QCheckBox *cbHeatMap;
    QCheckBox *cbSpeedMap;
    QCheckBox *cbMasteryMap;
    QPushButton *bbTraining;
    QLabel *lbTraining;
    QLabel *lbWeakKeys;
    QTableWidget *tbWeakKeys;
    QTabWidget *tcDetails;
    QTableWidget *tbSlowKeys;
    QTableWidget *tbSlowPairs;
    QTableWidget *tbPath;
    QSpinBox *sbTargetAccuracy;
    QSpinBox *sbTargetSpeed;
    QPushButton *bbStart;
    QComboBox *cbExercises;
    QComboBox *cbMachines;
    QCheckBox *cbPassAxis;
    ProgressChart *FChart;
    QTableWidget *tbPasses;
    QTableWidget *tbTests;
    QSpinBox *sbTestSpeed;
    QSpinBox *sbTestAccuracy;
    QPushButton *bbSpeedTest;
    QPointer<speedtestwindow::SpeedTestWindow> FSpeedTest;
    QPushButton *bbExport;
    QPushButton *bbClear;
    QPushButton *bbClassWindow;
    QPushButton *bbClose;
};

} // namespace statisticswindow
