/*
 * Wraps Qt's wall clock, which can jump when the system time is changed.
 */
#include "Clock.h"

#include <QDateTime>

namespace statistics {

Clock systemClock()
{
    return [] { return QDateTime::currentMSecsSinceEpoch(); };
}

} // namespace statistics
