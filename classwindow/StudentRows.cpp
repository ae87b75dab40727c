// SPDX-License-Identifier: GPL-3.0-or-later
#include "StudentRows.h"

#include <QLocale>

namespace classwindow {

namespace {

// Turns a student's summary into the texts of one row of the class table. studentColumns() and
// studentRow() both list thirteen entries matched only by position, so a column added, removed or
// moved in one needs the same change in the other. A dash stands for a value that does not exist
// yet, as distinct from a real zero.
constexpr qint64 MsPerMinute = 60 * 1000;

const QLocale &russian()
{
    static const QLocale locale(QLocale::Russian, QLocale::Russia);
    return locale;
}

// Rounds to the nearest minute: 89999 ms give 1 and 90000 ms give 2. Anything from 1 to 59999 ms
// reads as less than a minute, so short practice isn't mistaken for none, which shows 0.
QString minutesText(qint64 ms)
{
    if (ms > 0 && ms < MsPerMinute)
        return QStringLiteral("< 1 мин");
    return QStringLiteral("%1 мин").arg(russian().toString((ms + MsPerMinute / 2) / MsPerMinute));
}

} // namespace

QStringList studentColumns()
{
    return {QStringLiteral("Ученик"),          QStringLiteral("Проходов за 7 дней"),
            QStringLiteral("Время за 7 дней"), QStringLiteral("Проходов всего"),
            QStringLiteral("Время всего"),     QStringLiteral("Последнее занятие"),
            QStringLiteral("Лучшая скорость"), QStringLiteral("Последняя скорость"),
            QStringLiteral("Лучшая точность"), QStringLiteral("Последняя точность"),
            QStringLiteral("Задание"),         QStringLiteral("Слабые клавиши"),
            QStringLiteral("Лучшая проверка")};
}

classroom::StudentSummary widestStudent()
{
    classroom::StudentSummary student;
    student.login = QString(20, QLatin1Char('m'));
    student.passes = student.passes7d = 9999;
    // MsPerMinute is 64-bit, which this product needs: 99999 minutes are 5999940000 ms, more than
    // 32 bits hold.
    student.timeMs = student.timeMs7d = 99999 * MsPerMinute;
    student.lastPractice = QDateTime(QDate(2000, 5, 28), QTime(23, 59), Qt::UTC);
    student.bestSpeed = student.lastSpeed = 999;
    student.bestAccuracy = student.lastAccuracy = 100;
    student.assignmentMet = true;
    student.weakKeys = QStringLiteral("ЖЩШ");
    return student;
}

QStringList studentRow(const classroom::StudentSummary &student)
{
    // Without passes the speeds and accuracies have no meaning, so the two lambdas below give a
    // dash instead of 0.
    const bool any = student.passes > 0;
    const QString none = QStringLiteral("—");
    const auto speed = [&](double value) {
        return any ? QStringLiteral("%1 зн/мин").arg(russian().toString(qRound(value))) : none;
    };
    const auto accuracy = [&](double value) {
        return any ? russian().toString(value, 'f', 1) + QStringLiteral(" %") : none;
    };
    // Three cases: no value leaves the dash, true reads as done and false as not done.
    QString met = none;
    if (student.assignmentMet)
        met = *student.assignmentMet ? QStringLiteral("выполнено") : QStringLiteral("нет");
    QStringList weak;
    // The keys are joined with spaces below, so a weak space key has to be spelled out to be seen.
    for (const QChar key : student.weakKeys)
        weak << (key == QLatin1Char(' ') ? QStringLiteral("пробел") : QString(key));
    // Same order as studentColumns(). The last column depends on lastTest alone, so a test result
    // shows even when there are no passes.
    return {student.login,
            russian().toString(student.passes7d),
            minutesText(student.timeMs7d),
            russian().toString(student.passes),
            minutesText(student.timeMs),
            student.lastPractice.isValid()
                ? russian().toString(student.lastPractice.toLocalTime(), QStringLiteral("d MMM yyyy, HH:mm"))
                : none,
            speed(student.bestSpeed),
            speed(student.lastSpeed),
            accuracy(student.bestAccuracy),
            accuracy(student.lastAccuracy),
            met,
            weak.isEmpty() ? none : weak.join(QStringLiteral(" ")),
            student.lastTest.isValid() ? QStringLiteral("%1 зн/мин, %2 %")
                                             .arg(russian().toString(qRound(student.bestTestSpeed)),
                                                  russian().toString(student.bestTestAccuracy, 'f', 1))
                                       : none};
}

} // namespace classwindow
