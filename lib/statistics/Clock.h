// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <functional>

namespace statistics {

// Milliseconds since the epoch. The recording asks it for the time of every key; tests give
// their own, so that times are exact.
using Clock = std::function<qint64()>;

Clock systemClock();

} // namespace statistics
