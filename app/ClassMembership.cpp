// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClassMembership.h"

#include "IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace classmembership {

namespace {

// Keeps a copy's class membership as a single server address in the settings file. Each function
// loads the file afresh and holds nothing between calls; the two that change it edit the loaded
// contents and save them back.
const QString Section = QStringLiteral("Class");
const QString ServerKey = QStringLiteral("Server");

} // namespace

outcome::Result<std::optional<classroom::ServerAddress>, Unreadable> read(const QString &settingsPath)
{
    using Read = outcome::Result<std::optional<classroom::ServerAddress>, Unreadable>;
    const outcome::Result<settings::IniFile> loaded = settings::IniFile::load(settingsPath);
    if (!loaded)
        return Read::failed({loaded.error(), false});
    const std::optional<QString> uri = loaded->readString(Section, ServerKey);
    // No entry and an empty one both mean "not joined", which is a success without a value, not an
    // error.
    if (!uri || uri->isEmpty())
        return std::optional<classroom::ServerAddress>();
    // A refused address is marked true in the failure, unlike a file that could not be loaded, so
    // the caller can tell a joined copy apart.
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
    outcome::Result<settings::IniFile> loaded = settings::IniFile::load(settingsPath);
    if (!loaded)
        return loaded.failedAs<void>();
    // The folder may not exist yet on a first run.
    QDir().mkpath(QFileInfo(settingsPath).absolutePath());
    loaded->writeString(Section, ServerKey, address.toUri());
    return loaded->save(settingsPath);
}

outcome::Result<> forget(const QString &settingsPath)
{
    outcome::Result<settings::IniFile> loaded = settings::IniFile::load(settingsPath);
    if (!loaded)
        return loaded.failedAs<void>();
    // Nothing to forget: it succeeds without rewriting the file.
    if (!loaded->readString(Section, ServerKey))
        return outcome::Result<>::done();
    loaded->removeSection(Section);
    return loaded->save(settingsPath);
}

} // namespace classmembership
