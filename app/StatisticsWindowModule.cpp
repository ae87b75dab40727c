// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatisticsWindowModule.h"

#include "ModuleFileCheck.h"
#include "ModuleStamp.h"

#include <QDir>
#include <QFile>
#include <QLibrary>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Closes the descriptor on the way out; the loaded module keeps its own mapping.
class Descriptor
{
public:
    explicit Descriptor(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))
    {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

QString statisticsWindowModuleName()
{
    return QStringLiteral(PALTSEKHOD_STATISTICS_MODULE);
}

outcome::Result<statistics::MakeWindowHost> loadStatisticsWindowModule(const QString &directory)
{
    using Loaded = outcome::Result<statistics::MakeWindowHost>;
    const QString path = QDir(directory).filePath(statisticsWindowModuleName());
    const QString cannotOpen = QStringLiteral("Окно статистики не открывается: %1\n%2");
    const QString reinstall = QStringLiteral("Переустановите программу.");
    // Nothing of the file runs before it is known to be this build's own module: loading it
    // would run its code.
    const Descriptor file(path);
    if (file.fd() < 0)
        return Loaded::failed(
            cannotOpen.arg(QStringLiteral("нет файла %1.").arg(QDir::toNativeSeparators(path)), reinstall));
    const outcome::Result<> checked = modulecheck::check(
        file.fd(), path, QByteArrayLiteral(PALTSEKHOD_STATISTICS_MODULE_BUILD_ID), QStringLiteral(PALTSEKHOD_VERSION));
    if (!checked)
        return Loaded::failed(cannotOpen.arg(checked.error(), reinstall));
    // The very file checked, whatever its name leads to meanwhile.
    QLibrary module(QStringLiteral("/proc/self/fd/%1").arg(file.fd()));
    // Every symbol is resolved now, so that a module of another build fails here and not later
    // in the middle of a key.
    module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!module.load())
        return Loaded::failed(cannotOpen.arg(module.errorString(), reinstall));
    const auto make = reinterpret_cast<statistics::MakeWindowHost>(module.resolve(statistics::MakeWindowHostSymbol));
    if (!make)
        return Loaded::failed(cannotOpen.arg(
            QStringLiteral("в файле %1 нет окна статистики.").arg(QDir::toNativeSeparators(path)), reinstall));
    return make;
}
