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
    const outcome::Result<settings::IniFile> loaded = settings::IniFile::load(settingsPath);
    if (!loaded) {
        result.error = loaded.error();
        return result;
    }
    const std::optional<QString> uri = loaded->readString(Section, ServerKey);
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
    outcome::Result<settings::IniFile> loaded = settings::IniFile::load(settingsPath);
    if (!loaded)
        return loaded.error();
    QDir().mkpath(QFileInfo(settingsPath).absolutePath());
    loaded->writeString(Section, ServerKey, address.toUri());
    return loaded->save(settingsPath).error();
}

QString forget(const QString &settingsPath)
{
    outcome::Result<settings::IniFile> loaded = settings::IniFile::load(settingsPath);
    if (!loaded)
        return loaded.error();
    if (!loaded->readString(Section, ServerKey))
        return QString();
    loaded->removeSection(Section);
    return loaded->save(settingsPath).error();
}

} // namespace classmembership
