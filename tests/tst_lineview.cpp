// SPDX-License-Identifier: GPL-3.0-or-later
#include "InputField.h"
#include "LineView.h"
#include "ProgramError.h"
#include "TestFont.h"
#include "TestSupport.h"

#include <QClipboard>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QtTest>

// The line operations a table row applies.
enum class Operation { Add, Insert, Delete, Clear };
// Lets the enum travel through a QTest table column. It stands at global scope because the macro
// specialises a global template.
Q_DECLARE_METATYPE(Operation)

class TstLineView : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs the slots in the order of declaration, so the font is checked before the tests
    // that depend on text widths and painted images.
    void viewsDrawWithTheTestsFont();
    void countLeavesOutTheEmptyLineAfterTheLastBreak_data();
    void countLeavesOutTheEmptyLineAfterTheLastBreak();
    void longLinesWrapOnScreenOnly();
    void operationsEditLinesAndPlaceTheCaret_data();
    void operationsEditLinesAndPlaceTheCaret();
    void eachOperationRaisesOneChange();
    void outOfRangeDeleteAndEmptyClearChangeNothing();
    void insertBeyondTheLinesFails();
    void addStringsAppendsInOrder();
    void readOnlyViewTakesTheCaretByClick();
    void programChangesKeepTheScrollPosition();
    void paintsAndScrollsAsAPlainTextEdit_data();
    void paintsAndScrollsAsAPlainTextEdit();
    void longExerciseScrollsThroughEveryLine();

    // From here on the tests drive InputField, the single-line field, instead of LineView.
    void assigningTheSameTextRaisesNoChange();
    void changeHandlerCanAssignAgain();
    void keyPressHandlerSeesAndReplacesKeys_data();
    void keyPressHandlerSeesAndReplacesKeys();
    void typingLimitStopsTypingAndPastingNotAssignment();
    void typedKeysOnlyKeepsTheCaretAtTheEnd();
    void shortcutKeysTypeNothing_data();
    void shortcutKeysTypeNothing();
};

namespace {

// The view as text, lines joined by '|', with the caret's line and column.
struct Snapshot
{
    QStringList lines;
    int caretLine;
};

// Lines of different lengths, every seventh long enough to wrap in a narrow view.
QStringList exerciseLines(int count)
{
    QStringList lines;
    lines.reserve(count);
    const QString word = QStringLiteral("строка ");
    for (int i = 0; i < count; ++i)
        lines << QString::number(i) + u' ' + word.repeated(1 + i % 5 + (i % 7 == 0 ? 12 : 0));
    return lines;
}

// Edits a plain text edit the way a line view's lines edit it: the caret after the edit, the
// scroll position kept.
template <typename Edit>
void editAsLines(QPlainTextEdit &view, Edit edit)
{
    // Read before the edit, because setTextCursor() below scrolls the view to make the caret
    // visible.
    const int scrollPosition = view.verticalScrollBar()->value();
    QTextCursor cursor(view.document());
    // The edit block joins the steps of the callable into one document change. The callable gets
    // the cursor by reference, and wherever it leaves the cursor becomes the caret.
    cursor.beginEditBlock();
    edit(cursor);
    cursor.endEditBlock();
    view.setTextCursor(cursor);
    // Has to come last, since it undoes the scrolling caused by placing the caret.
    view.verticalScrollBar()->setValue(scrollPosition);
}

// Moves the first line to the bottom, as the practice does with a finished line.
void finishLine(QPlainTextEdit &view)
{
    // Carried from the first edit to the second. They are two separate edits to mirror Delete(0)
    // followed by Add(line) on the line view, each with its own caret and scroll handling.
    QString line;
    editAsLines(view, [&](QTextCursor &cursor) {
        // Selects from the start of the document to the start of the second block, so the line
        // break is taken too. This needs a second block, which a text ending in a line break has
        // even with a single line.
        cursor.setPosition(view.document()->firstBlock().next().position(), QTextCursor::KeepAnchor);
        // selectedText() gives the break as one U+2029 character, and chopped(1) drops it. From
        // "а\nбб\n" the line is "а", and the text ends up as "бб\nа\n".
        line = cursor.selectedText().chopped(1);
        cursor.removeSelectedText();
    });
    editAsLines(view, [&](QTextCursor &cursor) {
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(line + u'\n');
    });
}

// Puts both views into the same state before their images are compared. LineView can be passed
// here because it is itself a QPlainTextEdit.
void prepareForComparison(QPlainTextEdit &view)
{
    // A caret of no width paints nothing, so its blinking cannot make two images differ.
    view.setCursorWidth(0);
    // Wrapping, scroll ranges and image size all follow from the widget size, so the two views
    // must share it.
    view.resize(260, 140);
    view.show();
}

} // namespace

