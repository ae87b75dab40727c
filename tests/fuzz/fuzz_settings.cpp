// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the settings file: any bytes as Settings.ini. Read and written back
// unchanged they must give the same bytes; each update must read back as written and leave
// every other line of the file as it was.

#include "IniFile.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr qsizetype MaxNamesFromFile = 4;
constexpr int MaxUpdates = 16;
constexpr qsizetype MaxValueFromFile = 48;

const QByteArray Utf8Bom = "\xEF\xBB\xBF";

[[noreturn]] void fail(const char *what, const QString &section, const QString &key)
{
    std::fprintf(stderr, "%s (section \"%s\", key \"%s\")\n", what, section.toUtf8().constData(),
                 key.toUtf8().constData());
    std::abort();
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isBlankByte(char c)
{
    return c == ' ' || c == '\t';
}

QByteArray trimBlanks(QByteArray text)
{
    while (!text.isEmpty() && isBlankByte(text.front()))
        text.remove(0, 1);
    while (!text.isEmpty() && isBlankByte(text.back()))
        text.chop(1);
    return text;
}

// The file's lines with their breaks, split the simplest way, independently of IniFile.
QList<QByteArray> splitLines(const QByteArray &data)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < data.size()) {
        const qsizetype newline = data.indexOf('\n', start);
        const qsizetype end = newline < 0 ? data.size() : newline + 1;
        lines.append(data.mid(start, end - start));
        start = end;
    }
    return lines;
}

QByteArray lineBreakOf(const QByteArray &line)
{
    if (line.endsWith("\r\n"))
        return "\r\n";
    return line.endsWith('\n') ? QByteArray("\n") : QByteArray();
}

QByteArray textOf(const QByteArray &line)
{
    return line.left(line.size() - lineBreakOf(line).size());
}

// Lines the file adds follow its first line break; a file without one gets CR LF.
QByteArray addedLineBreak(const QByteArray &data)
{
    const qsizetype newline = data.indexOf('\n');
    if (newline > 0 && data.at(newline - 1) == '\r')
        return "\r\n";
    return newline >= 0 ? QByteArray("\n") : QByteArray("\r\n");
}

// Names a caller can ask for: one line each, and a key that reads as a key when written.
bool isUsableSection(const QString &name)
{
    return !name.contains(u'\r') && !name.contains(u'\n');
}

bool isUsableKey(const QString &name)
{
    const QString trimmed = name.trimmed();
    return isUsableSection(name) && !name.contains(u'=') && !trimmed.startsWith(u';') && !trimmed.startsWith(u'#')
           && !trimmed.startsWith(u'[');
}

struct Names
{
    QStringList sections;
    QStringList keys;
};

// Sections and keys as the file spells them, so that updates of existing lines are tried.
Names namesIn(const QByteArray &data)
{
    Names names;
    const QList<QByteArray> lines = splitLines(data);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray text = textOf(lines.at(i));
        if (i == 0 && text.startsWith(Utf8Bom))
            text.remove(0, Utf8Bom.size());
        const QByteArray trimmed = trimBlanks(text);
        if (trimmed.size() >= 2 && trimmed.startsWith('[') && trimmed.endsWith(']')) {
            const QString name = QString::fromUtf8(trimBlanks(trimmed.mid(1, trimmed.size() - 2)));
            if (names.sections.size() < MaxNamesFromFile && isUsableSection(name) && !names.sections.contains(name))
                names.sections.append(name);
            continue;
        }
        const qsizetype separator = trimmed.indexOf('=');
        if (separator < 0)
            continue;
        const QString name = QString::fromUtf8(trimBlanks(trimmed.left(separator)));
        if (names.keys.size() < MaxNamesFromFile && isUsableKey(name) && !names.keys.contains(name))
            names.keys.append(name);
    }
    names.sections << QStringLiteral("General") << QStringLiteral("Новый раздел");
    names.keys << QStringLiteral("Beep") << QStringLiteral("НовыйКлюч");
    return names;
}

// A value the file gives back exactly: no line break, no blanks around it, not in quotes.
QString plainValue(QString value)
{
    value.replace(u'\r', u'_');
    value.replace(u'\n', u'_');
    while (true) {
        while (!value.isEmpty() && isBlank(value.front()))
            value.remove(0, 1);
        while (!value.isEmpty() && isBlank(value.back()))
            value.chop(1);
        if (value.size() < 2 || !value.startsWith(u'"') || !value.endsWith(u'"'))
            return value;
        value.chop(1);
    }
}

QStringList valuesFor(const QByteArray &data)
{
    return {
        QStringLiteral("1"),
        QString(),
        QStringLiteral("Пальцеход"),
        QStringLiteral("a=b=c"),
        QStringLiteral("[General]"),
        QStringLiteral("; not a comment"),
        QStringLiteral("\"half"),
        QStringLiteral("tab\tinside"),
        QString::fromUtf8("nul\0inside", 10),
        QStringLiteral("$8000000F"),
        plainValue(QString::fromUtf8(data.left(MaxValueFromFile))),
    };
}

