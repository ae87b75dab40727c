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

constexpr int Success = 0;
constexpr int Failure = 1;

const QString Prefix = QStringLiteral("--class-");

QByteArray line(const QString &text)
{
    return text.toUtf8() + '\n';
}

class Command
{
public:
    explicit Command(const Context &context)
        : m_context(context)
    {}

    int fail(const QString &message) const
    {
        m_context.err(line(message));
        return Failure;
    }
    void say(const QString &message) const { m_context.err(line(message)); }

    // Opens the connection, asking for the password once when the server wants one.
    std::unique_ptr<classroom::ServerConnection> connect(const QString &uri, QString &error,
                                                         QString *typed = nullptr) const
    {
        const classroom::ParsedAddress parsed = classroom::parseServerUri(uri);
        if (!parsed.address) {
            error = parsed.error;
            return nullptr;
        }
        auto connection = std::make_unique<classroom::ServerConnection>(*parsed.address);
        if (connection->open())
            return connection;
        const classroom::Problem problem = connection->problem();
        if ((problem == classroom::Problem::NoPassword || problem == classroom::Problem::WrongPassword)
            && m_context.askPassword) {
            const QString password = m_context.askPassword(
                QStringLiteral("Пароль пользователя %1 на %2: ").arg(parsed.address->login, parsed.address->place()));
            if (!password.isEmpty()) {
                connection = std::make_unique<classroom::ServerConnection>(*parsed.address, password);
                if (connection->open()) {
                    if (typed)
                        *typed = password;
                    return connection;
                }
            }
        }
        error = connection->error();
        return nullptr;
    }

    // The server's schema has to be the one this program speaks.
    bool schemaFits(classroom::ServerConnection &connection, QString &error) const
    {
        const int version = connection.schemaVersion();
        if (version < 0) {
            error = connection.error();
            return false;
        }
        error = classroom::schemaMismatch(version);
        return error.isEmpty();
    }

    int reportAccounts(const classroom::AccountsResult &result) const
    {
        for (const QString &login : result.existing)
            say(QStringLiteral("Пользователь %1 уже есть; его пароль не изменён.").arg(login));
        if (!result.created.isEmpty() || result.ok())
            m_context.out(classroom::newLoginsCsv(result.created));
        return result.ok() ? Success : fail(result.error);
    }

    const Context &m_context;
};

int usage(const Command &command, const QString &form)
{
    return command.fail(QStringLiteral("Так вызывают эту команду: paltsekhod %1").arg(form));
}

int setUp(const Command &command, const QStringList &arguments)
{
    if (arguments.size() != 1)
        return usage(command, QStringLiteral("--class-setup URI"));
    QString error;
    const auto connection = command.connect(arguments[0], error);
    if (!connection)
        return command.fail(error);
    const classroom::SetupResult result = classroom::setUpServer(*connection);
    if (!result.ok())
        return command.fail(result.error);
    if (result.done.isEmpty()) {
        command.m_context.out(
            line(QStringLiteral("Всё уже на месте: схема %1 версии %2, роли %3 и %4. Ничего не изменено.")
                     .arg(QLatin1String(classroom::SchemaName))
                     .arg(classroom::SchemaVersion)
                     .arg(QLatin1String(classroom::TeachersRole), QLatin1String(classroom::StudentsRole))));
    }
    for (const QString &done : result.done)
        command.m_context.out(line(done.left(1).toUpper() + done.mid(1) + QLatin1Char('.')));
    return Success;
}

int addTeacher(const Command &command, const QStringList &arguments)
{
    if (arguments.size() != 2)
        return usage(command, QStringLiteral("--class-teacher URI LOGIN"));
    QString error;
    const auto connection = command.connect(arguments[0], error);
    if (!connection || !command.schemaFits(*connection, error))
        return command.fail(error);
    return command.reportAccounts(classroom::addTeacher(*connection, arguments[1]));
}

// Lists longer than this say how far they are on standard error, every this many logins.
constexpr int ProgressStep = 100;

