// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"
#include "ClassSession.h"
#include "Coach.h"
#include "ColorValue.h"
#include "CoursePath.h"
#include "EvdevKeys.h"
#include "KeyboardView.h"
#include "Main.h"
#include "ProgressChart.h"
#include "Statistics.h"
#include "StatisticsWindow.h"
#include "StatisticsWindowHost.h"
#include "TestFont.h"
#include "TestSupport.h"
#include "WindowGeometry.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDateTimeAxis>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QtTest>

#include <sys/stat.h>

#include <functional>
#include <memory>

using namespace statistics;
using namespace statisticswindow;
using keyboard::Layout;

namespace {

using evdev::scan;

using ScanCodes = QVector<quint32>;

// Handed to exerciseReplaced as a plain path; no test creates a file there. Its base name holds a
// space and Cyrillic letters, and the tables and the export are expected to show just that base
// name, "урок 1.rtf".
const QString Lesson = QStringLiteral("/home/user/упражнения/урок 1.rtf");

// The name must be the label's object name to the letter. findChild searches the whole tree below
// the window and gives null when nothing matches, and the callers use the result at once.
QLabel *figure(QWidget *window, const QString &name)
{
    return window->findChild<QLabel *>(name);
}

// One line typed without a miss, a key every interval; the practice's events in its order.
void typeLine(Statistics &stats, qint64 &now, const QString &line, qint64 interval)
{
    // Every key is preceded by the position it is typed at, with the text complete and the index
    // counting the characters already done. The wrong-key case is left to the tests, which send
    // their own keyChecked with false before calling this.
    for (int i = 0; i < line.size(); ++i) {
        stats.positionChanged(line, i);
        // The first key costs no time, so a line of n keys spans n - 1 intervals: "абвгд" at 250
        // ms runs from 0 to 1000 ms, which is 5 keys in 1 s or 300 a minute. The speeds expected
        // throughout the tests rest on this.
        if (i > 0)
            now += interval;
        stats.keyChecked(line.at(i), line.at(i), true);
    }
    stats.lineFinished(line);
}

// ж missed once in every three lines, the other letters never: enough presses to tell.
void typeWithWeakZhe(Statistics &stats, qint64 &now)
{
    // Each round types ж once correctly, 150 times in all, and the rounds 0, 3, 6 up to 147 add a
    // miss before it, 50 in all. That makes 50 misses in 200 presses, the 25 % that
    // trainingIsOffered expects. No time passes between rounds, since the line's first key adds
    // none.
    for (int i = 0; i < 150; ++i) {
        stats.positionChanged(QStringLiteral("жара дом"), 0);
        if (i % 3 == 0)
            stats.keyChecked(u'ж', u'э', false);
        typeLine(stats, now, QStringLiteral("жара дом"), 250);
    }
}

// The visible rows a table has room for.
int rowsInView(const QTableWidget *table)
{
    // Integer division drops a row that is only partly in view: a viewport of 305 pixels with rows
    // of 30 counts as 10. The default row height is used, so the figure also holds for a table
    // that is still empty.
    return table->viewport()->height() / table->verticalHeader()->defaultSectionSize();
}

QString accessibleName(QWidget *widget)
{
    // Qt gives a null interface for a widget it cannot describe. That becomes an empty name here,
    // so the caller's comparison fails with a readable difference.
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(widget);
    return interface ? interface->text(QAccessible::Name) : QString();
}

// The labels a date axis shows: its ticks are spread evenly over its range.
QStringList dateLabels(const QDateTimeAxis *axis)
{
    QStringList labels;
    const qint64 first = axis->min().toMSecsSinceEpoch();
    const qint64 last = axis->max().toMSecsSinceEpoch();
    const int ticks = axis->tickCount();
    // The division by ticks - 1 needs at least two ticks, which is the least a QDateTimeAxis
    // takes. Multiplying before dividing keeps the last label exactly on the end of the range:
    // with 5 ticks over 4000 ms the labels stand at 0, 1000, 2000, 3000 and 4000.
    for (int i = 0; i < ticks; ++i)
        labels.append(
            QDateTime::fromMSecsSinceEpoch(first + (last - first) * i / (ticks - 1)).toString(axis->format()));
    return labels;
}

// One line typed without a miss, each key after the time the function gives for it.
void typeLineTimed(Statistics &stats, qint64 &now, const QString &line, const std::function<qint64(QChar)> &interval)
{
    for (int i = 0; i < line.size(); ++i) {
        stats.positionChanged(line, i);
        // As in typeLine, the first character costs nothing, and the function is not even asked
        // about it. A key whose time matters has to stand later in the line too.
        if (i > 0)
            now += interval(line.at(i));
        stats.keyChecked(line.at(i), line.at(i), true);
    }
    stats.lineFinished(line);
}

// How a typist typed some lines: which of a key's presses go wrong (every so many; a negative
// number misses only that one press of it), and how long each key takes.
struct TypedHistory
{
    // The data rows fill this struct by position, so the order of the fields is part of its use: a
    // field put in the middle would shift the values of every row.
    Layout layout = Layout::Russian;
    QStringList lines;
    // One pass types all the lines once, in their order, and ends with a single passCompleted.
    int passes = 0;
    // The count runs over all presses of a character, misses and retyped lines included, and does
    // not restart with a pass: 3 misses presses 3, 6, 9, while -5 misses the fifth press alone. A
    // character that is absent is typed without misses. A positive number must be greater than the
    // times the character occurs in one line, since a missed line is typed again from its start
    // and would otherwise meet a miss on each attempt.
    QHash<QChar, int> missEvery;
    // Milliseconds from the previous key to this one, looked up by the character as typed, so a
    // capital and its small letter have separate entries.
    QHash<QChar, int> intervalMs;
    // Used for each character without an entry in intervalMs.
    int otherIntervalMs = 200;
};

// The keys named in a note such as "Слабые клавиши: ж: 30 % ошибок, щ: 20 % ошибок, 410 мс.".
QString keysNamedIn(const QString &note)
{
    QString keys;
    // A key is one non-blank character between ": " or ", " and another ": ". In the example above
    // ж follows the first colon and щ a comma, while in ", 410 мс" the 4 is followed by a digit,
    // so the result is "жщ". The pattern is static and therefore compiled once.
    static const QRegularExpression named(QStringLiteral("(?:: |, )(\\S): "));
    for (const QRegularExpressionMatch &match : named.globalMatch(note))
        keys += match.captured(1);
    return keys;
}

// Lets two sets of keys be compared whatever order each source lists them in. The argument is
// taken by value because it is sorted in place; the caller's string stays as it was.
QString sortedKeys(QString keys)
{
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Splits on the line ends alone and knows nothing of quoting, so it suits exports whose fields
// hold no line break. A leading byte order mark of three bytes is cut off first; left in, it would
// become part of the first header field.
QStringList csvRows(const QByteArray &csv)
{
    QStringList rows =
        QString::fromUtf8(csv.startsWith("\xEF\xBB\xBF") ? csv.mid(3) : csv).split(QStringLiteral("\r\n"));
    // A file that ends with a line break leaves an empty piece after the split: "a\r\nb\r\n" gives
    // "a", "b" and an empty string. Dropping that one piece makes the size of the list the number
    // of rows.
    if (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    return rows;
}

} // namespace

// What trainingWaitsForTheDictionary puts in the place of the Russian dictionary: the installed
// one, a pipe, or a file one byte over the limit.
enum class DictionaryFile { System, NamedPipe, OverSizeLimit };
// QTest::addColumn and QFETCH carry values through QVariant, which needs the type registered. The
// macro specialises a Qt template and must stand at global scope, hence its place after the
// unnamed namespace.
Q_DECLARE_METATYPE(DictionaryFile)
Q_DECLARE_METATYPE(TypedHistory)

class TstStatisticsWindow : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, and init and cleanup around every test
    // function and every data row. A slot ending in _data fills the table for the slot of the same
    // name, which then runs once for each row.
    void initTestCase() { setUpApplication(*qApp); }
    void keyboardDrawnAfterChangesAsDrawnAfresh();
    void init();
    void cleanup();

    void opensBesideThePracticeWithoutBlockingIt();
    void marksTheNextKey_data();
    void marksTheNextKey();
    void followsAShortPass();
    void chartPointsAreTheRecordedPasses();
    void currentExerciseOnly();
    void exportReadsBack();
    void clearAsksFirst_data();
    void clearAsksFirst();
    void badFileIsNamedAndLeftAlone_data();
    void badFileIsNamedAndLeftAlone();
    void problemGoesWhenWritesResume();
    void exerciseAndPlaceAreRemembered();
    void heatMapShowsErrorRates();
    void typedBeforeTheFileOpensIsKept();
    void speedMapShowsMedianTimes();
    void trainingIsOffered_data();
    void trainingIsOffered();
    void trainingWaitsForTheDictionary_data();
    void trainingWaitsForTheDictionary();
    void clickedKeyIsPinned();
    void pathMarksTheFirstExerciseNotMet();
    void targetsAreKeptInTheFile();
    void storedValuesKeepTheirNames();
    void textsFit();
    void historyTabsGetTheRoom_data();
    void historyTabsGetTheRoom();
    void exerciseNamesAreWholeOrElidedInTheMiddle();
    void accuracyScaleShowsItsChanges_data();
    void accuracyScaleShowsItsChanges();
    void chartCanCountPasses();
    void emptyChartSaysSo();
    void dateLabelsDiffer_data();
    void dateLabelsDiffer();
    void figuresAreReadWithTheirValues();
    void lastPassAfterARestart();
    void columnsAreWhole();
    void weakKeysAreSaidBesideTraining();
    void typistHistoriesNameTheirWeakKeys_data();
    void typistHistoriesNameTheirWeakKeys();
    void newLetterIsSaidSo();
    void tablesHaveHumanNames();
    void keyboardWithoutAMouse();
    void mapFiguresStayClearOfTheCharacters_data();
    void mapFiguresStayClearOfTheCharacters();
    void masteryIsShownByKey();

private:
    // Gives the statistics with their file opened. A second call in the same test stands for the
    // next run of the program: the object is new, but the folder and the clock go on. References
    // and window pointers from the first call are dead after that, which is why many tests keep
    // the first run in a block of its own.
    Statistics &openStatistics();
    // New statistics of the program's folder, with their course, their coach and the window's host.
    void makeStatistics();
    // The errors are only the number reported with the finished pass. No wrong key is sent for
    // them, so a pass with errors set to 2 still has an accuracy of 100 %.
    void recordPass(Statistics &stats, const QStringList &lines, qint64 interval, int errors = 0);
    StatisticsWindow *showWindow(Statistics &stats);

    // Lives through every makeStatistics of a test, so what one run wrote is there for the next to
    // read.
    std::unique_ptr<TemporaryProgramDirectory> m_dir;
    // Answers the modal dialogs a test brings up and keeps their texts; a test that expects no
    // message checks that texts() is empty.
    std::unique_ptr<ModalAnswerer> m_answers;
    // Outlives the main window, whose statistics window shows it.
    classroom::ClassSession m_classSession;
    // The practice's window: it is the transient parent of the statistics window and the owner of
    // the host.
    std::unique_ptr<TfmMain> m_main;
    // The course, the coach and the host are all constructed from this object, so it is replaced
    // together with them and not alone.
    std::unique_ptr<Statistics> m_stats;
    std::unique_ptr<CoursePath> m_course;
    // Built on both the statistics and the course, and therefore released before either.
    std::unique_ptr<Coach> m_coach;
    // Owned by the main window.
    StatisticsWindowHost *m_host = nullptr;
    // The statistics' clock, in milliseconds since the epoch. It stands still until a test moves
    // it, which makes every speed and time exact however slow the machine is.
    qint64 m_now = 0;
};

// The statistics are not made here: a test calls openStatistics itself, after setting up whatever
// the first opening should find, such as another layout or a damaged file.
void TstStatisticsWindow::init()
{
    m_dir = std::make_unique<TemporaryProgramDirectory>();
    m_answers = std::make_unique<ModalAnswerer>();
    m_main = std::make_unique<TfmMain>(m_dir->path());
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    // A fixed local time at ten in the morning. exportReadsBack expects times counted from it, and
    // dateLabelsDiffer relies on the hour to cross midnight.
    m_now = QDateTime(QDate(2026, 5, 4), QTime(10, 0)).toMSecsSinceEpoch();
    // The active layout is shared by the whole process. cleanup puts it back to Desktop, and a
    // test that wants another sets it before it opens the statistics.
    keyboard::setActive(Layout::Russian);
}

void TstStatisticsWindow::cleanup()
{
    // The host goes first although the main window owns it: it was given the statistics, the
    // course and the coach, and these end before the main window does. The rest follows against
    // the order of construction, with the folder last. A test that made no statistics has a null
    // host here, which delete accepts.
    delete m_host;
    m_host = nullptr;
    m_coach.reset();
    m_course.reset();
    m_stats.reset();
    m_main.reset();
    m_answers.reset();
    m_dir.reset();
    keyboard::setActive(Layout::Desktop);
}

void TstStatisticsWindow::makeStatistics()
{
    // What an earlier run in the same test left is taken down from its users to what they use:
    // host, coach, course, statistics. Building then goes the other way. The file is not opened
    // here, which typedBeforeTheFileOpensIsKept needs.
    delete m_host;
    m_coach.reset();
    m_course.reset();
    m_stats.reset();
    // The clock function reads m_now at each call and not its value at construction, so a test
    // makes time pass simply by adding to m_now.
    m_stats = std::make_unique<Statistics>(m_dir->path(), [this] { return m_now; });
    m_course = std::make_unique<CoursePath>(*m_stats, m_dir->path());
    m_coach = std::make_unique<Coach>(*m_stats, *m_course);
    // A raw pointer, since the main window given here is the owner. The four parts handed over are
    // the same objects the tests reach through the members, so a change made through m_coach or
    // m_course shows in the window.
    m_host = new StatisticsWindowHost({*m_stats, *m_course, *m_coach, m_classSession, m_main.get()});
}

Statistics &TstStatisticsWindow::openStatistics()
{
    makeStatistics();
    // A busy timeout is how long SQLite waits for another connection's lock before it gives up.
    // Kept short, it lets problemGoesWhenWritesResume see the failed write soon.
    m_stats->setBusyTimeout(100);
    // The spy has to exist before openDatabase, as it records only what is emitted after it is
    // made. The opening finishes later, through the event loop that wait() runs.
    QSignalSpy opened(m_stats.get(), &Statistics::databaseOpened);
    m_stats->openDatabase();
    // Only a warning, because QVERIFY can return from test functions but not from one that gives
    // back a reference. The test goes on and its own checks tell the failure.
    if (!opened.wait())
        qWarning("the statistics file was not opened");
    return *m_stats;
}

void TstStatisticsWindow::recordPass(Statistics &stats, const QStringList &lines, qint64 interval, int errors)
{
    // The key that finishes the last line completes the pass.
    for (int i = 0; i < lines.size(); ++i) {
        // Lines follow one another at the same pace as the keys within them. "аб" and "вг" at 1000
        // ms put the keys at 0, 1, 2 and 3 s, so the pass takes 3 s; the export test counts on
        // exactly that.
        if (i > 0)
            m_now += interval;
        typeLine(stats, m_now, lines[i], interval);
    }
    // The clock still stands at the last key, so a caller may take m_now right after this as the
    // pass's time.
    stats.passCompleted(errors);
}

StatisticsWindow *TstStatisticsWindow::showWindow(Statistics &)
{
    // The argument is not used: the window shown is that of the host made last, with the
    // statistics it was given. The parameter only makes a caller open the statistics first.
    m_host->show();
    StatisticsWindow *window = m_host->window();
    // Layout, painting and visibility can be checked once the window is exposed. Null, for no
    // window or one that did not appear in time, is caught by the QVERIFY(window) with which
    // nearly every caller goes on.
    if (window && !QTest::qWaitForWindowExposed(window))
        return nullptr;
    return window;
}

void TstStatisticsWindow::opensBesideThePracticeWithoutBlockingIt()
{
    // Set before the statistics window exists, so the palette check below shows that a new window
    // takes over the main window's colour.
    m_main->setFormColor(settings::colorvalue::fromColor(QColor(0x40, 0x80, 0xc0)));
    Statistics &stats = openStatistics();
    StatisticsWindow *window = showWindow(stats);
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(window->isWindow());
    QCOMPARE(window->windowModality(), Qt::NonModal);
    QCOMPARE(window->windowTitle(), QStringLiteral("Статистика"));
    // A widget has a window handle only once its native window was created, so this is checked
    // before the handle is used for the transient parent.
    QVERIFY(window->windowHandle());
    QCOMPARE(window->windowHandle()->transientParent(), m_main->windowHandle());
    QVERIFY(m_main->isEnabled());
    QCOMPARE(window->palette().color(QPalette::Window), QColor(0x40, 0x80, 0xc0));

    // Asked again, the same window comes to the front.
    m_main->activateWindow();
    m_host->show();
    // The pointer comparison and the count below complete each other: the first shows the host
    // kept its window, the second that no further one hangs below the main window.
    QCOMPARE(m_host->window(), window);
    QCOMPARE(m_main->findChildren<StatisticsWindow *>().size(), 1);
    // Activation is up to the window system and comes as an event, so the check is repeated until
    // it holds or the time runs out.
    QTRY_COMPARE(QApplication::activeWindow(), window);

    // The practice goes on while it is open, and closing it changes nothing there.
    m_main->edInput->setFocus();
    QTest::mouseClick(window->findChild<QAbstractButton *>(QStringLiteral("bbClose")), Qt::LeftButton);
    QVERIFY(!window->isVisible());
    QVERIFY(m_main->isEnabled());
    QCOMPARE(m_main->errorCount(), 0);
    QVERIFY(m_main->edInput->text().isEmpty());
}

void TstStatisticsWindow::marksTheNextKey_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<QString>("line");
    // One entry for each number of characters typed, from none to all, so a line of three
    // characters has four. The last is empty: past the end of the line no key is marked.
    QTest::addColumn<QVector<ScanCodes>>("marked");

