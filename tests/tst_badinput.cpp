// SPDX-License-Identifier: GPL-3.0-or-later
#include "Add.h"
#include "Application.h"
#include "ExerciseFile.h"
#include "IniFile.h"
#include "KeyboardLayout.h"
#include "Main.h"
#include "OfficeXml.h"
#include "TestDocuments.h"
#include "TestSupport.h"
#include "WindowFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QProcess>
#include <QStorageInfo>
#include <QtTest>

#include <sys/stat.h>

#include <memory>
#include <optional>

// Files the program did not write, read by the main window, and writes that fail at close or in
// the editor: every case ends in a clear message or a tolerant reading, and no file is lost.

namespace {

// The file names are relative to the temporary program folder; path() makes them absolute, and
// m_dir->writeFile() and readFile() take them as they are.
const QString CurrentExercise = QStringLiteral("courent.txt");
const QString SettingsFile = QStringLiteral("Settings.ini");
const QString LoadedFile = QStringLiteral("exercises/чужой.txt");
const QString EditorFile = QStringLiteral("exercises/урок.txt");
const QString QuitQuestion = QStringLiteral("Выйти без сохранения?");
// The complete message, with no place for a path. exerciseFile() fills in a path only where the
// expected text contains %1.
const QString TooLarge = QStringLiteral("Failed to Load Stream");
// The old and the new exercise differ in text and in number of lines, so a comparison shows at
// once which of them a window or file holds.
const QStringList PreviousExercise{QStringLiteral("прежнее упражнение"), QStringLiteral("вторая строка")};
const QStringList NewExercise{QStringLiteral("новое упражнение")};
const QStringList EditorLines{QStringLiteral("фыва олдж"), QStringLiteral("жджд")};

// Byte strings with embedded NULs keep their full length.
template <std::size_t N>
QByteArray bytes(const char (&text)[N])
{
    return QByteArray(text, qsizetype(N - 1));
}

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

// What a path holds, compact enough for a 64 MiB file: kind, size and a digest of the bytes;
// a folder with everything in it.
QByteArray stateOf(const QString &path)
{
    const QFileInfo info(path);
    // Asked before anything that follows the link. A link to itself does not exist for exists()
    // and would pass for a missing file, and a link to /dev/zero would be judged by its target. It
    // also shows when a write replaced a link by a plain file.
    if (info.isSymLink())
        return "link to " + info.symLinkTarget().toUtf8();
    if (!info.exists())
        return "missing";
    if (info.isDir()) {
        QByteArray state = "folder";
        // Hidden and System bring in dot files, named pipes and broken links, so that a leftover
        // of a failed write cannot escape the comparison.
        QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        QStringList entries;
        while (it.hasNext())
            entries << it.next();
        // QDirIterator promises no order; without sorting, two states of an unchanged folder could
        // differ.
        entries.sort();
        for (const QString &entry : std::as_const(entries))
            state += '\n' + entry.toUtf8() + ' ' + stateOf(entry);
        return state;
    }
    // Opening a named pipe to read it would wait for a writer.
    if (!info.isFile())
        return "special file";
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return "unreadable";
    // The size and the digest together stand for the content, so a comparison prints a short line
    // instead of megabytes when it fails.
    return "file " + QByteArray::number(info.size()) + ' ' + hash.result().toHex();
}

// Every file under the program's folder with its state, except the ones named.
QMap<QString, QByteArray> snapshot(const QString &folder, const QStringList &except = {})
{
    QMap<QString, QByteArray> states;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!except.contains(it.fileName()))
            states.insert(it.fileName(), stateOf(path));
    }
    return states;
}

void makeSparseFile(const QString &path, qint64 size)
{
    // Writes the seven bytes of an RTF opening and then extends the file. On a file system with
    // holes the rest takes no space and reads as zeros, so a file over the limit is made quickly.
    // A failed check leaves only this function.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write("{\\rtf1 "), qint64(7));
    QVERIFY(file.resize(size));
}

