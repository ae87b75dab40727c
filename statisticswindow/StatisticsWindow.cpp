// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatisticsWindow.h"

#include "AtomicWrite.h"
#include "ClassLine.h"
#include "ClassSession.h"
#include "Coach.h"
#include "CompactTabStyle.h"
#include "CoursePath.h"
#include "Csv.h"
#include "History.h"
#include "KeyboardView.h"
#include "Messages.h"
#include "ProgressChart.h"
#include "SpeedTestWindow.h"
#include "Statistics.h"
#include "TestResult.h"
#include "WindowGeometry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace statisticswindow {

using namespace statistics;

namespace {

// The label arrays passed to setFigures must have exactly this length, since it takes them by
// reference to an array of this size. Their order is speed, accuracy, errors, time, and the
// headers, object names, widths and texts below are all matched to it by index.
constexpr int FigureColumns = 4;
// Limits the table of passes; the chart is given the whole filtered list.
constexpr int RecentPasses = 100;
// Applied in fillWeakKeys after the keys are reordered, so a missed key far down the history's own
// list can still be among those shown.
constexpr int WeakKeysShown = 12;
constexpr int SlowKeysShown = 15;
// A key or pair needs this many times before its median means something.
constexpr int LeastSpeedSamples = 3;
// The spin box holds values from here to 100, so a stored course target below this would be shown
// as 50.
constexpr int LeastTargetAccuracy = 50;
// Shared by the course's speed target and the speed test's one.
constexpr int GreatestTargetSpeed = 1500;
constexpr int MsPerSecond = 1000;
constexpr int SecondsPerMinute = 60;
constexpr int SecondsPerHour = 3600;
constexpr int SectionSpacing = 12;
// Narrow enough to stand beside the main window's lines on a screen 1280 pixels wide, and high
// enough for ten rows of a table under the chart.
const QSize DefaultSize(560, 720);
constexpr int ChartLeastHeight = 120;
constexpr int TableLeastRows = 10;
// This and the next two are positions in the pages array of createControls. Moving a page there
// means changing them here too, or the tool-tips and accessible names land on another tab and the
// export proposes the wrong table.
constexpr int KeySpeedTab = 3;
constexpr int PathTab = 4;
constexpr int TestsTab = 5;
// Counts the rows below the two summary rows of fillTests, so the table has at most 102 rows.
constexpr int RecentTests = 100;
constexpr int SlowKeysStretch = 4;
constexpr int SlowPairsStretch = 5;
// Less than a layout's usual margin: the tables' columns need the width.
constexpr int PageMargin = 4;

// Gives the figures Russian separators whatever the system's locale is. The locale is made once,
// at the first call, and the reference stays good for the rest of the program's run.
const QLocale &russian()
{
    static const QLocale locale(QLocale::Russian, QLocale::Russia);
    return locale;
}

QString speedText(double speed)
{
    // Rounded to a whole number before formatting: 187.6 becomes 188.
    return QStringLiteral("%1 зн/мин").arg(russian().toString(qRound(speed)));
}

QString accuracyText(double accuracy)
{
    // One decimal place, with the locale's decimal comma: 96.04 gives "96,0 %".
    return russian().toString(accuracy, 'f', 1) + QStringLiteral(" %");
}

QString timeText(qint64 ms)
{
    // Rounds to the nearest second before the time is split into parts. Done afterwards, 59 600 ms
    // could come out as "0:60"; here it is (59 600 + 500) / 1000 = 60 seconds, hence "1:00".
    const qint64 seconds = (ms + MsPerSecond / 2) / MsPerSecond;
    // Hours appear only when there are some: 3725 seconds give "1:02:05" and 65 seconds give
    // "1:05". The leading part is not padded, the ones after it have two digits.
    if (seconds >= SecondsPerHour)
        return QStringLiteral("%1:%2:%3")
            .arg(seconds / SecondsPerHour)
            .arg(seconds % SecondsPerHour / SecondsPerMinute, 2, 10, QLatin1Char('0'))
            .arg(seconds % SecondsPerMinute, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2")
        .arg(seconds / SecondsPerMinute)
        .arg(seconds % SecondsPerMinute, 2, 10, QLatin1Char('0'));
}

// Today's time, another day's date, the year only for another year's: the exercise's name
// beside it needs the room. The whole date and time are the cell's tool-tip.
QString shortDate(const QDateTime &time)
{
    // Read at each call, so a table filled before midnight keeps showing times for those rows
    // until it is filled again.
    const QDate today = QDate::currentDate();
    if (time.date() == today)
        return time.toString(QStringLiteral("HH:mm"));
    if (time.date().year() == today.year())
        return time.toString(QStringLiteral("dd.MM"));
    return time.toString(QStringLiteral("dd.MM.yy"));
}

// Names a character so that it can be seen in a cell or a sentence. A space becomes a word and an
// unprintable character its code, so an escape character gives "U+001B". A null character would
// come out as "U+0000", which is why callers test for null first where it means "none".
QString characterName(QChar character)
{
    if (character == QLatin1Char(' '))
        return QStringLiteral("пробел");
    // A control character typed by mistake has no face of its own.
    if (!character.isPrint())
        return QStringLiteral("U+%1").arg(character.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    return QString(character);
}

// Indexed by row in both createControls and showFigures, in the order of the label arrays stLine,
// stPass and stLastPass.
const QString FigureRows[] = {QStringLiteral("Строка"), QStringLiteral("Проход"), QStringLiteral("Прошлый проход")};
const QString FigureHeaders[FigureColumns] = {QStringLiteral("Скорость"), QStringLiteral("Точность"),
                                              QStringLiteral("Ошибок"), QStringLiteral("Время")};

// The figures of one row; a screen reader reads each as its row, its column and its value.
void setFigures(QLabel *const (&labels)[FigureColumns], const QString &row, const Figures &figures, int errors,
                bool any)
{
    const QString none = QStringLiteral("—");
    // With nothing typed the conditions pick the dash without calling the figures' methods, so
    // empty figures are never asked for a speed or an accuracy.
    const QString texts[FigureColumns] = {
        any ? speedText(figures.speed()) : none,
        any ? accuracyText(figures.accuracy()) : none,
        any ? QString::number(errors) : none,
        any ? timeText(figures.timeMs) : none,
    };
    for (int i = 0; i < FigureColumns; ++i) {
        // Unchanged text is passed over, as this runs while the user types. The accessible name is
        // written together with the text, so the two stay in step; before the first figures it is
        // the "нет данных" name given in createControls.
        if (labels[i]->text() == texts[i])
            continue;
        labels[i]->setText(texts[i]);
        // The three values go in with one call of arg: they are put in together, so the "%" inside
        // an accuracy such as "96,0 %" cannot be mistaken for a placeholder. A dash is spoken as
        // "нет данных".
        labels[i]->setAccessibleName(
            QStringLiteral("%1, %2: %3").arg(row, FigureHeaders[i], any ? texts[i] : QStringLiteral("нет данных")));
    }
}

// A table's row: its text's height and a little air.
int rowHeight(const QFont &font)
{
    // Also used by sizeHint to compare two faces, so a change to the padding cancels out there.
    return QFontMetrics(font).height() + 6;
}

// name is the object's name; title what a screen reader says of the table.
QTableWidget *newTable(const QStringList &headers, const QString &name, const QString &title)
{
    // Made without a parent: the page whose layout receives the table takes ownership of it.
    auto *table = new QTableWidget;
    // Before the columns are made: the stretched last column takes what is left, never less
    // than a default width wider than that.
    table->horizontalHeader()->setDefaultSectionSize(table->horizontalHeader()->minimumSectionSize());
    table->setColumnCount(int(headers.size()));
    table->setObjectName(name);
    table->setAccessibleName(title);
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(rowHeight(table->font()));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setWordWrap(false);
    // Columns follow their contents and the last one takes the rest. The table of passes overrides
    // this in createControls to stretch the exercise's name instead.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

// Keeps every column of the table whole: the table is never narrower than its columns' texts
// and a vertical scroll bar beside them.
void keepColumnsWhole(QTableWidget *table)
{
    // Measured here: the header sizes its columns only once it is shown.
    const int margins = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
    // The width starts with the frame on both sides and the scroll bar, counted even while no bar
    // is shown, so that its appearance does not cut a column. With a frame of 1, a bar of 16 and
    // columns of 50 and 80 pixels the sum is 2 + 16 + 130 = 148.
    int width = 2 * table->frameWidth() + table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table);
    for (int column = 0; column < table->columnCount(); ++column) {
        // The header's own hint is the least width, so a column is wide enough for its title even
        // when the table has no rows.
        int columnWidth = table->horizontalHeader()->sectionSizeHint(column);
        for (int row = 0; row < table->rowCount(); ++row) {
            if (const QTableWidgetItem *item = table->item(row, column))
                columnWidth = std::max(columnWidth, table->fontMetrics().horizontalAdvance(item->text()) + margins);
        }
        width += columnWidth;
    }
    // Set anew at each filling, so the limit also shrinks when shorter texts replace long ones.
    table->setMinimumWidth(width);
}

// A part of the window under a bold heading. Sections have no frame: their inside is the
// window's own colour, which the opaque figures and the keyboard share.
QWidget *section(const QString &title, QLayout *content)
{
    // Takes over the content layout and returns a widget without a parent; the caller has to add
    // it to a layout, which then owns it.
    auto *widget = new QWidget;
    widget->setAccessibleName(title);
    auto *heading = new QLabel(title);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(heading);
    // The stretch gives spare height to the content and leaves the heading at its natural height.
    layout->addLayout(content, 1);
    return widget;
}

// Right alignment is the default because most callers show numbers. The item belongs to nobody
// until setItem hands it to a table.
QTableWidgetItem *cell(const QString &text, Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment);
    return item;
}

// How much of the targets a key reaches, with both figures in the tool-tip; a dash for a key
// with too few recent presses.
QTableWidgetItem *masteryCell(const KeyMastery &key)
{
    // A key that is not known gets a dash rather than 0 %, which would read as a key measured and
    // found far from its targets.
    if (!key.isKnown()) {
        QTableWidgetItem *item = cell(QStringLiteral("—"));
        item->setToolTip(QStringLiteral("Мало нажатий за последнее время"));
        return item;
    }
    // A share above 1 means the target is exceeded and is shown as 100: 1.3 gives 100 %, 0.874
    // gives 87 %. Both partial shares in the tool-tip are limited in the same way.
    const auto perCent = [](double share) { return std::lround(100 * std::min(share, 1.0)); };
    QTableWidgetItem *item = cell(QStringLiteral("%1 %").arg(perCent(key.share())));
    item->setToolTip(QStringLiteral("Скорость — %1 % цели, точность — %2 % цели, по последним %3 нажатиям")
                         .arg(perCent(key.speedShare))
                         .arg(perCent(key.accuracyShare))
                         .arg(key.presses));
    return item;
}

} // namespace

// The window keeps references to the objects in the context, not copies, so they must outlive it.
// The constructor builds the controls and connects the signals but fills no table; the data
// arrives with the first showEvent.
StatisticsWindow::StatisticsWindow(const statistics::WindowContext &context)
    // A dialog-type window: the desktop keeps it above the main window it is transient for.
    : QWidget(context.mainWindow, Qt::Dialog)
    , FStatistics(context.statistics)
    , FCourse(context.course)
    , FCoach(context.coach)
    , FClassSession(context.classSession)
{
    setObjectName(QStringLiteral("fmStatistics"));
    setWindowTitle(QStringLiteral("Статистика"));
    // Must run before the lines below, which use the keyboard view it makes. It reads the targets
    // from the course and the statistics, whose references the initialiser list has already bound.
    createControls();
    // The view stores this pointer, so the history object has to stay at the same address for as
    // long as the view uses it.
    FKeyboard->setHistory(&FStatistics.history());
    // Hidden, the window follows nothing: showing it brings every part up to date.
    const auto whileShown = [this](void (StatisticsWindow::*show)()) {
        // Both values are captured by copy because this inner function outlives the call that made
        // it. A signal that comes while the window is hidden is dropped, not queued, so whatever
        // is connected this way must also be refreshed from showEvent.
        return [this, show] {
            if (isVisible())
                (this->*show)();
        };
    };
    // The slots take no arguments and read the current state from the objects themselves, so
    // several signals can share one of them. Having this window as the context ends the
    // connections when it is destroyed.
    connect(&FStatistics, &Statistics::figuresChanged, this, whileShown(&StatisticsWindow::showFigures));
    connect(&FStatistics, &Statistics::nextKeyChanged, this, whileShown(&StatisticsWindow::showNextKey));
    connect(&FStatistics, &Statistics::keyCountsChanged, this, whileShown(&StatisticsWindow::showKeyCounts));
    connect(&FStatistics, &Statistics::historyChanged, this, whileShown(&StatisticsWindow::showHistory));
    connect(&FStatistics, &Statistics::exerciseChanged, this, whileShown(&StatisticsWindow::showExercise));
    connect(&FStatistics, &Statistics::stateChanged, this, whileShown(&StatisticsWindow::showState));
    // showState compares the targets with the spin boxes, so a change made elsewhere reaches the
    // boxes, the path and the mastery shares.
    connect(&FCourse, &CoursePath::targetsChanged, this, whileShown(&StatisticsWindow::showState));
    // The path begins with the teacher's assignment: shown as the history is.
    connect(&FCourse, &CoursePath::classAssignmentChanged, this, whileShown(&StatisticsWindow::showHistory));
    // Goes to showState because that method finishes by writing the training note.
    connect(&FCoach, &Coach::noteChanged, this, whileShown(&StatisticsWindow::showState));
    // The server's passes appear only in the chart and the table of passes, so nothing else is
    // filled again.
    connect(&FClassSession, &classroom::ClassSession::serverHistoryChanged, this,
            whileShown(&StatisticsWindow::fillPasses));
    connect(&FStatistics, &Statistics::classJoinedChanged, this, whileShown(&StatisticsWindow::showMachines));
    connect(&FStatistics, &Statistics::speedTestsChanged, this, whileShown(&StatisticsWindow::fillTests));
}

// Builds the controls and joins them with their handlers. Widgets are made without parents and get
// them as the layouts are installed on the pages and on the window. Starting values are set before
// the change signals are connected, so that no handler runs while the window is half built or
// writes a value back to where it has just been read.
void StatisticsWindow::createControls()
{
    lbProblem = new QLabel;
    lbProblem->setObjectName(QStringLiteral("lbProblem"));
    lbProblem->setWordWrap(true);
    lbProblem->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lbProblem->setStyleSheet(QStringLiteral("color: #a00000"));
    // Hidden until showState finds a problem to report, so that an empty line takes no room.
    lbProblem->hide();

    auto *figures = new QGridLayout;
    const QString *headers = FigureHeaders;
    // Pointers to the first elements of the member arrays, so that the loop below stores each new
    // label straight into its member. The order must match FigureRows and the object names.
    QLabel **rowLabels[] = {stLine, stPass, stLastPass};
    const QStringList names = {QStringLiteral("stLine"), QStringLiteral("stPass"), QStringLiteral("stLastPass")};
    const QStringList columnNames = {QStringLiteral("Speed"), QStringLiteral("Accuracy"), QStringLiteral("Errors"),
                                     QStringLiteral("Time")};
    // Fixed widths keep the layout still while the figures change on every key.
    const QFontMetrics metrics(font());
    // Each width is measured from a sample as wide as a figure is expected to be, plus 4 pixels.
    // The sample for the time has hours in it, so passing one hour does not cut the text.
    const int widths[FigureColumns] = {
        metrics.horizontalAdvance(QStringLiteral("00 000 зн/мин")) + 4,
        metrics.horizontalAdvance(QStringLiteral("100,0 %")) + 4,
        metrics.horizontalAdvance(QStringLiteral("00000")) + 4,
        metrics.horizontalAdvance(QStringLiteral("00:00:00")) + 4,
    };
    for (int column = 0; column < FigureColumns; ++column) {
        auto *header = new QLabel(headers[column]);
        header->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Column 0 and row 0 of the grid hold the titles, hence the added 1 here and for the
        // values below.
        figures->addWidget(header, 0, column + 1);
    }
    for (int row = 0; row < int(std::size(FigureRows)); ++row) {
        auto *title = new QLabel(FigureRows[row]);
        figures->addWidget(title, row + 1, 0);
        for (int column = 0; column < FigureColumns; ++column) {
            auto *value = new QLabel;
            value->setObjectName(names[row] + columnNames[column]);
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Opaque, so that a new figure repaints only itself and not the box beneath.
            value->setAutoFillBackground(true);
            // A heading wider than the sample decides the width instead. With the size fixed,
            // setting a new text does not make the layout measure itself again.
            value->setFixedSize(std::max(widths[column], metrics.horizontalAdvance(headers[column]) + 4),
                                metrics.height() + 4);
            value->setAccessibleName(QStringLiteral("%1, %2: нет данных").arg(FigureRows[row], headers[column]));
            figures->addWidget(value, row + 1, column + 1);
            rowLabels[row][column] = value;
        }
    }
    // The row titles take the spare width, which keeps the figures together at the right edge.
    figures->setColumnStretch(0, 1);

    auto *keyboardLayout = new QVBoxLayout;
    FKeyboard = new KeyboardView;
    FKeyboard->setObjectName(QStringLiteral("keyboardView"));
    FKeyboard->setToolTip(QStringLiteral("Щелчок по клавише закрепляет её для тренировки"));
    cbHeatMap = new QCheckBox(QStringLiteral("Ошибки клавиш"));
    cbHeatMap->setToolTip(QStringLiteral("Доля ошибок каждой клавиши за всё время"));
    cbHeatMap->setObjectName(QStringLiteral("cbHeatMap"));
    cbSpeedMap = new QCheckBox(QStringLiteral("Скорость клавиш, мс"));
    cbSpeedMap->setToolTip(QStringLiteral("Медианное время каждой клавиши за всё время"));
    cbSpeedMap->setObjectName(QStringLiteral("cbSpeedMap"));
    cbMasteryMap = new QCheckBox(QStringLiteral("Освоение клавиш"));
    cbMasteryMap->setToolTip(QStringLiteral("Какую долю целей «Пути по упражнениям» (скорость и точность) клавиша "
                                            "достигает за свои последние 50 нажатий"));
    cbMasteryMap->setObjectName(QStringLiteral("cbMasteryMap"));
    auto *maps = new QHBoxLayout;
    maps->addWidget(cbHeatMap);
    maps->addWidget(cbSpeedMap);
    maps->addWidget(cbMasteryMap);
    bbTraining = new QPushButton(QStringLiteral("Тренировка"));
    bbTraining->setObjectName(QStringLiteral("bbTraining"));
    bbTraining->setToolTip(QStringLiteral("Упражнение из ваших слабых и медленных клавиш"));
    lbTraining = new QLabel;
    lbTraining->setObjectName(QStringLiteral("lbTraining"));
    lbTraining->setWordWrap(true);
    lbTraining->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbWeakKeys = new QLabel;
    lbWeakKeys->setObjectName(QStringLiteral("lbWeakKeys"));
    lbWeakKeys->setWordWrap(true);
    lbWeakKeys->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    maps->addStretch(1);
    // Why the keys are weak beside the button that practises them, and what the last training
    // was made of below.
    auto *trainingNotes = new QVBoxLayout;
    trainingNotes->addWidget(lbWeakKeys);
    trainingNotes->addWidget(lbTraining);
    auto *training = new QHBoxLayout;
    training->addLayout(trainingNotes, 1);
    training->addWidget(bbTraining, 0, Qt::AlignTop);
    keyboardLayout->addWidget(FKeyboard);
    keyboardLayout->addLayout(maps);
    keyboardLayout->addLayout(training);
    // Spare height of the page gathers under the training notes instead of spreading the controls
    // apart.
    keyboardLayout->addStretch(1);
    // The maps are views of one keyboard: one at a time.
    for (QCheckBox *map : {cbHeatMap, cbSpeedMap, cbMasteryMap})
        connect(map, &QCheckBox::toggled, this, [this, map](bool on) { setMapMode(FKeyboard, map, on); });
    connect(FKeyboard, &KeyboardView::characterClicked, this, &StatisticsWindow::pinCharacter);
    connect(bbTraining, &QPushButton::clicked, this, &StatisticsWindow::bbTrainingClick);

    auto *weakLayout = new QVBoxLayout;
    // The five columns are filled by number in fillWeakKeys, so adding or moving one has to be
    // done in both places.
    tbWeakKeys = newTable({QStringLiteral("Знак"), QStringLiteral("Ошибок"), QStringLiteral("Из нажатий"),
                           QStringLiteral("Доля ошибок"), QStringLiteral("Чаще всего вместо него")},
                          QStringLiteral("tbWeakKeys"), QStringLiteral("Слабые клавиши"));
    weakLayout->addWidget(tbWeakKeys);

    auto *progressLayout = new QVBoxLayout;
    cbExercises = new QComboBox;
    cbExercises->setObjectName(QStringLiteral("cbExercises"));
    cbExercises->setAccessibleName(QStringLiteral("Какие проходы показать"));
    // Positions 0 and 1 are what shownPasses and showExercise test. The items are added before the
    // signal is connected: adding the first moves the index from -1 to 0, and fillPasses would
    // then run before the chart and the table exist.
    cbExercises->addItems({QStringLiteral("Все упражнения"), QStringLiteral("Текущее упражнение")});
    connect(cbExercises, &QComboBox::currentIndexChanged, this, &StatisticsWindow::fillPasses);
    // A copy joined to a class can show the passes of all the student's machines, as the
    // class's server has them.
    cbMachines = new QComboBox;
    cbMachines->setObjectName(QStringLiteral("cbMachines"));
    cbMachines->setAccessibleName(QStringLiteral("С каких компьютеров"));
    // Position 1 stands for all machines in shownPasses. As above, the items must be there before
    // the signal is connected.
    cbMachines->addItems({QStringLiteral("Этот компьютер"), QStringLiteral("Все компьютеры")});
    connect(cbMachines, &QComboBox::currentIndexChanged, this, &StatisticsWindow::fillPasses);
    cbPassAxis = new QCheckBox(QStringLiteral("По номерам проходов"));
    cbPassAxis->setObjectName(QStringLiteral("cbPassAxis"));
    cbPassAxis->setToolTip(QStringLiteral("Проходы на графике по порядку, а не по дате"));
    FChart = new ProgressChart;
    FChart->setObjectName(QStringLiteral("chProgress"));
    FChart->setMinimumHeight(ChartLeastHeight);
    // Goes straight to the chart: changing the axis needs no new passes, since the chart keeps the
    // ones it was given.
    connect(cbPassAxis, &QCheckBox::toggled, FChart, &ProgressChart::setCountsPasses);
    tbPasses = newTable({QStringLiteral("Дата"), QStringLiteral("Упражнение"), QStringLiteral("Строк"),
                         QStringLiteral("Знаков"), QStringLiteral("Время"), QStringLiteral("Зн/мин"),
                         QStringLiteral("Точность"), QStringLiteral("Ошибок")},
                        QStringLiteral("tbPasses"), QStringLiteral("Проходы"));
    // The exercise's name takes what the figures leave.
    tbPasses->horizontalHeader()->setStretchLastSection(false);
    // Overrides the sizing by contents that newTable set for this column; long names would
    // otherwise push the figures out of view.
    tbPasses->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // Cutting in the middle keeps both the beginning and the end of a long exercise name readable.
    tbPasses->setTextElideMode(Qt::ElideMiddle);
    auto *progressChoice = new QHBoxLayout;
    progressChoice->addWidget(cbExercises);
    progressChoice->addWidget(cbMachines);
    progressChoice->addStretch(1);
    progressChoice->addWidget(cbPassAxis);
    progressLayout->addLayout(progressChoice);
    // The chart and the table have equal stretch, so extra height is split evenly between them;
    // sizeHint counts on this when it doubles the height the rows need.
    progressLayout->addWidget(FChart, 1);
    progressLayout->addWidget(tbPasses, 1);

    // The median time, as the note below the tables says.
    tbSlowKeys = newTable(
        {QStringLiteral("Знак"), QStringLiteral("Время, мс"), QStringLiteral("Нажатий"), QStringLiteral("Освоена")},
        QStringLiteral("tbSlowKeys"), QStringLiteral("Самые медленные клавиши"));
    tbSlowPairs = newTable({QStringLiteral("Пара"), QStringLiteral("Время, мс"), QStringLiteral("Нажатий")},
                           QStringLiteral("tbSlowPairs"), QStringLiteral("Самые медленные пары"));
    // Side by side, so that each gets the page's height; the titles share a row, the tables
    // another, and the pairs, whose names are longer, get more of the width.
    auto *speedLayout = new QGridLayout;
    // The position in this array is the grid column, and the stretch factors set below rely on it:
    // the keys get 4 parts of the width and the pairs 5.
    const std::pair<QString, QTableWidget *> speedTables[] = {
        {QStringLiteral("Самые медленные клавиши"), tbSlowKeys},
        {QStringLiteral("Самые медленные пары (предыдущий и этот знак)"), tbSlowPairs},
    };
    for (int column = 0; column < int(std::size(speedTables)); ++column) {
        auto *title = new QLabel(speedTables[column].first);
        title->setWordWrap(true);
        title->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        speedLayout->addWidget(title, 0, column);
        speedLayout->addWidget(speedTables[column].second, 1, column);
    }
    speedLayout->setRowStretch(1, 1);
    speedLayout->setColumnStretch(0, SlowKeysStretch);
    speedLayout->setColumnStretch(1, SlowPairsStretch);
    auto *speedNote = new QLabel(QStringLiteral("Время клавиши — медиана времени от предыдущей нажатой клавиши, только "
                                                "верные нажатия, без пауз дольше 5 с."));
    speedNote->setWordWrap(true);
    auto *speedPage = new QVBoxLayout;
    speedPage->addLayout(speedLayout, 1);
    speedPage->addWidget(speedNote);

    // The order of these columns is that of the items array in fillPath.
    tbPath = newTable({QStringLiteral("Упражнение"), QStringLiteral("Проходов"), QStringLiteral("Скорость"),
                       QStringLiteral("Точность"), QStringLiteral("Цель")},
                      QStringLiteral("tbPath"), QStringLiteral("Путь по упражнениям"));
    auto *pathNote = new QLabel(QStringLiteral("Упражнения по порядку, лучшие скорость и точность в каждом. Цель "
                                               "достигнута, когда один проход достиг обеих."));
    pathNote->setWordWrap(true);
    sbTargetAccuracy = new QSpinBox;
    sbTargetAccuracy->setObjectName(QStringLiteral("sbTargetAccuracy"));
    sbTargetAccuracy->setAccessibleName(QStringLiteral("Цель: точность"));
    sbTargetAccuracy->setRange(LeastTargetAccuracy, 100);
    sbTargetAccuracy->setSuffix(QStringLiteral(" %"));
    // Set before valueChanged is connected; otherwise opening the window would call targetChanged
    // and write the target back to the course.
    sbTargetAccuracy->setValue(FCourse.targets().accuracy);
    sbTargetSpeed = new QSpinBox;
    sbTargetSpeed->setObjectName(QStringLiteral("sbTargetSpeed"));
    sbTargetSpeed->setAccessibleName(QStringLiteral("Цель: скорость"));
    // Starts at 1, so a course target for speed cannot be switched off here, unlike the test's
    // target, whose box starts at 0.
    sbTargetSpeed->setRange(1, GreatestTargetSpeed);
    sbTargetSpeed->setSingleStep(10);
    sbTargetSpeed->setSuffix(QStringLiteral(" зн/мин"));
    sbTargetSpeed->setValue(FCourse.targets().speed);
    connect(sbTargetAccuracy, &QSpinBox::valueChanged, this, &StatisticsWindow::targetChanged);
    connect(sbTargetSpeed, &QSpinBox::valueChanged, this, &StatisticsWindow::targetChanged);
    bbStart = new QPushButton(QStringLiteral("Начать"));
    bbStart->setObjectName(QStringLiteral("bbStart"));
    bbStart->setToolTip(QStringLiteral("Загрузить первое упражнение, цель которого ещё не достигнута"));
    connect(bbStart, &QPushButton::clicked, this, &StatisticsWindow::bbStartClick);
    auto *targets = new QGridLayout;
    auto *accuracyLabel = new QLabel(QStringLiteral("Цель: точность не ниже"));
    accuracyLabel->setBuddy(sbTargetAccuracy);
    auto *speedLabel = new QLabel(QStringLiteral("и скорость не ниже"));
    speedLabel->setBuddy(sbTargetSpeed);
    targets->addWidget(accuracyLabel, 0, 0);
    targets->addWidget(sbTargetAccuracy, 0, 1);
    targets->addWidget(speedLabel, 1, 0);
    targets->addWidget(sbTargetSpeed, 1, 1);
    targets->setColumnStretch(2, 1);
    // Column 2 takes the spare width, which moves the button in column 3 to the right edge, level
    // with the speed box.
    targets->addWidget(bbStart, 1, 3);
    auto *pathPage = new QVBoxLayout;
    pathPage->addWidget(pathNote);
    pathPage->addWidget(tbPath, 1);
    pathPage->addLayout(targets);

    // The speed tests: the best and the last on top, then every one, the newest first.
    tbTests = newTable({QStringLiteral("Проверка"), QStringLiteral("Язык"), QStringLiteral("Мин"),
                        QStringLiteral("Зн/мин"), QStringLiteral("Точность"), QStringLiteral("Ошибок"),
                        QStringLiteral("Норматив")},
                       QStringLiteral("tbTests"), QStringLiteral("Проверки скорости"));
    auto *testsNote = new QLabel(QStringLiteral("Скорость — верные знаки за минуту; слово — 5 знаков. Норматив "
                                                "проверки задают учитель или вы сами; «нет» — без норматива."));
    testsNote->setWordWrap(true);
    // Makes a box whose lowest value, 0, means no target. The box then shows the special text
    // "нет" in place of the number and its suffix.
    const auto targetBox = [](const char *name, const QString &accessible, int highest, const QString &suffix) {
        auto *box = new QSpinBox;
        box->setObjectName(QString::fromLatin1(name));
        box->setAccessibleName(accessible);
        box->setRange(0, highest);
        box->setSpecialValueText(QStringLiteral("нет"));
        box->setSuffix(suffix);
        return box;
    };
    sbTestSpeed = targetBox("sbTestSpeed", QStringLiteral("Норматив: скорость"), GreatestTargetSpeed,
                            QStringLiteral(" зн/мин"));
    sbTestSpeed->setSingleStep(10);
    sbTestAccuracy = targetBox("sbTestAccuracy", QStringLiteral("Норматив: точность"), 100, QStringLiteral(" %"));
    // As with the course's targets, both values are set before the signals are connected, so
    // reading them does not store them again.
    sbTestSpeed->setValue(FStatistics.testTargets().speed);
    sbTestAccuracy->setValue(FStatistics.testTargets().accuracy);
    connect(sbTestSpeed, &QSpinBox::valueChanged, this, &StatisticsWindow::testTargetChanged);
    connect(sbTestAccuracy, &QSpinBox::valueChanged, this, &StatisticsWindow::testTargetChanged);
    bbSpeedTest = new QPushButton(QStringLiteral("Проверка скорости…"));
    bbSpeedTest->setObjectName(QStringLiteral("bbSpeedTest"));
    bbSpeedTest->setToolTip(QStringLiteral("Печать обычного текста 1, 3 или 5 минут"));
    connect(bbSpeedTest, &QPushButton::clicked, this, &StatisticsWindow::bbSpeedTestClick);
    auto *testTargets = new QGridLayout;
    auto *testSpeedLabel = new QLabel(QStringLiteral("Норматив: скорость не ниже"));
    testSpeedLabel->setBuddy(sbTestSpeed);
    auto *testAccuracyLabel = new QLabel(QStringLiteral("и точность не ниже"));
    testAccuracyLabel->setBuddy(sbTestAccuracy);
    testTargets->addWidget(testSpeedLabel, 0, 0);
    testTargets->addWidget(sbTestSpeed, 0, 1);
    testTargets->addWidget(testAccuracyLabel, 1, 0);
    testTargets->addWidget(sbTestAccuracy, 1, 1);
    testTargets->setColumnStretch(2, 1);
    testTargets->addWidget(bbSpeedTest, 1, 3);
    auto *testsPage = new QVBoxLayout;
    testsPage->addWidget(tbTests, 1);
    testsPage->addWidget(testsNote);
    testsPage->addLayout(testTargets);

    tcDetails = new QTabWidget;
    tcDetails->setObjectName(QStringLiteral("tcDetails"));
    tcDetails->tabBar()->setStyle(new CompactTabStyle(tcDetails));
    // Every tab whole and in sight: a wider desktop face makes the window wider instead.
    tcDetails->tabBar()->setUsesScrollButtons(false);
    tcDetails->tabBar()->setElideMode(Qt::ElideNone);
    // The order here gives the tabs their numbers, which KeySpeedTab, PathTab and TestsTab repeat.
    const std::pair<QLayout *, QString> pages[] = {
        {keyboardLayout, QStringLiteral("Клавиатура")},
        {progressLayout, QStringLiteral("Прогресс")},
        {weakLayout, QStringLiteral("Слабые клавиши")},
        {speedPage, QStringLiteral("Скорость")},
        {pathPage, QStringLiteral("Путь")},
        {testsPage, QStringLiteral("Проверки")},
    };
    for (const auto &[content, title] : pages) {
        auto *page = new QWidget;
        page->setAccessibleName(title);
        content->setContentsMargins(PageMargin, PageMargin, PageMargin, PageMargin);
        // Installing the layout makes the page the parent of the widgets in it, nested layouts
        // included.
        page->setLayout(content);
        tcDetails->addTab(page, title);
    }
    // The short titles keep all six tabs whole in the narrow window, in the wider faces too.
    tcDetails->setTabToolTip(KeySpeedTab, QStringLiteral("Скорость клавиш"));
    // Replaces the short title that the loop set as the accessible name, so a screen reader tells
    // this page from the others without the tool-tip.
    tcDetails->widget(KeySpeedTab)->setAccessibleName(QStringLiteral("Скорость клавиш"));
    tcDetails->setTabToolTip(PathTab, QStringLiteral("Путь по упражнениям"));
    tcDetails->widget(PathTab)->setAccessibleName(QStringLiteral("Путь по упражнениям"));
    tcDetails->setTabToolTip(TestsTab, QStringLiteral("Проверки скорости"));
    tcDetails->widget(TestsTab)->setAccessibleName(QStringLiteral("Проверки скорости"));

    bbExport = new QPushButton(QStringLiteral("Экспорт…"));
    bbExport->setObjectName(QStringLiteral("bbExport"));
    bbExport->setToolTip(QStringLiteral("Сохранить проходы или проверки скорости таблицей CSV"));
    bbClear = new QPushButton(QStringLiteral("Очистить…"));
    bbClear->setObjectName(QStringLiteral("bbClear"));
    bbClear->setToolTip(QStringLiteral("Удалить всю историю"));
    // Stays off until showState learns whether the history is being recorded.
    bbClear->setEnabled(false);
    bbClassWindow = new QPushButton(QStringLiteral("Класс…"));
    bbClassWindow->setObjectName(QStringLiteral("bbClassWindow"));
    bbClassWindow->setToolTip(QStringLiteral("Окно учителя: классы и успехи учеников"));
    connect(bbClassWindow, &QPushButton::clicked, &FClassSession, &classroom::ClassSession::requestClassWindow);
    FClassLine = new ClassLine(FStatistics, FClassSession);
    bbClose = new QPushButton(QStringLiteral("Закрыть"));
    bbClose->setObjectName(QStringLiteral("bbClose"));
    connect(bbExport, &QPushButton::clicked, this, &StatisticsWindow::bbExportClick);
    connect(bbClear, &QPushButton::clicked, this, &StatisticsWindow::bbClearClick);
    // Closing hides the window, and hideEvent then stores its geometry.
    connect(bbClose, &QPushButton::clicked, this, &QWidget::close);

    // One column, narrow enough to leave the main window's lines in view: the figures on top,
    // below them the keyboard or, in the other tabs, the history, which then has all the room.
    auto *columns = new QVBoxLayout;
    columns->setSpacing(SectionSpacing);
    columns->addWidget(section(QStringLiteral("Сейчас"), figures));
    // Only the tabs stretch, so a taller window gives its extra height to them and the current
    // figures keep theirs.
    columns->addWidget(tcDetails, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(bbClassWindow);
    buttons->addStretch(1);
    buttons->addWidget(bbExport);
    buttons->addWidget(bbClear);
    buttons->addWidget(bbClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbProblem);
    layout->addWidget(FClassLine);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);
}

QSize StatisticsWindow::sizeHint() const
{
    // The default size gives the history's tables their ten rows in a face of Liberation Sans'
    // height. A taller desktop face makes the window taller by what its rows need, twice: the
    // chart above the passes grows with their table.
    QFont designed = tbPasses->font();
    // The same font in the family the default size was planned for, so that only the difference
    // between the faces is measured, not that between sizes.
    designed.setFamilies({QStringLiteral("Liberation Sans")});
    const int taller = rowHeight(tbPasses->font()) - rowHeight(designed);
    // With rows of 21 pixels against 19 the difference is 2, and 2 * 10 * 2 adds 40 pixels to the
    // height: 560 by 760. A lower face gives a negative number, which is taken as 0, so the window
    // does not get smaller than the default.
    return (DefaultSize + QSize(0, qMax(0, 2 * TableLeastRows * taller))).expandedTo(minimumSizeHint());
}

// Catches up with whatever changed while the window was hidden, as the connected slots do nothing
// then. Anything new that the window follows by signal must be refreshed here too.
void StatisticsWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    showState();
    showMachines();
    showFigures();
    showNextKey();
    // Has to come before showHistory: fillPasses filters by this name when the current exercise is
    // chosen, and would otherwise use the one from the last showing.
    FShownExercise = FStatistics.exercise();
    showHistory();
}

