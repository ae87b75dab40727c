#include "PasswordStore.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace classroom::passwordstore {

namespace {

const QString &service()
{
    static const QString Service = QStringLiteral("paltsekhod");
    return Service;
}

bool run(QKeychain::Job &job, QString *error)
{
    job.setAutoDelete(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    if (job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound)
        return true;
    if (error)
        *error = QStringLiteral("Хранилище паролей рабочего стола недоступно: %1").arg(job.errorString());
    return false;
}

} // namespace

QString read(const QString &key, QString *error)
{
    QKeychain::ReadPasswordJob job(service());
    job.setKey(key);
    if (!run(job, error) || job.error() == QKeychain::EntryNotFound)
        return QString();
    return job.textData();
}

bool write(const QString &key, const QString &password, QString *error)
{
    QKeychain::WritePasswordJob job(service());
    job.setKey(key);
    job.setTextData(password);
    return run(job, error);
}

bool remove(const QString &key, QString *error)
{
    QKeychain::DeletePasswordJob job(service());
    job.setKey(key);
    return run(job, error);
}

} // namespace classroom::passwordstore
