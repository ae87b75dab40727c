// SPDX-License-Identifier: GPL-3.0-or-later
#include "StartUp.h"

#include "Main.h"
#include "Messages.h"

std::unique_ptr<TfmMain> createMainWindow(const programfolder::Choice &files, const QString &executableDirectory,
                                          const programfolder::WritableCheck &isWritable)
{
    const QString error = programfolder::makeReady(files, executableDirectory, isWritable);
    if (!error.isEmpty())
        widgets::showError(error);
    return std::make_unique<TfmMain>(files.directory);
}
