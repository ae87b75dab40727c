// SPDX-License-Identifier: GPL-3.0-or-later
#include "Main.h"

#include "About.h"
#include "Add.h"
#include "Beep.h"
#include "ColorValue.h"
#include "ExerciseFiles.h"
#include "FittingText.h"
#include "Guard.h"
#include "KeyboardLayout.h"
#include "Messages.h"
#include "PracticeTexts.h"
#include "ProgramError.h"
#include "ToolTips.h"
#include "WindowFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDialog>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <QWindow>

// Set by the constructor and cleared by the destructor; it does not own the window.
TfmMain *fmMain = nullptr;

namespace {

const QString GeneralSection = QStringLiteral("General");
const QString RussianLayout = QStringLiteral("00000419");
const QString EnglishLayout = QStringLiteral("00000409");
const QColor HintColor(74, 200, 232);

} // namespace

TfmMain::TfmMain(const QString &programDirectory, QWidget *parent)
    : QWidget(parent, widgets::FixedDialogFrame)
    , FClearResults(m_practice.carry().clearResults)
    , FResultChanges(m_practice.carry().resultChanges)
    , FErrorMade(m_practice.carry().errorMade)
    , m_programDirectory(programDirectory)
    , m_formColor(settings::colorvalue::ButtonFace)
    , m_openDialog({QStringLiteral("odOpen"),
                    QFileDialog::AcceptOpen,
                    {QStringLiteral("Текстовые файлы (*.txt)"), QStringLiteral("Все файлы (*)")},
                    {}})
{
    setupUi(this);
    fmMain = this;
    widgets::centreOnScreen(this);

    // Plain labels fit their text, whatever font stands in for the one the window names; the
    // texts of the other controls are drawn smaller where that font runs wider than their room.
    lbTape->adjustSize();
    widgets::fitTexts(this);
    m_errorCountFont = stErrors->font();

    edInput->setKeyPressHandler([this](QChar &key) { edInputKeyPress(key); });
    widgets::connectHandler(edInput, &widgets::InputField::changed, this, &TfmMain::edInputChange);
    widgets::connectHandler(reResult, &widgets::LineView::changed, this, &TfmMain::reResultChange);
    widgets::connectHandler(reErz, &widgets::LineView::changed, this, &TfmMain::reErzChange);
    connectPractice();

    widgets::connectHandler(bbAdd, &QPushButton::clicked, this, &TfmMain::bbAddClick);
    widgets::connectHandler(bbEdit, &QPushButton::clicked, this, &TfmMain::bbEditClick);
    widgets::connectHandler(bbLoadFromFile, &QPushButton::clicked, this, &TfmMain::bbLoadFromFileClick);
    widgets::connectHandler(bbDelete, &QPushButton::clicked, this, &TfmMain::bbDeleteClick);
    widgets::connectHandler(bbDeleteAll, &QPushButton::clicked, this, &TfmMain::bbDeleteAllClick);
    widgets::connectHandler(bbColor, &QPushButton::clicked, this, &TfmMain::bbColorClick);
    widgets::connectHandler(bbAbout, &QPushButton::clicked, this, &TfmMain::bbAboutClick);
    widgets::connectHandler(bbNew, &QPushButton::clicked, this, &TfmMain::bbNewClick);
    widgets::connectHandler(cbHint, &QCheckBox::clicked, this, &TfmMain::cbHintClick);
    widgets::connectHandler(bbClose, &QPushButton::clicked, this, &TfmMain::bbCloseClick);
    widgets::connectHandler(rbRus, &QRadioButton::clicked, this, &TfmMain::rbRusClick);
    widgets::connectHandler(rbEng, &QRadioButton::clicked, this, &TfmMain::rbEngClick);
    connect(bbStatistics, &QPushButton::clicked, this, &TfmMain::statisticsRequested);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &TfmMain::focusWindowChanged);

    // The desktop session may end without closing the window; the exercise is kept anyway.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] {
        try {
            saveProgramFiles();
        } catch (const widgets::ProgramError &) {
            // Nobody is left to tell: the session is ending.
        }
    });

    FormCreate();
}