// Runs a command with its output kept out of the test log; true when it succeeded.
bool runQuietly(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // False as well when the program cannot be started or does not finish within QProcess's
    // default wait. SmallDisk relies on this where mount is absent or not permitted.
    return process.waitForFinished() && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A tmpfs of a few pages mounted over a folder, to fill it up; unmounted when it goes.
class SmallDisk
{
public:
    // With pages of 4096 bytes this makes 16 pages, enough for the files of the test and quickly
    // filled.
    static constexpr int Size = 64 * 1024;

    // A mount that fails is not an error here: isMounted() stays false, the destructor does
    // nothing, and the test skips its row. A successful mount hides what the folder held before.
    explicit SmallDisk(const QString &folder)
        : m_folder(folder)
        , m_mounted(runQuietly(QStringLiteral("mount"),
                               {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                QStringLiteral("size=%1").arg(Size), QStringLiteral("tmpfs"), folder}))
    {}
    // A plain umount fails while something still uses the disk. The lazy one then detaches it at
    // once and lets the system release it later, so that the temporary folder beneath can be
    // removed.
    ~SmallDisk()
    {
        if (m_mounted && !runQuietly(QStringLiteral("umount"), {m_folder}))
            runQuietly(QStringLiteral("umount"), {QStringLiteral("-l"), m_folder});
    }
    // A copy would unmount the same folder a second time.
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool isMounted() const { return m_mounted; }
    qint64 bytesFree() const { return QStorageInfo(m_folder).bytesFree(); }

    // Writes page after page until the disk is full, leaving pagesLeft pages free.
    void fill(int pagesLeft)
    {
        const qint64 page = QStorageInfo(m_folder).blockSize();
        // The spare file reserves the pages to be left, the filler takes the rest, and removing
        // the spare gives back just those pages. With pagesLeft = 1 and pages of 4096 bytes, 4096
        // bytes are free in the end; with 0 the spare is empty and nothing is.
        QFile spare(m_folder + QStringLiteral("/spare"));
        QVERIFY(spare.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        QCOMPARE(spare.write(QByteArray(page * pagesLeft, 's')), page * pagesLeft);
        spare.close();
        QFile filler(m_folder + QStringLiteral("/filler"));
        // Unbuffered, so that a write reaches the disk at once and its result tells whether the
        // page fitted. With a buffer the loop would go on past the full disk and the error would
        // come later.
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(page, 'f');
        while (filler.write(block) == page) {}
        filler.close();
        QVERIFY(spare.remove());
        // The rows depend on the exact number of free pages, so it is measured rather than
        // assumed.
        QCOMPARE(bytesFree(), page * pagesLeft);
    }

    // Removing the filler alone frees the space; the files under test stay as they are.
    void empty() { QVERIFY(QFile::remove(m_folder + QStringLiteral("/filler"))); }

private:
    QString m_folder;
    bool m_mounted;
};

// At start-up the file is courent.txt and is read as the window opens; a loaded one is chosen in
// the open dialog while the window already holds PreviousExercise.
enum class Delivery { AtStartUp, Loaded };
// What stands at the file's path. None means a regular file with the bytes of the row; for the
// others that column is not used.
enum class Obstacle { None, Missing, Folder, OverSizeLimit, NamedPipe, LinkToDevZero, LinkLoop };
// The file whose write is made to fail. The first two are written when the main window closes, the
// third when the exercise editor saves.
enum class Target { CurrentExercise, Settings, EditorSave };
enum class WriteFailure { FolderInTheWay, FullDisk };

// The switch has no default, so a compiler can point out a Target added later. EditorSave leaves
// it by break and takes the return at the end.
QString fileOf(Target target)
{
    switch (target) {
    case Target::CurrentExercise:
        return CurrentExercise;
    case Target::Settings:
        return SettingsFile;
    case Target::EditorSave:
        break;
    }
    return EditorFile;
}

} // namespace

// QTest columns and QFETCH carry these enums by value, which needs them known as metatypes.
Q_DECLARE_METATYPE(Delivery)
Q_DECLARE_METATYPE(Obstacle)
Q_DECLARE_METATYPE(Target)
Q_DECLARE_METATYPE(WriteFailure)

class TstBadInput : public QObject, private WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpApplication(*qApp); }
    void init();
    void cleanup();

    void exerciseFile_data();
    void exerciseFile();
    void settingsFile_data();
    void settingsFile();
    void settingsFileThatCannotBeRead_data();
    void settingsFileThatCannotBeRead();
    void settingsUpdateReadsBackFromTheSavedFile_data();
    void settingsUpdateReadsBackFromTheSavedFile();
    void failedWriteKeepsThePreviousFile_data();
    void failedWriteKeepsThePreviousFile();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    void loadThroughTheDialog(TfmMain &window, const QString &file);
    void prepareFailure(Target target, WriteFailure failure);
    void removeFailure(Target target, WriteFailure failure);
    void saveFromTheEditor(TfmAdd &editor);

    // Set only in the rows with a full disk. It is mounted over m_dir's folder, so it must be gone
    // before that folder is removed.
    std::unique_ptr<SmallDisk> m_disk;
};

void TstBadInput::init()
{
    // No window is opened here: the tests first put their files in place, and openWindow() reads
    // them.
    setUpWindowTest();
}

void TstBadInput::cleanup()
{
    // The small disk goes after the window that wrote to it and before the folder it is in.
    m_window.reset();
    m_answers.reset();
    m_disk.reset();
    tearDownWindowTest();
}

void TstBadInput::loadThroughTheDialog(TfmMain &window, const QString &file)
{
    // The handler must be in place before the click that opens the dialog. It holds its own copy
    // of the path, as it stays set after this method has returned.
    m_answers->setDialogHandler([file](QWidget *dialog) { chooseFileLater(dialog, file); });
    QTest::mouseClick(window.bbLoadFromFile, Qt::LeftButton);
    // Returns once no modal window is left, so that the caller finds the messages complete and the
    // exercise in its final state.
    QTRY_VERIFY(!QApplication::activeModalWidget());
}

// Exercise files

