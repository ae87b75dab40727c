// SPDX-License-Identifier: GPL-3.0-or-later
#include "About.h"
#include "Application.h"
#include "Main.h"
#include "TestSupport.h"
#include "WindowFixture.h"

#include <QFileInfo>
#include <QPointer>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using CloseAction = std::function<void(TfmAbout *)>;

} // namespace

// Lets a QTest data column hold the callable, so that one test body runs through the different
// ways of closing the box.
Q_DECLARE_METATYPE(CloseAction)

class TstAbout : public QObject, private WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpApplication(*qApp); }
    void init();
    void cleanup();

    void opensFromTheMainWindowAndDisablesIt();
    void namesTheProgramAndItsVersion();
    void closeButtonHasTheFocus();
    void controlsStandWhereTheyBelong_data();
    void controlsStandWhereTheyBelong();
    void everyTextIsFullyVisible_data();
    void everyTextIsFullyVisible();
    void showsTheProgramIcon();
    void closingGivesTheMainWindowBack_data();
    void closingGivesTheMainWindowBack();
    void boxStaysAboveTheMainWindow();
    void desktopCloseOfTheMainWindowWaitsForTheBox();
    void openingAgainAfterClosingWorks();

private:
    TfmAbout *openAbout();
};

void TstAbout::init()
{
    setUpWindowTest();
    openWindow();
    // The tests send clicks and ask for the focus widget, which needs an active window. A check
    // that fails in init() makes QTest skip the test function.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TstAbout::cleanup()
{
    // No message box may have come up on the way.
    QCOMPARE(m_answers->texts(), QStringList());
    // Several tests leave the box open. Destroying the main window must then take the box with it
    // and clear the global pointer, or the next test would start with a stale fmAbout. The later
    // reset in tearDownWindowTest() finds the pointer already empty.
    m_window.reset();
    QCOMPARE(fmAbout, nullptr);
    tearDownWindowTest();
}

// Opens the About box as the user does: a click on "О программе", which also takes the focus
// away from the input.
TfmAbout *TstAbout::openAbout()
{
    // The result is null when the click opened nothing, so the callers check it before they use
    // it; a QVERIFY in here could not end the calling test.
    QTest::mouseClick(m_window->bbAbout, Qt::LeftButton);
    return fmAbout;
}

void TstAbout::opensFromTheMainWindowAndDisablesIt()
{
    QCOMPARE(fmAbout, nullptr);
    TfmAbout *about = openAbout();
    QVERIFY(about);
    QVERIFY(about->isVisible());
    QVERIFY(about->isWindow());
    // The box is not modal in Qt's sense: there is no modal widget, and the main window is held
    // back by being disabled. Whatever closes the box has to enable it again.
    QCOMPARE(about->windowModality(), Qt::NonModal);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(!m_window->isEnabled());
    QCOMPARE(about->windowTitle(), QStringLiteral("О программе"));

    // A fixed window with the client area of the design.
    QCOMPARE(about->size(), QSize(396, 179));
    // Equal minimum and maximum sizes are what keep the user from resizing the box.
    QCOMPARE(about->minimumSize(), about->maximumSize());

    // With the variable set to a file name, a picture of the box is saved there; without it
    // nothing is written. The wait lets the window reach the screen before it is grabbed.
    if (qEnvironmentVariableIsSet("ABOUT_SHOT")) {
        QVERIFY(QTest::qWaitForWindowExposed(about));
        QVERIFY(about->grab().save(qEnvironmentVariable("ABOUT_SHOT")));
    }
}

void TstAbout::namesTheProgramAndItsVersion()
{
    TfmAbout *about = openAbout();
    QVERIFY(about);
    QCOMPARE(about->ProductName->text(), QStringLiteral("Пальцеход"));
    // The last letter of the version is the Cyrillic "а".
    QCOMPARE(about->Version->text(), QStringLiteral("Версия 0.65\u0430"));
    QCOMPARE(about->bbClose->text(), QStringLiteral("Закрыть"));
    QVERIFY(!about->Copyright->text().isEmpty());
    QCOMPARE(about->Comments->text(), QString());
    QVERIFY(about->Comments->wordWrap());
}

void TstAbout::closeButtonHasTheFocus()
{
    TfmAbout *about = openAbout();
    QVERIFY(about);
    // The focus arrives through events after the click, so asking for the focus widget at once
    // could still give the wrong answer.
    QVERIFY(waitForFocusWindow(about));
    QCOMPARE(QApplication::focusWidget(), about->bbClose);
    // Nothing else in the box takes the focus: Tab stays on the button.
    QTest::keyClick(about, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), about->bbClose);
}

