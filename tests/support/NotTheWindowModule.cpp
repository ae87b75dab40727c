// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdlib>

// A loadable library of the statistics module's name that is some other module: it lacks the
// window's entry point, and says in the environment if it was ever loaded (its constructor
// ran).
extern "C" int paltsekhod_not_the_statistics_window()
{
    return 0;
}

__attribute__((constructor)) static void sayLoaded()
{
    setenv("PALTSEKHOD_NOT_THE_WINDOW_MODULE_RAN", "1", 1);
}
