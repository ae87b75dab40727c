#pragma once

#include "Uploader.h"

#include <QString>

#include <memory>

namespace statistics {
class Statistics;
}

// When Settings.ini says this copy is joined to a class, has the statistics queue every line
// and pass for the server and starts the uploader, which a new record wakes. Returns null
// when the copy is not joined; a [Class] section that cannot be read is reported in error.
// Nothing here waits for the network: the password is read from the secret store, and the
// server reached, on the uploader's thread.
std::unique_ptr<classroom::Uploader> startClassUpload(const QString &settingsPath, statistics::Statistics &statistics,
                                                      QString *error = nullptr);
