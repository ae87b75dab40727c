// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatisticsWindowHost.h"

#include "Statistics.h"
#include "StatisticsWindow.h"
#include "WindowGeometry.h"
#include "WindowPlacement.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>

#include <optional>

namespace statisticswindow {

StatisticsWindowHost::StatisticsWindowHost(const statistics::WindowContext &context)
    : QObject(context.mainWindow)
    , m_context(context)
{}

StatisticsWindowHost::~StatisticsWindowHost()
{
    delete m_window;
}

StatisticsWindow *StatisticsWindowHost::window() const
{
    return m_window;
}

void StatisticsWindowHost::show()
{
    if (!m_window) {
        m_window = new StatisticsWindow(m_context);
        const QByteArray geometry = storedGeometry(m_context.statistics);
        if (geometry.isEmpty() || !m_window->restoreGeometry(geometry))
            placeBesideMainWindow();
    }
    // The window takes the colour the user chose for the main window.
    if (m_context.mainWindow) {
        QPalette palette = m_window->palette();
        palette.setColor(QPalette::Window, m_context.mainWindow->palette().color(QPalette::Window));
        m_window->setPalette(palette);
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

namespace {

// From this width on a screen has room for the statistics beside everything the typist reads.
constexpr int WideScreenWidth = 1280;
// What of the exercise stays in view on a smaller screen.
constexpr int LeastCharactersInView = 40;

// The rectangle of a control of the main window, in the main window's frame.
std::optional<QRect> controlRect(const QWidget *mainWindow, const QString &name)
{
    const auto *control = mainWindow->findChild<QWidget *>(name);
    if (!control)
        return std::nullopt;
    const QPoint frameOrigin = mainWindow->geometry().topLeft() - mainWindow->frameGeometry().topLeft();
    return QRect(control->mapTo(mainWindow, QPoint(0, 0)) + frameOrigin, control->size());
}

// The first characters of the exercise's view: the widest letters of both layouts, so that any
// line's first characters fit.
QRect firstCharacters(const QWidget *mainWindow, const QRect &view)
{
    const auto *edit = mainWindow->findChild<QPlainTextEdit *>(QStringLiteral("reErz"));
    if (!edit)
        return view;
    const QFontMetrics metrics(edit->font());
    const int text = std::max(metrics.horizontalAdvance(QString(LeastCharactersInView, QChar(u'Ш'))),
                              metrics.horizontalAdvance(QString(LeastCharactersInView, QLatin1Char('W'))));
    const int margin = edit->frameWidth() + int(edit->document()->documentMargin()) + 1;
    return QRect(view.topLeft(), QSize(std::min(view.width(), margin + text), view.height()));
}

// The parts of the main window the statistics window leaves in view, in the main window's frame.
QVector<QRect> partsKeptInView(const QWidget *mainWindow, const QRect &screen)
{
    const std::optional<QRect> lines = controlRect(mainWindow, QStringLiteral("reErz"));
    const std::optional<QRect> input = controlRect(mainWindow, QStringLiteral("edInput"));
    const std::optional<QRect> errors = controlRect(mainWindow, QStringLiteral("stErrors"));
    if (!lines || !input || !errors)
        return {QRect(QPoint(0, 0), mainWindow->frameGeometry().size())};
    if (screen.width() >= WideScreenWidth)
        return {*lines, *input, *errors};
    return {firstCharacters(mainWindow, *lines), *input};
}

} // namespace

void StatisticsWindowHost::placeBesideMainWindow()
{
    m_window->resize(m_window->sizeHint());
    if (!m_context.mainWindow)
        return;
    const QRect main = m_context.mainWindow->frameGeometry();
    const QScreen *screen = QGuiApplication::screenAt(main.center());
    if (!screen)
        screen = m_context.mainWindow->screen();
    // The frame is not known before the first showing; the main window's is a fair guess.
    const QSize frame = main.size() - m_context.mainWindow->size();
    const FirstPlacement placed = placeFirst(m_window->size() + frame, m_window->minimumSizeHint() + frame, main,
                                             partsKeptInView(m_context.mainWindow, screen->geometry()),
                                             screen->availableGeometry());
    if (placed.mainWindow.topLeft() != main.topLeft())
        m_context.mainWindow->move(placed.mainWindow.topLeft());
    m_window->resize(placed.window.size() - frame);
    m_window->move(placed.window.topLeft());
}

} // namespace statisticswindow
