#include "Messages.h"

#include "EventSound.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace widgets {
namespace {

int g_beeps = 0;

int execBox(QMessageBox::Icon icon, const QString &text, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, applicationTitle(), text, buttons, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    return box.exec();
}

} // namespace

QString applicationTitle() { return QCoreApplication::applicationName(); }

void showMessage(const QString &text) { execBox(QMessageBox::NoIcon, text, QMessageBox::Ok); }

void showError(const QString &text) { execBox(QMessageBox::Critical, text, QMessageBox::Ok); }

bool askYesNo(const QString &text)
{
    return execBox(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

EventSound &beepSound()
{
    // Made at the first beep rather than at start-up, and gone with the application.
    static QPointer<EventSound> sound;
    if (!sound)
        sound = new EventSound(qApp);
    return *sound;
}

void beep()
{
    ++g_beeps;
    beepSound().play();
}

int beepCount() { return g_beeps; }

} // namespace widgets
