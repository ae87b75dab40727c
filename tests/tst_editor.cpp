// SPDX-License-Identifier: GPL-3.0-or-later
#include "Add.h"
#include "Application.h"
#include "ExerciseFile.h"
#include "KeyboardLayout.h"
#include "Main.h"
#include "TestSupport.h"
#include "WindowFixture.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QWindow>
#include <QtTest>

#include <memory>

namespace {

// Expected in lbCurrentLine once the exercise handed back has at least one line; for an empty
// exercise the caption is expected to be empty.
const QString FirstLineCaption = QStringLiteral("Вы сейчас печатаете 1 строчку");
const QString EditorLine = QStringLiteral("новая строка");
const QString TextFilter = QStringLiteral("Текстовой файл (*.txt)");
const QString AllFilesFilter = QStringLiteral("Все файлы (*)");
const QStringList TwoLines{QStringLiteral("раз"), QStringLiteral("два")};
const QStringList ThreeLines{QStringLiteral("раз"), QStringLiteral("два"), QStringLiteral("три")};
// Long enough for patterns of any length up to a full line.
const QString Characters = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ!?.,-+*/");

// No character occurs twice in the source string, so a lost, moved or repeated one shows up in a
// comparison.
QString pattern(int length)
{
    return Characters.left(length);
}

void placeCaret(widgets::LineView *view, int line)
{
    view->setTextCursor(QTextCursor(view->document()->findBlockByNumber(line)));
}

// Counts from 1, so numberedLines(2) gives "строка 1" and "строка 2", and a count of 0 gives an
// empty list.
QStringList numberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("строка %1").arg(i);
    return lines;
}

} // namespace

// What the user does in the editor before closing it, and how they close it.
enum class Editing { Nothing, AddLine, DeleteAll };
// CloseBox is played by close() and Cancel by a click on bbClose. The first hands the editor's
// lines over, the second drops them.
enum class Closer { CloseBox, Cancel };
// addColumn() and QFETCH() carry values as meta types, so both enums need these declarations. The
// macro has to stand at global scope, which is why the enums are outside the unnamed namespace.
Q_DECLARE_METATYPE(Editing)
Q_DECLARE_METATYPE(Closer)

class TstEditor : public QObject, private WindowFixture
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test, while init() and cleanup() run around each
    // data row.
    void initTestCase() { setUpApplication(*qApp); }
    void init();
    void cleanup();

    // Qt Test pairs slots by name: a slot ending in _data fills the table, and the slot with the
    // same name without the ending runs once per row. Renaming one of a pair without the other
    // breaks the link.
    void controlsSitWhereTheWindowPutsThem_data();
    void controlsSitWhereTheWindowPutsThem();
    void windowIsAFixedDialogInTheScreenCentre();
    void tabOrderFollowsTheControls();
    void editorTakesTheMainWindowsColour();
    void lineCountFollowsTheEditor();

    void closeHandsTheLinesBack_data();
    void closeHandsTheLinesBack();
    void closeActivatesTheSelectedLayout_data();
    void closeActivatesTheSelectedLayout();
    void everyOpeningMakesANewEditor();
    void mainWindowCloseDiscardsTheEditor();
    void editorStaysAboveTheMainWindow();
    void desktopCloseOfTheMainWindowWaitsForTheEditor();
    void undoKeepsTheLinesTheProgramPutThere();
    void everyTypedLineBreakEndsALine_data();
    void everyTypedLineBreakEndsALine();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void altKeysTypeNothingInTheEditor_data();
    void altKeysTypeNothingInTheEditor();

    void addPutsTheInputIntoTheEditor_data();
    void addPutsTheInputIntoTheEditor();
    void multiplyRepeatsThePattern_data();
    void multiplyRepeatsThePattern();
    void multiplyTakesTheWholeInputEachTime_data();
    void multiplyTakesTheWholeInputEachTime();
    void multiplyRefusesACountThatIsNoNumber_data();
    void multiplyRefusesACountThatIsNoNumber();
    void clearLineEmptiesTheInput();
    void insertGoesBeforeTheCaretsLine_data();
    void insertGoesBeforeTheCaretsLine();
    void deleteTakesTheCaretsLine_data();
    void deleteTakesTheCaretsLine();
    void deleteAllEmptiesTheEditor();
    void ctrlYDeletesTheCaretsLine_data();
    void ctrlYDeletesTheCaretsLine();

    void fieldsLimitTyping_data();
    void fieldsLimitTyping();
    void countFieldsFilterKeys_data();
    void countFieldsFilterKeys();
    void refusedCountKeyCopiesTheSelection();
    void escapeGivesTheInputTheFocus_data();
    void escapeGivesTheInputTheFocus();
    void enterRunsTheTools_data();
    void enterRunsTheTools();

    void saveWritesAnExerciseFile_data();
    void saveWritesAnExerciseFile();
    void saveOffersTheLastFilterAndNameAgain();
    void cancelledSaveIsNotOfferedAgain();
    void newEditorStartsTheSaveDialogAfresh();
    void cancelledSaveWritesNothing();
    void saveOverAnExistingFileAsksFirst_data();
    void saveOverAnExistingFileAsksFirst();
    void saveToAnUnwritablePathShowsTheError_data();
    void saveToAnUnwritablePathShowsTheError();

private:
    // Opens the editor with the main window's button, as the user does; null when it fails.
    TfmAdd *openEditor(QPushButton *opener);
    TfmAdd *openEditorToAdd();
    void addLine(TfmAdd &editor, const QString &line);
    void save(TfmAdd &editor);
};

void TstEditor::init()
{
    setUpWindowTest();
}

// Runs even after a failed check, since QVERIFY and QCOMPARE merely return from the test function.
// Tests can therefore leave the editor or its windows open at their end.
void TstEditor::cleanup()
{
    tearDownWindowTest();
}

// The click handler has run by the time mouseClick() returns, so fmAdd can be read at once.
// Waiting for the focus matters because the tests go on to type and to check focus. A missing
// editor and one that does not get the focus both give null.
TfmAdd *TstEditor::openEditor(QPushButton *opener)
{
    QTest::mouseClick(opener, Qt::LeftButton);
    TfmAdd *editor = fmAdd;
    if (!editor || !waitForFocusWindow(editor))
        return nullptr;
    return editor;
}

// The two lines stay in the main window: an editor opened with bbAdd starts with no lines of its
// own, so tests built on this count from zero.
TfmAdd *TstEditor::openEditorToAdd()
{
    TfmMain &window = openWindow(TwoLines);
    return openEditor(window.bbAdd);
}

// Works as the user would, through the input and the button. It counts on an empty edAdd, because
// typing adds to what is there, and on an empty edLinesCount, which means one copy. Afterwards
// edAdd is empty again and has the focus.
void TstEditor::addLine(TfmAdd &editor, const QString &line)
{
    typeText(editor.edAdd, line);
    QTest::mouseClick(editor.bbAdd, Qt::LeftButton);
}

// The click opens the file dialog, which the handler in m_answers must answer. Tests read the
// outcome right after this call, so the handler has to be set first.
void TstEditor::save(TfmAdd &editor)
{
    QTest::mouseClick(editor.bbSaveToFile, Qt::LeftButton);
}

// Window

void TstEditor::controlsSitWhereTheWindowPutsThem_data()
{
    // Rows stream their values in the order of these columns, and the types have to match. Texts
    // without a caption or tool tip are written as "" so that the later values stay in their
    // columns.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<int>("pointSize");
    // 11 px characters are 8 pt, 16 px are 12 pt.
    QTest::newRow("edAdd") << "edAdd" << QRect(8, 8, 601, 28) << ""
                           << "" << 12;
    QTest::newRow("reAdd") << "reAdd" << QRect(8, 128, 689, 305) << ""
                           << "" << 12;
    QTest::newRow("bbAdd") << "bbAdd" << QRect(8, 48, 75, 25) << "Добавить"
                           << "Добавить строку в редактор." << 8;
    QTest::newRow("edLinesCount") << "edLinesCount" << QRect(88, 48, 33, 21) << ""
                                  << "" << 8;
    QTest::newRow("bbMultiple") << "bbMultiple" << QRect(8, 80, 75, 25) << "Размножить"
                                << "Размножить символы в строке ввода" << 8;
    QTest::newRow("edMultCount") << "edMultCount" << QRect(88, 80, 33, 21) << ""
                                 << "" << 8;
    QTest::newRow("bbDelete") << "bbDelete" << QRect(208, 48, 75, 25) << "Удалить"
                              << "Удалить строку из редактора" << 8;
    QTest::newRow("bbDeleteAll") << "bbDeleteAll" << QRect(208, 80, 75, 25) << "Удалить все"
                                 << "Очистить редактор" << 8;
    QTest::newRow("bbSaveToFile") << "bbSaveToFile" << QRect(288, 48, 75, 25) << "Сохранить"
                                  << "Сохранить упражнение" << 8;
    QTest::newRow("Button1") << "Button1" << QRect(128, 48, 75, 25) << "Очистить стр."
                             << "Очистить строку ввода" << 8;
    QTest::newRow("bbInsert") << "bbInsert" << QRect(128, 80, 75, 25) << "Вставить стр."
                              << "Вставить строку в редактор" << 8;
    QTest::newRow("bbClose") << "bbClose" << QRect(288, 80, 75, 25) << "Отмена"
                             << "Закрыть форму и добавить содержимое редактора" << 8;
}

