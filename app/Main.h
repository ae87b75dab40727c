#pragma once

#include "Add.h"
#include "IniFile.h"
#include "RememberedFileDialog.h"
#include "ui_Main.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <optional>

// The main window: the exercise, the typing practice, the commands on the exercise and the
// preferences. It exists from start to end; closing it saves the exercise and the settings.
// It announces what the practice does through its signals, for whoever wants to follow it.
class TfmMain : public QWidget, public Ui::TfmMain
{
    Q_OBJECT

public:
    // programDirectory ends with a separator; Settings.ini, courent.txt and exercises live there.
    explicit TfmMain(const QString &programDirectory, QWidget *parent = nullptr);
    ~TfmMain() override;

    QString programDirectory() const { return m_programDirectory; }

    // The error count is the text of stErrors.
    int errorCount() const;
    void setErrorCount(int count);

    // The window colour as the settings file stores it (see ColorValue.h).
    qint32 formColor() const { return m_formColor; }
    void setFormColor(qint32 value);

    // Activates the program keyboard layout of the selected language button, if any.
    void activateSelectedLayout();

    // Writes courent.txt and Settings.ini; throws widgets::ProgramError on the first failure.
    void saveProgramFiles();

    // Announces the current line and what is typed of it again, for a listener that has just
    // connected.
    void announcePosition();

    // Another exercise in place of the current one, as a confirmed "Загрузить" puts it there:
    // the lines, the focus in the input, no errors, the results and the input cleared.
    // loadExercise throws widgets::ProgramError when the file cannot be read, and then changes nothing.
    void loadExercise(const QString &path);
    // source names the exercise for the listeners to the practice events.
    void replaceExercise(const QStringList &lines, const QString &source);

    bool FClearResults = false;
    qint32 FResultChanges = 0;
    bool FErrorMade = false;
    std::optional<settings::IniFile> FIniFile;

signals:
    // Every key the practice checks against the current line, before a wrong one is announced.
    void keyChecked(QChar expected, QChar typed, bool correct);
    // A line was finished: its text as typed, before it goes to the results.
    void lineFinished(const QString &line);
    void passCompleted(int errors);
    // Another exercise took the place of the current one: the file it was read from, or an
    // empty source for one made in the program (the editor, "Удалить все").
    void exerciseReplaced(const QString &source);
    // The pass starts over on the same exercise ("Заново", a cancelled load).
    void passRestarted();
    // After every change of the input or of the exercise: the current line and how much of it
    // is typed.
    void positionChanged(const QString &currentLine, int typed);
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
    // What a confirmed load does once the new lines are in place.
    void takeNewExercise(const QString &source);
    void clearResultsAndInput();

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
};

extern TfmMain *fmMain;
