// SPDX-License-Identifier: GPL-3.0-or-later
#include "Csv.h"

#include <QDateTime>
#include <QStringList>

#include <iterator>

namespace statistics {

namespace {

// Turns recorded passes and speed tests into CSV text, with one function for each kind. Both start
// with a byte order mark and a header row, then add one row per record in the order given. Each
// column title here stands for the value at the same position in the row the matching function
// builds, so a column is added or moved in both places.
const char *const Header[] = {"Дата",     "Упражнение",       "Строк",       "Знаков",
                              "Время, с", "Скорость, зн/мин", "Точность, %", "Ошибок"};

const char *const TestHeader[] = {
    "Дата",          "Язык",        "Минут",      "Верных знаков", "Ошибок", "Скорость, зн/мин",
    "Слов в минуту", "Точность, %", "По минутам", "Зерно текста"};

// A quote inside the text is doubled before the outer quotes are added: a "b", c becomes "a ""b"",
// c".
QString field(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// QString::number ignores the locale, so 12.34 gives 12.3 with a point and no comma can split the
// field.
QString decimal(double value)
{
    return QString::number(value, 'f', 1);
}

// Joins the fields as they are: text that may hold commas or quotes goes through field() first.
void appendRow(QByteArray &csv, const QStringList &fields)
{
    csv += fields.join(QLatin1Char(',')).toUtf8();
    csv += "\r\n";
}

QByteArray table(const char *const *first, const char *const *last)
{
    QByteArray csv("\xEF\xBB\xBF");
    QStringList header;
    for (; first != last; ++first)
        header.append(field(QString::fromUtf8(*first)));
    appendRow(csv, header);
    return csv;
}

} // namespace

QByteArray speedTestsToCsv(const QVector<speedtest::TestResult> &tests)
{
    QByteArray csv = table(std::begin(TestHeader), std::end(TestHeader));
    for (const speedtest::TestResult &test : tests) {
        // Spaces part the minutes, so the whole list stays in one field without quotes.
        QStringList minutes;
        for (const speedtest::MinuteFigures &minute : test.perMinute)
            minutes.append(QStringLiteral("%1/%2").arg(minute.correct).arg(minute.errors));
        appendRow(csv,
                  {QDateTime::fromMSecsSinceEpoch(test.finishedAt).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                   speedtest::languageCode(test.layout), QString::number(test.minutes), QString::number(test.correct),
                   QString::number(test.errors), decimal(test.speed()), decimal(test.wordsPerMinute()),
                   decimal(test.accuracy()), minutes.join(QLatin1Char(' ')), QString::number(test.seed)});
    }
    return csv;
}

QByteArray passesToCsv(const QVector<PassRecord> &passes)
{
    QByteArray csv("\xEF\xBB\xBF");
    QStringList header;
    for (const char *name : Header)
        header.append(field(QString::fromUtf8(name)));
    appendRow(csv, header);
    for (const PassRecord &pass : passes) {
        appendRow(csv, {QDateTime::fromMSecsSinceEpoch(pass.finishedAt).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                        field(exerciseTitle(pass.exercise)), QString::number(pass.lines),
                        QString::number(pass.characters), decimal(pass.figures.timeMs / 1000.0),
                        decimal(pass.figures.speed()), decimal(pass.figures.accuracy()), QString::number(pass.errors)});
    }
    return csv;
}

} // namespace statistics
