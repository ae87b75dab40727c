// SPDX-License-Identifier: GPL-3.0-or-later
#include "StartUp.h"

#include "Main.h"
#include "Messages.h"

// Runs makeReady before constructing TfmMain, so the window gets a per-user folder already
// prepared or, after the error box, the same path as it is.
std::unique_ptr<TfmMain> createMainWindow(const programfolder::Choice &files, const QString &executableDirectory,
                                          const programfolder::WritableCheck &isWritable)
{
    if (const outcome::Result<> ready = programfolder::makeReady(files, executableDirectory, isWritable); !ready)
        widgets::showError(ready.error());
    return std::make_unique<TfmMain>(files.directory);
}
