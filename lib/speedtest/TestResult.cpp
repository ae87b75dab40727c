// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestResult.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

#include <cmath>

namespace speedtest {

namespace {

// More than anyone types in a minute: a figure beyond it comes from a damaged file.
constexpr int MaxPerMinute = 3000;

} // namespace

double TestResult::speed() const
{
    // The cast keeps the fraction: 500 correct characters in 3 minutes give 166.67, not 166.
    return minutes > 0 ? double(correct) / minutes : 0.0;
}

double TestResult::accuracy() const
{
    // Starting from 100.0 makes the whole expression floating-point: 190 correct and 10 errors
    // give 95.0.
    return keys() > 0 ? 100.0 * correct / keys() : 100.0;
}

// Both lists compare in order, so equal missed counts listed differently make two results unequal.
bool operator==(const TestResult &a, const TestResult &b)
{
    return a.finishedAt == b.finishedAt && a.layout == b.layout && a.minutes == b.minutes && a.seed == b.seed
           && a.correct == b.correct && a.errors == b.errors && a.perMinute == b.perMinute && a.missed == b.missed;
}

int bestTest(const QVector<TestResult> &tests)
{
    int best = -1;
    for (int i = 0; i < tests.size(); ++i) {
        // The test for best < 0 must come first, since it keeps tests[-1] from being read. Strict
        // comparisons leave the earliest of equal tests in place.
        if (best < 0 || tests[i].speed() > tests[best].speed()
            || (tests[i].speed() == tests[best].speed() && tests[i].accuracy() > tests[best].accuracy()))
            best = i;
    }
    return best;
}

// A single target is enough for a grade; the one left at 0 counts as met.
Grade gradeOf(const TestResult &result, const TestTargets &targets)
{
    if (!targets.isSet())
        return Grade::NoTargets;
    // With a target of 150, 449 correct characters in 3 minutes (149.67) round to 150 and pass.
    const bool fast = targets.speed <= 0 || std::lround(result.speed()) >= targets.speed;
    // Accuracy is shown to a tenth of a per cent.
    const bool accurate = targets.accuracy <= 0 || std::lround(result.accuracy() * 10) >= targets.accuracy * 10;
    // Accuracy was compared in tenths: for a target of 95, 94.96 becomes 950 and passes, while
    // 94.94 becomes 949 and does not.
    return fast && accurate ? Grade::Passed : Grade::NotPassed;
}

QString targetsText(const TestTargets &targets)
{
    QStringList parts;
    if (targets.speed > 0)
        parts.append(QStringLiteral("%1 зн/мин").arg(targets.speed));
    if (targets.accuracy > 0)
        parts.append(QStringLiteral("%1 %").arg(targets.accuracy));
    // The separator appears only when both targets are set; with neither, the text is empty.
    return parts.join(QStringLiteral(" и "));
}

QString gradeText(const TestResult &result, const TestTargets &targets)
{
    switch (gradeOf(result, targets)) {
    case Grade::NoTargets:
        return {};
    case Grade::Passed:
        return QStringLiteral("Норматив выполнен (%1)").arg(targetsText(targets));
    case Grade::NotPassed:
        break;
    }
    // Targets are set on this path, so the brackets are never empty.
    return QStringLiteral("Норматив не выполнен (нужно %1)").arg(targetsText(targets));
}

QString languageCode(keyboard::Layout layout)
{
    // Every layout but UsEnglish is written as "ru", so layoutOfCode() reads it back as Russian.
    return layout == keyboard::Layout::UsEnglish ? QStringLiteral("en") : QStringLiteral("ru");
}

std::optional<keyboard::Layout> layoutOfCode(const QString &code)
{
    // The match is exact and case-sensitive: "RU" gives nullopt.
    if (code == QLatin1String("ru"))
        return keyboard::Layout::Russian;
    if (code == QLatin1String("en"))
        return keyboard::Layout::UsEnglish;
    return std::nullopt;
}

QString languageName(keyboard::Layout layout)
{
    return layout == keyboard::Layout::UsEnglish ? QStringLiteral("английский") : QStringLiteral("русский");
}

QString perMinuteToJson(const QVector<MinuteFigures> &minutes)
{
    QJsonArray array;
    for (const MinuteFigures &minute : minutes)
        array.append(QJsonArray{minute.correct, minute.errors});
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

std::optional<QVector<MinuteFigures>> perMinuteFromJson(const QString &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    // Text that fails to parse gives a null document, which is refused here too. An empty array is
    // accepted and gives an empty list.
    if (!document.isArray())
        return std::nullopt;
    QVector<MinuteFigures> minutes;
    for (const QJsonValue &value : document.array()) {
        const QJsonArray pair = value.toArray();
        if (pair.size() != 2 || !pair[0].isDouble() || !pair[1].isDouble())
            return std::nullopt;
        // toInt(-1) also returns -1 for a fraction such as 1.5 or a number beyond int, so the
        // range check below refuses those as well.
        const int correct = pair[0].toInt(-1);
        const int errors = pair[1].toInt(-1);
        if (correct < 0 || errors < 0 || correct > MaxPerMinute || errors > MaxPerMinute)
            return std::nullopt;
        minutes.append({correct, errors});
    }
    return minutes;
}

QString missedToJson(const QVector<Missed> &missed)
{
    QJsonArray array;
    for (const Missed &character : missed)
        array.append(QJsonArray{QString(character.first), character.second});
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

std::optional<QVector<Missed>> missedFromJson(const QString &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    if (!document.isArray())
        return std::nullopt;
    QVector<Missed> missed;
    for (const QJsonValue &value : document.array()) {
        const QJsonArray pair = value.toArray();
        // A QChar holds one UTF-16 unit, so a character that needs two, such as an emoji, is
        // refused along with longer strings.
        if (pair.size() != 2 || !pair[0].isString() || pair[0].toString().size() != 1)
            return std::nullopt;
        const int count = pair[1].toInt(-1);
        // Zero is refused as well as the -1 of a bad number: a listed character was missed at
        // least once.
        if (count <= 0)
            return std::nullopt;
        missed.append({pair[0].toString().at(0), count});
    }
    // The order is the stored one; nothing is sorted again here.
    return missed;
}

} // namespace speedtest
