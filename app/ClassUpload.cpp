#include "ClassUpload.h"

#include "ClassMembership.h"
#include "PasswordStore.h"
#include "Statistics.h"

std::unique_ptr<classroom::Uploader> startClassUpload(const QString &settingsPath, statistics::Statistics &statistics,
                                                      QString *error)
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
    // The first try waits for the secret store's answer, which comes on this thread later.
    classroom::Uploader *started = uploader.get();
    classroom::passwordstore::read(joined.address->secretKey(), started, [started](const QString &password) {
        if (!password.isEmpty())
            started->setPassword(password);
        started->start();
    });
    return uploader;
}