// Brings the problem line, the clear button, both pairs of targets and the training note up to
// date. Tables that depend on the targets are filled again only when a target differs from its
// box.
void StatisticsWindow::showState()
{
    const QString problem = FStatistics.problem();
    lbProblem->setText(problem);
    lbProblem->setVisible(!problem.isEmpty());
    // The button follows the recording state, so the history can be cleared only while it is being
    // recorded.
    bbClear->setEnabled(FStatistics.isRecording());
    const CourseTargets targets = FCourse.targets();
    // When the change came from the boxes themselves the values already agree and this part is
    // passed over; targetChanged does the refilling in that case.
    if (targets.accuracy != sbTargetAccuracy->value() || targets.speed != sbTargetSpeed->value()) {
        // Without the blockers the first setValue would call targetChanged with one new and one
        // old value. Going from 95 % and 200 to 97 % and 250, it would store 97 % and 200 in the
        // course.
        const QSignalBlocker accuracy(sbTargetAccuracy);
        const QSignalBlocker speed(sbTargetSpeed);
        sbTargetAccuracy->setValue(targets.accuracy);
        sbTargetSpeed->setValue(targets.speed);
        fillPath();
        showMastery(FStatistics.weakness());
    }
    const speedtest::TestTargets testTargets = FStatistics.testTargets();
    if (testTargets.speed != sbTestSpeed->value() || testTargets.accuracy != sbTestAccuracy->value()) {
        // The same guard as above, here keeping testTargetChanged from storing a half-changed
        // pair.
        const QSignalBlocker speed(sbTestSpeed);
        const QSignalBlocker accuracy(sbTestAccuracy);
        sbTestSpeed->setValue(testTargets.speed);
        sbTestAccuracy->setValue(testTargets.accuracy);
        // The last column grades each test against the targets, so new targets can change rows
        // whose tests are old.
        fillTests();
    }
    showTrainingNote();
}