// Each login's line is written as soon as the server has made it, so that a run cut short
// loses no password it made.
int forEachStudent(const Command &command, const QStringList &arguments, const QString &form, bool reset)
{
    if (arguments.size() < 3)
        return usage(command, form);
    QString error;
    const auto connection = command.connect(arguments[0], error);
    if (!connection || !command.schemaFits(*connection, error))
        return command.fail(error);
    const QString className = arguments[1];
    const QStringList logins = arguments.mid(2);
    command.m_context.out(classroom::newLoginsCsv({}));
    int done = 0;
    const auto step = [&] {
        ++done;
        if (logins.size() > ProgressStep && (done % ProgressStep == 0 || done == logins.size()))
            command.say(QStringLiteral("Готово %1 из %2.").arg(done).arg(logins.size()));
    };
    classroom::AccountsProgress progress;
    progress.created = [&](const classroom::NewLogin &made) {
        command.m_context.out(classroom::newLoginCsvRow(made));
        step();
    };
    progress.existing = [&](const QString &login) {
        command.say(QStringLiteral("Пользователь %1 уже есть; его пароль не изменён (новый даст paltsekhod"
                                   " --class-reset-password URI КЛАСС %1).")
                        .arg(login));
        step();
    };
    const classroom::AccountsResult result = reset ? classroom::resetStudentPasswords(*connection, className, logins,
                                                                                      progress)
                                                   : classroom::addStudents(*connection, className, logins, progress);
    return result.ok() ? Success : command.fail(result.error);
}

int addStudents(const Command &command, const QStringList &arguments)
{
    return forEachStudent(command, arguments, QStringLiteral("--class-add-students URI CLASS LOGIN…"), false);
}

int resetPasswords(const Command &command, const QStringList &arguments)
{
    return forEachStudent(command, arguments, QStringLiteral("--class-reset-password URI CLASS LOGIN…"), true);
}

int join(const Command &command, const QStringList &arguments)
{
    if (arguments.size() != 1)
        return usage(command, QStringLiteral("--class-join URI"));
    const classroom::ParsedAddress parsed = classroom::parseServerUri(arguments[0]);
    if (!parsed.address)
        return command.fail(parsed.error);
    if (parsed.address->login.isEmpty())
        return command.fail(QStringLiteral("В адресе нет имени входа ученика: postgresql://ИМЯ@СЕРВЕР/БАЗА."));
    QString error;
    QString typed;
    const auto connection = command.connect(arguments[0], error, &typed);
    if (!connection || !command.schemaFits(*connection, error))
        return command.fail(error);
    const QString className = classroom::readMyClassName(*connection);
    if (className.isEmpty()) {
        return command.fail(QStringLiteral("Пользователь %1 не записан ни в один класс на сервере %2.")
                                .arg(parsed.address->login, parsed.address->place()));
    }
    const QString password = typed.isEmpty() ? parsed.address->password : typed;
    if (!password.isEmpty()) {
        QString keepError = QStringLiteral("Хранилища паролей нет.");
        if (!command.m_context.keepPassword
            || !command.m_context.keepPassword(parsed.address->secretKey(), password, &keepError)) {
            return command.fail(QStringLiteral("%1 Пароль не сохранён, и копия не присоединена; его можно вписать"
                                               " в ~/.pgpass.")
                                    .arg(keepError));
        }
    }
    const QString saveError = classmembership::save(command.m_context.settingsPath, *parsed.address);
    if (!saveError.isEmpty())
        return command.fail(saveError);
    command.say(QStringLiteral("Эта копия программы присоединена к классу %1 на сервере %2 как %3.")
                    .arg(className, parsed.address->place(), parsed.address->login));
    return Success;
}

int leave(const Command &command, const QStringList &arguments)
{
    if (!arguments.isEmpty())
        return usage(command, QStringLiteral("--class-leave"));
    const classmembership::Read joined = classmembership::read(command.m_context.settingsPath);
    if (!joined.error.isEmpty() && !joined.address)
        command.say(joined.error);
    if (joined.address && command.m_context.forgetPassword)
        command.m_context.forgetPassword(joined.address->secretKey());
    const QString error = classmembership::forget(command.m_context.settingsPath);
    if (!error.isEmpty())
        return command.fail(error);
    command.say(joined.address ? QStringLiteral("Эта копия программы больше не присоединена к классу.")
                               : QStringLiteral("Эта копия программы и не была присоединена к классу."));
    return Success;
}

int report(const Command &command, const QStringList &arguments)
{
    if (arguments.size() != 2)
        return usage(command, QStringLiteral("--class-report URI CLASS"));
    QString error;
    const auto connection = command.connect(arguments[0], error);
    if (!connection || !command.schemaFits(*connection, error))
        return command.fail(error);
    const classroom::ClassTable table = classroom::readClassTable(*connection, arguments[1]);
    if (!table.ok())
        return command.fail(table.error);
    command.m_context.out(classroom::classTableToCsv(table.students));
    return Success;
}

} // namespace

bool isClassCommand(const QStringList &arguments)
{
    return !arguments.isEmpty() && arguments.first().startsWith(Prefix);
}

int run(const QStringList &arguments, const Context &context)
{
    const Command command(context);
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
