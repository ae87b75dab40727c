// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"
#include "ExerciseFile.h"
#include "Main.h"
#include "TestDocuments.h"
#include "TestSupport.h"
#include "WindowFixture.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTextBlock>
#include <QtTest>

#include <memory>

namespace {

// Three different lines, so a turn of the order shows: finishing "раз" moves it to the end and
// leaves "два", "три", "раз".
const QStringList Exercise{QStringLiteral("раз"), QStringLiteral("два"), QStringLiteral("три")};

// Lines are counted from 0, and the line must exist in the view's document. The caret lands at its
// start.
void placeCaret(widgets::LineView *view, int line)
{
    QTextCursor cursor(view->document()->findBlockByNumber(line));
    view->setTextCursor(cursor);
}

} // namespace

// The window, the temporary folder and the prepared dialog answers come from WindowFixture. Qt
// Test calls init() and cleanup() around each test and each data row, so no row sees what another
// one left behind.
class TstCommands : public QObject, private WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpApplication(*qApp); }
    void init();
    void cleanup();

    void restartPutsTheExerciseBackInOrder();
    void restartDoesNotTurnWhenResultsAreAsMany();
    void restartOfAnEmptyExerciseSetsNoLabels();
    void deleteTakesTheCaretsLine_data();
    void deleteTakesTheCaretsLine();
    void deleteRightAfterAFinishedLineDeletesNothing();
    void deleteAllEmptiesEverything();
    void cancelledLoadStillClearsResultsAndInput();
    void loadReplacesTheExercise();
    void loadOffersTheLastFileAgain();
    void cancelledLoadIsNotOfferedAgain_data();
    void cancelledLoadIsNotOfferedAgain();
    void loadShowsAWordProcessorDocumentsLines_data();
    void loadShowsAWordProcessorDocumentsLines();
    void failedLoadKeepsEverything();
    void enterPressesTheFocusedButton();
    void exerciseReplacedFromOutsideAsByALoad_data();
    void exerciseReplacedFromOutsideAsByALoad();

private:
    // Goes through m_window, so openWindow() has to come first.
    void type(const QString &text) { typeText(m_window->edInput, text); }
};

void TstCommands::init()
{
    setUpWindowTest();
}

void TstCommands::cleanup()
{
    tearDownWindowTest();
}

void TstCommands::restartPutsTheExerciseBackInOrder()
{
    TfmMain &window = openWindow(Exercise);
    // A fully typed line moves to the results and to the end of the exercise, while "дв" stays in
    // the input as an unfinished one. The restart therefore has one line to turn back.
    type(QStringLiteral("раз"));
    type(QStringLiteral("дв"));
    window.setErrorCount(2);
    // Read after the typing, so that only changes made by the restart are counted.
    const int changesBefore = window.FResultChanges;

    window.bbNew->click();
    QCOMPARE(window.reErz->Lines.toStringList(), Exercise);
    QCOMPARE(window.reResult->Lines.Count(), 0);
    QCOMPARE(window.stErrors->text(), QStringLiteral("0"));
    QCOMPARE(window.edInput->text(), QString());
    QCOMPARE(window.lbLinesCount->text(), QStringLiteral("Всего 3 строк"));
    QCOMPARE(window.lbCurrentLine->text(), QStringLiteral("Вы сейчас печатаете первую строчку"));
    // Clearing the results is one change of them; the command itself sets no counter.
    QCOMPARE(window.FResultChanges, changesBefore + 1);
}

void TstCommands::restartDoesNotTurnWhenResultsAreAsMany()
{
    TfmMain &window = openWindow({QStringLiteral("б"), QStringLiteral("а")});
    // Three results against two lines. Turning back by three would swap the pair into "а", "б", so
    // the unchanged order shows that no turn took place.
    window.reResult->Lines.Assign({QStringLiteral("х"), QStringLiteral("у"), QStringLiteral("з")});
    window.bbNew->click();
    QCOMPARE(window.reErz->Lines.toStringList(), (QStringList{QStringLiteral("б"), QStringLiteral("а")}));
    QCOMPARE(window.reResult->Lines.Count(), 0);
}

