/*
 * Creates teacher and student logins through functions on the server and turns the new ones into
 * CSV. A login is checked locally, a password is generated, and the server gets a verifier
 * computed from it. The password itself stays in the result, which sorts logins into created and
 * existing and carries the error text.
 */
#include "Accounts.h"

#include "CsvFields.h"
#include "Secrets.h"
#include "ServerConnection.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace classroom {

namespace {

// The limit counts UTF-8 bytes, not characters. A Cyrillic letter takes two, so 31 of them pass
// with 62 bytes and 32 fail with 64.
constexpr int MaximumLoginBytes = 63;

// Answers of the server's functions.
const char Created[] = "created";

// Notes what the server's function did with a login: made it with this password, or found it.
void noteAnswer(AccountsResult &result, const QVariant &answer, const QString &login, const QString &password)
{
    // Any answer other than "created" files the login as existing, and the password generated for
    // it is dropped.
    if (answer.toString() == QLatin1String(Created))
        result.created.append({login, password});
    else
        result.existing.append(login);
}

} // namespace

// Returns the first problem found as text for the user, or an empty string when the login passes,
// which callers store directly as the result's error.
QString loginProblem(const QString &login)
{
    static const QRegularExpression Allowed(QStringLiteral("^[\\p{L}\\p{N}_.-]+$"));
    if (login.isEmpty())
        return QStringLiteral("Пустое имя входа.");
    if (login.toUtf8().size() > MaximumLoginBytes)
        return QStringLiteral("Имя входа «%1» длиннее %2 байт.").arg(login).arg(MaximumLoginBytes);
    if (!Allowed.match(login).hasMatch())
        return QStringLiteral("В имени входа «%1» можно только буквы, цифры, «_», «.» и «-».").arg(login);
    // PostgreSQL reserves role names with this prefix.
    if (login.startsWith(QLatin1String("pg_"), Qt::CaseInsensitive))
        return QStringLiteral("Имя входа «%1» начинается с pg_, такие имена заняты сервером.").arg(login);
    return QString();
}

AccountsResult addTeacher(ServerConnection &connection, const QString &login)
{
    AccountsResult result;
    result.error = loginProblem(login);
    if (!result.ok())
        return result;
    const QString password = generatePassword();
    const QVariant answer = connection.value(QStringLiteral("SELECT paltsekhod.add_teacher(?, ?)"),
                                             {login, scramVerifier(password)});
    // An invalid value means the call gave no answer, so the connection's error is reported
    // instead.
    if (!answer.isValid()) {
        result.error = connection.error();
        return result;
    }
    noteAnswer(result, answer, login, password);
    return result;
}

AccountsResult addStudents(ServerConnection &connection, const QString &className, const QStringList &logins)
{
    AccountsResult result;
    if (className.trimmed().isEmpty()) {
        result.error = QStringLiteral("Не указан класс.");
        return result;
    }
    // All names are checked before the first call to the server, so one bad name at the end of the
    // list creates nobody.
    for (const QString &login : logins) {
        result.error = loginProblem(login);
        if (!result.ok())
            return result;
    }
    for (const QString &login : logins) {
        const QString password = generatePassword();
        const QVariant answer = connection.value(QStringLiteral("SELECT paltsekhod.add_student(?, ?, ?)"),
                                                 {className, login, scramVerifier(password)});
        if (!answer.isValid()) {
            // The login is added to the message to show where the run stopped. If the second of
            // three fails, the first is already in the result and the third is not tried.
            result.error = QStringLiteral("%1 (%2)").arg(connection.error(), login);
            return result;
        }
        noteAnswer(result, answer, login, password);
    }
    return result;
}

// An empty list still gives the header row.
QByteArray newLoginsCsv(const QVector<NewLogin> &logins)
{
    QByteArray csv = "login,password\n";
    for (const NewLogin &login : logins)
        csv += csvField(login.login) + ',' + csvField(login.password) + '\n';
    return csv;
}

} // namespace classroom
