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
    const QString key = joined.address->secretKey();
    auto uploader = std::make_unique<classroom::Uploader>(statistics.databasePath(), *joined.address,
                                                          [key] { return classroom::passwordstore::read(key); });
    QObject::connect(&statistics, &statistics::Statistics::classRecordQueued, uploader.get(),
                     &classroom::Uploader::wake);
    uploader->start();
    return uploader;
}