void TstCommands::restartOfAnEmptyExerciseSetsNoLabels()
{
    TfmMain &window = openWindow({});
    window.reResult->Lines.Assign({QStringLiteral("х")});
    window.setErrorCount(3);
    // A marker the program would not write by itself. If it is still there after the click, the
    // label was left alone, although results, errors and input are cleared.
    window.lbLinesCount->setCaption(QStringLiteral("до"));

    window.bbNew->click();
    QCOMPARE(window.reResult->Lines.Count(), 0);
    QCOMPARE(window.stErrors->text(), QStringLiteral("0"));
    QCOMPARE(window.edInput->text(), QString());
    QCOMPARE(window.lbLinesCount->text(), QStringLiteral("до"));
}

void TstCommands::deleteTakesTheCaretsLine_data()
{
    QTest::addColumn<int>("caretLine");
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<QString>("input");
    QTest::newRow("current line: the input goes too") << 0 << QStringList{"два", "три"} << "";
    QTest::newRow("another line: the input stays") << 2 << QStringList{"раз", "два"} << "ра";
}

void TstCommands::deleteTakesTheCaretsLine()
{
    QFETCH(int, caretLine);
    QFETCH(QStringList, remaining);
    QFETCH(QString, input);
    TfmMain &window = openWindow(Exercise);
    // Results and error count are given values so that the checks below can show deletion touching
    // neither.
    window.reResult->Lines.Assign({QStringLiteral("готово")});
    window.setErrorCount(1);
    // Only part of "раз", so the line is not finished and the order, on which the caret's line
    // number depends, stays as it was.
    type(QStringLiteral("ра"));
    placeCaret(window.reErz, caretLine);

    window.bbDelete->click();
    QCOMPARE(window.reErz->Lines.toStringList(), remaining);
    QCOMPARE(window.edInput->text(), input);
    QCOMPARE(window.reResult->Lines.toStringList(), QStringList{QStringLiteral("готово")});
    QCOMPARE(window.stErrors->text(), QStringLiteral("1"));
}

void TstCommands::deleteRightAfterAFinishedLineDeletesNothing()
{
    TfmMain &window = openWindow(Exercise);
    type(QStringLiteral("раз"));
    // No caret is placed here: the command meets it where finishing a line leaves it, and all
    // three lines stay.
    window.bbDelete->click();
    QCOMPARE(window.reErz->Lines.toStringList(),
             (QStringList{QStringLiteral("два"), QStringLiteral("три"), QStringLiteral("раз")}));
}

void TstCommands::deleteAllEmptiesEverything()
{
    TfmMain &window = openWindow(Exercise);
    type(QStringLiteral("раз"));
    type(QStringLiteral("д"));
    window.setErrorCount(4);

    window.bbDeleteAll->click();
    QCOMPARE(window.reErz->Lines.Count(), 0);
    QCOMPARE(window.reResult->Lines.Count(), 0);
    QCOMPARE(window.edInput->text(), QString());
    QCOMPARE(window.stErrors->text(), QStringLiteral("0"));
    // The current line's label becomes empty, while the count is still written, as 0. Restarting
    // an empty exercise differs: it leaves the count's label alone.
    QCOMPARE(window.lbCurrentLine->text(), QString());
    QCOMPARE(window.lbLinesCount->text(), QStringLiteral("Всего 0 строк"));
    QVERIFY2(window.FClearResults, "the next change of the input clears the results once more");
    // One typed character resets the flag even though the exercise has no lines.
    type(QStringLiteral("x"));
    QVERIFY(!window.FClearResults);
}

