// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpeedTestWindow.h"

#include "ClassSession.h"
#include "InputField.h"
#include "LineView.h"
#include "Messages.h"
#include "MinuteChart.h"
#include "ResultSheet.h"
#include "Statistics.h"
#include "WindowFrame.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QTextBlock>
#include <QVBoxLayout>

namespace speedtestwindow {

using namespace speedtest;

namespace {

// Runs a timed typing test in its own window and turns the outcome into figures, a table and chart
// by minute, a PDF or a printout. newTest() makes a session, the first accepted key starts the
// timer, and from then on both keys and timer ticks ask the session whether time is up; whichever
// finds it over calls finish(). finish() keeps the outcome in m_result and hands it to the
// statistics, and showResult() and sheet() both read it from there. The session holds the typing
// state, and the text, input field and clock are redrawn from it. createControls() has to run
// before the widgets are touched, and newTest() before a key or tick is handled, because m_session
// is null until then.
constexpr int ClockTickMs = 250;
constexpr int TextPixelSize = 16;
constexpr int MissedShown = 5;
constexpr int NameLength = 60;
constexpr int MsPerSecond = 1000;
constexpr int SecondsPerMinute = 60;
constexpr int ChartHeight = 120;
const QColor TypedColour(0x70, 0x70, 0x70);
const QColor MistakeBackground(0xff, 0xb4, 0xb4);
const QColor NextBackground(0xff, 0xe0, 0x80);

// The locale is fixed instead of taken from the system, so decimals in the figures get a comma, as
// the Russian words around them expect. It is built once, on first use.
const QLocale &russian()
{
    static const QLocale locale(QLocale::Russian, QLocale::Russia);
    return locale;
}

// Picks the Russian plural by the last digit, with the teens as the exception. 1 and 21 give
// "минута", 3 and 22 give "минуты", 5 gives "минут"; 11 and 12 also give "минут", because the
// tests on the remainder by 100 keep them out of the first two forms.
QString minutesText(int minutes)
{
    if (minutes % 10 == 1 && minutes % 100 != 11)
        return QStringLiteral("%1 минута").arg(minutes);
    if (minutes % 10 >= 2 && minutes % 10 <= 4 && (minutes % 100 < 10 || minutes % 100 >= 20))
        return QStringLiteral("%1 минуты").arg(minutes);
    return QStringLiteral("%1 минут").arg(minutes);
}

// A space would be invisible inside the quotes or the list of missed characters, so it is spelled
// out as a word.
QString characterName(QChar character)
{
    return character == QLatin1Char(' ') ? QStringLiteral("пробел") : QString(character);
}

// Lists at most MissedShown entries in the order they come, each as a character and its count, and
// shows a lone dash when nothing was missed.
QString missedText(const QVector<Missed> &missed)
{
    QStringList parts;
    // first() needs a length no greater than the vector's size, hence the minimum: with two missed
    // characters it takes 2, with eight it takes 5.
    for (const Missed &character : missed.first(std::min<qsizetype>(missed.size(), MissedShown)))
        parts.append(QStringLiteral("%1 — %2").arg(characterName(character.first)).arg(character.second));
    return parts.isEmpty() ? QStringLiteral("—") : parts.join(QStringLiteral(", "));
}

QString speedText(double speed)
{
    return QStringLiteral("%1 зн/мин").arg(qRound(speed));
}

// One decimal is kept, so 36.5 is shown as "36,5". The length that counts as a word is printed
// next to it, from the same constant the test code supplies, so the reader can tell how the figure
// was reached.
QString wordsText(double words)
{
    return QStringLiteral("%1 (слово — %2 знаков)").arg(russian().toString(words, 'f', 1)).arg(CharactersPerWord);
}

QString accuracyText(double accuracy)
{
    return russian().toString(accuracy, 'f', 1) + QStringLiteral(" %");
}

// "200, 180 и 150 зн/мин": the speed of each minute.
QString perMinuteText(const QVector<MinuteFigures> &minutes)
{
    QStringList speeds;
    for (const MinuteFigures &minute : minutes)
        speeds.append(QString::number(minute.correct));
    // The last speed is taken off the list so that it can be joined with "и" instead of a comma.
    // For 200, 180 and 150 the list keeps "200, 180" and last is "150"; for a single minute the
    // list is left empty and last stands alone. The brackets around the choice make the unit
    // follow in both cases.
    const QString last = speeds.isEmpty() ? QString() : speeds.takeLast();
    return (speeds.isEmpty() ? last : speeds.join(QStringLiteral(", ")) + QStringLiteral(" и ") + last)
           + QStringLiteral(" зн/мин");
}

} // namespace

// The statistics and the class session are kept by reference, so both must outlive the window. The
// main window may be null; the places that use it check for that.
SpeedTestWindow::SpeedTestWindow(const statistics::WindowContext &context, statistics::Clock clock)
    // A dialog-type window: the desktop keeps it above the main window it is transient for.
    : QWidget(context.mainWindow, widgets::OwnedDialogFrame)
    , FStatistics(context.statistics)
    , FClassSession(context.classSession)
    , FMainWindow(context.mainWindow)
    , m_clock(std::move(clock))
{
    setObjectName(QStringLiteral("fmSpeedTest"));
    setWindowTitle(QStringLiteral("Проверка скорости"));
    // Closing the window deletes it, so code that keeps a pointer to it must not use that pointer
    // after a close, or should hold it in a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    createControls();
    // The tick only polls: the time left is worked out from m_clock, so a late tick delays the
    // display or the end of the test but does not stretch the count.
    m_timer.setInterval(ClockTickMs);
    connect(&m_timer, &QTimer::timeout, this, &SpeedTestWindow::checkClock);
    const keyboard::Layout practised = FStatistics.practisedLayout();
    // Index 0 is already current, so only the change to English emits the signal that runs
    // newTest(). The explicit call at the end of the constructor makes sure there is a session for
    // Russian too.
    cbLanguage->setCurrentIndex(practised == keyboard::Layout::UsEnglish ? 1 : 0);
    edName->setText(FClassSession.login());
    newTest();
}

SpeedTestWindow::~SpeedTestWindow() = default;

void SpeedTestWindow::createControls()
{
    cbMinutes = new QComboBox;
    cbMinutes->setObjectName(QStringLiteral("cbMinutes"));
    cbMinutes->setAccessibleName(QStringLiteral("Время проверки"));
    for (const int minutes : Durations)
        cbMinutes->addItem(minutesText(minutes), minutes);
    cbLanguage = new QComboBox;
    cbLanguage->setObjectName(QStringLiteral("cbLanguage"));
    cbLanguage->setAccessibleName(QStringLiteral("Язык текста"));
    cbLanguage->addItem(QStringLiteral("Русский"), int(keyboard::Layout::Russian));
    cbLanguage->addItem(QStringLiteral("Английский"), int(keyboard::Layout::UsEnglish));
    lbClock = new QLabel;
    lbClock->setObjectName(QStringLiteral("lbClock"));
    QFont big = lbClock->font();
    big.setPixelSize(TextPixelSize + 4);
    big.setBold(true);
    lbClock->setFont(big);
    auto *minutesLabel = new QLabel(QStringLiteral("Время:"));
    minutesLabel->setBuddy(cbMinutes);
    auto *languageLabel = new QLabel(QStringLiteral("Язык:"));
    languageLabel->setBuddy(cbLanguage);
    auto *choice = new QHBoxLayout;
    choice->addWidget(minutesLabel);
    choice->addWidget(cbMinutes);
    choice->addSpacing(12);
    choice->addWidget(languageLabel);
    choice->addWidget(cbLanguage);
    choice->addStretch(1);
    choice->addWidget(lbClock);

    // The lines as the practice shows them: the current one on top, the next ones below it.
    reText = new widgets::LineView;
    reText->setObjectName(QStringLiteral("reText"));
    reText->setAccessibleName(QStringLiteral("Текст проверки"));
    reText->setReadOnly(true);
    // The text cannot take the focus, so a click on it does not interrupt the typing in edInput.
    // The two buttons at the bottom have the same policy for the same reason.
    reText->setFocusPolicy(Qt::NoFocus);
    reText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The test text borrows the font of the main window's "reErz" widget when there is one and
    // falls back to this window's own font. The pixel size is then set in either case, so only the
    // other traits of the font carry over.
    QFont text = font();
    if (FMainWindow) {
        if (const auto *lines = FMainWindow->findChild<QWidget *>(QStringLiteral("reErz")))
            text = lines->font();
    }
    text.setPixelSize(TextPixelSize);
    reText->setFont(text);
    const QFontMetrics metrics(text);
    const int margins = 2 * (reText->frameWidth() + int(reText->document()->documentMargin())) + 4;
    // The height is fixed to the current line plus LinesAhead more. The scroll bar is off, so a
    // change in the number of lines shown has to be matched here, or some would be cut off without
    // a sign.
    reText->setFixedHeight(metrics.lineSpacing() * (TestSession::LinesAhead + 1) + margins);
    // The width is measured with "ш", a wide letter, repeated for a full line and four characters
    // more, so that ordinary text of that length fits without wrapping.
    reText->setMinimumWidth(metrics.horizontalAdvance(QString(TextGenerator::DefaultLineWidth + 4, QChar(u'ш')))
                            + margins);
    edInput = new widgets::InputField;
    edInput->setObjectName(QStringLiteral("edInput"));
    edInput->setAccessibleName(QStringLiteral("Поле ввода"));
    edInput->setFont(text);
    edInput->setTypedKeysOnly(true);
    // The handler gets the key by reference and can change what the field goes on to insert;
    // edInputKeyPress() relies on this to empty it.
    edInput->setKeyPressHandler([this](QChar &key) { edInputKeyPress(key); });
    lbMistake = new QLabel;
    lbMistake->setObjectName(QStringLiteral("lbMistake"));
    lbMistake->setStyleSheet(QStringLiteral("color: #a00000"));
    lbLayout = new QLabel;
    lbLayout->setObjectName(QStringLiteral("lbLayout"));
    lbLayout->setWordWrap(true);
    lbLayout->setStyleSheet(QStringLiteral("color: #a00000"));
    lbLayout->hide();
    auto *hint = new QLabel(QStringLiteral("Часы пойдут с первой клавиши. Ошибка отмечается и считается, "
                                           "печатайте дальше верную букву."));
    hint->setWordWrap(true);

    stSpeed = new QLabel;
    stWords = new QLabel;
    stAccuracy = new QLabel;
    stErrors = new QLabel;
    stMissed = new QLabel;
    stGrade = new QLabel;
    const std::pair<QLabel *, const char *> figures[] = {
        {stSpeed, "stSpeed"},   {stWords, "stWords"},   {stAccuracy, "stAccuracy"},
        {stErrors, "stErrors"}, {stMissed, "stMissed"}, {stGrade, "stGrade"},
    };
    for (const auto &[label, name] : figures) {
        label->setObjectName(QString::fromLatin1(name));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    QFont bold = stSpeed->font();
    bold.setBold(true);
    stSpeed->setFont(bold);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Скорость:"), stSpeed);
    form->addRow(QStringLiteral("Слов в минуту:"), stWords);
    form->addRow(QStringLiteral("Точность:"), stAccuracy);
    form->addRow(QStringLiteral("Ошибок:"), stErrors);
    form->addRow(QStringLiteral("Чаще всего ошибки:"), stMissed);
    form->addRow(QStringLiteral("Норматив:"), stGrade);
    FChart = new MinuteChart;
    FChart->setObjectName(QStringLiteral("chMinutes"));
    FChart->setMinimumHeight(ChartHeight);
    tbMinutes = new QTableWidget(0, 3);
    tbMinutes->setObjectName(QStringLiteral("tbMinutes"));
    tbMinutes->setAccessibleName(QStringLiteral("Скорость по минутам"));
    tbMinutes->setHorizontalHeaderLabels(
        {QStringLiteral("Минута"), QStringLiteral("Зн/мин"), QStringLiteral("Ошибок")});
    tbMinutes->verticalHeader()->hide();
    tbMinutes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbMinutes->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tbMinutes->setMaximumWidth(220);
    auto *minutes = new QHBoxLayout;
    minutes->addWidget(FChart, 1);
    minutes->addWidget(tbMinutes);
    edName = new QLineEdit;
    edName->setObjectName(QStringLiteral("edName"));
    edName->setMaxLength(NameLength);
    edName->setPlaceholderText(QStringLiteral("для листа с результатом"));
    auto *nameLabel = new QLabel(QStringLiteral("Имя:"));
    nameLabel->setBuddy(edName);
    bbPdf = new QPushButton(QStringLiteral("Сохранить PDF…"));
    bbPdf->setObjectName(QStringLiteral("bbPdf"));
    bbPrint = new QPushButton(QStringLiteral("Печать…"));
    bbPrint->setObjectName(QStringLiteral("bbPrint"));
    auto *sheetRow = new QHBoxLayout;
    sheetRow->addWidget(nameLabel);
    sheetRow->addWidget(edName, 1);
    sheetRow->addWidget(bbPdf);
    sheetRow->addWidget(bbPrint);
    FResultPanel = new QWidget;
    FResultPanel->setObjectName(QStringLiteral("pnResult"));
    FResultPanel->setAccessibleName(QStringLiteral("Результат"));
    auto *result = new QVBoxLayout(FResultPanel);
    result->setContentsMargins(0, 0, 0, 0);
    result->addLayout(form);
    result->addLayout(minutes, 1);
    result->addLayout(sheetRow);
    // An explicit hide, made before the panel joins the window, keeps it hidden when the window
    // itself is shown. finish() brings it out through showResult().
    FResultPanel->hide();

    bbAgain = new QPushButton(QStringLiteral("Заново"));
    bbAgain->setObjectName(QStringLiteral("bbAgain"));
    bbAgain->setToolTip(QStringLiteral("Новый текст, время сначала"));
    bbAgain->setFocusPolicy(Qt::NoFocus);
    bbClose = new QPushButton(QStringLiteral("Закрыть"));
    bbClose->setObjectName(QStringLiteral("bbClose"));
    bbClose->setFocusPolicy(Qt::NoFocus);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bbAgain);
    buttons->addWidget(bbClose);

    // The widgets above were created without a parent. Adding the nested layouts to the window's
    // own layout gives them one, and from then on the window deletes them.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(choice);
    layout->addWidget(reText);
    layout->addWidget(edInput);
    layout->addWidget(lbMistake);
    layout->addWidget(lbLayout);
    layout->addWidget(hint);
    layout->addWidget(FResultPanel, 1);
    layout->addLayout(buttons);

    // Connected last on purpose: adding the first item to a combo box already changes its current
    // index, and newTest() would then run before the session and the later widgets exist.
    connect(cbMinutes, &QComboBox::currentIndexChanged, this, &SpeedTestWindow::newTest);
    connect(cbLanguage, &QComboBox::currentIndexChanged, this, &SpeedTestWindow::newTest);
    connect(bbAgain, &QPushButton::clicked, this, &SpeedTestWindow::newTest);
    connect(bbClose, &QPushButton::clicked, this, &QWidget::close);
    connect(bbPdf, &QPushButton::clicked, this, &SpeedTestWindow::bbPdfClick);
    connect(bbPrint, &QPushButton::clicked, this, &SpeedTestWindow::bbPrintClick);
}

// The colour is read again at each show, so a change made in the main window while this one stays
// open is not followed until the next show. Only the Window role is copied; the other roles keep
// their values.
void SpeedTestWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window takes the colour the user chose for the main window.
    if (FMainWindow) {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, FMainWindow->palette().color(QPalette::Window));
        setPalette(palette);
    }
    edInput->setFocus();
}