// A line break ends a line and does not start a new one. The document has one block more than it
// has breaks, and an empty last block is not counted.
void TstLineView::countLeavesOutTheEmptyLineAfterTheLastBreak_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    // An empty document still has one block, but it counts as no lines. A lone break, in contrast,
    // gives one empty line.
    QTest::newRow("empty") << "" << QStringList();
    QTest::newRow("one line without break") << "a" << QStringList{"a"};
    QTest::newRow("one line with break") << "a\n" << QStringList{"a"};
    QTest::newRow("only a break") << "\n" << QStringList{""};
    // Two breaks make three blocks: "a", an empty one and the empty last one. Just the last is
    // left out, so two lines remain.
    QTest::newRow("empty line kept") << "a\n\n" << QStringList{"a", ""};
    QTest::newRow("last line without break") << "a\nb" << QStringList{"a", "b"};
}

void TstLineView::countLeavesOutTheEmptyLineAfterTheLastBreak()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    widgets::LineView view;
    view.setPlainText(text);
    QCOMPARE(view.Lines.Count(), lines.size());
    QCOMPARE(view.Lines.toStringList(), lines);
    for (int i = 0; i < lines.size(); ++i)
        QCOMPARE(view.Lines[i], lines.at(i));
    // Reading past either end gives an empty string and does not fail, unlike Insert(), which
    // throws for an index outside its range.
    QCOMPARE(view.Lines[lines.size()], QString());
    QCOMPARE(view.Lines[-1], QString());
}

void TstLineView::longLinesWrapOnScreenOnly()
{
    widgets::LineView view;
    // Narrow enough for twenty words to need several rows on screen.
    view.resize(120, 200);
    view.show();
    const QString longLine = QString(QStringLiteral("слово ")).repeated(20);
    view.Lines.Add(longLine);
    view.Lines.Add(QStringLiteral("второе"));
    // Makes sure that the line really wrapped; otherwise the count below would prove nothing.
    QVERIFY(view.document()->firstBlock().layout()->lineCount() > 1);
    QCOMPARE(view.Lines.Count(), 2);
    // The line comes back whole, without breaks at the places where the screen wraps it.
    QCOMPARE(view.Lines[0], longLine);
}

// The caret ends at column 0. After adding or inserting it stands on the line below the new one,
// after deleting on the line that moved into the gap. The index column has no effect for Add and
// Clear.
void TstLineView::operationsEditLinesAndPlaceTheCaret_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("caretLine");
    // Starting from the lines a, b, c.
    QTest::newRow("add") << Operation::Add << 0 << "x" << QStringList{"a", "b", "c", "x"} << 4;
    // An empty string still adds a line. The lines are then 0 to 3, and the caret goes to row 4,
    // the uncounted empty row after the last break.
    QTest::newRow("add empty") << Operation::Add << 0 << "" << QStringList{"a", "b", "c", ""} << 4;
    QTest::newRow("insert at 0") << Operation::Insert << 0 << "x" << QStringList{"x", "a", "b", "c"} << 1;
    QTest::newRow("insert in the middle") << Operation::Insert << 2 << "x" << QStringList{"a", "b", "x", "c"} << 3;
    // An index equal to the count is still valid and does the same as Add.
    QTest::newRow("insert at count appends") << Operation::Insert << 3 << "x" << QStringList{"a", "b", "c", "x"} << 4;
    QTest::newRow("delete first") << Operation::Delete << 0 << "" << QStringList{"b", "c"} << 0;
    QTest::newRow("delete middle") << Operation::Delete << 1 << "" << QStringList{"a", "c"} << 1;
    // No line moves up into the gap here, so the caret lands on row 2, the empty row after "b".
    QTest::newRow("delete last") << Operation::Delete << 2 << "" << QStringList{"a", "b"} << 2;
    QTest::newRow("clear") << Operation::Clear << 0 << "" << QStringList() << 0;
}

