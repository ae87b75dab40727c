// SPDX-License-Identifier: GPL-3.0-or-later
#include "About.h"
#include "Add.h"
#include "Application.h"
#include "Beep.h"
#include "ExerciseFile.h"
#include "Main.h"
#include "Messages.h"
#include "OfficeXml.h"
#include "TestDocuments.h"
#include "TestFont.h"
#include "TestSupport.h"
#include "WindowFixture.h"

#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QtTest>

#include <memory>

namespace {

// The summary expected when a pass ends with no errors at all; with one or more the text starts
// differently.
const QString Praise = QStringLiteral("Молодец, ты не сделал ни одной ошибки");

// The number counts from 1: after one finished line the label is expected to show 2.
QString currentLine(int n)
{
    return QStringLiteral("Вы сейчас печатаете %1 строчку").arg(n);
}

} // namespace

// Runs the main window as a user would: a test opens it with the lines of an exercise, sends keys
// to edInput, then compares the widgets and the message texts gathered in m_answers. The first
// line of reErz is the one to type, and finished lines collect in reResult. QObject stays the
// first base class, as moc requires. typeLine() is kept out of the slots section, where Qt Test
// looks for its tests.
class TstPractice : public QObject, private WindowFixture
{
    Q_OBJECT

private slots:
    // Called once, ahead of every test, so the application is set up before the first window is
    // made.
    void initTestCase() { setUpApplication(*qApp); }
    void init();
    void cleanup();

    void rightKeyGoesIntoTheInput();
    void wrongKeyIsAnnouncedCountedAndWipesTheInput_data();
    void wrongKeyIsAnnouncedCountedAndWipesTheInput();
    void controlCharacterIsAnError_data();
    void controlCharacterIsAnError();
    void errorWithoutChangeWipesAtTheNextKey();
    void caseMatters();
    void pasteNeverReachesTheInput();
    void finishedLineMovesToResultsAndTurnsTheExercise();
    void completedPassReportsErrorsAndStartsAgain_data();
    void completedPassReportsErrorsAndStartsAgain();
    void typedErrorsAreReportedAtCompletion();
    void soundFollowsTheSwitch_data();
    void soundFollowsTheSwitch();
    void emptyExerciseLetsKeysPass();
    void lineLongerThanSeventyCanBeFinished();
    void lineWithATabCanBeFinished();
    void altAndMetaKeysTypeNothing_data();
    void altAndMetaKeysTypeNothing();
    void errorCountIsShownWhole_data();
    void errorCountIsShownWhole();
    void controlsShowTheirTextsWhole_data();
    void controlsShowTheirTextsWhole();
    void screenReaderReadsTheErrorCount();
    void practiceEventsFollowAPass();
    void commandsAnnounceTheExerciseAndThePass();
    void controlsSitWhereTheWindowPutsThem_data();
    void controlsSitWhereTheWindowPutsThem();
    void tabOrderFollowsTheControls();
    void statisticsButtonAsksForTheStatistics();
    void focusComesBackToTheInputFromAnotherWindow_data();
    void focusComesBackToTheInputFromAnotherWindow();

    void startUpReadsTheCurrentExercise_data();
    void startUpReadsTheCurrentExercise();
    void startUpWithUnreadableExerciseStillSetsLabels();
    void unreadExerciseIsNotOverwritten();
    void unreadExerciseIsKeptUntilReplaced_data();
    void unreadExerciseIsKeptUntilReplaced();
    void unreadDocumentIsNotOverwritten_data();
    void unreadDocumentIsNotOverwritten();
    void closeWritesTheTurnedExercise();
    void emptiedExerciseStartsEmptyNextTime();
    void failedCloseAsksBeforeQuitting_data();
    void failedCloseAsksBeforeQuitting();
    void sessionEndKeepsTheExercise();

private:
    void typeLine(const QString &text);
};

// Qt Test calls init() and cleanup() around each data row, not once for a test function, so a test
// with many rows sets up and tears down as many times.
void TstPractice::init()
{
    setUpWindowTest();
}

void TstPractice::cleanup()
{
    tearDownWindowTest();
}

// Types into m_window, so a window has to be opened first. The text need not be a whole line:
// tests pass the start of a line, a single wrong key or several lines run together.
void TstPractice::typeLine(const QString &text)
{
    typeText(m_window->edInput, text);
}

void TstPractice::rightKeyGoesIntoTheInput()
{
    TfmMain &window = openWindow({QStringLiteral("Щука ёж")});
    typeLine(QStringLiteral("Щук"));
    QCOMPARE(window.edInput->text(), QStringLiteral("Щук"));
    QCOMPARE(window.stErrors->text(), QStringLiteral("0"));
    QVERIFY(m_answers->texts().isEmpty());
}

// typedBefore is a right beginning of the line and wrong is the key that breaks it. The message
// names the key pressed and the character due at that place: after "ма" of "мама" the third
// character, м, is due.
void TstPractice::wrongKeyIsAnnouncedCountedAndWipesTheInput_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("typedBefore");
    QTest::addColumn<QString>("wrong");
    QTest::addColumn<QString>("message");
    QTest::newRow("letter for letter") << "мама"
                                       << "ма"
                                       << "п"
                                       << "Ошибка вы нажали букву п вместо м";
    // The space has wordings of its own, one for when it was due and another, in the next row, for
    // when it was pressed.
    QTest::newRow("letter for space") << "да нет"
                                      << "да"
                                      << "н"
                                      << "Ошибка вы нажали букву н вместо пробела";
    QTest::newRow("space for letter") << "да нет"
                                      << ""
                                      << " "
                                      << "Ошибка вы нажали клавишу пробел вместо д";
    // The two letters look alike but are different characters, U+0063 and U+0441. The comparison
    // goes by character, and so the message seems to name the same letter twice.
    QTest::newRow("latin for cyrillic") << "сок"
                                        << ""
                                        << "c"
                                        << "Ошибка вы нажали букву c вместо с";
}

