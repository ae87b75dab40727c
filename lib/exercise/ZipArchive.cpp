// SPDX-License-Identifier: GPL-3.0-or-later
#include "ZipArchive.h"

#include <zip.h>

#include <optional>

namespace exercise {

namespace {

// Document XML deflates to somewhere between a fifth and a fiftieth of its size; far more than
// that only comes from filler made to be inflated. Small entries are never refused.
constexpr quint64 MaxRatio = 200;
// In bytes: entries of up to 1 MiB skip the ratio check.
constexpr quint64 RatioExempt = 1024 * 1024;
constexpr qint64 ReadChunk = 256 * 1024;

} // namespace

ZipArchive::ZipArchive(const QByteArray &data)
    : m_data(data)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer, which stays owned by m_data. m_data must
    // therefore stay unchanged for as long as m_zip is open.
    zip_source_t *source = zip_source_buffer_create(m_data.constData(), zip_uint64_t(m_data.size()), 0, &error);
    if (source) {
        m_zip = zip_open_from_source(source, ZIP_RDONLY, &error);
        // A successful open hands the source over to m_zip; after a failed one it still belongs to
        // this code and has to be freed here.
        if (!m_zip)
            zip_source_free(source);
    }
    zip_error_fini(&error);
}

ZipArchive::~ZipArchive()
{
    // Closes the archive without writing anything. This runs before m_data is destroyed, so libzip
    // never outlives its bytes.
    if (m_zip)
        zip_discard(m_zip);
}

bool ZipArchive::contains(const char *name) const
{
    // Names match regardless of case, as in read(). An archive that did not open contains nothing.
    return m_zip && zip_name_locate(m_zip, name, ZIP_FL_NOCASE) >= 0;
}

outcome::Result<QByteArray, ZipArchive::Problem> ZipArchive::read(const char *name, qint64 maxSize) const
{
    using Entry = outcome::Result<QByteArray, Problem>;
    if (!m_zip)
        return Entry::failed(Problem::Damaged);
    const zip_int64_t index = zip_name_locate(m_zip, name, ZIP_FL_NOCASE);
    if (index < 0)
        return Entry::failed(Problem::Missing);

    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &stat) != 0)
        return Entry::failed(Problem::Damaged);
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        return Entry::failed(Problem::Encrypted);
    // Both sizes are needed by the checks below, so an entry lacking either counts as damaged.
    if (!(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_COMP_SIZE))
        return Entry::failed(Problem::Damaged);
    // maxSize must not be negative, since the cast would turn it into a huge limit.
    if (stat.size > zip_uint64_t(maxSize))
        return Entry::failed(Problem::TooLarge);
    // Dividing avoids the overflow that multiplying comp_size could cause. With 1 MiB compressed,
    // a declared 300 MiB gives 1.5 MiB and is refused, while 150 MiB gives 0.75 MiB and passes.
    if (stat.size > RatioExempt && stat.size / MaxRatio > stat.comp_size)
        return Entry::failed(Problem::OverCompressed);

    zip_file_t *file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!file) {
        const int code = zip_error_code_zip(zip_get_error(m_zip));
        return Entry::failed(code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD ? Problem::Encrypted
                                                                                   : Problem::Damaged);
    }
    // The size comes from the archive's own directory, so it is only a promise: the reading
    // stops at the limit whatever the data says.
    QByteArray bytes;
    // The declared size has already been held to maxSize, so it cannot force a larger reservation.
    bytes.reserve(qsizetype(stat.size));
    std::optional<Problem> problem;
    while (true) {
        const qsizetype before = bytes.size();
        // Asks for up to one byte past the limit, to tell an entry of exactly maxSize from a
        // longer one. With maxSize 10 the first request is 11 bytes; if 10 arrive, the next asks
        // for 1, and getting 0 means the end. The request is never below 1, because the loop stops
        // once the limit is passed.
        const qint64 wanted = qMin(ReadChunk, maxSize + 1 - before);
        bytes.resize(before + qsizetype(wanted));
        const zip_int64_t got = zip_fread(file, bytes.data() + before, zip_uint64_t(wanted));
        if (got < 0) {
            problem = Problem::Damaged;
            break;
        }
        // Drops the part of the chunk that was not filled, so size() counts only real bytes.
        bytes.resize(before + qsizetype(got));
        if (bytes.size() > maxSize) {
            problem = Problem::TooLarge;
            break;
        }
        if (got == 0)
            break;
    }
    // The file is closed on every way out of the loop, and a problem found while reading takes
    // precedence over one from closing.
    if (zip_fclose(file) != 0 && !problem)
        problem = Problem::Damaged;
    if (problem)
        return Entry::failed(*problem);
    return bytes;
}

bool looksLikeZip(const QByteArray &data)
{
    // The second signature is the end-of-directory record, with which an archive without entries
    // begins. Only the first four bytes are looked at, so a match does not prove the archive will
    // open.
    return data.startsWith("PK\x03\x04") || data.startsWith("PK\x05\x06");
}

} // namespace exercise