void TstEditor::controlsSitWhereTheWindowPutsThem()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(QString, toolTip);
    QFETCH(int, pointSize);
    TfmAdd *editor = openEditorToAdd();
    QVERIFY(editor);
    // Found by object name, so the names in the table are part of what is tested: a renamed
    // control fails here before its geometry is looked at.
    auto *control = editor->findChild<QWidget *>(name);
    QVERIFY(control);
    // geometry() is relative to the parent widget, so the numbers are client coordinates of the
    // editor for controls placed directly on it.
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(control->toolTip(), toolTip);
    QCOMPARE(control->font().pointSize(), pointSize);
    // Captions are compared for push buttons alone; the empty caption in the edAdd and reAdd rows
    // is a filler.
    if (auto *button = qobject_cast<QPushButton *>(control))
        QCOMPARE(button->text(), caption);
}

void TstEditor::windowIsAFixedDialogInTheScreenCentre()
{
    TfmAdd *editor = openEditorToAdd();
    QVERIFY(editor);
    QCOMPARE(editor->windowTitle(), QStringLiteral("Добавить"));
    QCOMPARE(editor->size(), QSize(701, 446));
    // Equal minimum and maximum sizes are what make the window fixed, so both are compared with
    // the actual size.
    QCOMPARE(editor->minimumSize(), QSize(701, 446));
    QCOMPARE(editor->maximumSize(), QSize(701, 446));
    QCOMPARE(editor->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(editor->font().pointSize(), 8);
    QVERIFY(!editor->parentWidget());
    // With this attribute close() also schedules the deletion of the editor, so tests hold a
    // QPointer where they look at it after closing.
    QVERIFY(editor->testAttribute(Qt::WA_DeleteOnClose));
    const Qt::WindowFlags flags = editor->windowFlags();
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    // Within the width of a window frame, which the desktop adds around the client area.
    const QPoint offCentre = editor->frameGeometry().center() - editor->screen()->availableGeometry().center();
    QVERIFY2(qAbs(offCentre.x()) <= 3 && qAbs(offCentre.y()) <= 3,
             qPrintable(QStringLiteral("%1, %2").arg(offCentre.x()).arg(offCentre.y())));

    // A picture of the window for the eye, where the variable names a file.
    if (qEnvironmentVariableIsSet("EDITOR_SHOT")) {
        editor->reAdd->Lines.Assign({QStringLiteral("ывап олдж ывап олдж"), QStringLiteral("фыва пролджэ")});
        typeText(editor->edAdd, QStringLiteral("ывап "));
        // save() takes the picture format from the file name's suffix and returns false when it
        // cannot write, so an unusable name in the variable fails the test.
        QVERIFY(editor->grab().save(qEnvironmentVariable("EDITOR_SHOT")));
    }
}

void TstEditor::tabOrderFollowsTheControls()
{
    TfmAdd *editor = openEditorToAdd();
    QVERIFY(editor);
    // Collects the names by walking Qt's focus chain, which is a ring: starting at edAdd, the walk
    // is over when it comes back to edAdd. The do-while form is needed because start and end are
    // the same widget.
    QStringList order;
    QWidget *widget = editor->edAdd;
    do {
        // The chain also holds inner widgets, such as the viewport and scroll bars of reAdd, and
        // labels that take no focus. Asking for direct children with the Tab bit in their focus
        // policy leaves just the stops the user sees.
        if (widget->parentWidget() == editor && (widget->focusPolicy() & Qt::TabFocus))
            order << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != editor->edAdd);
    QCOMPARE(order, (QStringList{"edAdd", "reAdd", "bbAdd", "edLinesCount", "bbMultiple", "edMultCount", "bbDelete",
                                 "bbDeleteAll", "bbSaveToFile", "Button1", "bbInsert", "bbClose"}));
    QVERIFY(editor->edAdd->hasFocus());

    // Tab leaves the view like any other control instead of going into its text.
    editor->reAdd->setFocus();
    // In the order above bbAdd follows reAdd, so one Tab has to land there, and no tab character
    // may be left in the text.
    QTest::keyClick(editor->reAdd, Qt::Key_Tab);
    QVERIFY(editor->bbAdd->hasFocus());
    QCOMPARE(editor->reAdd->toPlainText(), QString());
}

void TstEditor::editorTakesTheMainWindowsColour()
{
    // Red in the settings file's colour format.
    m_dir->writeFile(QStringLiteral("Settings.ini"), "[General]\r\nFormColor=255\r\n");
    // The settings file is written before the window opens so that the window can find it. In
    // FormColor the red part is the low byte: 255 stands for red 255, green 0, blue 0.
    TfmMain &window = openWindow(QStringList());
    TfmAdd *editor = openEditor(window.bbAdd);
    QVERIFY(editor);
    QCOMPARE(editor->palette().color(QPalette::Window), QColor(255, 0, 0));
}

void TstEditor::lineCountFollowsTheEditor()
{
    TfmMain &window = openWindow(ThreeLines);
    // bbEdit opens the editor with the main window's lines already in it, so the count starts at 3
    // and one added line makes it 4.
    TfmAdd *editor = openEditor(window.bbEdit);
    QVERIFY(editor);
    QLabel *number = editor->bbLineDefNumber;
    QCOMPARE(number->text(), QStringLiteral("3"));
    addLine(*editor, EditorLine);
    QCOMPARE(number->text(), QStringLiteral("4"));
    QCOMPARE(number->pos(), QPoint(648, 24));
    // The label has to be resized when its number changes, or a wider number would be cut off. The
    // position stays fixed, so it grows to the right and down.
    QCOMPARE(number->size(), number->sizeHint());
    QCOMPARE(number->font().pointSize(), 14);
    QCOMPARE(number->palette().color(QPalette::WindowText), QColor(Qt::black));
    QCOMPARE(editor->lbLineDefNote->text(), QStringLiteral("Всего строк"));
    QCOMPARE(editor->lbLineDefNote->pos(), QPoint(624, 8));

    QTest::mouseClick(editor->bbDeleteAll, Qt::LeftButton);
    QCOMPARE(number->text(), QStringLiteral("0"));
    // Compared again after the text has changed to 0, to show that the size follows the number
    // after a deletion as well.
    QCOMPARE(number->size(), number->sizeHint());
}

// Hand-back

void TstEditor::closeHandsTheLinesBack_data()
{
    // The opener is the object name of a main window button and decides the mode: bbAdd appends
    // the editor's lines to the exercise, bbEdit replaces the exercise with them.
    QTest::addColumn<QString>("opener");
    QTest::addColumn<Editing>("editing");
    QTest::addColumn<Closer>("closer");
    QTest::addColumn<QStringList>("exercise");
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<QStringList>("expectedExercise");
    QTest::addColumn<QStringList>("expectedResults");

    // Empty lines show the difference between the modes. Appending first drops the empties of the
    // exercise, giving "раз", "два" and the new line. Replacing takes the editor's text as it is,
    // giving "раз", "", "два", "" and the new line. Cancelling adds nothing, yet the empties still
    // go from the exercise in both modes.
    const QStringList withEmpties{"раз", "", "два", ""};
    // Old results survive appending and cancelling; replacing clears them, even when the lines
    // have not changed.
    const QStringList results{"раз"};
    const QStringList none;
    QTest::newRow("Добавить, close box: appended") << "bbAdd" << Editing::AddLine << Closer::CloseBox << TwoLines
                                                   << none << QStringList{"раз", "два", EditorLine} << none;
    QTest::newRow("Добавить, close box: empties go first, results stay")
        << "bbAdd" << Editing::AddLine << Closer::CloseBox << withEmpties << results
        << QStringList{"раз", "два", EditorLine} << results;
    QTest::newRow("Добавить, close box, nothing typed")
        << "bbAdd" << Editing::Nothing << Closer::CloseBox << withEmpties << results << TwoLines << results;
    QTest::newRow("Добавить, Отмена: nothing appended")
        << "bbAdd" << Editing::AddLine << Closer::Cancel << TwoLines << results << TwoLines << results;
    QTest::newRow("Добавить, Отмена: empties still go")
        << "bbAdd" << Editing::AddLine << Closer::Cancel << withEmpties << none << TwoLines << none;
    QTest::newRow("Добавить, Отмена: only empty lines leave nothing")
        << "bbAdd" << Editing::Nothing << Closer::Cancel << QStringList{"", ""} << none << none << none;
    QTest::newRow("Редактировать, close box: replaced, results cleared")
        << "bbEdit" << Editing::AddLine << Closer::CloseBox << TwoLines << results
        << QStringList{"раз", "два", EditorLine} << none;
    QTest::newRow("Редактировать, close box, unchanged: results cleared")
        << "bbEdit" << Editing::Nothing << Closer::CloseBox << TwoLines << results << TwoLines << none;
    QTest::newRow("Редактировать, close box: the editor's empties stay")
        << "bbEdit" << Editing::AddLine << Closer::CloseBox << withEmpties << results
        << QStringList{"раз", "", "два", "", EditorLine} << none;
    QTest::newRow("Редактировать, close box: emptied editor empties the exercise")
        << "bbEdit" << Editing::DeleteAll << Closer::CloseBox << TwoLines << results << none << none;
    QTest::newRow("Редактировать, Отмена: nothing replaced")
        << "bbEdit" << Editing::AddLine << Closer::Cancel << withEmpties << results << TwoLines << results;
}

void TstEditor::closeHandsTheLinesBack()
{
    QFETCH(QString, opener);
    QFETCH(Editing, editing);
    QFETCH(Closer, closer);
    QFETCH(QStringList, exercise);
    QFETCH(QStringList, results);
    QFETCH(QStringList, expectedExercise);
    QFETCH(QStringList, expectedResults);

    TfmMain &window = openWindow(exercise);
    window.reResult->Lines.Assign(results);
    // A count other than zero, so that the reset to "0" expected after closing can be seen. The
    // reset is expected in all rows, cancelled ones included.
    window.setErrorCount(3);
    // A widget gets the keyboard focus only in the active window, so this wait comes before
    // setFocus().
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Focus starts away from edInput, so that the check at the end proves closing the editor moved
    // it there.
    window.reErz->setFocus();
    QVERIFY(m_answers->texts().isEmpty());

    TfmAdd *editor = openEditor(window.findChild<QPushButton *>(opener));
    QVERIFY(editor);
    // The main window is disabled for as long as the editor is open and has to be enabled again
    // after the editor closes.
    QVERIFY(!window.isEnabled());
    // The editor deletes itself after closing. The QPointer turns null at that moment, while the
    // raw pointer must not be used any more.
    QPointer<TfmAdd> editorLeft(editor);
    switch (editing) {
    case Editing::AddLine:
        addLine(*editor, EditorLine);
        break;
    case Editing::DeleteAll:
        QTest::mouseClick(editor->bbDeleteAll, Qt::LeftButton);
        break;
    case Editing::Nothing:
        break;
    }

    switch (closer) {
    case Closer::Cancel:
        QTest::mouseClick(editor->bbClose, Qt::LeftButton);
        break;
    case Closer::CloseBox:
        // close() sends the same close event as a click on the window's close box.
        editor->close();
        break;
    }

    // fmAdd has to be null as soon as the editor is closed, although the object itself may live a
    // little longer.
    QVERIFY(!fmAdd);
    QCOMPARE(window.reErz->Lines.toStringList(), expectedExercise);
    QCOMPARE(window.reResult->Lines.toStringList(), expectedResults);
    QCOMPARE(window.stErrors->text(), QStringLiteral("0"));
    QVERIFY(window.isEnabled());
    QCOMPARE(window.lbCurrentLine->text(), expectedExercise.isEmpty() ? QString() : FirstLineCaption);
    // focusWidget() of a window names the widget that gets the focus once the window is active, so
    // it can be checked before activation. hasFocus() further down needs the active window.
    QCOMPARE(window.focusWidget(), window.edInput);
    // Deletion is deferred to the event loop, so this check retries while events are processed
    // instead of looking once.
    QTRY_VERIFY(editorLeft.isNull());
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(window.edInput->hasFocus());
    QVERIFY(m_answers->texts().isEmpty());
}

void TstEditor::closeActivatesTheSelectedLayout_data()
{
    // The value is the object name of the radio button to check. An empty name matches neither
    // button, and closing is then expected to leave the desktop's own layout active.
    QTest::addColumn<QString>("selected");
    QTest::addColumn<keyboard::Layout>("expected");
    QTest::newRow("Русский") << "rbRus" << keyboard::Layout::Russian;
    QTest::newRow("Английский") << "rbEng" << keyboard::Layout::UsEnglish;
    QTest::newRow("neither") << "" << keyboard::Layout::Desktop;
}

void TstEditor::closeActivatesTheSelectedLayout()
{
    QFETCH(QString, selected);
    QFETCH(keyboard::Layout, expected);
    TfmMain &window = openWindow(TwoLines);
    for (QRadioButton *button : {window.rbRus, window.rbEng}) {
        // Qt refuses to uncheck the checked button of an exclusive group. Switching the exclusion
        // off lets the loop set both buttons freely, and leave both unchecked for the last row.
        button->setAutoExclusive(false);
        button->setChecked(button->objectName() == selected);
    }
    TfmAdd *editor = openEditor(window.bbAdd);
    QVERIFY(editor);
    // Set after the editor has opened, so that a Russian or English layout found below can come
    // only from the closing.
    keyboard::setActive(keyboard::Layout::Desktop);
    QTest::mouseClick(editor->bbClose, Qt::LeftButton);
    QCOMPARE(keyboard::active(), expected);
}

void TstEditor::everyOpeningMakesANewEditor()
{
    TfmMain &window = openWindow(TwoLines);
    TfmAdd *first = openEditor(window.bbAdd);
    QVERIFY(first);
    QPointer<TfmAdd> firstLeft(first);
    addLine(*first, EditorLine);
    first->close();
    // Waits until the first editor is really gone, so that the checks on the second cannot be met
    // by the old object.
    QTRY_VERIFY(firstLeft.isNull());

    TfmAdd *second = openEditor(window.bbAdd);
    QVERIFY(second);
    QCOMPARE(second->reAdd->Lines.Count(), 0);
    QCOMPARE(second->bbLineDefNumber->text(), QStringLiteral("0"));
    // The first editor was closed in append mode too, but the mode is checked on the new object:
    // it has to start there by itself. The cast gives both sides of QCOMPARE the same type.
    QCOMPARE(second->FCloseMode, quint8(TfmAdd::AppendLines));
    second->close();
    // The line of the first editor was appended when it closed, and the second editor held no
    // lines, so closing it adds nothing.
    QCOMPARE(window.reErz->Lines.toStringList(), (QStringList{"раз", "два", EditorLine}));
}

void TstEditor::mainWindowCloseDiscardsTheEditor()
{
    TfmMain &window = openWindow(TwoLines);
    window.setErrorCount(2);
    TfmAdd *editor = openEditor(window.bbAdd);
    QVERIFY(editor);
    QPointer<TfmAdd> editorLeft(editor);
    addLine(*editor, EditorLine);

    window.close();
    QVERIFY(editorLeft.isNull());
    QVERIFY(!fmAdd);
    QCOMPARE(window.reErz->Lines.toStringList(), TwoLines);
    QCOMPARE(window.stErrors->text(), QStringLiteral("2"));
    const outcome::Result<exercise::Lines> kept = exercise::load(m_dir->filePath(QStringLiteral("courent.txt")));
    QVERIFY2(kept.ok(), qPrintable(kept.error()));
    QCOMPARE(kept->lines, TwoLines);
}

void TstEditor::editorStaysAboveTheMainWindow()
{
    TfmMain &window = openWindow(TwoLines);
    TfmAdd *editor = openEditor(window.bbAdd);
    QVERIFY(editor);
    // No owner, or it would be disabled with the main window; transient for it all the same.
    QCOMPARE(editor->parentWidget(), nullptr);
    QVERIFY(editor->isEnabled());
    // The native window has to exist before the line below asks it for its transient parent.
    QVERIFY(editor->windowHandle());
    // As a dialog window the desktop keeps it above the window it is transient for.
    QCOMPARE(editor->windowType(), Qt::Dialog);
    QCOMPARE(editor->windowHandle()->transientParent(), window.windowHandle());
}

void TstEditor::desktopCloseOfTheMainWindowWaitsForTheEditor()
{
    TfmMain &window = openWindow(TwoLines);
    TfmAdd *editor = openEditor(window.bbAdd);
    QVERIFY(editor);
    QPointer<TfmAdd> editorLeft(editor);
    addLine(*editor, EditorLine);

    // A false result means the window refused the close request. The editor keeps its line and
    // gets the focus back, so the user can finish there first.
    QVERIFY(!closeFromTheDesktop(&window));
    QVERIFY(window.isVisible());
    QVERIFY(!editorLeft.isNull());
    QCOMPARE(editor->reAdd->Lines.toStringList(), QStringList{EditorLine});
    QVERIFY(waitForFocusWindow(editor));
    // The closing main window would have written this file, so its absence shows that the refused
    // close stopped before saving.
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("courent.txt"))));

    // The editor then closes as ever and hands its line over.
    editor->close();
    QCOMPARE(window.reErz->Lines.toStringList(), (QStringList{"раз", "два", EditorLine}));
    QVERIFY(window.isEnabled());
}

