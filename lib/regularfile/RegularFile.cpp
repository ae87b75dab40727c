// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegularFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace regularfile {

namespace {

// Reads a whole regular file into memory under a size limit. The path is opened once, and type,
// size and contents all come from that one descriptor, which a small owner object closes on every
// return. Failures carry a kind and, where a system call failed, the text for its errno.
constexpr qint64 ReadChunk = 64 * 1024;

class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Not copyable, since two owners would close the same descriptor twice.
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// An error of 0 means that no system call failed, and leaves the system's words empty.
outcome::Result<QByteArray, Problem> failure(Problem::Kind kind, int error = 0)
{
    return outcome::Result<QByteArray, Problem>::failed({kind, error != 0 ? qt_error_string(error) : QString()});
}

} // namespace

outcome::Result<QByteArray, Problem> read(const QString &path, qint64 maxSize)
{
    const QByteArray name = QFile::encodeName(path);
    int fd;
    do {
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return failure(errno == ENOENT || errno == ENOTDIR ? Problem::Kind::Missing : Problem::Kind::Unreadable, errno);
    const Descriptor file(fd);
    struct stat status;
    if (::fstat(file.get(), &status) != 0)
        return failure(Problem::Kind::Unreadable, errno);
    if (!S_ISREG(status.st_mode))
        return failure(Problem::Kind::NotAFile);
    // An early refusal before any memory is reserved; the loop below checks again, as the size can
    // change after fstat().
    if (status.st_size > maxSize)
        return failure(Problem::Kind::TooLarge);

    QByteArray bytes;
    bytes.reserve(qsizetype(status.st_size));
    while (true) {
        // One byte beyond the limit is asked for, so that growth shows: with maxSize 10, an 11th
        // byte means TooLarge. As larger sizes return at once, room is at least 1 here and a read
        // of 0 bytes can only mean the end.
        const qint64 room = maxSize + 1 - bytes.size();
        const qsizetype start = bytes.size();
        const qint64 chunk = qMin(room, ReadChunk);
        bytes.resize(start + qsizetype(chunk));
        const ssize_t got = ::read(file.get(), bytes.data() + start, std::size_t(chunk));
        if (got < 0 && errno == EINTR) {
            // Takes back the space added for the interrupted read, so the retry starts at the same
            // offset.
            bytes.resize(start);
            continue;
        }
        if (got < 0)
            return failure(Problem::Kind::Unreadable, errno);
        bytes.resize(start + qsizetype(got));
        if (bytes.size() > maxSize)
            return failure(Problem::Kind::TooLarge);
        if (got == 0)
            break;
    }
    return bytes;
}

} // namespace regularfile