void TstCommands::cancelledLoadStillClearsResultsAndInput()
{
    TfmMain &window = openWindow(Exercise);
    type(QStringLiteral("раз"));
    type(QStringLiteral("д"));
    window.setErrorCount(2);
    // The handler has to be in place before the click, because click() returns only once the
    // dialog has been answered.
    m_answers->setDialogHandler([](QWidget *dialog) { static_cast<QDialog *>(dialog)->reject(); });

    window.bbLoadFromFile->click();
    // The order stays turned by the one finished line. Clearing the results here does not put it
    // back, as the restart button does.
    QCOMPARE(window.reErz->Lines.toStringList(),
             (QStringList{QStringLiteral("два"), QStringLiteral("три"), QStringLiteral("раз")}));
    QCOMPARE(window.reResult->Lines.Count(), 0);
    QCOMPARE(window.edInput->text(), QString());
    // Only a load that succeeds resets the errors; cancelling leaves the 2.
    QCOMPARE(window.stErrors->text(), QStringLiteral("2"));
}

void TstCommands::loadReplacesTheExercise()
{
    const QStringList lines{QStringLiteral("новая первая"), QStringLiteral("новая вторая")};
    const QString file = m_dir->filePath(QStringLiteral("exercises/new.txt"));
    // An empty error text means the file was saved.
    QCOMPARE(exercise::save(file, lines).error(), QString());
    TfmMain &window = openWindow(Exercise);
    type(QStringLiteral("раз"));
    window.setErrorCount(5);
    QStringList offeredFilters;
    QString offeredDirectory;
    m_answers->setDialogHandler([&](QWidget *widget) {
        auto *dialog = qobject_cast<QFileDialog *>(widget);
        // In a lambda QVERIFY leaves only the lambda, not the test. The offered values would then
        // stay empty and the comparisons after the click would fail too.
        QVERIFY(dialog);
        offeredFilters = dialog->nameFilters();
        offeredDirectory = dialog->directory().absolutePath();
        chooseFile(dialog, file);
    });

    window.bbLoadFromFile->click();
    QCOMPARE(offeredFilters, (QStringList{QStringLiteral("Текстовые файлы (*.txt)"), QStringLiteral("Все файлы (*)")}));
    // absolutePath() has no slash at the end, so one is added to match the expected path.
    QCOMPARE(offeredDirectory + QLatin1Char('/'), m_dir->filePath(QStringLiteral("exercises/")));
    QCOMPARE(window.reErz->Lines.toStringList(), lines);
    QCOMPARE(window.reResult->Lines.Count(), 0);
    QCOMPARE(window.stErrors->text(), QStringLiteral("0"));
    QCOMPARE(window.lbLinesCount->text(), QStringLiteral("Всего 2 строк"));
    QVERIFY(m_answers->texts().isEmpty());
}

void TstCommands::loadOffersTheLastFileAgain()
{
    const QString file = m_dir->filePath(QStringLiteral("exercises/second.txt"));
    // A second file in the folder, so that offering "second.txt" again cannot come from its being
    // the only one there.
    QCOMPARE(exercise::save(m_dir->filePath(QStringLiteral("exercises/first.txt")), {QStringLiteral("один")}).error(),
             QString());
    QCOMPARE(exercise::save(file, {QStringLiteral("два")}).error(), QString());
    TfmMain &window = openWindow(Exercise);
    QStringList offered;
    m_answers->setDialogHandler([&](QWidget *widget) {
        auto *dialog = static_cast<QFileDialog *>(widget);
        offered << dialog->selectedNameFilter();
        // The filter is added before this check, so the size is 1 in the first dialog and 2 in the
        // second. The first one confirms a file; the second adds the file it offers, as the third
        // entry, and cancels.
        if (offered.size() == 1) {
            dialog->selectNameFilter(dialog->nameFilters().at(1));
            chooseFile(dialog, file);
        } else {
            // value(0) yields an empty string when nothing is selected, where at(0) would assert.
            offered << dialog->selectedFiles().value(0);
            dialog->reject();
        }
    });
    window.bbLoadFromFile->click();
    window.bbLoadFromFile->click();
    QCOMPARE(offered, (QStringList{QStringLiteral("Текстовые файлы (*.txt)"), QStringLiteral("Все файлы (*)"), file}));
}

