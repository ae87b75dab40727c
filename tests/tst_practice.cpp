#include "Application.h"
#include "ExerciseFile.h"
#include "Main.h"
#include "Messages.h"
#include "TestDocuments.h"
#include "TestSupport.h"

#include <QClipboard>
#include <QDir>
#include <QtTest>

#include <memory>

namespace {

const QString Praise = QStringLiteral("Молодец, ты не сделал ни одной ошибки");

QString currentLine(int n) { return QStringLiteral("Вы сейчас печатаете %1 строчку").arg(n); }

} // namespace

class TstPractice : public QObject
{
    Q_OBJECT

private slots:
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

    void startUpReadsTheCurrentExercise_data();
    void startUpReadsTheCurrentExercise();
    void startUpWithUnreadableExerciseStillSetsLabels();
    void unreadExerciseIsNotOverwritten();
    void unreadDocumentIsNotOverwritten_data();
    void unreadDocumentIsNotOverwritten();
    void closeWritesTheTurnedExercise();
    void emptiedExerciseStartsEmptyNextTime();
    void failedCloseAsksBeforeQuitting_data();
    void failedCloseAsksBeforeQuitting();
    void sessionEndKeepsTheExercise();

private:
    TfmMain &openWindow();
    TfmMain &openWindow(const QStringList &exercise);
    void typeLine(const QString &text);

    std::unique_ptr<TemporaryProgramDirectory> m_dir;
    std::unique_ptr<ModalAnswerer> m_answers;
    std::unique_ptr<TfmMain> m_window;
};

void TstPractice::init()
{
    m_dir = std::make_unique<TemporaryProgramDirectory>();
    m_answers = std::make_unique<ModalAnswerer>();
}

void TstPractice::cleanup()
{
    m_window.reset();
    m_answers.reset();
    m_dir.reset();
}

TfmMain &TstPractice::openWindow()
{
    m_window = std::make_unique<TfmMain>(m_dir->path());
    m_window->show();
    return *m_window;
}

TfmMain &TstPractice::openWindow(const QStringList &exercise)
{
    TfmMain &window = openWindow();
    window.reErz->Lines.Assign(exercise);
    return window;
}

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

void TstPractice::wrongKeyIsAnnouncedCountedAndWipesTheInput_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("typedBefore");
    QTest::addColumn<QString>("wrong");
    QTest::addColumn<QString>("message");
    QTest::newRow("letter for letter") << "мама" << "ма" << "п" << "Ошибка вы нажали букву п вместо м";
    QTest::newRow("letter for space") << "да нет" << "да" << "н" << "Ошибка вы нажали букву н вместо пробела";
    QTest::newRow("space for letter") << "да нет" << "" << " " << "Ошибка вы нажали клавишу пробел вместо д";
    QTest::newRow("latin for cyrillic") << "сок" << "" << "c" << "Ошибка вы нажали букву c вместо с";
}

void TstPractice::wrongKeyIsAnnouncedCountedAndWipesTheInput()
{
    QFETCH(QString, line);
    QFETCH(QString, typedBefore);
    QFETCH(QString, wrong);
    QFETCH(QString, message);
    TfmMain &window = openWindow({line, QStringLiteral("вторая")});
    window.setErrorCount(4);
    typeLine(typedBefore);
    typeLine(wrong);
    QCOMPARE(m_answers->texts(), QStringList{message});
    QCOMPARE(window.stErrors->text(), QStringLiteral("5"));
    QCOMPARE(window.edInput->text(), QString());
    QVERIFY(!window.FErrorMade);
    QCOMPARE(window.reErz->Lines.toStringList(), (QStringList{line, QStringLiteral("вторая")}));

    // The line starts again from its first character.
    typeLine(line.left(1));
    QCOMPARE(window.edInput->text(), line.left(1));
    QCOMPARE(m_answers->texts().size(), 1);
}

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
    QGuiApplication::clipboard()->setText(QStringLiteral("к"));
    TfmMain &window = openWindow({QStringLiteral("ок")});
    typeLine(QStringLiteral("о"));
    QTest::keyClick(window.edInput, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(m_answers->texts(), QStringList{QStringLiteral("Ошибка вы нажали букву ") + character + QStringLiteral(" вместо к")});
    QCOMPARE(window.stErrors->text(), QStringLiteral("1"));
    QCOMPARE(window.reResult->Lines.Count(), 0);
    QCOMPARE(window.FErrorMade, !changesInput);
    // Either way the line is typed again from its start.
    typeLine(QStringLiteral("о"));
    QCOMPARE(window.edInput->text(), changesInput ? QStringLiteral("о") : QString());
    QVERIFY(!window.FErrorMade);
}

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
    TfmMain &window = openWindow({QStringLiteral("Ёж")});
    typeLine(QStringLiteral("ё"));
    QCOMPARE(m_answers->texts(), QStringList{QStringLiteral("Ошибка вы нажали букву ё вместо Ё")});
    QCOMPARE(window.stErrors->text(), QStringLiteral("1"));
}

