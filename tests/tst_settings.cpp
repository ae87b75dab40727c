// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"
#include "ColorValue.h"
#include "KeyboardLayout.h"
#include "Main.h"
#include "TestSupport.h"
#include "ToolTips.h"
#include "WindowFixture.h"

#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QHelpEvent>
#include <QToolTip>
#include <QtTest>

#include <memory>

namespace {

// Checks how the main window reads its preferences from Settings.ini and writes them back on
// close. A case usually prepares the file through m_dir, calls openWindow(), looks at the widgets,
// closes the window and compares the file byte for byte. The tool tip switch and the active
// keyboard layout are global and outlive a window, so cases have to mind their state between
// windows. m_answers gathers message texts and answers questions and dialogs.
const QString SettingsFile = QStringLiteral("Settings.ini");

// The caller supplies the line ends, including the last one: comparisons are exact, so a missing
// "\r\n" fails a case.
QByteArray generalSection(const QByteArray &general)
{
    return "[General]\r\n" + general;
}

} // namespace

// QObject has to come first among the bases for moc. The fixture is a private base, so its helpers
// and members serve the tests without becoming part of the class's interface.
class TstSettings : public QObject, private WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpApplication(*qApp); }
    void init();
    void cleanup();

    void firstRunUsesDefaultsAndWritesThem();
    void otherContentSurvivesAClose();
    void formColorIsRead_data();
    void formColorIsRead();
    void switchesAreRead_data();
    void switchesAreRead();
    void unknownLanguageSelectsNothingAndIsKept();
    void colourDialogChangesTheWindowAndIsRemembered();
    void preferencesComeBackOnTheNextStart();
    void toolTipSwitchSilencesToolTips();
    void languageButtonsSwitchTheProgramLayout();
    void russianLayoutTypesByKeyPosition();
    void failedSettingsWriteIsReported();
    void unreadableSettingsAreNeverOverwritten();

private:
};

void TstSettings::init()
{
    setUpWindowTest();
    // A case that reads Hint=0 or clicks the switch off leaves tool tips off for the whole
    // process, so they are turned on again here.
    widgets::setToolTipsEnabled(true);
}

void TstSettings::cleanup()
{
    tearDownWindowTest();
}

void TstSettings::firstRunUsesDefaultsAndWritesThem()
{
    TfmMain &window = openWindow();
    QVERIFY(window.cbBeep->isChecked());
    QVERIFY(window.cbHint->isChecked());
    QVERIFY(widgets::toolTipsEnabled());
    QVERIFY(window.rbRus->isChecked());
    QVERIFY(!window.rbEng->isChecked());
    // The default language does more than check a button: it also makes the Russian layout active.
    QCOMPARE(keyboard::active(), keyboard::Layout::Russian);
    QCOMPARE(window.formColor(), settings::colorvalue::ButtonFace);
    QVERIFY(window.close());
    // Without a file to start from, the close writes the four keys in this order, defaults
    // included.
    QCOMPARE(m_dir->readFile(SettingsFile),
             generalSection("FormColor=-2147483633\r\nBeep=1\r\nHint=1\r\nLanguage=Rus\r\n"));
}

void TstSettings::otherContentSurvivesAClose()
{
    // The known keys already hold the values the window will write, so nothing may change. The
    // rest tests what a rewrite could lose: a comment, foreign sections on both sides, an unknown
    // key, and backslashes and a comma, which QSettings would treat as special in an INI file.
    const QByteArray file = "; written by hand\r\n[Window]\r\nLeft=10\r\n\r\n[General]\r\nFormColor=-2147483633\r\n"
                            "Extra=a\\b,c\r\nBeep=1\r\nHint=1\r\nLanguage=Rus\r\n\r\n[Other]\r\nPath=C:\\x\r\n";
    m_dir->writeFile(SettingsFile, file);
    QVERIFY(openWindow().close());
    QCOMPARE(m_dir->readFile(SettingsFile), file);
}

