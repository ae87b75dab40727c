// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServerAddress.h"

#include <QRegularExpression>
#include <QUrl>

namespace classroom {

namespace {

// libpq's parameters that a URI of this program may carry.
const char *const KnownOptions[] = {
    "sslmode",          "sslrootcert",      "sslcert",         "sslkey",           "sslcrl",
    "sslcompression",   "channel_binding",  "connect_timeout", "application_name", "target_session_attrs",
    "gssencmode",       "requiressl",       "keepalives",      "keepalives_idle",  "keepalives_interval",
    "keepalives_count", "tcp_user_timeout",
};

// Long enough for a school's network, short enough that a dead server is noticed.
const char *const DefaultOptions[][2] = {
    {"connect_timeout", "10"},     {"keepalives", "1"},       {"keepalives_idle", "30"},
    {"keepalives_interval", "10"}, {"keepalives_count", "3"}, {"tcp_user_timeout", "60000"},
};

// The comparison is exact and minds case, so "SSLMODE" is refused.
bool isKnownOption(const QString &name)
{
    for (const char *known : KnownOptions) {
        if (name == QLatin1String(known))
            return true;
    }
    return false;
}

// libpq's quoting of a value in a connection string.
QString quoted(const QString &value)
{
    QString result = value;
    // Backslashes are doubled first; the other way round, those added before the quotes would be
    // doubled too. The value a\b'c becomes 'a\\b\'c'.
    result.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    result.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + result + QLatin1Char('\'');
}

QString decoded(const QString &text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
}

QString encoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Gives every refusal of parseServerUri() the same opening; the reason is a clause without a full
// stop.
outcome::Result<ServerAddress> failed(const QString &reason)
{
    return outcome::Result<ServerAddress>::failed(QStringLiteral("Адрес сервера класса не понят: %1.").arg(reason));
}

} // namespace

// Cuts the URI from the outside in: scheme, options, database, login with password, then host and
// port. Each part is percent-decoded only after the cut, so an encoded separator such as %40 stays
// part of its value. Options are read last and replace what the front of the URI said.
outcome::Result<ServerAddress> parseServerUri(const QString &uri)
{
    // Longer than any address a school needs: outside input is bounded.
    constexpr qsizetype MaximumLength = 2048;
    if (uri.size() > MaximumLength)
        return failed(QStringLiteral("он длиннее %1 знаков").arg(MaximumLength));
    QString rest;
    for (const char *scheme : {"postgresql://", "postgres://"}) {
        if (uri.startsWith(QLatin1String(scheme)))
            rest = uri.mid(int(qstrlen(scheme)));
    }
    if (rest.isNull())
        return failed(QStringLiteral("он начинается не с postgresql://"));
    ServerAddress address;
    QString query;
    // Cut off before the slash and the @ are looked for, as a value like sslrootcert=/etc/ca.crt
    // may hold them.
    if (const qsizetype mark = rest.indexOf(QLatin1Char('?')); mark >= 0) {
        query = rest.mid(mark + 1);
        rest.truncate(mark);
    }
    QString path;
    if (const qsizetype slash = rest.indexOf(QLatin1Char('/')); slash >= 0) {
        path = rest.mid(slash + 1);
        rest.truncate(slash);
    }
    // The last @ divides login from host, so one typed plainly in a password does no harm:
    // anna:p@ss@host gives the password p@ss.
    if (const qsizetype at = rest.lastIndexOf(QLatin1Char('@')); at >= 0) {
        const QString user = rest.left(at);
        rest = rest.mid(at + 1);
        // The first colon ends the login; later ones belong to the password.
        const qsizetype colon = user.indexOf(QLatin1Char(':'));
        address.login = decoded(colon >= 0 ? user.left(colon) : user);
        if (colon >= 0)
            address.password = decoded(user.mid(colon + 1));
    }
    QString portText;
    if (rest.startsWith(QLatin1Char('['))) {
        const qsizetype close = rest.indexOf(QLatin1Char(']'));
        if (close < 0)
            return failed(QStringLiteral("не закрыта скобка адреса IPv6"));
        // For [::1]:5433 the bracket closes at 4, so three characters, ::1, are the host and :5433
        // remains. Without the brackets the address's own colons would be taken for the port's.
        address.host = rest.mid(1, close - 1);
        rest = rest.mid(close + 1);
        if (rest.startsWith(QLatin1Char(':')))
            portText = rest.mid(1);
        else if (!rest.isEmpty())
            return failed(QStringLiteral("лишнее после адреса IPv6"));
    } else {
        const qsizetype colon = rest.indexOf(QLatin1Char(':'));
        address.host = decoded(colon >= 0 ? rest.left(colon) : rest);
        if (colon >= 0)
            portText = rest.mid(colon + 1);
    }
    // Tested after decoding, so a comma written as %2C is found as well.
    if (address.host.contains(QLatin1Char(',')))
        return failed(QStringLiteral("указано несколько серверов, а нужен один"));
    // An empty port, as in "host:" or plain "host", leaves the address's initial port.
    if (!portText.isEmpty()) {
        bool ok = false;
        address.port = portText.toInt(&ok);
        if (!ok || address.port < 1 || address.port > 65535)
            return failed(QStringLiteral("порт «%1» не число от 1 до 65535").arg(portText));
    }
    address.database = decoded(path);
    // Pairs apply in order, so of two that set the same field the later wins. Empty ones, as in
    // a=1&&b=2, are skipped.
    for (const QString &pair : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        // Only the first equals sign divides, so a value may hold more of them.
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        const QString name = decoded(equals >= 0 ? pair.left(equals) : pair);
        const QString value = equals >= 0 ? decoded(pair.mid(equals + 1)) : QString();
        if (name == QLatin1String("host") || name == QLatin1String("hostaddr")) {
            address.host = value;
        } else if (name == QLatin1String("port")) {
            bool ok = false;
            address.port = value.toInt(&ok);
            if (!ok || address.port < 1 || address.port > 65535)
                return failed(QStringLiteral("порт «%1» не число от 1 до 65535").arg(value));
        } else if (name == QLatin1String("user")) {
            address.login = value;
        } else if (name == QLatin1String("dbname")) {
            address.database = value;
        } else if (name == QLatin1String("password")) {
            address.password = value;
        } else if (isKnownOption(name)) {
            // The driver turns ';' into a separator, which would split the value.
            if (value.contains(QLatin1Char(';')))
                return failed(QStringLiteral("в значении %1 есть «;»").arg(name));
            address.options.append({name, value});
        } else {
            return failed(QStringLiteral("параметр «%1» не поддерживается").arg(name));
        }
    }
    if (address.host.isEmpty())
        return failed(QStringLiteral("не указан сервер"));
    return address;
}

// Gives the first match when a name is repeated, and a null string when it is absent, which
// connectOptions() relies on.
QString ServerAddress::option(const QString &name) const
{
    for (const auto &option : options) {
        if (option.first == name)
            return option.second;
    }
    return QString();
}

// Writes a URI that parseServerUri() reads back, without the password: whoever stores or shows
// this text must keep the password elsewhere.
QString ServerAddress::toUri() const
{
    QString uri = QStringLiteral("postgresql://");
    if (!login.isEmpty())
        uri += encoded(login) + QLatin1Char('@');
    // A colon marks an IPv6 address. It goes in brackets and unencoded, because the parser does
    // not decode what stands between them.
    uri += host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : encoded(host);
    if (port != DefaultPort)
        uri += QLatin1Char(':') + QString::number(port);
    if (!database.isEmpty())
        uri += QLatin1Char('/') + encoded(database);
    QStringList query;
    for (const auto &option : options)
        query.append(encoded(option.first) + QLatin1Char('=') + encoded(option.second));
    if (!query.isEmpty())
        uri += QLatin1Char('?') + query.join(QLatin1Char('&'));
    return uri;
}

// The port is written even when it is the default. With no database named, the login stands in for
// it, as libpq itself picks the database named after the user.
QString ServerAddress::place() const
{
    const QString shownHost = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return QStringLiteral("%1:%2/%3").arg(shownHost).arg(port).arg(database.isEmpty() ? login : database);
}

// Addresses that differ only in options or password share one key. Changing the text of place()
// changes the key too, and anything filed under the old one is no longer found.
QString ServerAddress::secretKey() const
{
    return login + QLatin1Char('@') + place();
}

// Holds only the options; host, port, database, login and password have to reach the driver
// separately.
QString ServerAddress::connectOptions() const
{
    QStringList parts;
    for (const auto &option : options)
        parts.append(option.first + QLatin1Char('=') + quoted(option.second));
    for (const auto &preset : DefaultOptions) {
        // A preset is added only where the URI is silent: connect_timeout=3 stays 3 and the other
        // five presets follow it.
        if (option(QLatin1String(preset[0])).isNull())
            parts.append(QLatin1String(preset[0]) + QLatin1Char('=') + quoted(QLatin1String(preset[1])));
    }
    // Qt's PostgreSQL driver takes its options separated by semicolons, which is why the parser
    // refuses one inside a value.
    return parts.join(QLatin1Char(';'));
}

} // namespace classroom
