// SPDX-License-Identifier: GPL-3.0-or-later
#include "Accounts.h"

#include "CsvFields.h"
#include "Secrets.h"
#include "ServerConnection.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace classroom {

namespace {

// Makes and resets logins through functions on the class's server and sorts each answer into made
// or found. Logins pass checkLogin before a statement goes out; then a password is generated, only
// its scramVerifier goes into the statement, and the password itself returns to the caller in
// AccountsResult. A refusal stops the run and is put into words by accountError. The CSV functions
// write the made logins out for handing over.
constexpr int MaximumLoginBytes = 63;

// Answers of the server's functions: a login made or given a new password, or one found as it was.
const char Existing[] = "exists";

// Notes what the server's function did with a login: gave it this password, or found it.
void noteAnswer(AccountsResult &result, const QVariant &answer, const QString &login, const QString &password)
{
    // Whatever the answer is, short of "exists", counts as made, so the password is reported; for
    // a found login it is dropped, since the server did not take it.
    if (answer.toString() != QLatin1String(Existing))
        result.created.append({login, password});
    else
        result.existing.append(login);
}

// The server's refusals in the program's words; what the program did not foresee keeps the
// server's text.
QString accountError(ServerConnection &connection, const QString &failure, const QString &login)
{
    // The cases below look for fragments of the server's messages, so they must stay in step with
    // the wording there; a message that matches none ends in the last return.
    const QString text = connection.serverText();
    if (text.contains(QLatin1String("belongs to someone else")))
        return QStringLiteral("Имя входа «%1» уже занято: это учитель, ученик другого учителя или другой"
                              " пользователь сервера.")
            .arg(login);
    if (text.contains(QLatin1String("is not allowed")))
        return QStringLiteral("Имя входа «%1» сервер не даёт: оно занято им самим или служит словом его языка.")
            .arg(login);
    if (text.contains(QLatin1String("is not a student of class")))
        return QStringLiteral("%1 не ученик этого класса у этого учителя.").arg(login);
    // Either the function's own refusal or PostgreSQL's, when the role may not execute the
    // function. Both concern the user who is connected, so the message names that login and not
    // the one being made.
    if (text.contains(QLatin1String("only teachers")) || text.contains(QLatin1String("permission denied for function")))
        return QStringLiteral("Пользователь %1 не учитель на этом сервере.").arg(connection.address().login);
    // The login is added because the caller may be working through a list.
    return QStringLiteral("%1 (%2)").arg(failure, login);
}

} // namespace

outcome::Result<> checkLogin(const QString &login)
{
    // Letters and digits of any script pass, so Cyrillic logins do too; spaces, quotes and commas
    // inside a name do not.
    static const QRegularExpression Allowed(QStringLiteral("^[\\p{L}\\p{N}_.-]+$"));
    if (login.isEmpty())
        return outcome::Result<>::failed(QStringLiteral("Пустое имя входа."));
    // Counted in UTF-8 bytes, not characters, as PostgreSQL limits names: 31 Cyrillic letters take
    // 62 bytes and pass, 32 take 64 and fail.
    if (login.toUtf8().size() > MaximumLoginBytes)
        return outcome::Result<>::failed(
            QStringLiteral("Имя входа «%1» длиннее %2 байт.").arg(login).arg(MaximumLoginBytes));
    if (!Allowed.match(login).hasMatch())
        return outcome::Result<>::failed(
            QStringLiteral("В имени входа «%1» можно только буквы, цифры, «_», «.» и «-».").arg(login));
    if (login.startsWith(QLatin1String("pg_"), Qt::CaseInsensitive))
        return outcome::Result<>::failed(
            QStringLiteral("Имя входа «%1» начинается с pg_, такие имена заняты сервером.").arg(login));
    // Names with a meaning of their own to the server, and the program's groups; the server
    // also refuses the reserved words of its SQL.
    static const QStringList Reserved{QStringLiteral("public"),
                                      QStringLiteral("none"),
                                      QStringLiteral("current_user"),
                                      QStringLiteral("current_role"),
                                      QStringLiteral("session_user"),
                                      QStringLiteral("user"),
                                      QStringLiteral("all"),
                                      QStringLiteral("paltsekhod_teachers"),
                                      QStringLiteral("paltsekhod_students")};
    // Compared in lower case, so "Public" is refused as well; entries of the list must be written
    // in lower case.
    if (Reserved.contains(login.toLower()))
        return outcome::Result<>::failed(QStringLiteral("Имя входа «%1» занято сервером.").arg(login));
    return outcome::Result<>::done();
}

