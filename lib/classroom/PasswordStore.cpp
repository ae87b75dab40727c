// SPDX-License-Identifier: GPL-3.0-or-later
#include "PasswordStore.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <memory>

namespace classroom::passwordstore {

namespace {

// A secret store that neither answers nor fails (a locked keyring nobody unlocks) does not keep
// the class waiting for ever: libpq's own sources are tried instead.
constexpr int ReadTimeoutMs = 10000;

const QString &service()
{
    static const QString Service = QStringLiteral("paltsekhod");
    return Service;
}

// Runs a job that deletes itself once finished and waits for it.
outcome::Result<> runAndWait(QKeychain::Job *job)
{
    QEventLoop loop;
    outcome::Result<> answer = outcome::Result<>::done();
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job *finished) {
        if (finished->error() != QKeychain::NoError && finished->error() != QKeychain::EntryNotFound)
            answer = outcome::Result<>::failed(
                QStringLiteral("Хранилище паролей рабочего стола недоступно: %1").arg(finished->errorString()));
        loop.quit();
    });
    job->start();
    loop.exec();
    return answer;
}

} // namespace

void read(const QString &key, QObject *context, std::function<void(const QString &password)> done)
{
    auto *job = new QKeychain::ReadPasswordJob(service());
    job->setKey(key);
    // Whichever comes first, the answer or the timeout, calls done; the other is ignored.
    auto answer = std::make_shared<std::function<void(const QString &)>>(std::move(done));
    const QPointer<QObject> alive(context);
    const auto once = [answer, alive](const QString &password) {
        if (!*answer || !alive)
            return;
        const auto call = std::move(*answer);
        *answer = nullptr;
        call(password);
    };
    QObject::connect(job, &QKeychain::Job::finished, context, [once](QKeychain::Job *finished) {
        const auto *reader = static_cast<QKeychain::ReadPasswordJob *>(finished);
        once(reader->error() == QKeychain::NoError ? reader->textData() : QString());
    });
    QTimer::singleShot(ReadTimeoutMs, context, [once] { once(QString()); });
    job->start();
}

outcome::Result<> write(const QString &key, const QString &password)
{
    auto *job = new QKeychain::WritePasswordJob(service());
    job->setKey(key);
    job->setTextData(password);
    return runAndWait(job);
}

outcome::Result<> remove(const QString &key)
{
    auto *job = new QKeychain::DeletePasswordJob(service());
    job->setKey(key);
    return runAndWait(job);
}

} // namespace classroom::passwordstore