void TstSettings::formColorIsRead_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QColor>("color");
    // Taken from the running application because it depends on the style and cannot be written as
    // a fixed colour.
    const QColor face = QApplication::palette().color(QPalette::Button);
    QTest::newRow("decimal") << QByteArray("255") << QColor(255, 0, 0);
    QTest::newRow("0x hexadecimal") << QByteArray("0xFF") << QColor(255, 0, 0);
    QTest::newRow("$ hexadecimal") << QByteArray("$FF") << QColor(255, 0, 0);
    // Red is the lowest byte and blue the third, the reverse of the usual web notation: $FF is red
    // and $FF0000 is blue.
    QTest::newRow("blue in the third byte") << QByteArray("$FF0000") << QColor(0, 0, 255);
    QTest::newRow("face colour") << QByteArray("-2147483633") << face;
    // Text that is no number falls back to the default, the face colour.
    QTest::newRow("not an integer") << QByteArray("red") << face;
}

void TstSettings::formColorIsRead()
{
    QFETCH(QByteArray, value);
    QFETCH(QColor, color);
    m_dir->writeFile(SettingsFile, generalSection("FormColor=" + value + "\r\n"));
    TfmMain &window = openWindow();
    QCOMPARE(window.palette().color(QPalette::Window), color);
    // The colour has to reach the child widgets too, not just the window.
    QCOMPARE(window.stErrors->palette().color(QPalette::Window), color);
    QCOMPARE(window.cbBeep->palette().color(QPalette::Window), color);
    // The box with the lines must not take on the form colour. When that colour happens to equal
    // the application's own Base colour, equal values prove nothing, so the check lets them pass.
    QVERIFY(window.reErz->palette().color(QPalette::Base) != color
            || color == QApplication::palette().color(QPalette::Base));
}

void TstSettings::switchesAreRead_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("on");
    QTest::newRow("1") << QByteArray("1") << true;
    QTest::newRow("0") << QByteArray("0") << false;
    QTest::newRow("any non-zero") << QByteArray("7") << true;
    // The default is on, so unreadable text gives the same result as "1".
    QTest::newRow("not an integer reads as the default") << QByteArray("yes") << true;
    QTest::newRow("empty reads as the default") << QByteArray("") << true;
}

void TstSettings::switchesAreRead()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, on);
    // One value goes to both keys, so a row tests the two switches together.
    m_dir->writeFile(SettingsFile, generalSection("Beep=" + value + "\r\nHint=" + value + "\r\n"));
    TfmMain &window = openWindow();
    QCOMPARE(window.cbBeep->isChecked(), on);
    QCOMPARE(window.cbHint->isChecked(), on);
    QCOMPARE(widgets::toolTipsEnabled(), on);
}

void TstSettings::unknownLanguageSelectsNothingAndIsKept()
{
    // The spelling is compared with case: "rus" is not "Rus", so neither button is checked and the
    // layout stays as it was.
    m_dir->writeFile(SettingsFile, generalSection("Language=rus\r\n"));
    TfmMain &window = openWindow();
    QVERIFY(!window.rbRus->isChecked());
    QVERIFY(!window.rbEng->isChecked());
    QCOMPARE(keyboard::active(), keyboard::Layout::Desktop);
    QVERIFY(window.close());
    // The unknown value is kept and its key stays in first place; the missing keys are added after
    // it, which is why the order differs from a first run.
    QCOMPARE(m_dir->readFile(SettingsFile),
             generalSection("Language=rus\r\nFormColor=-2147483633\r\nBeep=1\r\nHint=1\r\n"));
}