void TstBadInput::exerciseFile_data()
{
    QTest::addColumn<Delivery>("delivery");
    QTest::addColumn<Obstacle>("obstacle");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("error"); // %1 stands for the file's path
    QTest::addColumn<QStringList>("lines");

    QByteArray truncated = exercise::toRtf({QStringLiteral("Привет, мир"), QStringLiteral("вторая строка")});
    // The position found is that of the 0 in \'e0\par, so the file now ends in \'e. An escape with
    // one digit gives no letter: "строка" is read as "строк", and no message comes.
    truncated.truncate(truncated.lastIndexOf("0\\par")); // in the middle of the last \'e0
    QTest::newRow("truncated RTF, at start-up")
        << Delivery::AtStartUp << Obstacle::None << truncated << QString()
        << QStringList{QStringLiteral("Привет, мир"), QStringLiteral("вторая строк")};

    QTest::newRow("unbalanced braces: extra closing ones are ignored, open ones end with the file")
        << Delivery::Loaded << Obstacle::None << QByteArray("{\\rtf1 one}}} two\\par}{{{three\\par{{four") << QString()
        << QStringList{QStringLiteral("one two"), QStringLiteral("three"), QStringLiteral("four")};

    // A reader that called itself for each group would go 100,000 calls deep and could run out of
    // stack. The text of the innermost group and the text after the groups must still end up on
    // one line.
    constexpr int Depth = 100000;
    QTest::newRow("100,000 nested groups")
        << Delivery::Loaded << Obstacle::None
        << "{\\rtf1 " + QByteArray(Depth, '{') + "deep" + QByteArray(Depth, '}') + " end\\par}" << QString()
        << QStringList{QStringLiteral("deep end")};

    // The count is about 10^20, beyond 64 bits, so it must not wrap round to a small or negative
    // number. What follows \bin counts as its data, and only "before" remains.
    QTest::newRow("\\bin longer than the file skips to its end")
        << Delivery::Loaded << Obstacle::None << QByteArray("{\\rtf1 before\\par\\bin99999999999999999999 after\\par}")
        << QString() << QStringList{QStringLiteral("before")};

    QTest::newRow("\\u out of range gives nothing, its fallback is still skipped")
        << Delivery::Loaded << Obstacle::None
        << QByteArray("{\\rtf1\\uc1 a\\u99999999?b\\u-99999?c\\u1114112?d\\u2147483648?e\\u65?\\par}") << QString()
        << QStringList{QStringLiteral("abcdeA")};

    // Each code page costs a decoder: a document naming a new one every few bytes gets the
    // first ones it names, and Windows-1252 after them.
    constexpr int CodePages = 10000;
    QByteArray manyCodePages = "{\\rtf1 ";
    // The loop names the pages 2 to 10001 and writes one "x" after each, hence the 10,000 letters
    // expected. The 1251 named at the end comes too late to get a decoder: the bytes cf f0 e8 are
    // read as Windows-1252 and give "Ïðè" instead of "При".
    for (int page = 2; page < CodePages + 2; ++page)
        manyCodePages += "\\ansicpg" + QByteArray::number(page) + " x";
    manyCodePages += "\\par\\ansicpg1251 \\'cf\\'f0\\'e8\\par}";
    QTest::newRow("10,000 code pages") << Delivery::Loaded << Obstacle::None << manyCodePages << QString()
                                       << QStringList{QString(CodePages, QLatin1Char('x')), QStringLiteral("Ïðè")};

    QByteArray withNul = exercise::toRtf({QStringLiteral("до"), QStringLiteral("после")});
    // The NUL goes in before the escape of "о", between the two letters of "до". It must neither
    // end the file nor leave a character in the line.
    withNul.insert(withNul.indexOf("\\'ee"), '\0');
    QTest::newRow("NUL byte in RTF, at start-up") << Delivery::AtStartUp << Obstacle::None << withNul << QString()
                                                  << QStringList{QStringLiteral("до"), QStringLiteral("после")};

    QTest::newRow("NUL byte in plain text is dropped")
        << Delivery::Loaded << Obstacle::None << utf8(QStringLiteral("раз")) + '\0' + utf8(QStringLiteral("два\r\nтри"))
        << QString() << QStringList{QStringLiteral("раздва"), QStringLiteral("три")};

    // One byte ff makes the whole file invalid as UTF-8, so all of it is read as Windows-1251 and
    // not just the bad spot. "П", stored as d0 9f, becomes the two letters "Рџ", and ff itself
    // becomes "я".
    QTest::newRow("invalid UTF-8 is read as Windows-1251")
        << Delivery::Loaded << Obstacle::None
        << utf8(QStringLiteral("Привет")) + "\xff" + utf8(QStringLiteral("\r\nмир")) << QString()
        << QStringList{QStringLiteral("РџСЂРёРІРµС‚я"), QStringLiteral("РјРёСЂ")};

    QTest::newRow("empty file, at start-up")
        << Delivery::AtStartUp << Obstacle::None << QByteArray("") << QString() << QStringList();
    // An empty file is a valid exercise: it replaces the previous one without a message, unlike
    // the rows with an error, where the previous one stays.
    QTest::newRow("empty file, loaded: an exercise without lines")
        << Delivery::Loaded << Obstacle::None << QByteArray("") << QString() << QStringList();

    QTest::newRow("over 64 MiB, at start-up")
        << Delivery::AtStartUp << Obstacle::OverSizeLimit << QByteArray() << TooLarge << QStringList();
    // The start-up row ends with an empty window because nothing was there before. Here the
    // refused file must leave the lines already shown.
    QTest::newRow("over 64 MiB, loaded: the exercise stays")
        << Delivery::Loaded << Obstacle::OverSizeLimit << QByteArray() << TooLarge << PreviousExercise;

    QTest::newRow("a folder, at start-up") << Delivery::AtStartUp << Obstacle::Folder << QByteArray()
                                           << QStringLiteral("Cannot open file %1") << QStringList();
    // Neither is read: a pipe would wait for a writer for ever, /dev/zero never ends.
    QTest::newRow("a named pipe, at start-up") << Delivery::AtStartUp << Obstacle::NamedPipe << QByteArray()
                                               << QStringLiteral("Cannot open file %1") << QStringList();
    QTest::newRow("a named pipe, loaded: the exercise stays")
        << Delivery::Loaded << Obstacle::NamedPipe << QByteArray() << QStringLiteral("Cannot open file %1")
        << PreviousExercise;
    // Not taken for a missing file: the start-up says why it cannot read it.
    // Loaded, and what was left out is said once.
    QTest::newRow("control characters, loaded")
        << Delivery::Loaded << Obstacle::None << QByteArray("\x04\xcf\xf0\xe8\r\nok\x1b")
        << QStringLiteral("Упражнение сокращено: убраны знаки, которые нельзя напечатать (2).")
        << QStringList{QStringLiteral("При"), QStringLiteral("ok")};
    // The link has no real target, yet it must not pass for a missing courent.txt, which the
    // start-up accepts without a message. The reason follows on a second line.
    QTest::newRow("a link to itself, at start-up")
        << Delivery::AtStartUp << Obstacle::LinkLoop << QByteArray()
        << QStringLiteral("Cannot open file %1\nСсылки на этот файл ведут по кругу.") << QStringList();
    QTest::newRow("a link to /dev/zero, at start-up") << Delivery::AtStartUp << Obstacle::LinkToDevZero << QByteArray()
                                                      << QStringLiteral("Cannot open file %1") << QStringList();

    // Word processor documents: read as their paragraphs, or refused as a file that cannot be
    // opened; never read as text, and the file stays as it was.
    const QStringList documentLines{QStringLiteral("Первый абзац"), QStringLiteral("второй")};
    const QString wordBody = QStringLiteral(
        "<w:p><w:r><w:t>Первый абзац</w:t></w:r></w:p><w:p><w:r><w:t>второй</w:t></w:r></w:p>");
    // The docx and the odt hold the same two paragraphs, so one list of expected lines serves for
    // both.
    const QByteArray docx = testdocs::wordDocument(wordBody);
    const QByteArray odt = testdocs::openDocumentText(
        QStringLiteral("<text:p>Первый абзац</text:p><text:p>второй</text:p>"));
    // The platform's message, and the document's reason after it.
    const auto because = [](const QString &reason) { return QStringLiteral("Cannot open file %1\n") + reason; };
    QTest::newRow("docx, at start-up") << Delivery::AtStartUp << Obstacle::None << docx << QString() << documentLines;
    QTest::newRow("odt, loaded") << Delivery::Loaded << Obstacle::None << odt << QString() << documentLines;
    // A zip archive has its directory at the end, so half of the file is an archive whose entries
    // cannot be located.
    QTest::newRow("damaged docx, at start-up") << Delivery::AtStartUp << Obstacle::None << docx.left(docx.size() / 2)
                                               << because(exercise::officexml::damaged()) << QStringList();
    // The record that closes a zip archive is at least 22 bytes long, so cutting off 10 is enough
    // to spoil it while the entries themselves remain whole.
    QTest::newRow("damaged odt, loaded: the exercise stays")
        << Delivery::Loaded << Obstacle::None << odt.left(odt.size() - 10) << because(exercise::officexml::damaged())
        << PreviousExercise;
    // The archive is in order but lacks word/document.xml, the part that holds the text, which
    // gives a reason of its own.
    QTest::newRow("docx without its document, loaded: the exercise stays")
        << Delivery::Loaded << Obstacle::None
        << testdocs::zipArchive({{QStringLiteral("word/styles.xml"), testdocs::wordStylesXml({})}})
        << because(exercise::officexml::missingText()) << PreviousExercise;
    // replace() takes out both closing tags. The archive can be unpacked, and it is the XML inside
    // that fails.
    QTest::newRow("docx with broken XML, at start-up")
        << Delivery::AtStartUp << Obstacle::None
        << testdocs::zipArchive(
               {{QStringLiteral("word/document.xml"), testdocs::wordXml(wordBody).replace("</w:p>", "")}})
        << because(exercise::officexml::brokenXml()) << QStringList();
    QTest::newRow("encrypted docx, loaded: the exercise stays")
        << Delivery::Loaded << Obstacle::None
        << testdocs::zipArchive({{QStringLiteral("word/document.xml"), testdocs::wordXml(wordBody), false, true}})
        << because(exercise::officexml::encrypted()) << PreviousExercise;
    // Blanks after the root element are allowed in XML and pack very tightly, so the refusal has
    // to come from the compression and not from broken XML.
    QTest::newRow("zip bomb, at start-up")
        << Delivery::AtStartUp << Obstacle::None
        << testdocs::zipArchive({{QStringLiteral("word/document.xml"),
                                  testdocs::wordXml(QString()) + QByteArray(16 * 1024 * 1024, ' ')}})
        << because(exercise::officexml::overCompressed()) << QStringList();

    // The open dialog itself refuses a name that is not there, and says so.
    QTest::newRow("missing file, loaded: the exercise stays")
        << Delivery::Loaded << Obstacle::Missing << QByteArray() << QString() << PreviousExercise;
}

