// SPDX-License-Identifier: GPL-3.0-or-later
// The speed test's window, driven with keys at known times.
#include "ClassSession.h"
#include "Coach.h"
#include "ColorValue.h"
#include "CoursePath.h"
#include "InputField.h"
#include "LineView.h"
#include "Main.h"
#include "MinuteChart.h"
#include "ResultSheet.h"
#include "SpeedTestWindow.h"
#include "Statistics.h"
#include "StatisticsWindow.h"
#include "StatisticsWindowHost.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QBarSet>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

#include <memory>

using namespace statistics;
using namespace speedtestwindow;

namespace {

// In milliseconds, the unit of m_now.
constexpr qint64 Minute = 60000;

} // namespace

// Drives real windows against a clock that moves only when a test assigns m_now. The windows and
// the statistics read it through lambdas, so minutes of typing pass at once. After moving the time
// a test either types a key or calls checkClock(), which makes the window look at the new time.
// The helpers below read m_window, so openTest() must come before them.
class TstSpeedTestWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensFromTheStatisticsWindow();
    void wrongKeyIsMarkedAndTheTypistGoesOn();
    void keysAtKnownTimesGiveTheFigures();
    void keyAfterTheEndDoesNotCount();
    void tiredTypistShowsTheSlope();
    void resultIsKeptAndListed();
    void pdfSheetIsWritten();
    void printAsksTheDesktopsDialog();

private:
    // Index 0 is one minute, 1 is three and 2 is five. The window is kept in m_window, and
    // cleanup() deletes it.
    SpeedTestWindow &openTest(int minutesIndex = 0);
    // The character the window shows as next, read off its line and its input.
    QChar expected() const;
    // Types the expected character, or a wrong one, at the clock's present time.
    void typeKey(bool right = true);
    QString figure(const char *name) const;
    QVector<QStringList> minuteRows() const;

    // The members are declared in the order they depend on each other. If they were left to the
    // destructor, they would still go in the reverse order, the directory last.
    std::unique_ptr<TemporaryProgramDirectory> m_dir;
    std::unique_ptr<ModalAnswerer> m_answers;
    // Outlives the main window, whose statistics window shows it.
    classroom::ClassSession m_classSession;
    std::unique_ptr<TfmMain> m_main;
    std::unique_ptr<Statistics> m_stats;
    std::unique_ptr<statistics::CoursePath> m_course;
    std::unique_ptr<statistics::Coach> m_coach;
    // Owned by the test. Whoever deletes it earlier must set it to null, because cleanup() deletes
    // it again. It stays null in a test that does not call openTest().
    SpeedTestWindow *m_window = nullptr;
    // The present time in milliseconds since the epoch, as the windows and the statistics see it.
    qint64 m_now = 0;
};

// Runs before each test, which so starts with an empty directory and no earlier results. The main
// window comes first, then the statistics, then the course and the coach that are built on them.
void TstSpeedTestWindow::init()
{
    m_dir = std::make_unique<TemporaryProgramDirectory>();
    m_answers = std::make_unique<ModalAnswerer>();
    m_main = std::make_unique<TfmMain>(m_dir->path());
    // The colour that the speed test's window is later expected to take over.
    m_main->setFormColor(settings::colorvalue::fromColor(QColor(0x40, 0x80, 0xc0)));
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    // A fixed local time, so that the dates on the sheet and in the export can be compared as
    // text.
    m_now = QDateTime(QDate(2026, 9, 1), QTime(9, 0)).toMSecsSinceEpoch();
    // The active layout is shared by the whole program. It is set here so that the tests do not
    // depend on the desktop's, and cleanup() sets it back.
    keyboard::setActive(keyboard::Layout::Russian);
    // The lambda holds this and not the time, so each call sees the m_now of that moment.
    m_stats = std::make_unique<Statistics>(m_dir->path(), [this] { return m_now; });
    m_course = std::make_unique<statistics::CoursePath>(*m_stats, m_dir->path());
    m_coach = std::make_unique<statistics::Coach>(*m_stats, *m_course);
    m_stats->setBusyTimeout(100);
    // The spy must be connected before the opening starts. wait() counts only signals that arrive
    // after it is called, so this relies on databaseOpened coming from the event loop and not from
    // inside openDatabase().
    QSignalSpy opened(m_stats.get(), &Statistics::databaseOpened);
    m_stats->openDatabase();
    QVERIFY(opened.wait());
}