void TstSettings::colourDialogChangesTheWindowAndIsRemembered()
{
    TfmMain &window = openWindow();
    QList<QColor> offered;
    m_answers->setDialogHandler([&](QWidget *widget) {
        auto *dialog = qobject_cast<QColorDialog *>(widget);
        QVERIFY(dialog);
        offered << dialog->currentColor();
        // The list has already grown by this opening, so its size tells which one it is: the first
        // picks (10, 20, 30) and later ones (200, 100, 50). The third is rejected.
        dialog->setCurrentColor(offered.size() == 1 ? QColor(10, 20, 30) : QColor(200, 100, 50));
        if (offered.size() < 3)
            dialog->accept();
        else
            dialog->reject();
    });
    window.bbColor->click();
    // Red sits in the low byte: 10 + 20 * 256 + 30 * 65536 = 1971210.
    QCOMPARE(window.formColor(), 10 | (20 << 8) | (30 << 16));
    QCOMPARE(window.palette().color(QPalette::Window), QColor(10, 20, 30));
    QCOMPARE(window.stErrors->palette().color(QPalette::Window), QColor(10, 20, 30));
    window.bbColor->click();
    window.bbColor->click();
    // The face colour is no plain RGB value, and the dialog then starts at black. After that it
    // starts at the colour chosen last.
    QCOMPARE(offered, (QList<QColor>{Qt::black, QColor(10, 20, 30), QColor(200, 100, 50)}));
    QCOMPARE(window.palette().color(QPalette::Window), QColor(200, 100, 50));
}

void TstSettings::preferencesComeBackOnTheNextStart()
{
    TfmMain &window = openWindow();
    m_answers->setDialogHandler([](QWidget *widget) {
        auto *dialog = static_cast<QColorDialog *>(widget);
        dialog->setCurrentColor(QColor(74, 200, 232));
        dialog->accept();
    });
    window.bbColor->click();
    // Every preference is moved away from its default, so a value that was not saved or not read
    // cannot pass unnoticed.
    window.rbEng->click();
    window.cbBeep->click();
    window.cbHint->click();
    QVERIFY(window.close());
    // The colour is 74 + 200 * 256 + 232 * 65536 = 15255626.
    QCOMPARE(m_dir->readFile(SettingsFile),
             generalSection("FormColor=15255626\r\nBeep=0\r\nHint=0\r\nLanguage=Eng\r\n"));

    // The layout is still the one set by the first window; resetting it proves that the second
    // window sets it from the file.
    keyboard::setActive(keyboard::Layout::Desktop);
    TfmMain &again = openWindow();
    QCOMPARE(again.palette().color(QPalette::Window), QColor(74, 200, 232));
    QVERIFY(again.rbEng->isChecked());
    QCOMPARE(keyboard::active(), keyboard::Layout::UsEnglish);
    QVERIFY(!again.cbBeep->isChecked());
    QVERIFY(!again.cbHint->isChecked());
}

void TstSettings::toolTipSwitchSilencesToolTips()
{
    TfmMain &window = openWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint centre = window.bbColor->rect().center();
    // Sends the event that hovering would cause, so the test depends neither on the mouse position
    // nor on the hover delay.
    auto askForToolTip = [&] {
        QHelpEvent help(QEvent::ToolTip, centre, window.bbColor->mapToGlobal(centre));
        QApplication::sendEvent(window.bbColor, &help);
    };
    askForToolTip();
    // The tip may take a moment to appear or vanish, so these checks retry instead of looking
    // once.
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("Выбрать цвет формы"));
    QCOMPARE(QToolTip::palette().color(QPalette::ToolTipBase), QColor(74, 200, 232));
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());

    window.cbHint->click();
    QVERIFY(!widgets::toolTipsEnabled());
    askForToolTip();
    // Nothing signals that a tip stayed away, so the test gives it time to appear before checking.
    QTest::qWait(50);
    QVERIFY(!QToolTip::isVisible());

    // Switching back on works at once in the same window, without a restart.
    window.cbHint->click();
    askForToolTip();
    QTRY_VERIFY(QToolTip::isVisible());
    QToolTip::hideText();
}

void TstSettings::languageButtonsSwitchTheProgramLayout()
{
    TfmMain &window = openWindow();
    window.rbEng->click();
    QCOMPARE(keyboard::active(), keyboard::Layout::UsEnglish);
    window.rbRus->click();
    QCOMPARE(keyboard::active(), keyboard::Layout::Russian);
}

