// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "WindowHost.h"

#include <QString>

// Finds the statistics window's module in the folder given (the program's own), loads it and
// returns its entry point. What went wrong goes to error, in the user's words, and null is
// returned. A module once loaded stays for the rest of the run.
statistics::MakeWindowHost loadStatisticsWindowModule(const QString &directory, QString *error);

// The module's file name, as the build names it.
QString statisticsWindowModuleName();