// Tells apart two kinds of change: what the program puts into the view must not be undoable, what
// the user types must be. Otherwise Ctrl+Z right after opening would empty the editor, and closing
// would then replace the exercise with nothing.
void TstEditor::undoKeepsTheLinesTheProgramPutThere()
{
    TfmMain &window = openWindow(TwoLines);
    TfmAdd *editor = openEditor(window.bbEdit);
    QVERIFY(editor);
    editor->reAdd->setFocus();
    QTest::keyClick(editor->reAdd, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor->reAdd->Lines.toStringList(), TwoLines);

    // What the user types stays undoable.
    editor->reAdd->moveCursor(QTextCursor::End);
    // The text ends with a line break, so the caret stands on an empty last line and the typed
    // word becomes the third line instead of growing "два".
    typeText(editor->reAdd, QStringLiteral("три"));
    QCOMPARE(editor->reAdd->Lines.toStringList(), (QStringList{"раз", "два", "три"}));
    // Qt joins characters typed in a row into one undo step, so a single Ctrl+Z takes the whole
    // word away and stops at the two loaded lines.
    QTest::keyClick(editor->reAdd, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor->reAdd->Lines.toStringList(), TwoLines);

    // Nor do lines added with the tools come undone.
    addLine(*editor, EditorLine);
    editor->reAdd->setFocus();
    // With the typed word already undone and the added line not undoable, this key press has
    // nothing to take back and the three lines stay.
    QTest::keyClick(editor->reAdd, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor->reAdd->Lines.toStringList(), (QStringList{"раз", "два", EditorLine}));
    editor->close();
    QCOMPARE(window.reErz->Lines.toStringList(), (QStringList{"раз", "два", EditorLine}));
}

