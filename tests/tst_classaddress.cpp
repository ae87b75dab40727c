// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClassTable.h"
#include "CsvFields.h"
#include "Secrets.h"
#include "ServerAddress.h"
#include "UploadStatus.h"

#include <QTest>

using namespace classroom;

class TstClassAddress : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void refused_data();
    void refused();
    void connectOptionsAreQuoted();
    void generatedPasswords();
    void verifierHasPostgresForm();
    void passwordIsScrubbed();
    void statusLine_data();
    void statusLine();
    void csvFields_data();
    void csvFields();
    void emptyClassTable();
};

void TstClassAddress::parse_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("sslmode");
    QTest::addColumn<QString>("saved");

    QTest::newRow("everything") << "postgresql://anna@school.example:5433/class?sslmode=require"
                                << "school.example" << 5433 << "class"
                                << "anna"
                                << ""
                                << "require"
                                << "postgresql://anna@school.example:5433/class?sslmode=require";
    QTest::newRow("password left out when saved") << "postgresql://anna:p%40ss%3Aw@school/class"
                                                  << "school" << 5432 << "class"
                                                  << "anna"
                                                  << "p@ss:w"
                                                  << ""
                                                  << "postgresql://anna@school/class";
    QTest::newRow("short scheme, default port") << "postgres://anna@school"
                                                << "school" << 5432 << ""
                                                << "anna"
                                                << ""
                                                << ""
                                                << "postgresql://anna@school";
    QTest::newRow("IPv6 address") << "postgresql://anna@[::1]:6000/class"
                                  << "::1" << 6000 << "class"
                                  << "anna"
                                  << ""
                                  << ""
                                  << "postgresql://anna@[::1]:6000/class";
    QTest::newRow("parameters in the query")
        << "postgresql:///class?host=school&user=anna&port=7000&sslmode=verify-full"
        << "school" << 7000 << "class"
        << "anna"
        << ""
        << "verify-full"
        << "postgresql://anna@school:7000/class?sslmode=verify-full";
    QTest::newRow("Cyrillic login and database")
        << "postgresql://%D0%B0%D0%BD%D1%8F@school/%D0%BA%D0%BB%D0%B0%D1%81%D1%81"
        << "school" << 5432 << "класс"
        << "аня"
        << ""
        << ""
        << "postgresql://%D0%B0%D0%BD%D1%8F@school/%D0%BA%D0%BB%D0%B0%D1%81%D1%81";
}

void TstClassAddress::parse()
{
    QFETCH(QString, uri);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, database);
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(QString, sslmode);
    QFETCH(QString, saved);

    const outcome::Result<ServerAddress> parsed = parseServerUri(uri);
    QVERIFY2(parsed.ok(), qPrintable(parsed.error()));
    QCOMPARE(parsed->host, host);
    QCOMPARE(parsed->port, port);
    QCOMPARE(parsed->database, database);
    QCOMPARE(parsed->login, login);
    QCOMPARE(parsed->password, password);
    QCOMPARE(parsed->option(QStringLiteral("sslmode")), sslmode);
    QCOMPARE(parsed->toUri(), saved);
    // What is saved reads back as the same place.
    const outcome::Result<ServerAddress> again = parseServerUri(saved);
    QVERIFY(again.ok());
    QCOMPARE(again->place(), parsed->place());
    QCOMPARE(again->login, login);
}

void TstClassAddress::refused_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("words");

    QTest::newRow("another scheme") << "mysql://anna:secret@school/class"
                                    << "postgresql://";
    QTest::newRow("port out of range") << "postgresql://anna:secret@school:99999/class"
                                       << "порт «99999»";
    QTest::newRow("port not a number") << "postgresql://anna:secret@school:x/class"
                                       << "порт «x»";
    QTest::newRow("several hosts") << "postgresql://anna:secret@a,b/class"
                                   << "несколько серверов";
    QTest::newRow("no host") << "postgresql://anna:secret@/class"
                             << "не указан сервер";
    QTest::newRow("unknown parameter") << "postgresql://anna:secret@school/class?options=-csearch_path%3Dx"
                                       << "«options»";
    QTest::newRow("separator in a value") << "postgresql://anna:secret@school/class?application_name=a%3Bb"
                                          << "«;»";
    QTest::newRow("open IPv6 bracket") << "postgresql://anna:secret@[::1/class"
                                       << "IPv6";
}

void TstClassAddress::refused()
{
    QFETCH(QString, uri);
    QFETCH(QString, words);
    const outcome::Result<ServerAddress> parsed = parseServerUri(uri);
    QVERIFY(!parsed);
    QVERIFY2(parsed.error().contains(words), qPrintable(parsed.error()));
    QVERIFY2(!parsed.error().contains(QStringLiteral("secret")), qPrintable(parsed.error()));
}

void TstClassAddress::connectOptionsAreQuoted()
{
    const outcome::Result<ServerAddress> parsed = parseServerUri(
        QStringLiteral("postgresql://anna@school/class?application_name=it%27s%5Cme&connect_timeout=3"));
    QVERIFY(parsed.ok());
    const QStringList options = parsed->connectOptions().split(QLatin1Char(';'));
    QVERIFY2(options.contains(QStringLiteral("application_name='it\\'s\\\\me'")), qPrintable(options.join(u'|')));
    // The URI's own value wins over the program's default.
    QVERIFY(options.contains(QStringLiteral("connect_timeout='3'")));
    QCOMPARE(options.filter(QStringLiteral("connect_timeout")).size(), 1);
    QVERIFY(options.contains(QStringLiteral("keepalives='1'")));
}

