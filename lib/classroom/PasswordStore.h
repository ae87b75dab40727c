#pragma once

#include <QString>

namespace classroom {

// The passwords the user typed for the class's server, kept in the desktop's secret store
// through QtKeychain and never in a file of the program. Each call waits for the store's
// answer in an event loop of its own, so it may be made from any thread.
namespace passwordstore {

// Empty when the store has none for the key; error is set only when the store cannot be asked.
QString read(const QString &key, QString *error = nullptr);
bool write(const QString &key, const QString &password, QString *error = nullptr);
bool remove(const QString &key, QString *error = nullptr);

} // namespace passwordstore

} // namespace classroom