// The combo box keeps the layout as an int in the item's data, so the choice does not depend on
// the order or the wording of the items.
keyboard::Layout SpeedTestWindow::chosenLayout() const
{
    return keyboard::Layout(cbLanguage->currentData().toInt());
}

// Builds the words of a layout on first use and keeps them for the life of the window. The
// reference handed out stays valid when the other layout is added later, because std::map does not
// move its elements.
const TextWords &SpeedTestWindow::wordsOf(keyboard::Layout layout)
{
    auto found = m_words.find(layout);
    if (found == m_words.end())
        found = m_words.emplace(layout, TextWords::builtIn(layout)).first;
    return found->second;
}

// Drops the running test, if any, without recording it. m_result is left alone, so result() and
// sheet() still give the last finished test while a new one is under way.
void SpeedTestWindow::newTest()
{
    m_timer.stop();
    // The layout is fixed here for the whole test, and finish() passes this same value to the
    // result, so the result names the language the text was made in.
    m_layout = chosenLayout();
    const quint32 seed = m_fixedSeed ? *m_fixedSeed : QRandomGenerator::global()->generate();
    m_session = std::make_unique<TestSession>(wordsOf(m_layout), seed, cbMinutes->currentData().toInt());
    cbMinutes->setEnabled(true);
    cbLanguage->setEnabled(true);
    edInput->setEnabled(true);
    edInput->clear();
    lbMistake->clear();
    // The program's own layout types its language's letters only: the text of the other one
    // could not be typed.
    const keyboard::Layout typing = keyboard::active();
    // The warning shows only when the main window types with one of the program's own layouts and
    // it is not the one of the text, such as Russian there and an English text here. The active
    // layout is read just at this point, so a switch made later does not update the label until
    // the next new test.
    lbLayout->setVisible(typing != keyboard::Layout::Desktop && typing != m_layout);
    lbLayout->setText(
        QStringLiteral("В главном окне выбран язык «%1»: для этого текста выберите там «%2».")
            .arg(typing == keyboard::Layout::UsEnglish ? QStringLiteral("Английский") : QStringLiteral("Русский"),
                 m_layout == keyboard::Layout::UsEnglish ? QStringLiteral("Английский") : QStringLiteral("Русский")));
    FResultPanel->hide();
    showText();
    showClock();
    // The focus comes after the field is enabled again, since finish() disables it and a disabled
    // widget cannot take the focus.
    edInput->setFocus();
}