void TstEditor::everyTypedLineBreakEndsALine_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // The modifiers are wrapped because a row value has to have exactly the column's type; a bare
    // Qt::ShiftModifier is an enumerator and not a set of flags.
    QTest::newRow("Enter") << Qt::Key_Return << Qt::KeyboardModifiers();
    // By default Qt's text edits answer Shift+Enter with a soft break inside the same paragraph.
    // Here it has to end the line like plain Enter, so that Lines counts two lines.
    QTest::newRow("Shift+Enter") << Qt::Key_Return << Qt::KeyboardModifiers(Qt::ShiftModifier);
    // The keypad's key has its own code, Key_Enter, and comes with the keypad modifier, so it
    // needs rows of its own.
    QTest::newRow("keypad Enter") << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier);
    QTest::newRow("Shift+keypad Enter") << Qt::Key_Enter
                                        << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::KeypadModifier);
}

void TstEditor::everyTypedLineBreakEndsALine()
{
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    TfmAdd *editor = openEditorToAdd();
    QVERIFY(editor);
    editor->reAdd->setFocus();
    typeText(editor->reAdd, QStringLiteral("ab"));
    QTest::keyClick(editor->reAdd, key, modifiers);
    typeText(editor->reAdd, QStringLiteral("cd"));
    // No empty line may follow "cd": the break typed between the words ends the first line, and
    // the second counts although no break follows it.
    QCOMPARE(editor->reAdd->Lines.toStringList(), (QStringList{"ab", "cd"}));
    QVERIFY(!editor->reAdd->toPlainText().contains(QChar::LineSeparator));
}

void TstEditor::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<Qt::Key>("key");
    // The rows mix the main and keypad Enter keys and use buttons that open no dialog and do not
    // close the window, so the press can be counted undisturbed.
    QTest::newRow("Очистить стр., Enter") << "Button1" << Qt::Key_Return;
    QTest::newRow("Удалить все, keypad Enter") << "bbDeleteAll" << Qt::Key_Enter;
    QTest::newRow("Вставить стр., Enter") << "bbInsert" << Qt::Key_Return;
}

void TstEditor::enterPressesTheFocusedButton()
{
    QFETCH(QString, button);
    QFETCH(Qt::Key, key);
    TfmAdd *editor = openEditorToAdd();
    QVERIFY(editor);
    auto *pushButton = editor->findChild<QPushButton *>(button);
    QVERIFY(pushButton);
    // The spy has to exist before the key is sent. A count of exactly 1 catches both a key that is
    // ignored and one that is handled twice.
    QSignalSpy clicks(pushButton, &QPushButton::clicked);
    pushButton->setFocus();
    QTest::keyClick(pushButton, key);
    QCOMPARE(clicks.count(), 1);
}

void TstEditor::altKeysTypeNothingInTheEditor_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("before");
    // One row starts with a full input and the others with empty fields; in both cases the text
    // has to stay as it was.
    QTest::newRow("edAdd at its limit") << "edAdd" << pattern(70);
    QTest::newRow("edAdd empty") << "edAdd"
                                 << "";
    QTest::newRow("edLinesCount") << "edLinesCount"
                                  << "";
    QTest::newRow("edMultCount") << "edMultCount"
                                 << "";
}

void TstEditor::altKeysTypeNothingInTheEditor()
{
    QFETCH(QString, field);
    QFETCH(QString, before);
    TfmAdd *editor = openEditorToAdd();
    QVERIFY(editor);
    auto *input = editor->findChild<widgets::InputField *>(field);
    QVERIFY(input);
    input->setText(before);
    // keyClick() sends the letter's text along with the modifier, just as a plain Y does in the
    // Ctrl+Y table. The field therefore gets a printable character and has to turn it down because
    // of the modifier.
    QTest::keyClick(input, Qt::Key_X, Qt::AltModifier);
    QTest::keyClick(input, Qt::Key_Y, Qt::MetaModifier);
    QCOMPARE(input->text(), before);

    editor->reAdd->setFocus();
    QTest::keyClick(editor->reAdd, Qt::Key_X, Qt::AltModifier);
    QCOMPARE(editor->reAdd->toPlainText(), QString());
}

// Line composition tools

void TstEditor::addPutsTheInputIntoTheEditor_data()
{
    // The count field decides how often the input is added. Empty means once and is the one case
    // that scrolls to the end. A number adds that many copies without scrolling, and 0 or a
    // negative number adds none but still empties the input. Text such as "1-" is no number, and
    // then nothing happens.
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("added");
    QTest::addColumn<QString>("inputAfter");
    QTest::addColumn<bool>("focusOnInput");
    QTest::addColumn<bool>("scrolledToBottom");
    QTest::newRow("count empty: once, scrolled to the bottom") << "мама мыла"
                                                               << "" << 1 << "" << true << true;
    QTest::newRow("count 0: nothing added, input emptied") << "мама мыла"
                                                           << "0" << 0 << "" << true << false;
    QTest::newRow("count 3: three times, no scrolling") << "мама мыла"
                                                        << "3" << 3 << "" << true << false;
    QTest::newRow("count -2: nothing added, input emptied") << "мама мыла"
                                                            << "-2" << 0 << "" << true << false;
    QTest::newRow("count 1-: nothing happens at all") << "мама мыла"
                                                      << "1-" << 0 << "мама мыла" << false << false;
    QTest::newRow("empty input: focus only") << ""
                                             << "3" << 0 << "" << true << false;
    QTest::newRow("empty input, count empty: no scrolling") << ""
                                                            << "" << 0 << "" << true << false;
}