void TstBadInput::exerciseFile()
{
    QFETCH(Delivery, delivery);
    QFETCH(Obstacle, obstacle);
    QFETCH(QByteArray, file);
    QFETCH(QString, error);
    QFETCH(QStringList, lines);

    // The start-up case tests courent.txt itself. The other case writes a good courent.txt first,
    // so that a refused file has an exercise to leave in place.
    const bool atStartUp = delivery == Delivery::AtStartUp;
    const QString filePath = path(atStartUp ? CurrentExercise : LoadedFile);
    if (!atStartUp)
        m_dir->writeFile(CurrentExercise, exercise::toRtf(PreviousExercise));
    switch (obstacle) {
    case Obstacle::None:
        m_dir->writeFile(atStartUp ? CurrentExercise : LoadedFile, file);
        break;
    case Obstacle::Missing:
        break;
    case Obstacle::Folder:
        QVERIFY(QDir().mkdir(filePath));
        // A folder with something in it also shows, through stateOf(), whether its content was
        // touched.
        m_dir->writeFile((atStartUp ? CurrentExercise : LoadedFile) + QStringLiteral("/inside.txt"), "kept");
        break;
    case Obstacle::OverSizeLimit:
        // One byte more than the limit is the smallest file that must be refused.
        makeSparseFile(filePath, exercise::MaxFileSize + 1);
        break;
    case Obstacle::NamedPipe:
        // Nobody ever writes to this pipe, so opening it for reading in the usual way would hang
        // the test.
        QCOMPARE(::mkfifo(QFile::encodeName(filePath).constData(), 0600), 0);
        break;
    case Obstacle::LinkToDevZero:
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), filePath));
        break;
    case Obstacle::LinkLoop:
        QVERIFY(QFile::link(filePath, filePath));
        break;
    }
    // Taken before the window exists and compared again after the reading, and for a loaded file
    // after the close too: opening a file must not alter it.
    const QByteArray before = stateOf(filePath);

    TfmMain &window = openWindow();
    if (!atStartUp) {
        // Makes sure the previous exercise was read, as otherwise the rows where it "stays" would
        // prove nothing.
        QCOMPARE(window.reErz->Lines.toStringList(), PreviousExercise);
        loadThroughTheDialog(window, filePath);
    }

    // Takes the messages out of the answerer, so that the check after the close sees only those of
    // the close.
    const QStringList messages = m_answers->takeTexts();
    if (obstacle == Obstacle::Missing) {
        // This message comes from the open dialog, whose wording is not the program's own. So it
        // is enough that there is one and that it names the file.
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(QFileInfo(filePath).fileName()), qPrintable(messages.first()));
    } else if (error.isEmpty()) {
        QCOMPARE(messages, QStringList());
    } else {
        // One message is expected and no more. The path is put in only where the text has a place
        // for it, since arg() without a place marker changes nothing and prints a warning.
        QCOMPARE(messages, QStringList{error.contains(QLatin1String("%1")) ? error.arg(filePath) : error});
    }
    QCOMPARE(window.reErz->Lines.toStringList(), lines);
    QCOMPARE(window.lbLinesCount->text(), QStringLiteral("Всего %1 строк").arg(lines.size()));
    QCOMPARE(stateOf(filePath), before);

    // What the window holds now is what the close keeps, unless the start-up file could not
    // be read: that one is left alone here.
    if (atStartUp && !error.isEmpty())
        return;
    QVERIFY(window.close());
    QCOMPARE(m_answers->texts(), QStringList());
    QCOMPARE(exercise::load(path(CurrentExercise)).valueOr({}).lines, lines);
    // The close writes the exercise to courent.txt; the file it was loaded from stays byte for
    // byte as it was.
    if (!atStartUp)
        QCOMPARE(stateOf(filePath), before);
}