    // Russian а is on the F key, б on the comma key; capitals take the other hand's Shift.
    QTest::newRow("Russian") << Layout::Russian << QStringLiteral("аБ о")
                             << QVector<ScanCodes>{{scan(evdev::KeyF)},
                                                   {scan(evdev::KeyComma), scan(evdev::KeyLeftShift)},
                                                   {scan(evdev::KeySpace)},
                                                   {scan(evdev::KeyJ)},
                                                   {}};
    // Capital A is a left-hand key and takes the right Shift; here the semicolon is a key of its
    // own, while the Russian layout of the row below needs Shift and 4 for it.
    QTest::newRow("US English") << Layout::UsEnglish << QStringLiteral("A;f")
                                << QVector<ScanCodes>{{scan(evdev::KeyA), scan(evdev::KeyRightShift)},
                                                      {scan(evdev::KeySemicolon)},
                                                      {scan(evdev::KeyF)},
                                                      {}};
    // The line's letters choose the layout, also for its other characters: the Russian ; is
    // Shift and 4.
    QTest::newRow("desktop layout, Russian line")
        << Layout::Desktop << QStringLiteral("; а")
        << QVector<ScanCodes>{
               {scan(evdev::Key4), scan(evdev::KeyRightShift)}, {scan(evdev::KeySpace)}, {scan(evdev::KeyF)}, {}};
    QTest::newRow("desktop layout, English line")
        << Layout::Desktop << QStringLiteral("fa") << QVector<ScanCodes>{{scan(evdev::KeyF)}, {scan(evdev::KeyA)}, {}};
}

void TstStatisticsWindow::marksTheNextKey()
{
    QFETCH(Layout, layout);
    QFETCH(QString, line);
    QFETCH(QVector<ScanCodes>, marked);

    // Overrides the layout set by init, and does so before the statistics and the window are made.
    keyboard::setActive(layout);
    Statistics &stats = openStatistics();
    StatisticsWindow *window = showWindow(stats);
    QVERIFY(window);
    KeyboardView *keyboardView = window->keyboardView();
    // Guards the index below: a row with too few entries fails here instead of reading past the
    // end of the vector.
    QCOMPARE(marked.size(), line.size() + 1);
    for (int typed = 0; typed <= line.size(); ++typed) {
        stats.positionChanged(line, typed);
        QCOMPARE(keyboardView->markedKeys(), marked[typed]);
        // A marked key must also have its place on the drawn keyboard, else the mark would not be
        // seen. This covers the Shift keys and the space as well.
        for (quint32 key : marked[typed])
            QVERIFY(!keyboardView->keyRect(key).isEmpty());
    }
}

void TstStatisticsWindow::followsAShortPass()
{
    Statistics &stats = openStatistics();
    stats.exerciseReplaced(Lesson);
    StatisticsWindow *window = showWindow(stats);
    QVERIFY(window);
    KeyboardView *keyboardView = window->keyboardView();
    // The times below are set from this start and not added up, so the keys fall on 0, 500 and
    // 1000 ms for the first line and on 2000, 2500 and 3000 ms for the second.
    const qint64 start = m_now;

    // а б в on F, comma and D; г д е on U, L and T.
    const QString first = QStringLiteral("абв");
    const ScanCodes firstKeys = {scan(33), scan(51), scan(32)};
    for (int i = 0; i < first.size(); ++i) {
        stats.positionChanged(first, i);
        QCOMPARE(keyboardView->markedKeys(), ScanCodes{firstKeys[i]});
        m_now = start + 500 * i;
        stats.keyChecked(first.at(i), first.at(i), true);
    }
    // Three keys in one second.
    QCOMPARE(figure(window, "stLineSpeed")->text(), QStringLiteral("180 зн/мин"));
    QCOMPARE(figure(window, "stLineAccuracy")->text(), QStringLiteral("100,0 %"));
    stats.lineFinished(first);
    stats.positionChanged(QStringLiteral("где"), 0);
    QCOMPARE(keyboardView->markedKeys(), ScanCodes{scan(22)});
    // A dash stands for a figure without a value. The new line has no key yet, so the speed of the
    // line before must not linger.
    QCOMPARE(figure(window, "stLineSpeed")->text(), QStringLiteral("—"));

    // A miss on г: the practice wipes the input and г is expected again.
    m_now = start + 1500;
    // Half a second after the first line's last key. The wrong key counts as a press and its time
    // belongs to the pass, but it does not count among the right ones.
    stats.keyChecked(u'г', u'п', false);
    stats.positionChanged(QStringLiteral("где"), 0);
    QCOMPARE(keyboardView->markedKeys(), ScanCodes{scan(22)});
    QCOMPARE(figure(window, "stPassErrors")->text(), QStringLiteral("1"));
    const QString second = QStringLiteral("где");
    const ScanCodes secondKeys = {scan(22), scan(38), scan(20)};
    for (int i = 0; i < second.size(); ++i) {
        stats.positionChanged(second, i);
        QCOMPARE(keyboardView->markedKeys(), ScanCodes{secondKeys[i]});
        m_now = start + 2000 + 500 * i;
        stats.keyChecked(second.at(i), second.at(i), true);
    }
    // Seven keys, six right, in 3 s: 120 a minute, 85.7 %.
    QCOMPARE(figure(window, "stPassSpeed")->text(), QStringLiteral("120 зн/мин"));
    QCOMPARE(figure(window, "stPassAccuracy")->text(), QStringLiteral("85,7 %"));
    QCOMPARE(figure(window, "stPassTime")->text(), QStringLiteral("0:03"));
    // The pass is all typed but not yet reported as finished, so there is still no last pass to
    // show.
    QCOMPARE(figure(window, "stLastPassSpeed")->text(), QStringLiteral("—"));
    stats.lineFinished(second);
    stats.passCompleted(1);
    // The next pass begins at its first line again: the figures move to the last pass and those of
    // the current one are empty.
    stats.positionChanged(first, 0);

    QCOMPARE(figure(window, "stLastPassSpeed")->text(), QStringLiteral("120 зн/мин"));
    QCOMPARE(figure(window, "stLastPassAccuracy")->text(), QStringLiteral("85,7 %"));
    QCOMPARE(figure(window, "stLastPassErrors")->text(), QStringLiteral("1"));
    QCOMPARE(figure(window, "stPassSpeed")->text(), QStringLiteral("—"));
    QCOMPARE(keyboardView->markedKeys(), ScanCodes{scan(33)});
    auto *passes = window->findChild<QTableWidget *>(QStringLiteral("tbPasses"));
    QCOMPARE(passes->rowCount(), 1);
    QCOMPARE(passes->item(0, 1)->text(), QStringLiteral("урок 1.rtf"));
    // The columns checked are the lines, the characters, the speed and the errors. Six characters
    // and not seven: the miss is not among them.
    QCOMPARE(passes->item(0, 2)->text(), QStringLiteral("2"));
    QCOMPARE(passes->item(0, 3)->text(), QStringLiteral("6"));
    QCOMPARE(passes->item(0, 5)->text(), QStringLiteral("120"));
    QCOMPARE(passes->item(0, 7)->text(), QStringLiteral("1"));
}

void TstStatisticsWindow::chartPointsAreTheRecordedPasses()
{
    QVector<QPointF> speeds;
    QVector<QPointF> accuracies;
    {
        Statistics &stats = openStatistics();
        stats.exerciseReplaced(Lesson);
        // Five keys a quarter of a second apart: 5 in 1 s, 300 a minute.
        recordPass(stats, {QStringLiteral("абвгд")}, 250);
        // The point's x is the time of the pass's last key, which is where recordPass leaves the
        // clock; it is read before the pause to the next pass is added.
        speeds.append(QPointF(m_now, 300));
        accuracies.append(QPointF(m_now, 100));
        m_now += 60000;
        // Half a second apart: 150 a minute.
        recordPass(stats, {QStringLiteral("абвгд")}, 500);
        speeds.append(QPointF(m_now, 150));
        accuracies.append(QPointF(m_now, 100));
        m_now += 60000;
        // A miss, then two right keys a second apart: 2 right in 2 s, 2 of 3 keys.
        stats.positionChanged(QStringLiteral("аб"), 0);
        // The pass's time starts with this wrong key, so the two right keys at 1 s and 2 s make 2
        // in 2 s, or 60 a minute. The accuracy is 2 of 3 presses, 66.7 %.
        stats.keyChecked(u'а', u'ф', false);
        m_now += 1000;
        stats.keyChecked(u'а', u'а', true);
        m_now += 1000;
        stats.keyChecked(u'б', u'б', true);
        stats.lineFinished(QStringLiteral("аб"));
        stats.passCompleted(1);
        speeds.append(QPointF(m_now, 60));
        accuracies.append(QPointF(m_now, 200.0 / 3));

        StatisticsWindow *window = showWindow(stats);
        QVERIFY(window);
        QCOMPARE(window->progressChart()->speedSeries()->points(), speeds.toList());
        QCOMPARE(window->progressChart()->accuracySeries()->points(), accuracies.toList());
        auto *passes = window->findChild<QTableWidget *>(QStringLiteral("tbPasses"));
        QCOMPARE(passes->rowCount(), 3);
        // Newest first.
        QCOMPARE(passes->item(0, 5)->text(), QStringLiteral("60"));
        QCOMPARE(passes->item(0, 6)->text(), QStringLiteral("66,7 %"));
        QCOMPARE(passes->item(2, 5)->text(), QStringLiteral("300"));
    }
    // The same passes come back from the file in the next run.
    Statistics &again = openStatistics();
    // A file that could not be opened would give an empty chart; checked first, it fails with the
    // real cause.
    QVERIFY(again.isRecording());
    StatisticsWindow *window = showWindow(again);
    QVERIFY(window);
    QCOMPARE(window->progressChart()->speedSeries()->points(), speeds.toList());
    QCOMPARE(window->progressChart()->accuracySeries()->points(), accuracies.toList());
}

