// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrequencyTable.h"
#include "HunspellDictionary.h"
#include "LayoutCharacters.h"
#include "LineGenerator.h"
#include "Trainer.h"
#include "TrigramTable.h"
#include "VocabularyLoader.h"
#include "Weakness.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <random>

using keyboard::Layout;
using training::KeyFigures;
using training::Weakness;
using training::WordSource;
using training::WordTables;
using Figures = std::map<QChar, KeyFigures>;

// Qt Test keeps the values of a data table in QVariant, so the non-Qt types used in addColumn()
// and QFETCH need a metatype. The declarations specialise a template of Qt and therefore stand at
// global scope. Figures is declared by its alias because the comma in std::map<QChar, KeyFigures>
// would split the macro's argument in two.
Q_DECLARE_METATYPE(keyboard::Layout)
Q_DECLARE_METATYPE(training::WordSource)
Q_DECLARE_METATYPE(Figures)
Q_DECLARE_METATYPE(std::optional<QChar>)

// What stands where a dictionary's file should be, besides the bytes a test writes.
enum class InPlace { Nothing, FolderForDic, NamedPipeForDic, NamedPipeForAff, DevZeroForDic, HugeDic };
// Declared before the anonymous namespace opens, since Q_DECLARE_METATYPE does not compile inside
// one. fallsBackToTrigrams() takes its column of this type.
Q_DECLARE_METATYPE(InPlace)