// Settings.ini

void TstBadInput::settingsFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("beep");
    QTest::addColumn<bool>("hint");
    QTest::addColumn<bool>("english");
    // In these rows a key that is already there is changed in place and a missing one is added at
    // the end of the section, in the order FormColor, Beep, Hint, Language. The rest of the file
    // must come back unchanged.
    QTest::addColumn<QByteArray>("afterClose"); // with the sound switched over before closing

    // The 256 byte values include NUL, CR, LF, brackets and "=". One run stands before the section
    // and its reverse inside it, so the reader meets them in both orders and must write both back.
    QByteArray allBytes;
    for (int byte = 0; byte < 256; ++byte)
        allBytes += char(byte);
    QByteArray allBytesBackwards = allBytes;
    std::reverse(allBytesBackwards.begin(), allBytesBackwards.end());
    const QByteArray garbage = "\x89PNG\r\n\x1a\n" + allBytes + "\r\n";
    QTest::newRow("binary garbage before and inside the section")
        << garbage + "[General]\r\nHint=0\r\n" + allBytesBackwards << true << false << false
        << garbage + "[General]\r\nHint=0\r\n" + allBytesBackwards
               + "\r\nFormColor=-2147483633\r\nBeep=0\r\nLanguage=Rus\r\n";

    // 512 × 1024 letters of two bytes each in UTF-8 make 1 MiB on a single line, which must
    // survive the update of the keys around it.
    const QByteArray longLine = "Notes=" + utf8(QString(512 * 1024, QChar(u'ж')));
    QTest::newRow("a 1 MB line") << "[General]\r\nBeep=1\r\n" + longLine + "\r\n[Other]\r\nX=1\r\n"
                                 << true << true << false
                                 << "[General]\r\nBeep=0\r\n" + longLine
                                        + "\r\nFormColor=-2147483633\r\nHint=1\r\nLanguage=Rus\r\n[Other]\r\nX=1\r\n";

    // Names are compared without regard to case, and sections of the same name are searched as
    // one, the first hit counting. Beep is therefore 0 and Language Eng, while Hint=0 is found in
    // the second section. On saving, only that first Beep is changed, Hint is not added again, and
    // FormColor goes to the end of the first section.
    QTest::newRow("duplicate keys and sections: the first one counts")
        << QByteArray("[General]\r\nBeep=0\r\nbeep=1\r\nLanguage=Eng\r\n[general]\r\nHint=0\r\nLanguage=Rus\r\n")
        << false << false << true
        << QByteArray("[General]\r\nBeep=1\r\nbeep=1\r\nLanguage=Eng\r\nFormColor=-2147483633\r\n"
                      "[general]\r\nHint=0\r\nLanguage=Rus\r\n");

    // Values before the first header are not read, so the defaults apply, but they are kept in the
    // file. The FormColor inside the section is found and stays 255.
    QTest::newRow("keys outside any section are not settings")
        << QByteArray("Beep=0\r\nHint=0\r\nLanguage=Eng\r\n\r\n[General]\r\nFormColor=255\r\n") << true << true << false
        << QByteArray("Beep=0\r\nHint=0\r\nLanguage=Eng\r\n\r\n[General]\r\nFormColor=255\r\nBeep=0\r\nHint=1\r\n"
                      "Language=Rus\r\n");

    // The last line needs a line break before a key can be added; without one the result would
    // read "Language=EngFormColor=...".
    QTest::newRow("no trailing newline")
        << QByteArray("[General]\r\nHint=0\r\nLanguage=Eng") << true << false << true
        << QByteArray("[General]\r\nHint=0\r\nLanguage=Eng\r\nFormColor=-2147483633\r\nBeep=0\r\n");

    // The CR must not join the added LF into a break that makes "[Old]" a section header.
    QTest::newRow("no trailing newline, last line ends in a lone CR")
        << QByteArray("[General]\nHint=0\n[Old]\r") << true << false << false
        << QByteArray("[General]\nHint=0\n[Old]\r\r\nFormColor=-2147483633\nBeep=0\nLanguage=Rus\n");
}