void TstPractice::wrongKeyIsAnnouncedCountedAndWipesTheInput()
{
    QFETCH(QString, line);
    QFETCH(QString, typedBefore);
    QFETCH(QString, wrong);
    QFETCH(QString, message);
    TfmMain &window = openWindow({line, QStringLiteral("вторая")});
    // Starting from 4 shows that the error is added to the count: a counter merely set to 1 would
    // not give the 5 expected below.
    window.setErrorCount(4);
    typeLine(typedBefore);
    typeLine(wrong);
    QCOMPARE(m_answers->texts(), QStringList{message});
    QCOMPARE(window.stErrors->text(), QStringLiteral("5"));
    QCOMPARE(window.edInput->text(), QString());
    // The wrong character did change the input, so the wipe has already taken place and is no
    // longer due.
    QVERIFY(!window.FErrorMade);
    // An error leaves the order of the lines alone; only a finished line turns the exercise.
    QCOMPARE(window.reErz->Lines.toStringList(), (QStringList{line, QStringLiteral("вторая")}));

    // The line starts again from its first character.
    typeLine(line.left(1));
    QCOMPARE(window.edInput->text(), line.left(1));
    QCOMPARE(m_answers->texts().size(), 1);
}

// character is the control code that the key sends as its text. With Ctrl it is the place of the
// letter in the alphabet: V is the 22nd, which gives 22, and C the 3rd, which gives 3.
void TstPractice::controlCharacterIsAnError_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QChar>("character");
    // Backspace changes the input, which wipes it at once; the others leave the wipe due.
    QTest::addColumn<bool>("changesInput");
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << QChar(8) << true;
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << QChar(13) << false;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << QChar(27) << false;
    QTest::newRow("Ctrl+V") << int(Qt::Key_V) << int(Qt::ControlModifier) << QChar(22) << false;
    QTest::newRow("Ctrl+C") << int(Qt::Key_C) << int(Qt::ControlModifier) << QChar(3) << false;
}

void TstPractice::controlCharacterIsAnError()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QChar, character);
    QFETCH(bool, changesInput);
    // The clipboard holds exactly the letter that is due. If Ctrl+V pasted it, "ок" would be
    // complete and a line would turn up in reResult, which is checked to be empty below.
    QGuiApplication::clipboard()->setText(QStringLiteral("к"));
    TfmMain &window = openWindow({QStringLiteral("ок")});
    typeLine(QStringLiteral("о"));
    QTest::keyClick(window.edInput, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(m_answers->texts(),
             QStringList{QStringLiteral("Ошибка вы нажали букву ") + character + QStringLiteral(" вместо к")});
    QCOMPARE(window.stErrors->text(), QStringLiteral("1"));
    QCOMPARE(window.reResult->Lines.Count(), 0);
    // The flag stays up only while a wipe is still due. Backspace removes the "о", and that change
    // has already brought the wipe about.
    QCOMPARE(window.FErrorMade, !changesInput);
    // Either way the line is typed again from its start.
    typeLine(QStringLiteral("о"));
    // After Backspace the input is empty and the new "о" stays in it. In the other rows the same
    // key brings the pending wipe, and is wiped together with what stood there before.
    QCOMPARE(window.edInput->text(), changesInput ? QStringLiteral("о") : QString());
    QVERIFY(!window.FErrorMade);
}

// Backspace in an empty input has nothing to remove, unlike the Backspace row of the test above.
// The error is counted at once, but the wipe waits for the next change and takes the first "л"
// with it; only the second one stays.
void TstPractice::errorWithoutChangeWipesAtTheNextKey()
{
    TfmMain &window = openWindow({QStringLiteral("ля")});
    QTest::keyClick(window.edInput, Qt::Key_Backspace);
    QCOMPARE(window.stErrors->text(), QStringLiteral("1"));
    QVERIFY2(window.FErrorMade, "nothing changed, so the wipe is still due");
    typeLine(QStringLiteral("л"));
    QCOMPARE(window.edInput->text(), QString());
    QVERIFY(!window.FErrorMade);
    typeLine(QStringLiteral("л"));
    QCOMPARE(window.edInput->text(), QStringLiteral("л"));
}

void TstPractice::caseMatters()
{
    // The line begins with a capital, and its small form is typed: the two are compared as they
    // are, with no folding of case.
    TfmMain &window = openWindow({QStringLiteral("Ёж")});
    typeLine(QStringLiteral("ё"));
    QCOMPARE(m_answers->texts(), QStringList{QStringLiteral("Ошибка вы нажали букву ё вместо Ё")});
    QCOMPARE(window.stErrors->text(), QStringLiteral("1"));
}

