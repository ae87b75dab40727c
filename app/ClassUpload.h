// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Result.h"
#include "Uploader.h"

#include <QString>

#include <functional>
#include <memory>

namespace classroom {
class ClassSession;
}

namespace statistics {
class CoursePath;
class Statistics;
} // namespace statistics

// When Settings.ini says this copy is joined to a class, has the statistics queue every line
// and pass for the server and starts the uploader, which a new record wakes. Gives null
// when the copy is not joined; fails when the [Class] section cannot be read, and for a server
// address the program refuses says so in the class session's line too.
// Nothing here waits: the uploader starts when the statistics have opened their file, after the
// first paint, once the secret store has answered. Call it before the statistics open the file,
// as main() does. The uploader's state reaches the class session (its line); a password the
// user types in the statistics window is used at once and kept by keepPassword, the desktop's
// secret store unless given.
using KeepPassword = std::function<void(const QString &key, const QString &password)>;
outcome::Result<std::unique_ptr<classroom::Uploader>> startClassUpload(const QString &settingsPath,
                                                                       statistics::Statistics &statistics,
                                                                       statistics::CoursePath &course,
                                                                       classroom::ClassSession &session,
                                                                       KeepPassword keepPassword = {});
