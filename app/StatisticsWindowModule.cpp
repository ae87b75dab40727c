#include "StatisticsWindowModule.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

QString statisticsWindowModuleName()
{
    return QStringLiteral(PALTSEKHOD_STATISTICS_MODULE);
}

statistics::MakeWindowHost loadStatisticsWindowModule(const QString &directory, QString *error)
{
    const QString path = QDir(directory).filePath(statisticsWindowModuleName());
    const QString cannotOpen = QStringLiteral("Окно статистики не открывается: %1\n%2");
    // Only a regular file is loaded; whatever else has its name is not the module.
    const QFileInfo file(path);
    if (!file.exists() || !file.isFile()) {
        *error = cannotOpen.arg(QStringLiteral("нет файла %1.").arg(QDir::toNativeSeparators(path)),
                                QStringLiteral("Переустановите программу."));
        return nullptr;
    }
    QLibrary module(path);
    // Every symbol is resolved now, so that a module of another build fails here and not later
    // in the middle of a key.
    module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!module.load()) {
        *error = cannotOpen.arg(module.errorString(), QStringLiteral("Переустановите программу."));
        return nullptr;
    }
    const auto make = reinterpret_cast<statistics::MakeWindowHost>(module.resolve(statistics::MakeWindowHostSymbol));
    if (!make) {
        *error = cannotOpen.arg(QStringLiteral("в файле %1 нет окна статистики.").arg(QDir::toNativeSeparators(path)),
                                QStringLiteral("Переустановите программу."));
        return nullptr;
    }
    return make;
}