void TstPractice::pasteNeverReachesTheInput()
{
    // The clipboard text equals the whole line, so a paste that got through would finish it and
    // leave an entry in reResult. Besides the shortcut, the two other ways in are checked: the
    // context menu and dropping.
    TfmMain &window = openWindow({QStringLiteral("абв")});
    QGuiApplication::clipboard()->setText(QStringLiteral("абв"));
    QTest::keyClick(window.edInput, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(window.edInput->text(), QString());
    QCOMPARE(window.reResult->Lines.Count(), 0);
    QCOMPARE(window.edInput->contextMenuPolicy(), Qt::NoContextMenu);
    QVERIFY(!window.edInput->acceptDrops());
}

// A finished line goes to reResult and also from the top of the exercise to its end: раз, два, три
// becomes два, три, раз. The total therefore stays 3, while the number of the current line goes up
// with the finished ones.
void TstPractice::finishedLineMovesToResultsAndTurnsTheExercise()
{
    TfmMain &window = openWindow({QStringLiteral("раз"), QStringLiteral("два"), QStringLiteral("три")});
    typeLine(QStringLiteral("раз"));
    QCOMPARE(window.reResult->Lines.toStringList(), QStringList{QStringLiteral("раз")});
    QCOMPARE(window.reErz->Lines.toStringList(),
             (QStringList{QStringLiteral("два"), QStringLiteral("три"), QStringLiteral("раз")}));
    QCOMPARE(window.edInput->text(), QString());
    QCOMPARE(window.lbCurrentLine->text(), currentLine(2));
    QCOMPARE(window.lbLinesCount->text(), QStringLiteral("Всего 3 строк"));
    QVERIFY(m_answers->texts().isEmpty());

    typeLine(QStringLiteral("два"));
    QCOMPARE(window.reResult->Lines.toStringList(), (QStringList{QStringLiteral("раз"), QStringLiteral("два")}));
    // The line due is again found at index 0, although the label calls it the third.
    QCOMPARE(window.reErz->Lines[0], QStringLiteral("три"));
    QCOMPARE(window.lbCurrentLine->text(), currentLine(3));
}

void TstPractice::completedPassReportsErrorsAndStartsAgain_data()
{
    QTest::addColumn<int>("errors");
    QTest::addColumn<QString>("summary");
    const QString done = QStringLiteral("Упражнение выполнено. Вы допустили ");
    // Zero errors and one error have texts without a digit; from two on, the number is written out
    // and the noun has to agree with it.
    QTest::newRow("0") << 0 << Praise;
    QTest::newRow("1") << 1 << done + QStringLiteral("одну ошибку");
    // Numbers ending in 2, 3 or 4 take this form, except those ending in 12, 13 or 14, which
    // belong to the next group.
    for (int n : {2, 3, 4, 22, 23, 34, 102})
        QTest::addRow("%d", n) << n << done + QString::number(n) + QStringLiteral(" ошибки");
    // Holds the exceptions: 11 to 14 do not follow their last digit, and neither do 111 and 112. A
    // rule that looked only at the remainder by 10 would pass 25 and 100 but go wrong on 11 and
    // 112.
    for (int n : {5, 6, 9, 10, 11, 12, 13, 14, 15, 19, 20, 25, 100, 111, 112})
        QTest::addRow("%d", n) << n << done + QString::number(n) + QStringLiteral(" ошибок");
    // The last digit 1 brings back the singular noun, but with the number in digits: only 1 itself
    // is written as a word.
    for (int n : {21, 31, 101, 1001})
        QTest::addRow("%d", n) << n << done + QString::number(n) + QStringLiteral(" ошибку");
}

void TstPractice::completedPassReportsErrorsAndStartsAgain()
{
    QFETCH(int, errors);
    QFETCH(QString, summary);
    TfmMain &window = openWindow({QStringLiteral("аб"), QStringLiteral("вг")});
    typeLine(QStringLiteral("аб"));
    // Set in the middle of the pass, before the line that completes it, because the summary takes
    // the count at completion. This spares typing a thousand wrong keys for the row with 1001.
    window.setErrorCount(errors);
    typeLine(QStringLiteral("вг"));

    QCOMPARE(m_answers->texts(), QStringList{summary});
    QCOMPARE(window.stErrors->text(), QStringLiteral("0"));
    QCOMPARE(window.reResult->Lines.Count(), 0);
    // Both lines have been turned once, which brings the exercise back to the order it started
    // with.
    QCOMPARE(window.reErz->Lines.toStringList(), (QStringList{QStringLiteral("аб"), QStringLiteral("вг")}));
    QCOMPARE(window.lbCurrentLine->text(), currentLine(1));
    QVERIFY(!window.FClearResults);
    // Clearing the results counted as one change of them.
    QCOMPARE(window.FResultChanges, 1);

    // The next pass starts from a clean slate.
    typeLine(QStringLiteral("аб"));
    QCOMPARE(window.reResult->Lines.toStringList(), QStringList{QStringLiteral("аб")});
    QCOMPARE(window.lbCurrentLine->text(), currentLine(2));
}

// The count comes from real typing here. In "нед" the third key is wrong, which wipes the whole
// input, so "нет" is typed from its first letter. One error is reported at once and again in the
// summary, and three finished lines restore the order.
void TstPractice::typedErrorsAreReportedAtCompletion()
{
    TfmMain &window = openWindow({QStringLiteral("да"), QStringLiteral("нет"), QStringLiteral("ок")});
    typeLine(QStringLiteral("да"));
    typeLine(QStringLiteral("нед"));
    typeLine(QStringLiteral("нет"));
    typeLine(QStringLiteral("ок"));
    QCOMPARE(m_answers->texts(), (QStringList{QStringLiteral("Ошибка вы нажали букву д вместо т"),
                                              QStringLiteral("Упражнение выполнено. Вы допустили одну ошибку")}));
    QCOMPARE(window.reErz->Lines.toStringList(),
             (QStringList{QStringLiteral("да"), QStringLiteral("нет"), QStringLiteral("ок")}));
}

void TstPractice::soundFollowsTheSwitch_data()
{
    QTest::addColumn<bool>("soundOn");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("beeps");
    // The sounds add up: a finished line gives 1 and so does a wrong key. Typing "абвг" finishes
    // two lines, which gives 2, and completes the pass, which gives 1 more, 3 in all.
    QTest::newRow("finished line, sound on") << true << "аб" << 1;
    QTest::newRow("finished exercise, sound on: completion and line") << true << "абвг" << 3;
    QTest::newRow("wrong key, sound on") << true << "х" << 1;
    QTest::newRow("finished exercise, sound off") << false << "абвг" << 0;
    QTest::newRow("wrong key, sound off") << false << "х" << 0;
}

void TstPractice::soundFollowsTheSwitch()
{
    QFETCH(bool, soundOn);
    QFETCH(QString, typed);
    QFETCH(int, beeps);
    TfmMain &window = openWindow({QStringLiteral("аб"), QStringLiteral("вг")});
    window.cbBeep->setChecked(soundOn);
    // The counter is not set back between rows, so the test compares the difference and not the
    // number itself.
    const int before = sound::beepCount();
    typeLine(typed);
    QCOMPARE(sound::beepCount() - before, beeps);
}

// With no lines there is nothing to compare a key with: letters stay in the input, and even
// Backspace, an error elsewhere, brings no message.
void TstPractice::emptyExerciseLetsKeysPass()
{
    TfmMain &window = openWindow();
    typeLine(QStringLiteral("xy"));
    QCOMPARE(window.edInput->text(), QStringLiteral("xy"));
    QVERIFY(m_answers->texts().isEmpty());

    // An input emptied again is as long as the empty current line: an empty line is finished.
    QTest::keyClick(window.edInput, Qt::Key_Backspace);
    QTest::keyClick(window.edInput, Qt::Key_Backspace);
    QVERIFY(m_answers->texts().isEmpty());
    // A list with one empty string stands for one empty line, which is not the same as no lines.
    // The finished empty line is found in the results and in the exercise alike, although the
    // exercise had none before.
    QCOMPARE(window.reResult->Lines.toStringList(), QStringList{QString()});
    QCOMPARE(window.reErz->Lines.toStringList(), QStringList{QString()});
}

void TstPractice::lineWithATabCanBeFinished()
{
    const QString line = QStringLiteral("а\tб");
    TfmMain &window = openWindow({line, QStringLiteral("в")});
    typeLine(QStringLiteral("а"));
    // A tab is typed as Ctrl+I: the Tab key itself moves the focus.
    QTest::keyClick(window.edInput, Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(window.edInput->text(), QStringLiteral("а\t"));
    typeLine(QStringLiteral("б"));
    QCOMPARE(m_answers->texts(), QStringList());
    QCOMPARE(window.reResult->Lines.toStringList(), QStringList{line});
}

// Shift is tried together with Alt because on its own it is part of ordinary typing and must not
// hide the Alt beside it.
void TstPractice::altAndMetaKeysTypeNothing_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Alt") << Qt::KeyboardModifiers(Qt::AltModifier);
    QTest::newRow("Meta") << Qt::KeyboardModifiers(Qt::MetaModifier);
    QTest::newRow("Alt+Shift") << Qt::KeyboardModifiers(Qt::AltModifier | Qt::ShiftModifier);
}

void TstPractice::altAndMetaKeysTypeNothing()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    TfmMain &window = openWindow({QStringLiteral("абв"), QStringLiteral("где")});
    // None of these letters fits the line, and there are as many of them as the line has
    // characters. If they were checked, the count would go up; if they were merely let in, they
    // would show in the input.
    for (const char letter : {'x', 'y', 'z'})
        QTest::keyClick(window.edInput, letter, modifiers);
    QCOMPARE(window.edInput->text(), QString());
    QCOMPARE(window.reResult->Lines.Count(), 0);
    QCOMPARE(window.stErrors->text(), QStringLiteral("0"));
    QCOMPARE(m_answers->texts(), QStringList());
    // The line is still to be typed, and is checked as ever.
    typeLine(QStringLiteral("абв"));
    QCOMPARE(window.reResult->Lines.toStringList(), QStringList{QStringLiteral("абв")});
}