namespace {

// What the program's layouts type, written out key row by key row.
const QString RussianLower = QStringLiteral("ёйцукенгшщзхъфывапролджэячсмитьбю");
// Built from RussianLower at start-up. Objects of one source file are initialised in the order
// they are written, so RussianLower has to stay above this line; moved below it, the letters would
// still be empty here. The space at the end belongs to the set, because verifyShape() looks up
// each character of a line in it, spaces included.
const QString RussianCharacters = RussianLower + RussianLower.toUpper()
                                  + QStringLiteral("1234567890-=!\"№;%:?*()_+\\/., ");
// Also decides which English dictionary entries count as words: an entry with a capital, an
// apostrophe, a hyphen or an accent holds a character that is not in this string, and keptWords()
// drops it.
const QString EnglishLower = QStringLiteral("qwertyuiopasdfghjklzxcvbnm");
// Needs EnglishLower to be initialised first, as the Russian set needs its letters. The apostrophe
// and the hyphen are characters of the layout here though they are no letters of a word.
const QString EnglishCharacters = EnglishLower + EnglishLower.toUpper()
                                  + QStringLiteral("`1234567890-=[];'\\,./~!@#$%^&*()_+{}:\"|<>? ");

// Read by systemWords() for the expected words and handed to the trainer by trainerFor(). Both
// must name the same folder, or the lines would be checked against another dictionary than the one
// they were made from.
const QString SystemFolder = QStringLiteral("/usr/share/hunspell");

// A small Russian dictionary: ordinary words, some with "ж" and "щ", and entries that are no
// lower-case words of the layout (a name, a hyphenated word, Latin letters).
const QStringList RussianWords = {
    QStringLiteral("дом/AB"),   QStringLiteral("кот"),     QStringLiteral("мама/I"),  QStringLiteral("окно"),
    QStringLiteral("река/U"),   QStringLiteral("лес"),     QStringLiteral("поле"),    QStringLiteral("город"),
    QStringLiteral("вода"),     QStringLiteral("небо"),    QStringLiteral("книга/W"), QStringLiteral("стол"),
    QStringLiteral("рука"),     QStringLiteral("нога"),    QStringLiteral("голова"),  QStringLiteral("дорога"),
    QStringLiteral("солнце"),   QStringLiteral("ветер"),   QStringLiteral("снег"),    QStringLiteral("дерево"),
    QStringLiteral("трава"),    QStringLiteral("цветок"),  QStringLiteral("птица"),   QStringLiteral("рыба"),
    QStringLiteral("молоко"),   QStringLiteral("хлеб"),    QStringLiteral("сыр"),     QStringLiteral("чай"),
    QStringLiteral("сахар"),    QStringLiteral("утро"),    QStringLiteral("вечер"),   QStringLiteral("ночь"),
    QStringLiteral("день"),     QStringLiteral("неделя"),  QStringLiteral("месяц"),   QStringLiteral("год"),
    QStringLiteral("время"),    QStringLiteral("работа"),  QStringLiteral("школа"),   QStringLiteral("учитель"),
    QStringLiteral("ученик"),   QStringLiteral("тетрадь"), QStringLiteral("ручка"),   QStringLiteral("карандаш"),
    QStringLiteral("бумага"),   QStringLiteral("письмо"),  QStringLiteral("слово"),   QStringLiteral("буква"),
    QStringLiteral("строка"),   QStringLiteral("число"),   QStringLiteral("друг"),    QStringLiteral("брат"),
    QStringLiteral("сестра"),   QStringLiteral("отец"),    QStringLiteral("сын"),     QStringLiteral("дочь"),
    QStringLiteral("семья"),    QStringLiteral("улица"),   QStringLiteral("площадь"), QStringLiteral("мост"),
    QStringLiteral("парк"),     QStringLiteral("сад"),     QStringLiteral("огород"),  QStringLiteral("картошка"),
    QStringLiteral("яблоко"),   QStringLiteral("груша"),   QStringLiteral("вишня"),   QStringLiteral("ягода"),
    QStringLiteral("гриб"),     QStringLiteral("берег"),   QStringLiteral("море"),    QStringLiteral("остров"),
    QStringLiteral("гора"),     QStringLiteral("камень"),  QStringLiteral("песок"),   QStringLiteral("глина"),
    QStringLiteral("ёлка"),     QStringLiteral("белка"),   QStringLiteral("волк"),    QStringLiteral("лиса"),
    QStringLiteral("заяц"),     QStringLiteral("медведь"), QStringLiteral("собака"),  QStringLiteral("корова"),
    QStringLiteral("лошадь"),   QStringLiteral("курица"),  QStringLiteral("утка"),    QStringLiteral("гусь"),
    QStringLiteral("жук/A"),    QStringLiteral("жаба"),    QStringLiteral("ежик"),    QStringLiteral("лужа"),
    QStringLiteral("нож"),      QStringLiteral("кожа"),    QStringLiteral("жизнь"),   QStringLiteral("жара"),
    QStringLiteral("этаж"),     QStringLiteral("пожар"),   QStringLiteral("ножницы"), QStringLiteral("жёлудь"),
    QStringLiteral("фонарь"),   QStringLiteral("шарф"),    QStringLiteral("флаг"),    QStringLiteral("кофта"),
    QStringLiteral("щука"),     QStringLiteral("щит"),     QStringLiteral("роща"),    QStringLiteral("чаща"),
    QStringLiteral("овощи"),    QStringLiteral("щенок"),   QStringLiteral("плащ"),    QStringLiteral("ящик"),
    QStringLiteral("Москва/I"), QStringLiteral("из-за"),   QStringLiteral("email"),   QStringLiteral("Ира"),
};

// The last row holds the entries that must be left out: a capital, an apostrophe, an accented
// letter and a hyphen. The rows with "queen", "quiz", "lazy" and the like are there for the
// exercises on "q" and "z", which need words that carry those letters.
const QStringList EnglishWords = {
    QStringLiteral("house/SM"), QStringLiteral("cat"),      QStringLiteral("mother"),  QStringLiteral("window"),
    QStringLiteral("river"),    QStringLiteral("forest"),   QStringLiteral("field"),   QStringLiteral("town"),
    QStringLiteral("water"),    QStringLiteral("sky"),      QStringLiteral("book/S"),  QStringLiteral("table"),
    QStringLiteral("hand"),     QStringLiteral("foot"),     QStringLiteral("head"),    QStringLiteral("road"),
    QStringLiteral("sun"),      QStringLiteral("wind"),     QStringLiteral("snow"),    QStringLiteral("tree"),
    QStringLiteral("grass"),    QStringLiteral("flower"),   QStringLiteral("bird"),    QStringLiteral("fish"),
    QStringLiteral("milk"),     QStringLiteral("bread"),    QStringLiteral("cheese"),  QStringLiteral("tea"),
    QStringLiteral("sugar"),    QStringLiteral("morning"),  QStringLiteral("evening"), QStringLiteral("night"),
    QStringLiteral("day"),      QStringLiteral("week"),     QStringLiteral("month"),   QStringLiteral("year"),
    QStringLiteral("time"),     QStringLiteral("work"),     QStringLiteral("school"),  QStringLiteral("teacher"),
    QStringLiteral("pupil"),    QStringLiteral("paper"),    QStringLiteral("pen"),     QStringLiteral("pencil"),
    QStringLiteral("letter"),   QStringLiteral("word"),     QStringLiteral("line"),    QStringLiteral("number"),
    QStringLiteral("friend"),   QStringLiteral("brother"),  QStringLiteral("sister"),  QStringLiteral("father"),
    QStringLiteral("son"),      QStringLiteral("daughter"), QStringLiteral("family"),  QStringLiteral("street"),
    QStringLiteral("square"),   QStringLiteral("bridge"),   QStringLiteral("garden"),  QStringLiteral("apple"),
    QStringLiteral("queen"),    QStringLiteral("quick"),    QStringLiteral("quiet"),   QStringLiteral("quote"),
    QStringLiteral("zoo"),      QStringLiteral("zero"),     QStringLiteral("lazy"),    QStringLiteral("maze"),
    QStringLiteral("puzzle"),   QStringLiteral("quiz"),     QStringLiteral("frozen"),  QStringLiteral("size"),
    QStringLiteral("London/M"), QStringLiteral("isn't"),    QStringLiteral("café"),    QStringLiteral("e-mail"),
};

// Cuts the affix flags off an entry: "дом/AB" gives "дом". An entry without a slash is one section
// and comes back whole.
QString stem(const QString &entry)
{
    return entry.section(QLatin1Char('/'), 0, 0);
}

// An empty word is not made of the letters, although the loop finds nothing wrong with it. That
// drops the empty string which splitting a file at its last line end leaves behind.
bool isMadeOf(const QString &word, const QString &letters)
{
    for (const QChar character : word) {
        if (!letters.contains(character))
            return false;
    }
    return !word.isEmpty();
}

// The stems of the entries that are words of lower-case letters of the layout.
QStringList keptWords(const QStringList &entries, const QString &letters)
{
    // Order and duplicates are kept as they are in the entries, because readsDictionary() compares
    // the result with the words of the vocabulary one by one.
    QStringList words;
    for (const QString &entry : entries) {
        if (isMadeOf(stem(entry), letters))
            words.append(stem(entry));
    }
    return words;
}

// The words of Debian's dictionary, read here in the plainest way; nothing when it is absent.
std::optional<QStringList> systemWords(Layout layout)
{
    QFile file(SystemFolder
               + (layout == Layout::Russian ? QStringLiteral("/ru_RU.dic") : QStringLiteral("/en_US.dic")));
    // Tests turn the missing value into QSKIP, so a machine without the dictionary package skips
    // the row and does not fail it.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringList entries = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // The first line of a .dic file is the number of entries and no word. There is a first element
    // even for an empty file, since split() returns one empty string then.
    entries.removeFirst();
    return keptWords(entries, layout == Layout::Russian ? RussianLower : EnglishLower);
}

// The share of the non-space characters: "ж" in "жук дом" is 1 of 6. The comparison is
// case-sensitive, so "Ж" does not count for "ж", and asking for the space gives 0 because the
// spaces are gone by then. A text without characters gives 0 instead of a division by zero.
double shareOf(QChar character, const QString &text)
{
    QString characters = text;
    characters.remove(QLatin1Char(' '));
    return characters.isEmpty() ? 0.0 : double(characters.count(character)) / double(characters.size());
}

// Words are joined with a space so that the end of one and the start of the next do not make a
// letter pair; shareOf() and pairShare() leave the spaces out of their totals.
QString wholeText(const QStringList &words)
{
    return words.join(QLatin1Char(' '));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed QVERIFY or QCOMPARE returns from the function it stands in, here the helper. The
    // test that called it is marked failed but runs on with its next statement, so later failures
    // in the same row may only be consequences of this one. The same goes for the other verify and
    // write helpers.
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A Hunspell pair named as Debian names the language's dictionary, in the encoding.
void writeDictionary(const QString &folder, Layout layout, const QStringList &entries, const QByteArray &setName,
                     const char *encoding)
{
    // The two files share one stem, ".aff" and ".dic". The encoding stands in the SET line of the
    // first and applies to the bytes of the second, which is why the name Hunspell uses and the
    // name Qt's converter uses are separate parameters.
    const QString stemPath = folder + (layout == Layout::Russian ? QStringLiteral("/ru_RU") : QStringLiteral("/en_US"));
    writeFile(stemPath + QStringLiteral(".aff"), "# test dictionary\nSET " + setName + "\nTRY abc\n");
    QStringEncoder encoder(encoding);
    QVERIFY(encoder.isValid());
    // The count comes first, as a .dic file requires. It is plain ASCII, so it needs no encoder.
    QByteArray dic = QByteArray::number(entries.size()) + '\n';
    // encode() returns a lazy object; the conversion to QByteArray is what runs the encoder. The
    // error flag is therefore complete after this loop and not before it.
    for (const QString &entry : entries)
        dic += QByteArray(encoder.encode(entry)) + '\n';
    // Catches an entry with a letter that the encoding lacks. Without the check a replacement
    // character would be written, and the test would later report a wrong word instead of a wrong
    // fixture.
    QVERIFY(!encoder.hasError());
    writeFile(stemPath + QStringLiteral(".dic"), dic);
}

// Large enough to turn the rates used here into whole misses: 1 % is 4, 2 % is 8 and 30 % is 120
// of 400. A rate of 0.1 % rounds to no miss at all.
constexpr int FixturePresses = 400;

// A key pressed FixturePresses times, errorRate of them wrong, and the correct ones timed evenly
// from 0.8 to 1.2 times medianMs (untimed for 0).
KeyFigures keyFigures(double errorRate, double medianMs = 0)
{
    KeyFigures figures;
    figures.presses = FixturePresses;
    // Rounded and not cut off, because a product such as 0.30 * 400 may land just under the whole
    // number in floating point and would lose one miss.
    figures.errors = int(std::lround(errorRate * FixturePresses));
    // Missed presses carry no time, so the times cover the correct presses alone. With times asked
    // for, at least two correct presses are needed, because the spread below divides by timed - 1.
    const int timed = figures.presses - figures.errors;
    // The first time is 0.8 and the last 1.2 times the median, evenly spaced between, so the
    // middle one falls on medianMs. With 2 % misses and 900 ms that is 392 times from 720 to 1080
    // ms. A median of 0 ends the loop at once and leaves the map empty.
    for (int i = 0; medianMs > 0 && i < timed; ++i)
        ++figures.timesMs[int(std::lround(medianMs * (0.8 + 0.4 * i / (timed - 1))))];
    return figures;
}

// The built-in word table as its file lists it: "RANK<TAB>WORD<TAB>COUNT" a line.
struct TableRow
{
    // Taken from the row's own first column and not from its place in the file, so a gap in the
    // numbering stays visible to tests that compare ranks.
    int rank = 0;
    QString word;
    qint64 count = 0;
};

// An absent resource gives an empty list, which prepareDictionary() reports as a missing
// dictionary. Tests that need the table itself check its size before they use it.
QList<TableRow> tableRows(Layout layout)
{
    QFile file(layout == Layout::Russian ? QStringLiteral(":/training/words-ru.tsv")
                                         : QStringLiteral(":/training/words-en.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<TableRow> rows;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        // Leaves out comment lines and whatever does not split into exactly three fields, among
        // them the empty string after the last line end.
        if (line.startsWith(QLatin1Char('#')) || fields.size() != 3)
            continue;
        // The numbers are taken as they come: text that is no number turns into 0. How the program
        // itself treats such rows is the matter of wordTable().
        rows.append({fields.at(0).toInt(), fields.at(1), fields.at(2).toLongLong()});
    }
    return rows;
}

// Words in the order of the file, a word listed twice appearing twice. verifyDictionaryWords()
// puts them into a set, so neither matters there.
QStringList tableWords(Layout layout)
{
    QStringList words;
    for (const TableRow &row : tableRows(layout))
        words.append(row.word);
    return words;
}

// Keys that differ in nothing: a row changes a few of them afterwards, and those are then the ones
// that stand out. With the median left at 0 the history holds no times, so misses are the only
// thing to judge by.
Figures evenHistory(const QString &keys, double errorRate, double medianMs = 0)
{
    Figures figures;
    for (const QChar key : keys)
        figures[key] = keyFigures(errorRate, medianMs);
    return figures;
}

// A pinned key left out stays std::nullopt, which leaves the choice of keys to the history. The
// other options keep their defaults; tests that need a focus key or slow pairs set them on the
// result.
training::GenerationOptions optionsOf(quint32 seed, std::optional<QChar> pinned = std::nullopt)
{
    training::GenerationOptions options;
    options.seed = seed;
    options.pinnedKey = pinned;
    return options;
}

// "ж" and "щ" missed in 30 % of their presses, every other letter in 2 %.
Figures missedZhShch()
{
    // Without times. Out of 400 presses that is 120 misses for each of the two letters and 8 for
    // each of the others.
    Figures figures = evenHistory(RussianLower, 0.02);
    figures[QChar(u'ж')] = keyFigures(0.30);
    figures[QChar(u'щ')] = keyFigures(0.30);
    return figures;
}

// Takes a copy and sorts by character code. It serves comparisons in which the order of equally
// weak keys says nothing.
QString sortedKeys(QString keys)
{
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Keeps the order of the list. The worst key comes first in it, so comparing the text checks the
// ranking together with the choice.
QString keysOf(const QList<QChar> &keys)
{
    QString text;
    for (const QChar key : keys)
        text.append(key);
    return text;
}

// The marks prose uses; the others stand in chunks of their own with small numbers.
const QString ProseMarks = QStringLiteral(",.!?;:()\"'-");

// Defined by what is left over: "#", "№" and "&" are chunk marks, while "-", "," and the brackets
// are marks of prose. A mark new to the layouts counts as a chunk mark unless it is added to
// ProseMarks.
bool isChunkMark(QChar character)
{
    return !character.isLetterOrNumber() && !character.isSpace() && !ProseMarks.contains(character);
}

// The line without the chunks of marks that prose does not use ("#12", "3 & 4"), nor the dashes
// standing between words.
QString withoutChunks(const QString &line)
{
    // Finds a number, one operator and a number as whole tokens; the look-around conditions keep
    // it from biting into a longer token. It has to run before the line is split, because "3" and
    // "4" on their own would look like ordinary numbers afterwards.
    static const QRegularExpression spaced(QStringLiteral("(?<!\\S)\\d+ [&|=+*<>] \\d+(?!\\S)"));
    QString rest = line;
    rest.replace(spaced, QString());
    QStringList tokens;
    // Removing "3 & 4" from "кот 3 & 4 дом" leaves two spaces between the words. Skipping empty
    // parts closes that gap, and the result is "кот дом".
    for (const QString &token : rest.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // A chunk needs at least one chunk mark and nothing besides digits and such marks. "#12"
        // goes; "12" stays because it has no mark, and "12," stays because the comma is a mark of
        // prose.
        const bool chunk = std::any_of(token.cbegin(), token.cend(), isChunkMark)
                           && std::all_of(token.cbegin(), token.cend(),
                                          [](QChar c) { return c.isDigit() || isChunkMark(c); });
        if (!chunk && token != QStringLiteral("-"))
            tokens.append(token);
    }
    return tokens.join(QLatin1Char(' '));
}

// A weak bracket puts both around a word.
QString withPairs(QString weakKeys)
{
    // Adding both brackets may put one in the string twice. That does no harm, as the result is
    // used for lookups alone.
    if (weakKeys.contains(u'(') || weakKeys.contains(u')'))
        weakKeys += QStringLiteral("()");
    return weakKeys;
}

// The words of a line with the weak capitals, digits and marks taken off again; a number made
// of weak digits stands as it is; a capital after the end of a sentence is its letter.
QStringList bareWords(const QString &line, QString weakKeys, const QString &lower)
{
    // Marks are taken off when they are weak keys, and left on otherwise. A mark that had no
    // reason to appear therefore stays on its word, and the word is then not found in the
    // dictionary.
    weakKeys = withPairs(weakKeys);
    QStringList words;
    // With ",7(ж-" as the weak keys, "(Дом)," loses "(" in front, then "," and ")" behind, and its
    // capital is lowered: "дом". The closing bracket comes off because withPairs() added it. "77"
    // consists of digits and passes both loops unchanged.
    for (QString token : withoutChunks(line).split(QLatin1Char(' '))) {
        while (!token.isEmpty() && !token.front().isLetterOrNumber() && weakKeys.contains(token.front()))
            token.remove(0, 1);
        while (!token.isEmpty() && !token.back().isLetterOrNumber() && weakKeys.contains(token.back()))
            token.chop(1);
        // Lowers a first capital wherever the word stands. Whether a capital was allowed at that
        // place is checked by verifyOnlyWeakExtras(), so the two helpers are used together.
        if (!token.isEmpty() && token.front().isUpper() && lower.contains(token.front().toLower()))
            token[0] = token.front().toLower();
        words.append(token);
    }
    return words;
}

// "77" passes when "7" is weak, "17" does not unless "1" is weak too. The empty word is refused,
// so a token that consisted of marks alone still fails in verifyDictionaryWords().
bool isWeakNumber(const QString &word, const QString &weakKeys)
{
    for (const QChar character : word) {
        if (!character.isDigit() || !weakKeys.contains(character))
            return false;
    }
    return !word.isEmpty();
}

// What every exercise must be, whatever it practises.
void verifyShape(const QStringList &lines, const QString &layoutCharacters)
{
    // Compared first, since the loop below would find nothing wrong with a list that is too short
    // or empty.
    QCOMPARE(lines.size(), training::LineCount);
    for (const QString &line : lines) {
        QVERIFY2(!line.isEmpty(), "an empty line");
        QVERIFY2(line.size() <= 70, qPrintable(line));
        QVERIFY2(!line.startsWith(QLatin1Char(' ')) && !line.endsWith(QLatin1Char(' ')), qPrintable(line));
        // Together with the check for spaces at the ends this makes splitting a line at single
        // spaces give no empty word, which the other helpers rely on.
        QVERIFY2(!line.contains(QStringLiteral("  ")), qPrintable(line));
        for (const QChar character : line)
            QVERIFY2(layoutCharacters.contains(character),
                     qPrintable(QStringLiteral("%1 in: %2").arg(character).arg(line)));
    }
}

// Besides the lower-case letters and the space, only weak keys appear.
// Only weak keys beyond the lower-case letters; the numbers of a chunk of marks, and a capital
// beginning a sentence, aside.
void verifyOnlyWeakExtras(const QStringList &lines, const QString &lower, const QString &weakKeys)
{
    // The brackets are allowed as a pair, since a word put in brackets for a weak "(" needs ")" as
    // well.
    const QString allowed = withPairs(weakKeys);
    // Capitals at the start of a sentence are excused only when a mark that ends sentences is
    // itself weak. Otherwise no sentence ends, and a capital must be a weak key to appear.
    const bool sentences = std::any_of(weakKeys.cbegin(), weakKeys.cend(),
                                       [](QChar key) { return QStringLiteral(".!?").contains(key); });
    for (const QString &line : lines) {
        // Starts empty on each line, so with sentences about, a capital may open any line. The end
        // of a sentence on the line before is not carried over; linesReadAsProse() follows
        // sentences across lines more strictly.
        QString previous;
        for (const QString &token : withoutChunks(line).split(QLatin1Char(' '))) {
            // For "Дом" after "кот." the capital at index 0 is passed over and the rest is checked
            // as usual. A capital at any later index gets no such excuse, so it must be among the
            // allowed keys.
            for (int i = 0; i < token.size(); ++i) {
                const QChar character = token.at(i);
                // A sentence's first word, after the end of one (on this line or the one before).
                const bool opening = i == 0 && sentences
                                     && (previous.isEmpty() || QStringLiteral(".!?").contains(previous.back()));
                if (opening && character.isUpper() && lower.contains(character.toLower()))
                    continue;
                if (!lower.contains(character))
                    QVERIFY2(allowed.contains(character),
                             qPrintable(QStringLiteral("%1 in: %2").arg(character).arg(line)));
            }
            previous = token;
        }
    }
}

void verifyDictionaryWords(const QStringList &lines, const QStringList &dictionary, const QString &lower,
                           const QString &weakKeys)
{
    // Built once per call, because the system dictionary and the built-in table hold tens of
    // thousands of words and a list would be searched from the start for each word of the lines.
    const QSet<QString> known(dictionary.cbegin(), dictionary.cend());
    for (const QString &line : lines) {
        for (const QString &word : bareWords(line, weakKeys, lower))
            QVERIFY2(known.contains(word) || isWeakNumber(word, weakKeys),
                     qPrintable(QStringLiteral("\"%1\" in: %2").arg(word, line)));
    }
}

// The words a row's lines are made of: a small Hunspell dictionary written by the test, Debian's
// dictionary, none at all (the trigram table), or the word table built into the program.
enum class Dictionary { Small, System, None, Frequency };

} // namespace

// The type lives in the anonymous namespace, but its metatype has to be declared outside, so the
// namespace is closed just before this line.
Q_DECLARE_METATYPE(Dictionary)

WordSource sourceOf(Dictionary dictionary)
{
    // The small and the system dictionary differ in their folder and not in the source the trainer
    // reports. There is no default branch, so a compiler that warns about unhandled enumerators
    // points here when one is added.
    switch (dictionary) {
    case Dictionary::Frequency:
        return WordSource::FrequencyList;
    case Dictionary::None:
        return WordSource::TrigramTable;
    case Dictionary::Small:
    case Dictionary::System:
        break;
    }
    return WordSource::Dictionary;
}

// Ordinary text of a vocabulary: the lines of warm-ups, made without any weak key.
QString ordinaryText(training::Trainer &trainer, Layout layout)
{
    // Thirty exercises give a text long enough for steady shares. Their seeds, 1000 to 1029, are
    // used by no test for the lines it checks, so the measure and the measured lines come from
    // different seeds. The text starts with a space, which shareOf() and pairShare() ignore.
    QString text;
    for (quint32 seed = 1000; seed < 1030; ++seed) {
        // A default Weakness and no pinned key is what makes a warm-up. An exercise that could not
        // be made is passed over; if none could, the text is empty and its shares are 0.
        const auto warmUp = trainer.generate(layout, Weakness(), optionsOf(seed));
        if (warmUp)
            text += QLatin1Char(' ') + wholeText(warmUp->lines);
    }
    return text;
}

// Qt Test runs the private slots in the order they are declared. A slot with the suffix "_data"
// fills the table of the slot it is named after, which then runs once per row, with init() before
// each run. Nothing is handed from one test to the next: the one member is a temporary folder that
// init() replaces. The helpers are no slots, so they are not taken for tests.
class TstTraining : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void layoutCharacters_data();
    void layoutCharacters();
    void weakestKeys_data();
    void weakestKeys();
    void weakFromTheEvidence_data();
    void weakFromTheEvidence();
    void typistsWithKnownRates_data();
    void typistsWithKnownRates();
    void readsDictionary_data();
    void readsDictionary();
    void fallsBackToTrigrams_data();
    void fallsBackToTrigrams();
    void weakKeysComeUp_data();
    void weakKeysComeUp();
    void linesReadAsProse_data();
    void linesReadAsProse();
    void focusMakesItsShare_data();
    void focusMakesItsShare();
    void yoAsTheStarterExercisesWriteIt();
    void warmUp_data();
    void warmUp();
    void pinnedKeyDominates_data();
    void pinnedKeyDominates();
    void pinnedKeyNoWordCarries_data();
    void pinnedKeyNoWordCarries();
    void seedRepeatsLines_data();
    void seedRepeatsLines();
    void trigramTable_data();
    void trigramTable();
    void names_data();
    void names();
    void shareBounds_data();
    void shareBounds();
    void medianBounds();
    void confidentWeakKeys();
    void reasons_data();
    void reasons();
    void commonWords_data();
    void commonWords();
    void wordsOnceInOneSpelling_data();
    void wordsOnceInOneSpelling();
    void fewWordsRepeatInOneSpelling();
    void slowPairsComeUp_data();
    void slowPairsComeUp();
    void focusKeyLeads();
    void wordTable_data();
    void wordTable();
    void wordTablesHoldNothingBlocked_data();
    void wordTablesHoldNothingBlocked();
    void loaderReadsOffTheCallersThread();

private:
    // Makes the folder of the row's dictionary; false when the system one is absent.
    bool prepareDictionary(Dictionary dictionary, Layout layout, QStringList *words);
    training::Trainer trainerFor(Dictionary dictionary) const;

    // Owns the folder on disk: destroying the object deletes the folder and what is in it.
    // Trainers and loaders are given its path, so they should not outlive the row they were made
    // in.
    std::unique_ptr<QTemporaryDir> m_folder;
};

// Qt Test calls this by its name before each test function and each data row.
void TstTraining::init()
{
    // The assignment destroys the folder of the row before, files included. A row thus starts in
    // an empty folder, which Dictionary::None depends on: a .dic file left over from another row
    // would be read as a dictionary.
    m_folder = std::make_unique<QTemporaryDir>();
    // When this fails, Qt Test does not run the test function for the row.
    QVERIFY(m_folder->isValid());
}

// Has to run before trainerFor() for the small dictionary, which exists only once it is written
// here. The words it returns are the ones lines may consist of. They are worked out without the
// program's reader, so that the reader is checked and not merely repeated.
bool TstTraining::prepareDictionary(Dictionary dictionary, Layout layout, QStringList *words)
{
    const QString lower = layout == Layout::Russian ? RussianLower : EnglishLower;
    switch (dictionary) {
    case Dictionary::Small: {
        const QStringList entries = layout == Layout::Russian ? RussianWords : EnglishWords;
        // The first "UTF-8" goes into the SET line, the second picks Qt's converter.
        // readsDictionary() covers the cases where the two differ.
        writeDictionary(m_folder->path(), layout, entries, "UTF-8", "UTF-8");
        *words = keptWords(entries, lower);
        return true;
    }
    case Dictionary::System: {
        const std::optional<QStringList> system = systemWords(layout);
        // Returns without touching the words; the callers leave with QSKIP on false and do not
        // look at them.
        if (!system)
            return false;
        *words = *system;
        return true;
    }
    // Nothing is written: the empty folder from init() is the case itself. The empty word list
    // means "no list to compare with", and callers leave out verifyDictionaryWords() for it.
    case Dictionary::None:
        words->clear();
        return true;
    case Dictionary::Frequency:
        *words = tableWords(layout);
        // An empty table makes the caller skip the row. Tests that call tableRows() directly check
        // the number of rows instead and fail.
        return !words->isEmpty();
    }
    return false;
}

training::Trainer TstTraining::trainerFor(Dictionary dictionary) const
{
    // The folder is passed on here too, although the test writes nothing into it; the words come
    // from the built-in table.
    if (dictionary == Dictionary::Frequency)
        return training::Trainer(m_folder->path(), WordTables::BuiltIn);
    // Small and None lead to the same call and differ just in whether prepareDictionary() has
    // written files. WordTables::None leaves out the built-in table, since the rows expect the
    // words of the folder's dictionary or, without one, of the trigram table.
    return training::Trainer(dictionary == Dictionary::System ? SystemFolder : m_folder->path(), WordTables::None);
}

void TstTraining::layoutCharacters_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<QString>("characters");
    QTest::addColumn<QString>("letters");
    QTest::newRow("Russian") << Layout::Russian << RussianCharacters << RussianLower;
    QTest::newRow("US English") << Layout::UsEnglish << EnglishCharacters << EnglishLower;
}

void TstTraining::layoutCharacters()
{
    QFETCH(Layout, layout);
    QFETCH(QString, characters);
    QFETCH(QString, letters);
    const auto layoutCharacters = training::LayoutCharacters::of(layout);
    QVERIFY(layoutCharacters);
    // Sorting comes before std::unique, which removes equal characters only when they are
    // neighbours. The comparison thus requires characters() and letters() to be in ascending order
    // and free of duplicates.
    auto sorted = [](QString text) {
        std::sort(text.begin(), text.end());
        text.erase(std::unique(text.begin(), text.end()), text.end());
        return text;
    };
    QCOMPARE(layoutCharacters->characters(), sorted(characters));
    QCOMPARE(layoutCharacters->letters(), sorted(letters));
    for (const QChar letter : letters)
        QVERIFY(layoutCharacters->letterIndex(letter) >= 0);
    // Capitals have no index of their own, not even that of their small letter. Code that indexes
    // by letter has to lower it first and to expect -1 for everything else.
    QCOMPARE(layoutCharacters->letterIndex(letters.at(0).toUpper()), -1);
    // Layout::Desktop names no layout with known characters, so the result is empty and must be
    // tested before it is dereferenced.
    QVERIFY(!training::LayoutCharacters::of(Layout::Desktop));
}

void TstTraining::weakestKeys_data()
{
    QTest::addColumn<Figures>("figures");
    QTest::addColumn<QString>("weakest");

    QTest::newRow("ж and щ missed in 30 %, the rest in 2 %") << missedZhShch() << QStringLiteral("жщ");

    // The misses are the same everywhere, so the time alone singles out "ф": 900 ms against 250
    // ms.
    auto slow = evenHistory(RussianLower, 0.02, 250);
    slow[QChar(u'ф')] = keyFigures(0.02, 900);
    QTest::newRow("ф slow, errors even") << slow << QStringLiteral("ф");

    auto worse = missedZhShch();
    worse[QChar(u'щ')] = keyFigures(0.40);
    QTest::newRow("щ worse than ж comes first") << worse << QStringLiteral("щж");

    // The rates fall from 50 % for "а" in steps of 5 points: "д" has 30 %, "е" 25 % and "ж" 20 %.
    // All seven stand out from the 1 % of the others, but the list ends after five, and it is the
    // two least bad that are dropped.
    auto sevenBad = evenHistory(RussianLower, 0.01);
    const QString bad = QStringLiteral("абвгдеж");
    for (int i = 0; i < bad.size(); ++i)
        sevenBad[bad.at(i)] = keyFigures(0.50 - 0.05 * i);
    QTest::newRow("seven bad keys, the five worst") << sevenBad << QStringLiteral("абвгд");

    // "ы" takes eight times as long as the rest and "ж" is missed in 30 % of its presses. Both are
    // named, and the missed key comes first.
    auto missedAndSlow = evenHistory(RussianLower, 0.02, 250);
    missedAndSlow[QChar(u'ж')] = keyFigures(0.30, 250);
    missedAndSlow[QChar(u'ы')] = keyFigures(0.02, 2000);
    QTest::newRow("a missed key outweighs a slow one") << missedAndSlow << QStringLiteral("жы");

    // Keys are weak in comparison with the others of the same history. When all are missed in 5 %
    // of their presses, none stands out; a history without any keys gives an empty list as well.
    QTest::newRow("even history") << evenHistory(RussianLower, 0.05, 300) << QString();
    QTest::newRow("no history") << Figures() << QString();

    // "q" and the space are missed far more often than "ж" and "щ", and still do not take a place
    // in the list, because they are not keys to practise on this layout.
    auto foreign = missedZhShch();
    foreign[QLatin1Char('q')] = keyFigures(0.9);
    foreign[QLatin1Char(' ')] = keyFigures(0.9);
    QTest::newRow("Latin letters and the space are not Russian weak keys") << foreign << QStringLiteral("жщ");

    // The capital's 200 misses in 400 presses join the letter's 120 in 400: 320 of 800, or 40 %,
    // which puts "ж" first. The comma and "щ" are level at 30 % and come in the order of their
    // character codes.
    auto capital = missedZhShch();
    capital[QChar(u'Ж')] = keyFigures(0.5);
    capital[QLatin1Char(',')] = keyFigures(0.3);
    // The capital's misses are its letter's.
    QTest::newRow("a capital and a comma among them") << capital << QStringLiteral("ж,щ");
}

void TstTraining::weakestKeys()
{
    QFETCH(Figures, figures);
    QFETCH(QString, weakest);
    // Dereferenced below without a check; layoutCharacters() is the test that makes sure the
    // Russian layout has a value.
    const auto layout = training::LayoutCharacters::of(Layout::Russian);
    QCOMPARE(keysOf(Weakness::fromFigures(figures).weakestKeys(*layout)), weakest);
}

// A key pressed this often, so many of them wrong, the right ones timed at ms each.
KeyFigures pressed(int presses, int errors, int ms = 0)
{
    // All correct presses share one time, so the median is exactly ms. No time is recorded when ms
    // is 0 or when every press was missed.
    KeyFigures figures{presses, errors, {}};
    if (ms > 0 && presses > errors)
        figures.timesMs[ms] = presses - errors;
    return figures;
}

void TstTraining::weakFromTheEvidence_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<Figures>("figures");
    QTest::addColumn<QString>("weakest");