void SpeedTestWindow::edInputKeyPress(QChar &key)
{
    const QChar typed = key;
    // The field shows what the test has taken; the key itself inserts nothing.
    key = QChar();
    if (m_session->isFinished())
        return;
    // Has to be read before key(), which may itself start the session; afterwards the first key
    // could no longer be told from the others.
    const bool starting = !m_session->isStarted();
    const TestSession::Outcome outcome = m_session->key(typed, m_clock());
    // A key can arrive after the time is up but before the next tick notices, so the test may end
    // here as well as in checkClock().
    if (outcome == TestSession::Outcome::Over) {
        finish();
        return;
    }
    // An ignored key returns before the block that locks the choices and starts the timer, so it
    // leaves the time and language open to change.
    if (outcome == TestSession::Outcome::Ignored)
        return;
    if (starting) {
        // The choice is made once the clock runs.
        cbMinutes->setEnabled(false);
        cbLanguage->setEnabled(false);
        m_timer.start();
    }
    if (outcome == TestSession::Outcome::Wrong)
        lbMistake->setText(
            QStringLiteral("Нажато «%1» вместо «%2»").arg(characterName(typed), characterName(m_session->expected())));
    else
        lbMistake->clear();
    showText();
    showClock();
}

void SpeedTestWindow::showText()
{
    // The lines are assigned only when they differ, so a key that stays within the same lines just
    // moves the marks. This has to come before the marks, whose cursors are positions in the new
    // text.
    if (reText->Lines.toStringList() != m_session->lines())
        reText->Lines.Assign(m_session->lines());
    const int position = m_session->position();
    // The typed part greyed, the places of wrong keys in red, the next character lit.
    QList<QTextEdit::ExtraSelection> marks;
    // Marks the characters from "from" up to, but not including, from + length. The current line
    // is the first in the document, so a position in that line is also a position in the document:
    // at position 5 the grey covers 0 to 4 and the next character is 5.
    const auto mark = [&](int from, int length, const QTextCharFormat &format) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(reText->document());
        selection.cursor.setPosition(from);
        selection.cursor.setPosition(from + length, QTextCursor::KeepAnchor);
        selection.format = format;
        marks.append(selection);
    };
    QTextCharFormat typed;
    typed.setForeground(TypedColour);
    mark(0, position, typed);
    QTextCharFormat mistake;
    mistake.setBackground(MistakeBackground);
    mistake.setForeground(Qt::black);
    // Added after the grey mark so that a mistake inside the typed part shows in its own colours.
    for (const int at : m_session->errorPositions())
        mark(at, 1, mistake);
    QTextCharFormat next;
    // A character already missed at this place keeps the red background while it waits for the
    // right key; the underline still shows that it is the next one.
    next.setBackground(m_session->errorPositions().contains(position) ? MistakeBackground : NextBackground);
    next.setFontUnderline(true);
    mark(position, 1, next);
    reText->setExtraSelections(marks);
    // The field is filled from the text itself, up to the position reached, so a wrong key does
    // not appear in it.
    const QString done = m_session->lines().first().left(position);
    if (edInput->text() != done)
        edInput->setText(done);
}

