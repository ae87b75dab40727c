// SPDX-License-Identifier: GPL-3.0-or-later
#include "PracticeTexts.h"

namespace practice {

// Builds the Russian messages and captions of the typing practice from plain values, keeping no
// state. An expected space is tested first and a typed space second, because a space has to be
// named in words to be visible in the message. The completion summary works on the decimal text of
// the error count, whose last two digits decide the form of the noun.
QString typingErrorMessage(QChar typed, QChar expected)
{
    const QChar space = QLatin1Char(' ');
    if (expected == space)
        return QStringLiteral("Ошибка вы нажали букву ") + typed + QStringLiteral(" вместо пробела");
    if (typed != space)
        return QStringLiteral("Ошибка вы нажали букву ") + typed + QStringLiteral(" вместо ") + expected;
    return QStringLiteral("Ошибка вы нажали клавишу пробел вместо ") + expected;
}

QString completionMessage(const QString &errorCount)
{
    if (errorCount == QLatin1String("0"))
        return QStringLiteral("Молодец, ты не сделал ни одной ошибки");
    // Only the exact count 1 is put in words; 21 goes on to the digit rules and gives "21 ошибку".
    if (errorCount == QLatin1String("1"))
        return QStringLiteral("Упражнение выполнено. Вы допустили одну ошибку");

    // Russian chooses the form by the last digit, except that 11 to 14 take the plural.
    const QChar last = errorCount.isEmpty() ? QLatin1Char('0') : errorCount.back();
    // True for 10 to 19 and for longer counts with such an ending, like 112. So 12 gives "ошибок",
    // while 22 gives "ошибки".
    const bool teen = errorCount.size() >= 2 && errorCount.at(errorCount.size() - 2) == QLatin1Char('1');
    QString noun;
    if (teen || last == QLatin1Char('0') || last >= QLatin1Char('5'))
        noun = QStringLiteral("ошибок");
    else if (last == QLatin1Char('1'))
        noun = QStringLiteral("ошибку");
    else
        noun = QStringLiteral("ошибки");
    return QStringLiteral("Упражнение выполнено. Вы допустили ") + errorCount + QLatin1Char(' ') + noun;
}

QString currentLineCaption(qint64 lineNumber)
{
    return QStringLiteral("Вы сейчас печатаете ") + QString::number(lineNumber) + QStringLiteral(" строчку");
}

QString startCaption(int exerciseLines)
{
    // Shows the number 1, where restartCaption() spells the word out.
    return exerciseLines > 0 ? currentLineCaption(1) : QString();
}

QString restartCaption()
{
    return QStringLiteral("Вы сейчас печатаете первую строчку");
}

QString linesCountCaption(int lines)
{
    return QStringLiteral("Всего ") + QString::number(lines) + QStringLiteral(" строк");
}

} // namespace practice