void TstSettings::russianLayoutTypesByKeyPosition()
{
    TfmMain &window = openWindow();
    // The second line stays to be typed, so the list does not run empty when the first is done.
    window.reErz->Lines.Assign({QStringLiteral("привет"), QStringLiteral("мир")});
    window.rbRus->click();
    // The physical keys of "ghbdtn" on a US desktop: evdev codes plus 8.
    const QList<QPair<char, quint32>> keys{{'g', 42}, {'h', 43}, {'b', 56}, {'d', 40}, {'t', 28}, {'n', 57}};
    for (const auto &[letter, scanCode] : keys) {
        const Qt::Key key = Qt::Key(QChar::toUpper(letter));
        // Key and text both say the Latin letter, as a US desktop would send it; the scan code
        // alone can lead to Cyrillic. Code 42 carries "g" and has to type "п", so "ghbdtn" gives
        // "привет".
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, scanCode, 0, 0, QString(QLatin1Char(letter)));
        QApplication::sendEvent(window.edInput, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, scanCode, 0, 0, QString(QLatin1Char(letter)));
        QApplication::sendEvent(window.edInput, &release);
    }
    // No message means that no key was taken for something else.
    QCOMPARE(m_answers->texts(), QStringList());
    QCOMPARE(window.reResult->Lines.toStringList(), QStringList{QStringLiteral("привет")});
}

void TstSettings::failedSettingsWriteIsReported()
{
    // A folder under the file's name can be neither read nor written as a file, whatever rights
    // the test runs with.
    QVERIFY(QDir(m_dir->path()).mkdir(SettingsFile));
    TfmMain &window = openWindow();
    // A settings file that cannot be read is reported at start-up, and never written over.
    QCOMPARE(m_answers->takeTexts(), QStringList{QStringLiteral("Cannot open file ") + m_dir->filePath(SettingsFile)});
    m_answers->setQuestionAnswer(QMessageBox::No);
    // The failed write leads to the question, and No keeps the window open.
    QVERIFY(!window.close());
    QCOMPARE(m_answers->texts(), (QStringList{QStringLiteral("Unable to write to ") + m_dir->filePath(SettingsFile),
                                              QStringLiteral("Выйти без сохранения?")}));
    QVERIFY(window.isVisible());
}

void TstSettings::unreadableSettingsAreNeverOverwritten()
{
    // A settings file that exists and cannot be read: here a folder in its place, whose
    // content stands for the file's other sections.
    QVERIFY(QDir(m_dir->path()).mkdir(SettingsFile));
    // Shows whether the folder survived: replacing it with a new file would lose this content.
    m_dir->writeFile(SettingsFile + QStringLiteral("/inside"), "other sections");
    TfmMain &window = openWindow();
    QCOMPARE(m_answers->takeTexts(), QStringList{QStringLiteral("Cannot open file ") + m_dir->filePath(SettingsFile)});
    // The run goes on with the defaults.
    QVERIFY(window.cbBeep->isChecked());
    QVERIFY(window.cbHint->isChecked());
    QVERIFY(window.rbRus->isChecked());

    m_answers->setQuestionAnswer(QMessageBox::Yes);
    // Yes closes the window although the settings were not saved; the folder and its content must
    // be untouched afterwards.
    QVERIFY(window.close());
    QCOMPARE(m_answers->texts(), (QStringList{QStringLiteral("Unable to write to ") + m_dir->filePath(SettingsFile),
                                              QStringLiteral("Выйти без сохранения?")}));
    QVERIFY(QFileInfo(m_dir->filePath(SettingsFile)).isDir());
    QCOMPARE(m_dir->readFile(SettingsFile + QStringLiteral("/inside")), QByteArray("other sections"));
}

// Creates a full QApplication, which the widgets, palettes and tool tips used here require.
QTEST_MAIN(TstSettings)
#include "tst_settings.moc"
