// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Add.h"
#include "IniFile.h"
#include "Practice.h"
#include "RememberedFileDialog.h"
#include "ui_Main.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <optional>

// The main window: the view of the typing practice, the commands on the exercise and the
// preferences. It exists from start to end; closing it saves the exercise and the settings.
// The practice (practice::Practice) keeps the exercise, the input's text, the results' count,
// the error count and the rules; the window's handlers hand it the keys and the changes of its
// controls and show what it says. Whoever wants to follow the practice listens to practice().
class TfmMain : public QWidget, public Ui::TfmMain
{
    Q_OBJECT

    // Before the fields below, which name parts of it.
    practice::Practice m_practice;

public:
    // programDirectory ends with a separator; Settings.ini, courent.txt and exercises live there.
    explicit TfmMain(const QString &programDirectory, QWidget *parent = nullptr);
    ~TfmMain() override;

    QString programDirectory() const { return m_programDirectory; }

    practice::Practice &practice() { return m_practice; }

    // The error count, shown in stErrors.
    int errorCount() const { return m_practice.errors(); }
    void setErrorCount(int count) { m_practice.setErrors(count); }

    // The window colour as the settings file stores it (see ColorValue.h).
    qint32 formColor() const { return m_formColor; }
    void setFormColor(qint32 value);

    // Activates the program keyboard layout of the selected language button, if any.
    void activateSelectedLayout();

    // Writes courent.txt and Settings.ini; throws widgets::ProgramError on the first failure.
    void saveProgramFiles();

    // Another exercise in place of the current one, as a confirmed "Загрузить" puts it there:
    // the lines, the focus in the input, no errors, the results and the input cleared.
    // loadExercise throws widgets::ProgramError when the file cannot be read, and then changes nothing.
    void loadExercise(const QString &path);
    // source names the exercise for the listeners to the practice events.
    void replaceExercise(const QStringList &lines, const QString &source);

    // The practice's flags and counter (see practice::Carry).
    bool &FClearResults;
    qint32 &FResultChanges;
    bool &FErrorMade;
    std::optional<settings::IniFile> FIniFile;

signals:
    // The user asked for the statistics ("Статистика").
    void statisticsRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void FormCreate();
    void FormActivate();
    void readSettings();
    void writeSettings();
    void setLineLabels();

    void edInputKeyPress(QChar &Key);
    void edInputChange();
    void reResultChange();
    void reErzChange();

    void bbNewClick();
    void bbDeleteClick();
    void bbDeleteAllClick();
    void bbLoadFromFileClick();

    void bbColorClick();
    void cbHintClick();
    void rbRusClick();
    void rbEngClick();

    void ShowEditor();
    // The editor's close: its steps on the exercise and on this window, in their order.
    void takeEditorLines(TfmAdd::CloseMode mode, const QStringList &lines);
    void bbAddClick();
    void bbEditClick();
    void bbAboutClick();
    void bbCloseClick();

    // Shows in the controls what the practice says, and sends it the changes others make there.
    void connectPractice();
    // A change of a control on the practice's word, which the practice has answered already.
    template <typename Change>
    void showPractice(Change change);
    void showErrorCount(int count);
    void showExerciseChange();

    // The focus comes to this window from another window of the program.
    void focusWindowChanged(QWindow *focus);
    // Brings the window that keeps this one disabled to the front.
    void raiseOwnedWindow();
    QString settingsPath() const;
    QString currentExercisePath() const;

    QString m_programDirectory;
    qint32 m_formColor;
    QColor m_lastChosenColor = Qt::black;
    // The error count's own font, before any count was drawn smaller to fit.
    QFont m_errorCountFont;
    widgets::RememberedFileDialog m_openDialog;
    QPointer<QWindow> m_previousFocusWindow;
    // The main window gives the input the focus when it becomes active at start-up or when
    // the user comes back to it from the editor or the About box.
    bool m_activatePending = true;
    // A current exercise that failed to load at start-up stays on disk until the user puts
    // another exercise in its place.
    bool m_keepUnreadExercise = false;
    // A settings file that exists but could not be read is never overwritten.
    bool m_keepUnreadSettings = false;
    bool m_showingPractice = false;
};

extern TfmMain *fmMain;