void StatisticsWindow::showFigures()
{
    const Recorder &recorder = FStatistics.recorder();
    const Figures line = recorder.currentLine();
    const Figures pass = recorder.currentPass();
    // After a restart the recorder has no pass of its own yet: the history's last stands for it.
    std::optional<PassRecord> lastPass = recorder.lastPass();
    // Taken only when the recorder has none, so a pass completed in this run has precedence. With
    // an empty history too, the value stays unset and the row shows dashes.
    if (!lastPass && !FStatistics.history().passes().isEmpty())
        lastPass = FStatistics.history().passes().last();
    // The row counts as filled once a key has been pressed; until then dashes are shown instead of
    // a zero speed.
    setFigures(stLine, FigureRows[0], line, line.wrong(), line.keys > 0);
    setFigures(stPass, FigureRows[1], pass, pass.wrong(), pass.keys > 0);
    // A completed pass brings its own error count, while the two rows above derive theirs from the
    // running figures. The empty Figures only fills the argument: with no pass setFigures does not
    // read it.
    setFigures(stLastPass, FigureRows[2], lastPass ? lastPass->figures : Figures(), lastPass ? lastPass->errors : 0,
               lastPass.has_value());
}

void StatisticsWindow::showNextKey()
{
    // Remembered because this runs for each next key, while the path, a whole table to rebuild,
    // has to be filled only when the layout really changes.
    const keyboard::Layout before = FKeyboard->keyboardLayout();
    FKeyboard->setKeyboardLayout(FStatistics.practisedLayout());
    FKeyboard->setNextCharacter(FStatistics.nextCharacter());
    // The path is the layout's language's.
    if (FKeyboard->keyboardLayout() != before)
        fillPath();
}

