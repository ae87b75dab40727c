/*
 * Runs the program either as a command-line tool or as a window. A first argument that begins with
 * --class- is handled under a QCoreApplication, and the command's result becomes the exit code.
 * Otherwise main builds the main window, links the statistics and the class window to it, starts
 * the upload and enters the event loop. Both ways take the folder from chooseFiles, so they read
 * the same settings file.
 */
#include "Main.h"

#include "Application.h"
#include "ClassCommandLine.h"
#include "ClassUpload.h"
#include "ClassWindowLink.h"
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
    // The folder and the name are joined without a separator, so the folder has to end with one.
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
    context.keepPassword = [](const QString &key, const QString &password, QString *error) {
        return classroom::passwordstore::write(key, password, error);
    };
    context.forgetPassword = [](const QString &key) { classroom::passwordstore::remove(key); };
    // mid(1) drops the program's own name.
    return classcommands::run(application.arguments().mid(1), context);
}

bool namesClassCommand(int argc, char *argv[])
{
    // Compares eight characters, so "--class-report" matches and "--class" does not. It reads argv
    // directly, because the kind of application object depends on the answer.
    return argc > 1 && qstrncmp(argv[1], "--class-", 8) == 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (namesClassCommand(argc, argv))
        return runClassCommand(argc, argv);

    Application application(argc, argv);
    setUpApplication(application);

    // Decided once: the files stay in this folder for the whole run.
    const QString executableDirectory = programfolder::executableDirectory();
    const programfolder::Choice files = chooseFiles();

    QCommandLineParser commandLine;
    commandLine.setApplicationDescription(
        QStringLiteral("Клавиатурный тренажёр.\n"
                       "Упражнение (courent.txt), настройки (Settings.ini), статистика (statistics.sqlite)\n"
                       "и папка exercises хранятся в %1\n\n%2")
            .arg(QDir::toNativeSeparators(files.directory), classcommands::helpText()));
    commandLine.addHelpOption();
    // Ends the process for --help or an unknown option, before any window is made.
    commandLine.process(application);

    // Declared before the statistics and the uploader, so it is destroyed after both.
    const std::unique_ptr<TfmMain> window = createMainWindow(files, executableDirectory, &programfolder::isWritable);
    statistics::Statistics statistics(files.directory);
    connectStatistics(*window, statistics, statisticsWindowFromModule(executableDirectory + QStringLiteral("modules")));
    connectClassWindow(*window, statistics);
    // Before the statistics open their file after the first paint; it waits for nothing.
    const std::unique_ptr<classroom::Uploader> classUpload = startClassUpload(files.directory + SettingsFileName,
                                                                              statistics);
    window->show();
    return application.exec();
}
