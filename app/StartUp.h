// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ProgramDirectory.h"

#include <memory>

class TfmMain;

// Makes the folder of the user's files ready and creates the main window on it. A folder that
// cannot be made ready is reported in an error box first; the window opens all the same.
std::unique_ptr<TfmMain> createMainWindow(const programfolder::Choice &files, const QString &executableDirectory,
                                          const programfolder::WritableCheck &isWritable);