    // Eighteen presses are enough when the difference is this large: half of them missed against
    // none in 60. There is no fixed number of presses a key must reach first.
    Figures early{{QChar(u'ж'), pressed(18, 9)}, {QChar(u'а'), pressed(30, 0)}, {QChar(u'о'), pressed(30, 0)}};
    QTest::newRow("9 of 18 while the others missed 0 of 60") << Layout::Russian << early << QStringLiteral("ж");

    // Two misses in 90 are 2.2 %, about twice the usual 1 %, yet so few that chance explains them.
    // The key must not be named.
    auto slips = evenHistory(RussianLower, 0.01);
    slips[QChar(u'н')] = pressed(90, 2);
    QTest::newRow("2 of 90 among keys missed 1 %") << Layout::Russian << slips << QString();

    // y missed 12.8 %, b 11.4 %, the other letters 0.1 %; a few dozen rare marks never missed.
    Figures english;
    // Letters have 1000 presses and one miss each, while 130 of 1017 and 93 of 813 make the 12.8 %
    // and 11.4 % of the two weak ones. All times are equal, so speed plays no part until a row
    // changes it.
    for (const QChar letter : EnglishLower)
        english[letter] = pressed(1000, 1, 150);
    english[QLatin1Char('y')] = pressed(1017, 130, 150);
    english[QLatin1Char('b')] = pressed(813, 93, 150);
    const QString marks = QStringLiteral("!\"#$%^&*()_+{}|:<>?~@`-=[];',./\\1234567890");
    // A copy, because the plain figures are needed again for the Shift rows. The many marks
    // without a miss must neither be named themselves nor push "y" and "b" out.
    auto rare = english;
    for (const QChar mark : marks)
        rare[mark] = pressed(35, 0, 150);
    QTest::newRow("many rare characters, short history") << Layout::UsEnglish << rare << QStringLiteral("yb");
    // The same map with larger counts: 400 presses replace the 35 of each mark, and the answer has
    // to stay "yb".
    for (const QChar mark : marks)
        rare[mark] = pressed(400, 0, 150);
    QTest::newRow("the same as their counts grow") << Layout::UsEnglish << rare << QStringLiteral("yb");

    // Shift takes its time: the marks are as fast as the capitals, slower than the letters.
    auto shifted = english;
    // At 250 ms the capitals and the marks are well behind the letters' 150 ms. Measured against
    // the letters they would all look slow; measured against each other none is.
    for (const QChar capital : QStringLiteral("ABCDEFGHIJ"))
        shifted[capital] = pressed(60, 0, 250);
    for (const QChar mark : QStringLiteral("!\"#$^&("))
        shifted[mark] = pressed(60, 0, 250);
    QTest::newRow("Shift marks against Shift characters") << Layout::UsEnglish << shifted << QStringLiteral("yb");
    // Twice the 250 ms of the other characters typed with Shift, so this one is slow even among
    // its own kind. It comes last because the two letters are missed, which weighs more than being
    // slow.
    shifted[QLatin1Char('&')] = pressed(60, 0, 500);
    QTest::newRow("a Shift mark slower than them") << Layout::UsEnglish << shifted << QStringLiteral("yb&");

    // A capital's errors are its letter's; its time is not held against the letter.
    auto capitals = evenHistory(RussianLower, 0.01, 200);
    // "Ж" adds 20 misses in 40 presses to the letter's 4 in 400: 24 of 440, or 5.5 % against 1 %
    // elsewhere, so "ж" is named. "Ф" adds 200 slow presses without a miss, and "ф" must not be
    // named for that.
    capitals[QChar(u'Ж')] = pressed(40, 20, 400);
    capitals[QChar(u'Ф')] = pressed(200, 0, 400);
    QTest::newRow("a capital counts as its letter") << Layout::Russian << capitals << QStringLiteral("ж");
}

void TstTraining::weakFromTheEvidence()
{
    QFETCH(Layout, layout);
    QFETCH(Figures, figures);
    QFETCH(QString, weakest);
    const auto characters = training::LayoutCharacters::of(layout);
    // The layout is passed when the figures are evaluated as well as when the keys are picked.
    // weakestKeys() leaves out the second argument, so both ways of calling fromFigures() are
    // covered.
    const Weakness weakness = Weakness::fromFigures(figures, &*characters);
    QCOMPARE(keysOf(weakness.weakestKeys(*characters)), weakest);
}

// A typist whose true rates are known: every Russian letter `presses` times at 1 % errors and
// 200 ms (log-normal scatter), the weak letters `weakPresses` times at their own rates, and
// the layout's marks and digits a few times each.
struct KnownTypist
{
    int presses = 0;
    // Separate from the count for ordinary letters; the rows set it to a third of that, or to the
    // same number when there is no weak key.
    int weakPresses = 0;
    // Letter -> error rate and time factor.
    std::map<QChar, std::pair<double, double>> weak;
};
Q_DECLARE_METATYPE(KnownTypist)

