#include "TestPayload.h"

namespace statistics {

QJsonObject testPayload(const speedtest::TestResult &test)
{
    return QJsonObject{{QStringLiteral("finished_at"), test.finishedAt},
                       {QStringLiteral("language"), speedtest::languageCode(test.layout)},
                       {QStringLiteral("minutes"), test.minutes},
                       {QStringLiteral("seed"), qint64(test.seed)},
                       {QStringLiteral("correct"), test.correct},
                       {QStringLiteral("errors"), test.errors},
                       {QStringLiteral("per_minute"), speedtest::perMinuteToJson(test.perMinute)}};
}

} // namespace statistics
