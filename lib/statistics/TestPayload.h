#pragma once

#include "TestResult.h"

#include <QJsonObject>

namespace statistics {

// A speed test as the outbox sends it to the class's server, in the server's columns:
// finished_at, language, minutes, seed, correct, errors, per_minute (the JSON text the file
// keeps).
QJsonObject testPayload(const speedtest::TestResult &test);

} // namespace statistics