Figures historyOf(const KnownTypist &typist, std::mt19937 &random)
{
    // The figures depend on the state of the generator and on the order of the draws. Adding a key
    // or changing the order of the letters shifts all later draws and gives other histories for
    // the same seeds.
    Figures figures;
    // Used as an exponent: a draw of 0 gives a factor of 1, so the median stays at 200 ms times
    // the key's factor, and one standard deviation reaches from about 164 to 244 ms.
    std::normal_distribution<double> scatter(0.0, 0.2);
    // Both ends are included. With 3 to 40 presses the marks are keys about which little is known,
    // and they must not be named as weak by mistake.
    std::uniform_int_distribution<int> few(3, 40);
    const auto draw = [&](QChar key, int presses, double errorRate, double timeFactor) {
        KeyFigures &figure = figures[key];
        figure.presses = presses;
        // The number of misses is itself random: 300 presses at 10 % give about 30, sometimes
        // clearly fewer. That is why the test asks for a share of the histories and not for all of
        // them.
        figure.errors = std::binomial_distribution<int>(presses, errorRate)(random);
        // Times are cut to the lower end of a 10 ms bucket: 247.3 ms is counted as 240. Just the
        // correct presses are timed.
        for (int i = 0; i < presses - figure.errors; ++i)
            ++figure.timesMs[int(200 * timeFactor * std::exp(scatter(random)) / 10) * 10];
    };
    for (const QChar letter : RussianLower) {
        const auto found = typist.weak.find(letter);
        if (found != typist.weak.end())
            draw(letter, typist.weakPresses, found->second.first, found->second.second);
        else
            draw(letter, typist.presses, 0.01, 1.0);
    }
    for (const QChar mark : QStringLiteral(",.!?;:()\"-1234567890"))
        draw(mark, few(random), 0.01, 1.0);
    return figures;
}

void TstTraining::typistsWithKnownRates_data()
{
    QTest::addColumn<KnownTypist>("typist");
    QTest::addColumn<int>("seeds");
    QTest::addColumn<double>("leastNamed");
    QTest::addColumn<double>("mostNamed");
    // The bounds are shares of the seeds: with 200 histories, 0.95 asks for at least 190 in which
    // the weak keys are found. With 400 histories and no weak key, 0.01 allows a key to be named
    // in at most 4.
    const QChar zh(u'ж');
    const QChar shch(u'щ');
    // A weak key is named in 95 % of the histories, a typist without one gets one named in 1 %
    // at most.
    QTest::newRow("missed 10 times as often, 300 presses")
        << KnownTypist{900, 300, {{zh, {0.10, 1.0}}}} << 200 << 0.95 << 1.0;
    QTest::newRow("two keys missed 5 times as often, 1200 presses")
        << KnownTypist{3600, 1200, {{zh, {0.05, 1.0}}, {shch, {0.05, 1.0}}}} << 200 << 0.95 << 1.0;
    QTest::newRow("twice as slow, 60 presses") << KnownTypist{180, 60, {{zh, {0.01, 2.0}}}} << 200 << 0.95 << 1.0;
    QTest::newRow("no weak key, 20 presses a letter") << KnownTypist{20, 20, {}} << 400 << 0.0 << 0.01;
    QTest::newRow("no weak key, 2000 presses a letter") << KnownTypist{2000, 2000, {}} << 400 << 0.0 << 0.01;
}

void TstTraining::typistsWithKnownRates()
{
    QFETCH(KnownTypist, typist);
    QFETCH(int, seeds);
    QFETCH(double, leastNamed);
    QFETCH(double, mostNamed);
    const auto layout = training::LayoutCharacters::of(Layout::Russian);
    int named = 0;
    for (int seed = 1; seed <= seeds; ++seed) {
        std::mt19937 generator{quint32(seed)};
        // Each seed starts a new generator, so a history does not depend on how many came before
        // it, and a single failing seed can be run on its own.
        const QList<QChar> weakest = Weakness::fromFigures(historyOf(typist, generator), &*layout).weakestKeys(*layout);
        // For a typist with weak keys, all of them must be in the list; further keys beside them
        // are not counted against it. For one without, the loop below does nothing, and the
        // history counts as soon as any key is named.
        bool all = !weakest.isEmpty();
        for (const auto &entry : typist.weak)
            all = all && weakest.contains(entry.first);
        named += all ? 1 : 0;
    }
    const double share = double(named) / seeds;
    QVERIFY2(share >= leastNamed && share <= mostNamed,
             qPrintable(QStringLiteral("named in %1 of %2").arg(named).arg(seeds)));
}

void TstTraining::readsDictionary_data()
{
    // The name in the SET line and the name of Qt's converter are two columns because they differ:
    // Hunspell writes "microsoft-cp1251" where the converter is called "windows-1251".
    QTest::addColumn<QByteArray>("setName");
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<Layout>("layout");
    QTest::newRow("UTF-8") << QByteArray("UTF-8") << QByteArray("UTF-8") << Layout::Russian;
    QTest::newRow("KOI8-R by its SET line") << QByteArray("KOI8-R") << QByteArray("KOI8-R") << Layout::Russian;
    QTest::newRow("Windows-1251 by Hunspell's name")
        << QByteArray("microsoft-cp1251") << QByteArray("windows-1251") << Layout::Russian;
    QTest::newRow("ISO8859-1, English") << QByteArray("ISO8859-1") << QByteArray("ISO-8859-1") << Layout::UsEnglish;
}

void TstTraining::readsDictionary()
{
    QFETCH(QByteArray, setName);
    QFETCH(QByteArray, encoding);
    QFETCH(Layout, layout);
    // Has to come before writeDictionary(), which would fail and not skip when the encoder is
    // missing.
    if (!QStringDecoder(encoding.constData()).isValid())
        QSKIP("This Qt has no converter for the encoding (built without ICU)");
    const QStringList entries = layout == Layout::Russian ? RussianWords : EnglishWords;
    writeDictionary(m_folder->path(), layout, entries, setName, encoding.constData());

    training::Trainer trainer(m_folder->path(), WordTables::None);
    const training::Vocabulary *vocabulary = trainer.vocabulary(layout);
    QVERIFY(vocabulary);
    QCOMPARE(vocabulary->source, WordSource::Dictionary);
    QVERIFY(vocabulary->dictionary.ok());
    QStringList read;
    for (qsizetype i = 0; i < vocabulary->words.size(); ++i)
        read.append(vocabulary->words.at(i).toString());
    // Comparing the whole list shows that affix flags are cut off, that entries which are no words
    // of the layout are left out, and that the order of the file survives. A wrongly decoded file
    // would not match in the first place.
    QCOMPARE(read, keptWords(entries, layout == Layout::Russian ? RussianLower : EnglishLower));
}

void TstTraining::fallsBackToTrigrams_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<QByteArray>("aff");
    QTest::addColumn<QByteArray>("dic");
    QTest::addColumn<InPlace>("inPlace");
    QTest::addColumn<QString>("problem"); // a part of the reason; %1 stands for the folder

    // The same bytes on each run. The factor is odd, so 256 steps in a row go through all byte
    // values, line ends and zero included, which makes the file fall into lines that are no valid
    // text.
    QByteArray garbage;
    for (int i = 0; i < 5000; ++i)
        garbage.append(char((i * 7919 + 13) % 256));
    // A well-formed dictionary, count line and flags included, whose words have no Russian letter.
    // Reading it succeeds, and what fails is finding a word to use.
    QByteArray englishInRussian = "5000\n";
    for (int i = 0; i < 5000; ++i)
        englishInRussian += "word" + QByteArray(1, char('a' + i % 26)) + "/S\n";
    const QByteArray utf8 = "SET UTF-8\n";
    QByteArray russian = QByteArray::number(RussianWords.size()) + '\n';
    for (const QString &word : RussianWords)
        russian += word.toUtf8() + '\n';

    // An empty array in the column for a file means that the file is not written at all. With both
    // missing, the affix file is the one the message names.
    QTest::newRow("no dictionary, Russian") << Layout::Russian << QByteArray() << QByteArray() << InPlace::Nothing
                                            << QStringLiteral("Нет файла словаря %1/ru_RU.aff");
    QTest::newRow("no dictionary, English") << Layout::UsEnglish << QByteArray() << QByteArray() << InPlace::Nothing
                                            << QStringLiteral("Нет файла словаря %1/en_US.aff");
    QTest::newRow("garbage dictionary") << Layout::Russian << utf8 << garbage << InPlace::Nothing
                                        << QStringLiteral("(%1/ru_RU.dic)");
    // A correct count in the first line must not be enough to accept what follows it.
    QTest::newRow("garbage after a count") << Layout::Russian << utf8 << QByteArray("100\n" + garbage)
                                           << InPlace::Nothing << QStringLiteral("(%1/ru_RU.dic)");
    QTest::newRow("no words of the layout") << Layout::Russian << utf8 << englishInRussian << InPlace::Nothing
                                            << QStringLiteral("В словаре нет слов из букв раскладки (%1/ru_RU.dic)");
    QTest::newRow("encoding Qt lacks") << Layout::Russian << QByteArray("SET X-NO-SUCH-CODE\n") << russian
                                       << InPlace::Nothing << QStringLiteral("X-NO-SUCH-CODE");
    QTest::newRow("dictionary unreadable") << Layout::Russian << utf8 << QByteArray() << InPlace::FolderForDic
                                           << QStringLiteral("Словарь %1/ru_RU.dic не является обычным файлом");
    // The words are good here, but the encoding is stated in the affix file, so without it the
    // dictionary is not used.
    QTest::newRow("no affix file") << Layout::Russian << QByteArray() << russian << InPlace::Nothing
                                   << QStringLiteral("Нет файла словаря %1/ru_RU.aff");
    // Neither is ever opened for reading: it would wait for a writer that never comes.
    QTest::newRow("a named pipe for the dictionary")
        << Layout::Russian << utf8 << QByteArray() << InPlace::NamedPipeForDic
        << QStringLiteral("Словарь %1/ru_RU.dic не является обычным файлом");
    QTest::newRow("a named pipe for the affix file")
        << Layout::Russian << QByteArray() << russian << InPlace::NamedPipeForAff
        << QStringLiteral("Словарь %1/ru_RU.aff не является обычным файлом");
    // It never ends: read, it would fill the memory.
    QTest::newRow("the dictionary a link to /dev/zero")
        << Layout::Russian << utf8 << QByteArray() << InPlace::DevZeroForDic
        << QStringLiteral("Словарь %1/ru_RU.dic не является обычным файлом");
    QTest::newRow("a dictionary over 64 MB") << Layout::Russian << utf8 << QByteArray() << InPlace::HugeDic
                                             << QStringLiteral("Словарь %1/ru_RU.dic больше 64 МБ");
}

void TstTraining::fallsBackToTrigrams()
{
    QFETCH(Layout, layout);
    QFETCH(QByteArray, aff);
    QFETCH(QByteArray, dic);
    QFETCH(InPlace, inPlace);
    QFETCH(QString, problem);
    const QString stemPath = m_folder->path()
                             + (layout == Layout::Russian ? QStringLiteral("/ru_RU") : QStringLiteral("/en_US"));
    // Leaves the file out when its bytes are empty. The rows that put something else in the place
    // of a file rely on that, since a pipe, folder or link cannot be created where a file already
    // stands.
    if (!aff.isEmpty())
        writeFile(stemPath + QStringLiteral(".aff"), aff);
    if (!dic.isEmpty())
        writeFile(stemPath + QStringLiteral(".dic"), dic);
    // mkfifo() is a POSIX call and takes the bytes of the file system's encoding, not a QString.
    const QByteArray dicName = QFile::encodeName(stemPath + QStringLiteral(".dic"));
    switch (inPlace) {
    case InPlace::Nothing:
        break;
    case InPlace::FolderForDic:
        QVERIFY(QDir().mkpath(stemPath + QStringLiteral(".dic")));
        break;
    case InPlace::NamedPipeForDic:
        QCOMPARE(::mkfifo(dicName.constData(), 0600), 0);
        break;
    case InPlace::NamedPipeForAff:
        QCOMPARE(::mkfifo(QFile::encodeName(stemPath + QStringLiteral(".aff")).constData(), 0600), 0);
        break;
    case InPlace::DevZeroForDic:
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), stemPath + QStringLiteral(".dic")));
        break;
    // Starts like a good dictionary, so that the size alone is left as a reason to refuse it.
    // resize() extends the file to one byte over the limit, which tests the limit right at its
    // edge without the test having to produce that much data.
    case InPlace::HugeDic: {
        QFile file(stemPath + QStringLiteral(".dic"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("100\nдом\n") > 0);
        QVERIFY(file.resize(training::hunspell::MaxFileSize + 1));
        break;
    }
    }

    // Created after the files are in place. Generating must still succeed in every row: a
    // dictionary that cannot be used changes the source of the words and is no failure of the
    // exercise.
    training::Trainer trainer(m_folder->path(), WordTables::None);
    const auto exercise = trainer.generate(layout, Weakness::fromFigures(missedZhShch()), optionsOf(7));
    QVERIFY(exercise);
    QCOMPARE(exercise->source, WordSource::TrigramTable);
    const training::Vocabulary *vocabulary = trainer.vocabulary(layout);
    QVERIFY(vocabulary && !vocabulary->dictionary.ok());
    // The reason stays available in the vocabulary beside the words from the trigram table, so the
    // user can be told why the dictionary was not used.
    const QString reason = vocabulary->dictionary.reason().message;
    QVERIFY2(reason.contains(problem.arg(m_folder->path())), qPrintable(reason));
    const QString lower = layout == Layout::Russian ? RussianLower : EnglishLower;
    verifyShape(exercise->lines, layout == Layout::Russian ? RussianCharacters : EnglishCharacters);
    // No weak keys are passed although the Russian rows practise "ж" and "щ": both are small
    // letters, which are allowed anyway.
    verifyOnlyWeakExtras(exercise->lines, lower, QString());
    // The pseudo-words are not the dictionary's words.
    const QSet<QString> dictionary(RussianWords.cbegin(), RussianWords.cend());
    int fromDictionary = 0;
    int words = 0;
    for (const QString &line : exercise->lines) {
        for (const QString &word : line.split(QLatin1Char(' '))) {
            ++words;
            fromDictionary += dictionary.contains(word);
        }
    }
    // Not none at all, because a word made from trigrams can happen to be a real one. Fewer than
    // half is enough to show that the lines were not taken from the list.
    QVERIFY2(fromDictionary * 2 < words, "most words came from the dictionary");
}