void TstAbout::controlsStandWhereTheyBelong_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry"); // an empty size: sized to its text

    QTest::newRow("picture") << "ProgramIcon" << QRect(8, 8, 129, 129);
    QTest::newRow("product name") << "ProductName" << QRect(144, 8, 0, 0);
    QTest::newRow("version") << "Version" << QRect(144, 32, 0, 0);
    QTest::newRow("credit") << "Copyright" << QRect(144, 56, 0, 0);
    QTest::newRow("comments") << "Comments" << QRect(8, 104, 0, 0);
    QTest::newRow("close button") << "bbClose" << QRect(288, 112, 75, 25);
}

void TstAbout::controlsStandWhereTheyBelong()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);

    TfmAbout *about = openAbout();
    QVERIFY(about);
    // The positions in the table are relative to this panel, which is why the parent is checked
    // below. The close button at x = 288 stands at 288 + 8 = 296 in the window.
    QCOMPARE(about->Panel1->geometry(), QRect(8, 8, 377, 161));
    auto *control = about->findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget(), about->Panel1);
    // QRect(144, 8, 0, 0) is empty, so only the position is compared, as the size of a text
    // depends on the font. QRect(8, 8, 129, 129) is compared whole.
    if (geometry.isEmpty())
        QCOMPARE(control->pos(), geometry.topLeft());
    else
        QCOMPARE(control->geometry(), geometry);
}

void TstAbout::everyTextIsFullyVisible_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("product name") << "ProductName";
    QTest::newRow("version") << "Version";
    QTest::newRow("credit") << "Copyright";
}

void TstAbout::everyTextIsFullyVisible()
{
    QFETCH(QString, name);

    TfmAbout *about = openAbout();
    QVERIFY(about);
    auto *label = about->findChild<QLabel *>(name);
    QVERIFY(label);
    // The room the text takes on one line in the label's present font; a label smaller than that
    // either way would cut it off.
    const QSize needed = label->fontMetrics().size(Qt::TextSingleLine, label->text());
    QVERIFY2(label->width() >= needed.width() && label->height() >= needed.height(),
             qPrintable(QStringLiteral("%1 needs %2×%3, has %4×%5")
                            .arg(name)
                            .arg(needed.width())
                            .arg(needed.height())
                            .arg(label->width())
                            .arg(label->height())));
    // Inside the panel's bevels, and clear of the close button.
    QVERIFY(about->Panel1->contentsRect().contains(label->geometry()));
    // Both rectangles are in Panel1's coordinates, since label and button are its children, so
    // they can be compared without mapping.
    QVERIFY(!label->geometry().intersects(about->bbClose->geometry()));
}

void TstAbout::showsTheProgramIcon()
{
    TfmAbout *about = openAbout();
    QVERIFY(about);
    // Without scaled contents the size is compared in device-independent pixels: at a pixel ratio
    // of 2, a picture of 258 pixels counts as 129, the width of its place.
    const QPixmap picture = about->ProgramIcon->pixmap();
    QVERIFY(!picture.isNull());
    // The picture fills its place rather than sitting in a corner of it.
    QVERIFY(about->ProgramIcon->hasScaledContents()
            || picture.deviceIndependentSize().toSize() == about->ProgramIcon->size());
}

