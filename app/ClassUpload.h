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
// Nothing here waits: the secret store answers later on this thread, and only then does the
// uploader, on its own thread, try the server.
std::unique_ptr<classroom::Uploader> startClassUpload(const QString &settingsPath, statistics::Statistics &statistics,
                                                      QString *error = nullptr);
