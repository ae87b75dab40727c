// SPDX-License-Identifier: GPL-3.0-or-later
#include "Main.h"

#include "Application.h"
#include "ClassCommandLine.h"
#include "ClassSession.h"
#include "ClassUpload.h"
#include "ClassWindowLink.h"
#include "Coach.h"
#include "CoursePath.h"
#include "PasswordStore.h"
#include "ProgramDirectory.h"
#include "StartUp.h"
#include "Statistics.h"
#include "StatisticsLink.h"
#include "TerminalPassword.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>

namespace {

const QString SettingsFileName = QStringLiteral("Settings.ini");

programfolder::Choice chooseFiles()
{
    return programfolder::choose(programfolder::executableDirectory(), programfolder::userDataDirectory(),
                                 &programfolder::isWritable);
}

// The class's commands need no display: they run before any window exists.
int runClassCommand(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    classcommands::Context context;
    context.settingsPath = chooseFiles().directory + SettingsFileName;
    context.out = [](const QByteArray &bytes) {
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fflush(stdout);
    };
    context.err = [](const QByteArray &bytes) {
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
        std::fflush(stderr);
    };
    context.askPassword = &askPasswordOnTerminal;
    context.keepPassword = &classroom::passwordstore::write;
    // A password the store cannot forget is no reason to stay joined.
    context.forgetPassword = [](const QString &key) { (void)classroom::passwordstore::remove(key); };
    return classcommands::run(application.arguments().mid(1), context);
}

bool namesClassCommand(int argc, char *argv[])
{
    // Compares eight characters, so "--class-report" matches and "--class" does not. It reads argv
    // directly, because the kind of application object depends on the answer.
    return argc > 1 && qstrncmp(argv[1], "--class-", 8) == 0;
}

// The options that only print a text and end the program.
bool asksForText(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--")
            return false;
        if (argument == "-h" || argument == "-?" || argument == "--help" || argument == "--help-all" || argument == "-v"
            || argument == "--version")
            return true;
    }
    return false;
}

// Without a display and without a platform named, Qt could only abort on its way to the window.
bool noDisplayToOpenOn(int argc, char *argv[])
{
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        if (!qEnvironmentVariableIsEmpty(name))
            return false;
    }
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "-platform") == 0 || qstrcmp(argv[i], "--platform") == 0)
            return false;
    }
    return true;
}

void describeCommandLine(QCommandLineParser &commandLine, const programfolder::Choice &files)
{
    commandLine.setApplicationDescription(
        QStringLiteral("Клавиатурный тренажёр.\n"
                       "Упражнение (courent.txt), настройки (Settings.ini), статистика (statistics.sqlite)\n"
                       "и папка exercises хранятся в %1\n\n%2")
            .arg(QDir::toNativeSeparators(files.directory), classcommands::helpText()));
    commandLine.addHelpOption();
    commandLine.addVersionOption();
}

// The help and the version are printed without a window, so they need no display either.
[[noreturn]] void printText(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    installQtTranslation(application);
    QCoreApplication::setApplicationVersion(QStringLiteral(PALTSEKHOD_VERSION));
    QCommandLineParser commandLine;
    describeCommandLine(commandLine, chooseFiles());
    // Prints the help or the version and ends the program.
    commandLine.process(application);
    std::exit(0);
}

} // namespace

int main(int argc, char *argv[])
{
    if (namesClassCommand(argc, argv))
        return runClassCommand(argc, argv);
    if (asksForText(argc, argv))
        printText(argc, argv);
    if (noDisplayToOpenOn(argc, argv)) {
        std::fputs("paltsekhod: нет дисплея, окно открыть негде (не заданы DISPLAY и WAYLAND_DISPLAY).\n"
                   "Справка по командам без окна: paltsekhod --help\n",
                   stderr);
        return 1;
    }

    Application application(argc, argv);
    setUpApplication(application);
    QCoreApplication::setApplicationVersion(QStringLiteral(PALTSEKHOD_VERSION));

    // Decided once: the files stay in this folder for the whole run.
    const QString executableDirectory = programfolder::executableDirectory();
    const programfolder::Choice files = chooseFiles();

    QCommandLineParser commandLine;
    describeCommandLine(commandLine, files);
    commandLine.process(application);

    const std::unique_ptr<TfmMain> window = createMainWindow(files, executableDirectory, &programfolder::isWritable);
    statistics::Statistics statistics(files.directory);
    statistics::CoursePath course(statistics, files.directory);
    statistics::Coach coach(statistics, course);
    classroom::ClassSession classSession;
    connectStatistics(*window, statistics, course, coach, classSession,
                      statisticsWindowFromModule(executableDirectory + QStringLiteral("modules")));
    connectClassWindow(*window, course, classSession);
    // Before the statistics open their file after the first paint; it waits for nothing.
    const outcome::Result<std::unique_ptr<classroom::Uploader>> classUpload = startClassUpload(
        files.directory + SettingsFileName, statistics, course, classSession);
    if (!classUpload)
        std::fprintf(stderr, "%s\n", qUtf8Printable(classUpload.error()));
    window->show();
    return application.exec();
}
