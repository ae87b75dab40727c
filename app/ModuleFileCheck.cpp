// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModuleFileCheck.h"

#include <QDir>

#include <elf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace modulecheck {

namespace {

// Decides whether an open file is the module built together with this program, and words the
// refusal when it is not. The file's status is judged first, then its bytes are read once into
// memory, and the ELF headers, build ID and version are all taken from that copy. Only a matching
// build ID accepts the file; the version merely chooses between the last messages.
outcome::Result<> refused(const QString &reason)
{
    return outcome::Result<>::failed(reason);
}

QByteArray readWhole(int descriptor, qint64 size)
{
    // The bytes start uninitialised, so a read that stops early returns an empty array, never a
    // partly filled one.
    QByteArray bytes(size, Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        // pread may deliver less than asked, hence the loop; it leaves the descriptor's own
        // position alone.
        const ssize_t read = ::pread(descriptor, bytes.data() + done, size_t(size - done), done);
        if (read <= 0)
            return {};
        done += read;
    }
    return bytes;
}

template <typename T>
bool at(const QByteArray &bytes, quint64 offset, T &value)
{
    // Comparing offset first keeps the subtraction from wrapping: a 64-byte header at offset 0 of
    // a 40-byte file fails as 64 > 40.
    if (offset > quint64(bytes.size()) || sizeof(T) > quint64(bytes.size()) - offset)
        return false;
    // Copied out because an offset taken from the file need not be aligned for T.
    std::memcpy(&value, bytes.constData() + offset, sizeof(T));
    return true;
}

// How long the file must be by its own headers; 0 when they are not those of an ELF library
// of this machine.
quint64 extentOf(const QByteArray &bytes, Elf64_Ehdr &header)
{
    if (!at(bytes, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0
        || header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_type != ET_DYN || header.e_phentsize != sizeof(Elf64_Phdr)
        || header.e_machine != EM_X86_64)
        return 0;
    // The ends of both header tables count too, so a file cut inside a table comes out too short
    // even though its missing entries are skipped below.
    quint64 extent = header.e_phoff + quint64(header.e_phnum) * sizeof(Elf64_Phdr);
    extent = std::max<quint64>(extent, header.e_shoff + quint64(header.e_shnum) * header.e_shentsize);
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        if (at(bytes, header.e_phoff + quint64(i) * sizeof(Elf64_Phdr), segment))
            extent = std::max<quint64>(extent, segment.p_offset + segment.p_filesz);
    }
    if (header.e_shentsize == sizeof(Elf64_Shdr)) {
        for (int i = 0; i < header.e_shnum; ++i) {
            Elf64_Shdr section;
            // A SHT_NOBITS section such as .bss has a size but takes no bytes in the file.
            if (at(bytes, header.e_shoff + quint64(i) * sizeof(Elf64_Shdr), section) && section.sh_type != SHT_NOBITS)
                extent = std::max<quint64>(extent, section.sh_offset + section.sh_size);
        }
    }
    return extent;
}

QByteArray buildIdOf(const QByteArray &bytes, const Elf64_Ehdr &header)
{
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        if (!at(bytes, header.e_phoff + quint64(i) * sizeof(Elf64_Phdr), segment) || segment.p_type != PT_NOTE)
            continue;
        quint64 offset = segment.p_offset;
        const quint64 end = segment.p_offset + segment.p_filesz;
        Elf64_Nhdr note;
        while (offset < end && at(bytes, offset, note)) {
            // Name and description are each padded to 4 bytes: with a 12-byte note header at 512,
            // a 4-byte name starts at 524, a 20-byte description at 528 and the next note at 548.
            const auto aligned = [](quint64 size) { return (size + 3) & ~quint64(3); };
            const quint64 name = offset + sizeof(note);
            const quint64 description = name + aligned(note.n_namesz);
            if (description + note.n_descsz > quint64(bytes.size()))
                break;
            // The name's 4 bytes include its closing NUL. The result is lower-case hex, the form
            // expectedBuildId has to be in.
            if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4
                && std::memcmp(bytes.constData() + name, "GNU", 4) == 0)
                return bytes.mid(qsizetype(description), qsizetype(note.n_descsz)).toHex();
            offset = description + aligned(note.n_descsz);
        }
    }
    return {};
}

QString versionOf(const QByteArray &bytes)
{
    const qsizetype marker = bytes.indexOf(VersionMarker);
    if (marker < 0)
        return {};
    // sizeof counts the marker's closing NUL, which is taken off so that the version starts right
    // behind the marker's text.
    const qsizetype start = marker + qsizetype(sizeof(VersionMarker)) - 1;
    const qsizetype end = bytes.indexOf('\0', start);
    constexpr qsizetype LongestVersion = 20;
    if (end < 0 || end - start > LongestVersion)
        return {};
    return QString::fromLatin1(bytes.mid(start, end - start));
}

} // namespace

outcome::Result<> check(int descriptor, const QString &path, const QByteArray &expectedBuildId,
                        const QString &programVersion)
{
    const QString name = QDir::toNativeSeparators(path);
    // Status and contents both come from the descriptor, so they concern the same file even if
    // path names another by now; path serves the messages only.
    struct stat status;
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        return refused(QStringLiteral("нет файла %1.").arg(name));
    if (status.st_uid != 0 && status.st_uid != ::getuid())
        return refused(QStringLiteral("файл %1 принадлежит другому пользователю.").arg(name));
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return refused(QStringLiteral("файл %1 может изменить не только его владелец.").arg(name));
    // Checked before readWhole allocates a buffer of this size.
    if (status.st_size > MaxModuleBytes)
        return refused(QStringLiteral("файл %1 слишком велик для модуля программы.").arg(name));
    const QByteArray bytes = readWhole(descriptor, status.st_size);
    if (bytes.size() != status.st_size)
        return refused(QStringLiteral("файл %1 не читается.").arg(name));
    Elf64_Ehdr header;
    const quint64 extent = extentOf(bytes, header);
    if (extent == 0)
        return refused(QStringLiteral("файл %1 не является модулем программы.").arg(name));
    if (quint64(bytes.size()) < extent)
        return refused(QStringLiteral("файл %1 обрезан: в нём %2 байт из %3.").arg(name).arg(bytes.size()).arg(extent));
    if (buildIdOf(bytes, header) == expectedBuildId)
        return outcome::Result<>::done();
    const QString version = versionOf(bytes);
    if (version.isEmpty())
        return refused(QStringLiteral("файл %1 не является модулем этой программы.").arg(name));
    if (version != programVersion)
        return refused(
            QStringLiteral("файл %1 — модуль версии %2, а программа версии %3.").arg(name, version, programVersion));
    return refused(QStringLiteral("файл %1 — модуль другой сборки версии %2.").arg(name, version));
}

} // namespace modulecheck
