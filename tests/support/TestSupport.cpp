#include "TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QWindow>
#include <QTest>

ModalAnswerer::ModalAnswerer(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::answerOpenModal);
    m_timer.start();
}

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
    modal->installEventFilter(this);
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        m_texts.append(box->text());
        QAbstractButton *button = box->button(QMessageBox::Ok);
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
    for (const QChar character : text) {
        const Qt::Key key = character == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key(character.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(character), Qt::NoModifier);
    }
}

bool waitForFocusWindow(QWidget *window)
{
    return QTest::qWaitFor([window] {
        return window->windowHandle() && QGuiApplication::focusWindow() == window->windowHandle();
    });
}

void chooseFile(QWidget *fileDialog, const QString &path)
{
    auto *dialog = qobject_cast<QFileDialog *>(fileDialog);
    QVERIFY2(dialog, "a file dialog was expected");
    dialog->selectFile(path);
    static_cast<QDialog *>(dialog)->accept();
}

bool ModalAnswerer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide)
        watched->setProperty("answered", false);
    return QObject::eventFilter(watched, event);
}

TemporaryProgramDirectory::TemporaryProgramDirectory()
{
    QDir(m_dir.path()).mkdir(QStringLiteral("exercises"));
}

QString TemporaryProgramDirectory::path() const { return m_dir.path() + QLatin1Char('/'); }

QString TemporaryProgramDirectory::filePath(const QString &name) const { return path() + name; }

void TemporaryProgramDirectory::writeFile(const QString &name, const QByteArray &bytes) const
{
    QFile file(filePath(name));
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    file.write(bytes);
}

QByteArray TemporaryProgramDirectory::readFile(const QString &name) const
{
    QFile file(filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