// Runs after each test, a failed one too. The order is the reverse of init(): the window goes
// first because it was given references to the statistics, the course and the coach, and the
// directory goes last because the statistics work in it.
void TstSpeedTestWindow::cleanup()
{
    delete m_window;
    m_window = nullptr;
    m_coach.reset();
    m_course.reset();
    m_stats.reset();
    m_main.reset();
    m_answers.reset();
    m_dir.reset();
    keyboard::setActive(keyboard::Layout::Desktop);
}

SpeedTestWindow &TstSpeedTestWindow::openTest(int minutesIndex)
{
    m_window = new SpeedTestWindow({*m_stats, *m_course, *m_coach, m_classSession, m_main.get()},
                                   [this] { return m_now; });
    // The length must be chosen before the first key, which locks the box.
    m_window->findChild<QComboBox *>(QStringLiteral("cbMinutes"))->setCurrentIndex(minutesIndex);
    m_window->show();
    // A warning and not QVERIFY, which returns without a value and so cannot stand in a function
    // that returns a reference.
    if (!QTest::qWaitForWindowExposed(m_window))
        qWarning("the test's window was not shown");
    return *m_window;
}

// The line being typed is the top one, and the input holds just the right characters of it, so the
// input's length is the index of the next character. With two characters typed it is index 2. A
// wrong key does not lengthen the input, so the answer stays the same after one.
QChar TstSpeedTestWindow::expected() const
{
    const auto *text = m_window->findChild<widgets::LineView *>(QStringLiteral("reText"));
    const auto *input = m_window->findChild<widgets::InputField *>(QStringLiteral("edInput"));
    return text->Lines[0].at(input->text().size());
}

void TstSpeedTestWindow::typeKey(bool right)
{
    const QChar next = expected();
    // Should 'ъ' itself be next, 'ь' is typed instead, so the wrong key is wrong at any place.
    const QChar wrong = next == QChar(u'ъ') ? QChar(u'ь') : QChar(u'ъ');
    typeText(m_window->findChild<widgets::InputField *>(QStringLiteral("edInput")), QString(right ? next : wrong));
}

// Finds a label by its object name. findChild() gives null for a name the window does not have, so
// the name must match exactly.
QString TstSpeedTestWindow::figure(const char *name) const
{
    return m_window->findChild<QLabel *>(QString::fromLatin1(name))->text();
}

// The table as the user reads it: the minute's number, its right characters and its errors. Each
// cell must have an item, since item() returns null for one never filled.
QVector<QStringList> TstSpeedTestWindow::minuteRows() const
{
    const auto *table = m_window->findChild<QTableWidget *>(QStringLiteral("tbMinutes"));
    QVector<QStringList> rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column)
            cells.append(table->item(row, column)->text());
        rows.append(cells);
    }
    return rows;
}