void TstBadInput::settingsFile()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, beep);
    QFETCH(bool, hint);
    QFETCH(bool, english);
    QFETCH(QByteArray, afterClose);

    m_dir->writeFile(SettingsFile, file);
    TfmMain &window = openWindow();
    QCOMPARE(m_answers->texts(), QStringList());
    QCOMPARE(window.cbBeep->isChecked(), beep);
    QCOMPARE(window.cbHint->isChecked(), hint);
    QCOMPARE(window.rbEng->isChecked(), english);
    QCOMPARE(window.rbRus->isChecked(), !english);

    // Switching the sound gives the close a change to save in each row, whatever the file said
    // before.
    QTest::mouseClick(window.cbBeep, Qt::LeftButton);
    QCOMPARE(window.cbBeep->isChecked(), !beep);
    QVERIFY(window.close());
    QCOMPARE(m_answers->texts(), QStringList());
    // Compared as bytes and not as settings, so that lost comments, changed line breaks or moved
    // keys are noticed.
    QCOMPARE(m_dir->readFile(SettingsFile), afterClose);

    // A second window reads back what the first one saved. openWindow() destroys the first, so the
    // reference "window" must not be used from here on.
    TfmMain &again = openWindow();
    QCOMPARE(again.cbBeep->isChecked(), !beep);
    QCOMPARE(again.cbHint->isChecked(), hint);
    QCOMPARE(again.rbEng->isChecked(), english);
}

void TstBadInput::settingsFileThatCannotBeRead_data()
{
    QTest::addColumn<Obstacle>("obstacle");
    QTest::newRow("a named pipe") << Obstacle::NamedPipe;
    QTest::newRow("a link to /dev/zero") << Obstacle::LinkToDevZero;
    QTest::newRow("over 64 MiB") << Obstacle::OverSizeLimit;
}

// Said at start-up, the defaults for this run; the close does not write over what it could
// not read, and the exercise is kept all the same.
void TstBadInput::settingsFileThatCannotBeRead()
{
    QFETCH(Obstacle, obstacle);
    const QString filePath = path(SettingsFile);
    switch (obstacle) {
    case Obstacle::NamedPipe:
        QCOMPARE(::mkfifo(QFile::encodeName(filePath).constData(), 0600), 0);
        break;
    case Obstacle::LinkToDevZero:
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), filePath));
        break;
    case Obstacle::LinkLoop:
        QVERIFY(QFile::link(filePath, filePath));
        break;
    case Obstacle::OverSizeLimit:
        makeSparseFile(filePath, settings::IniFile::MaxFileSize + 1);
        break;
    default:
        QFAIL("no such row");
    }
    const QByteArray before = stateOf(filePath);

    TfmMain &window = openWindow();
    // The start-up reports the file once and goes on; the three checks after this are the defaults
    // that apply when nothing could be read.
    QCOMPARE(m_answers->takeTexts(), QStringList{QStringLiteral("Cannot open file ") + filePath});
    QVERIFY(window.cbBeep->isChecked());
    QVERIFY(window.cbHint->isChecked());
    QVERIFY(window.rbRus->isChecked());
    window.reErz->Lines.Assign(NewExercise);

    // The close fails to write the settings and asks whether to quit without saving. Yes lets it
    // go on, so close() returns true although a message came up.
    m_answers->setQuestionAnswer(QMessageBox::Yes);
    QVERIFY(window.close());
    // The order matters: first the reason, then the question that depends on it.
    QCOMPARE(m_answers->takeTexts(), (QStringList{QStringLiteral("Unable to write to ") + filePath, QuitQuestion}));
    QCOMPARE(stateOf(filePath), before);
    // A load that fails becomes an exercise without lines, which differs from NewExercise and so
    // fails the comparison instead of reading an absent value.
    QCOMPARE(exercise::load(path(CurrentExercise)).valueOr({}).lines, NewExercise);
}

