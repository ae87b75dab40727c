// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToolTips.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QToolTip>

namespace widgets {
namespace {

// Swallows tool-tip requests while tool-tips are off.
class ToolTipSilencer : public QObject
{
public:
    using QObject::QObject;
    // Returning true ends the event's delivery, so the watched widget never sees the request.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

// Also the switch's state: non-null exactly while tool-tips are off.
ToolTipSilencer *g_silencer = nullptr;

} // namespace

void setToolTipsEnabled(bool enabled)
{
    // Without this, switching off twice would install a second filter and lose the pointer to the
    // first.
    if (enabled == toolTipsEnabled())
        return;
    if (enabled) {
        // Destroying the filter object also removes it from the application.
        delete g_silencer;
        g_silencer = nullptr;
    } else {
        g_silencer = new ToolTipSilencer(qApp);
        qApp->installEventFilter(g_silencer);
        // The filter stops only new requests; a tip already on screen has to be hidden.
        QToolTip::hideText();
    }
}

bool toolTipsEnabled()
{
    return g_silencer == nullptr;
}

void setToolTipColor(const QColor &background)
{
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, background);
    palette.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(palette);
}

} // namespace widgets
