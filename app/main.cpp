#include "Main.h"

#include "Application.h"
#include "ProgramDirectory.h"
#include "StartUp.h"
#include "Statistics.h"
#include "StatisticsLink.h"

#include <QCommandLineParser>
#include <QDir>

int main(int argc, char *argv[])
{
    Application application(argc, argv);
    setUpApplication(application);

    // Decided once: the files stay in this folder for the whole run.
    const QString executableDirectory = programfolder::executableDirectory();
    const programfolder::Choice files = programfolder::choose(executableDirectory, programfolder::userDataDirectory(),
                                                              &programfolder::isWritable);

    QCommandLineParser commandLine;
    commandLine.setApplicationDescription(
        QStringLiteral("Клавиатурный тренажёр.\n"
                       "Упражнение (courent.txt), настройки (Settings.ini), статистика (statistics.sqlite)\n"
                       "и папка exercises хранятся в %1")
            .arg(QDir::toNativeSeparators(files.directory)));
    commandLine.addHelpOption();
    commandLine.process(application);

    const std::unique_ptr<TfmMain> window = createMainWindow(files, executableDirectory, &programfolder::isWritable);
    statistics::Statistics statistics(files.directory);
    connectStatistics(*window, statistics, statisticsWindowFromModule(executableDirectory + QStringLiteral("modules")));
    window->show();
    return application.exec();
}
