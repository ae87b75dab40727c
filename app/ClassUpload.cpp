#include "ClassUpload.h"

#include "ClassMembership.h"
#include "PasswordStore.h"
#include "Statistics.h"

#include <memory>

std::unique_ptr<classroom::Uploader> startClassUpload(const QString &settingsPath, statistics::Statistics &statistics,
                                                      QString *error, KeepPassword keepPassword)
{
    const classmembership::Read joined = classmembership::read(settingsPath);
    if (error)
        *error = joined.error;
    if (!joined.address)
        return nullptr;
    statistics.setClassJoined(true);
    auto uploader = std::make_unique<classroom::Uploader>(statistics.databasePath(), *joined.address);
    QObject::connect(&statistics, &statistics::Statistics::classRecordQueued, uploader.get(),
                     &classroom::Uploader::wake);
    QObject::connect(uploader.get(), &classroom::Uploader::statusChanged, &statistics,
                     [&statistics](const classroom::UploadStatus &status) {
                         const bool wanted = status.problemKind == classroom::Problem::WrongPassword
                                          || status.problemKind == classroom::Problem::NoPassword;
                         statistics.setClassState(status.text(), wanted);
                     });
    if (!keepPassword) {
        keepPassword = [](const QString &key, const QString &password) {
            // Where no secret store runs the password still serves until the program ends.
            classroom::passwordstore::write(key, password);
        };
    }
    QObject::connect(&statistics, &statistics::Statistics::classPasswordEntered, uploader.get(),
                     [started = uploader.get(), keepPassword, key = joined.address->secretKey()](
                         const QString &password) {
                         started->setPassword(password);
                         started->retryNow();
                         keepPassword(key, password);
                     });
    // Once the start is over (the statistics open their file after the first paint), the
    // secret store is asked; its answer comes later on this thread, and only then does the
    // uploader, on its own thread, try the server.
    classroom::Uploader *started = uploader.get();
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(&statistics, &statistics::Statistics::databaseOpened, started,
                             [started, once, key = joined.address->secretKey()] {
                                 QObject::disconnect(*once);
                                 classroom::passwordstore::read(key, started, [started](const QString &password) {
                                     if (!password.isEmpty())
                                         started->setPassword(password);
                                     started->start();
                                 });
                             });
    return uploader;
}
