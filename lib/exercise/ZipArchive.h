// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Result.h"

#include <QByteArray>

struct zip;

namespace exercise {

// A zip archive held in memory, read through libzip. Entries are read whole, within a size
// limit, so that no archive can make the reader inflate more than it asked for.
class ZipArchive
{
public:
    // Why an entry was not read.
    enum class Problem { Damaged, Missing, Encrypted, TooLarge, OverCompressed };

    explicit ZipArchive(const QByteArray &data);
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    // False when the data is no zip archive or its directory is damaged.
    bool isOpen() const { return m_zip != nullptr; }
    bool contains(const char *name) const;

    // The entry's bytes, at most maxSize of them. An entry larger than that, or one that inflates
    // far more than real documents do, is refused before it is inflated.
    outcome::Result<QByteArray, Problem> read(const char *name, qint64 maxSize) const;

private:
    QByteArray m_data; // libzip reads it in place
    zip *m_zip = nullptr;
};

// Whether the bytes start as a zip archive does, empty ones included.
bool looksLikeZip(const QByteArray &data);

} // namespace exercise
