// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatisticsWindowHost.h"
#include "WindowHost.h"

// The version this module was built with, found by the program in the file before it loads it
// (the program knows its own module by the build ID; this names another build's version).
extern "C" Q_DECL_EXPORT const char paltsekhod_statistics_module_version[] =
    "paltsekhod-statistics-module-version=" PALTSEKHOD_VERSION;

// What the program looks up in the module by name; its type is statistics::MakeWindowHost.
extern "C" Q_DECL_EXPORT statistics::WindowHost *paltsekhod_make_statistics_window_host(
    const statistics::WindowContext &context)
{
    return new statisticswindow::StatisticsWindowHost(context);
}
