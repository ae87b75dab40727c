/*
 * Turns a Hunspell dictionary, a .dic word list with its .aff companion, into a WordList for one
 * keyboard layout. filesFor names the pair, read loads both, and parse decodes the .dic with the
 * encoding named in the .aff, then adds the start of each entry, without its flags. The affix
 * rules themselves are not applied. Failure is an empty optional with a message in *problem, which
 * is written unchecked and so must not be null.
 */
#include "HunspellDictionary.h"

#include <QFile>
#include <QStringDecoder>

namespace training::hunspell {
namespace {

const QLatin1String DefaultEncoding("ISO8859-1");
// Hunspell's names of the Windows code pages; Qt knows them as windows-NNNN.
const QLatin1String HunspellWindowsPrefix("microsoft-cp");

// An empty file is a success with no bytes, so callers test the optional and not the array.
std::optional<QByteArray> readFile(const QString &path, QString *problem)
{
    QFile file(path);
    if (!file.exists()) {
        *problem = QStringLiteral("Нет файла словаря %1").arg(path);
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = QStringLiteral("Не удалось прочитать %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    // readAll returns what it got even when it breaks off, so the error state alone tells a
    // partial read from a whole one.
    if (file.error() != QFileDevice::NoError) {
        *problem = QStringLiteral("Не удалось прочитать %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return bytes;
}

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

DictionaryFiles filesFor(Language language, const QString &folder)
{
    // Every language but Russian gets the en_US files; a new one needs its own case here.
    const QString stem = folder + (language == Language::Russian ? QStringLiteral("/ru_RU") : QStringLiteral("/en_US"));
    return {stem + QStringLiteral(".dic"), stem + QStringLiteral(".aff")};
}

QByteArray encodingOf(const QByteArray &affixFile)
{
    qsizetype lineStart = 0;
    while (lineStart < affixFile.size()) {
        qsizetype lineEnd = affixFile.indexOf('\n', lineStart);
        if (lineEnd < 0)
            lineEnd = affixFile.size();
        // simplified drops a trailing \r and turns tabs into single spaces, so "SET\tUTF-8\r"
        // matches too.
        const QByteArray line = affixFile.mid(lineStart, lineEnd - lineStart).simplified();
        if (line.startsWith("SET ")) {
            QByteArray name = line.mid(4);
            const qsizetype space = name.indexOf(' ');
            if (space >= 0)
                name.truncate(space);
            // The prefix matches in any case: "microsoft-cp1251" loses 12 characters and becomes
            // "windows-1251".
            if (name.toLower().startsWith(HunspellWindowsPrefix.data()))
                name = "windows-" + name.mid(HunspellWindowsPrefix.size());
            return name;
        }
        lineStart = lineEnd + 1;
    }
    return QByteArray(DefaultEncoding.data(), DefaultEncoding.size());
}

std::optional<WordList> parse(const QByteArray &dic, const QByteArray &aff, const LayoutCharacters &layout,
                              QString *problem)
{
    const QByteArray encoding = encodingOf(aff);
    QStringDecoder decoder(encoding.constData());
    if (!decoder.isValid()) {
        *problem = QStringLiteral("Кодировка словаря %1 не поддерживается").arg(QString::fromLatin1(encoding));
        return std::nullopt;
    }
    QString text = decoder.decode(dic);
    // A byte order mark left in front of the count would make the number unreadable.
    if (text.startsWith(QChar(QChar::ByteOrderMark)))
        text.remove(0, 1);

    // The first line holds the number of entries; anything else there is not a dictionary.
    qsizetype position = text.indexOf(QLatin1Char('\n'));
    bool isCount = false;
    // The count only proves the format; the loop below runs to the end of the text whatever it
    // says.
    const qint64 count = QStringView(text).left(position < 0 ? text.size() : position).trimmed().toLongLong(&isCount);
    if (!isCount || count < 0) {
        *problem = QStringLiteral("Файл словаря не начинается с числа слов");
        return std::nullopt;
    }

    WordList words(layout);
    const QChar *const begin = text.constData();
    const qsizetype size = text.size();
    // position is the line break before the next entry. In "3\nдом/A\nкот" it is 1, the word spans
    // 2 to 4, and the search from the slash at 5 finds the next break at 7. After "кот" it becomes
    // -1 and the loop ends.
    while (position >= 0 && position < size) {
        const qsizetype start = position + 1;
        qsizetype end = start;
        while (end < size && begin[end] != QLatin1Char('\n') && !isEntryEnd(begin[end]))
            ++end;
        words.add(QStringView(begin + start, end - start));
        position = text.indexOf(QLatin1Char('\n'), end);
    }
    words.squeeze();
    if (words.size() < MinimumWords) {
        *problem = QStringLiteral("В словаре нет слов из букв раскладки");
        return std::nullopt;
    }
    return words;
}

std::optional<WordList> read(const DictionaryFiles &files, const LayoutCharacters &layout, QString *problem)
{
    // The .aff goes first, so its message is the one reported when both files are missing.
    const std::optional<QByteArray> aff = readFile(files.aff, problem);
    if (!aff)
        return std::nullopt;
    const std::optional<QByteArray> dic = readFile(files.dic, problem);
    if (!dic)
        return std::nullopt;
    return parse(*dic, *aff, layout, problem);
}

} // namespace training::hunspell