void TstStatisticsWindow::currentExerciseOnly()
{
    Statistics &stats = openStatistics();
    stats.exerciseReplaced(QStringLiteral("/a.rtf"));
    recordPass(stats, {QStringLiteral("аб")}, 1000);
    m_now += 1000;
    recordPass(stats, {QStringLiteral("аб")}, 1000);
    m_now += 1000;
    stats.exerciseReplaced(QStringLiteral("/b.rtf"));
    recordPass(stats, {QStringLiteral("абв")}, 500);
    // Kept for the chart point expected below: "абв" at 500 ms takes 1 s, which is 180 a minute at
    // this time.
    const qint64 lastAt = m_now;

    StatisticsWindow *window = showWindow(stats);
    QVERIFY(window);
    auto *exercises = window->findChild<QComboBox *>(QStringLiteral("cbExercises"));
    auto *passes = window->findChild<QTableWidget *>(QStringLiteral("tbPasses"));
    QCOMPARE(window->progressChart()->speedSeries()->count(), 3);
    QCOMPARE(passes->rowCount(), 3);
    // The second entry limits the chart and the table to the current exercise, here the one pass
    // of b.rtf out of three.
    exercises->setCurrentIndex(1);
    QCOMPARE(window->progressChart()->speedSeries()->points(), (QList<QPointF>{QPointF(lastAt, 180)}));
    QCOMPARE(passes->rowCount(), 1);
    QCOMPARE(passes->item(0, 1)->text(), QStringLiteral("b.rtf"));
    // Made in the program: an exercise of its own.
    stats.exerciseReplaced(QString());
    // The choice stays while the current exercise changes. An empty path is an exercise in its own
    // right without passes yet, so the chart empties and does not fall back to all passes.
    QCOMPARE(window->progressChart()->speedSeries()->count(), 0);
}

void TstStatisticsWindow::exportReadsBack()
{
    Statistics &stats = openStatistics();
    stats.exerciseReplaced(Lesson);
    recordPass(stats, {QStringLiteral("абвгд")}, 250);
    // One minute between the passes, which the second row's time shows: 1 s for the first pass,
    // then 60 s, then 3 s for four keys, 64 s after the start.
    m_now += 60000;
    stats.exerciseReplaced(QString());
    recordPass(stats, {QStringLiteral("аб"), QStringLiteral("вг")}, 1000, 2);
    StatisticsWindow *window = showWindow(stats);
    QVERIFY(window);

    const QString target = m_dir->filePath(QStringLiteral("история.csv"));
    // The handler runs while the file dialog is open and captures the path by value, so it depends
    // on nothing local to this function.
    m_answers->setDialogHandler([target](QWidget *dialog) { chooseFile(dialog, target); });
    QTest::mouseClick(window->findChild<QAbstractButton *>(QStringLiteral("bbExport")), Qt::LeftButton);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // No message box came up, so the export reported no trouble.
    QVERIFY(m_answers->texts().isEmpty());

    const QStringList rows = csvRows(m_dir->readFile(QStringLiteral("история.csv")));
    QCOMPARE(rows.size(), 3);
    QVERIFY(rows[0].startsWith(QStringLiteral("Дата,Упражнение,Строк,Знаков,")));
    // 10:00:00 plus the 1 s of the first pass; the second starts 60 s after that and its four
    // keys are 1 s apart: 4 right keys in 3 s.
    QCOMPARE(rows[1], QStringLiteral("2026-05-04 10:00:01,урок 1.rtf,1,5,1.0,300.0,100.0,0"));
    // The oldest pass comes first here, while the table in the window starts with the newest. The
    // two errors are the reported number alone: without a wrong key sent, the accuracy is 100.0.
    QCOMPARE(rows[2], QStringLiteral("2026-05-04 10:01:04,своё упражнение,2,4,3.0,80.0,100.0,2"));
}

void TstStatisticsWindow::clearAsksFirst_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("yes") << QMessageBox::Yes;
    QTest::newRow("no") << QMessageBox::No;
}

void TstStatisticsWindow::clearAsksFirst()
{
    QFETCH(QMessageBox::StandardButton, answer);
    const bool cleared = answer == QMessageBox::Yes;
    {
        Statistics &stats = openStatistics();
        stats.positionChanged(QStringLiteral("аб"), 0);
        // One miss on а before the line is typed gives the weak-key table its single row, so the
        // test sees the key counts go as well as the passes.
        stats.keyChecked(u'а', u'ф', false);
        recordPass(stats, {QStringLiteral("аб")}, 1000);
        StatisticsWindow *window = showWindow(stats);
        QVERIFY(window);
        auto *weakKeys = window->findChild<QTableWidget *>(QStringLiteral("tbWeakKeys"));
        QCOMPARE(weakKeys->rowCount(), 1);

        m_answers->setQuestionAnswer(answer);
        QTest::mouseClick(window->findChild<QAbstractButton *>(QStringLiteral("bbClear")), Qt::LeftButton);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        // One question and no second message, whichever way it is answered.
        QCOMPARE(m_answers->texts().size(), 1);
        QCOMPARE(window->progressChart()->speedSeries()->count(), cleared ? 0 : 1);
        QCOMPARE(weakKeys->rowCount(), cleared ? 0 : 1);
        QCOMPARE(stats.history().passes().isEmpty(), cleared);
    }
    // Reads the file anew: the window's empty tables alone would not show that the stored history
    // is gone, nor, after a no, that it is still there.
    Statistics &again = openStatistics();
    QCOMPARE(again.history().passes().isEmpty(), cleared);
    QCOMPARE(again.history().keyCounts().isEmpty(), cleared);
}

void TstStatisticsWindow::badFileIsNamedAndLeftAlone_data()
{
    QTest::addColumn<QStringList>("statements"); // run on a file of the program's; none for garbage
    QTest::addColumn<QString>("reason");
    QTest::newRow("garbage") << QStringList() << QStringLiteral("не является файлом статистики");
    QTest::newRow("negative schema version")
        << QStringList{QStringLiteral("PRAGMA user_version = -1")} << QStringLiteral("не является файлом статистики");
    QTest::newRow("another program's application id")
        << QStringList{QStringLiteral("PRAGMA application_id = 7")} << QStringLiteral("не является файлом статистики");
    QTest::newRow("its passes table gone")
        << QStringList{QStringLiteral("DROP TABLE passes")} << QStringLiteral("повреждён (нет таблицы passes)");
}

void TstStatisticsWindow::badFileIsNamedAndLeftAlone()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, reason);
    const QString file = m_dir->filePath(QStringLiteral("statistics.sqlite"));
    // Without statements the file is plain text under the statistics file's name. Otherwise the
    // program writes a good file first and the statements then spoil one thing in it, so the
    // refusal can only come from that.
    if (statements.isEmpty()) {
        m_dir->writeFile(QStringLiteral("statistics.sqlite"), QByteArray("Paltsekhod statistics? No.\n").repeated(200));
    } else {
        {
            Statistics &first = openStatistics();
            recordPass(first, {QStringLiteral("абв")}, 500);
            // The pass must be in the file before the raw connection opens it, or the two would
            // work on it at the same time.
            first.waitForWrites();
            m_stats.reset();
        }
        {
            // The connection object lives in a block of its own: Qt warns and may leave queries
            // unusable when removeDatabase is called while a QSqlDatabase or QSqlQuery of that
            // connection still exists.
            QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
            raw.setDatabaseName(file);
            QVERIFY(raw.open());
            for (const QString &statement : std::as_const(statements))
                QVERIFY(QSqlQuery(raw).exec(statement));
            raw.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    }
    // Every byte of the refused file, to be compared at the end. Opening it, recording a pass and
    // closing the window must leave it untouched.
    const QByteArray before = m_dir->readFile(QStringLiteral("statistics.sqlite"));
    {
        Statistics &stats = openStatistics();
        QVERIFY(!stats.isRecording());
        QVERIFY(stats.problem().contains(QDir::toNativeSeparators(file)));
        QVERIFY2(stats.problem().contains(reason), qPrintable(stats.problem()));
        StatisticsWindow *window = showWindow(stats);
        QVERIFY(window);
        auto *problem = window->findChild<QLabel *>(QStringLiteral("lbProblem"));
        QVERIFY(problem->isVisible());
        QCOMPARE(problem->text(), stats.problem());
        // With nothing recorded to the file there is nothing to clear in it, so the button is off.
        QVERIFY(!window->findChild<QAbstractButton *>(QStringLiteral("bbClear"))->isEnabled());

        // The figures of this run are still there.
        recordPass(stats, {QStringLiteral("абв")}, 500);
        QCOMPARE(figure(window, "stLastPassSpeed")->text(), QStringLiteral("180 зн/мин"));
        QCOMPARE(window->progressChart()->speedSeries()->count(), 1);
        // Any write still on its way would land before the comparison below and be caught by it.
        stats.waitForWrites();
    }
    QCOMPARE(m_dir->readFile(QStringLiteral("statistics.sqlite")), before);
}

// A write that fails is said; once the file takes writes again, the window says nothing more
// of it. Another program's lock stands for any passing trouble, a full disk among them.
void TstStatisticsWindow::problemGoesWhenWritesResume()
{
    Statistics &stats = openStatistics();
    QVERIFY(stats.isRecording());
    StatisticsWindow *window = showWindow(stats);
    QVERIFY(window);
    auto *problem = window->findChild<QLabel *>(QStringLiteral("lbProblem"));
    QVERIFY(!problem->isVisible());
    {
        QSqlDatabase locker = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("locker"));
        locker.setDatabaseName(m_dir->filePath(QStringLiteral("statistics.sqlite")));
        QVERIFY(locker.open());
        // An exclusive transaction keeps other connections from writing until it ends, so the pass
        // recorded next cannot be stored.
        QVERIFY(QSqlQuery(locker).exec(QStringLiteral("BEGIN EXCLUSIVE")));
        recordPass(stats, {QStringLiteral("абв")}, 500);
        // The writes are over after this, failed ones included, but the news of it reaches the
        // window through the event loop, hence the repeated check below.
        stats.waitForWrites();
        QTRY_VERIFY(problem->isVisible());
        QVERIFY2(stats.problem().contains(QStringLiteral("занят другой программой")), qPrintable(stats.problem()));
        QCOMPARE(problem->text(), stats.problem());
        // Gives up the lock. The problem stays on show until a later write succeeds, which is the
        // next pass.
        QVERIFY(QSqlQuery(locker).exec(QStringLiteral("COMMIT")));
        locker.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("locker"));
    // This write goes through and takes the message back. The window's label is waited for, and
    // after that the problem's text must be empty too.
    recordPass(stats, {QStringLiteral("где")}, 500);
    stats.waitForWrites();
    QTRY_VERIFY(!problem->isVisible());
    QCOMPARE(stats.problem(), QString());
    QVERIFY(stats.isRecording());
}

void TstStatisticsWindow::exerciseAndPlaceAreRemembered()
{
    const QRect place(150, 120, 700, 720);
    {
        Statistics &stats = openStatistics();
        stats.exerciseReplaced(Lesson);
        StatisticsWindow *window = showWindow(stats);
        QVERIFY(window);
        window->setGeometry(place);
        // The window system may move or size the window a little later than asked, and closing it
        // earlier would leave another place to be remembered.
        QTRY_COMPARE(window->geometry(), place);
        window->close();
    }
    // The next run gets no word of the exercise it starts with, which is the one kept.
    Statistics &stats = openStatistics();
    // No exerciseReplaced before this pass: its exercise can only come from what the run before
    // stored.
    recordPass(stats, {QStringLiteral("аб")}, 1000);
    QCOMPARE(stats.history().passes().last().exercise, Lesson);
    StatisticsWindow *window = showWindow(stats);
    QVERIFY(window);
    QCOMPARE(window->geometry(), place);
}

void TstStatisticsWindow::heatMapShowsErrorRates()
{
    Statistics &stats = openStatistics();
    // а missed once (as ф) in three keys; о never missed.
    stats.positionChanged(QStringLiteral("аао"), 0);
    // With the two presses of the line below, а has 3 presses and 1 miss. The same miss later
    // shows in the weak-key table as "ф (1)", the key struck instead and how often.
    stats.keyChecked(u'а', u'ф', false);
    typeLine(stats, m_now, QStringLiteral("аао"), 300);
    StatisticsWindow *window = showWindow(stats);
    QVERIFY(window);
    KeyboardView *keyboardView = window->keyboardView();
    const quint32 keyOfA = scan(evdev::KeyF);
    const quint32 keyOfO = scan(evdev::KeyJ);
    const quint32 unusedKey = scan(evdev::KeySemicolon);

    QCOMPARE(keyboardView->mode(), KeyboardView::Mode::Fingers);
    // Taken before the map is switched on, to be compared with the map's colour for the same key.
    const QColor fingerColorOfA = keyboardView->keyColor(keyOfA);
    QTest::mouseClick(window->findChild<QCheckBox *>(QStringLiteral("cbHeatMap")), Qt::LeftButton);
    QCOMPARE(keyboardView->mode(), KeyboardView::Mode::Errors);
    QVERIFY(keyboardView->errorRate(keyOfA).has_value());
    // The pointer-like access needs a value, which the line before has made sure of.
    QCOMPARE(*keyboardView->errorRate(keyOfA), 1.0 / 3);
    QCOMPARE(*keyboardView->errorRate(keyOfO), 0.0);
    // No rate at all, as opposed to the 0.0 of о: a key not typed must be told apart from one
    // typed without a miss, also in its colour.
    QVERIFY(!keyboardView->errorRate(unusedKey).has_value());
    QVERIFY(keyboardView->keyColor(keyOfA) != keyboardView->keyColor(keyOfO));
    QVERIFY(keyboardView->keyColor(keyOfA) != keyboardView->keyColor(unusedKey));
    QVERIFY(keyboardView->keyColor(keyOfA) != fingerColorOfA);

    auto *weakKeys = window->findChild<QTableWidget *>(QStringLiteral("tbWeakKeys"));
    QCOMPARE(weakKeys->rowCount(), 1);
    QCOMPARE(weakKeys->item(0, 0)->text(), QStringLiteral("а"));
    QCOMPARE(weakKeys->item(0, 1)->text(), QStringLiteral("1"));
    QCOMPARE(weakKeys->item(0, 2)->text(), QStringLiteral("3"));
    QCOMPARE(weakKeys->item(0, 4)->text(), QStringLiteral("ф (1)"));
}

