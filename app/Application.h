// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>

// The program's application object: a failure that escapes an event handler is shown in the
// error box instead of ending the program.
class Application : public QApplication
{
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// What every run of the windows needs, the program's and the tests' alike: the application
// title, the fonts the windows name, and the program's keyboard layout.
void setUpApplication(QApplication &application);

// Qt's own texts (dialogs, buttons, the command line's help) in Russian, where the translation
// is installed.
void installQtTranslation(QCoreApplication &application);