// What a dialog offers when it opens.
struct Offer
{
    QString filter;
    QString directory;
    QString file;
};

// To be called before a handler changes the dialog, since it reads the current state.
static Offer offerOf(QFileDialog *dialog)
{
    return {dialog->selectedNameFilter(), dialog->directory().absolutePath(), dialog->selectedFiles().value(0)};
}

void TstCommands::cancelledLoadIsNotOfferedAgain_data()
{
    QTest::addColumn<bool>("confirmedBefore");
    QTest::newRow("first load cancelled") << false;
    QTest::newRow("cancelled after a confirmed load") << true;
}

void TstCommands::cancelledLoadIsNotOfferedAgain()
{
    QFETCH(bool, confirmedBefore);
    const QString confirmed = m_dir->filePath(QStringLiteral("exercises/confirmed.rtf"));
    QCOMPARE(exercise::save(confirmed, {QStringLiteral("один")}).error(), QString());
    const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    TfmMain &window = openWindow(Exercise);

    QList<Offer> offers;
    // The handler holds this by reference, so one handler acts differently at each click: confirm
    // a file, wander off and cancel, then only look at what is offered.
    enum class Answer { Confirm, BrowseAndCancel, Look };
    Answer answer = Answer::Confirm;
    m_answers->setDialogHandler([&](QWidget *widget) {
        auto *dialog = qobject_cast<QFileDialog *>(widget);
        QVERIFY(dialog);
        offers << offerOf(dialog);
        switch (answer) {
        case Answer::Confirm:
            dialog->selectNameFilter(dialog->nameFilters().at(1));
            chooseFile(dialog, confirmed);
            break;
        case Answer::BrowseAndCancel:
            // The filter picked here has to differ from the one expected next time, or a wrongly
            // remembered cancel would go unnoticed. After a confirmed load index 1 is expected, so
            // 0 is picked; otherwise it is the other way round.
            dialog->selectNameFilter(dialog->nameFilters().at(confirmedBefore ? 0 : 1));
            // Folder and file name are changed as well, so that each part of the offer could show
            // a trace of the cancelled dialog.
            dialog->setDirectory(elsewhere);
            dialog->selectFile(QStringLiteral("other.txt"));
            dialog->reject();
            break;
        case Answer::Look:
            dialog->reject();
            break;
        }
    });
    if (confirmedBefore)
        window.bbLoadFromFile->click();
    answer = Answer::BrowseAndCancel;
    window.bbLoadFromFile->click();
    answer = Answer::Look;
    window.bbLoadFromFile->click();

    // The offer seen by the Look click: the third with a confirmed load before it, the second
    // without.
    const Offer &last = offers.last();
    if (confirmedBefore) {
        QCOMPARE(last.filter, QStringLiteral("Все файлы (*)"));
        QCOMPARE(last.directory, QFileInfo(confirmed).absolutePath());
        QCOMPARE(last.file, confirmed);
    } else {
        // With nothing confirmed yet, the first filter and the exercises folder are expected. The
        // file is not compared in this case.
        QCOMPARE(last.filter, QStringLiteral("Текстовые файлы (*.txt)"));
        QCOMPARE(last.directory, QDir(m_dir->filePath(QStringLiteral("exercises"))).absolutePath());
    }
}