// Faults the fuzzing of the settings reader found, below what the window can show.
void TstBadInput::settingsUpdateReadsBackFromTheSavedFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("otherKey");
    QTest::addColumn<QString>("otherValue"); // what otherKey reads before and after the update

    QTest::newRow("added after a last line that looks like a header but for its CR")
        << QByteArray("[X]\n[Old]\r") << "X"
        << "Beep"
        << "1"
        << ""
        << "";
    // A lone CR does not end the line here, it belongs to the value. If the update added just an
    // LF after it, the two would form a line break and k would read "v" instead of "v\r".
    QTest::newRow("added after a key whose value ends in a lone CR") << QByteArray("[X]\nk=v\r") << "X"
                                                                     << "Beep"
                                                                     << "1"
                                                                     << "k"
                                                                     << "v\r";
    // In UTF-8 the mark is the bytes ef bb bf. Inside a file it is ordinary text and must not be
    // dropped when the value is read back.
    QTest::newRow("value starting with a byte order mark") << QByteArray("[X]\r\n") << "X"
                                                           << "Name" << QStringLiteral("\uFEFFname") << ""
                                                           << "";
    // Here the mark stands at the start of a line, though not of the file, and must remain part of
    // the key's name for the lookup to succeed.
    QTest::newRow("key starting with a byte order mark")
        << QByteArray("[X]\r\n") << "X" << QStringLiteral("\uFEFFkey") << "1"
        << ""
        << "";
}

void TstBadInput::settingsUpdateReadsBackFromTheSavedFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, otherKey);
    QFETCH(QString, otherValue);

    settings::IniFile ini = settings::IniFile::fromBytes(file);
    ini.writeString(section, key, value);
    // Checked twice: first in the object just changed, then in a new one read from its bytes. A
    // fault in how the line is written shows only in the second.
    QCOMPARE(ini.readString(section, key), std::optional<QString>(value));
    const settings::IniFile saved = settings::IniFile::fromBytes(ini.toBytes());
    QCOMPARE(saved.readString(section, key), std::optional<QString>(value));
    // In these rows the key is new and its section the last, so the update may only append: the
    // old file must be the beginning of the new one.
    QVERIFY(ini.toBytes().startsWith(file));
    if (!otherKey.isEmpty()) {
        // The file is read first as it was, which shows that the expected value is right; the same
        // value must then come from the updated one. An empty otherKey means the row has no
        // neighbour to check.
        QCOMPARE(settings::IniFile::fromBytes(file).readString(section, otherKey), std::optional<QString>(otherValue));
        QCOMPARE(saved.readString(section, otherKey), std::optional<QString>(otherValue));
    }
}

// Failed writes

void TstBadInput::prepareFailure(Target target, WriteFailure failure)
{
    // The file gives way to a folder of the same name, which a file can neither overwrite nor
    // replace. The file inside keeps the folder from being removed as an empty one.
    if (failure == WriteFailure::FolderInTheWay) {
        const QString name = fileOf(target);
        QVERIFY(QFile::remove(path(name)));
        QVERIFY(QDir().mkdir(path(name)));
        m_dir->writeFile(name + QStringLiteral("/inside.txt"), "kept");
        return;
    }
    // The current exercise is written first and frees its old page; a settings file of two
    // pages then finds only one free.
    m_disk->fill(target == Target::Settings ? 1 : 0);
}

void TstBadInput::removeFailure(Target target, WriteFailure failure)
{
    if (failure == WriteFailure::FullDisk) {
        m_disk->empty();
        return;
    }
    // The folder goes with its content, and the name is free again. The old file does not come
    // back, so the next write creates a new one.
    QVERIFY(QDir(path(fileOf(target))).removeRecursively());
}

void TstBadInput::saveFromTheEditor(TfmAdd &editor)
{
    const QString file = path(EditorFile);
    m_answers->setDialogHandler([file](QWidget *dialog) { chooseFileLater(dialog, file); });
    // Where the file exists, a question about replacing it comes up as well. The messages stay in
    // the answerer for the caller to take.
    QTest::mouseClick(editor.bbSaveToFile, Qt::LeftButton);
    QTRY_VERIFY(!QApplication::activeModalWidget());
}

void TstBadInput::failedWriteKeepsThePreviousFile_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<WriteFailure>("failure");

    QTest::newRow("courent.txt at close, a folder in the way")
        << Target::CurrentExercise << WriteFailure::FolderInTheWay;
    QTest::newRow("courent.txt at close, disk full") << Target::CurrentExercise << WriteFailure::FullDisk;
    QTest::newRow("Settings.ini at close, a folder in the way") << Target::Settings << WriteFailure::FolderInTheWay;
    QTest::newRow("Settings.ini at close, disk full") << Target::Settings << WriteFailure::FullDisk;
    QTest::newRow("exercise saved from the editor, a folder in the way")
        << Target::EditorSave << WriteFailure::FolderInTheWay;
    QTest::newRow("exercise saved from the editor, disk full") << Target::EditorSave << WriteFailure::FullDisk;
}

