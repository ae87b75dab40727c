// SPDX-License-Identifier: GPL-3.0-or-later
#include "Add.h"
#include "Application.h"
#include "ExerciseFile.h"
#include "KeyboardLayout.h"
#include "Main.h"
#include "ProgramDirectory.h"
#include "StartUp.h"
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <memory>

namespace {

// Tests which of two folders the program works in, its own or one per user, and which files end up
// there. Early cases call choose() and makeReady() directly; others open a main window, use it,
// close it and then read the disk. init() builds a fresh temporary tree before a case or data row
// and cleanup() removes it, so no files carry over. Write permission is simulated by the callback
// from check(), and a case passes the same callback to every step so that the steps agree.
const QByteArray HomeRow = "фыва олдж\r\n";
const QByteArray TopRow = "йцук енгш\r\n";
// RTF markup: a window that loads it shows the single line "starter", while a plain copy must keep
// these exact bytes.
const QByteArray StarterCurrent = "{\\rtf1 starter}";

// The state of the user's data folder before the program starts.
enum class DataFolder {
    // Nothing is prepared, so if the folder is there afterwards, makeReady() created it.
    Missing,
    Existing,
    // Cannot be created: a plain file stands where one of its parents should be.
    NotCreatable,
    // Exists, but the check says the user cannot write there.
    ReadOnly,
};

// A file that cannot be opened reads as empty, the same as an empty file, so a comparison with
// non-empty content also fails when the file is missing.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates missing parent folders and replaces earlier content. A failed check returns from this
// helper alone: the failure is recorded, but the calling test runs on.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Returns paths relative to the folder, without the subfolders themselves. The iterator promises
// no order, hence the sort; it is case-sensitive, so expected lists must put "Settings.ini" before
// "courent.txt".
QStringList filesUnder(const QString &folder)
{
    QStringList names;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << root.relativeFilePath(it.next());
    names.sort();
    return names;
}

} // namespace

// Lets QTest carry the enum in a data column. It stands outside the unnamed namespace because the
// macro specialises a Qt template.
Q_DECLARE_METATYPE(DataFolder)

class TstProgramFolder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpApplication(*qApp); }
    void init();
    void cleanup();

    void folderIsChosen_data();
    void folderIsChosen();
    void writableProgramFolderChangesNothing();
    void sharedInstallIsLeftAloneByRoot();
    void firstStartGetsTheStarterFiles();
    void firstStartSkipsANamedPipe();
    void userFilesAreNeverReplaced_data();
    void userFilesAreNeverReplaced();
    void copyKeepsFilesOfTheSameName();
    void copyReportsATargetThatCannotBeCreated();
    void windowKeepsItsFilesInTheUserFolder();
    void dialogsStartInTheUserExercises();
    void unusableUserFolderIsReportedAndPracticeRuns();

private:
    // The closing slash matters: tests append file names directly, and the chosen directory is
    // compared with this string character by character.
    QString programPath() const { return m_root->filePath(QStringLiteral("program")) + QLatin1Char('/'); }
    // init() does not create this folder or its parents, so a case starts without a user folder
    // unless it makes one.
    QString dataPath() const
    {
        return m_root->filePath(QStringLiteral("home/.local/share/paltsekhod")) + QLatin1Char('/');
    }
    // "blocker" is a plain file, so no folder can be made below it, whatever rights the test runs
    // with.
    QString blockedDataPath() const
    {
        return m_root->filePath(QStringLiteral("blocker/paltsekhod")) + QLatin1Char('/');
    }
    // The result holds copies of its inputs and may outlive this call. With dataWritable left
    // true, the answer for the user folder still depends on the folder existing when it is asked.
    programfolder::WritableCheck check(bool programWritable, bool dataWritable = true) const;
    // The returned reference is valid until m_window is reset or replaced.
    TfmMain &startReadOnly();

    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<ModalAnswerer> m_answers;
    // Declared last, so it is destroyed before the answerer and the folder even if cleanup() is
    // not reached.
    std::unique_ptr<TfmMain> m_window;
};

void TstProgramFolder::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    // Stands ready before a case opens its window, because a message can already appear while the
    // window is being created.
    m_answers = std::make_unique<ModalAnswerer>();
    // The program's folder as installed: the program's starter exercises and courent.txt.
    writeAll(programPath() + QStringLiteral("exercises/ru-1.txt"), HomeRow);
    writeAll(programPath() + QStringLiteral("exercises/ru-2.txt"), TopRow);
    writeAll(programPath() + QStringLiteral("courent.txt"), StarterCurrent);
    writeAll(m_root->filePath(QStringLiteral("blocker")), "a file, not a folder");
}