void TstLineView::operationsEditLinesAndPlaceTheCaret()
{
    QFETCH(Operation, operation);
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QFETCH(int, caretLine);
    widgets::LineView view;
    view.Lines.Assign({"a", "b", "c"});
    switch (operation) {
    case Operation::Add:
        view.Lines.Add(text);
        break;
    case Operation::Insert:
        view.Lines.Insert(index, text);
        break;
    case Operation::Delete:
        view.Lines.Delete(index);
        break;
    case Operation::Clear:
        view.Lines.Clear();
        break;
    }
    QCOMPARE(view.Lines.toStringList(), lines);
    // In CaretPos() y is the line and x the column, both counted from zero.
    QCOMPARE(view.CaretPos().y(), caretLine);
    QCOMPARE(view.CaretPos().x(), 0);
}

// Records the joined lines at each change signal, so the final list proves both the number of
// signals and the content at the time of each one.
void TstLineView::eachOperationRaisesOneChange()
{
    widgets::LineView view;
    QStringList seen;
    // The handler sees the change already made.
    connect(&view, &widgets::LineView::changed, &view,
            [&] { seen << view.Lines.toStringList().join(QLatin1Char('|')); });
    view.Lines.Add("a");
    view.Lines.Insert(0, "b");
    view.Lines.Delete(1);
    // Replacing the whole content has to raise one change, not one for the removal and another for
    // the new lines.
    view.Lines.Assign({"x", "y"});
    view.Lines.Clear();
    // The parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    QCOMPARE(seen, (QStringList{"a", "b|a", "b", "x|y", ""}));
}

void TstLineView::outOfRangeDeleteAndEmptyClearChangeNothing()
{
    widgets::LineView view;
    view.Lines.Clear();
    view.Lines.Assign({"a"});
    // Created after the lines are assigned, so the setup is not counted.
    QSignalSpy changes(&view, &widgets::LineView::changed);
    // With a single line, -1 and 1 lie just outside the valid index 0. Delete() ignores them
    // without a signal or an exception.
    view.Lines.Delete(-1);
    view.Lines.Delete(1);
    QCOMPARE(view.Lines.toStringList(), QStringList{"a"});
    view.Lines.Clear();
    // The first Clear() removes "a" and raises the one expected change. This second one finds
    // nothing to remove and must stay silent.
    view.Lines.Clear();
    QCOMPARE(changes.count(), 1);
}

void TstLineView::insertBeyondTheLinesFails()
{
    widgets::LineView view;
    view.Lines.Assign({"a"});
    // For one line the valid positions are 0 and 1. Unlike Delete(), Insert() refuses an index
    // outside them with an exception.
    QVERIFY_THROWS_EXCEPTION(widgets::ProgramError, view.Lines.Insert(5, "x"));
    QVERIFY_THROWS_EXCEPTION(widgets::ProgramError, view.Lines.Insert(-1, "x"));
    // A refused insert must leave the lines as they were.
    QCOMPARE(view.Lines.toStringList(), QStringList{"a"});
}

void TstLineView::addStringsAppendsInOrder()
{
    widgets::LineView source;
    source.Lines.Assign({"один", "", "три"});
    widgets::LineView target;
    target.setPlainText("начало"); // typed without a final line break
    // The target's last line has no break yet, so it must be closed before the first string is
    // added, or the two would run together as "началоодин". The empty string in the middle must
    // survive as a line.
    target.Lines.AddStrings(source.Lines);
    QCOMPARE(target.Lines.toStringList(), (QStringList{"начало", "один", "", "три"}));
}

void TstLineView::readOnlyViewTakesTheCaretByClick()
{
    widgets::LineView view;
    view.setReadOnly(true);
    view.resize(300, 200);
    view.Lines.Assign({"первая", "вторая", "третья"});
    view.show();
    // The click below relies on positions in the viewport, so the window has to be on screen
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The rectangle of the caret at the start of the third line, in viewport coordinates. Moving
    // ten pixels to the right of its centre puts the click on the text of that line.
    const QRect third = view.cursorRect(QTextCursor(view.document()->findBlockByNumber(2)));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, third.center() + QPoint(10, 0));
    QCOMPARE(view.CaretPos().y(), 2);
    QCOMPARE(view.Lines.toStringList(), (QStringList{"первая", "вторая", "третья"}));
}

void TstLineView::programChangesKeepTheScrollPosition()
{
    widgets::LineView view;
    view.resize(200, 80);
    QStringList many;
    // Fifty lines are far more than 80 pixels can show. If they fitted, the scroll position would
    // be 0 whatever the view did.
    for (int i = 0; i < 50; ++i)
        many << QString::number(i);
    view.Lines.Assign(many);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.verticalScrollBar()->value(), 0);
    // The caret moves to the end, well below the visible part, yet the view must not scroll after
    // it.
    view.Lines.Add(QStringLiteral("в конец"));
    QCOMPARE(view.verticalScrollBar()->value(), 0);

    view.setFollowsChanges(true);
    view.Lines.Add(QStringLiteral("ещё"));
    // With following switched on, the same kind of change has to bring the whole caret rectangle
    // into view.
    QVERIFY(view.viewport()->rect().contains(view.cursorRect()));
}

