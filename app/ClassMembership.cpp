// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClassMembership.h"

#include "IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace classmembership {

namespace {

const QString Section = QStringLiteral("Class");
const QString ServerKey = QStringLiteral("Server");

outcome::Result<> saved(const QString &error)
{
    return error.isEmpty() ? outcome::Result<>::done() : outcome::Result<>::failed(error);
}

} // namespace

outcome::Result<std::optional<classroom::ServerAddress>, Unreadable> read(const QString &settingsPath)
{
    using Read = outcome::Result<std::optional<classroom::ServerAddress>, Unreadable>;
    const settings::IniFile::LoadResult loaded = settings::IniFile::load(settingsPath);
    if (!loaded.ok())
        return Read::failed({loaded.error, false});
    const std::optional<QString> uri = loaded.file.readString(Section, ServerKey);
    if (!uri || uri->isEmpty())
        return std::optional<classroom::ServerAddress>();
    outcome::Result<classroom::ServerAddress> parsed = classroom::parseServerUri(*uri);
    if (!parsed)
        return Read::failed(
            {QStringLiteral("%1, [Class] Server: %2").arg(QDir::toNativeSeparators(settingsPath), parsed.error()),
             true});
    // A password written into the file by hand is not used: it does not belong there.
    parsed->password.clear();
    return std::optional<classroom::ServerAddress>(*parsed);
}

outcome::Result<> save(const QString &settingsPath, const classroom::ServerAddress &address)
{
    settings::IniFile::LoadResult loaded = settings::IniFile::load(settingsPath);
    if (!loaded.ok())
        return outcome::Result<>::failed(loaded.error);
    QDir().mkpath(QFileInfo(settingsPath).absolutePath());
    loaded.file.writeString(Section, ServerKey, address.toUri());
    return saved(loaded.file.save(settingsPath));
}

outcome::Result<> forget(const QString &settingsPath)
{
    settings::IniFile::LoadResult loaded = settings::IniFile::load(settingsPath);
    if (!loaded.ok())
        return outcome::Result<>::failed(loaded.error);
    if (!loaded.file.readString(Section, ServerKey))
        return outcome::Result<>::done();
    loaded.file.removeSection(Section);
    return saved(loaded.file.save(settingsPath));
}

} // namespace classmembership