// Goes the user's way: the statistics window, its last tab, the button. It uses no openTest(), so
// m_window stays null and the host is deleted at the end of the test.
void TstSpeedTestWindow::opensFromTheStatisticsWindow()
{
    auto *host = new statisticswindow::StatisticsWindowHost(
        {*m_stats, *m_course, *m_coach, m_classSession, m_main.get()});
    host->show();
    statisticswindow::StatisticsWindow *statisticsWindow = host->window();
    QVERIFY(QTest::qWaitForWindowExposed(statisticsWindow));
    auto *tabs = statisticsWindow->findChild<QTabWidget *>(QStringLiteral("tcDetails"));
    QCOMPARE(tabs->tabText(tabs->count() - 1), QStringLiteral("Проверки"));
    tabs->setCurrentIndex(tabs->count() - 1);
    auto *button = statisticsWindow->findChild<QAbstractButton *>(QStringLiteral("bbSpeedTest"));
    QCOMPARE(button->text(), QStringLiteral("Проверка скорости…"));
    QTest::mouseClick(button, Qt::LeftButton);
    // The window must be there as soon as the click returns. It is waited for only to be shown.
    SpeedTestWindow *window = statisticsWindow->speedTestWindow();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->windowTitle(), QStringLiteral("Проверка скорости"));
    // The test's window belongs to the main window and not to the statistics window it was opened
    // from.
    QCOMPARE(window->windowHandle()->transientParent(), m_main->windowHandle());
    QCOMPARE(window->palette().color(QPalette::Window), QColor(0x40, 0x80, 0xc0));
    QCOMPARE(window->findChild<QComboBox *>(QStringLiteral("cbMinutes"))->currentText(), QStringLiteral("1 минута"));
    QCOMPARE(window->findChild<QComboBox *>(QStringLiteral("cbLanguage"))->currentText(), QStringLiteral("Русский"));
    // focusWidget() tells something only once the window is active, so the focus is waited for
    // first.
    QVERIFY(waitForFocusWindow(window));
    QCOMPARE(QApplication::focusWidget(), window->findChild<QWidget *>(QStringLiteral("edInput")));
    // Several lines of sentences ahead.
    const auto *text = window->findChild<widgets::LineView *>(QStringLiteral("reText"));
    QCOMPARE(text->Lines.Count(), 5);
    QVERIFY(text->Lines[0].at(0).isUpper());
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("lbClock"))->text(), QStringLiteral("1:00"));
    QVERIFY(window->findChild<QLabel *>(QStringLiteral("lbLayout"))->isHidden());
    // The English text cannot be typed in the program's Russian layout: the window says so.
    window->findChild<QComboBox *>(QStringLiteral("cbLanguage"))->setCurrentIndex(1);
    QVERIFY(window->findChild<QLabel *>(QStringLiteral("lbLayout"))->isVisible());
    QVERIFY(text->Lines[0].at(0).script() == QChar::Script_Latin);
    window->findChild<QComboBox *>(QStringLiteral("cbLanguage"))->setCurrentIndex(0);
    // Asked again, the same window comes.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(statisticsWindow->speedTestWindow(), window);
    // The host was given the objects that cleanup() destroys, so it has to go before them.
    delete host;
}

void TstSpeedTestWindow::wrongKeyIsMarkedAndTheTypistGoesOn()
{
    SpeedTestWindow &window = openTest();
    auto *input = window.findChild<widgets::InputField *>(QStringLiteral("edInput"));
    auto *text = window.findChild<widgets::LineView *>(QStringLiteral("reText"));
    // Kept as a copy, to tell later whether the top line has been replaced.
    const QString line = text->Lines[0];
    typeKey();
    typeKey();
    QCOMPARE(input->text(), line.left(2));
    const QChar third = expected();
    typeKey(false);
    // No box: the input keeps what was right, the place is marked, the key is named.
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(m_answers->texts().isEmpty());
    QCOMPARE(input->text(), line.left(2));
    // The message names both keys. A space would be invisible between the quotes, so it is written
    // out as a word.
    QCOMPARE(figure("lbMistake"),
             QStringLiteral("Нажато «ъ» вместо «%1»").arg(third == u' ' ? QStringLiteral("пробел") : QString(third)));
    bool marked = false;
    // Two characters are right, so the mark must cover index 2 alone, from 2 to 3. A highlight in
    // the excluded colour on the same place does not pass for the mark.
    for (const QTextEdit::ExtraSelection &selection : text->extraSelections()) {
        if (selection.cursor.selectionStart() == 2 && selection.cursor.selectionEnd() == 3
            && selection.format.background().color() != QColor(0xff, 0xe0, 0x80))
            marked = true;
    }
    QVERIFY(marked);
    // Backspace hides nothing and counts nothing.
    QTest::keyClick(input, Qt::Key_Backspace);
    QCOMPARE(input->text(), line.left(2));
    typeKey();
    QCOMPARE(input->text(), line.left(3));
    QVERIFY(figure("lbMistake").isEmpty());
    // Two right keys, the wrong one, then the right one in its place: 3 correct and 1 error.
    // Backspace added to neither.
    QCOMPARE(window.session().result(keyboard::Layout::Russian).errors, 1);
    QCOMPARE(window.session().result(keyboard::Layout::Russian).correct, 3);
    // The rest of the line, and the next comes up.
    while (window.session().position() > 0 || text->Lines[0] == line)
        typeKey();
    QCOMPARE(text->Lines.Count(), 5);
    QCOMPARE(input->text(), QString());
    QVERIFY(text->Lines[0] != line);
}