void TstCommands::loadShowsAWordProcessorDocumentsLines_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QStringList>("lines");

    // List number 1 points to abstract list 0, whose level 0 is a bullet. The second paragraph of
    // the document refers to number 1 and so reads as the bullet, a tab and "пункт".
    const QString numbering = QStringLiteral(
        "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"bullet\"/>"
        "<w:lvlText w:val=\"\u2022\"/></w:lvl></w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId "
        "w:val=\"0\"/></w:num>");
    // A table row becomes a single line with its cells joined by a space. The empty middle cell
    // adds no second space: "ячейка ещё".
    QTest::newRow("docx")
        << QStringLiteral("урок.docx")
        << testdocs::wordDocument(
               QStringLiteral("<w:p><w:r><w:t>фыва олдж</w:t></w:r></w:p>"
                              "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr>"
                              "<w:r><w:t>пункт</w:t></w:r></w:p>"
                              "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>ячейка</w:t></w:r></w:p></w:tc><w:tc><w:p/></w:tc>"
                              "<w:tc><w:p><w:r><w:t>ещё</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"),
               numbering)
        << QStringList{QStringLiteral("фыва олдж"), QStringLiteral("•\tпункт"), QStringLiteral("ячейка ещё")};
    // The text:s element is one space, and with the plain space after it "фыва" and "олдж" stand
    // two apart. The text:tab element becomes a tab character.
    QTest::newRow("odt") << QStringLiteral("урок.odt")
                         << testdocs::openDocumentText(QStringLiteral(
                                "<text:p>фыва<text:s/> олдж</text:p><text:p>вторая<text:tab/>строка</text:p>"))
                         << QStringList{QStringLiteral("фыва  олдж"), QStringLiteral("вторая\tстрока")};
}

// Shown under "Все файлы": the name's extension plays no part in how the file is read.
void TstCommands::loadShowsAWordProcessorDocumentsLines()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, document);
    QFETCH(QStringList, lines);

    m_dir->writeFile(QStringLiteral("exercises/") + name, document);
    const QString file = m_dir->filePath(QStringLiteral("exercises/") + name);
    TfmMain &window = openWindow(Exercise);
    m_answers->setDialogHandler([&](QWidget *widget) {
        auto *dialog = static_cast<QFileDialog *>(widget);
        // The names end in .docx and .odt, which the first filter, *.txt, would hide.
        dialog->selectNameFilter(dialog->nameFilters().at(1));
        chooseFile(dialog, file);
    });

    window.bbLoadFromFile->click();
    // Checked first, so that a file that cannot be read fails with the message shown to the user
    // rather than with a mere difference in lines.
    QCOMPARE(m_answers->texts(), QStringList());
    QCOMPARE(window.reErz->Lines.toStringList(), lines);
    QCOMPARE(window.lbLinesCount->text(), QStringLiteral("Всего %1 строк").arg(lines.size()));
    // Loading must only read: the document's bytes are the same afterwards.
    QCOMPARE(m_dir->readFile(QStringLiteral("exercises/") + name), document);
}

void TstCommands::failedLoadKeepsEverything()
{
    const QString file = m_dir->filePath(QStringLiteral("exercises/huge.txt"));
    {
        // The inner block closes the file before the window reads it. resize() gives it a length
        // one byte over the limit without any content being written.
        QFile huge(file);
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize(exercise::MaxFileSize + 1));
    }
    TfmMain &window = openWindow(Exercise);
    type(QStringLiteral("раз"));
    type(QStringLiteral("д"));
    window.setErrorCount(3);
    m_answers->setDialogHandler([&](QWidget *dialog) { chooseFile(dialog, file); });

    window.bbLoadFromFile->click();
    QCOMPARE(m_answers->texts(), QStringList{QStringLiteral("Failed to Load Stream")});
    // A failed load differs from a cancelled one, which clears results and input. Here the turned
    // order, the finished "раз", the unfinished "д" and the 3 errors all survive.
    QCOMPARE(window.reErz->Lines.toStringList(),
             (QStringList{QStringLiteral("два"), QStringLiteral("три"), QStringLiteral("раз")}));
    QCOMPARE(window.reResult->Lines.toStringList(), QStringList{QStringLiteral("раз")});
    QCOMPARE(window.edInput->text(), QStringLiteral("д"));
    QCOMPARE(window.stErrors->text(), QStringLiteral("3"));
}