namespace {

// The faces a desktop may have instead of the one the window asks for (Liberation Sans).
void addFaceColumn()
{
    QTest::addColumn<QString>("face");
}

// The first part only names the data row. The second is what the face column carries to
// ClassicFaceStandIn; the family to expect is then asked of that object and not taken from the row
// name.
QList<std::pair<const char *, QString>> faces()
{
    return {{"Liberation Sans", testfont::fileName()},
            {"DejaVu Sans", testfont::dejaVuSans()},
            {"Noto Sans", testfont::notoSans()}};
}

// Where the style lays out the text of a control, as it draws it.
int roomForText(const QWidget *control)
{
    // A button shares its area with a frame or an indicator, so the style is asked how much is
    // left for the text. The option has to describe the same button that is drawn, or the
    // rectangle would belong to another state.
    if (const auto *button = qobject_cast<const QAbstractButton *>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        QStyle::SubElement element = QStyle::SE_PushButtonContents;
        // The kind of button picks the element to ask for. Whatever is neither a check box nor a
        // radio button is cast to QPushButton without a test, so a button of yet another class
        // needs a branch of its own before that.
        if (qobject_cast<const QCheckBox *>(button))
            element = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<const QRadioButton *>(button))
            element = QStyle::SE_RadioButtonContents;
        else if (static_cast<const QPushButton *>(button)->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        return button->style()->subElementRect(element, &option, button).width();
    }
    // A group box draws its title on its frame; the width inside the frame is taken as the room
    // for it.
    if (const auto *group = qobject_cast<const QGroupBox *>(control))
        return group->contentsRect().width();
    return control->contentsRect().width();
}

// Checks that every visible control of the window with a text shows it whole, in the face given,
// inside the window; returns how many there are.
int checkTextsWhole(const QWidget &window, const QString &family)
{
    int controls = 0;
    // findChildren() also goes into nested widgets, which is why parts that belong to other
    // controls have to be sorted out below.
    for (QWidget *control : window.findChildren<QWidget *>()) {
        QString text;
        // A label with rich text yields no text here: its string contains markup, and the width of
        // that says nothing about what is drawn.
        if (auto *button = qobject_cast<QAbstractButton *>(control))
            text = button->text();
        else if (auto *label = qobject_cast<QLabel *>(control))
            text = label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(label->text()) ? label->text()
                                                                                               : QString();
        else if (auto *group = qobject_cast<QGroupBox *>(control))
            text = group->title();
        // Hidden controls have no layout worth measuring, and the inner parts of a spin box are
        // not controls in their own right. parentWidget() cannot be null, since everything in the
        // list is a descendant of the window.
        if (text.isEmpty() || !control->isVisible() || control->parentWidget()->inherits("QAbstractSpinBox"))
            continue;
        ++controls;
        // QCOMPARE and QVERIFY2 leave the enclosing function with a bare return when they fail,
        // which a function returning int does not allow. The lambda takes that return, and the
        // failure is picked up from Qt Test right after it.
        [&] {
            QCOMPARE(QFontInfo(control->font()).family(), family);
            // The widest line of a text of several.
            int textWidth = 0;
            // Split by hand, because horizontalAdvance() measures its string as a single line and
            // would add up the widths of all of them.
            for (const QString &line : text.split(u'\n'))
                textWidth = qMax(textWidth, control->fontMetrics().horizontalAdvance(line));
            QVERIFY2(textWidth <= roomForText(control), qPrintable(QStringLiteral("%1 \"%2\": %3 px of text in %4 px")
                                                                       .arg(control->objectName(), text)
                                                                       .arg(textWidth)
                                                                       .arg(roomForText(control))));
            // The position is mapped to the window first: a nested control has coordinates
            // relative to its own parent, and these cannot be compared with the window's
            // rectangle.
            QVERIFY2(window.rect().contains(QRect(control->mapTo(&window, QPoint()), control->size())),
                     qPrintable(control->objectName()));
        }();
        // No caller accepts -1, be it compared with 20 or asked to exceed a lower bound, so the
        // calling test stops as well.
        if (QTest::currentTestFailed())
            return -1;
    }
    return controls;
}

} // namespace

void TstPractice::errorCountIsShownWhole_data()
{
    QTest::addColumn<int>("count");
    addFaceColumn();
    // Three faces with five counts each make 15 rows. The face is part of the row name, which
    // keeps the names distinct.
    for (const auto &[name, file] : faces()) {
        for (const int count : {0, 10, 123, 1000, 9999})
            QTest::addRow("%d, %s", count, name) << count << file;
    }
}

