// SPDX-License-Identifier: GPL-3.0-or-later
#include "HunspellDictionary.h"

#include "RegularFile.h"

#include <QDir>
#include <QStringDecoder>

namespace training::hunspell {
namespace {

const QLatin1String DefaultEncoding("ISO8859-1");
// Hunspell's names of the Windows code pages; Qt knows them as windows-NNNN.
const QLatin1String HunspellWindowsPrefix("microsoft-cp");

using Words = outcome::Result<WordList, Problem>;
using FileBytes = outcome::Result<QByteArray, Problem>;

// Turns each kind of read failure into a message naming the path. Only a file that does not exist
// sets the missing flag.
FileBytes readFile(const QString &path)
{
    const QString shownPath = QDir::toNativeSeparators(path);
    outcome::Result<QByteArray, regularfile::Problem> file = regularfile::read(path, MaxFileSize);
    if (file)
        return std::move(file).value();
    switch (file.reason().kind) {
    case regularfile::Problem::Kind::Missing:
        return FileBytes::failed({QStringLiteral("Нет файла словаря %1").arg(shownPath), true});
    case regularfile::Problem::Kind::NotAFile:
        return FileBytes::failed({QStringLiteral("Словарь %1 не является обычным файлом").arg(shownPath)});
    case regularfile::Problem::Kind::TooLarge:
        return FileBytes::failed(
            {QStringLiteral("Словарь %1 больше %2 МБ").arg(shownPath).arg(MaxFileSize / (1024 * 1024))});
    // Leaves the switch for the general message below, the one that carries the system's own
    // words.
    case regularfile::Problem::Kind::Unreadable:
        break;
    }
    return FileBytes::failed({QStringLiteral("Не удалось прочитать %1: %2").arg(shownPath, file.reason().systemWords)});
}

// The word of an entry stops at its flags or at white space: "word/AB" gives "word". The newline
// is tested by the caller.
bool isEntryEnd(QChar character)
{
    return character == QLatin1Char('/') || character == QLatin1Char('\t') || character == QLatin1Char(' ')
           || character == QLatin1Char('\r');
}

} // namespace

QString systemFolder()
{
    return QStringLiteral("/usr/share/hunspell");
}

// Only builds the names; whether the files exist shows when read() opens them. Any language but
// Russian gets en_US.
DictionaryFiles filesFor(Language language, const QString &folder)
{
    const QString stem = folder + (language == Language::Russian ? QStringLiteral("/ru_RU") : QStringLiteral("/en_US"));
    return {stem + QStringLiteral(".dic"), stem + QStringLiteral(".aff")};
}

// Works on the raw bytes, because the encoding must be known before anything can be decoded. The
// first SET line with a name decides.
QByteArray encodingOf(const QByteArray &affixFile)
{
    qsizetype lineStart = 0;
    while (lineStart < affixFile.size()) {
        qsizetype lineEnd = affixFile.indexOf('\n', lineStart);
        if (lineEnd < 0)
            lineEnd = affixFile.size();
        // Simplifying removes indentation, repeated spaces and a carriage return, so the name can
        // be cut out at fixed places.
        const QByteArray line = affixFile.mid(lineStart, lineEnd - lineStart).simplified();
        if (line.startsWith("SET ")) {
            QByteArray name = line.mid(4);
            const qsizetype space = name.indexOf(' ');
            if (space >= 0)
                name.truncate(space);
            // For example, "microsoft-cp1251" becomes "windows-1251". The prefix is matched in any
            // case.
            if (name.toLower().startsWith(HunspellWindowsPrefix.data()))
                name = "windows-" + name.mid(HunspellWindowsPrefix.size());
            return name;
        }
        lineStart = lineEnd + 1;
    }
    return QByteArray(DefaultEncoding.data(), DefaultEncoding.size());
}

Words parse(const QByteArray &dic, const QByteArray &aff, const LayoutCharacters &layout)
{
    const QByteArray encoding = encodingOf(aff);
    QStringDecoder decoder(encoding.constData());
    if (!decoder.isValid())
        return Words::failed(
            {QStringLiteral("Кодировка словаря %1 не поддерживается").arg(QString::fromLatin1(encoding))});
    QString text = decoder.decode(dic);
    // A byte order mark left in front would keep the count from being read as a number.
    if (text.startsWith(QChar(QChar::ByteOrderMark)))
        text.remove(0, 1);

    // The first line holds the number of entries; anything else there is not a dictionary.
    qsizetype position = text.indexOf(QLatin1Char('\n'));
    bool isCount = false;
    // The count only proves the format; it is not compared with the entries found. Text without a
    // newline is taken whole as the count, and then no entries follow.
    const qint64 count = QStringView(text).left(position < 0 ? text.size() : position).trimmed().toLongLong(&isCount);
    if (!isCount || count < 0)
        return Words::failed({QStringLiteral("Файл словаря не начинается с числа слов")});

    WordList words(layout);
    // The loop passes views into this buffer, so text must not change until it ends.
    const QChar *const begin = text.constData();
    const qsizetype size = text.size();
    // Position stands on the newline before the next entry. The search for the following one
    // starts at the end of the word and so skips the flags.
    while (position >= 0 && position < size) {
        const qsizetype start = position + 1;
        qsizetype end = start;
        while (end < size && begin[end] != QLatin1Char('\n') && !isEntryEnd(begin[end]))
            ++end;
        words.add(QStringView(begin + start, end - start));
        position = text.indexOf(QLatin1Char('\n'), end);
    }
    words.squeeze();
    if (words.size() < MinimumWords)
        return Words::failed({QStringLiteral("В словаре нет слов из букв раскладки")});
    return words;
}

// The affix file is read first, since parse() needs its encoding; when both files are missing, it
// is the one reported.
Words read(const DictionaryFiles &files, const LayoutCharacters &layout)
{
    const FileBytes aff = readFile(files.aff);
    if (!aff)
        return aff.failedAs<WordList>();
    const FileBytes dic = readFile(files.dic);
    if (!dic)
        return dic.failedAs<WordList>();
    Words parsed = parse(*dic, *aff, layout);
    // parse() sees only bytes, so the path of the dictionary is added to its message here.
    if (!parsed)
        return Words::failed(
            {QStringLiteral("%1 (%2)").arg(parsed.reason().message, QDir::toNativeSeparators(files.dic)),
             parsed.reason().missing});
    return parsed;
}

} // namespace training::hunspell