void StatisticsWindow::showExercise()
{
    // The signal may come with the same exercise; filling the table again would be wasted work.
    if (FStatistics.exercise() == FShownExercise)
        return;
    // Stored even when all exercises are shown, so that choosing the current exercise later
    // filters by the right name.
    FShownExercise = FStatistics.exercise();
    if (cbExercises->currentIndex() == 1)
        fillPasses();
}

// Refreshes what is computed from the history. The slow keys and the mastery map are not named
// here: showKeyCounts reaches them through showMastery and fillSpeeds.
void StatisticsWindow::showHistory()
{
    showFigures();
    fillPasses();
    fillPath();
    showKeyCounts();
    fillTests();
}

void StatisticsWindow::showKeyCounts()
{
    // One judgement for the note, the tab and the keyboard, so that they never disagree.
    const training::Weakness weakness = FStatistics.weakness();
    fillWeakKeys(weakness);
    showWeakKeyReasons(weakness);
    showMastery(weakness);
    QString weak;
    // When the layout has no characters to judge, the list stays empty.
    if (const auto characters = training::LayoutCharacters::of(FStatistics.practisedLayout())) {
        for (const QChar key : weakness.weakestKeys(*characters))
            weak.append(key);
    }
    // Called with an empty list as well, which takes away the frames of keys that are no longer
    // weak.
    FKeyboard->setWeakCharacters(weak);
    // The view keeps the medians it took from the history earlier, so it must be told of a change
    // although the history object is the same.
    FKeyboard->historyChanged();
}