void TstStatisticsWindow::typedBeforeTheFileOpensIsKept()
{
    {
        Statistics &stats = openStatistics();
        stats.exerciseReplaced(QStringLiteral("/a.rtf"));
        recordPass(stats, {QStringLiteral("аб")}, 1000);
    }
    // Puts the passes of the two runs at different times, the later one being the one typed before
    // the file is read.
    m_now += 60000;
    makeStatistics();
    // A pass and a miss before the file is read; then what the file holds comes first.
    m_stats->exerciseReplaced(QStringLiteral("/b.rtf"));
    // A single miss outside a finished line, to show that key counts made before the opening are
    // merged just as passes are.
    m_stats->keyChecked(u'ж', u'э', false);
    recordPass(*m_stats, {QStringLiteral("вг")}, 500);
    QSignalSpy opened(m_stats.get(), &Statistics::databaseOpened);
    m_stats->openDatabase();
    QVERIFY(opened.wait());
    // The pass from the file and the one typed before it was read. The stored one must come first,
    // as the history is in the order of time and not of arrival.
    QCOMPARE(m_stats->history().passes().size(), 2);
    QCOMPARE(m_stats->history().passes().first().exercise, QStringLiteral("/a.rtf"));
    QCOMPARE(m_stats->history().passes().last().exercise, QStringLiteral("/b.rtf"));
    QCOMPARE(m_stats->history().tally(u'ж').errors, 1);

    // And it was written.
    Statistics &again = openStatistics();
    QCOMPARE(again.history().passes().size(), 2);
    QCOMPARE(again.history().passes().last().exercise, QStringLiteral("/b.rtf"));
    QCOMPARE(again.history().tally(u'ж').errors, 1);
    // The exercise named last is the one the next run starts with.
    recordPass(again, {QStringLiteral("д")}, 500);
    QCOMPARE(again.history().passes().last().exercise, QStringLiteral("/b.rtf"));
}

void TstStatisticsWindow::speedMapShowsMedianTimes()
{
    Statistics &stats = openStatistics();
    // а: 200, 200, then 500 three times, a median of 500; о: 200 once.
    typeLine(stats, m_now, QStringLiteral("оаоа"), 200);
    // A pause before a line is no typing time: the а that starts the next line is not counted with
    // 3000 ms. So а has the five times 200, 200, 500, 500, 500, whose middle one is 500.
    m_now += 3000;
    typeLine(stats, m_now, QStringLiteral("аааа"), 500);
    StatisticsWindow *window = showWindow(stats);
    QVERIFY(window);
    KeyboardView *keyboardView = window->keyboardView();
    const quint32 keyOfA = scan(evdev::KeyF);
    const quint32 keyOfO = scan(evdev::KeyJ);
    auto *errorsMap = window->findChild<QCheckBox *>(QStringLiteral("cbHeatMap"));
    auto *speedMap = window->findChild<QCheckBox *>(QStringLiteral("cbSpeedMap"));
    QVERIFY(speedMap);

    QTest::mouseClick(errorsMap, Qt::LeftButton);
    QCOMPARE(keyboardView->mode(), KeyboardView::Mode::Errors);
    // One map at a time.
    QTest::mouseClick(speedMap, Qt::LeftButton);
    QCOMPARE(keyboardView->mode(), KeyboardView::Mode::Speed);
    QVERIFY(!errorsMap->isChecked());
    QCOMPARE(keyboardView->medianMs(keyOfA), std::optional<int>(500));
    QCOMPARE(keyboardView->medianMs(keyOfO), std::optional<int>(200));
    // No median for a key without times, just as there is no error rate for a key not typed.
    QVERIFY(!keyboardView->medianMs(scan(evdev::KeySemicolon)).has_value());
    QVERIFY(keyboardView->keyColor(keyOfA) != keyboardView->keyColor(keyOfO));
    // Unchecking the last map brings back the finger colours.
    QTest::mouseClick(speedMap, Qt::LeftButton);
    QCOMPARE(keyboardView->mode(), KeyboardView::Mode::Fingers);

    // Only а has times enough for the table.
    auto *slowKeys = window->findChild<QTableWidget *>(QStringLiteral("tbSlowKeys"));
    QVERIFY(slowKeys);
    // а with five times is listed and о with its one is not: a single time says too little to call
    // a key slow.
    QCOMPARE(slowKeys->rowCount(), 1);
    QCOMPARE(slowKeys->item(0, 0)->text(), QStringLiteral("а"));
    QCOMPARE(slowKeys->item(0, 1)->text(), QStringLiteral("500"));
    QCOMPARE(slowKeys->item(0, 2)->text(), QStringLiteral("5"));
    // а after а: 500 three times.
    auto *slowPairs = window->findChild<QTableWidget *>(QStringLiteral("tbSlowPairs"));
    QCOMPARE(slowPairs->rowCount(), 1);
    QCOMPARE(slowPairs->item(0, 0)->text(), QStringLiteral("а → а"));
    QCOMPARE(slowPairs->item(0, 1)->text(), QStringLiteral("500"));
}

void TstStatisticsWindow::trainingIsOffered_data()
{
    QTest::addColumn<bool>("withDictionary");
    QTest::addColumn<QString>("sourceText");
    // The word table built into the program comes before any dictionary.
    QTest::newRow("system dictionary") << true << QStringLiteral("частых слов");
    QTest::newRow("no dictionary") << false << QStringLiteral("частых слов");
}

void TstStatisticsWindow::trainingIsOffered()
{
    QFETCH(bool, withDictionary);
    QFETCH(QString, sourceText);
    // The row needs the system's dictionary; without it the test stops here with the name of the
    // package it lacks.
    if (withDictionary)
        QVERIFY2(QFileInfo::exists(QStringLiteral("/usr/share/hunspell/ru_RU.dic")), "hunspell-ru is installed");

    Statistics &stats = openStatistics();
    // Declared for the whole test, so that the empty folder exists for as long as the coach may
    // look into it.
    QTemporaryDir empty;
    if (!withDictionary)
        m_coach->setDictionaryFolder(empty.path());
    // The seed fixes the random choices, so the exercise and with it the checks on its lines are
    // the same in every run.
    m_coach->setTrainingSeed(7);
    typeWithWeakZhe(stats, m_now);
    StatisticsWindow *window = showWindow(stats);
    QVERIFY(window);
    // In place before the click, since the offer may come during the click itself or only after a
    // file was read.
    QSignalSpy offered(m_coach.get(), &Coach::exerciseOffered);
    auto *training = window->findChild<QPushButton *>(QStringLiteral("bbTraining"));
    QVERIFY(training);
    QCOMPARE(training->text(), QStringLiteral("Тренировка"));
    QCOMPARE(training->toolTip(), QStringLiteral("Упражнение из ваших слабых и медленных клавиш"));
    QTest::mouseClick(training, Qt::LeftButton);

    // The dictionary may still be being read.
    QTRY_COMPARE(offered.count(), 1);
    // The signal carries the lines first and the exercise's name second.
    const QStringList lines = offered.first().at(0).toStringList();
    QCOMPARE(offered.first().at(1).toString(), QStringLiteral("Тренировка: ж"));
    QCOMPARE(lines.size(), 10);
    for (const QString &line : lines) {
        QVERIFY(!line.isEmpty() && line.size() <= 70);
        QVERIFY(line.contains(u'ж'));
    }
    auto *note = window->findChild<QLabel *>(QStringLiteral("lbTraining"));
    QVERIFY2(note->text().contains(sourceText), qPrintable(note->text()));
    QCOMPARE(m_coach->trainingSource(), note->text());
    // The 50 misses in 200 presses of typeWithWeakZhe.
    QCOMPARE(m_coach->trainingReasons(), QStringList{QStringLiteral("ж: 25 % ошибок")});
}

void TstStatisticsWindow::trainingWaitsForTheDictionary_data()
{
    QTest::addColumn<DictionaryFile>("dictionary");
    QTest::addColumn<QString>("sourceText"); // %1 stands for the dictionary's path
    QTest::newRow("system dictionary") << DictionaryFile::System << QStringLiteral("Упражнение из слов словаря.");
    QTest::newRow("a named pipe for the dictionary")
        << DictionaryFile::NamedPipe
        << QStringLiteral("Упражнение из сочетаний букв: Словарь %1 не является обычным файлом.");
    QTest::newRow("a dictionary over 64 MB")
        << DictionaryFile::OverSizeLimit << QStringLiteral("Упражнение из сочетаний букв: Словарь %1 больше 64 МБ.");
}

// The dictionary is read on a worker thread: "Тренировка" says that it waits for it, and the
// exercise follows once the words are there. A named pipe, which no writer ever fills, or a
// huge file is refused without waiting.
void TstStatisticsWindow::trainingWaitsForTheDictionary()
{
    QFETCH(DictionaryFile, dictionary);
    QFETCH(QString, sourceText);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QString dictionaryFolder = folder.path();
    const QString dic = folder.filePath(QStringLiteral("ru_RU.dic"));
    // Each case leaves ru_RU.dic in the state its row is about. In the two refused cases the real
    // .aff file is copied beside it, so the refusal comes from the .dic file and not from a
    // missing companion.
    switch (dictionary) {
    case DictionaryFile::System:
        QVERIFY2(QFileInfo::exists(QStringLiteral("/usr/share/hunspell/ru_RU.dic")), "hunspell-ru is installed");
        dictionaryFolder = QStringLiteral("/usr/share/hunspell");
        break;
    case DictionaryFile::NamedPipe:
        QVERIFY(
            QFile::copy(QStringLiteral("/usr/share/hunspell/ru_RU.aff"), folder.filePath(QStringLiteral("ru_RU.aff"))));
        // Opening a pipe for reading blocks until someone opens it for writing, and nobody does
        // here. Read like an ordinary file, it would hold the worker for good.
        QCOMPARE(::mkfifo(QFile::encodeName(dic).constData(), 0600), 0);
        break;
    case DictionaryFile::OverSizeLimit: {
        QVERIFY(
            QFile::copy(QStringLiteral("/usr/share/hunspell/ru_RU.aff"), folder.filePath(QStringLiteral("ru_RU.aff"))));
        QFile file(dic);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("100\nдом\n") > 0);
        // One byte over 64 MB. The file starts with a proper count and word, so its size is the
        // one thing wrong with it; growing it with resize spares the test from writing that much.
        QVERIFY(file.resize(qint64(64) * 1024 * 1024 + 1));
        break;
    }
    }

    Statistics &stats = openStatistics();
    m_coach->setTrainingSeed(5);
    stats.positionChanged(QStringLiteral("жара"), 0);
    StatisticsWindow *window = showWindow(stats);
    QVERIFY(window);
    auto *training = window->findChild<QPushButton *>(QStringLiteral("bbTraining"));
    auto *note = window->findChild<QLabel *>(QStringLiteral("lbTraining"));
    // Counts from before the click, so that the zero checked after it means something.
    QSignalSpy offered(m_coach.get(), &Coach::exerciseOffered);
    // Set only now, so that nothing is read before the click; the dictionary, not the word table.
    m_coach->setWordTablesUsed(false);
    m_coach->setDictionaryFolder(dictionaryFolder);
    training->click();
    // click() runs its handlers and returns without going through the event loop, so the worker's
    // result cannot have arrived yet. The note about waiting must already be there at this moment.
    QCOMPARE(offered.count(), 0);
    QCOMPARE(note->text(), QStringLiteral("Словарь читается: упражнение будет готово через миг."));
    QVERIFY(!m_coach->isTrainingReady());

    QTRY_COMPARE(offered.count(), 1);
    QCOMPARE(offered.first().at(0).toStringList().size(), 10);
    // Only the two refusals name the file. The system row has no place marker, and calling arg on
    // it would print a warning.
    QCOMPARE(note->text(), sourceText.contains(QLatin1String("%1")) ? sourceText.arg(dic) : sourceText);
    QVERIFY(m_coach->isTrainingReady());
    // Read once: the next exercise comes at once.
    training->click();
    // Checked without waiting: the words, or the refusal, are kept, and the second offer is made
    // within the click.
    QCOMPARE(offered.count(), 2);
}

void TstStatisticsWindow::clickedKeyIsPinned()
{
    Statistics &stats = openStatistics();
    stats.positionChanged(QStringLiteral("аб"), 0);
    m_coach->setTrainingSeed(3);
    StatisticsWindow *window = showWindow(stats);
    QVERIFY(window);
    KeyboardView *keyboardView = window->keyboardView();
    // щ is on the O key in the Russian layout.
    const QRect keyOfShch = keyboardView->keyRect(scan(evdev::KeyO));
    QVERIFY(!keyOfShch.isEmpty());
    // A pixel in the middle of the key's upper edge, two rows down, where the frame runs and no
    // label is drawn. It is compared with the same spot once the key is pinned.
    const QColor frameBefore = keyboardView->grab().toImage().pixelColor(keyOfShch.topLeft()
                                                                         + QPoint(keyOfShch.width() / 2, 2));

    QTest::mouseClick(keyboardView, Qt::LeftButton, {}, keyOfShch.center());
    QCOMPARE(window->pinnedCharacter(), QChar(u'щ'));
    auto *note = window->findChild<QLabel *>(QStringLiteral("lbTraining"));
    QVERIFY2(note->text().contains(QStringLiteral("щ")), qPrintable(note->text()));
    // The pinned key is drawn otherwise.
    const QColor frameAfter = keyboardView->grab().toImage().pixelColor(keyOfShch.topLeft()
                                                                        + QPoint(keyOfShch.width() / 2, 2));
    QVERIFY(frameAfter != frameBefore);

    // Pinned, it alone is practised, also without any history.
    QSignalSpy offered(m_coach.get(), &Coach::exerciseOffered);
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("bbTraining")), Qt::LeftButton);
    QTRY_COMPARE(offered.count(), 1);
    QCOMPARE(offered.first().at(1).toString(), QStringLiteral("Тренировка: щ"));
    // Counts щ against all characters but spaces. The check after the loop wants more than one in
    // twenty: 30 among 500 pass, as 600 is more than 500, while 25 among 500 do not.
    int shch = 0;
    int letters = 0;
    for (const QString &line : offered.first().at(0).toStringList()) {
        shch += int(line.count(u'щ'));
        letters += int(line.size() - line.count(u' '));
    }
    // щ is about 0.4 % of Russian text; pinned, it is far more.
    QVERIFY2(shch * 20 > letters, qPrintable(QStringLiteral("%1 of %2").arg(shch).arg(letters)));

    // Clicking it again lets it go: a warm-up of ordinary words. The note's new text may have
    // moved the keyboard.
    QTest::mouseClick(keyboardView, Qt::LeftButton, {}, keyboardView->keyRect(scan(evdev::KeyO)).center());
    QVERIFY(window->pinnedCharacter().isNull());
    QVERIFY(!note->text().contains(QStringLiteral("Закреплена")));
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("bbTraining")), Qt::LeftButton);
    // Compared at once, with no waiting: the words were read for the first exercise, so this one
    // comes with the click.
    QCOMPARE(offered.count(), 2);
    QCOMPARE(offered.last().at(1).toString(), QStringLiteral("Тренировка"));
    // A key without a character pins nothing.
    QTest::mouseClick(keyboardView, Qt::LeftButton, {}, keyboardView->keyRect(scan(evdev::KeyLeftShift)).center());
    QVERIFY(window->pinnedCharacter().isNull());
}

