// SPDX-License-Identifier: GPL-3.0-or-later
#include "PostgresServer.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QUuid>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Creates and drives a private PostgreSQL cluster in a temporary folder by running the installed
// initdb and pg_ctl. The first start() goes through initialise(), which makes the folder, the
// password file and the cluster and picks the port; later calls reuse them and only launch the
// server. Both programs are launched by run(), which needs the folder to exist already. Failures
// return false and leave their text in m_error. The destructor stops a server still marked as
// running while its folder is still there.
constexpr int ProcessTimeoutMs = 120000;
const char UnprivilegedUser[] = "nobody";

// PostgreSQL refuses to run as root, so under root the programs go through runuser and the folder
// changes owner.
bool runningAsRoot()
{
    return geteuid() == 0;
}

// Listening on port 0 makes the system pick an unused port; the probe closes on return, which
// releases the port for the server. 0 means that listening failed.
int freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

} // namespace

PostgresServer::PostgresServer(Use use)
    : m_use(use)
    , m_bin(binaryFolder())
{
    // Id128 gives 32 hexadecimal digits without braces or hyphens, so the password survives
    // toLatin1() unchanged.
    m_password = QUuid::createUuid().toString(QUuid::Id128);
}

PostgresServer::~PostgresServer()
{
    if (m_running)
        stop();
}

QString PostgresServer::binaryFolder()
{
    QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numeric;
    numeric.setNumericMode(true);
    // Numeric mode compares runs of digits as numbers, so in this descending order 16 comes before
    // 9; plain text order would put 9 first.
    std::sort(found.begin(), found.end(),
              [&](const QString &a, const QString &b) { return numeric.compare(a, b) > 0; });
    for (const QString &version : found) {
        // A version folder lacking either program is passed over and the next older one is tried.
        const QString bin = versions.filePath(version + QStringLiteral("/bin"));
        if (QFile::exists(bin + QStringLiteral("/initdb")) && QFile::exists(bin + QStringLiteral("/pg_ctl")))
            return bin;
    }
    return QString();
}

bool PostgresServer::run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The child starts in the server's own folder, which the unprivileged user can enter even if
    // the test's current folder is closed to it.
    process.setWorkingDirectory(m_folder->path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    const QString path = m_bin + QLatin1Char('/') + program;
    // The "--" ends runuser's own options, so that arguments such as -D reach the program.
    if (runningAsRoot())
        process.start(QStringLiteral("runuser"),
                      QStringList{QStringLiteral("-u"), QLatin1String(UnprivilegedUser), QStringLiteral("--"), path}
                          + arguments);
    else
        process.start(path, arguments);
    // waitForFinished() is also false when the program could not start. The merged channels put
    // its error output into the message.
    if (!process.waitForFinished(ProcessTimeoutMs) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        m_error = QStringLiteral("%1 failed: %2").arg(program, QString::fromLocal8Bit(process.readAll()));
        return false;
    }
    return true;
}

// The folder and password file must exist and belong to the server's user before initdb runs as
// that user. m_initialised is set only at the end, so after a failure the next start() begins
// again with a new folder.
bool PostgresServer::initialise()
{
    m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/paltsekhod-pg-XXXXXX"));
    if (!m_folder->isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString passwordFile = m_folder->filePath(QStringLiteral("password"));
    {
        // The inner scope closes the file, and so flushes it, before initdb reads the password
        // from it.
        QFile file(passwordFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(m_password.toLatin1() + '\n') < 0) {
            m_error = QStringLiteral("cannot write the password file");
            return false;
        }
    }
    if (runningAsRoot()) {
        const passwd *user = getpwnam(UnprivilegedUser);
        if (!user) {
            m_error = QStringLiteral("no user %1 to run the server as").arg(QLatin1String(UnprivilegedUser));
            return false;
        }
        // A temporary folder is open to its owner only; without the change of owner the
        // unprivileged user could not enter it.
        if (chown(QFile::encodeName(m_folder->path()).constData(), user->pw_uid, user->pw_gid) != 0
            || chown(QFile::encodeName(passwordFile).constData(), user->pw_uid, user->pw_gid) != 0) {
            m_error = QStringLiteral("cannot give the folder to %1").arg(QLatin1String(UnprivilegedUser));
            return false;
        }
    }
    m_port = freePort();
    if (m_port == 0) {
        m_error = QStringLiteral("no free port");
        return false;
    }
    if (!run(QStringLiteral("initdb"),
             {QStringLiteral("-D"), m_folder->filePath(QStringLiteral("data")), QStringLiteral("-U"),
              QLatin1String(Superuser), QStringLiteral("--pwfile=") + passwordFile,
              QStringLiteral("--auth-host=scram-sha-256"), QStringLiteral("--auth-local=scram-sha-256"),
              QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--no-locale"),
              QStringLiteral("--no-sync")}))
        return false;
    m_initialised = true;
    return true;
}

bool PostgresServer::start()
{
    if (m_bin.isEmpty()) {
        m_error = QStringLiteral("PostgreSQL's initdb and pg_ctl are not installed");
        return false;
    }
    if (!m_initialised && !initialise())
        return false;
    // The socket goes into the server's own folder, where its user can write whatever the system's
    // default socket folder allows.
    QString options = QStringLiteral(
                          "-p %1 -c listen_addresses=127.0.0.1 -c unix_socket_directories=%2 -c lc_messages=C")
                          .arg(m_port)
                          .arg(m_folder->path());
    if (m_use == Use::Tests)
        options += QStringLiteral(" -c fsync=off -c log_statement=all");
    // With -w pg_ctl returns once the server is ready, or fails after 60 seconds, well inside the
    // 120 seconds that run() allows.
    if (!run(QStringLiteral("pg_ctl"),
             {QStringLiteral("-D"), m_folder->filePath(QStringLiteral("data")), QStringLiteral("-l"),
              m_folder->filePath(QStringLiteral("server.log")), QStringLiteral("-w"), QStringLiteral("-t"),
              QStringLiteral("60"), QStringLiteral("-o"), options, QStringLiteral("start")}))
        return false;
    m_running = true;
    return true;
}

bool PostgresServer::stop()
{
    // Fast mode disconnects clients instead of waiting for them to leave. On failure m_running
    // stays true, so the destructor tries again.
    if (!run(QStringLiteral("pg_ctl"),
             {QStringLiteral("-D"), m_folder->filePath(QStringLiteral("data")), QStringLiteral("-m"),
              QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")}))
        return false;
    m_running = false;
    return true;
}

QByteArray PostgresServer::log() const
{
    QFile file(m_folder->filePath(QStringLiteral("server.log")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool PostgresServer::runAsSuperuser(const QString &database, const QStringList &statements)
{
    // Qt keeps connections by name, so a counter shared by all instances gives each call its own:
    // test-superuser-1, then test-superuser-2.
    static int next = 0;
    const QString name = QStringLiteral("test-superuser-%1").arg(++next);
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(m_port);
        db.setDatabaseName(database);
        db.setUserName(QLatin1String(Superuser));
        db.setPassword(m_password);
        if (!db.open()) {
            m_error = db.lastError().text();
            ok = false;
        }
        // The first failure ends the loop; statements that ran before it are not undone here.
        for (const QString &statement : statements) {
            if (!ok)
                break;
            QSqlQuery query(db);
            if (!query.exec(statement)) {
                m_error = statement + QStringLiteral(": ") + query.lastError().text();
                ok = false;
            }
        }
        db.close();
    }
    // The connection may be removed only when no QSqlDatabase or QSqlQuery uses it any more, hence
    // the block above.
    QSqlDatabase::removeDatabase(name);
    return ok;
}