void TstSpeedTestWindow::keysAtKnownTimesGiveTheFigures()
{
    // Set before the window opens. The result below is graded against 70 characters a minute and
    // 95 %.
    m_stats->setTestTargets({70, 95});
    SpeedTestWindow &window = openTest(1);
    QCOMPARE(window.findChild<QComboBox *>(QStringLiteral("cbMinutes"))->currentText(), QStringLiteral("3 минуты"));
    // Three minutes: 100 right keys and 4 wrong in the first, 80 and 2 in the second, 60 and
    // none in the third, each minute's keys spread over it.
    const qint64 start = m_now;
    const int right[] = {100, 80, 60};
    const int wrong[] = {4, 2, 0};
    for (int minute = 0; minute < 3; ++minute) {
        const int keys = right[minute] + wrong[minute];
        for (int key = 0; key < keys; ++key) {
            // The division comes first, so the last key stays inside its minute: 104 keys are 576
            // ms apart, and key 103 falls at 59328 ms.
            m_now = start + minute * Minute + key * (Minute / keys);
            // The second key of each 25 is wrong until the minute has had its share. In the first
            // minute these are keys 1, 26, 51 and 76; key 101 is right again, because 101 / 25 = 4
            // is no longer below 4.
            typeKey(key % 25 != 1 || key / 25 >= wrong[minute]);
            if (minute == 0 && key == 0)
                QVERIFY(!window.findChild<QComboBox *>(QStringLiteral("cbMinutes"))->isEnabled());
        }
    }
    // The last key fell at 179000 ms, so this sets the time back to 150000. The clock's label must
    // follow the time it is given, with half a minute left and no result yet.
    m_now = start + 2 * Minute + 30000;
    window.checkClock();
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("lbClock"))->text(), QStringLiteral("0:30"));
    QVERIFY(!window.result());
    m_now = start + 3 * Minute;
    window.checkClock();
    QVERIFY(window.result());
    QVERIFY(!window.findChild<QWidget *>(QStringLiteral("edInput"))->isEnabled());
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("lbClock"))->text(), QStringLiteral("0:00"));
    // 240 right characters in 3 minutes; 240 of 246 keys right.
    QCOMPARE(figure("stSpeed"), QStringLiteral("80 зн/мин"));
    QCOMPARE(figure("stWords"), QStringLiteral("16,0 (слово — 5 знаков)"));
    QCOMPARE(figure("stAccuracy"), QStringLiteral("97,6 %"));
    QCOMPARE(figure("stErrors"), QStringLiteral("6"));
    QCOMPARE(figure("stGrade"), QStringLiteral("Норматив выполнен (70 зн/мин и 95 %)"));
    QCOMPARE(minuteRows(), (QVector<QStringList>{{QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("4")},
                                                 {QStringLiteral("2"), QStringLiteral("80"), QStringLiteral("2")},
                                                 {QStringLiteral("3"), QStringLiteral("60"), QStringLiteral("0")}}));
    const QBarSet *bars = window.findChild<MinuteChart *>(QStringLiteral("chMinutes"))->speeds();
    QCOMPARE(bars->count(), 3);
    QCOMPARE(bars->at(0), 100.0);
    QCOMPARE(bars->at(1), 80.0);
    QCOMPARE(bars->at(2), 60.0);
    const speedtest::TestResult &result = *window.result();
    QCOMPARE(result.finishedAt, start + 3 * Minute);
    QCOMPARE(result.minutes, 3);
    int missed = 0;
    for (const speedtest::Missed &character : result.missed)
        missed += character.second;
    // Each of the 4 + 2 wrong keys is filed under the character it missed, so the counts add up to
    // the errors.
    QCOMPARE(missed, 6);
}

