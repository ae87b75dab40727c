// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClassCommandLine.h"

#include "Accounts.h"
#include "ClassMembership.h"
#include "ClassTable.h"
#include "ServerConnection.h"
#include "ServerHistory.h"
#include "ServerSchema.h"

#include <memory>

namespace classcommands {

namespace {

// Runs one class command per call and turns its outcome into an exit status. run() picks a
// function by the first argument and hands it the rest; that function checks the number of
// arguments before anything else, then works through a Command, which connects to the server and
// reports. Output, password prompts and password storage go through the callbacks in Context, so
// nothing here touches the terminal directly. A step that fails ends its command at once with a
// message, except where the command can still finish its work.
constexpr int Success = 0;
constexpr int Failure = 1;

const QString Prefix = QStringLiteral("--class-");

// Callers pass messages without a line break. The bytes are UTF-8 whatever the locale.
QByteArray line(const QString &text)
{
    return text.toUtf8() + '\n';
}

// What the command functions share: reporting and connecting. It keeps only a reference to the
// Context, which must outlive it.
class Command
{
public:
    explicit Command(const Context &context)
        : m_context(context)
    {}

    // Returns the failing status, so a caller can report and leave in one statement: return
    // command.fail(...).
    int fail(const QString &message) const
    {
        m_context.err(line(message));
        return Failure;
    }
    // Notices take the error channel too, so CSV redirected to a file is not mixed with them.
    void say(const QString &message) const { m_context.err(line(message)); }

    using Connected = outcome::Result<std::unique_ptr<classroom::ServerConnection>>;

    // Opens the connection, asking for the password once when the server wants one.
    Connected connect(const QString &uri, QString *typed = nullptr) const
    {
        const outcome::Result<classroom::ServerAddress> parsed = classroom::parseServerUri(uri);
        // failedAs carries the error over into the result type this function returns.
        if (!parsed)
            return parsed.failedAs<std::unique_ptr<classroom::ServerConnection>>();
        auto connection = std::make_unique<classroom::ServerConnection>(*parsed);
        outcome::Result<> opened = connection->open();
        if (opened)
            return Connected(std::move(connection));
        // Only a missing or wrong password leads to a question; typing one would not cure any
        // other problem. Without an askPassword callback the first error stands.
        const classroom::Problem problem = connection->problem();
        if ((problem == classroom::Problem::NoPassword || problem == classroom::Problem::WrongPassword)
            && m_context.askPassword) {
            const QString password = m_context.askPassword(
                QStringLiteral("Пароль пользователя %1 на %2: ").arg(parsed->login, parsed->place()));
            // An empty answer means no second attempt, and the error of the first one is returned.
            if (!password.isEmpty()) {
                // The second attempt uses a new connection object made with the typed password;
                // the assignment destroys the one that failed.
                connection = std::make_unique<classroom::ServerConnection>(*parsed, password);
                opened = connection->open();
                if (opened) {
                    // Handed back only after the server has accepted it, so join() cannot store a
                    // typed password that failed.
                    if (typed)
                        *typed = password;
                    return Connected(std::move(connection));
                }
            }
        }
        // Holds the error of the last attempt: the second if a password was typed, otherwise the
        // first.
        return opened.failedAs<std::unique_ptr<classroom::ServerConnection>>();
    }

    // Connected, to a server whose schema is the one this program speaks.
    Connected connectFitting(const QString &uri, QString *typed = nullptr) const
    {
        // setUp() calls connect() directly instead, because the schema it is about to create or
        // update need not fit yet.
        Connected connection = connect(uri, typed);
        if (!connection)
            return connection;
        const outcome::Result<int> version = (*connection)->schemaVersion();
        if (!version)
            return version.failedAs<std::unique_ptr<classroom::ServerConnection>>();
        if (const outcome::Result<> fits = classroom::checkSchemaVersion(*version); !fits)
            return fits.failedAs<std::unique_ptr<classroom::ServerConnection>>();
        return connection;
    }

    // Used where the accounts are reported together at the end. A failure after some logins were
    // made still prints those, since their passwords appear in this output; a failure that made
    // none prints no CSV at all.
    int reportAccounts(const classroom::AccountsResult &result) const
    {
        for (const QString &login : result.existing)
            say(QStringLiteral("Пользователь %1 уже есть; его пароль не изменён.").arg(login));
        if (!result.created.isEmpty() || result.ok())
            m_context.out(classroom::newLoginsCsv(result.created));
        return result.ok() ? Success : fail(result.outcome.error());
    }

