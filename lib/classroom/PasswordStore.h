// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Result.h"

#include <QString>

#include <functional>

class QObject;

namespace classroom {

// The passwords the user typed for the class's server, kept in the desktop's secret store
// through QtKeychain and never in a file of the program. QtKeychain's jobs belong to the
// program's main thread: call these only there.
namespace passwordstore {

// Asks the store and returns at once; done gets the password (empty when the store has none or
// cannot be asked) on this thread, also when the store has not answered in a few seconds.
// Nothing is called once context is gone.
void read(const QString &key, QObject *context, std::function<void(const QString &password)> done);

// For the command line: waits for the store's answer in an event loop of its own. Removing a
// password the store does not have is done too.
outcome::Result<> write(const QString &key, const QString &password);
outcome::Result<> remove(const QString &key);

} // namespace passwordstore

} // namespace classroom
