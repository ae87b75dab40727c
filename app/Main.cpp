#include "Main.h"

#include "About.h"
#include "Add.h"
#include "Beep.h"
#include "ColorValue.h"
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
#include <QMetaMethod>
#include <QWindow>

TfmMain *fmMain = nullptr;

namespace {

const QString GeneralSection = QStringLiteral("General");
const QString RussianLayout = QStringLiteral("00000419");
const QString EnglishLayout = QStringLiteral("00000409");
const QColor HintColor(74, 200, 232);
// Every pass starts over on the exercise's first line.
const qint64 FirstLine = 1;

} // namespace

TfmMain::TfmMain(const QString &programDirectory, QWidget *parent)
    : QWidget(parent, widgets::FixedDialogFrame)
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
    delete fmAdd;
    delete fmAbout;
    if (fmMain == this)
        fmMain = nullptr;
}

QString TfmMain::settingsPath() const
{
    return m_programDirectory + QStringLiteral("Settings.ini");
}

QString TfmMain::currentExercisePath() const
{
    return m_programDirectory + QStringLiteral("courent.txt");
}

int TfmMain::errorCount() const
{
    bool ok = false;
    const int count = stErrors->text().toInt(&ok);
    if (!ok)
        throw widgets::ProgramError(QStringLiteral("'%1' is not a valid integer value").arg(stErrors->text()));
    return count;
}

void TfmMain::setErrorCount(int count)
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
        FResultChanges = 0;
        FClearResults = false;
        FErrorMade = false;
        setErrorCount(0);
        widgets::setToolTipColor(HintColor);
        m_openDialog.setInitialDirectory(m_programDirectory + QStringLiteral("exercises"));
        if (QFileInfo::exists(currentExercisePath())) {
            m_keepUnreadExercise = true;
            reErz->Lines.LoadFromFile(currentExercisePath());
            m_keepUnreadExercise = false;
            emit exerciseReplaced(currentExercisePath());
        }
    });
    // Also after a failed load, so that the labels never show their names.
    setLineLabels();
}

void TfmMain::setLineLabels()
{
    lbCurrentLine->setCaption(practice::startCaption(reErz->Lines.Count()));
    lbLinesCount->setCaption(practice::linesCountCaption(reErz->Lines.Count()));
}

void TfmMain::FormActivate()
{
    edInput->setFocus();
}

bool TfmMain::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && m_activatePending) {
        m_activatePending = false;
        FormActivate();
    }
    return QWidget::event(event);
}

void TfmMain::focusWindowChanged(QWindow *focus)
{
    const QPointer<QWindow> previous = m_previousFocusWindow;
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
        reErz->Lines.SaveToFile(currentExercisePath());
    writeSettings();
}

void TfmMain::closeEvent(QCloseEvent *event)
{
    if (!isEnabled() && event->spontaneous()) {
        // The window manager asks a window that the editor or the About box keeps disabled:
        // they close first. The program's own close still goes on.
        event->ignore();
        raiseOwnedWindow();
        return;
    }
    try {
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
        const QString line = reErz->Lines[0];
        const int typed = edInput->text().size();
        if (typed >= line.size())
            return;
        const QChar expected = line.at(typed);
        emit keyChecked(expected, Key, Key == expected);
        if (Key == expected)
            return;
        if (cbBeep->isChecked())
            sound::beep();
        widgets::showMessage(practice::typingErrorMessage(Key, expected));
        FErrorMade = true;
        setErrorCount(errorCount() + 1);
    } catch (...) {
        // The key check never stops a key: whatever fails here, the key goes on to the field.
    }
}

void TfmMain::edInputChange()
{
    if (!FErrorMade && reErz->Lines[0].size() == edInput->text().size()) {
        emit lineFinished(edInput->text());
        reResult->Lines.Add(edInput->text());
        edInput->setText(QString());
        const QString finished = reErz->Lines[0];
        reErz->Lines.Delete(0);
        reErz->Lines.Add(finished);
        if (cbBeep->isChecked())
            sound::beep();
        lbCurrentLine->setCaption(practice::currentLineCaption(qint64(reResult->Lines.Count()) + 1));
    }
    if (FClearResults) {
        reResult->Lines.Clear();
        FClearResults = false;
    }
    if (FErrorMade) {
        edInput->setText(QString());
        FErrorMade = false;
    }
    announcePosition();
}

void TfmMain::announcePosition()
{
    static const QMetaMethod signal = QMetaMethod::fromSignal(&TfmMain::positionChanged);
    if (isSignalConnected(signal))
        emit positionChanged(reErz->Lines[0], int(edInput->text().size()));
}

void TfmMain::reResultChange()
{
    ++FResultChanges;
    lbCurrentLine->setCaption(practice::currentLineCaption(qint64(FResultChanges) + 1));
    const int exerciseLines = reErz->Lines.Count();
    const int results = reResult->Lines.Count();
    if (exerciseLines == 0 || results == 0 || exerciseLines != results)
        return;
    emit passCompleted(errorCount());
    if (cbBeep->isChecked())
        sound::beep();
    lbCurrentLine->setCaption(practice::currentLineCaption(FirstLine));
    widgets::showMessage(practice::completionMessage(stErrors->text()));
    FResultChanges = 0;
    FClearResults = true;
    setErrorCount(0);
}

void TfmMain::reErzChange()
{
    lbLinesCount->setCaption(practice::linesCountCaption(reErz->Lines.Count()));
    // A current line longer than the usual 70 characters can still be typed to its end.
    edInput->setTypingLimit(qMax(70, int(reErz->Lines[0].size())));
    announcePosition();
}