// Each row gives the lines and how many of them are moved from the top to the bottom, with the
// images compared after each move.
void TstLineView::paintsAndScrollsAsAPlainTextEdit_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("finishedLines");
    QTest::newRow("short lines") << QStringList{"а", "бб", "ввв", "г"} << 2;
    QTest::newRow("lines that wrap, some finished") << exerciseLines(300) << 40;
    // Three moves turn ш, б, в, г into г, ш, б, в, so the widest line leaves the top and later
    // travels up again.
    QTest::newRow("widest line finished first") << QStringList{QString(u'ш').repeated(30), "б", "в", "г"} << 3;
    // Two hundred letters without a space offer no word boundary to wrap at.
    QTest::newRow("a word too long to wrap") << QStringList{"а", QString(u'ж').repeated(200), "в"} << 1;
    // Nothing can be finished here: finishLine() needs a first line to select.
    QTest::newRow("no lines") << QStringList() << 0;
}

// Uses a real QPlainTextEdit as the reference. Both views get the same edits, and then their
// images, texts and scroll bars must agree.
void TstLineView::paintsAndScrollsAsAPlainTextEdit()
{
    QFETCH(QStringList, lines);
    QFETCH(int, finishedLines);
    widgets::LineView view;
    QPlainTextEdit plain;
    prepareForComparison(view);
    prepareForComparison(plain);
    view.Lines.Assign(lines);
    editAsLines(plain, [&](QTextCursor &cursor) {
        // The final break gives the reference the same closing empty block as the line view has.
        // No lines must stay an empty document and not become a lone break.
        cursor.insertText(lines.isEmpty() ? QString() : lines.join(u'\n') + u'\n');
        cursor.movePosition(QTextCursor::Start);
    });
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(QTest::qWaitForWindowExposed(&plain));
    for (int i = 0; i < finishedLines; ++i) {
        // The line is read before it is deleted, since the index then belongs to the next line.
        const QString line = view.Lines[0];
        view.Lines.Delete(0);
        view.Lines.Add(line);
        finishLine(plain);
        // Painted between the keys, as a typist sees them.
        QCOMPARE(view.viewport()->grab().toImage(), plain.viewport()->grab().toImage());
    }
    // Splitting leaves an empty piece after the final break, and mid() cuts it off. For no lines,
    // split() still returns one empty piece, which mid(0, 0) removes.
    QCOMPARE(view.Lines.toStringList(), plain.toPlainText().split(u'\n').mid(0, lines.size()));

    for (QScrollBar *bar : {view.horizontalScrollBar(), view.verticalScrollBar()}) {
        QScrollBar *plainBar = bar->orientation() == Qt::Vertical ? plain.verticalScrollBar()
                                                                  : plain.horizontalScrollBar();
        // Equal range and page step mean that one scroll value stands for the same place in both
        // views, which the image comparisons below depend on.
        QCOMPARE(bar->maximum(), plainBar->maximum());
        QCOMPARE(bar->pageStep(), plainBar->pageStep());
    }
    for (int value = 0; value <= view.verticalScrollBar()->maximum(); value += view.verticalScrollBar()->pageStep()) {
        view.verticalScrollBar()->setValue(value);
        plain.verticalScrollBar()->setValue(value);
        QCOMPARE(view.viewport()->grab().toImage(), plain.viewport()->grab().toImage());
    }
    // Finally compares the far right edge, at the vertical position where the loop above stopped.
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
    plain.horizontalScrollBar()->setValue(plain.horizontalScrollBar()->maximum());
    QCOMPARE(view.viewport()->grab().toImage(), plain.viewport()->grab().toImage());
}

void TstLineView::viewsDrawWithTheTestsFont()
{
    // Whatever the machine's fonts are, the face asked for is the one found.
    widgets::LineView view;
    // QFontInfo describes the font that was actually matched and not the one requested, so a
    // silent substitution would show here.
    QCOMPARE(QFontInfo(view.font()).family(), testfont::family());
    QCOMPARE(QFontInfo(QGuiApplication::font()).family(), testfont::family());
}