TfmMain::~TfmMain()
{
    // The controls outlive the practice; whatever they do from here on is not the practice's.
    edInput->disconnect(this);
    reResult->disconnect(this);
    reErz->disconnect(this);
    delete fmAdd;
    delete fmAbout;
    if (fmMain == this)
        fmMain = nullptr;
}

// The file name is appended without a separator, so m_programDirectory has to end with one.
QString TfmMain::settingsPath() const
{
    return m_programDirectory + QStringLiteral("Settings.ini");
}

QString TfmMain::currentExercisePath() const
{
    return m_programDirectory + QStringLiteral("courent.txt");
}

void TfmMain::connectPractice()
{
    using practice::Exercise;
    using practice::Practice;
    Exercise &exercise = m_practice.exercise();
    connect(&exercise, &Exercise::appended, this,
            [this](const QString &line) { showPractice([&] { reErz->Lines.Add(line); }); });
    connect(&exercise, &Exercise::appendedLines, this,
            [this](const QStringList &lines) { showPractice([&] { reErz->Lines.AddStrings(lines); }); });
    connect(&exercise, &Exercise::removed, this,
            [this](int index) { showPractice([&] { reErz->Lines.Delete(index); }); });
    connect(&exercise, &Exercise::cleared, this, [this] { showPractice([&] { reErz->Lines.Clear(); }); });
    connect(&exercise, &Exercise::assigned, this,
            [this](const QStringList &lines) { showPractice([&] { reErz->Lines.Assign(lines); }); });
    connect(&m_practice, &Practice::exerciseChanged, this, &TfmMain::showExerciseChange);
    connect(&m_practice, &Practice::resultAppended, this,
            [this](const QString &line) { showPractice([&] { reResult->Lines.Add(line); }); });
    connect(&m_practice, &Practice::resultsCleared, this, [this] { showPractice([&] { reResult->Lines.Clear(); }); });
    connect(&m_practice, &Practice::inputEmptied, this, [this] { showPractice([&] { edInput->setText(QString()); }); });
    connect(&m_practice, &Practice::errorsChanged, this, &TfmMain::showErrorCount);
    connect(&m_practice, &Practice::currentLineCaptionChanged, lbCurrentLine, &widgets::ShadowLabel::setCaption);
    connect(&m_practice, &Practice::beepDue, this, [this] {
        if (cbBeep->isChecked())
            sound::beep();
    });
    connect(&m_practice, &Practice::messageDue, this, [](const QString &text) { widgets::showMessage(text); });
}

template <typename Change>
void TfmMain::showPractice(Change change)
{
    const QScopedValueRollback<bool> showing(m_showingPractice, true);
    change();
}

void TfmMain::showErrorCount(int count)
{
    const QString text = QString::number(count);
    // The count grows to the right as it gets longer, and back; its place and height stay. Up
    // to the window's edge: a count wider than that is drawn smaller.
    const int room = width() - stErrors->x();
    const int besideText = stErrors->width() - widgets::textRoom(stErrors);
    stErrors->setFont(widgets::fittingFont(m_errorCountFont, text, room - besideText));
    stErrors->setText(text);
    stErrors->resize(qBound(stErrors->minimumWidth(), stErrors->sizeHint().width(), room), stErrors->height());
    // A screen reader reads the count itself, not only what it stands for.
    stErrors->setAccessibleName(QStringLiteral("Ошибки: %1").arg(text));
}

void TfmMain::FormCreate()
{
    widgets::runHandler([this] {
        readSettings();
        // The practice is new: no changes of the results, neither flag set.
        setErrorCount(0);
        widgets::setToolTipColor(HintColor);
        m_openDialog.setInitialDirectory(m_programDirectory + QStringLiteral("exercises"));
        // A link that leads nowhere is tried as well, so that it is said.
        if (QFileInfo::exists(currentExercisePath()) || QFileInfo(currentExercisePath()).isSymLink()) {
            m_keepUnreadExercise = true;
            qsizetype lines = 0;
            {
                const QStringList read = readExerciseFile(currentExercisePath());
                lines = read.size();
                m_practice.exercise().assign(read);
            }
            releaseHeapAfterReading(lines);
            m_keepUnreadExercise = false;
            m_practice.announceExercise(currentExercisePath());
        }
    });
    // Also after a failed load, so that the labels never show their names.
    setLineLabels();
}

