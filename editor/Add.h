// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RememberedFileDialog.h"
#include "ui_Add.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QKeyEvent;

// The exercise editor: lines are composed in edAdd, collected in reAdd and saved as exercise
// files. Every close hands its lines back through linesHandedBack(), with FCloseMode saying
// what the receiver is to do with them; the window is discarded then, and the next opening
// makes a new one.
class TfmAdd : public QWidget, public Ui::TfmAdd
{
    Q_OBJECT

public:
    enum CloseMode : quint8 { AppendLines = 1, ReplaceLines = 2, HandNothingBack = 3 };
    Q_ENUM(CloseMode)

    // programDirectory ends with a separator; the save dialog starts in its folder exercises.
    explicit TfmAdd(const QString &programDirectory, QWidget *parent = nullptr);
    ~TfmAdd() override;

    void setFormColor(const QColor &color);

    // The close is to append the editor's lines to the exercise.
    void composeLinesToAdd();
    // The editor starts with the exercise's lines, and the close is to replace the exercise.
    void editLines(const QStringList &lines);

    CloseMode FCloseMode = HandNothingBack;

signals:
    // Raised once by every close, before the window goes.
    void linesHandedBack(TfmAdd::CloseMode mode, const QStringList &lines);

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using KeyDownHandler = void (TfmAdd::*)(int Key, Qt::KeyboardModifiers Shift);

    void FormCreate(const QString &programDirectory);
    void FormActivate();
    void FormClose();
    void reAddChange();
    void bbCancelClick();

    void bbAddClick();
    void bbMultipleClick();
    int CopiesThatFit(const QString &pattern) const;
    void RepeatInput(const QString &pattern, int copies);
    void FillInput(const QString &pattern, int copies);
    void Button1Click();
    void bbInsertClick();
    void bbDeleteClick();
    void bbDeleteAllClick();
    void bbSaveToFileClick();

    void reAddKeyDown(int Key, Qt::KeyboardModifiers Shift);
    void edAddKeyDown(int Key, Qt::KeyboardModifiers Shift);
    void edLinesCountKeyDown(int Key, Qt::KeyboardModifiers Shift);
    void edMultCountKeyDown(int Key, Qt::KeyboardModifiers Shift);
    void bbCloseKeyDown(int Key, Qt::KeyboardModifiers Shift);
    void bbAddKeyDown(int Key, Qt::KeyboardModifiers Shift);
    void bbMultipleKeyDown(int Key, Qt::KeyboardModifiers Shift);
    void bbDeleteKeyDown(int Key, Qt::KeyboardModifiers Shift);
    void bbDeleteAllKeyDown(int Key, Qt::KeyboardModifiers Shift);
    void bbSaveToFileKeyDown(int Key, Qt::KeyboardModifiers Shift);
    void Button1KeyDown(int Key, Qt::KeyboardModifiers Shift);
    void bbInsertKeyDown(int Key, Qt::KeyboardModifiers Shift);
    void edLinesCountKeyPress(QChar &Key);
    void edMultCountKeyPress(QChar &Key);

    void connectKeyDown(widgets::InputField *field, KeyDownHandler handler);
    void runKeyDown(KeyDownHandler handler, const QKeyEvent &event);
    void showLineCount();
    // The input's text with copies of the pattern appended one at a time.
    void appendCopies(const QString &pattern, int copies);

    widgets::RememberedFileDialog m_saveDialog;
    QHash<const QObject *, KeyDownHandler> m_buttonKeyDown;
};

// The editor while one is open; empty otherwise, also once the window is gone.
extern QPointer<TfmAdd> fmAdd;
