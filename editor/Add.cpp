// SPDX-License-Identifier: GPL-3.0-or-later
#include "Add.h"

#include "ExerciseFile.h"
#include "FittingText.h"
#include "Guard.h"
#include "ProgramError.h"
#include "WindowFrame.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScrollBar>

// Runs the exercise editor: text from edAdd is put into reAdd as lines, which can be saved to a
// file or handed back. The opener picks what closing does with composeLinesToAdd() or editLines();
// without either, FCloseMode stays HandNothingBack. Closing goes through closeEvent() to
// FormClose(), which emits the lines and the mode before the window is deleted. Keys reach their
// handlers by two ways: the input fields' own signals, and eventFilter() for the buttons and the
// view.
QPointer<TfmAdd> fmAdd;

namespace {

const QChar Space = QLatin1Char(' ');
const QChar LastDigit = QLatin1Char('9');

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The count fields take digits and the punctuation before them; anything else becomes the
// copy command, which inserts nothing.
void keepCountCharacter(QChar &key)
{
    // Compared by character code: "a" (97) lies above "9" (57) and is replaced, while "-" (45) and
    // control characters such as backspace (8) pass. The text can therefore still be no number,
    // and its readers have to check it.
    if (key == Space || key > LastDigit)
        key = QChar(widgets::InputField::Copy);
}

// Throws for text that is no integer or does not fit an int. Empty text fails too, so a caller
// that gives an empty field a meaning must test for it first.
int integerValue(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        throw widgets::ProgramError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

} // namespace

TfmAdd::TfmAdd(const QString &programDirectory, QWidget *parent)
    : QWidget(parent, widgets::OwnedDialogFrame)
    , m_saveDialog({QStringLiteral("sdSave"),
                    QFileDialog::AcceptSave,
                    {QStringLiteral("Текстовой файл (*.txt)"), QStringLiteral("Все файлы (*)")},
                    {}})
{
    setupUi(this);
    // The window deletes itself once a close is accepted, so nothing may use it after that; fmAdd,
    // being a QPointer, turns null by itself.
    setAttribute(Qt::WA_DeleteOnClose);
    widgets::centreOnScreen(this);

    // Plain labels fit their text, whatever font stands in for the one the window names; the
    // other controls' texts are drawn smaller where that font runs wider than their room.
    lbLineDefNote->adjustSize();
    widgets::fitTexts(this, {bbLineDefNumber});
    QPalette numberPalette = bbLineDefNumber->palette();
    numberPalette.setColor(QPalette::WindowText, Qt::black);
    bbLineDefNumber->setPalette(numberPalette);

    widgets::connectHandler(reAdd, &widgets::LineView::changed, this, &TfmAdd::reAddChange);
    widgets::connectHandler(bbAdd, &QPushButton::clicked, this, &TfmAdd::bbAddClick);
    widgets::connectHandler(bbMultiple, &QPushButton::clicked, this, &TfmAdd::bbMultipleClick);
    widgets::connectHandler(Button1, &QPushButton::clicked, this, &TfmAdd::Button1Click);
    widgets::connectHandler(bbInsert, &QPushButton::clicked, this, &TfmAdd::bbInsertClick);
    widgets::connectHandler(bbDelete, &QPushButton::clicked, this, &TfmAdd::bbDeleteClick);
    widgets::connectHandler(bbDeleteAll, &QPushButton::clicked, this, &TfmAdd::bbDeleteAllClick);
    widgets::connectHandler(bbSaveToFile, &QPushButton::clicked, this, &TfmAdd::bbSaveToFileClick);
    widgets::connectHandler(bbClose, &QPushButton::clicked, this, &TfmAdd::bbCancelClick);

    connectKeyDown(edAdd, &TfmAdd::edAddKeyDown);
    connectKeyDown(edLinesCount, &TfmAdd::edLinesCountKeyDown);
    connectKeyDown(edMultCount, &TfmAdd::edMultCountKeyDown);
    edLinesCount->setKeyPressHandler([this](QChar &key) { edLinesCountKeyPress(key); });
    edMultCount->setKeyPressHandler([this](QChar &key) { edMultCountKeyPress(key); });

    // Buttons and the view report their keys through this window, and the keys go on to them.
    reAdd->installEventFilter(this);
    // Links each button to its key handler. A button missing here gets no handler from
    // eventFilter(), so Escape on it would not lead back to the input.
    const std::pair<QPushButton *, KeyDownHandler> buttonKeys[] = {
        {bbAdd, &TfmAdd::bbAddKeyDown},
        {bbMultiple, &TfmAdd::bbMultipleKeyDown},
        {bbDelete, &TfmAdd::bbDeleteKeyDown},
        {bbDeleteAll, &TfmAdd::bbDeleteAllKeyDown},
        {bbSaveToFile, &TfmAdd::bbSaveToFileKeyDown},
        {Button1, &TfmAdd::Button1KeyDown},
        {bbInsert, &TfmAdd::bbInsertKeyDown},
        {bbClose, &TfmAdd::bbCloseKeyDown},
    };
    for (const auto &[button, handler] : buttonKeys) {
        m_buttonKeyDown.insert(button, handler);
        button->installEventFilter(this);
    }

    edAdd->setFocus();
    FormCreate(programDirectory);
}

TfmAdd::~TfmAdd() = default;

void TfmAdd::composeLinesToAdd()
{
    FCloseMode = AppendLines;
}

// Appends to what reAdd already holds, so it is meant for a fresh editor: a second call would
// leave both sets of lines.
void TfmAdd::editLines(const QStringList &lines)
{
    reAdd->Lines.AddStrings(lines);
    FCloseMode = ReplaceLines;
}

void TfmAdd::setFormColor(const QColor &color)
{
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::Window, color);
    setPalette(windowPalette);
}

