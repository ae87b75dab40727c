// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClassMembership.h"

#include "IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace classmembership {

namespace {

const QString Section = QStringLiteral("Class");
const QString ServerKey = QStringLiteral("Server");

} // namespace

Read read(const QString &settingsPath)
{
    Read result;
    const settings::IniFile::LoadResult loaded = settings::IniFile::load(settingsPath);
    if (!loaded.ok()) {
        result.error = loaded.error;
        return result;
    }
    const std::optional<QString> uri = loaded.file.readString(Section, ServerKey);
    if (!uri || uri->isEmpty())
        return result;
    classroom::ParsedAddress parsed = classroom::parseServerUri(*uri);
    if (!parsed.address) {
        result.error =
            QStringLiteral("%1, [Class] Server: %2").arg(QDir::toNativeSeparators(settingsPath), parsed.error);
        result.serverRefused = true;
        return result;
    }
    // A password written into the file by hand is not used: it does not belong there.
    parsed.address->password.clear();
    result.address = parsed.address;
    return result;
}

QString save(const QString &settingsPath, const classroom::ServerAddress &address)
{
    settings::IniFile::LoadResult loaded = settings::IniFile::load(settingsPath);
    if (!loaded.ok())
        return loaded.error;
    QDir().mkpath(QFileInfo(settingsPath).absolutePath());
    loaded.file.writeString(Section, ServerKey, address.toUri());
    return loaded.file.save(settingsPath);
}

QString forget(const QString &settingsPath)
{
    settings::IniFile::LoadResult loaded = settings::IniFile::load(settingsPath);
    if (!loaded.ok())
        return loaded.error;
    if (!loaded.file.readString(Section, ServerKey))
        return QString();
    loaded.file.removeSection(Section);
    return loaded.file.save(settingsPath);
}

} // namespace classmembership