// A login that was there already is no failure: the outcome stays ok and the login is in existing.
AccountsResult addTeacher(ServerConnection &connection, const QString &login)
{
    AccountsResult result;
    result.outcome = checkLogin(login);
    if (!result.ok())
        return result;
    const QString password = generatePassword();
    const outcome::Result<QVariant> answer = connection.value(QStringLiteral("SELECT paltsekhod.add_teacher(?, ?)"),
                                                              {login, scramVerifier(password)});
    if (!answer) {
        result.outcome = outcome::Result<>::failed(accountError(connection, answer.error(), login));
        return result;
    }
    noteAnswer(result, *answer, login, password);
    return result;
}

namespace {

// One statement per login, each with a new password's verifier; those done before a failure
// stay done and are reported with it.
AccountsResult forEachStudent(ServerConnection &connection, const QString &className, const QStringList &logins,
                              const AccountsProgress &progress, const QString &statement)
{
    AccountsResult result;
    // Only the test is trimmed; the class name goes to the server as given.
    if (className.trimmed().isEmpty()) {
        result.outcome = outcome::Result<>::failed(QStringLiteral("Не указан класс."));
        return result;
    }
    // The whole list is checked before the first statement: with a bad login in thirtieth place,
    // none of the other 29 is made.
    for (const QString &login : logins) {
        result.outcome = checkLogin(login);
        if (!result.ok())
            return result;
    }
    for (const QString &login : logins) {
        const QString password = generatePassword();
        const outcome::Result<QVariant> answer = connection.value(statement,
                                                                  {className, login, scramVerifier(password)});
        // Returns with created and existing as filled so far; the logins after this one are not
        // tried.
        if (!answer) {
            result.outcome = outcome::Result<>::failed(accountError(connection, answer.error(), login));
            return result;
        }
        noteAnswer(result, *answer, login, password);
        // The same test as in noteAnswer, which has to run first: only then is the last entry of
        // created the login just made, and the list not empty.
        if (answer->toString() != QLatin1String(Existing)) {
            // Nested rather than joined with &&: otherwise, with created unset, a login just made
            // would be reported through existing.
            if (progress.created)
                progress.created(result.created.constLast());
        } else if (progress.existing) {
            progress.existing(login);
        }
    }
    return result;
}

} // namespace

AccountsResult addStudents(ServerConnection &connection, const QString &className, const QStringList &logins,
                           const AccountsProgress &progress)
{
    return forEachStudent(connection, className, logins, progress,
                          QStringLiteral("SELECT paltsekhod.add_student(?, ?, ?)"));
}

// Here created holds logins that were on the server before, each with its new password.
AccountsResult resetStudentPasswords(ServerConnection &connection, const QString &className, const QStringList &logins,
                                     const AccountsProgress &progress)
{
    return forEachStudent(connection, className, logins, progress,
                          QStringLiteral("SELECT paltsekhod.reset_student_password(?, ?, ?)"));
}

// Ends with a newline, so rows can be appended one by one under the header.
QByteArray newLoginCsvRow(const NewLogin &login)
{
    return csvField(login.login) + ',' + csvField(login.password) + '\n';
}

// An empty list gives the header alone.
QByteArray newLoginsCsv(const QVector<NewLogin> &logins)
{
    QByteArray csv = "login,password\n";
    for (const NewLogin &login : logins)
        csv += newLoginCsvRow(login);
    return csv;
}

} // namespace classroom
