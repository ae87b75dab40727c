// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace settings {

// An ini file kept line by line, so that updating one key leaves every other byte of the file
// (other sections and keys, comments, blank lines, their order) exactly as it was.
// Section and key names compare case-insensitively, as in the usual ini form.
class IniFile
{
public:
    IniFile() = default;
    static IniFile fromBytes(const QByteArray &data);
    QByteArray toBytes() const;

    // The value of the first matching key, trimmed; nullopt when the key or section is missing.
    std::optional<QString> readString(const QString &section, const QString &key) const;
    // Integer value: decimal, or hexadecimal with a "$" or "0x" prefix; the default otherwise.
    qint64 readInteger(const QString &section, const QString &key, qint64 defaultValue) const;

    // Replaces the first matching key's value in place, or adds the key at the end of the
    // section, or adds the section at the end of the file. The value is written as one line.
    void writeString(const QString &section, const QString &key, const QString &value);

    // Removes every section of that name with its keys and comments; the blank lines that
    // separated it from the next section and everything else stay as they were.
    void removeSection(const QString &section);

    // Larger settings files are refused rather than read into memory.
    static constexpr qint64 MaxFileSize = qint64(64) * 1024 * 1024;

    // A missing file reads as empty. Errors ("Cannot open file <path>") only come from files
    // that exist and cannot be read, are no regular file (a named pipe, a folder) or are
    // larger than MaxFileSize.
    static outcome::Result<IniFile> load(const QString &path);
    // Atomic; the error is "Unable to write to <path>".
    outcome::Result<> save(const QString &path) const;

private:
    // Each line keeps its own break ("\r\n", "\n", or nothing for an unterminated last line),
    // so files with mixed breaks come back unchanged.
    struct Line
    {
        QByteArray text;
        QByteArray lineBreak;
    };

    QByteArray parsedText(qsizetype index) const;
    qsizetype findKeyLine(const QString &section, const QString &key) const;
    qsizetype findSectionHeader(const QString &section) const;
    qsizetype insertionPointInSection(qsizetype headerIndex) const;
    void insertLine(qsizetype index, const QByteArray &text);

    QList<Line> m_lines;
    // Used for lines this class adds: the file's own style, CRLF for a new file.
    QByteArray m_lineBreak = "\r\n";
};

} // namespace settings