void TstPractice::errorCountIsShownWhole()
{
    QFETCH(int, count);
    QFETCH(QString, face);
    // Made before the window, so that the window's fonts already resolve to this face, and kept
    // until the test ends. The comparison of families below confirms that the face was really
    // taken.
    const testfont::ClassicFaceStandIn standIn(face);
    TfmMain &window = openWindow({QStringLiteral("аб")});
    QCOMPARE(QFontInfo(window.stErrors->font()).family(), standIn.family());
    // Font and geometry are noted while the window still shows its initial count, as the label may
    // change both to make room for a longer number.
    const QFont ownFont = window.stErrors->font();
    const QRect before = window.stErrors->geometry();
    window.setErrorCount(count);
    QLabel *errors = window.stErrors;
    // The label may become wider, but its corner and height have to stay; a wider label must also
    // still end inside the window.
    QCOMPARE(errors->pos(), before.topLeft());
    QCOMPARE(errors->height(), before.height());
    const int textWidth = errors->fontMetrics().horizontalAdvance(errors->text());
    QVERIFY2(textWidth <= errors->contentsRect().width(),
             qPrintable(QStringLiteral("%1 px of text in %2 px").arg(textWidth).arg(errors->contentsRect().width())));
    QVERIFY(errors->geometry().right() < window.width());
    // And back to its own width and font for a short count.
    window.setErrorCount(0);
    QCOMPARE(errors->geometry(), before);
    QCOMPARE(errors->font(), ownFont);
}

void TstPractice::controlsShowTheirTextsWhole_data()
{
    addFaceColumn();
    // The row takes the name of the face, while the column gets its file.
    for (const auto &[name, file] : faces())
        QTest::newRow(name) << file;
}

void TstPractice::controlsShowTheirTextsWhole()
{
    QFETCH(QString, face);
    const testfont::ClassicFaceStandIn standIn(face);
    // Read at start-up, so that the current-line label has its caption too.
    m_dir->writeFile(QStringLiteral("courent.txt"), "абв\r\n");
    TfmMain &window = openWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Ten buttons, two check boxes, two radio buttons, the group and five labels.
    QCOMPARE(checkTextsWhole(window, standIn.family()), 20);

    // The editor and the About box name the same face.
    window.bbAdd->click();
    // The click returns with the editor still open, and fmAdd points to it from then on.
    QVERIFY(fmAdd);
    QVERIFY(QTest::qWaitForWindowExposed(fmAdd));
    QVERIFY(checkTextsWhole(*fmAdd, standIn.family()) > 5);
    fmAdd->close();
    // The main window is disabled while the editor is open, and click() does nothing on a disabled
    // button. Without this wait, which lets events run, the About box might not open.
    QTRY_VERIFY(window.isEnabled());
    window.bbAbout->click();
    QVERIFY(fmAbout);
    QVERIFY(QTest::qWaitForWindowExposed(fmAbout));
    QVERIFY(checkTextsWhole(*fmAbout, standIn.family()) > 2);
    fmAbout->close();
}

void TstPractice::screenReaderReadsTheErrorCount()
{
    TfmMain &window = openWindow({QStringLiteral("аб")});
    typeLine(QStringLiteral("в"));
    QCOMPARE(window.stErrors->text(), QStringLiteral("1"));
    // The same interface is asked twice, before and after the count changes, which shows that the
    // name follows the label and is not fixed at the first request.
    QAccessibleInterface *errors = QAccessible::queryAccessibleInterface(window.stErrors);
    QVERIFY(errors);
    QVERIFY2(errors->text(QAccessible::Name).contains(QLatin1Char('1')), qPrintable(errors->text(QAccessible::Name)));
    window.setErrorCount(17);
    QVERIFY2(errors->text(QAccessible::Name).contains(QStringLiteral("17")),
             qPrintable(errors->text(QAccessible::Name)));
}

// events records the order of three signals, while position keeps just the last value of a fourth.
// Within one key the order is fixed: first the check of the key, then the finished line, then the
// completed pass.
void TstPractice::practiceEventsFollowAPass()
{
    TfmMain &window = openWindow({QStringLiteral("аб"), QStringLiteral("в")});
    QStringList events;
    connect(&window.practice(), &practice::Practice::keyChecked, this, [&](QChar expected, QChar typed, bool correct) {
        events << QStringLiteral("key %1 %2 %3")
                      .arg(expected, typed, correct ? QStringLiteral("right") : QStringLiteral("wrong"));
    });
    connect(&window.practice(), &practice::Practice::lineFinished, this,
            [&](const QString &line) { events << QStringLiteral("line ") + line; });
    connect(&window.practice(), &practice::Practice::passCompleted, this,
            [&](int errors) { events << QStringLiteral("pass %1").arg(errors); });
    QString position;
    connect(&window.practice(), &practice::Practice::positionChanged, this,
            [&](const QString &line, int typed) { position = QStringLiteral("%1 %2").arg(line).arg(typed); });

    // "а" is right and "х" is wrong, which takes the position back to 0. "а" then gives 1, and in
    // "бв" the first key finishes "аб" and the second the one-letter line "в". That completes the
    // pass with its 1 error, and the first line is due again.
    typeLine(QStringLiteral("ах"));
    QCOMPARE(position, QStringLiteral("аб 0"));
    typeLine(QStringLiteral("а"));
    QCOMPARE(position, QStringLiteral("аб 1"));
    typeLine(QStringLiteral("бв"));
    QCOMPARE(events, (QStringList{"key а а right", "key б х wrong", "key а а right", "key б б right", "line аб",
                                  "key в в right", "line в", "pass 1"}));
    QCOMPARE(position, QStringLiteral("аб 0"));
}

void TstPractice::commandsAnnounceTheExerciseAndThePass()
{
    const QString file = m_dir->filePath(QStringLiteral("exercises/new.txt"));
    QCOMPARE(exercise::save(file, {QStringLiteral("новая")}).error(), QString());
    TfmMain &window = openWindow({QStringLiteral("аб")});
    QStringList events;
    connect(&window.practice(), &practice::Practice::exerciseReplaced, this,
            [&](const QString &source) { events << QStringLiteral("exercise ") + source; });
    connect(&window.practice(), &practice::Practice::passRestarted, this, [&] { events << QStringLiteral("restart"); });

    window.bbNew->click();
    // The handler is changed between the two clicks: the first file dialog is rejected, the second
    // gets the file. A handler has to be set before the click, because the dialog is answered
    // while the click is still running.
    m_answers->setDialogHandler([&](QWidget *dialog) { static_cast<QDialog *>(dialog)->reject(); });
    window.bbLoadFromFile->click();
    m_answers->setDialogHandler([&](QWidget *dialog) { chooseFile(dialog, file); });
    window.bbLoadFromFile->click();
    window.bbDeleteAll->click();
    // Deleting all lines also counts as a replaced exercise, announced with an empty source; the
    // loaded one is announced with the path of its file.
    QCOMPARE(events, (QStringList{"restart", "restart", "exercise " + file, "exercise "}));
}

