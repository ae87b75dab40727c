#include "ProgramDirectory.h"

#include <QCoreApplication>
#include <QDir>

QString programDirectory()
{
    return QDir(QCoreApplication::applicationDirPath()).absolutePath() + QLatin1Char('/');
}