void TfmMain::bbNewClick()
{
    const int turns = reErz->Lines.Count() - reResult->Lines.Count();
    for (int i = 0; i < turns; ++i) {
        const QString line = reErz->Lines[0];
        reErz->Lines.Add(line);
        reErz->Lines.Delete(0);
    }
    reResult->Lines.Clear();
    setErrorCount(0);
    edInput->setText(QString());
    edInput->setFocus();
    emit passRestarted();
    if (reErz->Lines.Count() > 0) {
        lbLinesCount->setCaption(practice::linesCountCaption(reErz->Lines.Count()));
        lbCurrentLine->setCaption(QStringLiteral("Вы сейчас печатаете первую строчку"));
    }
}

void TfmMain::bbDeleteClick()
{
    if (reErz->CaretPos().y() == 0)
        edInput->clear();
    reErz->Lines.Delete(reErz->CaretPos().y());
    edInput->setFocus();
}

void TfmMain::bbDeleteAllClick()
{
    edInput->clear();
    FClearResults = true;
    edInput->setFocus();
    reErz->Lines.Clear();
    reResult->Lines.Clear();
    lbCurrentLine->setCaption(QString());
    setErrorCount(0);
    m_keepUnreadExercise = false;
    emit exerciseReplaced(QString());
}

void TfmMain::bbLoadFromFileClick()
{
    const QString file = m_openDialog.choose(this);
    if (!file.isEmpty() && QFileInfo::exists(file)) {
        reErz->Lines.LoadFromFile(file);
        takeNewExercise(file);
    } else {
        emit passRestarted();
    }
    clearResultsAndInput();
}

void TfmMain::takeNewExercise(const QString &source)
{
    m_keepUnreadExercise = false;
    edInput->setFocus();
    setErrorCount(0);
    emit exerciseReplaced(source);
}

void TfmMain::clearResultsAndInput()
{
    reResult->Lines.Clear();
    edInput->setText(QString());
}

void TfmMain::loadExercise(const QString &path)
{
    reErz->Lines.LoadFromFile(path);
    takeNewExercise(path);
    clearResultsAndInput();
}

void TfmMain::replaceExercise(const QStringList &lines, const QString &source)
{
    reErz->Lines.Assign(lines);
    takeNewExercise(source);
    clearResultsAndInput();
}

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

void TfmMain::activateSelectedLayout()
{
    if (rbRus->isChecked())
        keyboard::activate(RussianLayout);
    else if (rbEng->isChecked())
        keyboard::activate(EnglishLayout);
}

void TfmMain::readSettings()
{
    settings::IniFile::LoadResult loaded = settings::IniFile::load(settingsPath());
    if (!loaded.ok()) {
        // The preferences fall back to their defaults for this run; the file keeps the rest.
        m_keepUnreadSettings = true;
        widgets::showError(loaded.error);
    }
    FIniFile.emplace(std::move(loaded.file));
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
    settings::IniFile::LoadResult loaded = settings::IniFile::load(settingsPath());
    if (!loaded.ok())
        throw widgets::ProgramError(unableToWrite);
    FIniFile.emplace(std::move(loaded.file));
    FIniFile->writeString(GeneralSection, QStringLiteral("FormColor"), QString::number(m_formColor));
    FIniFile->writeString(GeneralSection, QStringLiteral("Beep"),
                          cbBeep->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    FIniFile->writeString(GeneralSection, QStringLiteral("Hint"),
                          cbHint->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    if (rbRus->isChecked())
        FIniFile->writeString(GeneralSection, QStringLiteral("Language"), QStringLiteral("Rus"));
    else if (rbEng->isChecked())
        FIniFile->writeString(GeneralSection, QStringLiteral("Language"), QStringLiteral("Eng"));
    const QString error = FIniFile->save(settingsPath());
    FIniFile.reset();
    if (!error.isEmpty())
        throw widgets::ProgramError(error);
}

// The editor and the About box have no owner, so that they stay enabled while this window is
// disabled; being transient for it keeps them above it all the same.
static void keepAbove(QWidget *window, QWidget *owner)
{
    window->winId();
    window->windowHandle()->setTransientParent(owner->windowHandle());
}

void TfmMain::raiseOwnedWindow()
{
    QWidget *owned = fmAdd ? static_cast<QWidget *>(fmAdd) : static_cast<QWidget *>(fmAbout);
    if (!owned)
        return;
    owned->raise();
    owned->activateWindow();
}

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
    widgets::LineList &exercise = reErz->Lines;
    for (int i = exercise.Count() - 1; i >= 0; --i) {
        if (exercise[i].isEmpty())
            exercise.Delete(i);
    }
    setErrorCount(0);
    setEnabled(true);
    if (mode == TfmAdd::AppendLines) {
        exercise.AddStrings(lines);
    } else if (mode == TfmAdd::ReplaceLines) {
        exercise.Clear();
        reResult->Lines.Clear();
        exercise.AddStrings(lines);
    }
    const bool replaced = mode != TfmAdd::HandNothingBack;
    if (replaced && !lines.isEmpty())
        m_keepUnreadExercise = false;
    edInput->setFocus();
    lbCurrentLine->setCaption(practice::startCaption(exercise.Count()));
    fmAdd = nullptr;
    activateSelectedLayout();
    if (replaced)
        emit exerciseReplaced(QString());
}

void TfmMain::bbAddClick()
{
    ShowEditor();
    fmAdd->composeLinesToAdd();
}

void TfmMain::bbEditClick()
{
    ShowEditor();
    fmAdd->editLines(reErz->Lines.toStringList());
}

void TfmMain::bbAboutClick()
{
    fmAbout = new TfmAbout();
    connect(fmAbout, &TfmAbout::closed, this, [this] { setEnabled(true); });
    setEnabled(false);
    keepAbove(fmAbout, this);
    fmAbout->show();
}