void TstEditor::addPutsTheInputIntoTheEditor()
{
    QFETCH(QString, input);
    QFETCH(QString, count);
    QFETCH(int, added);
    QFETCH(QString, inputAfter);
    QFETCH(bool, focusOnInput);
    QFETCH(bool, scrolledToBottom);
    TfmAdd *editor = openEditorToAdd();
    QVERIFY(editor);
    // Forty lines do not fit the view, which gives the scroll bar a range. The check on its
    // maximum guards this, since with a range of 0 top and bottom would look the same.
    const QStringList before = numberedLines(40);
    editor->reAdd->Lines.Assign(before);
    QScrollBar *scrollBar = editor->reAdd->verticalScrollBar();
    // Starts at the top, so that staying at 0 and going to the maximum are two different outcomes.
    scrollBar->setValue(0);
    QVERIFY(scrollBar->maximum() > 0);
    typeText(editor->edAdd, input);
    typeText(editor->edLinesCount, count);

    QTest::mouseClick(editor->bbAdd, Qt::LeftButton);
    QStringList expected = before;
    for (int i = 0; i < added; ++i)
        expected << input;
    QCOMPARE(editor->reAdd->Lines.toStringList(), expected);
    QCOMPARE(editor->edAdd->text(), inputAfter);
    // The count is kept for the next line, while the input is emptied unless the count was
    // refused.
    QCOMPARE(editor->edLinesCount->text(), count);
    // The mouse click itself gives bbAdd the focus, so that is where it stays when nothing
    // happens. The cast gives both branches of the conditional a common type.
    QCOMPARE(QApplication::focusWidget(), focusOnInput ? static_cast<QWidget *>(editor->edAdd) : editor->bbAdd);
    if (scrolledToBottom)
        QCOMPARE(scrollBar->value(), scrollBar->maximum());
    else
        QCOMPARE(scrollBar->value(), 0);
    // A count that is no number is passed over silently here, whereas the Multiply button reports
    // it in a message.
    QVERIFY(m_answers->texts().isEmpty());
}

void TstEditor::multiplyRepeatsThePattern_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("expected");
    // The expected text follows two steps: repeat the input as often as asked, but no more than
    // fits into 70 characters, then drop one final space. "abcd " has 5 characters and fits 70 / 5
    // = 14 times, which makes 70 and without the last space 69. With count 3 it is 15 - 1 = 14
    // characters.
    const QString five = QStringLiteral("abcd ");
    QTest::newRow("5 with a final space, count empty: 69") << five << "" << five.repeated(14).chopped(1);
    QTest::newRow("5 with a final space, count 3: 14") << five << "3"
                                                       << "abcd abcd abcd";
    QTest::newRow("count 1: only the final space goes") << five << "1"
                                                        << "abcd";
    // Zero and negative counts make no copies but do not empty the input either: the text stays
    // once, and the final space still goes.
    QTest::newRow("count 0: only the final space goes") << five << "0"
                                                        << "abcd";
    QTest::newRow("count -1: only the final space goes") << five << "-1"
                                                         << "abcd";
    QTest::newRow("count 13: just below what fits") << five << "13" << five.repeated(13).chopped(1);
    QTest::newRow("count 14: as many as fit") << five << "14" << five.repeated(14).chopped(1);
    QTest::newRow("count 99: more than fit") << five << "99" << five.repeated(14).chopped(1);
    // 35 is the longest input that fits twice, 2 * 35 = 70.
    QTest::newRow("35: twice") << pattern(35) << "" << pattern(35).repeated(2);
    QTest::newRow("35 with a final space: twice, the last space dropped")
        << pattern(34) + " "
        << "" << (pattern(34) + " ").repeated(2).chopped(1);
    // From 36 characters on a second copy no longer fits, 70 / 36 = 1, so even a count of 2
    // changes nothing.
    QTest::newRow("36: unchanged") << pattern(36) << "" << pattern(36);
    QTest::newRow("36 with a final space: only the space goes") << pattern(35) + " "
                                                                << "" << pattern(35);
    QTest::newRow("36 with count 2: unchanged") << pattern(36) << "2" << pattern(36);
    // The division rounds down: 70 / 3 = 23 copies, or 69 characters, with no partial copy to fill
    // the last place.
    QTest::newRow("3 do not divide 70: 23 copies") << "абв"
                                                   << "" << QStringLiteral("абв").repeated(23);
    QTest::newRow("one letter fills the line") << "ж"
                                               << "" << QStringLiteral("ж").repeated(70);
    // 70 copies of one space lose a single space, which leaves 69; the line is not trimmed to
    // nothing.
    QTest::newRow("one space: only one space goes") << " "
                                                    << "" << QString(69, QLatin1Char(' '));
    // Four characters fit 70 / 4 = 17 times, which makes 68. One space is dropped, so 67
    // characters remain, the last of them a space.
    QTest::newRow("two final spaces: one stays") << "ab  "
                                                 << "" << QStringLiteral("ab  ").repeated(17).chopped(1);
    QTest::newRow("empty input stays empty") << ""
                                             << ""
                                             << "";
}

void TstEditor::multiplyRepeatsThePattern()
{
    QFETCH(QString, input);
    QFETCH(QString, count);
    QFETCH(QString, expected);
    TfmAdd *editor = openEditorToAdd();
    QVERIFY(editor);
    typeText(editor->edAdd, input);
    // Makes sure that the full input arrived, final spaces included, before the button works on
    // it.
    QCOMPARE(editor->edAdd->text(), input);
    typeText(editor->edMultCount, count);

    QTest::mouseClick(editor->bbMultiple, Qt::LeftButton);
    QCOMPARE(editor->edAdd->text(), expected);
    // Multiplying changes just the input line; the editor gets the text when it is added or
    // inserted.
    QCOMPARE(editor->reAdd->Lines.Count(), 0);
    QVERIFY(m_answers->texts().isEmpty());
}

// A press takes whatever the input holds at that moment and remembers no earlier pattern, so
// repeated presses can go on changing the text.
void TstEditor::multiplyTakesTheWholeInputEachTime_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("afterEachPress");
    const QString filled = QStringLiteral("abcd ").repeated(14).chopped(1);
    // After the first press 69 characters are left without a final space. They fit once, 70 / 69 =
    // 1, so the second press changes nothing.
    QTest::newRow("a filled line gains nothing") << "abcd " << QStringList{filled, filled};
    // 36 characters fit once, and the final space goes. The remaining 35 fit twice, so the second
    // press makes 70.
    QTest::newRow("35 left by a final space are doubled")
        << pattern(35) + " " << QStringList{pattern(35), pattern(35).repeated(2)};
    // One space is dropped per press: 37 characters become 36, then 35, and the third press
    // doubles these to 70.
    QTest::newRow("a filled line loses one more final space")
        << pattern(35) + "  " << QStringList{pattern(35) + " ", pattern(35), pattern(35).repeated(2)};
}

void TstEditor::multiplyTakesTheWholeInputEachTime()
{
    QFETCH(QString, input);
    QFETCH(QStringList, afterEachPress);
    TfmAdd *editor = openEditorToAdd();
    QVERIFY(editor);
    typeText(editor->edAdd, input);
    for (const QString &expected : afterEachPress) {
        QTest::mouseClick(editor->bbMultiple, Qt::LeftButton);
        QCOMPARE(editor->edAdd->text(), expected);
    }
}

void TstEditor::multiplyRefusesACountThatIsNoNumber_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QStringList>("messages");
    // The count field lets these characters through when they are typed, so the text can still
    // turn out not to be a number when the button reads it.
    QTest::newRow("digit and minus") << "abcd "
                                     << "1-" << QStringList{"'1-' is not a valid integer value"};
    QTest::newRow("minus alone") << "abcd "
                                 << "-" << QStringList{"'-' is not a valid integer value"};
    QTest::newRow("exclamation mark") << "abcd "
                                      << "!" << QStringList{"'!' is not a valid integer value"};
    // The input is looked at first. When it is empty the count is not read, so the same wrong
    // count brings no message.
    QTest::newRow("empty input: the count is not read") << ""
                                                        << "1-" << QStringList{};
}