void TstProgramFolder::cleanup()
{
    // The window goes first, while the answerer and its files still exist.
    m_window.reset();
    m_answers.reset();
    m_root.reset();
    // The active layout is global and outlives the window; without this the next case would
    // inherit it.
    keyboard::setActive(keyboard::Layout::Desktop);
}

// Tests run as any user, root too, so the folders' permissions cannot decide: the check says
// which of the two folders the user may write to, and asks the file system whether it exists.
programfolder::WritableCheck TstProgramFolder::check(bool programWritable, bool dataWritable) const
{
    // absolutePath() drops the closing slash, so "program/" and "program" count as the same
    // folder.
    const QString program = QDir(programPath()).absolutePath();
    return [=](const QString &folder) {
        if (QDir(folder).absolutePath() == program)
            return programWritable;
        // Asked about a user folder not yet made, this says no; once makeReady() has created it,
        // the same callback says yes. With dataWritable false it says no in both cases.
        return dataWritable && QFileInfo(folder).isDir();
    };
}

TfmMain &TstProgramFolder::startReadOnly()
{
    const programfolder::WritableCheck readOnly = check(false);
    // The choice is made first and handed over; createMainWindow() gets the program's folder as
    // well, as the source of the starter files.
    m_window = createMainWindow(programfolder::choose(programPath(), dataPath(), readOnly), programPath(), readOnly);
    m_window->show();
    return *m_window;
}

void TstProgramFolder::folderIsChosen_data()
{
    // The values in a row follow the order of these columns: two inputs, three expected results,
    // then the shared install as a last input.
    QTest::addColumn<bool>("programWritable");
    QTest::addColumn<DataFolder>("dataFolder");
    QTest::addColumn<bool>("perUser");
    QTest::addColumn<bool>("reported");
    QTest::addColumn<bool>("dataFolderAfter");
    QTest::addColumn<bool>("sharedInstall");

    QTest::newRow("writable program folder") << true << DataFolder::Missing << false << false << false << false;
    // A user folder left from before does not win over a writable program folder, and it is not
    // removed either.
    QTest::newRow("writable, user folder from an earlier install")
        << true << DataFolder::Existing << false << false << true << false;
    QTest::newRow("read-only, first start") << false << DataFolder::Missing << true << false << true << false;
    QTest::newRow("read-only, later start") << false << DataFolder::Existing << true << false << true << false;
    // The choice stays per-user even when that folder cannot be used: there is no fall back to the
    // program's folder, and makeReady() reports the trouble.
    QTest::newRow("read-only, user folder not creatable")
        << false << DataFolder::NotCreatable << true << true << false << false;
    // The folder was there beforehand, so it still exists afterwards although an error is
    // reported.
    QTest::newRow("read-only, user folder not writable")
        << false << DataFolder::ReadOnly << true << true << true << false;
    // Installed for every user: root may write into the program's folder, and it stays alone.
    QTest::newRow("installed for every user, writable (root)")
        << true << DataFolder::Missing << true << false << true << true;
    // Compare the second row: the inputs are the same but for the marker file, and the marker
    // alone turns the choice to the user folder.
    QTest::newRow("installed for every user, writable, later start")
        << true << DataFolder::Existing << true << false << true << true;
    QTest::newRow("installed for every user, read-only")
        << false << DataFolder::Missing << true << false << true << true;
}

void TstProgramFolder::folderIsChosen()
{
    QFETCH(bool, programWritable);
    QFETCH(DataFolder, dataFolder);
    QFETCH(bool, perUser);
    QFETCH(bool, reported);
    QFETCH(bool, dataFolderAfter);
    QFETCH(bool, sharedInstall);

    // The name is spelled out here, not taken from sharedInstallMarker(), so renaming the marker
    // makes the writable shared rows fail.
    if (sharedInstall)
        writeAll(programPath() + QStringLiteral("shared-install"), "installed for every user\n");
    const QString data = dataFolder == DataFolder::NotCreatable ? blockedDataPath() : dataPath();
    // Both states need a real folder; the ReadOnly one differs only in what the callback answers.
    if (dataFolder == DataFolder::Existing || dataFolder == DataFolder::ReadOnly)
        QVERIFY(QDir().mkpath(data));
    const programfolder::WritableCheck isWritable = check(programWritable, dataFolder != DataFolder::ReadOnly);

    const programfolder::Choice choice = programfolder::choose(programPath(), data, isWritable);
    QCOMPARE(choice.perUser, perUser);
    QCOMPARE(choice.directory, perUser ? data : programPath());

    // An empty error means success. It is called for a writable program folder too, where it must
    // succeed without creating the user folder.
    const QString error = programfolder::makeReady(choice, programPath(), isWritable).error();
    QCOMPARE(!error.isEmpty(), reported);
    if (reported)
        QVERIFY2(error.contains(QDir::toNativeSeparators(data)), qPrintable(error));
    QCOMPARE(QFileInfo(data).isDir(), dataFolderAfter);
}

