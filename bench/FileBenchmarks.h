// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <optional>

namespace bench {

// Reading a large exercise in each format the program accepts, alone and into the window,
// and writing it. Files go to a temporary folder that lives until the program ends.
void registerFileBenchmarks();

// Memory taken while the hundred-page Word document is read, beside its document.xml.
struct DocumentMemory
{
    qint64 peakAdded = 0; // bytes of resident memory at the peak, above what was resident before
    qint64 mainPart = 0;  // bytes of document.xml, uncompressed
};
std::optional<DocumentMemory> measureDocumentMemory();

} // namespace bench
