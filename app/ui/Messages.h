#pragma once

#include <QString>

// Modal boxes with one OK button, titled with the application title; the caller waits until
// the user closes them.
namespace ui {

QString applicationTitle();
void showMessage(const QString &text);
void showError(const QString &text);
// Yes and No; true for Yes.
bool askYesNo(const QString &text);

// The desktop's bell.
void beep();
// Beeps so far in this run; lets the sound switch be checked where no sound can be heard.
int beepCount();

} // namespace ui