void TstProgramFolder::writableProgramFolderChangesNothing()
{
    const QStringList before = filesUnder(programPath());
    const programfolder::WritableCheck writable = check(true);
    m_window = createMainWindow(programfolder::choose(programPath(), dataPath(), writable), programPath(), writable);
    m_window->show();

    QCOMPARE(m_window->programDirectory(), programPath());
    QCOMPARE(m_window->reErz->Lines.toStringList(), QStringList{QStringLiteral("starter")});
    QVERIFY(m_window->close());
    QVERIFY(m_answers->texts().isEmpty());
    // "home" is the topmost parent of the user folder, so its absence shows that not even a part
    // of that path was made.
    QVERIFY(!QFileInfo::exists(m_root->filePath(QStringLiteral("home"))));
    // Closing adds the settings file and nothing else. It is appended at the end, so the list has
    // to be sorted again before comparing.
    QStringList expected = before + QStringList{QStringLiteral("Settings.ini")};
    expected.sort();
    QCOMPARE(filesUnder(programPath()), expected);
    // Closing may save this file anew, so the check looks for the text and not for the exact
    // bytes.
    QVERIFY(readAll(programPath() + QStringLiteral("courent.txt")).contains("starter"));
}

// Started by root, who may write anywhere: an install for every user still gets nothing new.
void TstProgramFolder::sharedInstallIsLeftAloneByRoot()
{
    writeAll(programPath() + programfolder::sharedInstallMarker(), "installed for every user\n");
    const QStringList before = filesUnder(programPath());
    // Stands in for root: the program's folder counts as writable, so the marker is the one reason
    // to leave it alone.
    const programfolder::WritableCheck root = check(true);
    m_window = createMainWindow(programfolder::choose(programPath(), dataPath(), root), programPath(), root);
    m_window->show();

    QCOMPARE(m_window->programDirectory(), dataPath());
    QCOMPARE(m_window->reErz->Lines.toStringList(), QStringList{QStringLiteral("starter")});
    QVERIFY(m_window->close());
    QVERIFY(m_answers->texts().isEmpty());
    // The same window session adds Settings.ini in a plain writable folder; here the list must
    // stay as it was.
    QCOMPARE(filesUnder(programPath()), before);
    QVERIFY(QFileInfo::exists(dataPath() + QStringLiteral("Settings.ini")));
    QVERIFY(QFileInfo::exists(dataPath() + QStringLiteral("courent.txt")));
}

void TstProgramFolder::firstStartGetsTheStarterFiles()
{
    const programfolder::WritableCheck readOnly = check(false);
    const programfolder::Choice choice = programfolder::choose(programPath(), dataPath(), readOnly);
    QCOMPARE(programfolder::makeReady(choice, programPath(), readOnly).error(), QString());

    // The full list is compared, so an extra file would fail the case as well as a missing one.
    QCOMPARE(filesUnder(dataPath()), (QStringList{QStringLiteral("courent.txt"), QStringLiteral("exercises/ru-1.txt"),
                                                  QStringLiteral("exercises/ru-2.txt")}));
    QCOMPARE(readAll(dataPath() + QStringLiteral("exercises/ru-1.txt")), HomeRow);
    QCOMPARE(readAll(dataPath() + QStringLiteral("exercises/ru-2.txt")), TopRow);
    QCOMPARE(readAll(dataPath() + QStringLiteral("courent.txt")), StarterCurrent);
}