void TstStatisticsWindow::pathMarksTheFirstExerciseNotMet()
{
    // Three exercises for the Russian layout and one for the English, which must stay out of the
    // table while the Russian layout is in use.
    const QStringList names = {QStringLiteral("ru-1-home-row.txt"), QStringLiteral("ru-2-top-row.txt"),
                               QStringLiteral("ru-3-bottom-row.txt"), QStringLiteral("en-1-home-row.txt")};
    for (const QString &name : names)
        m_dir->writeFile(QStringLiteral("exercises/") + name, "фыва\r\n");
    const QString exercises = m_dir->filePath(QStringLiteral("exercises/"));
    Statistics &stats = openStatistics();
    // ru-1: 100 % at 1200 зн/мин, met. ru-2: 100 % but 60 зн/мин; then 4 correct keys in 0.4 s
    // (600 зн/мин) with 2 misses in 6 keys.
    stats.exerciseReplaced(exercises + names[0]);
    // Two keys 100 ms apart are 1200 a minute. In the same way 2000 ms gives ru-2 its 60 a minute
    // and 3000 ms gives ru-3 its 40.
    recordPass(stats, {QStringLiteral("аб")}, 100);
    stats.exerciseReplaced(exercises + names[1]);
    recordPass(stats, {QStringLiteral("аб")}, 2000);
    stats.positionChanged(QStringLiteral("аб"), 0);
    stats.keyChecked(u'а', u'ф', false);
    stats.keyChecked(u'а', u'ф', false);
    // From the misses to the first right key, then three more steps of 100 ms: four right keys in
    // 0.4 s make 600 a minute, with an accuracy of 4 in 6. This pass is faster than the one before
    // but less accurate, so neither alone reaches both targets.
    m_now += 100;
    typeLine(stats, m_now, QStringLiteral("абвг"), 100);
    stats.passCompleted(2);
    // Another folder's file of the same name counts too.
    stats.exerciseReplaced(QStringLiteral("/elsewhere/") + names[2]);
    recordPass(stats, {QStringLiteral("аб")}, 3000);

    StatisticsWindow *window = showWindow(stats);
    QVERIFY(window);
    auto *path = window->findChild<QTableWidget *>(QStringLiteral("tbPath"));
    QVERIFY(path);
    // The Russian layout's exercises only, in their order.
    QCOMPARE(path->rowCount(), 3);
    for (int row = 0; row < 3; ++row)
        QCOMPARE(path->item(row, 0)->text(), names[row]);
    // The number of passes of the exercise; the last column tells whether its goal is reached.
    QCOMPARE(path->item(0, 1)->text(), QStringLiteral("1"));
    QCOMPARE(path->item(0, 4)->text(), QStringLiteral("достигнута"));
    QCOMPARE(path->item(1, 1)->text(), QStringLiteral("2"));
    // The best speed and the best accuracy of ru-2 come from different passes.
    QCOMPARE(path->item(1, 2)->text(), QStringLiteral("600 зн/мин"));
    QCOMPARE(path->item(1, 3)->text(), QStringLiteral("100,0 %"));
    QCOMPARE(path->item(1, 4)->text(), QStringLiteral("следующее"));
    QVERIFY(path->item(1, 0)->font().bold());
    QVERIFY(!path->item(2, 0)->font().bold());

    QSignalSpy chosen(m_coach.get(), &Coach::exerciseFileOffered);
    auto *start = window->findChild<QPushButton *>(QStringLiteral("bbStart"));
    QVERIFY(start->isEnabled());
    QTest::mouseClick(start, Qt::LeftButton);
    QCOMPARE(chosen.count(), 1);
    // Compared as QFileInfo, so that two spellings of the same path count as equal.
    QCOMPARE(QFileInfo(chosen.first().at(0).toString()), QFileInfo(exercises + names[1]));

    // A lower speed target: ru-2's first pass (60 зн/мин, 100 %) meets it, and so does ru-3's (40).
    auto *speed = window->findChild<QSpinBox *>(QStringLiteral("sbTargetSpeed"));
    speed->setFocus();
    // The old number is selected so that the typed digits replace it and are not added to it.
    speed->selectAll();
    QTest::keyClicks(speed, "40");
    QCOMPARE(speed->value(), 40);
    QCOMPARE(path->item(1, 4)->text(), QStringLiteral("достигнута"));
    // The speed of ru-3 is exactly 40, so reaching the target is enough and exceeding it is not
    // asked. With all three met, the start button has nothing left to offer.
    QCOMPARE(path->item(2, 4)->text(), QStringLiteral("достигнута"));
    QVERIFY(!start->isEnabled());
}

// The values the file keeps for the course, the training and the window, as another program
// reading the file finds them.
void TstStatisticsWindow::storedValuesKeepTheirNames()
{
    Statistics &stats = openStatistics();
    m_coach->setTrainingSeed(7);
    typeWithWeakZhe(stats, m_now);
    StatisticsWindow *window = showWindow(stats);
    QVERIFY(window);
    QSignalSpy offered(m_coach.get(), &Coach::exerciseOffered);
    // Training is asked for so that a focus is chosen and stored; ж is the weak key of the typed
    // history.
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("bbTraining")), Qt::LeftButton);
    QTRY_COMPARE(offered.count(), 1);
    auto *accuracy = window->findChild<QSpinBox *>(QStringLiteral("sbTargetAccuracy"));
    accuracy->setFocus();
    // One step up from the default of 96, which gives the 97 expected in the file.
    QTest::keyClick(accuracy, Qt::Key_Up);
    auto *speed = window->findChild<QSpinBox *>(QStringLiteral("sbTargetSpeed"));
    speed->setFocus();
    speed->selectAll();
    QTest::keyClicks(speed, "250");
    window->close();
    // Read after the window was closed, to be the measure for what the file holds in base64.
    const QByteArray geometry = window->saveGeometry();
    QVERIFY(!geometry.isEmpty());

    // Reads the settings table through a connection of its own, not through the Statistics class,
    // so the names and the text form of the values are checked as they stand in the file. Should
    // the file not open, the hash is empty and the comparisons fail.
    const auto storedValues = [this](Statistics &stats) {
        stats.waitForWrites();
        // What the writes said reaches the statistics.
        QCoreApplication::processEvents();
        QHash<QString, QString> values;
        {
            QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("values"));
            raw.setDatabaseName(m_dir->filePath(QStringLiteral("statistics.sqlite")));
            if (raw.open()) {
                QSqlQuery query(QStringLiteral("SELECT name, value FROM settings"), raw);
                while (query.next())
                    values.insert(query.value(0).toString(), query.value(1).toString());
            }
            raw.close();
        }
        // After the block, where the connection object and the query are gone; Qt wants no user of
        // a connection left when it is removed.
        QSqlDatabase::removeDatabase(QStringLiteral("values"));
        return values;
    };
    QHash<QString, QString> values = storedValues(stats);
    QCOMPARE(values.value(QStringLiteral("target_accuracy")), QStringLiteral("97"));
    QCOMPARE(values.value(QStringLiteral("target_speed")), QStringLiteral("250"));
    QCOMPARE(values.value(QStringLiteral("training_focus")), QStringLiteral("ж"));
    QCOMPARE(QByteArray::fromBase64(values.value(QStringLiteral("window_geometry")).toLatin1()), geometry);

    // The next start begins where this one ended.
    Statistics &again = openStatistics();
    // Restored by opening the file alone: no window is shown and no exercise asked for in this
    // run.
    QCOMPARE(m_coach->trainingFocus(), QChar(u'ж'));
    QCOMPARE(m_course->targets().accuracy, 97);
    QCOMPARE(m_course->targets().speed, 250);
    QCOMPARE(storedGeometry(again), geometry);

    // The focus goes with the history; the targets and the window's place stay.
    again.clearHistory();
    values = storedValues(again);
    QCOMPARE(again.problem(), QString());
    QVERIFY(again.isRecording());
    // Clearing keeps the row and empties its value. Both checks are needed, as value() gives an
    // empty string for a missing name too.
    QVERIFY(values.contains(QStringLiteral("training_focus")));
    QCOMPARE(values.value(QStringLiteral("training_focus")), QString());
    QCOMPARE(values.value(QStringLiteral("target_speed")), QStringLiteral("250"));
    QCOMPARE(QByteArray::fromBase64(values.value(QStringLiteral("window_geometry")).toLatin1()), geometry);
    QVERIFY(m_coach->trainingFocus().isNull());
}

void TstStatisticsWindow::targetsAreKeptInTheFile()
{
    {
        Statistics &stats = openStatistics();
        StatisticsWindow *window = showWindow(stats);
        QVERIFY(window);
        auto *accuracy = window->findChild<QSpinBox *>(QStringLiteral("sbTargetAccuracy"));
        auto *speed = window->findChild<QSpinBox *>(QStringLiteral("sbTargetSpeed"));
        // The values a fresh file starts with, 96 % and 120 a minute. Other tests build on them.
        QCOMPARE(accuracy->value(), 96);
        QCOMPARE(speed->value(), 120);
        accuracy->setFocus();
        QTest::keyClick(accuracy, Qt::Key_Up);
        speed->setFocus();
        speed->selectAll();
        QTest::keyClicks(speed, "250");
        // The course follows each change in the boxes directly; the window need not be closed for
        // it.
        QCOMPARE(m_course->targets().accuracy, 97);
        QCOMPARE(m_course->targets().speed, 250);
        stats.waitForWrites();
    }
    Statistics &again = openStatistics();
    QCOMPARE(m_course->targets().accuracy, 97);
    QCOMPARE(m_course->targets().speed, 250);
    StatisticsWindow *window = showWindow(again);
    QCOMPARE(window->findChild<QSpinBox *>(QStringLiteral("sbTargetSpeed"))->value(), 250);
    // Not in the settings file.
    QVERIFY(!m_dir->readFile(QStringLiteral("Settings.ini")).contains("250"));
}

void TstStatisticsWindow::textsFit()
{
    Statistics &stats = openStatistics();
    stats.exerciseReplaced(Lesson);
    // The widest figures a long practice gives.
    stats.positionChanged(QStringLiteral("аб"), 0);
    // 300 presses 3 ms apart with misses at 0, 100 and 200: 297 right keys in 897 ms are nearly
    // 20,000 a minute, a number of five digits, at 99 %.
    for (int i = 0; i < 300; ++i) {
        m_now += 3;
        stats.keyChecked(u'а', i % 100 == 0 ? u'б' : u'а', i % 100 != 0);
    }
    StatisticsWindow *window = showWindow(stats);
    QVERIFY(window);
    // The window as it first opens must not be larger than a small laptop screen of 1280 by 800.
    QVERIFY(window->width() <= 1280 && window->height() <= 800);
    for (QLabel *label : window->findChildren<QLabel *>()) {
        // A label that wraps may be narrower than its text, and a hidden one may not have been
        // laid out.
        if (!label->isVisible() || label->wordWrap())
            continue;
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width(),
                 qPrintable(label->text()));
    }
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (button->isVisible())
            QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
    }
}

void TstStatisticsWindow::historyTabsGetTheRoom_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QStringList>("tables");
    QTest::addColumn<QString>("face");

    // With each of the usual desktop faces.
    const QList<std::pair<const char *, QString>> faces = {{"Liberation Sans", testfont::fileName()},
                                                           {"DejaVu Sans", testfont::dejaVuSans()},
                                                           {"Noto Sans", testfont::notoSans()}};
    // Four rows for each face, one per tab with history. The table named first is also the one the
    // test waits for after it switched the tab, so it has to be on that tab.
    for (const auto &[face, file] : faces) {
        QTest::addRow("progress, %s", face)
            << QStringLiteral("Прогресс") << QStringList{QStringLiteral("tbPasses")} << file;
        QTest::addRow("weak keys, %s", face)
            << QStringLiteral("Слабые клавиши") << QStringList{QStringLiteral("tbWeakKeys")} << file;
        QTest::addRow("key speed, %s", face)
            << QStringLiteral("Скорость") << QStringList{QStringLiteral("tbSlowKeys"), QStringLiteral("tbSlowPairs")}
            << file;
        QTest::addRow("path, %s", face) << QStringLiteral("Путь") << QStringList{QStringLiteral("tbPath")} << file;
    }
}