void TstSpeedTestWindow::keyAfterTheEndDoesNotCount()
{
    SpeedTestWindow &window = openTest();
    const qint64 start = m_now;
    for (int key = 0; key < 10; ++key) {
        m_now = start + key * 500;
        typeKey();
    }
    // Exactly one minute after the first key. This key ends the test without a checkClock() call
    // and is not counted, so ten characters remain.
    m_now = start + Minute;
    typeKey();
    QVERIFY(window.result());
    QCOMPARE(window.result()->correct, 10);
    QCOMPARE(figure("stSpeed"), QStringLiteral("10 зн/мин"));
    // No targets were set in this test, so there is nothing to grade against.
    QCOMPARE(figure("stGrade"), QStringLiteral("не задан"));
    // The statistics list the result at once, without waiting for the write to the database.
    QCOMPARE(m_stats->speedTests().size(), 1);
}

void TstSpeedTestWindow::tiredTypistShowsTheSlope()
{
    SpeedTestWindow &window = openTest(2);
    // Steady within each minute, 20 ms slower a key each minute: 250 ms, 270 ms ... 330 ms, so
    // 240, 223, 207, 194 and 182 keys (60 000 ms over the interval, rounded up).
    const qint64 start = m_now;
    for (int minute = 0; minute < 5; ++minute) {
        const qint64 interval = 250 + 20 * minute;
        // Each minute starts its rhythm afresh at its first millisecond, so the counts are exact.
        // At 270 ms the keys fall at 0, 270 ... 59940, which makes 223.
        for (qint64 at = 0; at < Minute; at += interval) {
            m_now = start + minute * Minute + at;
            typeKey();
        }
    }
    m_now = start + 5 * Minute;
    window.checkClock();
    QVERIFY(window.result());
    QCOMPARE(minuteRows(), (QVector<QStringList>{{QStringLiteral("1"), QStringLiteral("240"), QStringLiteral("0")},
                                                 {QStringLiteral("2"), QStringLiteral("223"), QStringLiteral("0")},
                                                 {QStringLiteral("3"), QStringLiteral("207"), QStringLiteral("0")},
                                                 {QStringLiteral("4"), QStringLiteral("194"), QStringLiteral("0")},
                                                 {QStringLiteral("5"), QStringLiteral("182"), QStringLiteral("0")}}));
    // 1046 characters in five minutes.
    QCOMPARE(figure("stSpeed"), QStringLiteral("209 зн/мин"));
    QCOMPARE(figure("stWords"), QStringLiteral("41,8 (слово — 5 знаков)"));
    QCOMPARE(figure("stAccuracy"), QStringLiteral("100,0 %"));
    // Row 7 is the minutes' row of the sheet. value() gives an empty pair if the row is not there,
    // so the comparison fails instead of the access.
    QCOMPARE(window.sheet().rows.value(7).second, QStringLiteral("240, 223, 207, 194 и 182 зн/мин"));
}