void TstProgramFolder::firstStartSkipsANamedPipe()
{
    // mkfifo() fails if the name is taken, so the starter file has to go first.
    QVERIFY(QFile::remove(programPath() + QStringLiteral("courent.txt")));
    // Opening a pipe for reading waits for a writer, and none comes. A copy that tried it would
    // hang, so the entry has to be recognised by its kind before it is opened.
    QCOMPARE(::mkfifo(QFile::encodeName(programPath() + QStringLiteral("courent.txt")).constData(), 0600), 0);
    const programfolder::WritableCheck readOnly = check(false);
    const programfolder::Choice choice = programfolder::choose(programPath(), dataPath(), readOnly);
    // Skipping the pipe is not an error, and the exercises are still copied.
    QCOMPARE(programfolder::makeReady(choice, programPath(), readOnly).error(), QString());
    QCOMPARE(filesUnder(dataPath()),
             (QStringList{QStringLiteral("exercises/ru-1.txt"), QStringLiteral("exercises/ru-2.txt")}));
}

void TstProgramFolder::userFilesAreNeverReplaced_data()
{
    QTest::addColumn<QStringList>("userFiles");
    QTest::addColumn<QStringList>("expectedFiles");

    // A user who deleted a starter exercise does not get it back on the next start.
    QTest::newRow("later start, a starter deleted")
        << QStringList{QStringLiteral("exercises/ru-2.txt"), QStringLiteral("courent.txt"),
                       QStringLiteral("Settings.ini")}
        << QStringList{QStringLiteral("Settings.ini"), QStringLiteral("courent.txt"),
                       QStringLiteral("exercises/ru-2.txt")};
    // A lone courent.txt does not make it a later start: the user's file stays and both exercises
    // still arrive. In the other two rows an exercises folder exists already, and no starter file
    // is added.
    QTest::newRow("own courent.txt before the first start")
        << QStringList{QStringLiteral("courent.txt")}
        << QStringList{QStringLiteral("courent.txt"), QStringLiteral("exercises/ru-1.txt"),
                       QStringLiteral("exercises/ru-2.txt")};
    // Neither the starter exercises nor courent.txt turn up beside the user's files.
    QTest::newRow("statistics kept") << QStringList{QStringLiteral("statistics.sqlite"),
                                                    QStringLiteral("exercises/mine.txt")}
                                     << QStringList{QStringLiteral("exercises/mine.txt"),
                                                    QStringLiteral("statistics.sqlite")};
}

void TstProgramFolder::userFilesAreNeverReplaced()
{
    QFETCH(QStringList, userFiles);
    QFETCH(QStringList, expectedFiles);
    // Differs from the starter contents, so a replaced file would show.
    const QByteArray own = "the user's own";
    for (const QString &name : userFiles)
        writeAll(dataPath() + name, own);

    const programfolder::WritableCheck readOnly = check(false);
    QCOMPARE(
        programfolder::makeReady(programfolder::choose(programPath(), dataPath(), readOnly), programPath(), readOnly)
            .error(),
        QString());
    // Expected lists are written in the sorted order that filesUnder() returns.
    QCOMPARE(filesUnder(dataPath()), expectedFiles);
    for (const QString &name : userFiles)
        QCOMPARE(readAll(dataPath() + name), own);
}

// Tests the copy step alone, which decides file by file: ru-1.txt exists and is kept, ru-2.txt is
// missing and is copied. A skipped file still counts as success.
void TstProgramFolder::copyKeepsFilesOfTheSameName()
{
    const QString target = dataPath() + QStringLiteral("exercises/");
    writeAll(target + QStringLiteral("ru-1.txt"), "edited by the user");
    QVERIFY(programfolder::copyMissingFiles(programPath() + QStringLiteral("exercises"), target));
    QCOMPARE(readAll(target + QStringLiteral("ru-1.txt")), QByteArray("edited by the user"));
    QCOMPARE(readAll(target + QStringLiteral("ru-2.txt")), TopRow);
}

void TstProgramFolder::copyReportsATargetThatCannotBeCreated()
{
    QVERIFY(!programfolder::copyMissingFiles(programPath() + QStringLiteral("exercises"),
                                             blockedDataPath() + QStringLiteral("exercises")));
}