void TstEditor::multiplyRefusesACountThatIsNoNumber()
{
    QFETCH(QString, input);
    QFETCH(QString, count);
    QFETCH(QStringList, messages);
    TfmAdd *editor = openEditorToAdd();
    QVERIFY(editor);
    typeText(editor->edAdd, input);
    typeText(editor->edMultCount, count);

    QTest::mouseClick(editor->bbMultiple, Qt::LeftButton);
    // The full list is compared, so a second message or a missing one fails as well.
    QCOMPARE(m_answers->texts(), messages);
    // A refused count leaves the input untouched, final space included, and the editor stays open.
    QCOMPARE(editor->edAdd->text(), input);
    QCOMPARE(fmAdd, editor);
}

void TstEditor::clearLineEmptiesTheInput()
{
    TfmAdd *editor = openEditorToAdd();
    QVERIFY(editor);
    typeText(editor->edAdd, QStringLiteral("мама"));
    QTest::mouseClick(editor->Button1, Qt::LeftButton);
    QCOMPARE(editor->edAdd->text(), QString());
    // The mouse click puts the focus on the button, so the button's action has to move it back to
    // the input.
    QVERIFY(editor->edAdd->hasFocus());
    QCOMPARE(editor->reAdd->Lines.Count(), 0);
}

void TstEditor::insertGoesBeforeTheCaretsLine_data()
{
    QTest::addColumn<int>("caretLine");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("caret on the first line") << 0 << EditorLine << QStringList{EditorLine, "раз", "два"};
    QTest::newRow("caret on the last line") << 1 << EditorLine << QStringList{"раз", EditorLine, "два"};
    QTest::newRow("caret on the empty last line: appended") << 2 << EditorLine << QStringList{"раз", "два", EditorLine};
    QTest::newRow("empty input: nothing") << 1 << "" << TwoLines;
}

void TstEditor::insertGoesBeforeTheCaretsLine()
{
    QFETCH(int, caretLine);
    QFETCH(QString, input);
    QFETCH(QStringList, expected);
    TfmAdd *editor = openEditorToAdd();
    QVERIFY(editor);
    editor->reAdd->Lines.Assign(TwoLines);
    typeText(editor->edAdd, input);
    // The order matters: typing into edAdd comes first, because the view must have the focus and
    // the caret its place when the button is pressed.
    editor->reAdd->setFocus();
    placeCaret(editor->reAdd, caretLine);

    // click() runs the button's action without moving the focus, which a simulated mouse click
    // would do. That lets the test check that inserting leaves the focus in the view.
    editor->bbInsert->click();
    QCOMPARE(editor->reAdd->Lines.toStringList(), expected);
    QCOMPARE(editor->edAdd->text(), QString());
    QVERIFY(editor->reAdd->hasFocus());
}

void TstEditor::deleteTakesTheCaretsLine_data()
{
    QTest::addColumn<int>("caretLine");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("first line") << 0 << QStringList{"два", "три"};
    QTest::newRow("last line") << 2 << QStringList{"раз", "два"};
    QTest::newRow("empty last line: nothing") << 3 << ThreeLines;
}

void TstEditor::deleteTakesTheCaretsLine()
{
    QFETCH(int, caretLine);
    QFETCH(QStringList, expected);
    TfmAdd *editor = openEditorToAdd();
    QVERIFY(editor);
    editor->reAdd->Lines.Assign(ThreeLines);
    typeText(editor->edAdd, QStringLiteral("мама"));
    editor->reAdd->setFocus();
    placeCaret(editor->reAdd, caretLine);

    // Pressed with click() for the same reason as the insert button: the focus has to be found
    // where it was, in the view.
    editor->bbDelete->click();
    QCOMPARE(editor->reAdd->Lines.toStringList(), expected);
    // Deleting does not touch the input, unlike inserting, which uses it up.
    QCOMPARE(editor->edAdd->text(), QStringLiteral("мама"));
    QVERIFY(editor->reAdd->hasFocus());
    QCOMPARE(editor->bbLineDefNumber->text(), QString::number(expected.size()));
}

void TstEditor::deleteAllEmptiesTheEditor()
{
    TfmAdd *editor = openEditorToAdd();
    QVERIFY(editor);
    editor->reAdd->Lines.Assign(ThreeLines);
    typeText(editor->edAdd, QStringLiteral("мама"));
    QTest::mouseClick(editor->bbDeleteAll, Qt::LeftButton);
    QCOMPARE(editor->reAdd->Lines.Count(), 0);
    QCOMPARE(editor->edAdd->text(), QStringLiteral("мама"));
    // Unlike deleting one line, emptying the editor sends the focus to the input, so the user can
    // start typing new lines at once.
    QVERIFY(editor->edAdd->hasFocus());
}

void TstEditor::ctrlYDeletesTheCaretsLine_data()
{
    QTest::addColumn<int>("caretLine");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QStringList>("expected");
    // Qt's text edits use Ctrl+Y for redo on Windows. In this view it has to delete the caret's
    // line instead, and Shift held down as well changes nothing.
    QTest::newRow("Ctrl+Y") << 1 << Qt::KeyboardModifiers(Qt::ControlModifier) << QStringList{"раз", "три"};
    QTest::newRow("Ctrl+Shift+Y") << 1 << (Qt::ControlModifier | Qt::ShiftModifier) << QStringList{"раз", "три"};
    QTest::newRow("Ctrl+Y on the last line") << 2 << Qt::KeyboardModifiers(Qt::ControlModifier) << TwoLines;
    // Without Ctrl the key is an ordinary letter. placeCaret() stands at the start of the line, so
    // "два" becomes "yдва".
    QTest::newRow("Y alone is typed") << 1 << Qt::KeyboardModifiers() << QStringList{"раз", "yдва", "три"};
}

void TstEditor::ctrlYDeletesTheCaretsLine()
{
    QFETCH(int, caretLine);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QStringList, expected);
    TfmAdd *editor = openEditorToAdd();
    QVERIFY(editor);
    editor->reAdd->Lines.Assign(ThreeLines);
    editor->reAdd->setFocus();
    placeCaret(editor->reAdd, caretLine);

    QTest::keyClick(editor->reAdd, Qt::Key_Y, modifiers);
    QCOMPARE(editor->reAdd->Lines.toStringList(), expected);
}

// Keys

void TstEditor::fieldsLimitTyping_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("edAdd takes 70") << "edAdd" << pattern(71) << pattern(70);
    QTest::newRow("edLinesCount takes 2") << "edLinesCount"
                                          << "123"
                                          << "12";
    QTest::newRow("edMultCount takes 2") << "edMultCount"
                                         << "123"
                                         << "12";
}

// Also called by countFieldsFilterKeys(). QFETCH reads the current row of the running test, so
// this works as long as both tables have the columns field, typed and expected with these types.
void TstEditor::fieldsLimitTyping()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    TfmAdd *editor = openEditorToAdd();
    QVERIFY(editor);
    auto *input = editor->findChild<widgets::InputField *>(field);
    QVERIFY(input);
    // Typed key by key, as the field has to handle characters while they arrive.
    typeText(input, typed);
    QCOMPARE(input->text(), expected);
}

void TstEditor::countFieldsFilterKeys_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    // The samples sit on both edges of what is let through. '!' comes right after the space and
    // ':' right after '9' in the character table, so "!", "/", "-" and the digits are taken while
    // the space, the colon and letters are refused.
    const struct
    {
        const char *name;
        QString typed;
        QString expected;
    } keys[] = {
        {"digit 0", "0", "0"},
        {"digit 9", "9", "9"},
        {"space", " ", ""},
        {"Latin letter", "a", ""},
        {"Cyrillic letter", "д", ""},
        {"colon, right after the digits", ":", ""},
        {"minus", "-", "-"},
        {"exclamation mark", "!", "!"},
        {"slash, right before the digits", "/", "/"},
        {"digit after a refused letter", "x5", "5"},
    };
    // Both fields have to filter alike, so the ten samples are run for each of them, giving 20
    // rows.
    for (const QString &field : {QStringLiteral("edLinesCount"), QStringLiteral("edMultCount")}) {
        // The field name goes into the title because row names have to tell the two runs of a
        // sample apart.
        for (const auto &key : keys)
            QTest::addRow("%s: %s", qPrintable(field), key.name) << field << key.typed << key.expected;
    }
}

void TstEditor::countFieldsFilterKeys()
{
    // The same typing path as the length limits, with its own table.
    fieldsLimitTyping();
}