void TstPractice::controlsSitWhereTheWindowPutsThem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    // Each entry is x, y, width, height relative to the control's parent. The radio buttons are
    // placed in window coordinates although they appear within the group: 448 lies between 440 and
    // 537, the group's left and right edges. Making them children of the group would move them.
    const QList<std::pair<const char *, QRect>> controls{
        {"reErz", {8, 8, 689, 169}},      {"edInput", {8, 208, 689, 28}},       {"reResult", {8, 328, 689, 137}},
        {"bbAdd", {8, 264, 81, 25}},      {"bbEdit", {8, 296, 81, 25}},         {"bbLoadFromFile", {272, 264, 81, 25}},
        {"bbDelete", {96, 264, 81, 25}},  {"bbDeleteAll", {96, 296, 81, 25}},   {"bbColor", {184, 296, 81, 25}},
        {"stErrors", {648, 288, 17, 33}}, {"StaticText1", {624, 264, 64, 24}},  {"bbAbout", {272, 296, 81, 25}},
        {"cbBeep", {360, 264, 49, 17}},   {"bbNew", {184, 264, 81, 25}},        {"cbHint", {360, 288, 81, 17}},
        {"bbClose", {544, 256, 75, 25}},  {"rgLangueages", {440, 248, 97, 73}}, {"rbRus", {448, 264, 81, 17}},
        {"rbEng", {448, 288, 81, 17}},    {"bbStatistics", {544, 296, 75, 25}},
    };
    for (const auto &[name, geometry] : controls)
        QTest::newRow(name) << QString::fromLatin1(name) << geometry;
}

void TstPractice::controlsSitWhereTheWindowPutsThem()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    TfmMain &window = openWindow();
    // Looked up by object name, so renaming a control in the window has to be repeated in the
    // table.
    auto *control = window.findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
}

void TstPractice::tabOrderFollowsTheControls()
{
    TfmMain &window = openWindow();
    QStringList order;
    QWidget *widget = window.reErz;
    // The focus chain is a ring, so the walk ends when it is back at reErz. Only direct children
    // of the window that accept Tab are listed; inner widgets of the controls are in the ring too,
    // but are passed over.
    do {
        if (widget->parentWidget() == &window && (widget->focusPolicy() & Qt::TabFocus))
            order << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != window.reErz);
    QCOMPARE(order, (QStringList{"reErz", "edInput", "reResult", "bbAdd", "bbEdit", "bbLoadFromFile", "bbDelete",
                                 "bbDeleteAll", "bbColor", "bbAbout", "cbBeep", "bbNew", "cbHint", "bbClose", "rbRus",
                                 "rbEng", "bbStatistics"}));
}

void TstPractice::statisticsButtonAsksForTheStatistics()
{
    TfmMain &window = openWindow({QStringLiteral("аб")});
    QCOMPARE(window.bbStatistics->text(), QStringLiteral("Статистика"));
    QCOMPARE(window.bbStatistics->toolTip(), QStringLiteral("Скорость, точность и ошибки по клавишам"));
    // The spy has to exist before the click, as it counts only what is emitted after it was
    // connected.
    QSignalSpy requests(&window, &TfmMain::statisticsRequested);
    QTest::mouseClick(window.bbStatistics, Qt::LeftButton);
    QCOMPARE(requests.count(), 1);
    // Nothing of the practice changes.
    QCOMPARE(window.reErz->Lines.toStringList(), QStringList{QStringLiteral("аб")});
    QCOMPARE(m_answers->texts(), QStringList());
}

// Coming back from an independent window puts the focus into the input, whatever had it before.
// After a dialog the focus stays on the control that had it.
void TstPractice::focusComesBackToTheInputFromAnotherWindow_data()
{
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<bool>("toInput");
    QTest::newRow("a window the user works in beside it") << false << true;
    QTest::newRow("a dialog") << true << false;
}

void TstPractice::focusComesBackToTheInputFromAnotherWindow()
{
    QFETCH(bool, dialog);
    QFETCH(bool, toInput);
    TfmMain &window = openWindow({QStringLiteral("аб")});
    QVERIFY(QTest::qWaitForWindowActive(&window));
    std::unique_ptr<QWidget> other;
    // Both have the main window as parent. The Qt::Window flag is what makes the plain widget a
    // window of its own; without it the widget would be drawn inside the main window.
    if (dialog)
        other = std::make_unique<QDialog>(&window);
    else
        other = std::make_unique<QWidget>(&window, Qt::Window);
    other->resize(200, 100);
    other->show();
    other->activateWindow();
    QVERIFY(waitForFocusWindow(other.get()));
    // The main window is not active now, so this only settles which of its widgets gets the focus
    // on its return. A button is chosen to tell a kept focus from one moved to the input.
    window.bbColor->setFocus();

    window.activateWindow();
    QVERIFY(waitForFocusWindow(&window));
    QCOMPARE(QApplication::focusWidget(), toInput ? static_cast<QWidget *>(window.edInput) : window.bbColor);
}

// Six characters taken 15 times make 90, well over seventy. The line ends with a space, and that
// last character has to be typed too before the line is finished.
void TstPractice::lineLongerThanSeventyCanBeFinished()
{
    const QString longLine = QString(QStringLiteral("абвгд ")).repeated(15);
    QCOMPARE(longLine.size(), 90);
    TfmMain &window = openWindow({longLine, QStringLiteral("конец")});
    typeLine(longLine);
    QVERIFY(m_answers->texts().isEmpty());
    QCOMPARE(window.reResult->Lines.toStringList(), QStringList{longLine});
    QCOMPARE(window.reErz->Lines[0], QStringLiteral("конец"));
}

void TstPractice::startUpReadsTheCurrentExercise_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("lines");
    // The same three lines are expected from every format. Braces and the backslash are included
    // because RTF uses them for its own syntax, so they come back only if they are escaped on
    // writing and restored on reading.
    const QStringList lines{QStringLiteral("Привет, мир"), QStringLiteral("{скобки} и \\"), QStringLiteral("ёлка")};
    QTest::newRow("no file") << QByteArray() << QStringList();
    QTest::newRow("our RTF") << exercise::toRtf(lines) << lines;
    QTest::newRow("plain Windows-1251, CR LF") << QByteArray(
        "\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0\r\n{\xf1\xea\xee\xe1\xea\xe8} \xe8 \\\r\n\xb8\xeb\xea\xe0\r\n")
                                               << lines;
    // This text has no line end after its last line, unlike the row above. Three lines are
    // expected from both, so a closing line end must not add an empty fourth.
    QTest::newRow("plain UTF-8, LF") << lines.join(QLatin1Char('\n')).toUtf8() << lines;
}