// Works with many lines, most of them never painted while the first ones are finished, and then
// pages through the whole text to see that each line turns up where it belongs.
void TstLineView::longExerciseScrollsThroughEveryLine()
{
    constexpr int Count = 20000;
    constexpr int Finished = 150;
    widgets::LineView view;
    view.setReadOnly(true);
    view.resize(400, 200);
    QStringList lines = exerciseLines(Count);
    view.Lines.Assign(lines);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    for (int i = 0; i < Finished; ++i) {
        const QString line = view.Lines[0];
        view.Lines.Delete(0);
        view.Lines.Add(line);
        // repaint() draws at once. update() would merge the requests, and the view would not be
        // painted between the changes.
        view.viewport()->repaint();
    }
    lines = lines.mid(Finished) + lines.mid(0, Finished);
    QCOMPARE(view.Lines.toStringList(), lines);

    // Every line shows on some page, at the place of its number, from the top to the bottom.
    QScrollBar &bar = *view.verticalScrollBar();
    const int lineHeight = view.fontMetrics().lineSpacing();
    QList<bool> shown(Count, false);
    // Starts below the first block number, so that block 0 at the top counts as progress on the
    // first page.
    int previousTop = -1;
    // Moves on by one page, with the last step shortened to the maximum. The loop has no condition
    // of its own and leaves through the break at the bottom, after the maximum has been examined.
    for (int value = 0;; value = qMin(value + bar.pageStep(), bar.maximum())) {
        bar.setValue(value);
        view.viewport()->repaint();
        // The block found just inside the top left corner is the line at the top of the page.
        const int top = view.cursorForPosition(QPoint(4, 4)).blockNumber();
        // The last step, cut short at the end, may stop inside the wrapped line at the top.
        const bool lastStep = value == bar.maximum();
        QVERIFY2(top > previousTop || (lastStep && top == previousTop),
                 qPrintable(QStringLiteral("scrolled to %1").arg(value)));
        previousTop = top;
        // Samples at half the line height, so that no row on the screen falls between two samples.
        for (int y = 4; y < view.viewport()->height(); y += lineHeight / 2) {
            const QTextCursor at = view.cursorForPosition(QPoint(4, y));
            // Looks up the expected text by the block number found on screen, so a line shown
            // under a wrong number fails here.
            QCOMPARE(at.block().text(), lines[at.blockNumber()]);
            shown[at.blockNumber()] = true;
        }
        if (value == bar.maximum())
            break;
    }
    // No false left means that each of the 20000 lines was met on some page.
    QCOMPARE(shown.indexOf(false), -1);
}

void TstLineView::assigningTheSameTextRaisesNoChange()
{
    widgets::InputField field;
    QSignalSpy changes(&field, &widgets::InputField::changed);
    // The field is already empty, so setting a null string changes nothing.
    field.setText(QString());
    QCOMPARE(changes.count(), 0);
    field.setText("а");
    field.setText("а");
    QCOMPARE(changes.count(), 1);
}

// The signal is delivered directly, so setting the text inside the handler runs the handler again,
// nested in the first call. The comparison with "аб" stops it there, because the nested call sees
// an empty field.
void TstLineView::changeHandlerCanAssignAgain()
{
    widgets::InputField field;
    QStringList seen;
    connect(&field, &widgets::InputField::changed, &field, [&] {
        seen << field.text();
        if (field.text() == QStringLiteral("аб"))
            field.setText(QString()); // runs this handler again before returning
        seen << QStringLiteral("end ") + field.text();
    });
    typeText(&field, QStringLiteral("аб"));
    // Typing а gives the first pair. Typing б gives "аб", then the nested call adds "" and "end ",
    // and the outer call ends with "end " because the field has been emptied meanwhile.
    QCOMPARE(seen, (QStringList{"а", "end а", "аб", "", "end ", "end "}));
}

void TstLineView::keyPressHandlerSeesAndReplacesKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    QTest::newRow("letter") << int(Qt::Key_A) << 0 << "a" << int('a');
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 0 << "" << 8;
    QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << "" << 13;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "" << 13;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << "" << 27;
    QTest::newRow("Ctrl+C") << int(Qt::Key_C) << int(Qt::ControlModifier) << "c" << 3;
    QTest::newRow("Ctrl+V") << int(Qt::Key_V) << int(Qt::ControlModifier) << "v" << 22;
    QTest::newRow("Ctrl+I is a tab") << int(Qt::Key_I) << int(Qt::ControlModifier) << "i" << 9;
}