void TfmMain::setLineLabels()
{
    lbCurrentLine->setCaption(practice::startCaption(m_practice.exercise().count()));
    lbLinesCount->setCaption(practice::linesCountCaption(m_practice.exercise().count()));
}

void TfmMain::FormActivate()
{
    edInput->setFocus();
}

bool TfmMain::event(QEvent *event)
{
    // The second half of changeEvent(): the window was enabled while another one was active, so
    // the focus had to wait until now.
    if (event->type() == QEvent::WindowActivate && m_activatePending) {
        m_activatePending = false;
        FormActivate();
    }
    return QWidget::event(event);
}

// Compares the window that had the focus before with the one that has it now, to tell where the
// user is coming from.
void TfmMain::focusWindowChanged(QWindow *focus)
{
    // Guarded, because the previous window may have been destroyed since.
    const QPointer<QWindow> previous = m_previousFocusWindow;
    // Stored before the checks below, so that losing the focus to another program, reported as
    // null, is remembered too. Going from the statistics to another program and then here leaves
    // previous null, and the focus is not moved.
    m_previousFocusWindow = focus;
    if (!focus || focus != windowHandle() || !previous || !isEnabled())
        return;
    // Back from a window of the program's own that the user works in beside this one (the
    // statistics): the input takes the focus, as it does back from the editor. Back from a
    // dialog or message box, or from another program, the focus stays where it was.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window != this && window->windowHandle() == previous && !qobject_cast<QDialog *>(window)) {
            FormActivate();
            return;
        }
    }
}

void TfmMain::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange && isEnabled()) {
        // Coming back from the editor or the About box.
        m_activatePending = !isActiveWindow();
        if (isActiveWindow())
            FormActivate();
    }
    QWidget::changeEvent(event);
}

void TfmMain::bbCloseClick()
{
    close();
}

void TfmMain::saveProgramFiles()
{
    if (!m_keepUnreadExercise)
        writeExerciseFile(currentExercisePath(), m_practice.exercise().lines());
    writeSettings();
}

void TfmMain::closeEvent(QCloseEvent *event)
{
    // Only a close that comes from the window system is spontaneous; one made by calling close()
    // is not.
    if (!isEnabled() && event->spontaneous()) {
        // The window manager asks a window that the editor or the About box keeps disabled:
        // they close first. The program's own close still goes on.
        event->ignore();
        // Shows the user which window has to be closed first.
        raiseOwnedWindow();
        return;
    }
    try {
        // A failure is shown and leaves the choice to the user: refusing to quit without saving
        // cancels the close, agreeing goes on to it.
        saveProgramFiles();
    } catch (const widgets::ProgramError &error) {
        widgets::showError(error.message());
        // A folder the program cannot write to must not keep the user from quitting.
        if (!widgets::askYesNo(QStringLiteral("Выйти без сохранения?"))) {
            event->ignore();
            return;
        }
    }
    // An editor still open goes without handing anything back.
    delete fmAdd;
    event->accept();
}

void TfmMain::edInputKeyPress(QChar &Key)
{
    try {
        m_practice.keyPressed(Key);
    } catch (...) {
        // The key check never stops a key: whatever fails here, the key goes on to the field.
    }
}

// The three change handlers pass on what changed in a control; a change made on the
// practice's word has been answered by the practice already.
void TfmMain::edInputChange()
{
    if (!m_showingPractice)
        m_practice.inputChanged(edInput->text());
}

void TfmMain::reResultChange()
{
    if (!m_showingPractice)
        m_practice.resultsShown(reResult->Lines.Count());
}

void TfmMain::reErzChange()
{
    // Lines changed in the view by someone else are the practice's exercise from here on.
    if (!m_showingPractice)
        m_practice.exercise().takeShown(reErz->Lines.toStringList());
}

void TfmMain::showExerciseChange()
{
    lbLinesCount->setCaption(practice::linesCountCaption(m_practice.exercise().count()));
    // A current line longer than the usual 70 characters can still be typed to its end.
    edInput->setTypingLimit(m_practice.inputLimit());
}

