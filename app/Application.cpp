// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"

#include "KeyboardLayoutFilter.h"
#include "Messages.h"
#include "ProgramError.h"

#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// Shows exceptions thrown during event delivery in an error box, and prepares an application
// object with its names, substitute fonts, keyboard filter and Qt translation. The set-up
// functions work on an existing application and make it the owner of the filter and the
// translator, so both last as long as it does.
Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const widgets::ProgramError &error) {
        widgets::showError(error.message());
    } catch (const std::exception &error) {
        widgets::showError(QString::fromLocal8Bit(error.what()));
    }
    // Reached only after a caught exception: the receiver gave no answer, so the event counts as
    // not handled.
    return false;
}

void setUpApplication(QApplication &application)
{
    QApplication::setApplicationName(QStringLiteral("Пальцеход"));
    QGuiApplication::setDesktopFileName(QStringLiteral("paltsekhod"));
    // The windows are drawn for this classic sans font; Liberation Sans has its metrics here.
    QFont::insertSubstitutions(
        QStringLiteral("MS Sans Serif"),
        {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
    application.installEventFilter(new widgets::KeyboardLayoutFilter(&application));
    installQtTranslation(application);
}

void installQtTranslation(QCoreApplication &application)
{
    auto *translator = new QTranslator(&application);
    // Qt builds the file name from these parts, for example qtbase_ru.qm. If nothing loads, Qt's
    // texts stay as they are.
    if (translator->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}