void TstProgramFolder::windowKeepsItsFilesInTheUserFolder()
{
    // Taken before the window starts, so files written at start-up would show as well as those
    // written on close.
    const QStringList programFiles = filesUnder(programPath());
    TfmMain &window = startReadOnly();
    QVERIFY(m_answers->texts().isEmpty());
    QCOMPARE(window.programDirectory(), dataPath());
    QCOMPARE(window.reErz->Lines.toStringList(), QStringList{QStringLiteral("starter")});

    window.reErz->Lines.Assign({QStringLiteral("мой текст"), QStringLiteral("ещё")});
    typeText(window.edInput, QStringLiteral("мой текст"));
    QCOMPARE(m_answers->texts(), QStringList());
    QCOMPARE(window.reResult->Lines.toStringList(), QStringList{QStringLiteral("мой текст")});
    // The switch is on by default, so one click turns it off; that is the "Beep=0" looked for at
    // the end.
    window.cbBeep->click();
    QVERIFY(window.close());
    QVERIFY(m_answers->texts().isEmpty());

    QCOMPARE(filesUnder(programPath()), programFiles);
    QCOMPARE(readAll(programPath() + QStringLiteral("courent.txt")), StarterCurrent);
    // The lines still to type are saved first and the finished ones after them: once "мой текст"
    // is typed, "ещё" remains and leads. If loading fails, valueOr() gives an empty exercise and
    // the comparison fails.
    QCOMPARE(exercise::load(dataPath() + QStringLiteral("courent.txt")).valueOr({}).lines,
             (QStringList{QStringLiteral("ещё"), QStringLiteral("мой текст")}));
    QVERIFY(readAll(dataPath() + QStringLiteral("Settings.ini")).contains("Beep=0"));
}

void TstProgramFolder::dialogsStartInTheUserExercises()
{
    TfmMain &window = startReadOnly();
    QStringList offered;
    // Notes where a dialog opens, then rejects it so that no file is loaded or saved.
    m_answers->setDialogHandler([&](QWidget *widget) {
        auto *dialog = qobject_cast<QFileDialog *>(widget);
        QVERIFY(dialog);
        offered << dialog->directory().absolutePath();
        dialog->reject();
    });

    window.bbLoadFromFile->click();
    QTest::mouseClick(window.bbAdd, Qt::LeftButton);
    // fmAdd is a global pointer to the window opened by the click, so it is checked before use.
    QVERIFY(fmAdd);
    QVERIFY(QTest::qWaitForWindowActive(fmAdd));
    QTest::mouseClick(fmAdd->bbSaveToFile, Qt::LeftButton);

    const QString exercises = QDir(dataPath() + QStringLiteral("exercises")).absolutePath();
    // One entry from the load button and one from the save button; a dialog that did not open
    // would leave the list short.
    QCOMPARE(offered, (QStringList{exercises, exercises}));
}

void TstProgramFolder::unusableUserFolderIsReportedAndPracticeRuns()
{
    const programfolder::WritableCheck readOnly = check(false);
    m_window = createMainWindow(programfolder::choose(programPath(), blockedDataPath(), readOnly), programPath(),
                                readOnly);
    TfmMain &window = *m_window;
    window.show();

    // Reported before the window opens, with the folder's path.
    QCOMPARE(m_answers->texts().size(), 1);
    QVERIFY2(m_answers->texts().first().contains(QDir::toNativeSeparators(blockedDataPath())),
             qPrintable(m_answers->texts().first()));
    // Empties the list, so the comparison after the close sees just the messages of that close.
    m_answers->takeTexts();

    // The defaults: nothing could be read.
    QCOMPARE(window.reErz->Lines.Count(), 0);
    QVERIFY(window.cbBeep->isChecked());
    QVERIFY(window.cbHint->isChecked());
    QVERIFY(window.rbRus->isChecked());
    QCOMPARE(window.stErrors->text(), QStringLiteral("0"));

    // Practice needs no file: the lines live in the window, and a typed line moves from one list
    // to the other as usual.
    window.reErz->Lines.Assign({QStringLiteral("раз"), QStringLiteral("два")});
    typeText(window.edInput, QStringLiteral("раз"));
    QCOMPARE(window.reResult->Lines.toStringList(), QStringList{QStringLiteral("раз")});
    QCOMPARE(window.reErz->Lines[0], QStringLiteral("два"));

    // The close reports the failed write like any other and lets the user stay.
    m_answers->setQuestionAnswer(QMessageBox::No);
    // Answering No to the question cancels the close, so close() returns false.
    QVERIFY(!window.close());
    QCOMPARE(m_answers->takeTexts(),
             (QStringList{QStringLiteral("Cannot create file ") + blockedDataPath() + QStringLiteral("courent.txt"),
                          QStringLiteral("Выйти без сохранения?")}));
    QVERIFY(window.isVisible());
    // Yes gives up the unsaved text and lets the window close, still without creating anything at
    // the blocked path.
    m_answers->setQuestionAnswer(QMessageBox::Yes);
    QVERIFY(window.close());
    QVERIFY(!QFileInfo::exists(blockedDataPath()));
}

// Creates the QApplication that the widgets need. The moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstProgramFolder)
#include "tst_programfolder.moc"