void TstTraining::weakKeysComeUp_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<Dictionary>("dictionary");
    QTest::addColumn<Figures>("figures");
    QTest::addColumn<QString>("weakKeys");
    QTest::addColumn<QString>("name");

    QTest::newRow("ж щ missed, small dictionary") << Layout::Russian << Dictionary::Small << missedZhShch()
                                                  << QStringLiteral("жщ") << QStringLiteral("Тренировка: ж щ");
    QTest::newRow("ж щ missed, system dictionary") << Layout::Russian << Dictionary::System << missedZhShch()
                                                   << QStringLiteral("жщ") << QStringLiteral("Тренировка: ж щ");
    QTest::newRow("ж щ missed, no dictionary") << Layout::Russian << Dictionary::None << missedZhShch()
                                               << QStringLiteral("жщ") << QStringLiteral("Тренировка: ж щ");
    QTest::newRow("ж щ missed, word table") << Layout::Russian << Dictionary::Frequency << missedZhShch()
                                            << QStringLiteral("жщ") << QStringLiteral("Тренировка: ж щ");

    // The misses are level at 2 %, so the 700 ms against 200 ms are what makes the two letters
    // weak. They come out in alphabetical order because their figures are the same.
    auto slowQz = evenHistory(EnglishLower, 0.02, 200);
    slowQz[QLatin1Char('q')] = keyFigures(0.02, 700);
    slowQz[QLatin1Char('z')] = keyFigures(0.02, 700);
    QTest::newRow("q z slow, small dictionary") << Layout::UsEnglish << Dictionary::Small << slowQz
                                                << QStringLiteral("qz") << QStringLiteral("Тренировка: q z");
    QTest::newRow("q z slow, system dictionary") << Layout::UsEnglish << Dictionary::System << slowQz
                                                 << QStringLiteral("qz") << QStringLiteral("Тренировка: q z");
    QTest::newRow("q z slow, word table") << Layout::UsEnglish << Dictionary::Frequency << slowQz
                                          << QStringLiteral("qz") << QStringLiteral("Тренировка: q z");

    // The letter's own 8 misses and the capital's 160 make 168 of 800 presses, or 21 %. That
    // places "ж" between the bracket with 25 % and the hyphen with 20 %, hence the order ",7(ж-".
    auto marks = evenHistory(RussianLower, 0.02);
    marks[QChar(u'Ж')] = keyFigures(0.4);
    marks[QLatin1Char(',')] = keyFigures(0.35);
    marks[QLatin1Char('7')] = keyFigures(0.3);
    marks[QLatin1Char('(')] = keyFigures(0.25);
    marks[QLatin1Char('-')] = keyFigures(0.2);
    // A capital is practised as its letter: its misses are added to the letter's presses.
    QTest::newRow("a capital, a comma, a digit, a bracket, a hyphen")
        << Layout::Russian << Dictionary::Small << marks << QStringLiteral(",7(ж-")
        << QStringLiteral("Тренировка: , 7 ( ж -");
    QTest::newRow("the same, system dictionary") << Layout::Russian << Dictionary::System << marks
                                                 << QStringLiteral(",7(ж-") << QStringLiteral("Тренировка: , 7 ( ж -");
    QTest::newRow("the same, word table") << Layout::Russian << Dictionary::Frequency << marks
                                          << QStringLiteral(",7(ж-") << QStringLiteral("Тренировка: , 7 ( ж -");

    // Three characters are missed in 40 % and come in the order of their codes: slash, zero,
    // semicolon. "Q" joins its letter, which brings "q" to 21 % and to the end.
    auto english = evenHistory(EnglishLower, 0.02);
    english[QLatin1Char('Q')] = keyFigures(0.4);
    english[QLatin1Char(';')] = keyFigures(0.4);
    english[QLatin1Char('0')] = keyFigures(0.4);
    english[QLatin1Char('/')] = keyFigures(0.4);
    QTest::newRow("English capital, semicolon, zero, slash")
        << Layout::UsEnglish << Dictionary::Small << english << QStringLiteral("/0;q")
        << QStringLiteral("Тренировка: / 0 ; q");
}

void TstTraining::weakKeysComeUp()
{
    QFETCH(Layout, layout);
    QFETCH(Dictionary, dictionary);
    QFETCH(Figures, figures);
    QFETCH(QString, weakKeys);
    QFETCH(QString, name);
    QStringList words;
    // Called before the trainer is made, because the small dictionary is written here and the
    // trainer is given the folder.
    if (!prepareDictionary(dictionary, layout, &words))
        QSKIP("Debian's hunspell-ru or hunspell-en-us is not installed");
    const QString lower = layout == Layout::Russian ? RussianLower : EnglishLower;

    training::Trainer trainer = trainerFor(dictionary);
    const auto exercise = trainer.generate(layout, Weakness::fromFigures(figures), optionsOf(20240601));
    QVERIFY(exercise);
    QCOMPARE(exercise->source, sourceOf(dictionary));
    QCOMPARE(keysOf(exercise->weakKeys), weakKeys);
    QCOMPARE(exercise->name, name);
    verifyShape(exercise->lines, layout == Layout::Russian ? RussianCharacters : EnglishCharacters);
    verifyOnlyWeakExtras(exercise->lines, lower, weakKeys);
    // Words made from trigrams have no list to be looked up in, so that source is held to the
    // checks of shape and characters alone.
    if (dictionary != Dictionary::None)
        verifyDictionaryWords(exercise->lines, words, lower, weakKeys);

    // The pseudo-words' own text stands for the dictionary's when there is none; the word
    // table's ordinary text is what its warm-ups are made of.
    QString baseText = dictionary == Dictionary::Frequency ? ordinaryText(trainer, layout) : wholeText(words);
    if (dictionary == Dictionary::None) {
        // The trainer's own pseudo-words, fetched from the vocabulary after generating, so that
        // the base and the lines come from the same supply.
        const training::WordList &pseudo = trainer.vocabulary(layout)->words;
        for (qsizetype i = 0; i < pseudo.size(); ++i)
            baseText += QLatin1Char(' ') + pseudo.at(i).toString();
    }
    const QString text = wholeText(exercise->lines);
    for (const QChar key : weakKeys) {
        const double generated = shareOf(key, text);
        const double base = shareOf(key, baseText);
        // Needed beside the comparison below. A comma or a digit has a share of 0 in a list of
        // words, and three times 0 would be reached by lines that do not contain the key.
        QVERIFY2(generated > 0, qPrintable(QStringLiteral("%1 never comes up").arg(key)));
        QVERIFY2(
            generated >= 3 * base,
            qPrintable(QStringLiteral("%1: %2 in the lines, %3 in the dictionary").arg(key).arg(generated).arg(base)));
    }
}

void TstTraining::linesReadAsProse_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<QString>("marks");
    QTest::newRow("Russian marks of prose") << Layout::Russian << QStringLiteral(",.?(-");
    QTest::newRow("Russian marks that prose lacks") << Layout::Russian << QStringLiteral("№;%*");
    QTest::newRow("English marks that prose lacks") << Layout::UsEnglish << QStringLiteral("^&#$/");
    QTest::newRow("English, both kinds") << Layout::UsEnglish << QStringLiteral(".)'&;");
}

void TstTraining::linesReadAsProse()
{
    QFETCH(Layout, layout);
    QFETCH(QString, marks);
    // The marks are missed in 30 % and the letters in 1 %, so the weak keys are exactly the row's
    // marks.
    Figures figures = evenHistory(layout == Layout::Russian ? RussianLower : EnglishLower, 0.01);
    for (const QChar mark : marks)
        figures[mark] = keyFigures(0.3);
    training::Trainer trainer = trainerFor(Dictionary::Frequency);
    // Never two words joined by a mark; a mark of prose after a word or around it; the others in
    // chunks of numbers.
    static const QRegularExpression joined(QStringLiteral("\\p{L}[^\\p{L}\\s]+\\p{L}"));
    // Accepts "кот", "кот," and "(кот)." but no second mark after the first, and no digit in the
    // word.
    static const QRegularExpression afterWord(QStringLiteral("^[(\"']?\\p{L}+[)\"']?[,.!?;:]?$"));
    // Digits and marks that prose does not use, with no letter in the token: "#12" or a plain
    // number. Operators standing between spaces are handled by spacedChunk.
    static const QRegularExpression chunk(QStringLiteral("^(\\d|[^\\p{L}\\d\\s,.!?;:()\"'-])+$"));
    for (quint32 seed = 1; seed <= 20; ++seed) {
        const auto exercise = trainer.generate(layout, Weakness::fromFigures(figures), optionsOf(seed));
        QVERIFY(exercise);
        // Compared in sorted order, since the marks are equally weak and their ranking is not the
        // point here.
        QCOMPARE(sortedKeys(keysOf(exercise->weakKeys)), sortedKeys(marks));
        // Declared outside the loop over the lines, so a sentence that ends one line still asks
        // for a capital at the start of the next.
        QString previous;
        for (const QString &line : exercise->lines) {
            QVERIFY2(!joined.match(line).hasMatch(), qPrintable(line));
            const QStringList tokens = line.split(QLatin1Char(' '));
            for (int i = 0; i < tokens.size(); ++i) {
                const QString &token = tokens.at(i);
                // A token is accepted as part of "3 & 4" when it is the operator itself or stands
                // next to one. The two index checks keep the look to either side inside the line.
                const bool spacedChunk = QStringLiteral("&|=+*<>").contains(token)
                                         || (i + 1 < tokens.size()
                                             && QStringLiteral("&|=+*<>").contains(tokens.at(i + 1)))
                                         || (i > 0 && QStringLiteral("&|=+*<>").contains(tokens.at(i - 1)));
                QVERIFY2(token == QStringLiteral("-") || afterWord.match(token).hasMatch()
                             || chunk.match(token).hasMatch() || spacedChunk,
                         qPrintable(QStringLiteral("\"%1\" in: %2").arg(token, line)));
                // A word after the end of a sentence begins the next with a capital.
                const qsizetype letter = token.indexOf(QRegularExpression(QStringLiteral("\\p{L}")));
                // The search finds the first letter behind an opening bracket or quote, so "(Дом)"
                // is checked at index 1. Chunks have no letter and are passed over, and an empty
                // previous token marks the very beginning, where no capital is asked for.
                if (!previous.isEmpty() && QStringLiteral(".!?").contains(previous.back()) && letter >= 0
                    && !token.front().isDigit())
                    QVERIFY2(token.at(letter).isUpper(), qPrintable(line));
                // The brackets enclose a single word, so both must be in the same token.
                if (token.front() == u'(')
                    QVERIFY2(token.contains(u')'), qPrintable(line));
                previous = token;
            }
        }
    }
}

void TstTraining::focusMakesItsShare_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<QChar>("focus");
    QTest::addColumn<Figures>("figures");
    // At 0.1 % the 400 presses of a letter round to no miss, and "b" has 44. The focus is "y",
    // which the history does not show as weak, so the lines must give room to it because of the
    // option alone.
    auto english = evenHistory(EnglishLower, 0.001);
    english[QLatin1Char('b')] = keyFigures(0.11);
    QTest::newRow("English y, b weak") << Layout::UsEnglish << QChar(u'y') << english;
    QTest::newRow("Russian ж, ж щ weak") << Layout::Russian << QChar(u'ж') << missedZhShch();
    QTest::newRow("Russian ф alone") << Layout::Russian << QChar(u'ф') << Figures();
}

void TstTraining::focusMakesItsShare()
{
    QFETCH(Layout, layout);
    QFETCH(QChar, focus);
    QFETCH(Figures, figures);
    training::Trainer trainer = trainerFor(Dictionary::Frequency);
    for (quint32 seed = 1; seed <= 20; ++seed) {
        training::GenerationOptions options = optionsOf(seed);
        options.focusKey = focus;
        const auto exercise = trainer.generate(layout, Weakness::fromFigures(figures), options);
        QVERIFY(exercise);
        const double share = shareOf(focus, wholeText(exercise->lines));
        // The aim comes from the program's constant, so the test follows when that is changed. It
        // holds for each seed by itself and not just on average.
        QVERIFY2(share >= training::LeastFocusAim, qPrintable(QStringLiteral("seed %1: %2").arg(seed).arg(share)));
    }
}

void TstTraining::yoAsTheStarterExercisesWriteIt()
{
    // The table holds both spellings of some words ("еще" and "ещё"); the lines write "ё".
    QSet<QString> withYo;
    for (const TableRow &row : tableRows(Layout::Russian)) {
        // The set holds the spelling that must not appear: "ещё" in the table puts "еще" into it.
        // The word is copied first because replace() changes the string it is called on.
        if (row.word.contains(u'ё'))
            withYo.insert(QString(row.word).replace(u'ё', u'е'));
    }
    // Makes sure there is something to find; with an empty set the check in the loop would pass on
    // any lines.
    QVERIFY(withYo.contains(QStringLiteral("еще")));
    training::Trainer trainer = trainerFor(Dictionary::Frequency);
    int written = 0;
    for (quint32 seed = 1; seed <= 30; ++seed) {
        // Pinning "е" favours the very spelling that is unwanted, so a word with both forms would
        // show up here first.
        const auto exercise = trainer.generate(Layout::Russian, Weakness(), optionsOf(seed, QChar(u'е')));
        QVERIFY(exercise);
        for (const QString &word : exercise->lines.join(QLatin1Char(' ')).split(QLatin1Char(' '))) {
            QVERIFY2(!withYo.contains(word), qPrintable(word));
            written += word.contains(u'ё') ? 1 : 0;
        }
    }
    // Avoiding the words altogether would also satisfy the check above. At least one "ё" in thirty
    // exercises shows that they are written, and written that way.
    QVERIFY(written > 0);
}

void TstTraining::warmUp_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<Dictionary>("dictionary");
    QTest::addColumn<Figures>("figures");
    QTest::newRow("no history, small dictionary") << Layout::Russian << Dictionary::Small << Figures();
    QTest::newRow("no history, system dictionary") << Layout::Russian << Dictionary::System << Figures();
    QTest::newRow("even history, system dictionary")
        << Layout::Russian << Dictionary::System << evenHistory(RussianLower, 0.03, 300);
    QTest::newRow("no history, English system dictionary") << Layout::UsEnglish << Dictionary::System << Figures();
}