void TstPractice::startUpReadsTheCurrentExercise()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, lines);
    // The row "no file" passes a null array, which keeps it apart from a file that exists.
    if (!file.isNull())
        m_dir->writeFile(QStringLiteral("courent.txt"), file);
    TfmMain &window = openWindow();
    QVERIFY(m_answers->texts().isEmpty());
    QCOMPARE(window.reErz->Lines.toStringList(), lines);
    QCOMPARE(window.lbLinesCount->text(), QStringLiteral("Всего %1 строк").arg(lines.size()));
    // With no lines there is no current one, and the label stays empty and does not show a first
    // line.
    QCOMPARE(window.lbCurrentLine->text(), lines.isEmpty() ? QString() : currentLine(1));
    QCOMPARE(window.stErrors->text(), QStringLiteral("0"));
}

void TstPractice::startUpWithUnreadableExerciseStillSetsLabels()
{
    // A directory under the name of the file exists but cannot be opened for reading as a file,
    // which brings the error without any change of permissions.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("courent.txt")));
    TfmMain &window = openWindow();
    QCOMPARE(m_answers->texts(),
             QStringList{QStringLiteral("Cannot open file ") + m_dir->filePath(QStringLiteral("courent.txt"))});
    QCOMPARE(window.reErz->Lines.Count(), 0);
    QCOMPARE(window.lbLinesCount->text(), QStringLiteral("Всего 0 строк"));
    QCOMPARE(window.lbCurrentLine->text(), QString());
}

// A file that could not be read must outlive the closing of the window: what the window shows then
// is an empty exercise, and writing that would destroy the user's text.
void TstPractice::unreadExerciseIsNotOverwritten()
{
    const QString path = m_dir->filePath(QStringLiteral("courent.txt"));
    {
        // resize() makes the file one byte too long without writing its contents. The block closes
        // it before the window tries to read it.
        QFile huge(path);
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize(exercise::MaxFileSize + 1));
    }
    TfmMain &window = openWindow();
    // takeTexts() also empties the list, so that later checks see only new messages.
    QCOMPARE(m_answers->takeTexts(), QStringList{QStringLiteral("Failed to Load Stream")});
    QVERIFY(window.close());
    QCOMPARE(QFileInfo(path).size(), exercise::MaxFileSize + 1);

    // Once the user puts an exercise in its place, that one is kept.
    TfmMain &again = openWindow();
    // The second window meets the same oversized file, and its message is cleared away before the
    // loading starts.
    m_answers->takeTexts();
    const QString loaded = m_dir->filePath(QStringLiteral("exercises/new.txt"));
    QCOMPARE(exercise::save(loaded, {QStringLiteral("новая")}).error(), QString());
    m_answers->setDialogHandler([&](QWidget *dialog) { chooseFile(dialog, loaded); });
    again.bbLoadFromFile->click();
    QVERIFY(again.close());
    QCOMPARE(exercise::parse(m_dir->readFile(QStringLiteral("courent.txt"))), QStringList{QStringLiteral("новая")});
}

// What the user does after a current exercise failed to load at start-up.
enum class AfterFailedLoad {
    StrayKeyAndBackspace,
    Restart,
    CancelledLoad,
    Load,
    DeleteAll,
    EditorAddsALine,
    EditorCancelled
};
// Qt Test passes the values of a column as QVariant, and the enumeration has to be known to the
// meta-type system for that. The macro belongs at global scope, after the type is complete.
Q_DECLARE_METATYPE(AfterFailedLoad)

void TstPractice::unreadExerciseIsKeptUntilReplaced_data()
{
    // kept tells whether the oversized file has to survive the closing. It does while the user has
    // only practised or cancelled something. Loading, deleting all or adding a line is a decision
    // about the exercise, even where the result is empty.
    QTest::addColumn<AfterFailedLoad>("action");
    QTest::addColumn<bool>("kept");
    QTest::newRow("a stray key and Backspace") << AfterFailedLoad::StrayKeyAndBackspace << true;
    QTest::newRow("Заново") << AfterFailedLoad::Restart << true;
    QTest::newRow("cancelled load") << AfterFailedLoad::CancelledLoad << true;
    QTest::newRow("editor cancelled") << AfterFailedLoad::EditorCancelled << true;
    QTest::newRow("Загрузить") << AfterFailedLoad::Load << false;
    QTest::newRow("Удалить все") << AfterFailedLoad::DeleteAll << false;
    QTest::newRow("editor adds a line") << AfterFailedLoad::EditorAddsALine << false;
}

void TstPractice::unreadExerciseIsKeptUntilReplaced()
{
    QFETCH(AfterFailedLoad, action);
    QFETCH(bool, kept);
    const QString path = m_dir->filePath(QStringLiteral("courent.txt"));
    {
        QFile huge(path);
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize(exercise::MaxFileSize + 1));
    }
    const QString loaded = m_dir->filePath(QStringLiteral("exercises/new.txt"));
    QCOMPARE(exercise::save(loaded, {QStringLiteral("новая")}).error(), QString());
    TfmMain &window = openWindow();
    QCOMPARE(m_answers->takeTexts(), QStringList{QStringLiteral("Failed to Load Stream")});

    switch (action) {
    // Taking the only letter out again finishes an empty line, as it does with any empty exercise.
    // The contents of the exercise change that way without the user having replaced it.
    case AfterFailedLoad::StrayKeyAndBackspace:
        typeLine(QStringLiteral("ы"));
        QTest::keyClick(window.edInput, Qt::Key_Backspace);
        // The practice's own turn: an empty line was finished.
        QCOMPARE(window.reResult->Lines.Count(), 1);
        break;
    case AfterFailedLoad::Restart:
        window.bbNew->click();
        break;
    case AfterFailedLoad::CancelledLoad:
        m_answers->setDialogHandler([](QWidget *dialog) { static_cast<QDialog *>(dialog)->reject(); });
        window.bbLoadFromFile->click();
        break;
    case AfterFailedLoad::Load:
        m_answers->setDialogHandler([&](QWidget *dialog) { chooseFile(dialog, loaded); });
        window.bbLoadFromFile->click();
        break;
    case AfterFailedLoad::DeleteAll:
        window.bbDeleteAll->click();
        break;
    // Both cases type a line and confirm it with Enter; they differ only in how the editor is
    // left. Its bbClose button drops the change, while closing the window keeps it. Either way
    // fmAdd is null afterwards.
    case AfterFailedLoad::EditorAddsALine:
    case AfterFailedLoad::EditorCancelled:
        window.bbAdd->click();
        QVERIFY(fmAdd);
        typeText(fmAdd->edAdd, QStringLiteral("новая"));
        QTest::keyClick(fmAdd->edAdd, Qt::Key_Return);
        if (action == AfterFailedLoad::EditorCancelled)
            fmAdd->bbClose->click();
        else
            fmAdd->close();
        QVERIFY(!fmAdd);
        break;
    }
    QVERIFY(window.close());
    // The size alone tells the outcomes apart: the untouched file has its full length, and a newly
    // written one holds a single short line or none, far less than 1024 bytes.
    if (kept)
        QCOMPARE(QFileInfo(path).size(), exercise::MaxFileSize + 1);
    else
        QVERIFY(QFileInfo(path).size() < 1024);
    QCOMPARE(m_answers->texts(), QStringList());
}