void StatisticsWindow::showWeakKeyReasons(const training::Weakness &weakness)
{
    QStringList reasons;
    if (const auto characters = training::LayoutCharacters::of(FStatistics.practisedLayout())) {
        // Goes through the keys in the same order as the frames on the keyboard are gathered, so
        // the note names the same keys, each with its reason.
        for (const QChar key : weakness.weakestKeys(*characters))
            reasons.append(weakness.reasonFor(key));
    }
    lbWeakKeys->setText(reasons.isEmpty()
                            ? QStringLiteral("Слабых клавиш пока не видно.")
                            : QStringLiteral("Слабые клавиши: %1.").arg(reasons.join(QStringLiteral(", "))));
}

QHash<QChar, KeyMastery> StatisticsWindow::masteryByCharacter(const training::Weakness &weakness) const
{
    QHash<QChar, KeyMastery> mastery;
    // The caller's judgement is passed on, so that the shares rest on the one its other parts
    // show. If a character came twice, the later entry would replace the earlier.
    for (const KeyMastery &key : FStatistics.keyMastery(FCourse.targets(), &weakness))
        mastery.insert(key.character, key);
    return mastery;
}

void StatisticsWindow::showMastery(const training::Weakness &weakness)
{
    const QHash<QChar, KeyMastery> mastery = masteryByCharacter(weakness);
    QHash<QChar, double> shares;
    for (const KeyMastery &key : mastery) {
        // Unknown keys are left out rather than entered as 0: the view takes a missing character
        // as not known, while a share of 0 is the red end of its scale.
        if (key.isKnown())
            shares.insert(key.character, key.share());
    }
    FKeyboard->setMasteryShares(shares);
    // The same shares feed the keyboard and the "Освоена" column, so the two agree.
    fillSpeeds(mastery);
}