void TfmMain::bbNewClick()
{
    m_practice.restart();
    edInput->setFocus();
    const int lines = m_practice.exercise().count();
    if (lines > 0) {
        lbLinesCount->setCaption(practice::linesCountCaption(lines));
        lbCurrentLine->setCaption(practice::restartCaption());
    }
}

void TfmMain::bbDeleteClick()
{
    if (reErz->CaretPos().y() == 0)
        m_practice.emptyInput();
    m_practice.exercise().remove(reErz->CaretPos().y());
    edInput->setFocus();
}

void TfmMain::bbDeleteAllClick()
{
    m_keepUnreadExercise = false;
    m_practice.deleteAll();
    edInput->setFocus();
}

void TfmMain::bbLoadFromFileClick()
{
    const QString file = m_openDialog.choose(this);
    if (!file.isEmpty() && QFileInfo::exists(file))
        loadExercise(file);
    else
        m_practice.dropResults();
}

void TfmMain::loadExercise(const QString &path)
{
    qsizetype lines = 0;
    {
        const QStringList read = readExerciseFile(path);
        lines = read.size();
        replaceExercise(read, path);
    }
    releaseHeapAfterReading(lines);
}

void TfmMain::replaceExercise(const QStringList &lines, const QString &source)
{
    m_keepUnreadExercise = false;
    m_practice.replaceExercise(lines, source);
    edInput->setFocus();
}

// Keeps the number itself for the settings file and shows the colour it stands for. It is resolved
// against the application's palette, not this window's, which is the one being changed.
void TfmMain::setFormColor(qint32 value)
{
    m_formColor = value;
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::Window, settings::colorvalue::toColor(value, QApplication::palette()));
    setPalette(windowPalette);
    QPalette errorsPalette = stErrors->palette();
    errorsPalette.setColor(QPalette::Window, windowPalette.color(QPalette::Window));
    stErrors->setPalette(errorsPalette);
}

void TfmMain::bbColorClick()
{
    QColorDialog dialog(m_lastChosenColor, this);
    dialog.setObjectName(QStringLiteral("cdColor"));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    // Cancelling keeps both the window's colour and the colour the dialog starts from next time.
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_lastChosenColor = dialog.currentColor();
    setFormColor(settings::colorvalue::fromColor(m_lastChosenColor));
}

void TfmMain::cbHintClick()
{
    widgets::setToolTipsEnabled(cbHint->isChecked());
}

void TfmMain::rbRusClick()
{
    keyboard::activate(RussianLayout);
}

void TfmMain::rbEngClick()
{
    keyboard::activate(EnglishLayout);
}

// With neither button checked, the current layout stays.
void TfmMain::activateSelectedLayout()
{
    if (rbRus->isChecked())
        keyboard::activate(RussianLayout);
    else if (rbEng->isChecked())
        keyboard::activate(EnglishLayout);
}

void TfmMain::readSettings()
{
    outcome::Result<settings::IniFile> loaded = settings::IniFile::load(settingsPath());
    if (!loaded) {
        // The preferences fall back to their defaults for this run; the file keeps the rest.
        m_keepUnreadSettings = true;
        widgets::showError(loaded.error());
    }
    FIniFile.emplace(loaded ? std::move(loaded).value() : settings::IniFile());
    setFormColor(qint32(FIniFile->readInteger(GeneralSection, QStringLiteral("FormColor"), m_formColor)));
    cbBeep->setChecked(FIniFile->readInteger(GeneralSection, QStringLiteral("Beep"), 1) != 0);
    cbHint->setChecked(FIniFile->readInteger(GeneralSection, QStringLiteral("Hint"), 1) != 0);
    widgets::setToolTipsEnabled(cbHint->isChecked());
    const QString language = QStringLiteral("Language");
    if (FIniFile->readString(GeneralSection, language).value_or(QStringLiteral("Rus")) == QLatin1String("Rus")) {
        rbRus->setChecked(true);
        keyboard::activate(RussianLayout);
    }
    if (FIniFile->readString(GeneralSection, language).value_or(QStringLiteral("Rus")) == QLatin1String("Eng")) {
        rbEng->setChecked(true);
        keyboard::activate(EnglishLayout);
    }
    FIniFile.reset();
}