void TstTraining::warmUp()
{
    QFETCH(Layout, layout);
    QFETCH(Dictionary, dictionary);
    QFETCH(Figures, figures);
    QStringList words;
    if (!prepareDictionary(dictionary, layout, &words))
        QSKIP("Debian's hunspell-ru or hunspell-en-us is not installed");
    const QString lower = layout == Layout::Russian ? RussianLower : EnglishLower;

    training::Trainer trainer = trainerFor(dictionary);
    const auto exercise = trainer.generate(layout, Weakness::fromFigures(figures), optionsOf(99));
    QVERIFY(exercise);
    // No weak keys means no list after the colon either, so the name is the bare word. An even
    // history has to lead to the same result as none.
    QVERIFY(exercise->weakKeys.isEmpty());
    QCOMPARE(exercise->name, QStringLiteral("Тренировка"));
    verifyShape(exercise->lines, layout == Layout::Russian ? RussianCharacters : EnglishCharacters);
    verifyOnlyWeakExtras(exercise->lines, lower, QString());
    verifyDictionaryWords(exercise->lines, words, lower, QString());

    // The common letters keep about their share of the language, and none is multiplied.
    const QString text = wholeText(exercise->lines);
    const QString baseText = wholeText(words);
    // A letter with 8 % of the dictionary must have between 4 % and 16 % of the lines. From 1 %
    // on, staying under three times the share is enough, and letters rarer than that are not
    // checked, because a single word changes their share too much in so short a text.
    for (const QChar letter : lower) {
        const double generated = shareOf(letter, text);
        const double base = shareOf(letter, baseText);
        if (base >= 0.05)
            QVERIFY2(
                generated >= base / 2 && generated <= base * 2,
                qPrintable(
                    QStringLiteral("%1: %2 in the lines, %3 in the dictionary").arg(letter).arg(generated).arg(base)));
        if (base >= 0.01)
            QVERIFY2(
                generated < base * 3,
                qPrintable(
                    QStringLiteral("%1: %2 in the lines, %3 in the dictionary").arg(letter).arg(generated).arg(base)));
    }
}

void TstTraining::pinnedKeyDominates_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<Dictionary>("dictionary");
    QTest::addColumn<Figures>("figures");
    QTest::addColumn<QChar>("pinned");
    // The pinned key takes the place of the history's weak keys and does not join them: "ж" and
    // "щ" are missed in 30 %, and the exercise is still about "к" alone.
    QTest::newRow("к pinned over a history of ж щ")
        << Layout::Russian << Dictionary::Small << missedZhShch() << QChar(u'к');
    QTest::newRow("ж pinned, no history") << Layout::Russian << Dictionary::Small << Figures() << QChar(u'ж');
    QTest::newRow("ы pinned, system dictionary")
        << Layout::Russian << Dictionary::System << missedZhShch() << QChar(u'ы');
    QTest::newRow("ы pinned, word table") << Layout::Russian << Dictionary::Frequency << missedZhShch() << QChar(u'ы');
    QTest::newRow("comma pinned") << Layout::Russian << Dictionary::Small << missedZhShch() << QChar(u',');
    QTest::newRow("x pinned, no dictionary") << Layout::UsEnglish << Dictionary::None << Figures() << QChar(u'x');
}

void TstTraining::pinnedKeyDominates()
{
    QFETCH(Layout, layout);
    QFETCH(Dictionary, dictionary);
    QFETCH(Figures, figures);
    QFETCH(QChar, pinned);
    QStringList words;
    if (!prepareDictionary(dictionary, layout, &words))
        QSKIP("Debian's hunspell-ru or hunspell-en-us is not installed");
    const QString lower = layout == Layout::Russian ? RussianLower : EnglishLower;

    training::Trainer trainer = trainerFor(dictionary);
    const auto exercise = trainer.generate(layout, Weakness::fromFigures(figures), optionsOf(5, pinned));
    QVERIFY(exercise);
    // One key in the list, in the name and, through the argument below, among the extras the lines
    // may contain.
    QCOMPARE(exercise->weakKeys, QList<QChar>{pinned});
    QCOMPARE(exercise->name, QStringLiteral("Тренировка: ") + pinned);
    verifyShape(exercise->lines, layout == Layout::Russian ? RussianCharacters : EnglishCharacters);
    verifyOnlyWeakExtras(exercise->lines, lower, QString(pinned));
    if (dictionary != Dictionary::None)
        verifyDictionaryWords(exercise->lines, words, lower, QString(pinned));

    // No other character of the lines comes up as often as the pinned one.
    const QString text = wholeText(exercise->lines);
    const double pinnedShare = shareOf(pinned, text);
    // The comparison is strict, so another character level with the pinned key fails as well. For
    // the comma this means that it must come up more often than the commonest letter. Spaces are
    // left out, as in the shares.
    for (const QChar character : text) {
        if (character != pinned && character != QLatin1Char(' '))
            QVERIFY2(shareOf(character, text) < pinnedShare, qPrintable(QStringLiteral("%1 (%2) over %3 (%4)")
                                                                            .arg(character)
                                                                            .arg(shareOf(character, text))
                                                                            .arg(pinned)
                                                                            .arg(pinnedShare)));
    }
}

void TstTraining::pinnedKeyNoWordCarries_data()
{
    QTest::addColumn<QChar>("pinned");
    QTest::newRow("a letter none of the words holds") << QChar(u'э');
    QTest::newRow("a capital no word begins with") << QChar(u'Ъ');
}

void TstTraining::pinnedKeyNoWordCarries()
{
    QFETCH(QChar, pinned);
    // None of the words has "э". "ъ" occurs in "объём", but inside the word, where no capital can
    // stand, so pinning "Ъ" finds no word to begin with it.
    const QStringList entries = {QStringLiteral("дом"), QStringLiteral("кот"), QStringLiteral("объём"),
                                 QStringLiteral("лес"), QStringLiteral("сад")};
    QStringList many;
    for (int i = 0; i < 20; ++i)
        many += entries;
    writeDictionary(m_folder->path(), Layout::Russian, many, "UTF-8", "UTF-8");

    training::Trainer trainer(m_folder->path(), WordTables::None);
    const auto exercise = trainer.generate(Layout::Russian, Weakness::fromFigures(missedZhShch()),
                                           optionsOf(3, pinned));
    QVERIFY(exercise);
    QCOMPARE(exercise->source, WordSource::Dictionary);
    // A pinned key that no word can practise is given up and the exercise becomes a warm-up, with
    // the dictionary still as its source. The key must not be named as practised, and the weak
    // keys of the history do not step in for it.
    QVERIFY(exercise->weakKeys.isEmpty());
    QCOMPARE(exercise->name, QStringLiteral("Тренировка"));
    verifyShape(exercise->lines, RussianCharacters);
    verifyDictionaryWords(exercise->lines, entries, RussianLower, QString());
}

void TstTraining::seedRepeatsLines_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<Dictionary>("dictionary");
    QTest::addColumn<Figures>("figures");
    QTest::newRow("weak keys, small dictionary") << Layout::Russian << Dictionary::Small << missedZhShch();
    QTest::newRow("warm-up, small dictionary") << Layout::Russian << Dictionary::Small << Figures();
    QTest::newRow("weak keys, no dictionary") << Layout::Russian << Dictionary::None << missedZhShch();
    QTest::newRow("weak keys, system dictionary") << Layout::Russian << Dictionary::System << missedZhShch();
    QTest::newRow("weak keys, word table") << Layout::Russian << Dictionary::Frequency << missedZhShch();
}

void TstTraining::seedRepeatsLines()
{
    QFETCH(Layout, layout);
    QFETCH(Dictionary, dictionary);
    QFETCH(Figures, figures);
    QStringList words;
    if (!prepareDictionary(dictionary, layout, &words))
        QSKIP("Debian's hunspell-ru or hunspell-en-us is not installed");
    const Weakness weakness = Weakness::fromFigures(figures);

    // Two trainers, so that nothing the first one kept can make the second one's lines.
    training::Trainer first = trainerFor(dictionary);
    training::Trainer second = trainerFor(dictionary);
    // The order matters: the first trainer makes seed 42, then 43, then 42 again. The last result
    // shows that an exercise depends on the seed and not on what the trainer generated before.
    const auto once = first.generate(layout, weakness, optionsOf(42));
    const auto again = second.generate(layout, weakness, optionsOf(42));
    const auto otherSeed = first.generate(layout, weakness, optionsOf(43));
    const auto sameTrainer = first.generate(layout, weakness, optionsOf(42));
    QVERIFY(once && again && otherSeed && sameTrainer);
    QCOMPARE(once->lines.size(), training::LineCount);
    QCOMPARE(again->lines, once->lines);
    QCOMPARE(sameTrainer->lines, once->lines);
    // Guards against lines that repeat because the seed is ignored; the equalities above would
    // hold then too.
    QVERIFY(otherSeed->lines != once->lines);
}

void TstTraining::trigramTable_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QStringList>("words");
    // An underscore stands for the edge of a word. From "__д" the rows lead to "_до", "дом" and
    // "ом_" with no other way at any step, so "дом" is the one word this table can make.
    const QByteArray dom = "__д\t2\n_до\t2\nдом\t2\nом_\t2\n";
    QTest::newRow("one word") << dom << QStringList{QStringLiteral("дом")};
    // In turn a comment, a count that is no number, a line without a tab, four characters instead
    // of three, and a count of 0. None may break the reading or add a word to the good rows behind
    // them.
    QTest::newRow("comments, junk and bad counts left out")
        << QByteArray("# a comment\n__к\tmany\nxyz\nабвг\t3\n__л\t0\n" + dom) << QStringList{QStringLiteral("дом")};
    // The count is far above 4294967295, the largest value of 32 bits. Cut down to fit, it would
    // turn into some other count and pass for a real one.
    QTest::newRow("a count past 32 bits left out")
        << QByteArray("__к\t99999999999\n" + dom) << QStringList{QStringLiteral("дом")};
    QTest::newRow("a count past 64 bits left out")
        << QByteArray(dom + "__к\t18446744073709551615\n") << QStringList{QStringLiteral("дом")};
    // "__к" can begin a word but no row continues it. The result must be an empty list; making
    // words until forty are found would not end.
    QTest::newRow("a dead end makes no word") << QByteArray("__к\t5\n") << QStringList();
    QTest::newRow("two words") << QByteArray(dom + "__с\t2\n_са\t2\nсад\t2\nад_\t2\n")
                               << QStringList{QStringLiteral("дом"), QStringLiteral("сад")};
}

void TstTraining::trigramTable()
{
    QFETCH(QByteArray, table);
    QFETCH(QStringList, words);
    const auto layout = training::LayoutCharacters::of(Layout::Russian);
    const training::WordList pseudo = training::TrigramTable::parse(table).pseudoWords(*layout, 40, 1);
    QSet<QString> made;
    for (qsizetype i = 0; i < pseudo.size(); ++i)
        made.insert(pseudo.at(i).toString());
    // Compared as sets: no foreign word may appear, and each expected one must. In the row with
    // two words both begin with the same count, so forty words leave room for either to come up.
    QCOMPARE(made, QSet<QString>(words.cbegin(), words.cend()));
    // The wanted number is reached by repeating words, as a table with one word still gives forty.
    // It is 0 when no word can be made.
    QCOMPARE(pseudo.size(), words.isEmpty() ? 0 : 40);
}

void TstTraining::names_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("name");
    QTest::newRow("two keys") << QStringLiteral("жщ") << QStringLiteral("Тренировка: ж щ");
    // The name shows the key as it is given; a capital is not lowered here.
    QTest::newRow("one key") << QStringLiteral("Ё") << QStringLiteral("Тренировка: Ё");
    QTest::newRow("warm-up") << QString() << QStringLiteral("Тренировка");
}

void TstTraining::names()
{
    QFETCH(QString, keys);
    QFETCH(QString, name);
    QList<QChar> list;
    for (const QChar key : keys)
        list.append(key);
    QCOMPARE(training::exerciseName(list), name);
}

namespace {

// A history typed as a new user would: a key every 95–150 ms; "ж" missed in 30 % of its presses,
// "щ" in 20 % and always after a pause (350–470 ms), every other key in 1 %. Each letter is
// pressed as often as ordinary text holds it, at least 90 times; "ж" and "щ" 200 to 299 times.
Figures syntheticHistory(quint32 seed, const QString &ordinary)
{
    std::mt19937 random(seed);
    // Takes the remainder of the generator's own output, which the C++ standard fixes, and no
    // distribution, whose results may differ between libraries. The histories are thus the same
    // everywhere.
    auto below = [&random](int bound) { return int(random() % quint32(bound)); };
    constexpr int TextLength = 30000;
    Figures figures;
    for (const QChar key : RussianLower + QLatin1Char(' ')) {
        const bool zh = key == QChar(u'ж');
        const bool shch = key == QChar(u'щ');
        // The space gets a fixed share because shareOf() removes spaces and would return 0. A
        // letter with 8 % of ordinary text gets 2400 presses out of 30000, and a very rare one is
        // raised to 90.
        const double share = key == QLatin1Char(' ') ? 0.15 : shareOf(key, ordinary);
        int presses = std::max(90, int(share * TextLength));
        if (zh || shch)
            presses = 200 + below(100);
        const int errorPerMille = zh ? 300 : shch ? 200 : 10;
        KeyFigures &figure = figures[key];
        figure.presses = presses;
        for (int i = 0; i < presses; ++i) {
            // A missed press is counted and leaves no time behind, so the times describe the
            // correct presses alone.
            if (below(1000) < errorPerMille) {
                ++figure.errors;
                continue;
            }
            const int ms = shch ? 350 + below(121) : 95 + below(56);
            // The history keeps times in 10 ms buckets, each counted as its lower end.
            ++figure.timesMs[ms / 10 * 10];
        }
    }
    return figures;
}

QStringList allWords(const QStringList &lines)
{
    QStringList words;
    for (const QString &line : lines)
        words += line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words;
}

// Lowering comes first, so that a capital "Ё" becomes "ё" and is then replaced too. The copy made
// for the parameter is what gets changed.
QString sameWord(QString word)
{
    word = word.toLower();
    word.replace(QChar(u'ё'), QChar(u'е'));
    return word;
}

// The spellings each word has in the lines, by its spelling with "е" for "ё".
QHash<QString, QSet<QString>> spellings(const QStringList &words)
{
    // "ещё" and "еще" share the key "еще", and the set under it then holds two entries. One entry
    // means that the lines kept to a single spelling. Capitals are lowered, so they do not count
    // as another spelling.
    QHash<QString, QSet<QString>> found;
    for (const QString &word : words)
        found[sameWord(word)].insert(word.toLower());
    return found;
}

// Pairs are counted inside words and set against the number of characters, not of pairs: "ст" in
// "стол мост" comes up twice in 8 characters, which gives 0.25. As the same measure is used for
// the lines and for ordinary text, the two can be compared.
double pairShare(const QString &pair, const QString &text)
{
    QString characters = text;
    characters.remove(QLatin1Char(' '));
    int count = 0;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        count += int(word.count(pair));
    return characters.isEmpty() ? 0.0 : double(count) / double(characters.size());
}

} // namespace