// Makes the three boxes exclude one another while letting all be off. With the errors shown and
// the speed box ticked, the errors box is cleared and the mode becomes Speed; unticking the speed
// box then leaves no map, so the mode falls back to Fingers.
void StatisticsWindow::setMapMode(KeyboardView *view, QCheckBox *changed, bool on)
{
    const std::pair<QCheckBox *, KeyboardView::Mode> maps[] = {
        {cbHeatMap, KeyboardView::Mode::Errors},
        {cbSpeedMap, KeyboardView::Mode::Speed},
        {cbMasteryMap, KeyboardView::Mode::Mastery},
    };
    KeyboardView::Mode mode = KeyboardView::Mode::Fingers;
    for (const auto &[map, itsMode] : maps) {
        if (map == changed) {
            if (on)
                mode = itsMode;
        } else if (on) {
            // Clearing the box would otherwise send its own toggled signal and call this method
            // again, switching the view to Fingers on the way to the new map.
            const QSignalBlocker blocker(map);
            map->setChecked(false);
        }
    }
    view->setMode(mode);
}

void StatisticsWindow::pinCharacter(QChar character)
{
    // A second click on the pinned key passes a null character, which pins nothing; a click on
    // another key moves the pin there.
    FKeyboard->setPinnedCharacter(character == FKeyboard->pinnedCharacter() ? QChar() : character);
    // The pin lives in the keyboard view and the statistics send no signal for it, so the note is
    // rewritten here.
    showTrainingNote();
}

QChar StatisticsWindow::pinnedCharacter() const
{
    return FKeyboard->pinnedCharacter();
}

void StatisticsWindow::showTrainingNote()
{
    // Gathers up to three sentences: the pinned key, what the training was made of and its focus.
    // The missing ones are left out, and with none the label is emptied.
    QStringList parts;
    if (!FKeyboard->pinnedCharacter().isNull())
        parts.append(QStringLiteral("Закреплена клавиша «%1».").arg(characterName(FKeyboard->pinnedCharacter())));
    const QString source = FCoach.trainingSource();
    if (!source.isEmpty())
        parts.append(source);
    // Why the exercise is named after a key that is not weak.
    const QString focus = FCoach.trainingFocusNote();
    if (!focus.isEmpty())
        parts.append(QStringLiteral("Фокус: %1.").arg(focus));
    lbTraining->setText(parts.join(u' '));
}

