// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TestResult.h"

#include <QJsonObject>

namespace statistics {

// A speed test as the outbox sends it to the class's server, in the server's columns
// (outbox::TestFields).
QJsonObject testPayload(const speedtest::TestResult &test);

} // namespace statistics