void TstSpeedTestWindow::resultIsKeptAndListed()
{
    for (int test = 0; test < 2; ++test) {
        SpeedTestWindow &window = openTest();
        const qint64 start = m_now;
        // 30 characters, then 20.
        for (int key = 0; key < 30 - 10 * test; ++key) {
            m_now = start + key * 1000;
            typeKey();
        }
        m_now = start + Minute;
        window.checkClock();
        QVERIFY(window.result());
        delete m_window;
        // Without this cleanup() would delete the window a second time should a check fail before
        // the next openTest().
        m_window = nullptr;
        m_now += Minute;
    }
    // The second Statistics reads from disk, so the writes of the first must be finished before it
    // opens the same directory.
    m_stats->waitForWrites();
    // Read back as the next start reads it.
    Statistics again(m_dir->path(), [this] { return m_now; });
    statistics::CoursePath course(again, m_dir->path());
    statistics::Coach coach(again, course);
    QSignalSpy opened(&again, &Statistics::databaseOpened);
    again.openDatabase();
    QVERIFY(opened.wait());
    QCOMPARE(again.speedTests().size(), 2);
    // The results come back oldest first: 30, then 20.
    QCOMPARE(again.speedTests()[0].correct, 30);
    QCOMPARE(again.speedTests()[1].correct, 20);
    QCOMPARE(again.speedTests()[0].perMinute, (QVector<speedtest::MinuteFigures>{{30, 0}}));
    // Each opening of the window draws its own seed, and the seed is kept with the result.
    QVERIFY(again.speedTests()[0].seed != again.speedTests()[1].seed);

    auto *host = new statisticswindow::StatisticsWindowHost({again, course, coach, m_classSession, m_main.get()});
    host->show();
    auto *tests = host->window()->findChild<QTableWidget *>(QStringLiteral("tbTests"));
    // Two summary rows, the best and the last, stand above the two tests. The tests are listed
    // newest first, so 20 comes before 30, the other way round from speedTests().
    QCOMPARE(tests->rowCount(), 4);
    QCOMPARE(tests->item(0, 0)->text(), QStringLiteral("Лучшая"));
    QCOMPARE(tests->item(0, 3)->text(), QStringLiteral("30"));
    QCOMPARE(tests->item(1, 0)->text(), QStringLiteral("Последняя"));
    QCOMPARE(tests->item(1, 3)->text(), QStringLiteral("20"));
    QCOMPARE(tests->item(2, 3)->text(), QStringLiteral("20"));
    QCOMPARE(tests->item(3, 3)->text(), QStringLiteral("30"));

    // Exported as their own table.
    const QString target = m_dir->filePath(QStringLiteral("проверки.csv"));
    // Set before the click that opens the dialog. The second name filter is the one that exports
    // the tests, so it is chosen before the file name is given.
    m_answers->setDialogHandler([target](QWidget *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        files->selectNameFilter(files->nameFilters().value(1));
        chooseFile(dialog, target);
    });
    QTest::mouseClick(host->window()->findChild<QAbstractButton *>(QStringLiteral("bbExport")), Qt::LeftButton);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // The rows end in CRLF. Skipping empty parts drops the piece after the last one, which leaves
    // the heading and two tests.
    const QStringList rows = QString::fromUtf8(m_dir->readFile(QStringLiteral("проверки.csv")))
                                 .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 3);
    QVERIFY(rows[0].contains(QStringLiteral(
        "Дата,Язык,Минут,Верных знаков,Ошибок,\"Скорость, зн/мин\",Слов в минуту,\"Точность, %\",По минутам")));
    // The export is oldest first and gives the time the test ended, one minute after the start. It
    // writes decimal points where the window shows commas. The last column is not compared.
    QVERIFY2(rows[1].startsWith(QStringLiteral("2026-09-01 09:01:00,ru,1,30,0,30.0,6.0,100.0,30/0,")),
             qPrintable(rows[1]));
    // Must go before again, course and coach, which leave scope at the end of this function and
    // which its window was given.
    delete host;
}