void TstPractice::pasteNeverReachesTheInput()
{
    TfmMain &window = openWindow({QStringLiteral("абв")});
    QGuiApplication::clipboard()->setText(QStringLiteral("абв"));
    QTest::keyClick(window.edInput, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(window.edInput->text(), QString());
    QCOMPARE(window.reResult->Lines.Count(), 0);
    QCOMPARE(window.edInput->contextMenuPolicy(), Qt::NoContextMenu);
    QVERIFY(!window.edInput->acceptDrops());
}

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
    QCOMPARE(window.reErz->Lines[0], QStringLiteral("три"));
    QCOMPARE(window.lbCurrentLine->text(), currentLine(3));
}

void TstPractice::completedPassReportsErrorsAndStartsAgain_data()
{
    QTest::addColumn<int>("errors");
    QTest::addColumn<QString>("summary");
    const QString done = QStringLiteral("Упражнение выполнено. Вы допустили ");
    QTest::newRow("0") << 0 << Praise;
    QTest::newRow("1") << 1 << done + QStringLiteral("одну ошибку");
    for (int n : {2, 3, 4, 22, 23, 34, 102})
        QTest::addRow("%d", n) << n << done + QString::number(n) + QStringLiteral(" ошибки");
    for (int n : {5, 6, 9, 10, 11, 12, 13, 14, 15, 19, 20, 25, 100, 111, 112})
        QTest::addRow("%d", n) << n << done + QString::number(n) + QStringLiteral(" ошибок");
    for (int n : {21, 31, 101, 1001})
        QTest::addRow("%d", n) << n << done + QString::number(n) + QStringLiteral(" ошибку");
}

void TstPractice::completedPassReportsErrorsAndStartsAgain()
{
    QFETCH(int, errors);
    QFETCH(QString, summary);
    TfmMain &window = openWindow({QStringLiteral("аб"), QStringLiteral("вг")});
    typeLine(QStringLiteral("аб"));
    window.setErrorCount(errors);
    typeLine(QStringLiteral("вг"));

    QCOMPARE(m_answers->texts(), QStringList{summary});
    QCOMPARE(window.stErrors->text(), QStringLiteral("0"));
    QCOMPARE(window.reResult->Lines.Count(), 0);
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
    const int before = ui::beepCount();
    typeLine(typed);
    QCOMPARE(ui::beepCount() - before, beeps);
}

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
    QCOMPARE(window.reResult->Lines.toStringList(), QStringList{QString()});
    QCOMPARE(window.reErz->Lines.toStringList(), QStringList{QString()});
}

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
    const QStringList lines{QStringLiteral("Привет, мир"), QStringLiteral("{скобки} и \\"), QStringLiteral("ёлка")};
    QTest::newRow("no file") << QByteArray() << QStringList();
    QTest::newRow("our RTF") << exercise::toRtf(lines) << lines;
    QTest::newRow("plain Windows-1251, CR LF")
        << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0\r\n{\xf1\xea\xee\xe1\xea\xe8} \xe8 \\\r\n\xb8\xeb\xea\xe0\r\n")
        << lines;
    QTest::newRow("plain UTF-8, LF") << lines.join(QLatin1Char('\n')).toUtf8() << lines;
}

void TstPractice::startUpReadsTheCurrentExercise()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, lines);
    if (!file.isNull())
        m_dir->writeFile(QStringLiteral("courent.txt"), file);
    TfmMain &window = openWindow();
    QVERIFY(m_answers->texts().isEmpty());
    QCOMPARE(window.reErz->Lines.toStringList(), lines);
    QCOMPARE(window.lbLinesCount->text(), QStringLiteral("Всего %1 строк").arg(lines.size()));
    QCOMPARE(window.lbCurrentLine->text(), lines.isEmpty() ? QString() : currentLine(1));
    QCOMPARE(window.stErrors->text(), QStringLiteral("0"));
}