void SpeedTestWindow::showClock()
{
    const qint64 left = m_session->remainingMs(m_clock());
    // Rounds up to whole seconds, so zero appears only when no time is left: 61500 ms gives 62499
    // / 1000 = 62 and shows "1:02", 1 ms still shows "0:01", and 0 ms shows "0:00".
    const qint64 seconds = (left + MsPerSecond - 1) / MsPerSecond;
    lbClock->setText(QStringLiteral("%1:%2")
                         .arg(seconds / SecondsPerMinute)
                         .arg(seconds % SecondsPerMinute, 2, 10, QLatin1Char('0')));
    lbClock->setAccessibleName(QStringLiteral("Осталось %1").arg(lbClock->text()));
}

void SpeedTestWindow::checkClock()
{
    if (m_session->finishIfOver(m_clock()))
        finish();
    else if (!m_session->isFinished())
        showClock();
}

// Reached from a key or from a tick. The timer is stopped first, and m_result is filled before
// showResult(), which reads it without checking that it is there.
void SpeedTestWindow::finish()
{
    m_timer.stop();
    showClock();
    edInput->setEnabled(false);
    lbMistake->clear();
    m_result = m_session->result(m_layout);
    FStatistics.recordSpeedTest(*m_result);
    showResult();
}

void SpeedTestWindow::showResult()
{
    const TestResult &result = *m_result;
    stSpeed->setText(speedText(result.speed()));
    stWords->setText(wordsText(result.wordsPerMinute()));
    stAccuracy->setText(accuracyText(result.accuracy()));
    stErrors->setText(QString::number(result.errors));
    stMissed->setText(missedText(result.missed));
    const TestTargets targets = FStatistics.testTargets();
    // Without targets there is nothing to grade against, so the panel says so, while sheet()
    // leaves the row out altogether.
    stGrade->setText(targets.isSet() ? gradeText(result, targets) : QStringLiteral("не задан"));
    FChart->setMinutes(result.perMinute);
    tbMinutes->setRowCount(int(result.perMinute.size()));
    for (int row = 0; row < result.perMinute.size(); ++row) {
        const QString texts[] = {QString::number(row + 1), QString::number(result.perMinute[row].correct),
                                 QString::number(result.perMinute[row].errors)};
        for (int column = 0; column < 3; ++column) {
            auto *item = new QTableWidgetItem(texts[column]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes the one it replaces, so filling
            // the table again for the next test does not leak the old cells.
            tbMinutes->setItem(row, column, item);
        }
    }
    FResultPanel->show();
    bbAgain->setFocus();
}

// Gives an empty sheet until a test has finished. The duration and language come from the result,
// not from the combo boxes, which may since have been changed for another test. The targets are
// read at the time of the call, so the grade follows a change made after the test.
ResultSheet SpeedTestWindow::sheet() const
{
    ResultSheet sheet;
    if (!m_result)
        return sheet;
    const TestResult &result = *m_result;
    const QString name = edName->text().trimmed();
    // A name of nothing but spaces counts as empty after trimming, and the class login is used in
    // its place.
    sheet.name = name.isEmpty() ? FClassSession.login() : name;
    sheet.rows = {
        {QStringLiteral("Дата"),
         QDateTime::fromMSecsSinceEpoch(result.finishedAt).toString(QStringLiteral("dd.MM.yyyy HH:mm"))},
        {QStringLiteral("Язык"), languageName(result.layout)},
        {QStringLiteral("Время проверки"), minutesText(result.minutes)},
        {QStringLiteral("Скорость"), speedText(result.speed())},
        {QStringLiteral("Слов в минуту"), wordsText(result.wordsPerMinute())},
        {QStringLiteral("Точность"), accuracyText(result.accuracy())},
        {QStringLiteral("Ошибок"), QString::number(result.errors)},
        {QStringLiteral("По минутам"), perMinuteText(result.perMinute)},
    };
    const TestTargets targets = FStatistics.testTargets();
    if (targets.isSet())
        sheet.rows.append({QStringLiteral("Норматив"), gradeText(result, targets)});
    return sheet;
}

void SpeedTestWindow::bbPdfClick()
{
    QFileDialog dialog(this, QStringLiteral("Сохранить результат"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Документы PDF (*.pdf)"));
    // Added when the name is typed without an extension, so "итог" is saved as "итог.pdf".
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setDirectory(QDir::homePath());
    // The time is written with a dash because a colon is not allowed in file names on some
    // systems: 14:30 becomes "14-30". It is the local time at which the test ended, not the time
    // of saving.
    dialog.selectFile(QStringLiteral("проверка скорости %1.pdf")
                          .arg(QDateTime::fromMSecsSinceEpoch(m_result ? m_result->finishedAt : 0)
                                   .toString(QStringLiteral("yyyy-MM-dd HH-mm"))));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The sheet is made after the dialog is accepted, from the name field as it stands then. A
    // cancelled dialog has already returned, so an error is shown only for a write that was tried
    // and failed.
    if (const outcome::Result<> written = writePdf(dialog.selectedFiles().first(), sheet()); !written)
        widgets::showError(written.error());
}

void SpeedTestWindow::bbPrintClick()
{
    QPrinter printer;
    printer.setDocName(QStringLiteral("Проверка скорости"));
    // The dialog works on the same printer object and stores the user's choices in it, so it has
    // to be accepted before the sheet is painted.
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Печать результата"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    paintSheet(printer, sheet());
}

} // namespace speedtestwindow