void TstEditor::refusedCountKeyCopiesTheSelection()
{
    TfmAdd *editor = openEditorToAdd();
    QVERIFY(editor);
    widgets::InputField *count = editor->edMultCount;
    // Two characters fill the field, so the selection made below covers its full content.
    typeText(count, QStringLiteral("12"));
    // A known text on the clipboard makes the change visible; without it an earlier "12" could
    // pass for the result.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    count->selectAll();
    // A typed letter would normally replace the selection. Here the key is refused, the text
    // stays, and the selected "12" goes to the clipboard.
    typeText(count, QStringLiteral("q"));
    QCOMPARE(count->text(), QStringLiteral("12"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("12"));

    // Drops the selection and puts the cursor behind the text. Otherwise Backspace would remove
    // the selected text at once instead of just the "2".
    count->end(false);
    QTest::keyClick(count, Qt::Key_Backspace);
    QCOMPARE(count->text(), QStringLiteral("1"));
}

void TstEditor::escapeGivesTheInputTheFocus_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("focusToInput");
    for (const char *name : {"edLinesCount", "edMultCount", "bbAdd", "bbMultiple", "bbDelete", "bbDeleteAll",
                             "bbSaveToFile", "Button1", "bbInsert", "bbClose"})
        QTest::newRow(name) << QString::fromLatin1(name) << true;
    // The view is the exception: Escape pressed there must not take the user out of the text.
    QTest::newRow("reAdd keeps the focus") << "reAdd" << false;
}

void TstEditor::escapeGivesTheInputTheFocus()
{
    QFETCH(QString, where);
    QFETCH(bool, focusToInput);
    TfmAdd *editor = openEditorToAdd();
    QVERIFY(editor);
    auto *widget = editor->findChild<QWidget *>(where);
    QVERIFY(widget);
    widget->setFocus();
    // Without this check a widget that refuses the focus would let the test pass or fail for the
    // wrong reason.
    QVERIFY(widget->hasFocus());

    QTest::keyClick(widget, Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), focusToInput ? static_cast<QWidget *>(editor->edAdd) : widget);
    // Escape closes a QDialog by default. The editor must stay open, since closing it would hand
    // over or drop the user's lines.
    QCOMPARE(fmAdd, editor);
    QVERIFY(editor->isVisible());
}

void TstEditor::enterRunsTheTools_data()
{
    // Counts are texts as typed into the fields, with "" for an empty one. The key is stored as an
    // int and turned back into Qt::Key when it is sent.
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("linesCount");
    QTest::addColumn<QString>("multCount");
    QTest::addColumn<QStringList>("expectedLines");
    QTest::addColumn<QString>("expectedInput");
    QTest::addColumn<QString>("clickedButton");
    // The input "ab " goes into the editor with its final space, because adding does not trim.
    QTest::newRow("Enter in edAdd adds the line") << "edAdd" << int(Qt::Key_Return) << ""
                                                  << "" << QStringList{"ab "} << ""
                                                  << "";
    QTest::newRow("keypad Enter in edAdd adds the line") << "edAdd" << int(Qt::Key_Enter) << ""
                                                         << "" << QStringList{"ab "} << ""
                                                         << "";
    QTest::newRow("Enter in edAdd uses the count") << "edAdd" << int(Qt::Key_Return) << "2"
                                                   << "" << QStringList{"ab ", "ab "} << ""
                                                   << "";
    QTest::newRow("Enter in edLinesCount clicks Добавить") << "edLinesCount" << int(Qt::Key_Return) << "2"
                                                           << "" << QStringList{"ab ", "ab "} << ""
                                                           << "bbAdd";
    // Two copies of "ab " make "ab ab ", and the final space is dropped, so "ab ab" is left in the
    // input and no line is added.
    QTest::newRow("Enter in edMultCount clicks Размножить") << "edMultCount" << int(Qt::Key_Return) << ""
                                                            << "2" << QStringList{} << "ab ab"
                                                            << "bbMultiple";
    // Enter in an empty view ends an empty line, so Lines holds one empty text, and the input
    // keeps what was typed.
    QTest::newRow("Enter in reAdd is a line break") << "reAdd" << int(Qt::Key_Return) << ""
                                                    << "" << QStringList{""} << "ab "
                                                    << "";
}

void TstEditor::enterRunsTheTools()
{
    QFETCH(QString, where);
    QFETCH(int, key);
    QFETCH(QString, linesCount);
    QFETCH(QString, multCount);
    QFETCH(QStringList, expectedLines);
    QFETCH(QString, expectedInput);
    QFETCH(QString, clickedButton);
    TfmAdd *editor = openEditorToAdd();
    QVERIFY(editor);
    typeText(editor->edAdd, QStringLiteral("ab "));
    typeText(editor->edLinesCount, linesCount);
    typeText(editor->edMultCount, multCount);
    auto *widget = editor->findChild<QWidget *>(where);
    QVERIFY(widget);
    widget->setFocus();
    // A spy is made only for rows that name a button. The rows for edAdd and reAdd name none, so
    // the pointer stays null and the click count is not checked.
    std::unique_ptr<QSignalSpy> clicks;
    if (!clickedButton.isEmpty())
        clicks = std::make_unique<QSignalSpy>(editor->findChild<QPushButton *>(clickedButton), &QPushButton::clicked);

    QTest::keyClick(widget, Qt::Key(key));
    QCOMPARE(editor->reAdd->Lines.toStringList(), expectedLines);
    QCOMPARE(editor->edAdd->text(), expectedInput);
    if (clicks)
        QCOMPARE(clicks->count(), 1);
}

// Saving

void TstEditor::saveWritesAnExerciseFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("with .txt") << "exercises/урок.txt";
    // The chosen name is used as it is. The selected filter for .txt files must not add or change
    // an extension.
    QTest::newRow("without extension: none added") << "exercises/урок";
    QTest::newRow("another extension kept") << "exercises/урок.rtf";
    QTest::newRow("outside the exercises folder") << "урок.txt";
}

void TstEditor::saveWritesAnExerciseFile()
{
    QFETCH(QString, name);
    const QString path = m_dir->filePath(name);
    TfmAdd *editor = openEditorToAdd();
    QVERIFY(editor);
    addLine(*editor, QStringLiteral("раз"));
    addLine(*editor, QStringLiteral("два"));
    addLine(*editor, QStringLiteral("три"));
    QString directory;
    QStringList filters;
    QString filter;
    m_answers->setDialogHandler([&](QWidget *widget) {
        auto *dialog = qobject_cast<QFileDialog *>(widget);
        QVERIFY(dialog);
        directory = dialog->directory().absolutePath();
        filters = dialog->nameFilters();
        filter = dialog->selectedNameFilter();
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        chooseFile(dialog, path);
    });

    save(*editor);
    QCOMPARE(directory, QDir(m_dir->filePath(QStringLiteral("exercises"))).absolutePath());
    QCOMPARE(filters, (QStringList{TextFilter, AllFilesFilter}));
    QCOMPARE(filter, TextFilter);
    QVERIFY(m_dir->readFile(name).startsWith("{\\rtf"));
    if (!name.endsWith(QLatin1String(".txt")))
        QVERIFY(!QFileInfo::exists(path + QStringLiteral(".txt")));
    const outcome::Result<exercise::Lines> saved = exercise::load(path);
    QVERIFY2(saved.ok(), qPrintable(saved.error()));
    QCOMPARE(saved->lines, ThreeLines);
    QCOMPARE(editor->focusWidget(), editor->edAdd);
    QVERIFY(m_answers->texts().isEmpty());
}

void TstEditor::saveOffersTheLastFilterAndNameAgain()
{
    const QString path = m_dir->filePath(QStringLiteral("exercises/первое.txt"));
    TfmAdd *editor = openEditorToAdd();
    QVERIFY(editor);
    addLine(*editor, QStringLiteral("раз"));
    m_answers->setDialogHandler([&](QWidget *widget) {
        auto *dialog = qobject_cast<QFileDialog *>(widget);
        QVERIFY(dialog);
        // Picks the filter that is not preselected, so that finding it again in the next dialog
        // shows it was remembered.
        dialog->selectNameFilter(AllFilesFilter);
        chooseFile(dialog, path);
    });
    save(*editor);
    QVERIFY(QFileInfo::exists(path));

    QString offeredName;
    QString offeredFilter;
    // The second dialog just records what it offers and is then rejected, so the file from the
    // first save is not written again.
    m_answers->setDialogHandler([&](QWidget *widget) {
        auto *dialog = qobject_cast<QFileDialog *>(widget);
        QVERIFY(dialog);
        // value(0) gives an empty string for an empty list instead of running past its end.
        offeredName = dialog->selectedFiles().value(0);
        offeredFilter = dialog->selectedNameFilter();
        dialog->reject();
    });
    save(*editor);
    QCOMPARE(offeredName, path);
    QCOMPARE(offeredFilter, AllFilesFilter);
}

