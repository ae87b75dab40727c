// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Asks for a password on the terminal without showing it; empty when standard input is not a
// terminal, so that scripts never hang waiting for one.
QString askPasswordOnTerminal(const QString &prompt);