void TstTraining::shareBounds_data()
{
    QTest::addColumn<int>("successes");
    QTest::addColumn<int>("trials");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    // Wilson's 95 % interval as the tables give it.
    QTest::newRow("30 of 100") << 30 << 100 << 0.2189 << 0.3958;
    QTest::newRow("none of 100") << 0 << 100 << 0.0 << 0.0370;
    QTest::newRow("all of 20") << 20 << 20 << 0.8389 << 1.0;
    // Without a trial nothing is known about the share, so the interval covers everything from 0
    // to 1, and the division by zero that the formula contains must not show.
    QTest::newRow("no trials") << 0 << 0 << 0.0 << 1.0;
}

void TstTraining::shareBounds()
{
    QFETCH(int, successes);
    QFETCH(int, trials);
    QFETCH(double, lower);
    QFETCH(double, upper);
    const training::Bounds bounds = training::shareBounds(successes, trials);
    // The expected values are given to four decimals, so the comparison allows for rounding.
    QVERIFY2(std::abs(bounds.lower - lower) < 0.0005, qPrintable(QString::number(bounds.lower)));
    QVERIFY2(std::abs(bounds.upper - upper) < 0.0005, qPrintable(QString::number(bounds.upper)));
    // Wider at 99.7 %.
    const training::Bounds wider = training::shareBounds(successes, trials, 3.0);
    QVERIFY(wider.lower <= bounds.lower && wider.upper >= bounds.upper);
}

void TstTraining::medianBounds()
{
    // The times 1 to 100 ms once each: the median's 95 % interval runs from the 40th to the 61st.
    std::map<int, int> counts;
    for (int ms = 1; ms <= 100; ++ms)
        counts[ms] = 1;
    // Half of 100 values, give or take 1.96 * sqrt(100) / 2 = 9.8, is 40.2 and 59.8; widened to
    // whole places this covers the 40th to the 61st value, which here are 40 and 61 ms.
    const training::Bounds bounds = training::medianBounds(counts);
    QCOMPARE(bounds.lower, 40.0);
    QCOMPARE(bounds.upper, 61.0);
    // With an even number of values the median lies between the 50th and the 51st.
    QCOMPARE(training::medianOf(counts), 50.5);
    // Counted in buckets, the same: ten times each of 10, 20, ... 100 ms.
    std::map<int, int> buckets;
    for (int ms = 10; ms <= 100; ms += 10)
        buckets[ms] = 10;
    // The places are the same 40th and 61st, now looked up in buckets of ten: values 31 to 40 are
    // 40 ms and values 61 to 70 are 70 ms. That is why the upper bound is 70 and not 60.
    QCOMPARE(training::medianBounds(buckets).lower, 40.0);
    QCOMPARE(training::medianBounds(buckets).upper, 70.0);
    // No times give bounds of 0 and not an open interval, unlike shareBounds() without trials.
    QCOMPARE(training::medianBounds({}).upper, 0.0);
}

void TstTraining::confidentWeakKeys()
{
    training::Trainer trainer = trainerFor(Dictionary::Frequency);
    const QString ordinary = ordinaryText(trainer, Layout::Russian);
    const auto layout = training::LayoutCharacters::of(Layout::Russian);
    const QList<QChar> zhShch = {QChar(u'ж'), QChar(u'щ')};
    // Counts the histories in which "ж" and "щ" are named and nothing else. The lists of the
    // others are collected so that a failure shows which keys came in by mistake.
    int exact = 0;
    QStringList others;
    for (quint32 seed = 1; seed <= 100; ++seed) {
        const Weakness weakness = Weakness::fromFigures(syntheticHistory(seed, ordinary));
        QList<QChar> weak = weakness.weakestKeys(*layout);
        // Which of the two is worse changes from history to history, so the list is sorted by
        // character code to match zhShch.
        std::sort(weak.begin(), weak.end());
        if (weak == zhShch)
            ++exact;
        else
            others.append(keysOf(weak));

        const auto exercise = trainer.generate(Layout::Russian, weakness, optionsOf(seed));
        QVERIFY(exercise);
        const QString text = wholeText(exercise->lines);
        // Stricter than the count of exact results: a further key beside the two is accepted in a
        // few histories, but both must be practised, and often enough, for each seed.
        for (const QChar key : zhShch) {
            QVERIFY2(exercise->weakKeys.contains(key),
                     qPrintable(QStringLiteral("seed %1: %2 not practised").arg(seed).arg(key)));
            QVERIFY2(shareOf(key, text) >= 3 * shareOf(key, ordinary),
                     qPrintable(QStringLiteral("seed %1: %2 makes %3 of the lines, %4 of ordinary text")
                                    .arg(seed)
                                    .arg(key)
                                    .arg(shareOf(key, text))
                                    .arg(shareOf(key, ordinary))));
        }
    }
    // Chance puts another key in now and then, so 5 of the 100 histories may differ.
    QVERIFY2(exact >= 95,
             qPrintable(QStringLiteral("%1 of 100 exactly ж щ; otherwise: %2").arg(exact).arg(others.join(u' '))));
}

void TstTraining::reasons_data()
{
    QTest::addColumn<Figures>("figures");
    QTest::addColumn<QStringList>("reasons");

    // Every key has the same 120 ms, so the reason names the misses and says nothing about time.
    // 120 of 400 presses are the 30 %.
    auto missed = evenHistory(RussianLower, 0.01, 120);
    missed[QChar(u'ж')] = keyFigures(0.30, 120);
    QTest::newRow("missed") << missed << QStringList{QStringLiteral("ж: 30 % ошибок")};

    // The misses equal those of the other keys and are not mentioned. The time in the text is the
    // median that keyFigures() spread its times around.
    auto slow = evenHistory(RussianLower, 0.01, 120);
    slow[QChar(u'щ')] = keyFigures(0.01, 410);
    QTest::newRow("slow") << slow << QStringList{QStringLiteral("щ: 410 мс")};

    auto both = evenHistory(RussianLower, 0.01, 120);
    both[QChar(u'ж')] = keyFigures(0.30, 120);
    both[QChar(u'щ')] = keyFigures(0.20, 410);
    QTest::newRow("missed, and missed and slow")
        << both << QStringList{QStringLiteral("ж: 30 % ошибок"), QStringLiteral("щ: 20 % ошибок, 410 мс")};

    // Three slips in 90 presses are no evidence against a 1 % history.
    auto noise = evenHistory(RussianLower, 0.01, 120);
    // Replaces the counts alone; the times stay those of the even history, so speed cannot make
    // the key stand out. Three of 90 are 3.3 %.
    noise[QChar(u'н')].presses = 90;
    noise[QChar(u'н')].errors = 3;
    QTest::newRow("a few slips are no weakness") << noise << QStringList();

    // No least number of presses: half of twenty missed is weakness among keys missed 1 %; ten
    // slow times are not yet enough to call it slow.
    auto few = evenHistory(RussianLower, 0.01, 120);
    // The braces give presses, errors and ten times of 900 ms. The reason must name the misses
    // only: ten times are too few to say that the key is slow, although 900 ms is far above 120.
    few[QChar(u'ф')] = {20, 10, {{900, 10}}};
    QTest::newRow("half of twenty presses missed") << few << QStringList{QStringLiteral("ф: 50 % ошибок")};
}

void TstTraining::reasons()
{
    QFETCH(Figures, figures);
    QFETCH(QStringList, reasons);
    const auto layout = training::LayoutCharacters::of(Layout::Russian);
    const Weakness weakness = Weakness::fromFigures(figures);
    QStringList found;
    for (const QChar key : weakness.weakestKeys(*layout))
        found.append(weakness.reasonFor(key));
    QCOMPARE(found, reasons);
    // "о" has even figures in all rows, so asking about a key that is not weak gives an empty
    // text.
    QCOMPARE(weakness.reasonFor(QChar(u'о')), QString());

    training::Trainer trainer = trainerFor(Dictionary::Frequency);
    const auto exercise = trainer.generate(Layout::Russian, weakness, optionsOf(11));
    QVERIFY(exercise);
    // The exercise carries the same texts in the same order, one for each weak key.
    QCOMPARE(exercise->reasons, reasons);
}

void TstTraining::commonWords_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<Figures>("figures");
    QTest::addColumn<std::optional<QChar>>("pinned");
    QTest::newRow("Russian warm-up") << Layout::Russian << Figures() << std::optional<QChar>();
    QTest::newRow("ж щ missed") << Layout::Russian << missedZhShch() << std::optional<QChar>();
    QTest::newRow("щ pinned") << Layout::Russian << Figures() << std::optional<QChar>(QChar(u'щ'));
    QTest::newRow("ф pinned") << Layout::Russian << Figures() << std::optional<QChar>(QChar(u'ф'));
    // These rows have letters as their weak keys and no marks, so the words of the lines can be
    // looked up in the table just as they stand.
    auto slowQz = evenHistory(EnglishLower, 0.02, 200);
    slowQz[QLatin1Char('q')] = keyFigures(0.02, 700);
    slowQz[QLatin1Char('z')] = keyFigures(0.02, 700);
    QTest::newRow("English warm-up") << Layout::UsEnglish << Figures() << std::optional<QChar>();
    QTest::newRow("q z slow") << Layout::UsEnglish << slowQz << std::optional<QChar>();
}

void TstTraining::commonWords()
{
    QFETCH(Layout, layout);
    QFETCH(Figures, figures);
    QFETCH(std::optional<QChar>, pinned);
    QHash<QString, int> ranks;
    for (const TableRow &row : tableRows(layout))
        ranks.insert(row.word, row.rank);
    // The limit below is rank 20000; in a smaller table every word would count as common.
    QVERIFY(ranks.size() > 20000);
    training::Trainer trainer = trainerFor(Dictionary::Frequency);
    const Weakness weakness = Weakness::fromFigures(figures);
    for (quint32 seed = 1; seed <= 20; ++seed) {
        const auto exercise = trainer.generate(layout, weakness, optionsOf(seed, pinned));
        QVERIFY(exercise);
        QCOMPARE(exercise->source, WordSource::FrequencyList);
        const QStringList words = allWords(exercise->lines);
        int common = 0;
        for (const QString &word : words) {
            QVERIFY2(ranks.contains(word), qPrintable(QStringLiteral("\"%1\" is not in the table").arg(word)));
            // The comparison adds 1 or 0. The lookup before it matters, because a word missing
            // from the table would get rank 0 here and count as common.
            common += ranks.value(word) <= 20000;
        }
        // A tenth of the words may be rarer, which leaves room for words that carry a rare key
        // such as "щ" or "ф". Of 60 words at least 54 must be common.
        QVERIFY2(common >= 0.9 * words.size(),
                 qPrintable(QStringLiteral("seed %1: %2 of %3 words common").arg(seed).arg(common).arg(words.size())));
    }
}

void TstTraining::wordsOnceInOneSpelling_data()
{
    QTest::addColumn<Figures>("figures");
    QTest::addColumn<std::optional<QChar>>("pinned");
    // The table is large enough for lines without a repeated word, even when each word has to hold
    // "ё". What happens with too few words is tested by fewWordsRepeatInOneSpelling().
    QTest::newRow("warm-up") << Figures() << std::optional<QChar>();
    QTest::newRow("ж щ missed") << missedZhShch() << std::optional<QChar>();
    QTest::newRow("ё pinned") << Figures() << std::optional<QChar>(QChar(u'ё'));
    QTest::newRow("е pinned") << Figures() << std::optional<QChar>(QChar(u'е'));
}

void TstTraining::wordsOnceInOneSpelling()
{
    QFETCH(Figures, figures);
    QFETCH(std::optional<QChar>, pinned);
    training::Trainer trainer = trainerFor(Dictionary::Frequency);
    const Weakness weakness = Weakness::fromFigures(figures);
    for (quint32 seed = 1; seed <= 30; ++seed) {
        const auto exercise = trainer.generate(Layout::Russian, weakness, optionsOf(seed, pinned));
        QVERIFY(exercise);
        const QStringList words = allWords(exercise->lines);
        QSet<QString> seen;
        for (const QString &word : words) {
            // Compares the form with "е" for "ё", so "ещё" and "еще" in one exercise count as the
            // same word used twice.
            QVERIFY2(!seen.contains(sameWord(word)),
                     qPrintable(QStringLiteral("seed %1: \"%2\" twice").arg(seed).arg(word)));
            seen.insert(sameWord(word));
        }
    }
}

void TstTraining::fewWordsRepeatInOneSpelling()
{
    // Only a few words hold "ё", and each is also spelt with "е": the lines must repeat them, in
    // one spelling each.
    QStringList entries = RussianWords;
    // With "ёлка" and "жёлудь" from the list there are six words with "ё". Four of them also exist
    // with "е", and those are the ones that could turn up in two spellings.
    entries += {QStringLiteral("ёж"),  QStringLiteral("еж"),  QStringLiteral("всё"), QStringLiteral("все"),
                QStringLiteral("ещё"), QStringLiteral("еще"), QStringLiteral("её"),  QStringLiteral("ее")};
    writeDictionary(m_folder->path(), Layout::Russian, entries, "UTF-8", "UTF-8");
    training::Trainer trainer(m_folder->path(), WordTables::None);
    for (quint32 seed = 1; seed <= 20; ++seed) {
        const auto exercise = trainer.generate(Layout::Russian, Weakness(), optionsOf(seed, QChar(u'ё')));
        QVERIFY(exercise);
        const QStringList words = allWords(exercise->lines);
        // More than ten words out of so small a supply cannot all be different, so the lines did
        // repeat words and the check of the spellings has something to look at.
        QVERIFY2(words.size() > 10, "the lines repeat the few words");
        const auto found = spellings(words);
        for (auto it = found.cbegin(); it != found.cend(); ++it)
            QVERIFY2(it.value().size() == 1,
                     qPrintable(QStringList(it.value().cbegin(), it.value().cend()).join(u' ')));
    }
}