    const Context &m_context;
};

int usage(const Command &command, const QString &form)
{
    return command.fail(QStringLiteral("Так вызывают эту команду: paltsekhod %1").arg(form));
}

// Takes the administrator's connection without a schema check and prints what setUpServer()
// reports as done.
int setUp(const Command &command, const QStringList &arguments)
{
    if (arguments.size() != 1)
        return usage(command, QStringLiteral("--class-setup URI"));
    const auto connection = command.connect(arguments[0]);
    if (!connection)
        return command.fail(connection.error());
    const outcome::Result<QStringList> result = classroom::setUpServer(**connection);
    if (!result)
        return command.fail(result.error());
    // An empty list is a success too: nothing had to be changed, so the command can be run again.
    if (result->isEmpty()) {
        command.m_context.out(
            line(QStringLiteral("Всё уже на месте: схема %1 версии %2, роли %3 и %4. Ничего не изменено.")
                     .arg(QLatin1String(classroom::SchemaName))
                     .arg(classroom::SchemaVersion)
                     .arg(QLatin1String(classroom::TeachersRole), QLatin1String(classroom::StudentsRole))));
    }
    // Each step comes as a phrase and is printed as a sentence: "роль создана" becomes "Роль
    // создана."
    for (const QString &done : *result)
        command.m_context.out(line(done.left(1).toUpper() + done.mid(1) + QLatin1Char('.')));
    return Success;
}

int addTeacher(const Command &command, const QStringList &arguments)
{
    if (arguments.size() != 2)
        return usage(command, QStringLiteral("--class-teacher URI LOGIN"));
    const auto connection = command.connectFitting(arguments[0]);
    if (!connection)
        return command.fail(connection.error());
    return command.reportAccounts(classroom::addTeacher(**connection, arguments[1]));
}

// Lists longer than this say how far they are on standard error, every this many logins.
constexpr int ProgressStep = 100;

// Each login's line is written as soon as the server has made it, so that a run cut short
// loses no password it made.
int forEachStudent(const Command &command, const QStringList &arguments, const QString &form, bool reset)
{
    // The address, the class and at least one login.
    if (arguments.size() < 3)
        return usage(command, form);
    const auto connection = command.connectFitting(arguments[0]);
    if (!connection)
        return command.fail(connection.error());
    const QString className = arguments[1];
    const QStringList logins = arguments.mid(2);
    // The CSV of an empty list opens the output before any login is made; the rows from the
    // callback below follow it one at a time.
    command.m_context.out(classroom::newLoginsCsv({}));
    int done = 0;
    // Created and existing logins both count as done. With 250 logins the notice appears at 100,
    // 200 and 250; with exactly 100 it does not appear, because the list must be longer than the
    // step.
    const auto step = [&] {
        ++done;
        if (logins.size() > ProgressStep && (done % ProgressStep == 0 || done == logins.size()))
            command.say(QStringLiteral("Готово %1 из %2.").arg(done).arg(logins.size()));
    };
    // The callbacks capture local variables by reference, so they may be called only while this
    // function runs.
    classroom::AccountsProgress progress;
    progress.created = [&](const classroom::NewLogin &made) {
        command.m_context.out(classroom::newLoginCsvRow(made));
        step();
    };
    progress.existing = [&](const QString &login) {
        // A single arg() fills both places marked %1 with the login.
        command.say(QStringLiteral("Пользователь %1 уже есть; его пароль не изменён (новый даст paltsekhod"
                                   " --class-reset-password URI КЛАСС %1).")
                        .arg(login));
        step();
    };
    const classroom::AccountsResult result = reset ? classroom::resetStudentPasswords(**connection, className, logins,
                                                                                      progress)
                                                   : classroom::addStudents(**connection, className, logins, progress);
    // The callbacks have already reported the logins one by one, so only the overall outcome is
    // left; printing result.created here would repeat rows.
    return result.ok() ? Success : command.fail(result.outcome.error());
}

int addStudents(const Command &command, const QStringList &arguments)
{
    return forEachStudent(command, arguments, QStringLiteral("--class-add-students URI CLASS LOGIN…"), false);
}

int resetPasswords(const Command &command, const QStringList &arguments)
{
    return forEachStudent(command, arguments, QStringLiteral("--class-reset-password URI CLASS LOGIN…"), true);
}

// The order matters: the server must accept the login and name its class before anything is
// stored, and the password is kept before the settings are written. A failure on the way therefore
// leaves the settings file as it was.
int join(const Command &command, const QStringList &arguments)
{
    if (arguments.size() != 1)
        return usage(command, QStringLiteral("--class-join URI"));
    // Parsed here as well as in connect(), because the login is checked before the server is
    // contacted and the address is needed again for the secret's key and the settings.
    const outcome::Result<classroom::ServerAddress> parsed = classroom::parseServerUri(arguments[0]);
    if (!parsed)
        return command.fail(parsed.error());
    if (parsed->login.isEmpty())
        return command.fail(QStringLiteral("В адресе нет имени входа ученика: postgresql://ИМЯ@СЕРВЕР/БАЗА."));
    QString typed;
    const auto connection = command.connectFitting(arguments[0], &typed);
    if (!connection)
        return command.fail(connection.error());
    const outcome::Result<QString> className = classroom::readMyClassName(**connection);
    if (!className)
        return command.fail(className.error());
    // The login works but belongs to no class, so joining would have no purpose.
    if (className->isEmpty()) {
        return command.fail(QStringLiteral("Пользователь %1 не записан ни в один класс на сервере %2.")
                                .arg(parsed->login, parsed->place()));
    }
    // A typed password wins over the one in the address: it was asked for only after the first
    // attempt had failed.
    const QString password = typed.isEmpty() ? parsed->password : typed;
    // With neither, the connection opened without a password from here, and there is nothing to
    // keep.
    if (!password.isEmpty()) {
        // A missing callback is treated as a failed store, so the user is told instead of the
        // password being dropped silently.
        const outcome::Result<> kept = command.m_context.keepPassword
                                           ? command.m_context.keepPassword(parsed->secretKey(), password)
                                           : outcome::Result<>::failed(QStringLiteral("Хранилища паролей нет."));
        if (!kept) {
            return command.fail(QStringLiteral("%1 Пароль не сохранён, и копия не присоединена; его можно вписать"
                                               " в ~/.pgpass.")
                                    .arg(kept.error()));
        }
    }
    if (const outcome::Result<> saved = classmembership::save(command.m_context.settingsPath, *parsed); !saved)
        return command.fail(saved.error());
    command.say(QStringLiteral("Эта копия программы присоединена к классу %1 на сервере %2 как %3.")
                    .arg(*className, parsed->place(), parsed->login));
    return Success;
}

int leave(const Command &command, const QStringList &arguments)
{
    if (!arguments.isEmpty())
        return usage(command, QStringLiteral("--class-leave"));
    // A failed read is reported but does not stop the command: forget() below still gets its
    // chance to remove the section.
    const auto joined = classmembership::read(command.m_context.settingsPath);
    if (!joined)
        command.say(joined.reason().error);
    // Two questions in one: whether the settings could be read, and whether they held an address.
    const bool wasJoined = joined && joined->has_value();
    // The key of the stored password is derived from the address, so the address has to be read
    // before forget() removes it.
    if (wasJoined && command.m_context.forgetPassword)
        command.m_context.forgetPassword((*joined)->secretKey());
    if (const outcome::Result<> forgotten = classmembership::forget(command.m_context.settingsPath); !forgotten)
        return command.fail(forgotten.error());
    command.say(wasJoined ? QStringLiteral("Эта копия программы больше не присоединена к классу.")
                          : QStringLiteral("Эта копия программы и не была присоединена к классу."));
    return Success;
}

int report(const Command &command, const QStringList &arguments)
{
    if (arguments.size() != 2)
        return usage(command, QStringLiteral("--class-report URI CLASS"));
    const auto connection = command.connectFitting(arguments[0]);
    if (!connection)
        return command.fail(connection.error());
    const outcome::Result<classroom::ClassTable> table = classroom::readClassTable(**connection, arguments[1]);
    if (!table)
        return command.fail(table.error());
    // The table is complete before anything is written, so a failed read leaves the output empty.
    command.m_context.out(classroom::classTableToCsv(table->students));
    return Success;
}

} // namespace

// Only the prefix is tested. A misspelt name such as --class-foo is still claimed here, and run()
// then answers that there is no such command.
bool isClassCommand(const QStringList &arguments)
{
    return !arguments.isEmpty() && arguments.first().startsWith(Prefix);
}

int run(const QStringList &arguments, const Context &context)
{
    const Command command(context);
    // first() below needs a list that is not empty.
    if (arguments.isEmpty())
        return usage(command, QStringLiteral("--class-… (см. --help)"));
    const QString name = arguments.first();
    const QStringList rest = arguments.mid(1);
    if (name == QLatin1String("--class-setup"))
        return setUp(command, rest);
    if (name == QLatin1String("--class-teacher"))
        return addTeacher(command, rest);
    if (name == QLatin1String("--class-add-students"))
        return addStudents(command, rest);
    if (name == QLatin1String("--class-reset-password"))
        return resetPasswords(command, rest);
    if (name == QLatin1String("--class-join"))
        return join(command, rest);
    if (name == QLatin1String("--class-leave"))
        return leave(command, rest);
    if (name == QLatin1String("--class-report"))
        return report(command, rest);
    return command.fail(QStringLiteral("Нет такой команды: %1 (см. --help).").arg(name));
}

// The names here, the comparisons in run() and the forms passed to usage() are separate texts; a
// renamed command must be changed in all of them.
QString helpText()
{
    return QStringLiteral(
        "Класс на сервере PostgreSQL (адрес — URI вида postgresql://ИМЯ@СЕРВЕР:ПОРТ/БАЗА?sslmode=require):\n"
        "  --class-setup URI                      создать или обновить схему, роли и политики (администратор)\n"
        "  --class-teacher URI ИМЯ                создать вход учителя (администратор)\n"
        "  --class-add-students URI КЛАСС ИМЯ…    создать входы учеников класса (учитель)\n"
        "  --class-reset-password URI КЛАСС ИМЯ…  дать ученикам класса новые пароли (учитель)\n"
        "  --class-join URI                       отправлять упражнения этой копии на сервер (ученик)\n"
        "  --class-leave                          больше не отправлять\n"
        "  --class-report URI КЛАСС               таблица класса в CSV (учитель)\n"
        "Пароль команда спросит сама или возьмёт из ~/.pgpass. Не пишите его в URI: пока команда\n"
        "работает, её аргументы видит любой пользователь этой машины (ps, /proc).");
}

} // namespace classcommands