void StatisticsWindow::targetChanged()
{
    // The values are matched by position, accuracy first and speed second. testTargetChanged has
    // the opposite order, so lines cannot be copied from one to the other.
    FCourse.setTargets({sbTargetAccuracy->value(), sbTargetSpeed->value()});
    fillPath();
    showMastery(FStatistics.weakness());
}

void StatisticsWindow::bbTrainingClick()
{
    // With no key pinned this passes a null character.
    FCoach.offerTraining(FKeyboard->pinnedCharacter());
}

void StatisticsWindow::bbStartClick()
{
    FCoach.offerNextExercise();
}

void StatisticsWindow::showMachines()
{
    // Only hides the box; its choice stays as it was. That is why shownPasses asks again whether
    // the copy is joined to a class.
    cbMachines->setVisible(FStatistics.isClassJoined());
}

// The passes chosen by both boxes, in the order the source has them. Returning the whole list is
// cheap, as QVector shares its data until one side changes it.
QVector<PassRecord> StatisticsWindow::shownPasses() const
{
    // A choice of all machines left over from a class counts for nothing once the copy is no
    // longer joined.
    const bool allMachines = FStatistics.isClassJoined() && cbMachines->currentIndex() == 1;
    const QVector<PassRecord> &all = allMachines ? FClassSession.serverPasses() : FStatistics.history().passes();
    if (cbExercises->currentIndex() == 0)
        return all;
    QVector<PassRecord> passes;
    for (const PassRecord &pass : all) {
        if (pass.exercise == FShownExercise)
            passes.append(pass);
    }
    return passes;
}

void StatisticsWindow::fillPasses()
{
    const QVector<PassRecord> passes = shownPasses();
    // The chart gets the passes in their own order and in full, before the table takes just the
    // end of the list.
    FChart->setPasses(passes);
    const int rows = std::min(int(passes.size()), RecentPasses);
    // Painting is held back until the rows are complete, so the table does not repaint for each
    // cell.
    tbPasses->setUpdatesEnabled(false);
    // Removes the cells but keeps the headers, which clear would have deleted too.
    tbPasses->clearContents();
    tbPasses->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        // Reads the list from its end so that the last pass comes first. With 250 passes there are
        // 100 rows, row 0 showing index 249 and row 99 index 150.
        const PassRecord &pass = passes[passes.size() - 1 - row];
        const QDateTime finished = QDateTime::fromMSecsSinceEpoch(pass.finishedAt);
        QTableWidgetItem *date = cell(shortDate(finished), Qt::AlignLeft | Qt::AlignVCenter);
        date->setToolTip(finished.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
        tbPasses->setItem(row, 0, date);
        const QString title = exerciseTitle(pass.exercise);
        QTableWidgetItem *exercise = cell(title, Qt::AlignLeft | Qt::AlignVCenter);
        // The whole name where the column cuts it, with the folder it came from.
        exercise->setToolTip(pass.exercise.isEmpty() ? title : QDir::toNativeSeparators(pass.exercise));
        tbPasses->setItem(row, 1, exercise);
        tbPasses->setItem(row, 2, cell(QString::number(pass.lines)));
        tbPasses->setItem(row, 3, cell(QString::number(pass.characters)));
        tbPasses->setItem(row, 4, cell(timeText(pass.figures.timeMs)));
        tbPasses->setItem(row, 5, cell(QString::number(qRound(pass.figures.speed()))));
        tbPasses->setItem(row, 6, cell(accuracyText(pass.figures.accuracy())));
        tbPasses->setItem(row, 7, cell(QString::number(pass.errors)));
    }
    tbPasses->setUpdatesEnabled(true);
}

void StatisticsWindow::fillWeakKeys(const training::Weakness &weakness)
{
    // Asks for the whole list, because cutting it before the reordering below could lose a key
    // judged missed that stands low in the history's order.
    QVector<KeyTally> weak = FStatistics.history().weakKeys(std::numeric_limits<int>::max());
    QList<QChar> missed;
    if (const auto characters = training::LayoutCharacters::of(FStatistics.practisedLayout())) {
        for (const QChar key : weakness.weakestKeys(*characters)) {
            // Keeps only keys weak for being missed; a key weak for another reason has no claim to
            // a higher place in a table of errors. The verdict is read without a test, which
            // relies on the keys coming from this same judgement.
            if (weakness.verdictOf(key)->missed)
                missed.append(key);
        }
    }
    const auto rank = [&](const KeyTally &key) {
        // A key's rank is its place among the missed ones, and a key not among them gets the
        // list's size, which puts it behind them. judgedAs turns the character into the one its
        // verdict stands under, so the two lists can be compared.
        const qsizetype found = missed.indexOf(training::Weakness::judgedAs(key.character));
        return found < 0 ? missed.size() : found;
    };
    // The sort has to be stable, so that equal ranks keep the history's order. With ф and ж missed
    // and the history giving а, ж, о, ф, the ranks are 2, 1, 2, 0 and the result is ф, ж, а, о.
    // With none missed the order does not change.
    std::stable_sort(weak.begin(), weak.end(), [&](const KeyTally &a, const KeyTally &b) { return rank(a) < rank(b); });
    if (weak.size() > WeakKeysShown)
        weak.resize(WeakKeysShown);
    tbWeakKeys->setUpdatesEnabled(false);
    tbWeakKeys->clearContents();
    tbWeakKeys->setRowCount(int(weak.size()));
    for (int row = 0; row < int(weak.size()); ++row) {
        const KeyTally &key = weak[row];
        tbWeakKeys->setItem(row, 0, cell(characterName(key.character), Qt::AlignCenter));
        tbWeakKeys->setItem(row, 1, cell(QString::number(key.errors)));
        tbWeakKeys->setItem(row, 2, cell(QString::number(key.checks)));
        // The rate is a fraction from 0 to 1, and accuracyText expects per cent: 0.125 becomes
        // "12,5 %".
        tbWeakKeys->setItem(row, 3, cell(accuracyText(key.errorRate() * 100)));
        tbWeakKeys->setItem(
            row, 4,
            cell(QStringLiteral("%1 (%2)").arg(characterName(key.mostOftenTyped)).arg(key.mostOftenTypedCount),
                 Qt::AlignLeft | Qt::AlignVCenter));
    }
    tbWeakKeys->setUpdatesEnabled(true);
}

void StatisticsWindow::fillSpeeds(const QHash<QChar, KeyMastery> &mastery)
{
    // Both lists are taken with the same limits, so a key or pair with fewer than three times does
    // not appear, however slow it is.
    const std::pair<QTableWidget *, QVector<KeySpeed>> tables[] = {
        {tbSlowKeys, FStatistics.history().slowestKeys(SlowKeysShown, LeastSpeedSamples)},
        {tbSlowPairs, FStatistics.history().slowestPairs(SlowKeysShown, LeastSpeedSamples)},
    };
    for (const auto &[table, speeds] : tables) {
        table->setUpdatesEnabled(false);
        table->clearContents();
        table->setRowCount(int(speeds.size()));
        for (int row = 0; row < int(speeds.size()); ++row) {
            const KeySpeed &speed = speeds[row];
            // A null previous character marks the speed of a single key; otherwise the name is the
            // pair, as in "а → о".
            const QString key = speed.previous.isNull() ? characterName(speed.character)
                                                        : characterName(speed.previous) + QStringLiteral(" → ")
                                                              + characterName(speed.character);
            table->setItem(row, 0, cell(key, Qt::AlignCenter));
            table->setItem(row, 1, cell(QString::number(speed.medianMs)));
            table->setItem(row, 2, cell(QString::number(speed.samples)));
            if (table == tbSlowKeys)
                table->setItem(row, 3, masteryCell(mastery.value(speed.character)));
        }
        // Runs after the cells are set, since it measures their texts to find the least width.
        keepColumnsWhole(table);
        table->setUpdatesEnabled(true);
    }
}