void TstLineView::keyPressHandlerSeesAndReplacesKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(int, code);
    widgets::InputField field;
    QList<int> order;
    // Key codes are stored negated, so the list shows which entry came from keyDown and which from
    // the key press handler.
    connect(&field, &widgets::InputField::keyDown, &field, [&](int downKey, Qt::KeyboardModifiers) {
        // QTest::keyPress() sends a separate press of the Control key before the letter when that
        // modifier is given. It is left out to keep the expected list the same for the rows.
        if (downKey != Qt::Key_Control)
            order << -downKey;
    });
    field.setKeyPressHandler([&](QChar &pressed) {
        order << pressed.unicode();
        // The handler changes the character through the reference. The replacement is then typed
        // in place of the key's own effect, even for Backspace or Ctrl+V.
        pressed = QLatin1Char('z');
    });
    QTest::keyPress(&field, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // keyDown comes first and the handler second, once each.
    QCOMPARE(order, (QList<int>{-key, code}));
    QCOMPARE(field.text(), QStringLiteral("z"));
}

void TstLineView::typingLimitStopsTypingAndPastingNotAssignment()
{
    widgets::InputField field;
    field.setTypingLimit(3);
    typeText(&field, QStringLiteral("абвг"));
    // The fourth letter is refused and the first three stay.
    QCOMPARE(field.text(), QStringLiteral("абв"));
    field.clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("12345"));
    typeText(&field, QStringLiteral("а"));
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
    // One letter leaves room for two, so the pasted "12345" is cut to "12" and not refused as a
    // whole.
    QCOMPARE(field.text(), QStringLiteral("а12"));
    // Assignment by the program is not bound by the limit: thirteen characters go in although it
    // is 3.
    field.setText(QStringLiteral("длинный текст"));
    QCOMPARE(field.text(), QStringLiteral("длинный текст"));
}

void TstLineView::typedKeysOnlyKeepsTheCaretAtTheEnd()
{
    widgets::InputField field;
    field.setTypedKeysOnly(true);
    typeText(&field, QStringLiteral("абв"));
    // Had Home moved the caret, the next letter would have given "габв".
    QTest::keyClick(&field, Qt::Key_Home);
    QTest::keyClick(&field, Qt::Key_Left, Qt::ShiftModifier);
    typeText(&field, QStringLiteral("г"));
    QCOMPARE(field.text(), QStringLiteral("абвг"));
    QGuiApplication::clipboard()->setText(QStringLiteral("вставка"));
    // Both paste shortcuts, Ctrl+V and Shift+Insert, must leave the text alone in this mode.
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&field, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(field.text(), QStringLiteral("абвг"));
    // Deleting the last character still works, so the mode does not make the field read-only.
    QTest::keyClick(&field, Qt::Key_Backspace);
    QCOMPARE(field.text(), QStringLiteral("абв"));
}

// An empty typed column means that the key must not reach the text, the change signal or the key
// press handler.
void TstLineView::shortcutKeysTypeNothing_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("typed");
    QTest::newRow("Alt+letter") << Qt::KeyboardModifiers(Qt::AltModifier) << "";
    QTest::newRow("Meta+letter") << Qt::KeyboardModifiers(Qt::MetaModifier) << "";
    QTest::newRow("Ctrl+Alt+letter") << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier) << "";
    // AltGr characters arrive as plain text, without a modifier.
    QTest::newRow("AltGr character") << Qt::KeyboardModifiers() << "€";
}

void TstLineView::shortcutKeysTypeNothing()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, typed);
    widgets::InputField field;
    QSignalSpy changes(&field, &widgets::InputField::changed);
    QStringList seen;
    field.setKeyPressHandler([&](QChar &key) { seen << QString(key); });
    // The event carries the text "e" even with a modifier held, so the field has to turn it down
    // because of the modifier and cannot rely on the text being empty.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_E, modifiers, modifiers ? QStringLiteral("e") : QStringLiteral("€"));
    QApplication::sendEvent(&field, &press);
    QCOMPARE(field.text(), typed);
    QCOMPARE(changes.count(), typed.isEmpty() ? 0 : 1);
    // The handler must not even be asked about a shortcut, while the plain character passes
    // through it exactly once.
    QCOMPARE(seen, typed.isEmpty() ? QStringList() : QStringList{typed});
}

// Supplies main() with the QApplication that the widgets need. The .moc include has to follow
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TstLineView)
#include "tst_lineview.moc"
