// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestPayload.h"

#include "OutboxRecord.h"

#include <QJsonArray>

namespace statistics {

// Packs a speed test into the JSON object described by the outbox keys, with the minutes as pairs
// told apart by position only: correct first, then errors. Minutes of 210 correct with 3 errors
// and 198 with 5 become [[210,3],[198,5]].
QJsonObject testPayload(const speedtest::TestResult &test)
{
    QJsonArray perMinute;
    for (const speedtest::MinuteFigures &minute : test.perMinute)
        perMinute.append(QJsonArray{minute.correct, minute.errors});
    // The seed is cast because QJsonValue has no constructor for unsigned integers.
    return QJsonObject{{QLatin1String(outbox::key::FinishedAt), test.finishedAt},
                       {QLatin1String(outbox::key::Language), speedtest::languageCode(test.layout)},
                       {QLatin1String(outbox::key::Minutes), test.minutes},
                       {QLatin1String(outbox::key::Seed), qint64(test.seed)},
                       {QLatin1String(outbox::key::Correct), test.correct},
                       {QLatin1String(outbox::key::Errors), test.errors},
                       {QLatin1String(outbox::key::PerMinute), perMinute}};
}

} // namespace statistics
