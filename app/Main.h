#pragma once

#include "IniFile.h"
#include "ui_Main.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <optional>

class QColorDialog;
class QFileDialog;

// The main window: the exercise, the typing practice, the commands on the exercise and the
// preferences. It exists from start to end; closing it saves the exercise and the settings.
// Its controls are public: the editor reads and writes them when it closes.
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

    // Writes courent.txt and Settings.ini; throws ProgramError on the first failure.
    void saveProgramFiles();

    bool FClearResults = false;
    qint32 FResultChanges = 0;
    bool FErrorMade = false;
    std::optional<IniFile> FIniFile;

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
    void bbAddClick();
    void bbEditClick();
    void bbAboutClick();
    void bbCloseClick();

    QFileDialog &openDialog();
    QString settingsPath() const;
    QString currentExercisePath() const;

    QString m_programDirectory;
    qint32 m_formColor;
    QColor m_lastChosenColor = Qt::black;
    QPointer<QFileDialog> m_openDialog;
    // The main window gives the input the focus when it becomes active at start-up or when
    // the user comes back to it from the editor or the About box.
    bool m_activatePending = true;
    // A current exercise that failed to load at start-up stays on disk until the user puts
    // another exercise in its place.
    bool m_keepUnreadExercise = false;
};

extern TfmMain *fmMain;
