/*
 * Turns passes into CSV bytes row by row: texts go through field() for quoting, fractions through
 * decimal(), and appendRow() joins the cells and encodes them. Rows keep the order of the passes
 * given.
 */
#include "Csv.h"

#include <QDateTime>
#include <QStringList>

namespace statistics {

namespace {

// Some of these hold a comma themselves, so the headings pass through field() like any other text.
const char *const Header[] = {"Дата",     "Упражнение",       "Строк",       "Знаков",
                              "Время, с", "Скорость, зн/мин", "Точность, %", "Ошибок"};

QString field(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    // Inner quotes are doubled before the outer ones are added: a"b,c becomes "a""b,c".
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString decimal(double value)
{
    // QString::number() ignores the locale, so 12.34 gives 12.3 with a point; a decimal comma
    // would split the cell in two.
    return QString::number(value, 'f', 1);
}

void appendRow(QByteArray &csv, const QStringList &fields)
{
    csv += fields.join(QLatin1Char(',')).toUtf8();
    csv += "\r\n";
}

} // namespace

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