void TstStatisticsWindow::historyTabsGetTheRoom()
{
    QFETCH(QString, tab);
    QFETCH(QStringList, tables);
    QFETCH(QString, face);
    // Has to stand before the window is made, since the window measures its texts with the font in
    // force then, and has to live until the last measurement. It is therefore a named object and
    // not a temporary.
    const testfont::DesktopFaceStandIn desktopFace(face);

    Statistics &stats = openStatistics();
    StatisticsWindow *window = showWindow(stats);
    QVERIFY(window);
    window->resize(window->sizeHint());
    auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("tcDetails"));
    // Found by its title and not by a number, so the order of the tabs may change; a title that
    // does not exist leaves -1 and fails.
    int index = -1;
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i) == tab)
            index = i;
    }
    QVERIFY(index >= 0);
    tabs->setCurrentIndex(index);
    QTRY_VERIFY(window->findChild<QTableWidget *>(tables.first())->isVisible());
    // Every tab whole, none scrolled out of sight.
    const QTabBar *bar = tabs->tabBar();
    for (int i = 0; i < tabs->count(); ++i) {
        // A tab bar that is too narrow scrolls, which puts tabs outside its rectangle, or shortens
        // their texts, which the next check finds.
        QVERIFY2(bar->rect().contains(bar->tabRect(i)), qPrintable(tabs->tabText(i)));
        QVERIFY2(bar->tabRect(i).width() >= bar->fontMetrics().horizontalAdvance(tabs->tabText(i)),
                 qPrintable(tabs->tabText(i)));
    }
    for (const QString &name : tables) {
        auto *table = window->findChild<QTableWidget *>(name);
        // Ten full rows are the least a history table should show at the window's own preferred
        // size.
        QVERIFY2(rowsInView(table) >= 10, qPrintable(QStringLiteral("%1: %2 rows").arg(name).arg(rowsInView(table))));
    }
    // The chart keeps room beside the table's ten rows.
    if (tab == QStringLiteral("Прогресс"))
        QVERIFY2(window->progressChart()->height() >= 150,
                 qPrintable(QString::number(window->progressChart()->height())));
}

void TstStatisticsWindow::exerciseNamesAreWholeOrElidedInTheMiddle()
{
    Statistics &stats = openStatistics();
    const QString longName = QStringLiteral(
        "/упражнения/очень длинное название упражнения, которое в столбец не войдёт.txt");
    // In this order the long name is recorded last and so stands in row 0, the newest place.
    for (const QString &exercise : {QString(), Lesson, longName}) {
        stats.exerciseReplaced(exercise);
        recordPass(stats, {QStringLiteral("аб")}, 1000);
        m_now += 1000;
    }
    StatisticsWindow *window = showWindow(stats);
    QVERIFY(window);
    window->resize(window->sizeHint());
    window->findChild<QTabWidget *>(QStringLiteral("tcDetails"))->setCurrentIndex(1);
    auto *passes = window->findChild<QTableWidget *>(QStringLiteral("tbPasses"));
    QTRY_VERIFY(passes->isVisible());
    QCOMPARE(passes->rowCount(), 3);
    // Newest first; the two short names whole, the long one cut in its middle with the whole
    // name as the tool-tip.
    const QStringList titles = {QStringLiteral("очень длинное название упражнения, которое в столбец не войдёт.txt"),
                                QStringLiteral("урок 1.rtf"), QStringLiteral("своё упражнение")};
    // The room a cell leaves for text: item views pad it on each side by the style's focus margin
    // plus one pixel.
    const int room = passes->columnWidth(1) - 2 * (passes->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    for (int row = 0; row < 3; ++row) {
        QTableWidgetItem *item = passes->item(row, 1);
        QCOMPARE(item->text(), titles[row]);
        QVERIFY2(item->toolTip().endsWith(titles[row]), qPrintable(item->toolTip()));
        // Measured with the font the table draws with.
        const bool fits = passes->fontMetrics().horizontalAdvance(item->text()) <= room;
        // True for rows 1 and 2 and false for row 0. The long name must really be too wide, or the
        // test would say nothing about shortening.
        QCOMPARE(fits, row > 0);
    }
    QCOMPARE(passes->textElideMode(), Qt::ElideMiddle);
}

void TstStatisticsWindow::accuracyScaleShowsItsChanges_data()
{
    // Each number is one pass and says how many of its 50 keys are missed: 2 gives 96 %, 10 gives
    // 80 %, 40 gives 20 %.
    QTest::addColumn<QVector<int>>("errors");

    // Out of 50 keys each.
    QTest::newRow("96 to 100 %") << QVector<int>{2, 0, 1, 2};
    QTest::newRow("all 100 %") << QVector<int>{0, 0, 0};
    QTest::newRow("80 to 90 %") << QVector<int>{10, 5, 7};
    QTest::newRow("one pass at 94 %") << QVector<int>{3};
    QTest::newRow("20 to 98 %") << QVector<int>{40, 1};
}

void TstStatisticsWindow::accuracyScaleShowsItsChanges()
{
    QFETCH(QVector<int>, errors);

    Statistics &stats = openStatistics();
    const QString line(50, u'а');
    double lowest = 100;
    double highest = 0;
    for (int wrong : errors) {
        stats.positionChanged(line, 0);
        for (int key = 0; key < 50; ++key) {
            m_now += 200;
            // The misses come first in the pass: with 3 of them the keys 0 to 2 are wrong and the
            // other 47 right.
            const bool right = key >= wrong;
            stats.keyChecked(u'а', right ? u'а' : u'б', right);
        }
        stats.lineFinished(line);
        stats.passCompleted(wrong);
        lowest = std::min(lowest, 100.0 * (50 - wrong) / 50);
        highest = std::max(highest, 100.0 * (50 - wrong) / 50);
        m_now += 10000;
    }
    StatisticsWindow *window = showWindow(stats);
    QVERIFY(window);
    const QValueAxis *axis = window->progressChart()->accuracyAxis();
    QVERIFY(axis->min() <= lowest && axis->max() >= highest);
    // More than 100 % cannot happen, so the scale must not make room for it, even when all passes
    // are at the very top.
    QVERIFY(axis->max() <= 100);
    // The passes' accuracies take most of the scale, or the scale is only a few per cent.
    const double span = axis->max() - axis->min();
    // For passes from 80 to 90 % the scale may span 1.5 * 10 + 2 = 17 points. For passes that are
    // all alike the second term is 2, and the 4 applies.
    QVERIFY2(span <= std::max(4.0, 1.5 * (highest - lowest) + 2), qPrintable(QString::number(span)));
    // Three whole labels: the ends and the middle.
    QCOMPARE(axis->tickCount(), 3);
    // A middle between whole numbers would need a decimal place or a rounded label: 96 to 100 has
    // its middle at 98, while 95 to 100 would have it at 97.5.
    QCOMPARE(std::fmod(axis->min() + span / 2, 1.0), 0.0);
}

void TstStatisticsWindow::chartCanCountPasses()
{
    Statistics &stats = openStatistics();
    QList<QPointF> byDate;
    QList<QPointF> byNumber;
    // Forty passes of one evening, a minute apart.
    for (int i = 0; i < 40; ++i) {
        recordPass(stats, {QStringLiteral("абвгд")}, 250);
        // The same pass twice, at its time and at its number, which starts from 1. Both have 5
        // keys in 1 s, 300 a minute.
        byDate.append(QPointF(m_now, 300));
        byNumber.append(QPointF(i + 1, 300));
        m_now += 60000;
    }
    StatisticsWindow *window = showWindow(stats);
    QVERIFY(window);
    ProgressChart *chart = window->progressChart();
    QCOMPARE(chart->speedSeries()->points(), byDate);
    auto *switchAxis = window->findChild<QCheckBox *>(QStringLiteral("cbPassAxis"));
    QVERIFY(switchAxis);
    QVERIFY(!switchAxis->isChecked());
    window->findChild<QTabWidget *>(QStringLiteral("tcDetails"))->setCurrentIndex(1);
    QTRY_VERIFY(switchAxis->isVisible());
    // The click goes to the box at the left edge. A check box reacts on its mark and its text
    // only, and the middle of one stretched by the layout may lie beyond both.
    QTest::mouseClick(switchAxis, Qt::LeftButton, {}, QPoint(4, switchAxis->height() / 2));
    QVERIFY(chart->countsPasses());
    QCOMPARE(chart->speedSeries()->points(), byNumber);
    QCOMPARE(chart->accuracySeries()->points().size(), 40);
    QCOMPARE(chart->accuracySeries()->points().last().x(), 40.0);
    // Exactly one horizontal axis may be attached at a time, so the date axis has to be taken off
    // when the numbers come.
    const QList<QAbstractAxis *> horizontal = chart->chart()->axes(Qt::Horizontal);
    QCOMPARE(horizontal.size(), 1);
    QCOMPARE(horizontal.first(), chart->passAxis());
    QCOMPARE(chart->passAxis()->min(), 1.0);
    QCOMPARE(chart->passAxis()->max(), 40.0);
    // A new pass comes in counted.
    recordPass(stats, {QStringLiteral("абвгд")}, 500);
    // Number 41 follows the forty, and 5 keys in 2 s are 150 a minute.
    QCOMPARE(chart->speedSeries()->points().last(), QPointF(41, 150));
    // And back to the dates.
    QTest::mouseClick(switchAxis, Qt::LeftButton, {}, QPoint(4, switchAxis->height() / 2));
    // The switch back must exchange the axis and also give the points their times again.
    QCOMPARE(chart->chart()->axes(Qt::Horizontal), QList<QAbstractAxis *>{chart->timeAxis()});
    QCOMPARE(chart->speedSeries()->points().first(), byDate.first());
}

void TstStatisticsWindow::emptyChartSaysSo()
{
    Statistics &stats = openStatistics();
    StatisticsWindow *window = showWindow(stats);
    QVERIFY(window);
    window->findChild<QTabWidget *>(QStringLiteral("tcDetails"))->setCurrentIndex(1);
    ProgressChart *chart = window->progressChart();
    auto *note = chart->findChild<QLabel *>(QStringLiteral("lbNoPasses"));
    QVERIFY(note);
    // The note becomes visible when its tab is shown, which takes a moment; the changes further
    // down are checked without waiting.
    QTRY_VERIFY(note->isVisible());
    QCOMPARE(note->text(), QStringLiteral("Проходов пока нет."));
    // With no pass the axes have no range worth showing, so both they and their labels are hidden
    // behind the note.
    for (QAbstractAxis *axis : chart->chart()->axes())
        QVERIFY(!axis->isVisible());

    recordPass(stats, {QStringLiteral("аб")}, 1000);
    QVERIFY(!note->isVisible());
    for (QAbstractAxis *axis : chart->chart()->axes())
        QVERIFY(axis->isVisible());
    // The history cleared: empty again.
    stats.clearHistory();
    QVERIFY(note->isVisible());
    QVERIFY(!chart->timeAxis()->isVisible());
}

void TstStatisticsWindow::dateLabelsDiffer_data()
{
    QTest::addColumn<QVector<qint64>>("gaps");

    // In milliseconds, the unit of the clock the gaps are added to.
    constexpr qint64 minute = 60000;
    constexpr qint64 hour = 60 * minute;
    // No gap means a single pass. Its time alone is a range of no width, so the axis has to widen
    // it to have labels that differ.
    QTest::newRow("one pass") << QVector<qint64>{};
    QTest::newRow("two passes a minute apart") << QVector<qint64>{minute};
    QTest::newRow("an evening") << QVector<qint64>{20 * minute, 30 * minute, 40 * minute};
    // From ten in the morning, 14 hours lead to midnight and 12 more to the next noon, so hours
    // alone might repeat or mislead.
    QTest::newRow("over midnight") << QVector<qint64>{14 * hour, 12 * hour};
    QTest::newRow("two days") << QVector<qint64>{30 * hour, 20 * hour};
    QTest::newRow("a month") << QVector<qint64>{10 * 24 * hour, 20 * 24 * hour};
}

void TstStatisticsWindow::dateLabelsDiffer()
{
    QFETCH(QVector<qint64>, gaps);

    Statistics &stats = openStatistics();
    recordPass(stats, {QStringLiteral("аб")}, 1000);
    for (qint64 gap : gaps) {
        m_now += gap;
        recordPass(stats, {QStringLiteral("аб")}, 1000);
    }
    StatisticsWindow *window = showWindow(stats);
    QVERIFY(window);
    const QStringList labels = dateLabels(window->progressChart()->timeAxis());
    QVERIFY(labels.size() >= 2);
    // A set drops repeated labels; the sizes agree only if no two are the same.
    QCOMPARE(QSet<QString>(labels.begin(), labels.end()).size(), labels.size());
}

void TstStatisticsWindow::figuresAreReadWithTheirValues()
{
    Statistics &stats = openStatistics();
    StatisticsWindow *window = showWindow(stats);
    QVERIFY(window);
    // On the screen an empty figure is a dash. Read aloud that says nothing, so the accessible
    // name has words for it, and the name of the group and of the figure before them.
    QCOMPARE(accessibleName(figure(window, "stLineSpeed")), QStringLiteral("Строка, Скорость: нет данных"));
    const QString line = QStringLiteral("абв");
    for (int i = 0; i < line.size(); ++i) {
        stats.positionChanged(line, i);
        // The clock moves before the first key too, but the line's time starts at that key: three
        // keys, 500 ms apart, still take 1 s.
        m_now += 500;
        stats.keyChecked(line.at(i), line.at(i), true);
    }
    // Three keys in one second.
    QCOMPARE(accessibleName(figure(window, "stLineSpeed")), QStringLiteral("Строка, Скорость: 180 зн/мин"));
    QCOMPARE(accessibleName(figure(window, "stPassAccuracy")), QStringLiteral("Проход, Точность: 100,0 %"));
    QCOMPARE(accessibleName(figure(window, "stPassErrors")), QStringLiteral("Проход, Ошибок: 0"));
    QCOMPARE(accessibleName(figure(window, "stLineTime")), QStringLiteral("Строка, Время: 0:01"));
    stats.lineFinished(line);
    stats.passCompleted(0);
    QCOMPARE(accessibleName(figure(window, "stLastPassSpeed")), QStringLiteral("Прошлый проход, Скорость: 180 зн/мин"));
    QCOMPARE(accessibleName(figure(window, "stPassSpeed")), QStringLiteral("Проход, Скорость: нет данных"));
}

void TstStatisticsWindow::lastPassAfterARestart()
{
    {
        Statistics &stats = openStatistics();
        stats.exerciseReplaced(Lesson);
        // Five keys a quarter of a second apart: 300 a minute; then one at 150 a minute.
        recordPass(stats, {QStringLiteral("абвгд")}, 250);
        m_now += 60000;
        // Five keys at 500 ms take 2 s, which is 150 a minute and "0:02". The two reported errors
        // show that this number is stored as well and not worked out from the keys.
        recordPass(stats, {QStringLiteral("абвгд")}, 500, 2);
    }
    Statistics &again = openStatistics();
    StatisticsWindow *window = showWindow(again);
    QVERIFY(window);
    QCOMPARE(figure(window, "stLastPassSpeed")->text(), QStringLiteral("150 зн/мин"));
    QCOMPARE(figure(window, "stLastPassErrors")->text(), QStringLiteral("2"));
    QCOMPARE(figure(window, "stLastPassTime")->text(), QStringLiteral("0:02"));
    // The last pass comes from the file, but a line in progress does not outlive the run.
    QCOMPARE(figure(window, "stLineSpeed")->text(), QStringLiteral("—"));
    // A pass of this run takes its place.
    recordPass(again, {QStringLiteral("абвгд")}, 250);
    QCOMPARE(figure(window, "stLastPassSpeed")->text(), QStringLiteral("300 зн/мин"));
}

void TstStatisticsWindow::columnsAreWhole()
{
    Statistics &stats = openStatistics();
    stats.exerciseReplaced(Lesson);
    // Spaces and letters with times and misses, so that every table has rows with long names.
    for (int i = 0; i < 20; ++i) {
        // Several letters and spaces, a miss in each round and a slower pace from round to round
        // fill the tables for passes, weak keys, slow keys and slow pairs, including the rows
        // whose keys are named by a word.
        stats.positionChanged(QStringLiteral("ж щ ъ"), 0);
        stats.keyChecked(u'ж', u'э', false);
        typeLine(stats, m_now, QStringLiteral("ж щ ъ эюя абв где ёжз"), 150 + 10 * i);
        m_now += 1000;
    }
    stats.passCompleted(20);
    StatisticsWindow *window = showWindow(stats);
    QVERIFY(window);
    window->resize(window->sizeHint());
    auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("tcDetails"));
    // The tabs from the second on hold tables, which the check for an empty list makes sure of.
    for (int tab = 1; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        const QList<QTableWidget *> tables = tabs->widget(tab)->findChildren<QTableWidget *>();
        QVERIFY(!tables.isEmpty());
        for (QTableWidget *table : tables) {
            QTRY_VERIFY(table->isVisible());
            // Any other table without rows would pass the loops below unchecked. The path may be
            // empty, as this test puts no exercises into the folder.
            QVERIFY2(table->rowCount() > 0 || table->objectName() == QStringLiteral("tbPath"),
                     qPrintable(table->objectName()));
            // The same padding of a cell's text as in exerciseNamesAreWholeOrElidedInTheMiddle,
            // here for both sides together.
            const int margins = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
            for (int column = 0; column < table->columnCount(); ++column) {
                // The passes' exercise names may be cut in the middle (see above).
                if (table->objectName() == QStringLiteral("tbPasses") && column == 1)
                    continue;
                const QString header = table->horizontalHeaderItem(column)->text();
                QVERIFY2(table->columnWidth(column) >= table->horizontalHeader()->sectionSizeHint(column),
                         qPrintable(table->objectName() + QStringLiteral(": ") + header));
                for (int row = 0; row < table->rowCount(); ++row) {
                    const QString text = table->item(row, column)->text();
                    QVERIFY2(table->fontMetrics().horizontalAdvance(text) + margins <= table->columnWidth(column),
                             qPrintable(table->objectName() + QStringLiteral(": ") + text));
                }
            }
            // Nothing to scroll to sideways.
            QVERIFY2(table->horizontalHeader()->length() <= table->viewport()->width(),
                     qPrintable(table->objectName()));
        }
    }
}