void TfmMain::writeSettings()
{
    const QString unableToWrite = QStringLiteral("Unable to write to %1").arg(settingsPath());
    if (m_keepUnreadSettings)
        throw widgets::ProgramError(unableToWrite);
    outcome::Result<settings::IniFile> loaded = settings::IniFile::load(settingsPath());
    if (!loaded)
        throw widgets::ProgramError(unableToWrite);
    FIniFile.emplace(std::move(loaded).value());
    FIniFile->writeString(GeneralSection, QStringLiteral("FormColor"), QString::number(m_formColor));
    FIniFile->writeString(GeneralSection, QStringLiteral("Beep"),
                          cbBeep->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    FIniFile->writeString(GeneralSection, QStringLiteral("Hint"),
                          cbHint->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    if (rbRus->isChecked())
        FIniFile->writeString(GeneralSection, QStringLiteral("Language"), QStringLiteral("Rus"));
    else if (rbEng->isChecked())
        FIniFile->writeString(GeneralSection, QStringLiteral("Language"), QStringLiteral("Eng"));
    const outcome::Result<> saved = FIniFile->save(settingsPath());
    FIniFile.reset();
    if (!saved)
        throw widgets::ProgramError(saved.error());
}

// The editor and the About box have no owner, so that they stay enabled while this window is
// disabled; being transient for it keeps them above it all the same.
static void keepAbove(QWidget *window, QWidget *owner)
{
    // Asking for the id creates the native window; before that windowHandle() may be null, since
    // the window has not been shown yet.
    window->winId();
    window->windowHandle()->setTransientParent(owner->windowHandle());
}

void TfmMain::raiseOwnedWindow()
{
    // The editor and the About box are opened from this window, which each of them disables, so at
    // most one is expected here.
    QWidget *owned = fmAdd ? static_cast<QWidget *>(fmAdd) : static_cast<QWidget *>(fmAbout);
    if (!owned)
        return;
    owned->raise();
    owned->activateWindow();
}

// Creates and shows an empty editor; the caller then tells it what to do, which is possible only
// once fmAdd is set. The window stays disabled until takeEditorLines().
void TfmMain::ShowEditor()
{
    setEnabled(false);
    fmAdd = new TfmAdd(m_programDirectory);
    connect(fmAdd, &TfmAdd::linesHandedBack, this, [this](TfmAdd::CloseMode mode, const QStringList &lines) {
        widgets::runHandler([&] { takeEditorLines(mode, lines); });
    });
    keepAbove(fmAdd, this);
    fmAdd->show();
    fmAdd->setFormColor(settings::colorvalue::toColor(m_formColor, QApplication::palette()));
}

void TfmMain::takeEditorLines(TfmAdd::CloseMode mode, const QStringList &lines)
{
    practice::Exercise &exercise = m_practice.exercise();
    for (int i = exercise.count() - 1; i >= 0; --i) {
        if (exercise.line(i).isEmpty())
            exercise.remove(i);
    }
    setErrorCount(0);
    setEnabled(true);
    if (mode == TfmAdd::AppendLines) {
        exercise.append(lines);
    } else if (mode == TfmAdd::ReplaceLines) {
        exercise.clear();
        m_practice.clearResults();
        exercise.append(lines);
    }
    const bool replaced = mode != TfmAdd::HandNothingBack;
    if (replaced && !lines.isEmpty())
        m_keepUnreadExercise = false;
    edInput->setFocus();
    lbCurrentLine->setCaption(practice::startCaption(exercise.count()));
    fmAdd = nullptr;
    activateSelectedLayout();
    if (replaced)
        m_practice.announceExercise(QString());
}

void TfmMain::bbAddClick()
{
    ShowEditor();
    fmAdd->composeLinesToAdd();
}

void TfmMain::bbEditClick()
{
    ShowEditor();
    fmAdd->editLines(m_practice.exercise().lines());
}

void TfmMain::bbAboutClick()
{
    fmAbout = new TfmAbout();
    // Closing the box is what enables this window again. Naming this window as the receiver ends
    // the connection if it is destroyed first.
    connect(fmAbout, &TfmAbout::closed, this, [this] { setEnabled(true); });
    setEnabled(false);
    keepAbove(fmAbout, this);
    fmAbout->show();
}
