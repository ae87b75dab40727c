#include "BackgroundStore.h"

#include "Database.h"

#include <QAtomicInteger>
#include <QMetaObject>

namespace statistics {

namespace {

QString uniqueConnectionName()
{
    static QAtomicInteger<int> next = 0;
    return QStringLiteral("statistics-writer-%1").arg(next.fetchAndAddRelaxed(1));
}

} // namespace

BackgroundStore::BackgroundStore(QObject *parent)
    : QObject(parent)
    , m_context(new QObject)
{
    m_thread.setObjectName(QStringLiteral("statistics writer"));
    m_context->moveToThread(&m_thread);
    m_thread.start();
    // The connection belongs to the thread that makes it.
    QMetaObject::invokeMethod(
        m_context, [this] { m_database = std::make_unique<Database>(uniqueConnectionName()); }, Qt::QueuedConnection);
}

BackgroundStore::~BackgroundStore()
{
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            m_database.reset();
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    m_thread.wait();
    // Not inside its own call above, which still uses it on the way out.
    delete m_context;
}

void BackgroundStore::post(std::function<void(Database &)> work)
{
    QMetaObject::invokeMethod(
        m_context, [this, work = std::move(work)] { work(*m_database); }, Qt::QueuedConnection);
}

void BackgroundStore::open(const QString &path, int busyTimeoutMs, std::function<void(const OpenResult &)> done)
{
    post([this, path, busyTimeoutMs, done = std::move(done)](Database &database) {
        auto result = std::make_shared<OpenResult>();
        result->outcome = database.open(path, busyTimeoutMs);
        if (result->outcome) {
            result->history = database.readHistory();
            result->values = database.readValues();
            result->speedTests = database.readSpeedTests();
        }
        QMetaObject::invokeMethod(
            this, [result, done] { done(*result); }, Qt::QueuedConnection);
    });
}

void BackgroundStore::recordLine(const LineRecord &line)
{
    post([this, line](Database &database) {
        if (!database.isOpen())
            return;
        const DatabaseResult result = database.recordLine(line);
        report(result);
        if (result.ok() && database.isQueueingForClass())
            emit queuedForClass();
    });
}

void BackgroundStore::recordPass(const PassRecord &pass)
{
    post([this, pass](Database &database) {
        if (!database.isOpen())
            return;
        const DatabaseResult result = database.recordPass(pass);
        report(result);
        if (result.ok() && database.isQueueingForClass())
            emit queuedForClass();
    });
}

void BackgroundStore::recordSpeedTest(const speedtest::TestResult &test)
{
    post([this, test](Database &database) {
        if (!database.isOpen())
            return;
        const DatabaseResult result = database.recordSpeedTest(test);
        report(result);
        if (result.ok() && database.isQueueingForClass())
            emit queuedForClass();
    });
}

void BackgroundStore::setValue(const QString &name, const QString &value)
{
    post([this, name, value](Database &database) {
        if (database.isOpen())
            report(database.setValue(name, value));
    });
}

void BackgroundStore::clear()
{
    post([this](Database &database) {
        if (database.isOpen())
            report(database.clear());
    });
}

void BackgroundStore::setQueueingForClass(bool on)
{
    post([on](Database &database) { database.setQueueingForClass(on); });
}

void BackgroundStore::report(const DatabaseResult &result)
{
    if (!result.ok())
        emit writeFailed(result.error());
    else if (m_failing)
        emit writesResumed();
    m_failing = !result.ok();
}

void BackgroundStore::waitUntilIdle()
{
    QMetaObject::invokeMethod(
        m_context, [] {}, Qt::BlockingQueuedConnection);
}

} // namespace statistics
