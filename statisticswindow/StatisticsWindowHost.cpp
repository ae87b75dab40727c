#include "StatisticsWindowHost.h"

#include "Statistics.h"
#include "StatisticsWindow.h"
#include "WindowPlacement.h"

#include <QScreen>

namespace statisticswindow {

StatisticsWindowHost::StatisticsWindowHost(statistics::Statistics &statistics, QWidget *mainWindow)
    : QObject(mainWindow)
    , m_statistics(statistics)
    , m_mainWindow(mainWindow)
{
}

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
        m_window = new StatisticsWindow(m_statistics, m_mainWindow);
        const QByteArray geometry = m_statistics.windowGeometry();
        if (geometry.isEmpty() || !m_window->restoreGeometry(geometry))
            placeBesideMainWindow();
    }
    // The window takes the colour the user chose for the main window.
    if (m_mainWindow) {
        QPalette palette = m_window->palette();
        palette.setColor(QPalette::Window, m_mainWindow->palette().color(QPalette::Window));
        m_window->setPalette(palette);
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void StatisticsWindowHost::placeBesideMainWindow()
{
    m_window->resize(m_window->sizeHint());
    if (!m_mainWindow)
        return;
    const QScreen *screen = m_mainWindow->screen();
    const QRect main = m_mainWindow->frameGeometry();
    // The frame is not known before the first showing; the main window's is a fair guess.
    const QSize frame = main.size() - m_mainWindow->size();
    const QRect placed = placeBeside(m_window->size() + frame, main, main, screen->availableGeometry());
    m_window->resize(placed.size() - frame);
    m_window->move(placed.topLeft());
}

} // namespace statisticswindow
