// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Result.h"
#include "WindowHost.h"

#include <QString>

// Finds the statistics window's module in the folder given (the program's own), loads it and
// gives its entry point, or fails with what went wrong, in the user's words. A module once loaded
// stays for the rest of the run.
outcome::Result<statistics::MakeWindowHost> loadStatisticsWindowModule(const QString &directory);

// The module's file name, as the build names it.
QString statisticsWindowModuleName();