void TstCommands::enterPressesTheFocusedButton()
{
    TfmMain &window = openWindow(Exercise);
    type(QStringLiteral("раз"));
    window.setErrorCount(2);
    window.bbNew->setFocus();
    // The key goes to the button itself. Errors back at 0, no results and the original order show
    // that it acted as a click on "Заново" would.
    QTest::keyClick(window.bbNew, Qt::Key_Return);
    QCOMPARE(window.stErrors->text(), QStringLiteral("0"));
    QCOMPARE(window.reResult->Lines.Count(), 0);
    QCOMPARE(window.reErz->Lines.toStringList(), Exercise);
    // "Заново" gave the input the focus; keypad Enter works the same on another button.
    window.bbDeleteAll->setFocus();
    // Key_Enter is the keypad's key, a different code from the Key_Return used above, so both need
    // to be handled.
    QTest::keyClick(window.bbDeleteAll, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(window.reErz->Lines.Count(), 0);
}

void TstCommands::exerciseReplacedFromOutsideAsByALoad_data()
{
    QTest::addColumn<bool>("fromFile");
    QTest::newRow("lines") << false;
    QTest::newRow("file") << true;
}

// What another part of the program (a training exercise, the next starter exercise) gets: the
// same as a confirmed "Загрузить".
void TstCommands::exerciseReplacedFromOutsideAsByALoad()
{
    QFETCH(bool, fromFile);
    const QStringList lines{QStringLiteral("новая первая"), QStringLiteral("новая вторая")};
    const QString file = m_dir->filePath(QStringLiteral("exercises/new.txt"));
    QCOMPARE(exercise::save(file, lines).error(), QString());
    TfmMain &window = openWindow(Exercise);
    type(QStringLiteral("раз"));
    type(QStringLiteral("д"));
    window.setErrorCount(5);
    // The focus is moved away from the input first; otherwise the focus check below would pass
    // without the replacement doing anything.
    window.bbColor->setFocus();
    QStringList sources;
    // Gathers a source for each signal, so comparing with a one-element list also proves that it
    // was sent exactly once.
    connect(&window.practice(), &practice::Practice::exerciseReplaced, this,
            [&](const QString &source) { sources << source; });

    if (fromFile)
        window.loadExercise(file);
    else
        window.replaceExercise(lines, QStringLiteral("Тренировка: ж"));
    // Nothing of the old state may remain: the turned order, the finished "раз", the "д" in the
    // input and the 5 errors are all gone.
    QCOMPARE(window.reErz->Lines.toStringList(), lines);
    QCOMPARE(window.reResult->Lines.Count(), 0);
    QCOMPARE(window.edInput->text(), QString());
    QCOMPARE(window.stErrors->text(), QStringLiteral("0"));
    QCOMPARE(window.lbLinesCount->text(), QStringLiteral("Всего 2 строк"));
    // Asked of the window, not of the application, so the answer does not depend on the window
    // being active.
    QCOMPARE(window.focusWidget(), window.edInput);
    // A file is announced by its path, replaced lines by the name the caller passed.
    QCOMPARE(sources, QStringList{fromFile ? file : QStringLiteral("Тренировка: ж")});
    // And it is typed like any other.
    type(QStringLiteral("новая первая"));
    QCOMPARE(window.reResult->Lines.toStringList(), QStringList{QStringLiteral("новая первая")});
    QCOMPARE(m_answers->texts(), QStringList());
    // Closing comes before the read because the check is on the file as it stands after the window
    // has closed. Both lines are expected in it, although one has already been typed.
    QVERIFY(window.close());
    QCOMPARE(exercise::parse(m_dir->readFile(QStringLiteral("courent.txt"))).size(), 2);
}

// The tests open real widgets, so they need the full QApplication this macro creates;
// initTestCase() then prepares it once, before the first window.
QTEST_MAIN(TstCommands)
#include "tst_commands.moc"
