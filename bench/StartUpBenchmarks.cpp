#include "StartUpBenchmarks.h"

#include "Exercises.h"
#include "Main.h"
#include "TableReporter.h"
#include "WindowDriver.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace bench {

const char MainWindowStartUp[] = "start-up: main window to first paint/100";
const char BareWindowStartUp[] = "start-up: bare window to first paint/100";

namespace {

constexpr int StartUpLines = 100;
constexpr int HeavyRepetitions = 3;
const char LargeStartUpTitle[] = "start-up: main window to first paint/";
const char ComparisonName[] = "start-up: bare and main window in turns";
const QSize WindowSize(706, 474);

// A program folder as a previous run leaves it: the current exercise and the settings,
// both written by the main window itself.
class ProgramFolder
{
public:
    explicit ProgramFolder(int lines)
    {
        TfmMain window(path());
        window.reErz->Lines.Assign(exerciseLines(lines));
        window.saveProgramFiles();
    }

    QString path() const { return m_folder.path() + QLatin1Char('/'); }

private:
    QTemporaryDir m_folder;
};

struct PlainWidget {
    enum Kind { Text, Line, Button, Check, Radio, Group, Label } kind;
    const char16_t *text;
    QRect geometry;
};

// The main window's controls as plain Qt widgets, where the main window places them.
const PlainWidget BareWidgets[] = {
    {PlainWidget::Text, u"", {8, 8, 689, 169}},
    {PlainWidget::Line, u"", {8, 208, 689, 28}},
    {PlainWidget::Text, u"", {8, 328, 689, 137}},
    {PlainWidget::Button, u"Добавить", {8, 264, 81, 25}},
    {PlainWidget::Button, u"Редактировать", {8, 296, 81, 25}},
    {PlainWidget::Button, u"Загрузить", {272, 264, 81, 25}},
    {PlainWidget::Button, u"Удалить", {96, 264, 81, 25}},
    {PlainWidget::Button, u"Удалить все", {96, 296, 81, 25}},
    {PlainWidget::Button, u"Цвет", {184, 296, 81, 25}},
    {PlainWidget::Button, u"О программе", {272, 296, 81, 25}},
    {PlainWidget::Button, u"Заново", {184, 264, 81, 25}},
    {PlainWidget::Button, u"Закрыть", {544, 256, 75, 25}},
    {PlainWidget::Label, u"0", {648, 288, 17, 33}},
    {PlainWidget::Label, u"Ошибки", {624, 264, 64, 24}},
    {PlainWidget::Label, u"Строка для печатания", {8, 184, 112, 13}},
    {PlainWidget::Label, u"Всего 100 строк", {8, 240, 79, 16}},
    {PlainWidget::Label, u"Вы сейчас печатаете 1 строчку", {144, 240, 80, 16}},
    {PlainWidget::Check, u"Звук", {360, 264, 49, 17}},
    {PlainWidget::Check, u"Подсказки", {360, 288, 81, 17}},
    {PlainWidget::Group, u"Язык", {440, 248, 97, 73}},
    {PlainWidget::Radio, u"Русский", {448, 264, 81, 17}},
    {PlainWidget::Radio, u"Английский", {448, 288, 81, 17}},
};

QWidget *makePlainWidget(const PlainWidget &plain, QWidget *parent)
{
    const QString text = QString::fromUtf16(plain.text);
    switch (plain.kind) {
    case PlainWidget::Text: {
        auto *edit = new QPlainTextEdit(parent);
        edit->setReadOnly(true);
        return edit;
    }
    case PlainWidget::Line:
        return new QLineEdit(parent);
    case PlainWidget::Button:
        return new QPushButton(text, parent);
    case PlainWidget::Check:
        return new QCheckBox(text, parent);
    case PlainWidget::Radio:
        return new QRadioButton(text, parent);
    case PlainWidget::Group:
        return new QGroupBox(text, parent);
    case PlainWidget::Label:
        break;
    }
    return new QLabel(text, parent);
}

std::unique_ptr<QWidget> bareWindow(const QString &exercise)
{
    auto window = std::make_unique<QWidget>();
    window->setFixedSize(WindowSize);
    QPlainTextEdit *exerciseView = nullptr;
    for (const PlainWidget &plain : BareWidgets) {
        QWidget *widget = makePlainWidget(plain, window.get());
        widget->setGeometry(plain.geometry);
        if (!exerciseView)
            exerciseView = qobject_cast<QPlainTextEdit *>(widget);
    }
    exerciseView->setPlainText(exercise);
    return window;
}

using WindowMaker = std::function<std::unique_ptr<QWidget>()>;

// Opens the window and closes it again; the time until its first paint, negative if it never came.
double openAndClose(const WindowMaker &make)
{
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<QWidget> window = make();
    const bool painted = showUntilPainted(*window);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    window.reset();
    settle();
    return painted ? seconds : -1;
}

// The windows of the comparison open in turns, each iteration starting with the other one, so
// that both are measured in the same state of the program and the machine; each gets its row.
void startUpInTurns(benchmark::State &state, const std::array<const char *, 2> &rows,
                    const std::array<const WindowMaker *, 2> &makers)
{
    PracticeWindow::releaseAll();
    std::array<double, 2> totals{};
    std::array<double, 2> slowest{};
    std::size_t first = 0;
    bool painted = true;
    for (auto _ : state) {
        double iteration = 0;
        for (std::size_t turn = 0; turn < makers.size() && painted; ++turn) {
            const std::size_t i = (first + turn) % makers.size();
            const double seconds = openAndClose(*makers[i]);
            painted = seconds >= 0;
            totals[i] += seconds;
            slowest[i] = std::max(slowest[i], seconds);
            iteration += seconds;
        }
        if (!painted) {
            state.SkipWithError("the window was never painted");
            break;
        }
        state.SetIterationTime(iteration);
        first = (first + 1) % makers.size();
    }
    if (!painted || state.iterations() == 0)
        return;
    for (std::size_t i = 0; i < makers.size(); ++i) {
        state.counters[std::string(RowSecondsPrefix) + rows[i]] = totals[i] / double(state.iterations());
        state.counters[std::string(RowWorstPrefix) + rows[i]] = slowest[i];
    }
}

void startUp(benchmark::State &state, const WindowMaker &make)
{
    PracticeWindow::releaseAll();
    StepTimer timer(state);
    for (auto _ : state) {
        const double seconds = openAndClose(make);
        if (seconds < 0) {
            state.SkipWithError("the window was never painted");
            break;
        }
        timer.record(seconds);
    }
}

} // namespace

void registerStartUpBenchmarks()
{
    static const ProgramFolder folder(StartUpLines);
    static const ProgramFolder largeFolder(LargeExercise);
    static const std::string largeName = LargeStartUpTitle + std::to_string(LargeExercise);
    static const QString exercise = exerciseLines(StartUpLines).join(QLatin1Char('\n'));
    static const WindowMaker bare = [] { return bareWindow(exercise); };
    static const WindowMaker main = [] { return std::unique_ptr<QWidget>(new TfmMain(folder.path())); };
    static const WindowMaker large = [] { return std::unique_ptr<QWidget>(new TfmMain(largeFolder.path())); };
    repeated(benchmark::RegisterBenchmark(ComparisonName,
                                          [](benchmark::State &state) {
                                              startUpInTurns(state, {BareWindowStartUp, MainWindowStartUp},
                                                             {&bare, &main});
                                          }))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->MinWarmUpTime(0.2);
    repeated(benchmark::RegisterBenchmark(largeName.c_str(), [](benchmark::State &state) { startUp(state, large); }),
             HeavyRepetitions)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace bench