void TstClassAddress::generatedPasswords()
{
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString password = generatePassword();
        QVERIFY(password.size() >= 12);
        for (const QChar c : password)
            QVERIFY2(c.isLetterOrNumber() && c.unicode() < 128 && !QStringLiteral("0O1lI").contains(c),
                     qPrintable(password));
        seen.insert(password);
    }
    QCOMPARE(seen.size(), 200);
}

void TstClassAddress::verifierHasPostgresForm()
{
    const QString verifier = scramVerifier(QStringLiteral("pencil"),
                                           QByteArray::fromBase64("W22ZaJ0SNY7soEsUEjb6gQ=="));
    QVERIFY(verifier.startsWith(QStringLiteral("SCRAM-SHA-256$4096:W22ZaJ0SNY7soEsUEjb6gQ==$")));
    const QStringList keys = verifier.section(QLatin1Char('$'), 2).split(QLatin1Char(':'));
    QCOMPARE(keys.size(), 2);
    QCOMPARE(QByteArray::fromBase64(keys[0].toLatin1()).size(), 32);
    QCOMPARE(QByteArray::fromBase64(keys[1].toLatin1()).size(), 32);
    QVERIFY(!verifier.contains(QStringLiteral("pencil")));
    // A fresh salt each time.
    QVERIFY(scramVerifier(QStringLiteral("pencil")) != scramVerifier(QStringLiteral("pencil")));
}

void TstClassAddress::passwordIsScrubbed()
{
    QCOMPARE(withoutPassword(QStringLiteral("failed for hunter2 at hunter2"), QStringLiteral("hunter2")),
             QStringLiteral("failed for *** at ***"));
    QCOMPARE(withoutPassword(QStringLiteral("nothing"), QString()), QStringLiteral("nothing"));
}

void TstClassAddress::statusLine_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<bool>("contacted");
    QTest::addColumn<QString>("line");

    QTest::newRow("all well") << "7А"
                              << "" << true << "Класс 7А: отправлено 120, ждут 3, связь 12:40";
    QTest::newRow("before any contact") << ""
                                        << "" << false << "Класс: отправлено 120, ждут 3, связи ещё не было";
    QTest::newRow("server away") << "7А"
                                 << "Сервер класса school:5432/class не отвечает." << true
                                 << "Класс 7А: отправлено 120, ждут 3. Сервер класса school:5432/class не отвечает.";
}

void TstClassAddress::statusLine()
{
    QFETCH(QString, className);
    QFETCH(QString, problem);
    QFETCH(bool, contacted);
    QFETCH(QString, line);
    UploadStatus status;
    status.className = className;
    status.sent = 120;
    status.waiting = 3;
    status.problem = problem;
    if (contacted)
        status.lastContact = QDateTime(QDate(2026, 12, 24), QTime(12, 40, 30), Qt::LocalTime);
    QCOMPARE(status.text(), line);
}

void TstClassAddress::csvFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("field");
    QTest::newRow("plain") << "anna" << QByteArray("anna");
    QTest::newRow("comma") << "a,b" << QByteArray("\"a,b\"");
    QTest::newRow("quote") << "a\"b" << QByteArray("\"a\"\"b\"");
    QTest::newRow("space first") << " ж" << QByteArray("\" \xD0\xB6\"");
    QTest::newRow("line break") << "a\nb" << QByteArray("\"a\nb\"");
    // What a spreadsheet would run as a formula is written as text.
    QTest::newRow("equals") << "=A1" << QByteArray("\"'=A1\"");
    QTest::newRow("plus") << "+1" << QByteArray("\"'+1\"");
    QTest::newRow("minus") << "-2+3" << QByteArray("\"'-2+3\"");
    QTest::newRow("at") << "@SUM(A1)" << QByteArray("\"'@SUM(A1)\"");
    QTest::newRow("tab") << "\t=1" << QByteArray("\"'\t=1\"");
    QTest::newRow("carriage return") << "\r=1" << QByteArray("\"'\r=1\"");
    QTest::newRow("formula with a quote") << "=HYPERLINK(\"x\")" << QByteArray("\"'=HYPERLINK(\"\"x\"\")\"");
    QTest::newRow("equals inside") << "a=b" << QByteArray("a=b");
}

void TstClassAddress::csvFields()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, field);
    QCOMPARE(csvField(text), field);
}

void TstClassAddress::emptyClassTable()
{
    QCOMPARE(classTableToCsv({}),
             QByteArray("login,passes,passes_7d,minutes,minutes_7d,last_practice,best_speed,last_speed,"
                        "best_accuracy,last_accuracy,assignment_met,weak_keys,best_test_speed,best_test_accuracy,"
                        "last_test_at\n"));
}

QTEST_GUILESS_MAIN(TstClassAddress)
#include "tst_classaddress.moc"