// The field's signal carries the key and modifiers, and the handler runs inside runHandler() as
// those started from eventFilter() do.
void TfmAdd::connectKeyDown(widgets::InputField *field, KeyDownHandler handler)
{
    connect(field, &widgets::InputField::keyDown, this, [this, handler](int key, Qt::KeyboardModifiers modifiers) {
        widgets::runHandler([&] { (this->*handler)(key, modifiers); });
    });
}

void TfmAdd::runKeyDown(KeyDownHandler handler, const QKeyEvent &event)
{
    widgets::runHandler([&] { (this->*handler)(event.key(), event.modifiers()); });
}

// Handlers run first, then the base class returns false, which lets the key reach the control
// itself. For an object not in the table value() gives a null handler, and nothing runs.
bool TfmAdd::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto &keyEvent = *static_cast<QKeyEvent *>(event);
        if (watched == reAdd)
            runKeyDown(&TfmAdd::reAddKeyDown, keyEvent);
        else if (const KeyDownHandler handler = m_buttonKeyDown.value(watched))
            runKeyDown(handler, keyEvent);
    }
    return QWidget::eventFilter(watched, event);
}

bool TfmAdd::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(event);
}

void TfmAdd::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FormActivate();
}

// The lines are handed over here while the controls still exist. Accepting the event then lets the
// close go on to the deletion.
void TfmAdd::closeEvent(QCloseEvent *event)
{
    widgets::runHandler([this] { FormClose(); });
    event->accept();
}

void TfmAdd::FormCreate(const QString &programDirectory)
{
    m_saveDialog.setInitialDirectory(programDirectory + QStringLiteral("exercises"));
    showLineCount();
}

void TfmAdd::FormActivate()
{
    showLineCount();
}

void TfmAdd::reAddChange()
{
    showLineCount();
}

void TfmAdd::showLineCount()
{
    bbLineDefNumber->setText(QString::number(reAdd->Lines.Count()));
    // The label keeps its old size when its text changes, so going from 9 to 10 lines would cut
    // the number without this.
    bbLineDefNumber->adjustSize();
}

// The mode has to be set before close(), which emits the lines before it returns. Closing by the
// window frame does not pass here and keeps the mode chosen at opening, so there the lines do
// count.
void TfmAdd::bbCancelClick()
{
    FCloseMode = HandNothingBack;
    close();
}

void TfmAdd::FormClose()
{
    // The receiver runs the close's steps on the exercise, in their order.
    emit linesHandedBack(FCloseMode, reAdd->Lines.toStringList());
}

// Adds the input as one line, or as many times as edLinesCount says: "3" adds three equal lines.
// The input is cleared and focused again for the next line.
void TfmAdd::bbAddClick()
{
    if (edAdd->text().isEmpty()) {
        edAdd->setFocus();
        return;
    }
    if (edLinesCount->text().isEmpty()) {
        reAdd->Lines.Add(edAdd->text());
        edAdd->clear();
    } else {
        // A count that is no number adds nothing and leaves everything as it was.
        bool ok = false;
        const int count = edLinesCount->text().toInt(&ok);
        if (!ok)
            return;
        for (int i = 0; i < count; ++i)
            reAdd->Lines.Add(edAdd->text());
        edAdd->clear();
    }
    edAdd->setFocus();
    // Scrolls to the new line after a single addition only; with a count the view stays where it
    // was.
    if (edLinesCount->text().isEmpty())
        reAdd->verticalScrollBar()->setValue(reAdd->verticalScrollBar()->maximum());
}