void TstSpeedTestWindow::pdfSheetIsWritten()
{
    m_stats->setTestTargets({50, 0});
    SpeedTestWindow &window = openTest();
    const qint64 start = m_now;
    for (int key = 0; key < 45; ++key) {
        m_now = start + key * 1000;
        // One wrong key among 45 leaves 44 right: 44 characters a minute, 8,8 words and 44 / 45 =
        // 97,8 %. That is short of the 50 asked for. The accuracy target of 0 is left out of the
        // grade's text.
        typeKey(key != 3);
    }
    m_now = start + Minute;
    window.checkClock();
    window.findChild<QLineEdit *>(QStringLiteral("edName"))->setText(QStringLiteral("Иванова Мария"));
    const ResultSheet sheet = window.sheet();
    QCOMPARE(sheet.name, QStringLiteral("Иванова Мария"));
    QStringList labels;
    for (const auto &[label, value] : sheet.rows)
        labels.append(label + QStringLiteral(": ") + value);
    QCOMPARE(labels,
             (QStringList{QStringLiteral("Дата: 01.09.2026 09:01"), QStringLiteral("Язык: русский"),
                          QStringLiteral("Время проверки: 1 минута"), QStringLiteral("Скорость: 44 зн/мин"),
                          QStringLiteral("Слов в минуту: 8,8 (слово — 5 знаков)"), QStringLiteral("Точность: 97,8 %"),
                          QStringLiteral("Ошибок: 1"), QStringLiteral("По минутам: 44 зн/мин"),
                          QStringLiteral("Норматив: Норматив не выполнен (нужно 50 зн/мин)")}));

    const QString target = m_dir->filePath(QStringLiteral("результат.pdf"));
    m_answers->setDialogHandler([target](QWidget *dialog) { chooseFile(dialog, target); });
    QTest::mouseClick(window.findChild<QAbstractButton *>(QStringLiteral("bbPdf")), Qt::LeftButton);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // Writing the file brought up no message box.
    QVERIFY(m_answers->texts().isEmpty());
    const QByteArray pdf = m_dir->readFile(QStringLiteral("результат.pdf"));
    QVERIFY(pdf.startsWith("%PDF-"));
    // The fonts go with the file, so that it reads the same anywhere.
    QVERIFY(pdf.contains("/FontFile2"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The file's start and its fonts are checked by now. Only reading the text back depends on the
    // outside tool, and "-" sends that text to its standard output.
    if (pdftotext.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed: the page's text is not read back");
    QProcess reader;
    reader.start(pdftotext, {QStringLiteral("-layout"), target, QStringLiteral("-")});
    QVERIFY(reader.waitForFinished());
    const QString text = QString::fromUtf8(reader.readAllStandardOutput());
    for (const QString &expected :
         {QStringLiteral("Проверка скорости печати"), QStringLiteral("Иванова Мария"), QStringLiteral("44 зн/мин"),
          QStringLiteral("97,8 %"), QStringLiteral("Норматив не выполнен")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in ") + text));
    // pdftotext ends each page with a form feed, so one of them means that the sheet fits on a
    // single page.
    QCOMPARE(text.count(QLatin1Char('\f')), 1);
}

void TstSpeedTestWindow::printAsksTheDesktopsDialog()
{
    SpeedTestWindow &window = openTest();
    // One key is enough to start the clock. A minute later checkClock() ends the test, and there
    // is a result to print.
    typeKey();
    m_now += Minute;
    window.checkClock();
    QString shown;
    m_answers->setDialogHandler([&shown](QWidget *dialog) {
        // The title is noted only for a real QPrintDialog. Another kind of dialog would leave the
        // string empty, and the comparison below would fail. Closing the dialog lets the click
        // return.
        if (qobject_cast<QPrintDialog *>(dialog))
            shown = dialog->windowTitle();
        dialog->close();
    });
    QTest::mouseClick(window.findChild<QAbstractButton *>(QStringLiteral("bbPrint")), Qt::LeftButton);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(shown, QStringLiteral("Печать результата"));
}

// These tests use widgets, so they run under a full QApplication and need a platform to show
// windows on, unlike the tests of the rules alone.
QTEST_MAIN(TstSpeedTestWindow)
#include "tst_speedtestwindow.moc"
