// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Result.h"
#include "ServerAddress.h"

#include <QString>

#include <optional>

// Which class's server this copy of the program sends its passes to: the section [Class] of
// Settings.ini, with the server's URI (login included, password never). Written through the
// line-preserving ini file, so every other byte of Settings.ini stays as it was.
namespace classmembership {

// Why [Class] could not be read.
struct Unreadable
{
    QString error;
    // [Class] names a server the program refuses to use: the copy is still joined.
    bool serverRefused = false;
};

// The server's address; nullopt when this copy is not joined to a class.
outcome::Result<std::optional<classroom::ServerAddress>, Unreadable> read(const QString &settingsPath);
outcome::Result<> save(const QString &settingsPath, const classroom::ServerAddress &address);
outcome::Result<> forget(const QString &settingsPath);

} // namespace classmembership