void TstStatisticsWindow::weakKeysAreSaidBesideTraining()
{
    Statistics &stats = openStatistics();
    StatisticsWindow *window = showWindow(stats);
    QVERIFY(window);
    auto *reasons = window->findChild<QLabel *>(QStringLiteral("lbWeakKeys"));
    QVERIFY(reasons);
    QVERIFY(reasons->isVisible());
    QCOMPARE(reasons->text(), QStringLiteral("Слабых клавиш пока не видно."));
    // Beside the button, on the same tab.
    auto *training = window->findChild<QPushButton *>(QStringLiteral("bbTraining"));
    QVERIFY(training->isVisible());
    // Positions inside different parents cannot be compared, so both are mapped to the window:
    // equal heights mean one row.
    QCOMPARE(reasons->mapTo(window, QPoint()).y(), training->mapTo(window, QPoint()).y());

    // ж missed once in every three lines, 50 of its 200 presses; щ typed after 410 ms, the
    // other keys after 250 ms.
    for (int i = 0; i < 150; ++i) {
        stats.positionChanged(QStringLiteral("жара дом"), 0);
        if (i % 3 == 0)
            stats.keyChecked(u'ж', u'э', false);
        typeLine(stats, m_now, QStringLiteral("жара дом"), 250);
        m_now += 1000;
    }
    for (int i = 0; i < 60; ++i) {
        // щ stands twice in the line and never first, so each of its presses has the time of 410
        // ms.
        typeLineTimed(stats, m_now, QStringLiteral("ищи щит"), [](QChar key) { return key == u'щ' ? 410 : 250; });
        m_now += 1000;
    }
    // The window follows the lines as they are finished.
    QVERIFY2(reasons->text().startsWith(QStringLiteral("Слабые клавиши: ")), qPrintable(reasons->text()));
    QVERIFY2(reasons->text().contains(QStringLiteral("ж: 25 % ошибок")), qPrintable(reasons->text()));
    QVERIFY2(reasons->text().contains(QStringLiteral("щ: 410 мс")), qPrintable(reasons->text()));
    // One colon after the opening words and one after each key: three mean that ж and щ are named
    // and no other key is.
    QCOMPARE(reasons->text().count(u':'), 3);
    // The height the text needs when wrapped to the label's width must not exceed the label, or
    // the last line would be cut off.
    QVERIFY(reasons->fontMetrics().boundingRect(reasons->contentsRect(), Qt::TextWordWrap, reasons->text()).height()
            <= reasons->contentsRect().height());
}

void TstStatisticsWindow::typistHistoriesNameTheirWeakKeys_data()
{
    QTest::addColumn<TypedHistory>("typed");
    QTest::addColumn<QString>("weak");
    QTest::addColumn<QString>("missed");

    // Every line has one ж and one щ, so both letters are pressed equally often and a miss of
    // every second press is possible without a line that could never be finished.
    const QStringList zhShch = {QStringLiteral("жук и щит"),  QStringLiteral("ёж и щука"),
                                QStringLiteral("нож и плащ"), QStringLiteral("жара и роща"),
                                QStringLiteral("кожа щенка"), QStringLiteral("лужа и чаща")};
    TypedHistory first{Layout::Russian, zhShch, 3, {{u'ж', 2}, {u'щ', 2}}, {}, 200};
    QTest::newRow("three passes, ж and щ missed in every other line")
        << first << QStringLiteral("жщ") << QStringLiteral("жщ");

    // The misses of л and н fall on their fifth and seventh press and are not repeated. A single
    // slip like that must not make a key weak.
    TypedHistory nine{Layout::Russian, zhShch, 9, {{u'ж', 3}, {u'щ', 3}, {u'л', -5}, {u'н', -7}}, {}, 200};
    QTest::newRow("nine passes, ж and щ missed in a third, л and н once")
        << nine << QStringLiteral("жщ") << QStringLiteral("жщ");

    const QStringList starter = {
        QStringLiteral("эхо в лесу, цапля и рыба"),   QStringLiteral("мы были в цирке, это было"),
        QStringLiteral("сыры и рыбы, птицы и цветы"), QStringLiteral("этот дым, эти дыни и огурцы"),
        QStringLiteral("мой отец ходил на рынок"),    QStringLiteral("улица, площадь и сады")};
    // ц is typed correctly but takes 330 ms against the usual 200, so it belongs to the weak keys
    // and not to the missed ones. о with one miss in 400 presses and the quick comma belong to
    // neither.
    TypedHistory ten{Layout::Russian, starter, 10, {{u'э', 6}, {u'ы', 7}, {u'о', 400}}, {{u'ц', 330}, {u',', 40}}, 200};
    QTest::newRow("ten passes, э and ы missed, ц slow") << ten << QStringLiteral("эыц") << QStringLiteral("эы");

    const QStringList english = {
        QStringLiteral("Bobby, you may buy a yellow boat!"), QStringLiteral("Why does baby Amy play by the bay?"),
        QStringLiteral("A big boy & his busy sister #1"),    QStringLiteral("They say: \"Be happy\" (and they are)"),
        QStringLiteral("Every bird sang by the sea ^ up"),   QStringLiteral("$5 buys you a yellow toy")};
    // Capitals and the marks typed with Shift take 250 ms against 150 for the rest. Being equally
    // slow among themselves, they must not be called weak.
    QHash<QChar, int> shifted;
    for (const QChar key : QStringLiteral("BAWTE!&#:\"()^$"))
        shifted.insert(key, 250);
    TypedHistory rounds{Layout::UsEnglish, english, 70, {{u'y', 8}, {u'b', 9}, {u'e', 1000}}, shifted, 150};
    QTest::newRow("English, y and b missed, Shift marks as fast as capitals")
        << rounds << QStringLiteral("by") << QStringLiteral("by");
}

void TstStatisticsWindow::typistHistoriesNameTheirWeakKeys()
{
    QFETCH(TypedHistory, typed);
    QFETCH(QString, weak);
    QFETCH(QString, missed);
    weak = sortedKeys(weak);
    missed = sortedKeys(missed);
    keyboard::setActive(typed.layout);
    Statistics &stats = openStatistics();
    m_coach->setTrainingSeed(3);
    StatisticsWindow *window = showWindow(stats);
    QVERIFY(window);

    QHash<QChar, int> presses;
    // Counts the press as well as judging it, so it must be called exactly once for each key
    // typed. With 3 it is true at presses 3, 6 and 9, with -5 at press 5 alone, with 0 not at all.
    const auto missedNow = [&](QChar key) {
        const int every = typed.missEvery.value(key, 0);
        const int press = ++presses[key];
        return every > 0 ? press % every == 0 : every < 0 && press == -every;
    };
    for (int pass = 0; pass < typed.passes; ++pass) {
        int errors = 0;
        for (const QString &line : std::as_const(typed.lines)) {
            // A wrong key brings up the box, and the line is typed again from its start.
            for (int i = 0; i < line.size(); ++i) {
                stats.positionChanged(line, i);
                if (i > 0)
                    m_now += typed.intervalMs.value(line.at(i), typed.otherIntervalMs);
                const QChar key = line.at(i);
                if (missedNow(key)) {
                    // The wrong key has to differ from the expected one, so a q in the text is
                    // missed as w.
                    stats.keyChecked(key, key == u'q' ? u'w' : u'q', false);
                    stats.practiceInterrupted();
                    m_now += 1500;
                    ++errors;
                    // The loop's increment turns this into 0 and the line starts over. All its
                    // keys are pressed and counted again, and its first key adds no interval to
                    // the 1500 ms just passed.
                    i = -1;
                    continue;
                }
                stats.keyChecked(key, key, true);
            }
            stats.lineFinished(line);
            m_now += 400;
        }
        stats.passCompleted(errors);
    }

    // The note beside the button, the keyboard's frames, the tab and the exercise agree.
    auto *note = window->findChild<QLabel *>(QStringLiteral("lbWeakKeys"));
    // Shows the whole note when the sets differ, as the letters alone would not say what the
    // window claimed about them.
    QVERIFY2(sortedKeys(keysNamedIn(note->text())) == weak, qPrintable(note->text()));
    auto *keyboard = window->findChild<KeyboardView *>(QStringLiteral("keyboardView"));
    QCOMPARE(sortedKeys(keyboard->weakCharacters()), weak);
    auto *table = window->findChild<QTableWidget *>(QStringLiteral("tbWeakKeys"));
    QString topOfTable;
    // Only as many rows as there are missed keys expected: the table may go on with keys such as о
    // that were missed now and then, but these must come after.
    for (int row = 0; row < missed.size() && row < table->rowCount(); ++row)
        topOfTable += table->item(row, 0)->text();
    QCOMPARE(sortedKeys(topOfTable), missed);

    // A slow key is not mastered beside its verdict.
    auto *slowKeys = window->findChild<QTableWidget *>(QStringLiteral("tbSlowKeys"));
    for (int row = 0; row < slowKeys->rowCount(); ++row) {
        const QString key = slowKeys->item(row, 0)->text();
        // Keys that are weak without being missed, so weak for their speed. The share in the
        // fourth column must then be below 100 %, or the two statements would contradict each
        // other.
        if (weak.contains(key) && !missed.contains(key))
            QVERIFY2(slowKeys->item(row, 3)->text() != QStringLiteral("100 %"), qPrintable(key));
    }

    QSignalSpy offered(m_coach.get(), &Coach::exerciseOffered);
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("bbTraining")), Qt::LeftButton);
    QTRY_COMPARE(offered.count(), 1);
    const QString name = offered.first().at(1).toString();
    QVERIFY2(name.startsWith(QStringLiteral("Тренировка: ")), qPrintable(name));
    // The opening word with its colon and space is 12 characters long. What follows are the
    // practised keys, whose separating spaces are dropped before they are compared.
    QCOMPARE(sortedKeys(name.mid(12).remove(u' ')), weak);
}

void TstStatisticsWindow::newLetterIsSaidSo()
{
    Statistics &stats = openStatistics();
    m_coach->setTrainingSeed(5);
    StatisticsWindow *window = showWindow(stats);
    QVERIFY(window);
    // Two letters typed evenly and well: nothing is weak, and both are mastered.
    for (int i = 0; i < 60; ++i)
        typeLine(stats, m_now, QStringLiteral("оаоа аоао"), 200);
    QSignalSpy offered(m_coach.get(), &Coach::exerciseOffered);
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("bbTraining")), Qt::LeftButton);
    QTRY_COMPARE(offered.count(), 1);
    // The next letter is one of the home row the typist has not typed yet, and said to be new.
    const QChar focus = m_coach->trainingFocus();
    // The home row's letters without а and о, which the typing above already covered.
    QVERIFY2(QStringLiteral("фывпрлджэ").contains(focus), qPrintable(QString(focus)));
    QCOMPARE(offered.first().at(1).toString(), QStringLiteral("Тренировка: ") + focus);
    auto *note = window->findChild<QLabel *>(QStringLiteral("lbTraining"));
    // The note must give the reason, since a letter chosen for being new has no errors or times to
    // show for itself.
    QVERIFY2(note->text().contains(QStringLiteral("новая буква: ") + focus), qPrintable(note->text()));
}