void TstBadInput::failedWriteKeepsThePreviousFile()
{
    QFETCH(Target, target);
    QFETCH(WriteFailure, failure);

    if (failure == WriteFailure::FullDisk) {
        // Mounted before the files are written, so that they land on the small disk. The mount
        // hides the folder's earlier content, which is why exercises is created anew just below.
        m_disk = std::make_unique<SmallDisk>(m_dir->path());
        if (!m_disk->isMounted())
            QSKIP("A small tmpfs cannot be mounted here (it needs root or CAP_SYS_ADMIN): the full disk is not tried");
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("exercises")));
    }
    m_dir->writeFile(CurrentExercise, exercise::toRtf(PreviousExercise));
    // Comments the program keeps; they make the file two pages long.
    const QByteArray comments = "; " + QByteArray(6000, '-') + "\r\n";
    // The comment line has 6004 bytes and the settings 19, together 6023: more than one page of
    // 4096 bytes and less than two. One free page is thus too little for a new copy.
    m_dir->writeFile(SettingsFile, comments + "[General]\r\nBeep=1\r\n");
    m_dir->writeFile(EditorFile, exercise::toRtf(PreviousExercise));

    TfmMain &window = openWindow();
    window.reErz->Lines.Assign(NewExercise);
    // Turns Beep from 1 to 0, a change that must reach Settings.ini once the write succeeds; it is
    // looked for at the end.
    QTest::mouseClick(window.cbBeep, Qt::LeftButton);
    TfmAdd *editor = nullptr;
    if (target == Target::EditorSave) {
        QTest::mouseClick(window.bbAdd, Qt::LeftButton);
        editor = fmAdd;
        QVERIFY(editor);
        // The editor must have the focus before it is filled and its save button clicked.
        QVERIFY(waitForFocusWindow(editor));
        editor->reAdd->Lines.Assign(EditorLines);
    }
    // The current exercise is written before the settings, and that write succeeds.
    const QStringList written = target == Target::Settings ? QStringList{CurrentExercise} : QStringList();
    prepareFailure(target, failure);
    // A check that fails inside prepareFailure() leaves only that method, so the test has to stop
    // here itself.
    if (QTest::currentTestFailed())
        return;
    // Taken after the obstacle is set up, so the folder in the way or the filler is part of the
    // state. The files the close is expected to write are left out.
    const QMap<QString, QByteArray> before = snapshot(m_dir->path(), written);

    if (target == Target::EditorSave) {
        saveFromTheEditor(*editor);
        const QStringList messages = m_answers->takeTexts();
        QVERIFY(!messages.isEmpty());
        // Saving over the old file is confirmed first when the file is there.
        QCOMPARE(messages.size(), failure == WriteFailure::FullDisk ? 2 : 1);
        // The error is the last message, as the question about replacing the old file comes before
        // it.
        QCOMPARE(messages.last(), QStringLiteral("Cannot create file ") + path(EditorFile));
        QCOMPARE(editor->reAdd->Lines.toStringList(), EditorLines);
    } else {
        // No keeps the window open after the failed write, so close() returns false and the
        // unsaved exercise is still there to be saved again.
        m_answers->setQuestionAnswer(QMessageBox::No);
        QVERIFY(!window.close());
        const QString error = target == Target::CurrentExercise
                                  ? QStringLiteral("Cannot create file ") + path(CurrentExercise)
                                  : QStringLiteral("Unable to write to ") + path(SettingsFile);
        QCOMPARE(m_answers->takeTexts(), (QStringList{error, QuitQuestion}));
        QVERIFY(window.isVisible());
        QCOMPARE(window.reErz->Lines.toStringList(), NewExercise);
    }
    // The old file must be intact, and no temporary file may be left beside it, since a new name
    // would change the snapshot too.
    QCOMPARE(snapshot(m_dir->path(), written), before);
    if (target == Target::Settings)
        QCOMPARE(exercise::load(path(CurrentExercise)).valueOr({}).lines, NewExercise);

    // Nothing of the user's was lost: once the obstacle is gone the same action succeeds.
    removeFailure(target, failure);
    if (target == Target::EditorSave) {
        saveFromTheEditor(*editor);
        // Only clears the answerer: whether a question came depends on the row. With the full disk
        // the old file is still there to be replaced, while after the folder was removed there is
        // none.
        m_answers->takeTexts();
        QCOMPARE(exercise::load(path(EditorFile)).valueOr({}).lines, EditorLines);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(editor->reAdd->Lines.toStringList(), EditorLines);
        return;
    }
    // The answer to the quit question is still No, so if a write failed again, the window would
    // stay open and this check would fail.
    QVERIFY(window.close());
    QCOMPARE(m_answers->texts(), QStringList());
    QCOMPARE(exercise::load(path(CurrentExercise)).valueOr({}).lines, NewExercise);
    // Read through IniFile, because the place of the key in the file depends on whether the old
    // settings survived.
    const settings::IniFile saved = settings::IniFile::fromBytes(m_dir->readFile(SettingsFile));
    QCOMPARE(saved.readString(QStringLiteral("General"), QStringLiteral("Beep")),
             std::optional<QString>(QStringLiteral("0")));
    // A folder in the way replaced the old settings file; otherwise its comments are still there.
    if (!(target == Target::Settings && failure == WriteFailure::FolderInTheWay))
        QVERIFY(m_dir->readFile(SettingsFile).startsWith(comments));
}

QTEST_MAIN(TstBadInput)
#include "tst_badinput.moc"
