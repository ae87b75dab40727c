// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

// Answers the modal boxes and dialogs that open while it lives, as a user would: message boxes
// are read and answered with the button set for them (OK by default); any other dialog goes
// to the dialog handler, or is cancelled when there is none.
class ModalAnswerer : public QObject
{
public:
    using DialogHandler = std::function<void(QWidget *dialog)>;

    explicit ModalAnswerer(QObject *parent = nullptr);

    // Texts of the message boxes answered so far, in order.
    const QStringList &texts() const { return m_texts; }
    QStringList takeTexts();

    // The button to press in the next question boxes (Yes/No boxes); OK boxes always get OK.
    void setQuestionAnswer(QMessageBox::StandardButton answer) { m_questionAnswer = answer; }
    void setDialogHandler(DialogHandler handler) { m_dialogHandler = std::move(handler); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void answerOpenModal();

    QTimer m_timer;
    QStringList m_texts;
    QMessageBox::StandardButton m_questionAnswer = QMessageBox::Yes;
    DialogHandler m_dialogHandler;
};

// Types text key by key into a widget, any characters, as QTest::keyClicks does for Latin-1.
void typeText(QWidget *widget, const QString &text);

// Waits until the window itself has the keyboard focus. A window kept above another one counts
// as active as soon as its owner is, so QTest::qWaitForWindowActive does not wait for it.
[[nodiscard]] bool waitForFocusWindow(QWidget *window);

// What the close box or Alt+F4 do: the window manager asks the window to close. Returns
// whether the window agreed.
bool closeFromTheDesktop(QWidget *window);

// Chooses a file in an open or save dialog and confirms it, as the user does.
void chooseFile(QWidget *fileDialog, const QString &path);

// Chooses the file and confirms it from the dialog's own event loop, so that a box the dialog
// opens in turn (an overwrite question) is answered too; a dialog still open afterwards (it
// refused the name) is cancelled. A folder's name is handed over as chosen, since the dialog
// would only open it.
void chooseFileLater(QWidget *fileDialog, const QString &path);

// A temporary folder standing in for the program's folder, with its exercises subfolder.
class TemporaryProgramDirectory
{
public:
    TemporaryProgramDirectory();

    // With a trailing separator, as the windows expect.
    QString path() const;
    QString filePath(const QString &name) const;
    void writeFile(const QString &name, const QByteArray &bytes) const;
    QByteArray readFile(const QString &name) const;

private:
    QTemporaryDir m_dir;
};