// Only the updated key's line may differ, or the key's line (after its section's header, when
// the section is new) is added; a last line without a break gets one before anything added,
// and reads as the same text with it.
void checkOnlyTheUpdateChanged(const QByteArray &before, const QByteArray &after, bool keyExisted,
                               const QByteArray &lineBreak, const QString &section, const QString &key,
                               const QString &value)
{
    const QList<QByteArray> oldLines = splitLines(before);
    const QList<QByteArray> newLines = splitLines(after);
    qsizetype prefix = 0;
    while (prefix < oldLines.size() && prefix < newLines.size() && oldLines[prefix] == newLines[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < oldLines.size() - prefix && suffix < newLines.size() - prefix
           && oldLines[oldLines.size() - 1 - suffix] == newLines[newLines.size() - 1 - suffix])
        ++suffix;
    const QList<QByteArray> removed = oldLines.mid(prefix, oldLines.size() - prefix - suffix);
    QList<QByteArray> added = newLines.mid(prefix, newLines.size() - prefix - suffix);

    if (keyExisted) {
        if (removed.size() != added.size() || removed.size() > 1)
            fail("an update of an existing key changed other lines", section, key);
        if (removed.isEmpty())
            return;
        const QByteArray &old = removed.first();
        const qsizetype separator = old.indexOf('=');
        if (separator < 0 || added.first() != old.left(separator + 1) + value.toUtf8() + lineBreakOf(old))
            fail("an update of an existing key rewrote more than its value", section, key);
        return;
    }

    if (removed.size() > 1)
        fail("adding a key changed other lines", section, key);
    if (removed.size() == 1) {
        // The old last line, now with a break: the same bytes first, and the same text when read.
        const QByteArray &old = removed.first();
        const bool wasUnterminatedLast = prefix == oldLines.size() - 1 && lineBreakOf(old).isEmpty();
        if (!wasUnterminatedLast || added.isEmpty() || !added.first().startsWith(old) || textOf(added.first()) != old
            || lineBreakOf(added.first()).isEmpty())
            fail("adding a key changed a line other than giving the last one its break", section, key);
        added.removeFirst();
    }
    const QByteArray keyLine = key.trimmed().toUtf8() + '=' + value.toUtf8() + lineBreak;
    const QByteArray header = '[' + section.trimmed().toUtf8() + ']' + lineBreak;
    if (added != QList<QByteArray>{keyLine} && added != QList<QByteArray>{header, keyLine})
        fail("adding a key added something else", section, key);
}

QString nameKey(const QString &section, const QString &key)
{
    return section.trimmed().toCaseFolded() + QChar(0) + key.trimmed().toCaseFolded();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // No copy: the reader sees exactly the fuzzer's buffer, so a read past its end is caught.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    settings::IniFile file = settings::IniFile::fromBytes(bytes);
    if (file.toBytes() != bytes)
        fail("the file read and written back is not the same bytes", QString(), QString());

    const Names names = namesIn(bytes);
    for (const QString &section : names.sections) {
        for (const QString &key : names.keys)
            file.readInteger(section, key, 0);
    }

    const QStringList values = valuesFor(bytes);
    const QByteArray lineBreak = addedLineBreak(bytes);
    struct Written
    {
        QString section;
        QString key;
        QString value;
    };
    QHash<QString, Written> written;
    int updates = 0;
    for (qsizetype s = 0; s < names.sections.size() && updates < MaxUpdates; ++s) {
        for (qsizetype k = 0; k < names.keys.size() && updates < MaxUpdates; ++k, ++updates) {
            const QString &section = names.sections.at(s);
            const QString &key = names.keys.at((k + s) % names.keys.size());
            const QString &value = values.at((qsizetype(size) + updates) % values.size());

            const QByteArray before = file.toBytes();
            const bool keyExisted = file.readString(section, key).has_value();
            file.writeString(section, key, value);
            if (file.readString(section, key) != value)
                fail("the value written does not read back", section, key);
            checkOnlyTheUpdateChanged(before, file.toBytes(), keyExisted, lineBreak, section, key, value);
            written.insert(nameKey(section, key), {section, key, value});
        }
    }

    // Every update still holds after the later ones, and in the file as saved and read again.
    const settings::IniFile saved = settings::IniFile::fromBytes(file.toBytes());
    for (const Written &update : std::as_const(written)) {
        if (file.readString(update.section, update.key) != update.value)
            fail("a later update changed an earlier one", update.section, update.key);
        if (saved.readString(update.section, update.key) != update.value)
            fail("an update does not read back from the saved file", update.section, update.key);
    }
    return 0;
}