void StatisticsWindow::fillPath()
{
    const QVector<CourseStep> &course = FCourse.steps();
    // The step to do next is found once for the whole table. When there is none the number is
    // negative, so it matches no row and the start button is disabled below.
    const int next = firstStepNotMet(course);
    tbPath->setUpdatesEnabled(false);
    tbPath->clearContents();
    tbPath->setRowCount(int(course.size()));
    const QString none = QStringLiteral("—");
    for (int row = 0; row < int(course.size()); ++row) {
        const CourseStep &step = course[row];
        // Without a pass the best figures have no meaning, so dashes are shown in their place.
        const bool any = step.passes > 0;
        QTableWidgetItem *items[] = {
            cell(step.name, Qt::AlignLeft | Qt::AlignVCenter),
            cell(QString::number(step.passes)),
            cell(any ? speedText(step.bestSpeed) : none),
            cell(any ? accuracyText(step.bestAccuracy) : none),
            cell(step.met      ? QStringLiteral("достигнута")
                 : row == next ? QStringLiteral("следующее")
                               : none,
                 Qt::AlignLeft | Qt::AlignVCenter),
        };
        for (int column = 0; column < int(std::size(items)); ++column) {
            // Sets the next step in bold across the whole row, besides the word in its last
            // column.
            if (row == next) {
                QFont bold = items[column]->font();
                bold.setBold(true);
                items[column]->setFont(bold);
            }
            tbPath->setItem(row, column, items[column]);
        }
    }
    tbPath->setUpdatesEnabled(true);
    bbStart->setEnabled(next >= 0);
}

void StatisticsWindow::fillTests()
{
    const QVector<speedtest::TestResult> &tests = FStatistics.speedTests();
    const speedtest::TestTargets targets = FStatistics.testTargets();
    // A negative index means that there is no best test, and fillRow then writes dashes.
    const int best = speedtest::bestTest(tests);
    const int shown = std::min(int(tests.size()), RecentTests);
    const QString none = QStringLiteral("—");
    tbTests->setUpdatesEnabled(false);
    tbTests->clearContents();
    // The two summary rows are there even before the first test, so the table is never quite
    // empty.
    tbTests->setRowCount(2 + shown);
    const auto fillRow = [&](int row, const QString &title, int index) {
        // Points into the list held by the statistics and is used only within this call. It is
        // null for a row without a test, and every cell below allows for that.
        const speedtest::TestResult *test = index >= 0 ? &tests[index] : nullptr;
        const speedtest::Grade grade = test ? speedtest::gradeOf(*test, targets) : speedtest::Grade::NoTargets;
        QTableWidgetItem *items[] = {
            cell(title, Qt::AlignLeft | Qt::AlignVCenter),
            cell(test ? (test->layout == keyboard::Layout::UsEnglish ? QStringLiteral("англ") : QStringLiteral("рус"))
                      : none,
                 Qt::AlignLeft | Qt::AlignVCenter),
            cell(test ? QString::number(test->minutes) : none),
            cell(test ? QString::number(qRound(test->speed())) : none),
            cell(test ? accuracyText(test->accuracy()) : none),
            cell(test ? QString::number(test->errors) : none),
            cell(grade == speedtest::Grade::Passed      ? QStringLiteral("выполнен")
                 : grade == speedtest::Grade::NotPassed ? QStringLiteral("нет")
                                                        : none,
                 Qt::AlignLeft | Qt::AlignVCenter),
        };
        if (test) {
            const QString when =
                QDateTime::fromMSecsSinceEpoch(test->finishedAt).toString(QStringLiteral("dd.MM.yyyy HH:mm"));
            items[0]->setToolTip(when);
            // Item 3 is the speed; moving the columns means changing this index and the one above.
            items[3]->setToolTip(QStringLiteral("%1 слов в минуту (слово — 5 знаков)")
                                     .arg(russian().toString(test->wordsPerMinute(), 'f', 1)));
        }
        for (int column = 0; column < int(std::size(items)); ++column) {
            if (row < 2) {
                QFont bold = items[column]->font();
                bold.setBold(true);
                items[column]->setFont(bold);
            }
            tbTests->setItem(row, column, items[column]);
        }
    };
    fillRow(0, QStringLiteral("Лучшая"), best);
    // With no tests the index is -1, which gives a row of dashes.
    fillRow(1, QStringLiteral("Последняя"), int(tests.size()) - 1);
    for (int row = 0; row < shown; ++row) {
        // Newest first: with three tests, table rows 2, 3 and 4 take indices 2, 1 and 0. The last
        // test therefore stands both in the summary and at the head of the list.
        const int index = int(tests.size()) - 1 - row;
        fillRow(2 + row, shortDate(QDateTime::fromMSecsSinceEpoch(tests[index].finishedAt)), index);
    }
    tbTests->setUpdatesEnabled(true);
}

void StatisticsWindow::testTargetChanged()
{
    // Speed comes first here and accuracy second, the reverse of the course's targets.
    FStatistics.setTestTargets({sbTestSpeed->value(), sbTestAccuracy->value()});
    fillTests();
}

speedtestwindow::SpeedTestWindow *StatisticsWindow::speedTestWindow() const
{
    // Null until the button has opened the window for the first time.
    return FSpeedTest;
}

void StatisticsWindow::bbSpeedTestClick()
{
    // Made at the first click and used again afterwards. Its parent is the main window rather than
    // this one, so hiding the statistics does not take a running test with it.
    if (!FSpeedTest)
        FSpeedTest = new speedtestwindow::SpeedTestWindow(
            {FStatistics, FCourse, FCoach, FClassSession, parentWidget()});
    FSpeedTest->show();
    // Brings forward a window that is already open but covered by others, for which show alone
    // does nothing.
    FSpeedTest->raise();
    FSpeedTest->activateWindow();
}

void StatisticsWindow::bbExportClick()
{
    const QString passesFilter = QStringLiteral("Проходы, таблица CSV (*.csv)");
    const QString testsFilter = QStringLiteral("Проверки скорости, таблица CSV (*.csv)");
    QFileDialog dialog(this, QStringLiteral("Экспорт статистики"));
    // Set first, since Qt wants this option chosen before the dialog's other properties.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({passesFilter, testsFilter});
    // A name typed without an extension gets this one.
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.setDirectory(QDir::homePath());
    // The tests when their tab is shown, the passes otherwise.
    const bool tests = tcDetails->currentIndex() == TestsTab;
    dialog.selectNameFilter(tests ? testsFilter : passesFilter);
    dialog.selectFile(tests ? QStringLiteral("проверки.csv") : QStringLiteral("статистика.csv"));
    // Changing the filter replaces the file name with the default of the other table, including a
    // name already typed. The references to local variables hold because the dialog, which sends
    // the signal, lives no longer than this call.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString &filter) {
        dialog.selectFile(filter == testsFilter ? QStringLiteral("проверки.csv") : QStringLiteral("статистика.csv"));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    // The filter chosen in the dialog decides what is written, not the tab it was opened from. The
    // passes are this machine's whole history, whatever the boxes on the progress page select and
    // however few rows the table shows. They are read after the dialog closes, so one completed
    // meanwhile is included.
    const QByteArray csv = dialog.selectedNameFilter() == testsFilter ? speedTestsToCsv(FStatistics.speedTests())
                                                                      : passesToCsv(FStatistics.history().passes());
    if (!atomicwrite::writeAtomically(path, csv))
        widgets::showError(QStringLiteral("Не удалось записать файл %1").arg(QDir::toNativeSeparators(path)));
}

void StatisticsWindow::bbClearClick()
{
    // Asks first because the deletion covers the speed tests too and cannot be undone.
    if (widgets::askYesNo(QStringLiteral(
            "Удалить всю историю: проходы, ошибки по клавишам и проверки скорости? Вернуть её будет нельзя.")))
        FStatistics.clearHistory();
}

void StatisticsWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Stored whenever the window is hidden, by its button, its title bar or the program, so the
    // last place and size do not depend on how it was closed.
    storeGeometry(FStatistics, saveGeometry());
}

} // namespace statisticswindow
