// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clock.h"
#include "TestResult.h"
#include "TestSession.h"
#include "WindowHost.h"

#include <QTimer>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace widgets {
class InputField;
class LineView;
} // namespace widgets

namespace speedtestwindow {

class MinuteChart;
struct ResultSheet;

// The speed test: one, three or five minutes of ordinary text, typed key by key. A wrong key
// is marked and counted, and the typist goes on with the right one; nothing restarts the line.
// The clock starts at the first key and the test ends at the time chosen; the result is kept
// in the statistics, shown with the speed of each minute, and can be saved as a PDF page or
// printed. It belongs to the main window, in its colour, without blocking it.
class SpeedTestWindow : public QWidget
{
    Q_OBJECT

public:
    // The window belongs to the context's main window, if any. The clock gives the time of
    // each key; tests give their own.
    explicit SpeedTestWindow(const statistics::WindowContext &context,
                             statistics::Clock clock = statistics::systemClock());
    ~SpeedTestWindow() override;

    // Every new text from now on is made from this seed; a random one for each otherwise.
    void setSeed(std::optional<quint32> seed) { m_fixedSeed = seed; }
    const speedtest::TestSession &session() const { return *m_session; }
    // The result of the test that ended last in this window; none before.
    const std::optional<speedtest::TestResult> &result() const { return m_result; }
    // What the timer does: shows the time left and ends the test when it is over.
    void checkClock();
    // The page "Сохранить PDF…" and "Печать…" put out.
    ResultSheet sheet() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    void newTest();
    void edInputKeyPress(QChar &key);
    void showText();
    void showClock();
    void finish();
    void showResult();
    keyboard::Layout chosenLayout() const;
    const speedtest::TextWords &wordsOf(keyboard::Layout layout);
    void bbPdfClick();
    void bbPrintClick();

    statistics::Statistics &FStatistics;
    // Names the student on the result's page.
    const classroom::ClassSession &FClassSession;
    QWidget *FMainWindow;
    statistics::Clock m_clock;
    std::optional<quint32> m_fixedSeed;
    std::map<keyboard::Layout, speedtest::TextWords> m_words;
    std::unique_ptr<speedtest::TestSession> m_session;
    keyboard::Layout m_layout = keyboard::Layout::Russian;
    std::optional<speedtest::TestResult> m_result;
    QTimer m_timer;

    QComboBox *cbMinutes;
    QComboBox *cbLanguage;
    QLabel *lbClock;
    widgets::LineView *reText;
    widgets::InputField *edInput;
    QLabel *lbMistake;
    QLabel *lbLayout;
    QWidget *FResultPanel;
    QLabel *stSpeed;
    QLabel *stWords;
    QLabel *stAccuracy;
    QLabel *stErrors;
    QLabel *stMissed;
    QLabel *stGrade;
    MinuteChart *FChart;
    QTableWidget *tbMinutes;
    QLineEdit *edName;
    QPushButton *bbPdf;
    QPushButton *bbPrint;
    QPushButton *bbAgain;
    QPushButton *bbClose;
};

} // namespace speedtestwindow
