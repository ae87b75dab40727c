// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServerConnection.h"

#include "Secrets.h"
#include "ServerSchema.h"

#include <QAtomicInteger>
#include <QSqlError>
#include <QSqlQuery>

namespace classroom {

namespace {

QString uniqueConnectionName()
{
    static QAtomicInteger<int> next = 0;
    return QStringLiteral("class-server-%1").arg(next.fetchAndAddRelaxed(1));
}

// libpq's and the server's texts, in English and in Russian, of the failures a user can act on.
bool mentions(const QString &text, std::initializer_list<const char *> phrases)
{
    for (const char *phrase : phrases) {
        if (text.contains(QString::fromUtf8(phrase), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The SQLSTATE classes of errors that say "you may not".
bool isDenial(const QString &state)
{
    return state == QLatin1String("42501") || state.startsWith(QLatin1String("28"));
}

QString firstLine(const QString &text)
{
    const QString trimmed = text.trimmed();
    const qsizetype end = trimmed.indexOf(QLatin1Char('\n'));
    return end < 0 ? trimmed : trimmed.left(end).trimmed();
}

} // namespace

ServerConnection::ServerConnection(const ServerAddress &address, const QString &password)
    : m_address(address)
    , m_password(password.isEmpty() ? address.password : password)
    , m_connectionName(uniqueConnectionName())
{}

ServerConnection::~ServerConnection()
{
    close();
}

outcome::Result<> ServerConnection::open()
{
    close();
    m_serverText.clear();
    m_sqlState.clear();
    m_problem = Problem::None;
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
    if (!m_db.isValid()) {
        close();
        return fail(Problem::Other, QStringLiteral("Нет драйвера PostgreSQL для Qt (пакет libqt6sql6-psql)."));
    }
    m_db.setHostName(m_address.host);
    m_db.setPort(m_address.port);
    m_db.setDatabaseName(m_address.database);
    m_db.setUserName(m_address.login);
    m_db.setPassword(m_password);
    m_db.setConnectOptions(m_address.connectOptions());
    if (!m_db.open()) {
        const outcome::Result<> failed = failWith(m_db.lastError(), true);
        close();
        return failed;
    }
    // Logins are made with SCRAM verifiers only, whatever the server's default. The program's
    // queries are short index lookups, for which compiling them (JIT) costs far more than it saves.
    for (const QString &setting :
         {QStringLiteral("SET password_encryption = 'scram-sha-256'"), QStringLiteral("SET jit = off")}) {
        if (const outcome::Result<> set = execute(setting); !set) {
            close();
            return set;
        }
    }
    return outcome::Result<>::done();
}

void ServerConnection::close()
{
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

bool ServerConnection::isOpen() const
{
    return m_db.isValid() && m_db.isOpen();
}

outcome::Result<> ServerConnection::execute(const QString &statement)
{
    QSqlQuery query(m_db);
    if (query.exec(statement))
        return outcome::Result<>::done();
    return failWith(query.lastError(), false);
}

outcome::Result<> ServerConnection::execute(QSqlQuery &query, const QString &statement, const QVariantList &values)
{
    query = QSqlQuery(m_db);
    query.setForwardOnly(true);
    if (!query.prepare(statement))
        return failWith(query.lastError(), false);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (query.exec())
        return outcome::Result<>::done();
    return failWith(query.lastError(), false);
}

outcome::Result<QVariant> ServerConnection::value(const QString &statement, const QVariantList &values)
{
    QSqlQuery query;
    if (const outcome::Result<> done = execute(query, statement, values); !done)
        return done.failedAs<QVariant>();
    return query.next() ? query.value(0) : QVariant();
}

outcome::Result<> ServerConnection::transaction()
{
    if (m_db.transaction())
        return outcome::Result<>::done();
    return failWith(m_db.lastError(), false);
}

outcome::Result<> ServerConnection::commit()
{
    if (m_db.commit())
        return outcome::Result<>::done();
    return failWith(m_db.lastError(), false);
}

void ServerConnection::rollback()
{
    m_db.rollback();
}

outcome::Result<int> ServerConnection::schemaVersion()
{
    const outcome::Result<QVariant> present = value(
        QStringLiteral("SELECT to_regclass(?) IS NOT NULL"),
        {QStringLiteral("%1.schema_version").arg(QLatin1String(SchemaName))});
    if (!present)
        return present.failedAs<int>();
    if (!present->toBool())
        return 0;
    const outcome::Result<QVariant> version = value(
        QStringLiteral("SELECT max(version) FROM %1.schema_version").arg(QLatin1String(SchemaName)));
    if (!version)
        return version.failedAs<int>();
    if (version->isNull()) {
        // The rows were deleted by hand: which version the tables are is not known, and nothing
        // may be guessed.
        return fail(Problem::WrongSchema,
                    QStringLiteral("Схема %1 на сервере класса есть, но в %1.schema_version нет ни одной записи о её"
                                   " версии. Администратору нужно вернуть запись (INSERT INTO %1.schema_version"
                                   " (version) VALUES (номер версии)) или удалить схему со всеми данными (DROP SCHEMA"
                                   " %1 CASCADE) и выполнить paltsekhod --class-setup.")
                        .arg(QLatin1String(SchemaName)))
            .failedAs<int>();
    }
    return version->toInt();
}

outcome::Result<QString> ServerConnection::login()
{
    const outcome::Result<QVariant> login = value(QStringLiteral("SELECT current_user::text"));
    if (!login)
        return login.failedAs<QString>();
    return login->toString();
}

outcome::Result<> ServerConnection::fail(Problem problem, const QString &message)
{
    m_problem = problem;
    return outcome::Result<>::failed(message);
}

outcome::Result<> ServerConnection::failWith(const QSqlError &error, bool connecting)
{
    const QString text = withoutPassword(error.databaseText().isEmpty() ? error.text() : error.databaseText(),
                                         m_password);
    m_serverText = firstLine(text);
    m_sqlState = error.nativeErrorCode();
    const QString who = m_address.login.isEmpty() ? QStringLiteral("по умолчанию") : m_address.login;
    const QString place = m_address.place();
    if (mentions(text, {"password authentication failed", "не прошёл проверку подлинности (по паролю)"})) {
        return fail(Problem::WrongPassword,
                    QStringLiteral("Сервер класса %1 не принял пароль пользователя %2.").arg(place, who));
    } else if (mentions(text, {"no password supplied", "пароль не указан"})) {
        return fail(Problem::NoPassword,
                    QStringLiteral("Сервер класса %1 просит пароль пользователя %2.").arg(place, who));
    } else if (mentions(text, {"could not translate host name", "не удалось преобразовать имя"})) {
        return fail(Problem::UnknownHost, QStringLiteral("Сервер класса %1 не найден в сети.").arg(m_address.host));
    } else if (connecting && mentions(text, {"does not support SSL", "не поддерживает SSL"})) {
        return fail(Problem::Other,
                    QStringLiteral("Сервер класса %1 не принимает шифрованных подключений (SSL), а адрес их"
                                   " требует (sslmode).")
                        .arg(place));
    } else if (connecting
               && mentions(text, {"no route to host", "network is unreachable", "нет маршрута", "сеть недоступна"})) {
        return fail(Problem::Unreachable,
                    QStringLiteral("До сервера класса %1 нет пути по сети: %2").arg(place, m_serverText));
    } else if (connecting
               && mentions(text, {"connection refused", "timeout expired", "timed out", "server closed the connection",
                                  "тайм-аут", "в соединении отказано", "соединение отвергнуто"})) {
        return fail(Problem::Unreachable, QStringLiteral("Сервер класса %1 не отвечает.").arg(place));
    } else if (mentions(text, {"does not exist", "не существует"}) && connecting) {
        return fail(
            Problem::Denied,
            QStringLiteral("На сервере класса %1 нет базы данных или пользователя: %2").arg(place, m_serverText));
    } else if (isDenial(error.nativeErrorCode())
               || mentions(text, {"permission denied", "нет доступа", "row-level security", "строк"})) {
        return fail(Problem::Denied,
                    QStringLiteral("Сервер класса не разрешает это пользователю %1: %2").arg(who, m_serverText));
    } else if (connecting) {
        return fail(Problem::Unreachable,
                    QStringLiteral("Не удалось подключиться к серверу класса %1: %2").arg(place, m_serverText));
    } else if (error.type() == QSqlError::ConnectionError
               || mentions(text, {"server closed the connection", "connection to server", "no connection to the server",
                                  "сервер неожиданно закрыл", "соединение с сервером"})) {
        return fail(Problem::Unreachable, QStringLiteral("Связь с сервером класса %1 прервалась.").arg(place));
    } else {
        return fail(Problem::Other, QStringLiteral("Сервер класса %1 ответил ошибкой: %2").arg(place, m_serverText));
    }
}

} // namespace classroom