void TstPractice::startUpWithUnreadableExerciseStillSetsLabels()
{
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("courent.txt")));
    TfmMain &window = openWindow();
    QCOMPARE(m_answers->texts(), QStringList{QStringLiteral("Cannot open file ") + m_dir->filePath(QStringLiteral("courent.txt"))});
    QCOMPARE(window.reErz->Lines.Count(), 0);
    QCOMPARE(window.lbLinesCount->text(), QStringLiteral("Всего 0 строк"));
    QCOMPARE(window.lbCurrentLine->text(), QString());
}

void TstPractice::unreadExerciseIsNotOverwritten()
{
    const QString path = m_dir->filePath(QStringLiteral("courent.txt"));
    {
        QFile huge(path);
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize(exercise::MaxFileSize + 1));
    }
    TfmMain &window = openWindow();
    QCOMPARE(m_answers->takeTexts(), QStringList{QStringLiteral("Failed to Load Stream")});
    QVERIFY(window.close());
    QCOMPARE(QFileInfo(path).size(), exercise::MaxFileSize + 1);

    // Once the user puts an exercise in its place, that one is kept.
    TfmMain &again = openWindow();
    m_answers->takeTexts();
    again.reErz->Lines.Add(QStringLiteral("новая"));
    QVERIFY(again.close());
    QCOMPARE(exercise::parse(m_dir->readFile(QStringLiteral("courent.txt"))), QStringList{QStringLiteral("новая")});
}

void TstPractice::unreadDocumentIsNotOverwritten_data()
{
    QTest::addColumn<QByteArray>("document");

    const QString body = QStringLiteral("<w:p><w:r><w:t>текст урока</w:t></w:r></w:p>");
    const QByteArray docx = testdocs::wordDocument(body);
    QTest::newRow("damaged docx") << docx.left(docx.size() - 30);
    QTest::newRow("encrypted docx")
        << testdocs::zipArchive({{QStringLiteral("word/document.xml"), testdocs::wordXml(body), false, true}});
    QTest::newRow("odt with broken XML")
        << testdocs::zipArchive({{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text", true},
                                 {QStringLiteral("content.xml"), testdocs::openDocumentContentXml(QStringLiteral("<text:p>a"))}});
}

// A word processor document that cannot be read starts an empty exercise and stays as it was.
void TstPractice::unreadDocumentIsNotOverwritten()
{
    QFETCH(QByteArray, document);
    m_dir->writeFile(QStringLiteral("courent.txt"), document);

    TfmMain &window = openWindow();
    QCOMPARE(m_answers->takeTexts(), QStringList{QStringLiteral("Cannot open file ") + m_dir->filePath(QStringLiteral("courent.txt"))});
    QCOMPARE(window.reErz->Lines.Count(), 0);
    QCOMPARE(window.lbLinesCount->text(), QStringLiteral("Всего 0 строк"));
    QVERIFY(window.close());
    QCOMPARE(m_dir->readFile(QStringLiteral("courent.txt")), document);
}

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
    TfmMain &window = openWindow({QStringLiteral("строка")});
    // A directory where the file should go fails the write even for root.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("courent.txt")));
    m_answers->setQuestionAnswer(quit ? QMessageBox::Yes : QMessageBox::No);

    QCOMPARE(window.close(), quit);
    QCOMPARE(m_answers->texts(),
             (QStringList{QStringLiteral("Cannot create file ") + m_dir->filePath(QStringLiteral("courent.txt")),
                          QStringLiteral("Выйти без сохранения?")}));
    QCOMPARE(window.isVisible(), !quit);
    QVERIFY(QFileInfo(m_dir->filePath(QStringLiteral("courent.txt"))).isDir());
}

void TstPractice::sessionEndKeepsTheExercise()
{
    TfmMain &window = openWindow({QStringLiteral("раз"), QStringLiteral("два")});
    typeLine(QStringLiteral("раз"));
    window.saveProgramFiles();
    QCOMPARE(exercise::parse(m_dir->readFile(QStringLiteral("courent.txt"))),
             (QStringList{QStringLiteral("два"), QStringLiteral("раз")}));
    QVERIFY(!m_dir->readFile(QStringLiteral("Settings.ini")).isEmpty());
}

QTEST_MAIN(TstPractice)
#include "tst_practice.moc"