// Repeats the input within its own field. With a typing limit of 60, "ab " fits 20 times: a count
// of 5 gives five copies, while 25 or an empty count gives 20. A count that is no number throws
// before the text is touched.
void TfmAdd::bbMultipleClick()
{
    const QString pattern = edAdd->text();
    // Also protects CopiesThatFit(), which divides by the pattern's length.
    if (pattern.isEmpty())
        return;
    const int fit = CopiesThatFit(pattern);
    const int copies = edMultCount->text().isEmpty() ? fit : integerValue(edMultCount->text());
    if (copies < fit)
        RepeatInput(pattern, copies);
    else
        FillInput(pattern, fit);
    const QString filled = edAdd->text();
    // A pattern may end with a space to part its copies; the one left after the last copy is taken
    // off.
    if (filled.endsWith(Space))
        edAdd->setText(filled.chopped(1));
}

// Whole copies only: a limit of 60 and a pattern of 7 characters give 8.
int TfmAdd::CopiesThatFit(const QString &pattern) const
{
    return edAdd->typingLimit() / int(pattern.size());
}

// The input already holds the pattern once, so one copy fewer is appended: 5 copies need 4 more.
// For 1 or less the loop does not run and the text stays as it is.
void TfmAdd::RepeatInput(const QString &pattern, int copies)
{
    appendCopies(pattern, copies - 1);
}

void TfmAdd::FillInput(const QString &pattern, int copies)
{
    appendCopies(pattern, copies - 1);
}

void TfmAdd::appendCopies(const QString &pattern, int copies)
{
    for (int i = 0; i < copies; ++i)
        edAdd->setText(edAdd->text() + pattern);
}

void TfmAdd::Button1Click()
{
    edAdd->clear();
    edAdd->setFocus();
}

// The position is the caret's row in reAdd, not in the input. The input is cleared afterwards, but
// the focus isn't moved as bbAddClick() does.
void TfmAdd::bbInsertClick()
{
    if (edAdd->text().isEmpty())
        return;
    reAdd->Lines.Insert(reAdd->CaretPos().y(), edAdd->text());
    edAdd->clear();
}

// Acts on the caret's row, as Ctrl+Y in the view does through reAddKeyDown().
void TfmAdd::bbDeleteClick()
{
    reAdd->Lines.Delete(reAdd->CaretPos().y());
}

void TfmAdd::bbDeleteAllClick()
{
    reAdd->Lines.Clear();
    edAdd->setFocus();
}

// Saving leaves FCloseMode alone, so a later close still hands the lines back as chosen at
// opening. A failed save throws with the reason, and the lines stay in the editor.
void TfmAdd::bbSaveToFileClick()
{
    const QString file = m_saveDialog.choose(this);
    if (file.isEmpty())
        return;
    if (const outcome::Result<> saved = exercise::save(file, reAdd->Lines.toStringList()); !saved)
        throw widgets::ProgramError(saved.error());
    edAdd->setFocus();
}

void TfmAdd::reAddKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    // The modifier is tested as a bit, so Ctrl+Shift+Y deletes the row as well.
    if (Key == Qt::Key_Y && (Shift & Qt::ControlModifier))
        reAdd->Lines.Delete(reAdd->CaretPos().y());
}

void TfmAdd::edAddKeyDown(int Key, Qt::KeyboardModifiers)
{
    if (isEnter(Key))
        bbAddClick();
}

// Enter uses click(), so it takes the same path as the mouse and does nothing while the button is
// disabled. Escape only moves the focus back to the input.
void TfmAdd::edLinesCountKeyDown(int Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_Escape)
        edAdd->setFocus();
    if (isEnter(Key))
        bbAdd->click();
}

void TfmAdd::edMultCountKeyDown(int Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_Escape)
        edAdd->setFocus();
    if (isEnter(Key))
        bbMultiple->click();
}

// The other buttons' handlers all forward here: Escape returns to the input and does not close the
// window.
void TfmAdd::bbCloseKeyDown(int Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_Escape)
        edAdd->setFocus();
}

void TfmAdd::bbAddKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    bbCloseKeyDown(Key, Shift);
}

void TfmAdd::bbMultipleKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    bbCloseKeyDown(Key, Shift);
}

void TfmAdd::bbDeleteKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    bbCloseKeyDown(Key, Shift);
}

void TfmAdd::bbDeleteAllKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    bbCloseKeyDown(Key, Shift);
}

void TfmAdd::bbSaveToFileKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    bbCloseKeyDown(Key, Shift);
}

void TfmAdd::Button1KeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    bbCloseKeyDown(Key, Shift);
}

void TfmAdd::bbInsertKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    bbCloseKeyDown(Key, Shift);
}

// The key comes by reference, so replacing it changes what the field gets.
void TfmAdd::edLinesCountKeyPress(QChar &Key)
{
    keepCountCharacter(Key);
}

// A text that passes this filter but is no number, such as "-", makes integerValue() throw in
// bbMultipleClick().
void TfmAdd::edMultCountKeyPress(QChar &Key)
{
    keepCountCharacter(Key);
}