void TstTraining::slowPairsComeUp_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<Figures>("figures");
    QTest::addColumn<QStringList>("pairs");
    const QStringList russian = {QStringLiteral("зв"), QStringLiteral("бл"), QStringLiteral("ую")};
    // Without weak keys the pairs alone steer the choice of words. The next row adds "ж" and "щ",
    // which must keep their share beside the pairs.
    QTest::newRow("three slow pairs") << Layout::Russian << Figures() << russian;
    QTest::newRow("three slow pairs and ж щ missed") << Layout::Russian << missedZhShch() << russian;
    QTest::newRow("a common pair among them")
        << Layout::Russian << Figures()
        << QStringList{QStringLiteral("ст"), QStringLiteral("жд"), QStringLiteral("ыв")};
    QTest::newRow("English") << Layout::UsEnglish << Figures()
                             << QStringList{QStringLiteral("wh"), QStringLiteral("ck"), QStringLiteral("ov")};
}

void TstTraining::slowPairsComeUp()
{
    QFETCH(Layout, layout);
    QFETCH(Figures, figures);
    QFETCH(QStringList, pairs);
    training::Trainer trainer = trainerFor(Dictionary::Frequency);
    const QString ordinary = ordinaryText(trainer, layout);
    const Weakness weakness = Weakness::fromFigures(figures);
    // A fourth pair, and pairs with a space or a mark, are left out.
    training::GenerationOptions options = optionsOf(5);
    // The two unusable pairs stand in front, so they have to be dropped before the list is cut to
    // three; cut first, it would keep just one of the wanted pairs. "ёъ" comes behind the three
    // and must fall off the end.
    options.slowPairs = QStringList{QStringLiteral(" а"), QStringLiteral("а,")} + pairs
                        + QStringList{QStringLiteral("ёъ")};
    QString text;
    // Ten exercises are measured together, because a single one is too short to give a steady
    // share for something as rare as a letter pair.
    for (quint32 seed = 5; seed < 15; ++seed) {
        options.seed = seed;
        const auto exercise = trainer.generate(layout, weakness, options);
        QVERIFY(exercise);
        QCOMPARE(exercise->slowPairs, pairs);
        text += QLatin1Char(' ') + wholeText(exercise->lines);
    }
    for (const QString &pair : pairs) {
        QVERIFY2(pairShare(pair, text) >= 2 * pairShare(pair, ordinary),
                 qPrintable(QStringLiteral("%1: %2 in the lines, %3 in ordinary text")
                                .arg(pair)
                                .arg(pairShare(pair, text))
                                .arg(pairShare(pair, ordinary))));
    }
    // Nothing is checked here in the rows without a history. In the others the weak keys must
    // still reach three times their ordinary share, so practising pairs does not push them aside.
    for (const QChar key : weakness.weakestKeys(*training::LayoutCharacters::of(layout)))
        QVERIFY2(shareOf(key, text) >= 3 * shareOf(key, ordinary), qPrintable(QString(key)));
}

void TstTraining::focusKeyLeads()
{
    training::Trainer trainer = trainerFor(Dictionary::Frequency);
    const QString ordinary = ordinaryText(trainer, Layout::Russian);
    training::GenerationOptions options = optionsOf(8);
    options.focusKey = QChar(u'ф');
    // ф is no longer weak, but the focus stays on it until it is mastered.
    const auto exercise = trainer.generate(Layout::Russian, Weakness::fromFigures(missedZhShch()), options);
    QVERIFY(exercise);
    // The focus key comes in front of the weak keys and adds to them; a pinned key would have
    // replaced them.
    QCOMPARE(keysOf(exercise->weakKeys), QStringLiteral("фжщ"));
    QCOMPARE(exercise->name, QStringLiteral("Тренировка: ф ж щ"));
    const QString text = wholeText(exercise->lines);
    for (const QChar key : exercise->weakKeys)
        QVERIFY2(shareOf(key, text) >= 3 * shareOf(key, ordinary), qPrintable(QString(key)));

    // Alone, and already among the weak keys: first, once.
    const auto alone = trainer.generate(Layout::Russian, Weakness(), options);
    QCOMPARE(keysOf(alone->weakKeys), QStringLiteral("ф"));
    // The options are reused with another key. "щ" is already weak, so it moves to the front and
    // is not listed a second time.
    options.focusKey = QChar(u'щ');
    const auto among = trainer.generate(Layout::Russian, Weakness::fromFigures(missedZhShch()), options);
    QCOMPARE(keysOf(among->weakKeys), QStringLiteral("щж"));
}

// The expressions of a block list beside the word tables; kept ones with their "!" removed.
struct BlockList
{
    QList<QRegularExpression> blocked;
    QList<QRegularExpression> kept;

    // A kept expression outweighs any number of blocked ones, and the order of the lines in the
    // file makes no difference. A word that nothing blocks is not blocked, whatever the kept ones
    // say.
    bool blocks(const QString &word) const
    {
        const auto matches = [&](const QRegularExpression &expression) { return expression.match(word).hasMatch(); };
        return std::any_of(blocked.cbegin(), blocked.cend(), matches)
               && std::none_of(kept.cbegin(), kept.cend(), matches);
    }
};

BlockList blockList(const QString &name)
{
    BlockList list;
    // TRAINING_DATA_DIR is a string literal defined by the build and joined with the slash at
    // compile time. The list is read from that folder and not from the resources.
    QFile file(QStringLiteral(TRAINING_DATA_DIR "/") + name);
    // A file that cannot be opened gives an empty list. The test notices by the number of
    // expressions, since an empty list would block nothing and let every table pass.
    if (!file.open(QIODevice::ReadOnly))
        return list;
    for (QString line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The "!" is a sign of the list and no part of the expression, so it is cut off before the
        // pattern is made.
        const bool keep = line.startsWith(QLatin1Char('!'));
        // Anchoring makes an expression match a whole word and not a part of it. The pattern is
        // wrapped in a group first, so an expression with alternatives is anchored as a whole.
        const QRegularExpression expression(QRegularExpression::anchoredPattern(keep ? line.mid(1) : line));
        (keep ? list.kept : list.blocked).append(expression);
    }
    return list;
}

void TstTraining::wordTablesHoldNothingBlocked_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<QString>("listName");
    QTest::addColumn<QStringList>("blockedForms");
    QTest::addColumn<QStringList>("ordinaryForms");
    // The first list gives words the expressions must catch. The second gives ordinary ones that
    // share letters with them, as "жидкость" begins with one of the blocked forms, and these must
    // still be in the table.
    QTest::newRow("Russian")
        << Layout::Russian << QStringLiteral("blocked-ru.txt")
        << QStringList{QStringLiteral("убийца"),    QStringLiteral("пытки"),   QStringLiteral("изнасилование"),
                       QStringLiteral("наркотики"), QStringLiteral("блядь"),   QStringLiteral("сука"),
                       QStringLiteral("заебал"),    QStringLiteral("охуенно"), QStringLiteral("пиздец"),
                       QStringLiteral("жопа"),      QStringLiteral("жид")}
        << QStringList{QStringLiteral("жидкость"),  QStringLiteral("команда"),    QStringLiteral("плохую"),
                       QStringLiteral("страховка"), QStringLiteral("мудрый"),     QStringLiteral("себя"),
                       QStringLiteral("хлеб"),      QStringLiteral("оскорблять"), QStringLiteral("сразу"),
                       QStringLiteral("принцесса"), QStringLiteral("попытка")};
    QTest::newRow("English") << Layout::UsEnglish << QStringLiteral("blocked-en.txt")
                             << QStringList{QStringLiteral("kill"),     QStringLiteral("rape"),
                                            QStringLiteral("cocaine"),  QStringLiteral("fucking"),
                                            QStringLiteral("bullshit"), QStringLiteral("nigger"),
                                            QStringLiteral("faggot"),   QStringLiteral("porn")}
                             << QStringList{QStringLiteral("assess"),    QStringLiteral("class"),
                                            QStringLiteral("passion"),   QStringLiteral("cocktail"),
                                            QStringLiteral("therapist"), QStringLiteral("shell"),
                                            QStringLiteral("title"),     QStringLiteral("high")};
}

void TstTraining::wordTablesHoldNothingBlocked()
{
    QFETCH(Layout, layout);
    QFETCH(QString, listName);
    QFETCH(QStringList, blockedForms);
    QFETCH(QStringList, ordinaryForms);
    const BlockList list = blockList(listName);
    QVERIFY2(list.blocked.size() > 10, qPrintable(listName));
    // An invalid expression matches nothing and would silently block no word, so validity is
    // checked before anything is concluded from a match.
    for (const QRegularExpression &expression : list.blocked + list.kept)
        QVERIFY2(expression.isValid(), qPrintable(expression.pattern()));
    for (const QString &form : blockedForms)
        QVERIFY2(list.blocks(form), qPrintable(form));
    // Words the tables lack, but no list may take.
    QVERIFY(!list.blocks(QStringLiteral("scunthorpe")));
    QVERIFY(!list.blocks(QStringLiteral("скипидар")));

    const QList<TableRow> rows = tableRows(layout);
    QVERIFY(rows.size() > 30000);
    QSet<QString> shipped;
    for (const TableRow &row : rows) {
        // Checks the table as it is built into the program against the list, so a change to the
        // list without a new table is noticed here.
        QVERIFY2(!list.blocks(row.word), qPrintable(QStringLiteral("\"%1\" is blocked").arg(row.word)));
        shipped.insert(row.word);
    }
    // Ordinary words that merely hold a blocked root's letters are still there.
    for (const QString &form : ordinaryForms)
        QVERIFY2(shipped.contains(form), qPrintable(form));
}

void TstTraining::wordTable_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QList<quint32>>("ranks");
    // Sixty rows with falling counts, from 999 down to 940. The word may repeat, as the number of
    // rows is what counts here.
    QByteArray many;
    for (int i = 1; i <= 60; ++i)
        many += QByteArray::number(i) + "\tдом\t" + QByteArray::number(1000 - i) + '\n';
    QTest::newRow("sixty rows") << many << QStringList(60, QStringLiteral("дом")) << QList<quint32>();
    // Rejected are a rank that is no number, a row of two fields, a count of 0, a Latin word and a
    // negative count. replace() changes "many" itself, so this row must stay below the one that
    // uses it unchanged. The last good row becomes "лес" with rank 65 and keeps its count.
    QTest::newRow("comments and junk left out") << QByteArray(
        "# a comment\nx\tкот\t5\n61\tкот\n62\tкот\t0\n63\tDOG\t5\n64\tкот\t-3\n" + many.replace("60\tдом", "65\tлес"))
                                                << QStringList() << QList<quint32>{};
    QTest::newRow("too few words") << QByteArray("1\tдом\t5\n2\tкот\t4\n") << QStringList() << QList<quint32>();
}

void TstTraining::wordTable()
{
    QFETCH(QByteArray, table);
    QFETCH(QStringList, words);
    const auto layout = training::LayoutCharacters::of(Layout::Russian);
    const std::optional<training::WordList> parsed = training::frequency::parse(table, *layout);
    // Told apart by its name, because the row with junk has an empty word list too and yet must be
    // parsed.
    if (QByteArray(QTest::currentDataTag()) == "too few words") {
        QVERIFY(!parsed);
        return;
    }
    QVERIFY(parsed);
    if (!words.isEmpty()) {
        QCOMPARE(parsed->size(), words.size());
        for (qsizetype i = 0; i < parsed->size(); ++i) {
            QCOMPARE(parsed->at(i).toString(), words.at(i));
            // Index 0 is the row with rank 1 and count 999, so the rank runs one ahead of the
            // index while the count falls with it.
            QCOMPARE(parsed->rankOf(i), quint32(i + 1));
            QCOMPARE(parsed->countOf(i), quint32(999 - i));
        }
    } else {
        // Only the sixty good rows, "лес" last.
        QCOMPARE(parsed->size(), 60);
        QCOMPARE(parsed->at(59).toString(), QStringLiteral("лес"));
        // The rank is the one written in the file. It is not renumbered to 60 after other rows
        // have been left out.
        QCOMPARE(parsed->rankOf(59), quint32(65));
    }
    QCOMPARE(parsed->commonSize(), parsed->size());
}

void TstTraining::loaderReadsOffTheCallersThread()
{
    writeDictionary(m_folder->path(), Layout::Russian, RussianWords, "UTF-8", "UTF-8");
    training::VocabularyLoader loader(m_folder->path(), WordTables::None);
    // Connected before load(), so that no signal can be missed.
    QSignalSpy loaded(&loader, &training::VocabularyLoader::loaded);
    loader.load(Layout::Russian);
    // Nothing is there until the event loop hands the words over.
    QVERIFY(loader.isLoading(Layout::Russian));
    QVERIFY(!loader.vocabulary(Layout::Russian));
    // Asking again while the words are still being read must not start a second reading; the count
    // of signals below would show it. Layout::Desktop has no words to load and sends no signal
    // either.
    loader.load(Layout::Russian);
    loader.load(Layout::Desktop);
    QVERIFY(!loader.isLoading(Layout::Desktop));
    // Runs the event loop, which the result needs in order to arrive on this thread, and gives up
    // after ten seconds.
    QVERIFY(loaded.wait(10000));
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(loaded.first().at(0).value<Layout>(), Layout::Russian);
    const training::Vocabulary *vocabulary = loader.vocabulary(Layout::Russian);
    QVERIFY(vocabulary);
    QCOMPARE(vocabulary->source, WordSource::Dictionary);
    QCOMPARE(vocabulary->words.size(), keptWords(RussianWords, RussianLower).size());
    QVERIFY(!loader.isLoading(Layout::Russian));
    // Loading one layout leaves the others alone; their vocabulary stays null until it is asked
    // for.
    QVERIFY(!loader.vocabulary(Layout::UsEnglish));
    // Read once.
    loader.load(Layout::Russian);
    // Were the words read again, the loader would be loading right after the call, as it was after
    // the first one.
    QVERIFY(!loader.isLoading(Layout::Russian));
}

// Provides an event loop without a display, which the loader's signal needs. The class with
// Q_OBJECT is defined in this source file, so the generated .moc file has to be included after it.
QTEST_GUILESS_MAIN(TstTraining)
#include "tst_training.moc"
