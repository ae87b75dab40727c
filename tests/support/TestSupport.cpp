// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

// Plays the user's part in window tests: answers modal windows, sends keys and close requests,
// fills in file dialogs and keeps a temporary program folder. ModalAnswerer looks for an active
// modal widget every 5 ms; its timer also fires in the event loop of a dialog that is blocking the
// test. An "answered" property on the widget stops later ticks from answering it twice, and the
// event filter clears it when the widget hides.
ModalAnswerer::ModalAnswerer(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::answerOpenModal);
    m_timer.start();
}

// The swap empties the stored list, so the next call returns only texts read after this one.
QStringList ModalAnswerer::takeTexts()
{
    QStringList texts;
    texts.swap(m_texts);
    return texts;
}

void ModalAnswerer::answerOpenModal()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || modal->property("answered").toBool())
        return;
    // A dialog kept and shown again is answered again.
    modal->setProperty("answered", true);
    // The mark is set before any answer is given, because a click or a handler may run an event
    // loop in which the timer ticks again.
    modal->installEventFilter(this);
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        m_texts.append(box->text());
        QAbstractButton *button = box->button(QMessageBox::Ok);
        // A Yes/No box has no OK button, so the lookup gives null and the question answer, Yes by
        // default, is used. A box with neither is rejected.
        if (!button)
            button = box->button(m_questionAnswer);
        if (button)
            button->click();
        else
            box->reject();
        return;
    }
    if (m_dialogHandler) {
        m_dialogHandler(modal);
        return;
    }
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
}

void typeText(QWidget *widget, const QString &text)
{
    // Letter key codes equal the upper-case character: "a" is sent as Qt::Key_A, while the event's
    // text stays "a".
    for (const QChar character : text) {
        const Qt::Key key = character == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key(character.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(character), Qt::NoModifier);
    }
}

bool closeFromTheDesktop(QWidget *window)
{
    // A widget has no window handle until its native window is made, so there is nothing to ask
    // yet.
    if (!window->windowHandle())
        return false;
    QCloseEvent event;
    // Unlike QWidget::close(), a request of the window manager arrives as a spontaneous event.
    QSpontaneKeyEvent::setSpontaneous(&event);
    QCoreApplication::sendEvent(window->windowHandle(), &event);
    return event.isAccepted();
}

bool waitForFocusWindow(QWidget *window)
{
    // Gives up with false when qWaitFor()'s default timeout runs out.
    return QTest::qWaitFor(
        [window] { return window->windowHandle() && QGuiApplication::focusWindow() == window->windowHandle(); });
}

// Types the path into the dialog's name field, as the user does. selectFile() alone is not
// enough: while that field has the focus the dialog leaves it alone and waits for its folder
// listing, which comes later.
static void enterFileName(QFileDialog *dialog, const QString &path)
{
    if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        name->setText(path);
    else
        dialog->selectFile(path);
}

void chooseFile(QWidget *fileDialog, const QString &path)
{
    auto *dialog = qobject_cast<QFileDialog *>(fileDialog);
    QVERIFY2(dialog, "a file dialog was expected");
    enterFileName(dialog, path);
    // accept() is protected in QFileDialog but public in QDialog; the call is virtual, so the file
    // dialog's own version still runs.
    static_cast<QDialog *>(dialog)->accept();
}

void chooseFileLater(QWidget *widget, const QString &path)
{
    auto *dialog = qobject_cast<QFileDialog *>(widget);
    QVERIFY2(dialog, "a file dialog was expected");
    enterFileName(dialog, path);
    const bool folder = QFileInfo(path).isDir();
    // With the dialog as context, the call is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, dialog, [dialog, folder] {
        if (folder)
            static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
        else
            static_cast<QDialog *>(dialog)->accept();
        if (dialog->isVisible())
            dialog->reject();
    });
}

bool ModalAnswerer::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed: it goes on to the widget as usual.
    if (event->type() == QEvent::Hide)
        watched->setProperty("answered", false);
    return QObject::eventFilter(watched, event);
}

TemporaryProgramDirectory::TemporaryProgramDirectory()
{
    QDir(m_dir.path()).mkdir(QStringLiteral("exercises"));
}

QString TemporaryProgramDirectory::path() const
{
    return m_dir.path() + QLatin1Char('/');
}

QString TemporaryProgramDirectory::filePath(const QString &name) const
{
    return path() + name;
}

void TemporaryProgramDirectory::writeFile(const QString &name, const QByteArray &bytes) const
{
    QFile file(filePath(name));
    // An existing file is overwritten. On failure QVERIFY2 marks the test as failed and leaves
    // this method only, not the caller.
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    file.write(bytes);
}

QByteArray TemporaryProgramDirectory::readFile(const QString &name) const
{
    QFile file(filePath(name));
    // A file that cannot be opened gives the same empty result as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
