// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClassUpload.h"

#include "ClassDownload.h"
#include "ClassMembership.h"
#include "ClassSession.h"
#include "PasswordStore.h"
#include "Statistics.h"

#include <memory>
#include <optional>

outcome::Result<std::unique_ptr<classroom::Uploader>> startClassUpload(const QString &settingsPath,
                                                                       statistics::Statistics &statistics,
                                                                       statistics::CoursePath &course,
                                                                       classroom::ClassSession &session,
                                                                       KeepPassword keepPassword)
{
    using Started = outcome::Result<std::unique_ptr<classroom::Uploader>>;
    const auto read = classmembership::read(settingsPath);
    if (!read) {
        const classmembership::Unreadable &problem = read.reason();
        if (problem.serverRefused) {
            // Still joined: what is typed waits in the outbox until the address is put right.
            statistics.setClassJoined(true);
            session.setState(problem.error + QStringLiteral(" Записи для класса ждут в файле статистики."), false);
        }
        return Started::failed(problem.error);
    }
    if (!*read)
        return std::unique_ptr<classroom::Uploader>();
    const classroom::ServerAddress &address = **read;
    session.setLogin(address.login);
    statistics.setClassJoined(true);
    auto uploader = std::make_unique<classroom::Uploader>(statistics.databasePath(), address);
    QObject::connect(&statistics, &statistics::Statistics::classRecordQueued, uploader.get(),
                     &classroom::Uploader::wake);
    // Belongs to the uploader: the server's side of the class lives as long as the sending.
    auto *download = new ClassDownload(address, course, session, uploader.get());
    QObject::connect(uploader.get(), &classroom::Uploader::statusChanged, download,
                     [download](const classroom::UploadStatus &status) {
                         if (status.problem.isEmpty())
                             download->passesSent(status.sent);
                     });
    // The class line: the sending's state, then what kept the assignment from being used.
    auto showState = [&session, download, last = std::make_shared<classroom::UploadStatus>()](
                         const std::optional<classroom::UploadStatus> &status) {
        if (status)
            *last = *status;
        const bool wanted = last->problemKind == classroom::Problem::WrongPassword
                            || last->problemKind == classroom::Problem::NoPassword;
        const QString problem = download->assignmentProblem();
        session.setState(problem.isEmpty() ? last->text() : last->text() + QStringLiteral(". ") + problem, wanted);
    };
    QObject::connect(uploader.get(), &classroom::Uploader::statusChanged, &session,
                     [showState](const classroom::UploadStatus &status) { showState(status); });
    QObject::connect(download, &ClassDownload::assignmentProblemChanged, &session,
                     [showState] { showState(std::nullopt); });
    if (!keepPassword) {
        keepPassword = [](const QString &key, const QString &password) {
            // Where no secret store runs the password still serves until the program ends.
            (void)classroom::passwordstore::write(key, password);
        };
    }
    QObject::connect(
        &session, &classroom::ClassSession::passwordEntered, uploader.get(),
        [started = uploader.get(), download, keepPassword, key = address.secretKey()](const QString &password) {
            download->start(password);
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
                             [started, download, once, key = address.secretKey()] {
                                 QObject::disconnect(*once);
                                 classroom::passwordstore::read(key, started,
                                                                [started, download](const QString &password) {
                                                                    if (!password.isEmpty())
                                                                        started->setPassword(password);
                                                                    started->start();
                                                                    download->start(password);
                                                                });
                             });
    return Started(std::move(uploader));
}