void TstStatisticsWindow::tablesHaveHumanNames()
{
    Statistics &stats = openStatistics();
    StatisticsWindow *window = showWindow(stats);
    QVERIFY(window);
    const QList<QTableWidget *> tables = window->findChildren<QTableWidget *>();
    QVERIFY(tables.size() >= 5);
    // A capital and then small letters or spaces, all Russian, so neither an empty name nor an
    // object name in Latin letters matches. ё and Ё stand apart because they lie outside the
    // ranges from а to я.
    static const QRegularExpression russian(QStringLiteral("^[А-ЯЁ][а-яё ]+$"));
    for (const QTableWidget *table : tables) {
        const QString name =
            QAccessible::queryAccessibleInterface(const_cast<QTableWidget *>(table))->text(QAccessible::Name);
        QVERIFY2(russian.match(name).hasMatch(), qPrintable(table->objectName() + QStringLiteral(": ") + name));
    }
}

void TstStatisticsWindow::keyboardWithoutAMouse()
{
    Statistics &stats = openStatistics();
    // ж missed once in four presses.
    stats.positionChanged(QStringLiteral("жжжж"), 0);
    // One miss and the three right presses below make 1 in 4, the 25 % read out later.
    stats.keyChecked(u'ж', u'э', false);
    typeLine(stats, m_now, QStringLiteral("жжж"), 300);
    StatisticsWindow *window = showWindow(stats);
    QVERIFY(window);
    KeyboardView *keyboardView = window->keyboardView();
    QTest::mouseClick(window->findChild<QCheckBox *>(QStringLiteral("cbHeatMap")), Qt::LeftButton);

    // Each key with a character is an item of its own, read with the map's figure.
    QAccessibleInterface *keyboard = QAccessible::queryAccessibleInterface(keyboardView);
    QVERIFY(keyboard);
    QCOMPARE(keyboard->childCount(), 48);
    QStringList names;
    for (int i = 0; i < keyboard->childCount(); ++i) {
        QAccessibleInterface *key = keyboard->child(i);
        QVERIFY(key && key->isValid());
        QCOMPARE(key->role(), QAccessible::Button);
        // The way up and down the tree must agree: a child's parent is the keyboard, and its index
        // there is the one it was fetched with. Screen readers move by these links.
        QCOMPARE(key->parent(), keyboard);
        QCOMPARE(keyboard->indexOfChild(key), i);
        names.append(key->text(QAccessible::Name));
    }
    QVERIFY2(names.contains(QStringLiteral("ж, ошибок 25 %")), qPrintable(names.join(u'|')));
    // A key not typed says so instead of giving a rate of 0 %.
    QVERIFY2(names.contains(QStringLiteral("о, не набиралась")), qPrintable(names.join(u'|')));

    // The arrow keys walk the keys from the home row's first; Space pins the one they are on.
    keyboardView->setFocus();
    QTRY_VERIFY(keyboardView->hasFocus());
    QCOMPARE(keyboardView->currentKey(), scan(evdev::KeyA));
    QTest::keyClick(keyboardView, Qt::Key_Right);
    QCOMPARE(keyboardView->currentKey(), scan(evdev::KeyS));
    QTest::keyClick(keyboardView, Qt::Key_Up);
    QCOMPARE(keyboardView->currentKey(), scan(evdev::KeyW));
    // Back down from W to S, the key of ы in the Russian layout, which Space then pins.
    QTest::keyClick(keyboardView, Qt::Key_Down);
    QTest::keyClick(keyboardView, Qt::Key_Space);
    QCOMPARE(window->pinnedCharacter(), QChar(u'ы'));
    auto *note = window->findChild<QLabel *>(QStringLiteral("lbTraining"));
    QVERIFY2(note->text().contains(QStringLiteral("Закреплена клавиша «ы»")), qPrintable(note->text()));
    // Asked for only after the key was pinned, so that its state and its name are both expected to
    // show it.
    QAccessibleInterface *focused = keyboard->focusChild();
    QVERIFY(focused);
    QVERIFY(focused->state().focused);
    QVERIFY(focused->state().checked);
    QCOMPARE(focused->text(QAccessible::Name), QStringLiteral("ы, не набиралась, закреплена"));
    // Pressed as a screen reader presses it, the key lets go again.
    focused->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(window->pinnedCharacter().isNull());
}

void TstStatisticsWindow::mapFiguresStayClearOfTheCharacters_data()
{
    QTest::addColumn<bool>("smallest");
    QTest::newRow("first size") << false;
    QTest::newRow("smallest size") << true;
}

void TstStatisticsWindow::mapFiguresStayClearOfTheCharacters()
{
    QFETCH(bool, smallest);
    Statistics &stats = openStatistics();
    // Every character of the layout missed once and typed right twice: 33 % on every key.
    QString all;
    for (quint32 code = 8; code < 8 + 128; ++code) {
        for (bool shift : {false, true}) {
            // Each key is asked with and without Shift. Keys without a character, the space and
            // characters already found are left out, so every character is typed just once as a
            // round of its own.
            const QChar character = keyboard::characterAt(Layout::Russian, code, shift, false);
            if (!character.isNull() && character != u' ' && !all.contains(character))
                all.append(character);
        }
    }
    for (const QChar character : std::as_const(all)) {
        stats.positionChanged(QString(3, character), 0);
        // The wrong character must not equal the expected one, so а takes б and the others take а.
        // One miss and two right presses give the same figure of 33 % everywhere.
        stats.keyChecked(character, character == u'а' ? u'б' : u'а', false);
        typeLine(stats, m_now, QString(2, character), 300);
    }
    StatisticsWindow *window = showWindow(stats);
    QVERIFY(window);
    QTest::mouseClick(window->findChild<QCheckBox *>(QStringLiteral("cbHeatMap")), Qt::LeftButton);
    KeyboardView *keyboardView = window->keyboardView();
    // The keyboard alone at its smallest, keys 24 pixels high.
    KeyboardView alone;
    if (smallest) {
        // The view is given a pointer to the history of this test's statistics, which stay alive
        // until cleanup, after the view has gone.
        alone.setHistory(&stats.history());
        alone.setMode(KeyboardView::Mode::Errors);
        alone.resize(alone.minimumSizeHint());
        alone.show();
        QVERIFY(QTest::qWaitForWindowExposed(&alone));
        keyboardView = &alone;
        QVERIFY(alone.keyRect(scan(evdev::KeyA)).height() <= 25);
    }
    for (const quint32 key : keyboardView->characterKeys()) {
        // The space bar is passed over: its character was not typed above, so it has no figure.
        if (keyboardView->characterOf(key) == u' ')
            continue;
        const std::optional<QRectF> figure = keyboardView->figureRect(key);
        const QString name = keyboardView->keyDescription(key);
        // A missing figure fails here; the lines after it read the optional without asking.
        QVERIFY2(figure, qPrintable(name));
        QVERIFY2(QRectF(keyboardView->keyRect(key)).contains(*figure), qPrintable(name));
        // The figure must lie inside its key and touch none of the labels on it, of which a key
        // may have several.
        for (const QRectF &label : keyboardView->labelRects(key))
            QVERIFY2(!label.intersects(*figure), qPrintable(name));
    }
}

void TstStatisticsWindow::masteryIsShownByKey()
{
    Statistics &stats = openStatistics();
    // а after 200 ms every time: 300 a minute, never missed; о as fast but missed every other time;
    // в typed only a few times.
    for (int i = 0; i < 30; ++i) {
        stats.positionChanged(QStringLiteral("аоа"), 0);
        // Each round ends with three right presses of а and with one miss and one right press of
        // о, so after 30 rounds о stands at 50 %. The times counted are those of 200 ms inside the
        // lines.
        typeLine(stats, m_now, QStringLiteral("аа"), 200);
        stats.positionChanged(QStringLiteral("о"), 0);
        stats.keyChecked(u'о', u'л', false);
        typeLine(stats, m_now, QStringLiteral("ао"), 200);
        m_now += 1000;
    }
    typeLine(stats, m_now, QStringLiteral("авв"), 200);
    StatisticsWindow *window = showWindow(stats);
    QVERIFY(window);
    KeyboardView *keyboardView = window->keyboardView();
    const quint32 keyOfA = scan(evdev::KeyF);
    const quint32 keyOfO = scan(evdev::KeyJ);
    const quint32 keyOfV = scan(evdev::KeyD);

    // The third map, one at a time with the others.
    auto *errorsMap = window->findChild<QCheckBox *>(QStringLiteral("cbHeatMap"));
    auto *masteryMap = window->findChild<QCheckBox *>(QStringLiteral("cbMasteryMap"));
    QVERIFY(masteryMap);
    QTest::mouseClick(errorsMap, Qt::LeftButton);
    QTest::mouseClick(masteryMap, Qt::LeftButton);
    QCOMPARE(keyboardView->mode(), KeyboardView::Mode::Mastery);
    QVERIFY(!errorsMap->isChecked());
    // а reaches both targets (96 %, 120 a minute); о is 50 % accurate where 4 % of misses are
    // allowed: 4 / 50 of the accuracy target.
    QCOMPARE(keyboardView->masteryShare(keyOfA), std::optional<double>(1.0));
    QVERIFY(keyboardView->masteryShare(keyOfO).has_value());
    QVERIFY2(qAbs(*keyboardView->masteryShare(keyOfO) - 0.08) < 1e-9,
             qPrintable(QString::number(*keyboardView->masteryShare(keyOfO))));
    // Two presses are too few to judge, so в has no share at all; that is something other than a
    // share of zero.
    QVERIFY(!keyboardView->masteryShare(keyOfV).has_value());
    QVERIFY(keyboardView->keyColor(keyOfA) != keyboardView->keyColor(keyOfO));

    // The speed tab says it per key.
    auto *slowKeys = window->findChild<QTableWidget *>(QStringLiteral("tbSlowKeys"));
    QCOMPARE(slowKeys->horizontalHeaderItem(3)->text(), QStringLiteral("Освоена"));
    QHash<QString, QString> shown;
    // Collected by key, because the order of the rows depends on the speeds and is not what is
    // tested here.
    for (int row = 0; row < slowKeys->rowCount(); ++row)
        shown.insert(slowKeys->item(row, 0)->text(), slowKeys->item(row, 3)->text());
    QCOMPARE(shown.value(QStringLiteral("а")), QStringLiteral("100 %"));
    QCOMPARE(shown.value(QStringLiteral("о")), QStringLiteral("8 %"));

    // A higher speed target: а reaches a fifth of 1500 a minute.
    window->findChild<QSpinBox *>(QStringLiteral("sbTargetSpeed"))->setValue(1500);
    // 300 a minute against 1500 is 0.2. The accuracy target is still met, so the lower of the two
    // shares decides, and the table follows without being reopened.
    QVERIFY(qAbs(*keyboardView->masteryShare(keyOfA) - 0.2) < 1e-9);
    for (int row = 0; row < slowKeys->rowCount(); ++row) {
        if (slowKeys->item(row, 0)->text() == QStringLiteral("а"))
            QCOMPARE(slowKeys->item(row, 3)->text(), QStringLiteral("20 %"));
    }
}

void TstStatisticsWindow::keyboardDrawnAfterChangesAsDrawnAfresh()
{
    // Both views must have the same size, or their pictures could not be equal however they were
    // drawn.
    const QSize size(578, 171);
    KeyboardView changed;
    changed.resize(size);
    // Neither view takes the focus, whose frame only the one shown last would draw.
    changed.setFocusPolicy(Qt::NoFocus);
    // Shown: a view not shown is laid out anew for every picture taken of it.
    changed.show();
    QVERIFY(QTest::qWaitForWindowExposed(&changed));
    // Looks as a new view with the same next key, after each change and its undoing.
    const auto looksFresh = [&](QChar next) {
        // The changed view is brought to the same next key as the new one, so any difference left
        // in the pictures comes from its past. Each call builds another fresh view, which has no
        // past.
        changed.setNextCharacter(next);
        KeyboardView fresh;
        fresh.setFocusPolicy(Qt::NoFocus);
        fresh.resize(size);
        fresh.setNextCharacter(next);
        fresh.show();
        // The fresh view has to be on the screen as well before its picture is taken; the pictures
        // are then compared pixel by pixel.
        return QTest::qWaitForWindowExposed(&fresh) && changed.grab().toImage() == fresh.grab().toImage();
    };
    QVERIFY(looksFresh(u'а'));
    changed.setPinnedCharacter(u'ж');
    // The capital marks a Shift key besides that of ж, which is pinned at the same time, so
    // several keys have something to lose when this is undone.
    changed.setNextCharacter(u'Ж');
    // Paints the state in between. Without it the change and its undoing could pass without ever
    // being drawn, and nothing could be left behind to find.
    changed.grab();
    changed.setPinnedCharacter(QChar());
    QVERIFY(looksFresh(u'о'));
    QVERIFY(looksFresh(u'а'));

    changed.setMode(KeyboardView::Mode::Errors);
    changed.grab();
    changed.setMode(KeyboardView::Mode::Fingers);
    QVERIFY(looksFresh(u'а'));

    changed.setKeyboardLayout(Layout::UsEnglish);
    changed.grab();
    changed.setKeyboardLayout(Layout::Russian);
    QVERIFY(looksFresh(u'а'));

    // Another size moves every key, so returning must rebuild all the places and not only the
    // colours.
    changed.resize(size + QSize(40, 20));
    changed.grab();
    changed.resize(size);
    QVERIFY(looksFresh(u'а'));
}

// Provides main(), which creates the application object before any slot runs; initTestCase relies
// on it through qApp. The generated file is included after it because the class with Q_OBJECT is
// defined in a source file and not in a header.
QTEST_MAIN(TstStatisticsWindow)
#include "tst_statisticswindow.moc"
