// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ServerAddress.h"

#include <QString>

#include <optional>

// Which class's server this copy of the program sends its passes to: the section [Class] of
// Settings.ini, with the server's URI (login included, password never). Written through the
// line-preserving ini file, so every other byte of Settings.ini stays as it was.
namespace classmembership {

struct Read
{
    // nullopt when this copy is not joined to a class.
    std::optional<classroom::ServerAddress> address;
    QString error;
    // Set (as error is) when [Class] names a server the program refuses to use.
    bool serverRefused = false;
};

Read read(const QString &settingsPath);
// Empty on success, otherwise why the file was not written.
QString save(const QString &settingsPath, const classroom::ServerAddress &address);
QString forget(const QString &settingsPath);

} // namespace classmembership