void TstEditor::cancelledSaveIsNotOfferedAgain()
{
    const QString path = m_dir->filePath(QStringLiteral("exercises/первое.txt"));
    const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere"));
    // The folder has to exist, or the dialog could not be moved there and the later check on the
    // directory would prove nothing.
    QVERIFY(QDir().mkpath(elsewhere));
    TfmAdd *editor = openEditorToAdd();
    QVERIFY(editor);
    addLine(*editor, QStringLiteral("раз"));
    // Three dialogs follow one another: the first saves and sets what is remembered, the second
    // changes filter, folder and name but is rejected, and the third shows which of the two states
    // was kept.
    m_answers->setDialogHandler([&](QWidget *widget) {
        auto *dialog = qobject_cast<QFileDialog *>(widget);
        QVERIFY(dialog);
        chooseFile(dialog, path);
    });
    save(*editor);
    QVERIFY(QFileInfo::exists(path));

    // Another filter, folder and name, then cancelled.
    m_answers->setDialogHandler([&](QWidget *widget) {
        auto *dialog = qobject_cast<QFileDialog *>(widget);
        QVERIFY(dialog);
        dialog->selectNameFilter(AllFilesFilter);
        dialog->setDirectory(elsewhere);
        dialog->selectFile(QStringLiteral("второе.txt"));
        dialog->reject();
    });
    save(*editor);

    QString offeredName;
    QString offeredFilter;
    QString offeredDirectory;
    m_answers->setDialogHandler([&](QWidget *widget) {
        auto *dialog = qobject_cast<QFileDialog *>(widget);
        QVERIFY(dialog);
        offeredName = dialog->selectedFiles().value(0);
        offeredFilter = dialog->selectedNameFilter();
        offeredDirectory = dialog->directory().absolutePath();
        dialog->reject();
    });
    save(*editor);
    QCOMPARE(offeredName, path);
    // The first save left the preselected filter in place, so this is the one to come back, not
    // the filter chosen before cancelling.
    QCOMPARE(offeredFilter, QStringLiteral("Текстовой файл (*.txt)"));
    QCOMPARE(offeredDirectory, QFileInfo(path).absolutePath());
}

void TstEditor::newEditorStartsTheSaveDialogAfresh()
{
    const QString path = m_dir->filePath(QStringLiteral("exercises/первое.txt"));
    TfmMain &window = openWindow(TwoLines);
    TfmAdd *first = openEditor(window.bbAdd);
    QVERIFY(first);
    m_answers->setDialogHandler([&](QWidget *widget) {
        auto *dialog = qobject_cast<QFileDialog *>(widget);
        QVERIFY(dialog);
        // Both the filter and the name differ from the dialog's starting state, so that leftovers
        // would show in the second editor.
        dialog->selectNameFilter(AllFilesFilter);
        chooseFile(dialog, path);
    });
    save(*first);
    QVERIFY(QFileInfo::exists(path));
    first->close();

    TfmAdd *second = openEditor(window.bbAdd);
    QVERIFY(second);
    // A start value other than empty, because an empty name is the expected result: if the handler
    // did not run, the comparison would fail.
    QString offeredName = QStringLiteral("unset");
    QString offeredFilter;
    m_answers->setDialogHandler([&](QWidget *widget) {
        auto *dialog = qobject_cast<QFileDialog *>(widget);
        QVERIFY(dialog);
        // Reads the text of the name field in Qt's own file dialog, which gives its line edit this
        // object name. selectedFiles() would not do, since it can return the folder when no name
        // is entered.
        auto *nameEdit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(nameEdit);
        offeredName = nameEdit->text();
        offeredFilter = dialog->selectedNameFilter();
        dialog->reject();
    });
    save(*second);
    QCOMPARE(offeredName, QString());
    QCOMPARE(offeredFilter, TextFilter);
}

void TstEditor::cancelledSaveWritesNothing()
{
    TfmAdd *editor = openEditorToAdd();
    QVERIFY(editor);
    addLine(*editor, QStringLiteral("раз"));
    m_answers->setDialogHandler([](QWidget *dialog) { static_cast<QDialog *>(dialog)->reject(); });
    save(*editor);
    QCOMPARE(QDir(m_dir->filePath(QStringLiteral("exercises"))).entryList(QDir::Files), QStringList());
    // The focus stays where the mouse click put it, as nothing was saved.
    QCOMPARE(editor->focusWidget(), editor->bbSaveToFile);
    QVERIFY(m_answers->texts().isEmpty());
}

void TstEditor::saveOverAnExistingFileAsksFirst_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("replaced after yes") << true;
    QTest::newRow("kept after no") << false;
}

void TstEditor::saveOverAnExistingFileAsksFirst()
{
    QFETCH(bool, replace);
    const QString name = QStringLiteral("exercises/old.txt");
    const QByteArray oldBytes = "старое\r\n";
    m_dir->writeFile(name, oldBytes);
    TfmAdd *editor = openEditorToAdd();
    QVERIFY(editor);
    addLine(*editor, QStringLiteral("новое"));
    m_answers->setQuestionAnswer(replace ? QMessageBox::Yes : QMessageBox::No);
    m_answers->setDialogHandler([&](QWidget *dialog) { chooseFileLater(dialog, m_dir->filePath(name)); });

    save(*editor);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    const QStringList questions = m_answers->texts();
    QCOMPARE(questions.size(), 1);
    QVERIFY2(questions.first().contains(QLatin1String("old.txt")), qPrintable(questions.first()));
    if (replace) {
        const outcome::Result<exercise::Lines> saved = exercise::load(m_dir->filePath(name));
        QVERIFY2(saved.ok(), qPrintable(saved.error()));
        QCOMPARE(saved->lines, QStringList{QStringLiteral("новое")});
    } else {
        QCOMPARE(m_dir->readFile(name), oldBytes);
    }
}

void TstEditor::saveToAnUnwritablePathShowsTheError_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isFolder");
    // The two rows make creating the file fail in different ways: the name is already taken by a
    // folder, or the path leads through "plain", which is a file and can hold nothing.
    QTest::newRow("a folder of that name") << "exercises/папка.txt" << true;
    QTest::newRow("below a plain file") << "exercises/plain/new.txt" << false;
}

void TstEditor::saveToAnUnwritablePathShowsTheError()
{
    QFETCH(QString, name);
    QFETCH(bool, isFolder);
    const QString path = m_dir->filePath(name);
    if (isFolder)
        QVERIFY(QDir(m_dir->path()).mkpath(name));
    else
        m_dir->writeFile(QStringLiteral("exercises/plain"), "x");
    TfmAdd *editor = openEditorToAdd();
    QVERIFY(editor);
    addLine(*editor, QStringLiteral("раз"));
    m_answers->setDialogHandler([&](QWidget *widget) {
        auto *dialog = qobject_cast<QFileDialog *>(widget);
        QVERIFY(dialog);
        // QFileDialog makes accept() and done() protected, while they are public in QDialog, hence
        // the casts below. Both are virtual, so the call still reaches the file dialog.
        dialog->selectFile(path);
        // This dialog opens a folder named on confirmation; a folder's name reaches the editor
        // from dialogs that confirm it.
        if (isFolder)
            static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
        else
            static_cast<QDialog *>(dialog)->accept();
    });

    save(*editor);
    // One message with the full path is expected, and no question about replacing comes before it.
    QCOMPARE(m_answers->texts(), QStringList{QStringLiteral("Cannot create file ") + path});
    QCOMPARE(editor->focusWidget(), editor->bbSaveToFile);
    QCOMPARE(fmAdd, editor);
    // A failed save costs the user nothing: the editor is still open and its line is still there
    // to be saved elsewhere.
    QCOMPARE(editor->reAdd->Lines.toStringList(), QStringList{QStringLiteral("раз")});
}

// The macro supplies main() and creates the application object before initTestCase() uses qApp.
// The moc output is included below because the class with Q_OBJECT is defined in a source file,
// and it has to come after that class.
QTEST_MAIN(TstEditor)
#include "tst_editor.moc"