void TstPractice::unreadDocumentIsNotOverwritten_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("reason");

    const QString body = QStringLiteral("<w:p><w:r><w:t>текст урока</w:t></w:r></w:p>");
    const QByteArray docx = testdocs::wordDocument(body);
    // A ZIP archive ends with the record that leads to its directory, at least 22 bytes long.
    // Cutting off 30 destroys it while the start of the file still looks like a document.
    QTest::newRow("damaged docx") << docx.left(docx.size() - 30) << exercise::officexml::damaged();
    QTest::newRow("encrypted docx") << testdocs::zipArchive(
        {{QStringLiteral("word/document.xml"), testdocs::wordXml(body), false, true}})
                                    << exercise::officexml::encrypted();
    // The paragraph is opened and not closed: the archive itself can be read, and it is the XML
    // inside that fails.
    QTest::newRow("odt with broken XML") << testdocs::zipArchive(
        {{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text", true},
         {QStringLiteral("content.xml"), testdocs::openDocumentContentXml(QStringLiteral("<text:p>a"))}})
                                         << exercise::officexml::brokenXml();
}

// A word processor document that cannot be read starts an empty exercise and stays as it was.
void TstPractice::unreadDocumentIsNotOverwritten()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, reason);
    m_dir->writeFile(QStringLiteral("courent.txt"), document);

    TfmMain &window = openWindow();
    // The message has two lines, the path first and the reason from the document reader below it.
    QCOMPARE(m_answers->takeTexts(),
             QStringList{QStringLiteral("Cannot open file ") + m_dir->filePath(QStringLiteral("courent.txt"))
                         + QLatin1Char('\n') + reason});
    QCOMPARE(window.reErz->Lines.Count(), 0);
    QCOMPARE(window.lbLinesCount->text(), QStringLiteral("Всего 0 строк"));
    QVERIFY(window.close());
    // Compared byte for byte, not by size, so even a rewrite of equal length would be noticed.
    QCOMPARE(m_dir->readFile(QStringLiteral("courent.txt")), document);
}

// The order in the file is the turned one. The next start therefore goes on with "два", the line
// that was due when the window closed.
void TstPractice::closeWritesTheTurnedExercise()
{
    TfmMain &window = openWindow({QStringLiteral("раз"), QStringLiteral("два"), QStringLiteral("три")});
    typeLine(QStringLiteral("раз"));
    QVERIFY(window.close());
    QVERIFY(m_answers->texts().isEmpty());
    QCOMPARE(exercise::parse(m_dir->readFile(QStringLiteral("courent.txt"))),
             (QStringList{QStringLiteral("два"), QStringLiteral("три"), QStringLiteral("раз")}));
}

void TstPractice::emptiedExerciseStartsEmptyNextTime()
{
    m_dir->writeFile(QStringLiteral("courent.txt"), exercise::toRtf({QStringLiteral("строка")}));
    TfmMain &window = openWindow();
    // The exercise was read properly this time, so closing may write over it, and being empty is a
    // valid state to store. The file is still RTF with no lines in it, not a file of zero length.
    window.reErz->Lines.Clear();
    QVERIFY(window.close());
    QVERIFY(m_dir->readFile(QStringLiteral("courent.txt")).startsWith("{\\rtf"));

    TfmMain &again = openWindow();
    QCOMPARE(again.reErz->Lines.Count(), 0);
    QCOMPARE(again.lbCurrentLine->text(), QString());
}

void TstPractice::failedCloseAsksBeforeQuitting_data()
{
    QTest::addColumn<bool>("quit");
    QTest::newRow("quit without saving") << true;
    QTest::newRow("stay open") << false;
}

void TstPractice::failedCloseAsksBeforeQuitting()
{
    QFETCH(bool, quit);
    // Opened before the directory is made: in the other order the start-up would already report an
    // error, and here only the writing is meant to fail.
    TfmMain &window = openWindow({QStringLiteral("строка")});
    // A directory where the file should go fails the write even for root.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("courent.txt")));
    // Set ahead of close(), because the question comes up and is answered inside that call.
    m_answers->setQuestionAnswer(quit ? QMessageBox::Yes : QMessageBox::No);

    // close() returns false when the window refuses to close, so its result has to match the
    // answer: Yes lets it go, No keeps it visible.
    QCOMPARE(window.close(), quit);
    QCOMPARE(m_answers->texts(),
             (QStringList{QStringLiteral("Cannot create file ") + m_dir->filePath(QStringLiteral("courent.txt")),
                          QStringLiteral("Выйти без сохранения?")}));
    QCOMPARE(window.isVisible(), !quit);
    QVERIFY(QFileInfo(m_dir->filePath(QStringLiteral("courent.txt"))).isDir());
}

// The files are written by saveProgramFiles() without the window being closed. The exercise is
// stored in its turned order here as well, and the settings file is written along with it.
void TstPractice::sessionEndKeepsTheExercise()
{
    TfmMain &window = openWindow({QStringLiteral("раз"), QStringLiteral("два")});
    typeLine(QStringLiteral("раз"));
    window.saveProgramFiles();
    QCOMPARE(exercise::parse(m_dir->readFile(QStringLiteral("courent.txt"))),
             (QStringList{QStringLiteral("два"), QStringLiteral("раз")}));
    QVERIFY(!m_dir->readFile(QStringLiteral("Settings.ini")).isEmpty());
}

// Creates the application object that widgets need and that initTestCase() sets up through qApp.
QTEST_MAIN(TstPractice)
#include "tst_practice.moc"