void TstAbout::closingGivesTheMainWindowBack_data()
{
    QTest::addColumn<CloseAction>("closeAbout");

    QTest::newRow("Закрыть clicked") << CloseAction(
        [](TfmAbout *about) { QTest::mouseClick(about->bbClose, Qt::LeftButton); });
    QTest::newRow("Закрыть pressed with the keyboard") << CloseAction([](TfmAbout *about) {
        // A QVERIFY that fails here leaves only the lambda. The test body therefore asks
        // currentTestFailed() after the call.
        QVERIFY(waitForFocusWindow(about));
        // The key goes to whatever holds the focus rather than to bbClose by name, so the row also
        // fails if the button did not get the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    });
    QTest::newRow("Закрыть pressed with Enter") << CloseAction([](TfmAbout *about) {
        QVERIFY(waitForFocusWindow(about));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QTest::newRow("Закрыть pressed with keypad Enter") << CloseAction([](TfmAbout *about) {
        QVERIFY(waitForFocusWindow(about));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    });
    QTest::newRow("window closed") << CloseAction([](TfmAbout *about) { about->close(); });
    // What the frame's close box and Alt+F4 do: the platform window asks to close.
    QTest::newRow("frame closed") << CloseAction([](TfmAbout *about) {
        QVERIFY(about->windowHandle());
        // Closing the QWindow goes in through the platform window, whereas the row above calls the
        // widget's own close().
        about->windowHandle()->close();
    });
}

void TstAbout::closingGivesTheMainWindowBack()
{
    QFETCH(CloseAction, closeAbout);

    // QPointer turns null when the box is destroyed, which is how the test sees below that it was
    // freed.
    QPointer<TfmAbout> about = openAbout();
    QVERIFY(about);
    // The click took the focus away from the input: only the main window gives it back.
    QVERIFY(m_window->focusWidget() != m_window->edInput);
    QVERIFY(waitForFocusWindow(about));

    closeAbout(about);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(m_window->isEnabled());
    // The box is freed by a deferred delete, which stays queued until an event loop gets to it.
    // Sending it by hand makes the deletion happen here, before the pointers are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(about.isNull(), "the About box was not freed");
    QCOMPARE(fmAbout, nullptr);

    // Back in the main window, the user types at once.
    if (!m_window->isActiveWindow())
        m_window->activateWindow();
    // QApplication's focus widget belongs to the active window, so the check of edInput has to
    // wait for the activation.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QCOMPARE(QApplication::focusWidget(), m_window->edInput);
}

void TstAbout::boxStaysAboveTheMainWindow()
{
    TfmAbout *about = openAbout();
    QVERIFY(about);
    // The box has no parent widget; what ties it to the main window is the transient parent set on
    // the platform windows, compared below.
    QCOMPARE(about->parentWidget(), nullptr);
    QVERIFY(about->windowHandle());
    // As a dialog window the desktop keeps it above the window it is transient for.
    QCOMPARE(about->windowType(), Qt::Dialog);
    QCOMPARE(about->windowHandle()->transientParent(), m_window->windowHandle());
    about->close();
}

void TstAbout::desktopCloseOfTheMainWindowWaitsForTheBox()
{
    QPointer<TfmAbout> about = openAbout();
    QVERIFY(about);
    // A close request while the box is open must be refused: the window stays, the box survives,
    // and courent.txt, which a completed close writes, does not appear.
    QVERIFY(!closeFromTheDesktop(m_window.get()));
    QVERIFY(m_window->isVisible());
    QVERIFY(!about.isNull());
    QVERIFY(waitForFocusWindow(about));
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("courent.txt"))));
    about->close();
    QVERIFY(m_window->isEnabled());
}

void TstAbout::openingAgainAfterClosingWorks()
{
    QPointer<TfmAbout> first = openAbout();
    QVERIFY(first);
    first->bbClose->click();
    // The first box has to be gone before the second opens, so that the second is seen to be made
    // anew and to disable the main window again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());

    TfmAbout *second = openAbout();
    QVERIFY(second);
    QVERIFY(second->isVisible());
    QVERIFY(!m_window->isEnabled());
}

// Runs the private slots as tests under a QApplication. The class has Q_OBJECT in a .cpp file, so
// the moc output is included after it.
QTEST_MAIN(TstAbout)
#include "tst_about.moc"
