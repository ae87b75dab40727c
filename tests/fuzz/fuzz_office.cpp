// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the word processor document readers: any bytes, read as a document
// file (the zip layer and both dialects behind it) and as each dialect's XML parts directly,
// since mutated archives rarely get past their checksums. Besides the sanitizers' findings it
// stops on lines that do not survive being written as our RTF and read again.

#include "DocxReader.h"
#include "ExerciseBounds.h"
#include "ExerciseFile.h"
#include "OdtReader.h"
#include "OfficeDocument.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(const char *reader, const outcome::Result<QStringList> &result)
{
    if (!result)
        return;
    // The lines as the exercise holds them (bounded, untypeable characters left out) must
    // survive being written and read again.
    const QStringList held = exercise::bound(*result).lines;
    if (exercise::parse(exercise::toRtf(held)) != held) {
        std::fprintf(stderr, "%s: lines changed by writing them and reading them again\n", reader);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // No copy: the readers see exactly the fuzzer's buffer, so a read past its end is caught.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));

    check("readOfficeDocument", exercise::readOfficeDocument(bytes));
    // The same bytes stand for every part, so lists and styles meet the body they number.
    check("readWordXml", exercise::readWordXml(bytes, bytes, bytes));
    check("readOpenDocumentXml", exercise::readOpenDocumentXml(bytes, bytes));
    return 0;
}
