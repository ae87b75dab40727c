#include "HunspellDictionary.h"
#include "LayoutCharacters.h"
#include "LineGenerator.h"
#include "Trainer.h"
#include "TrigramTable.h"
#include "VocabularyLoader.h"
#include "Weakness.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <map>
#include <memory>
#include <optional>

using keyboard::Layout;
using training::KeyFigures;
using training::Weakness;
using training::WordSource;
using Figures = std::map<QChar, KeyFigures>;

Q_DECLARE_METATYPE(keyboard::Layout)
Q_DECLARE_METATYPE(training::WordSource)
Q_DECLARE_METATYPE(Figures)

// What stands where a dictionary's file should be, besides the bytes a test writes.
enum class InPlace { Nothing, FolderForDic, NamedPipeForDic, NamedPipeForAff, DevZeroForDic, HugeDic };
Q_DECLARE_METATYPE(InPlace)

namespace {

// What the program's layouts type, written out key row by key row.
const QString RussianLower = QStringLiteral("ёйцукенгшщзхъфывапролджэячсмитьбю");
const QString RussianCharacters = RussianLower + RussianLower.toUpper() + QStringLiteral("1234567890-=!\"№;%:?*()_+\\/., ");
const QString EnglishLower = QStringLiteral("qwertyuiopasdfghjklzxcvbnm");
const QString EnglishCharacters = EnglishLower + EnglishLower.toUpper()
    + QStringLiteral("`1234567890-=[];'\\,./~!@#$%^&*()_+{}:\"|<>? ");

const QString SystemFolder = QStringLiteral("/usr/share/hunspell");

// A small Russian dictionary: ordinary words, some with "ж" and "щ", and entries that are no
// lower-case words of the layout (a name, a hyphenated word, Latin letters).
const QStringList RussianWords = {
    QStringLiteral("дом/AB"), QStringLiteral("кот"), QStringLiteral("мама/I"), QStringLiteral("окно"),
    QStringLiteral("река/U"), QStringLiteral("лес"), QStringLiteral("поле"), QStringLiteral("город"),
    QStringLiteral("вода"), QStringLiteral("небо"), QStringLiteral("книга/W"), QStringLiteral("стол"),
    QStringLiteral("рука"), QStringLiteral("нога"), QStringLiteral("голова"), QStringLiteral("дорога"),
    QStringLiteral("солнце"), QStringLiteral("ветер"), QStringLiteral("снег"), QStringLiteral("дерево"),
    QStringLiteral("трава"), QStringLiteral("цветок"), QStringLiteral("птица"), QStringLiteral("рыба"),
    QStringLiteral("молоко"), QStringLiteral("хлеб"), QStringLiteral("сыр"), QStringLiteral("чай"),
    QStringLiteral("сахар"), QStringLiteral("утро"), QStringLiteral("вечер"), QStringLiteral("ночь"),
    QStringLiteral("день"), QStringLiteral("неделя"), QStringLiteral("месяц"), QStringLiteral("год"),
    QStringLiteral("время"), QStringLiteral("работа"), QStringLiteral("школа"), QStringLiteral("учитель"),
    QStringLiteral("ученик"), QStringLiteral("тетрадь"), QStringLiteral("ручка"), QStringLiteral("карандаш"),
    QStringLiteral("бумага"), QStringLiteral("письмо"), QStringLiteral("слово"), QStringLiteral("буква"),
    QStringLiteral("строка"), QStringLiteral("число"), QStringLiteral("друг"), QStringLiteral("брат"),
    QStringLiteral("сестра"), QStringLiteral("отец"), QStringLiteral("сын"), QStringLiteral("дочь"),
    QStringLiteral("семья"), QStringLiteral("улица"), QStringLiteral("площадь"), QStringLiteral("мост"),
    QStringLiteral("парк"), QStringLiteral("сад"), QStringLiteral("огород"), QStringLiteral("картошка"),
    QStringLiteral("яблоко"), QStringLiteral("груша"), QStringLiteral("вишня"), QStringLiteral("ягода"),
    QStringLiteral("гриб"), QStringLiteral("берег"), QStringLiteral("море"), QStringLiteral("остров"),
    QStringLiteral("гора"), QStringLiteral("камень"), QStringLiteral("песок"), QStringLiteral("глина"),
    QStringLiteral("ёлка"), QStringLiteral("белка"), QStringLiteral("волк"), QStringLiteral("лиса"),
    QStringLiteral("заяц"), QStringLiteral("медведь"), QStringLiteral("собака"), QStringLiteral("корова"),
    QStringLiteral("лошадь"), QStringLiteral("курица"), QStringLiteral("утка"), QStringLiteral("гусь"),
    QStringLiteral("жук/A"), QStringLiteral("жаба"), QStringLiteral("ежик"), QStringLiteral("лужа"),
    QStringLiteral("нож"), QStringLiteral("кожа"), QStringLiteral("жизнь"), QStringLiteral("жара"),
    QStringLiteral("этаж"), QStringLiteral("пожар"), QStringLiteral("ножницы"), QStringLiteral("жёлудь"),
    QStringLiteral("фонарь"), QStringLiteral("шарф"), QStringLiteral("флаг"), QStringLiteral("кофта"),
    QStringLiteral("щука"), QStringLiteral("щит"), QStringLiteral("роща"), QStringLiteral("чаща"),
    QStringLiteral("овощи"), QStringLiteral("щенок"), QStringLiteral("плащ"), QStringLiteral("ящик"),
    QStringLiteral("Москва/I"), QStringLiteral("из-за"), QStringLiteral("email"), QStringLiteral("Ира"),
};

const QStringList EnglishWords = {
    QStringLiteral("house/SM"), QStringLiteral("cat"), QStringLiteral("mother"), QStringLiteral("window"),
    QStringLiteral("river"), QStringLiteral("forest"), QStringLiteral("field"), QStringLiteral("town"),
    QStringLiteral("water"), QStringLiteral("sky"), QStringLiteral("book/S"), QStringLiteral("table"),
    QStringLiteral("hand"), QStringLiteral("foot"), QStringLiteral("head"), QStringLiteral("road"),
    QStringLiteral("sun"), QStringLiteral("wind"), QStringLiteral("snow"), QStringLiteral("tree"),
    QStringLiteral("grass"), QStringLiteral("flower"), QStringLiteral("bird"), QStringLiteral("fish"),
    QStringLiteral("milk"), QStringLiteral("bread"), QStringLiteral("cheese"), QStringLiteral("tea"),
    QStringLiteral("sugar"), QStringLiteral("morning"), QStringLiteral("evening"), QStringLiteral("night"),
    QStringLiteral("day"), QStringLiteral("week"), QStringLiteral("month"), QStringLiteral("year"),
    QStringLiteral("time"), QStringLiteral("work"), QStringLiteral("school"), QStringLiteral("teacher"),
    QStringLiteral("pupil"), QStringLiteral("paper"), QStringLiteral("pen"), QStringLiteral("pencil"),
    QStringLiteral("letter"), QStringLiteral("word"), QStringLiteral("line"), QStringLiteral("number"),
    QStringLiteral("friend"), QStringLiteral("brother"), QStringLiteral("sister"), QStringLiteral("father"),
    QStringLiteral("son"), QStringLiteral("daughter"), QStringLiteral("family"), QStringLiteral("street"),
    QStringLiteral("square"), QStringLiteral("bridge"), QStringLiteral("garden"), QStringLiteral("apple"),
    QStringLiteral("queen"), QStringLiteral("quick"), QStringLiteral("quiet"), QStringLiteral("quote"),
    QStringLiteral("zoo"), QStringLiteral("zero"), QStringLiteral("lazy"), QStringLiteral("maze"),
    QStringLiteral("puzzle"), QStringLiteral("quiz"), QStringLiteral("frozen"), QStringLiteral("size"),
    QStringLiteral("London/M"), QStringLiteral("isn't"), QStringLiteral("café"), QStringLiteral("e-mail"),
};

QString stem(const QString &entry)
{
    return entry.section(QLatin1Char('/'), 0, 0);
}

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
    QFile file(SystemFolder + (layout == Layout::Russian ? QStringLiteral("/ru_RU.dic") : QStringLiteral("/en_US.dic")));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringList entries = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    entries.removeFirst();
    return keptWords(entries, layout == Layout::Russian ? RussianLower : EnglishLower);
}

double shareOf(QChar character, const QString &text)
{
    QString characters = text;
    characters.remove(QLatin1Char(' '));
    return characters.isEmpty() ? 0.0 : double(characters.count(character)) / double(characters.size());
}

QString wholeText(const QStringList &words)
{
    return words.join(QLatin1Char(' '));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A Hunspell pair named as Debian names the language's dictionary, in the encoding.
void writeDictionary(const QString &folder, Layout layout, const QStringList &entries, const QByteArray &setName,
                     const char *encoding)
{
    const QString stemPath = folder + (layout == Layout::Russian ? QStringLiteral("/ru_RU") : QStringLiteral("/en_US"));
    writeFile(stemPath + QStringLiteral(".aff"), "# test dictionary\nSET " + setName + "\nTRY abc\n");
    QStringEncoder encoder(encoding);
    QVERIFY(encoder.isValid());
    QByteArray dic = QByteArray::number(entries.size()) + '\n';
    for (const QString &entry : entries)
        dic += QByteArray(encoder.encode(entry)) + '\n';
    QVERIFY(!encoder.hasError());
    writeFile(stemPath + QStringLiteral(".dic"), dic);
}

Figures evenHistory(const QString &keys, double errorRate, double medianMs = 0)
{
    Figures figures;
    for (const QChar key : keys)
        figures[key] = {errorRate, medianMs};
    return figures;
}

// "ж" and "щ" missed in 30 % of their presses, every other letter in 2 %.
Figures missedZhShch()
{
    Figures figures = evenHistory(RussianLower, 0.02);
    figures[QChar(u'ж')].errorRate = 0.30;
    figures[QChar(u'щ')].errorRate = 0.30;
    return figures;
}

QString keysOf(const QList<QChar> &keys)
{
    QString text;
    for (const QChar key : keys)
        text.append(key);
    return text;
}

const QString OpeningMarks = QStringLiteral("([{<#$@№");
const QString JoiningMarks = QStringLiteral("-_+=*/\\|&^~");

// The words of a line with the weak capitals, digits and marks taken off again; a number made
// of weak digits stands as it is.
QStringList bareWords(const QString &line, const QString &weakKeys, const QString &lower)
{
    QStringList words;
    for (QString token : line.split(QLatin1Char(' '))) {
        while (!token.isEmpty() && !token.front().isLetterOrNumber() && weakKeys.contains(token.front()))
            token.remove(0, 1);
        while (!token.isEmpty() && !token.back().isLetterOrNumber() && weakKeys.contains(token.back()))
            token.chop(1);
        for (const QChar mark : JoiningMarks) {
            if (weakKeys.contains(mark))
                token.replace(mark, QLatin1Char(' '));
        }
        for (QString word : token.split(QLatin1Char(' '))) {
            if (!word.isEmpty() && word.front().isUpper() && weakKeys.contains(word.front())
                && lower.contains(word.front().toLower()))
                word[0] = word.front().toLower();
            words.append(word);
        }
    }
    return words;
}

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
    QCOMPARE(lines.size(), training::LineCount);
    for (const QString &line : lines) {
        QVERIFY2(!line.isEmpty(), "an empty line");
        QVERIFY2(line.size() <= 70, qPrintable(line));
        QVERIFY2(!line.startsWith(QLatin1Char(' ')) && !line.endsWith(QLatin1Char(' ')), qPrintable(line));
        QVERIFY2(!line.contains(QStringLiteral("  ")), qPrintable(line));
        for (const QChar character : line)
            QVERIFY2(layoutCharacters.contains(character), qPrintable(QStringLiteral("%1 in: %2").arg(character).arg(line)));
    }
}

// Besides the lower-case letters and the space, only weak keys appear.
void verifyOnlyWeakExtras(const QStringList &lines, const QString &lower, const QString &weakKeys)
{
    for (const QString &line : lines) {
        for (const QChar character : line) {
            if (character != QLatin1Char(' ') && !lower.contains(character))
                QVERIFY2(weakKeys.contains(character), qPrintable(QStringLiteral("%1 in: %2").arg(character).arg(line)));
        }
    }
}

void verifyDictionaryWords(const QStringList &lines, const QStringList &dictionary, const QString &lower,
                           const QString &weakKeys)
{
    const QSet<QString> known(dictionary.cbegin(), dictionary.cend());
    for (const QString &line : lines) {
        for (const QString &word : bareWords(line, weakKeys, lower))
            QVERIFY2(known.contains(word) || isWeakNumber(word, weakKeys),
                     qPrintable(QStringLiteral("\"%1\" in: %2").arg(word, line)));
    }
}

enum class Dictionary { Small, System, None };

} // namespace

Q_DECLARE_METATYPE(Dictionary)

class TstTraining : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void layoutCharacters_data();
    void layoutCharacters();
    void weakestKeys_data();
    void weakestKeys();
    void readsDictionary_data();
    void readsDictionary();
    void fallsBackToTrigrams_data();
    void fallsBackToTrigrams();
    void weakKeysComeUp_data();
    void weakKeysComeUp();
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
    void loaderReadsOffTheCallersThread();

private:
    // Makes the folder of the row's dictionary; false when the system one is absent.
    bool prepareDictionary(Dictionary dictionary, Layout layout, QStringList *words);

    std::unique_ptr<QTemporaryDir> m_folder;
};

void TstTraining::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

bool TstTraining::prepareDictionary(Dictionary dictionary, Layout layout, QStringList *words)
{
    const QString lower = layout == Layout::Russian ? RussianLower : EnglishLower;
    switch (dictionary) {
    case Dictionary::Small: {
        const QStringList entries = layout == Layout::Russian ? RussianWords : EnglishWords;
        writeDictionary(m_folder->path(), layout, entries, "UTF-8", "UTF-8");
        *words = keptWords(entries, lower);
        return true;
    }
    case Dictionary::System: {
        const std::optional<QStringList> system = systemWords(layout);
        if (!system)
            return false;
        *words = *system;
        return true;
    }
    case Dictionary::None:
        words->clear();
        return true;
    }
    return false;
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
    auto sorted = [](QString text) {
        std::sort(text.begin(), text.end());
        text.erase(std::unique(text.begin(), text.end()), text.end());
        return text;
    };
    QCOMPARE(layoutCharacters->characters(), sorted(characters));
    QCOMPARE(layoutCharacters->letters(), sorted(letters));
    for (const QChar letter : letters)
        QVERIFY(layoutCharacters->letterIndex(letter) >= 0);
    QCOMPARE(layoutCharacters->letterIndex(letters.at(0).toUpper()), -1);
    QVERIFY(!training::LayoutCharacters::of(Layout::Desktop));
}

void TstTraining::weakestKeys_data()
{
    QTest::addColumn<Figures>("figures");
    QTest::addColumn<QString>("weakest");

    QTest::newRow("ж and щ missed in 30 %, the rest in 2 %") << missedZhShch() << QStringLiteral("жщ");

    auto slow = evenHistory(RussianLower, 0.02, 250);
    slow[QChar(u'ф')].medianMs = 900;
    QTest::newRow("ф slow, errors even") << slow << QStringLiteral("ф");

    auto worse = missedZhShch();
    worse[QChar(u'щ')].errorRate = 0.40;
    QTest::newRow("щ worse than ж comes first") << worse << QStringLiteral("щж");

    auto sevenBad = evenHistory(RussianLower, 0.01);
    const QString bad = QStringLiteral("абвгдеж");
    for (int i = 0; i < bad.size(); ++i)
        sevenBad[bad.at(i)].errorRate = 0.50 - 0.05 * i;
    QTest::newRow("seven bad keys, the five worst") << sevenBad << QStringLiteral("абвгд");

    auto missedAndSlow = evenHistory(RussianLower, 0.02, 250);
    missedAndSlow[QChar(u'ж')].errorRate = 0.30;
    missedAndSlow[QChar(u'ы')].medianMs = 2000;
    QTest::newRow("a missed key outweighs a slow one") << missedAndSlow << QStringLiteral("жы");

    QTest::newRow("even history") << evenHistory(RussianLower, 0.05, 300) << QString();
    QTest::newRow("no history") << Figures() << QString();

    auto foreign = missedZhShch();
    foreign[QLatin1Char('q')] = {0.9, 0};
    foreign[QLatin1Char(' ')] = {0.9, 0};
    QTest::newRow("Latin letters and the space are not Russian weak keys") << foreign << QStringLiteral("жщ");

    auto capital = missedZhShch();
    capital[QChar(u'Ж')] = {0.5, 0};
    capital[QLatin1Char(',')] = {0.3, 0};
    QTest::newRow("a capital and a comma among them") << capital << QStringLiteral("Ж,жщ");
}

void TstTraining::weakestKeys()
{
    QFETCH(Figures, figures);
    QFETCH(QString, weakest);
    const auto layout = training::LayoutCharacters::of(Layout::Russian);
    QCOMPARE(keysOf(Weakness::fromFigures(figures).weakestKeys(*layout)), weakest);
}

void TstTraining::readsDictionary_data()
{
    QTest::addColumn<QByteArray>("setName");
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<Layout>("layout");
    QTest::newRow("UTF-8") << QByteArray("UTF-8") << QByteArray("UTF-8") << Layout::Russian;
    QTest::newRow("KOI8-R by its SET line") << QByteArray("KOI8-R") << QByteArray("KOI8-R") << Layout::Russian;
    QTest::newRow("Windows-1251 by Hunspell's name") << QByteArray("microsoft-cp1251") << QByteArray("windows-1251")
                                                     << Layout::Russian;
    QTest::newRow("ISO8859-1, English") << QByteArray("ISO8859-1") << QByteArray("ISO-8859-1") << Layout::UsEnglish;
}

void TstTraining::readsDictionary()
{
    QFETCH(QByteArray, setName);
    QFETCH(QByteArray, encoding);
    QFETCH(Layout, layout);
    if (!QStringDecoder(encoding.constData()).isValid())
        QSKIP("This Qt has no converter for the encoding (built without ICU)");
    const QStringList entries = layout == Layout::Russian ? RussianWords : EnglishWords;
    writeDictionary(m_folder->path(), layout, entries, setName, encoding.constData());

    training::Trainer trainer(m_folder->path());
    const training::Vocabulary *vocabulary = trainer.vocabulary(layout);
    QVERIFY(vocabulary);
    QCOMPARE(vocabulary->source, WordSource::Dictionary);
    QVERIFY(vocabulary->dictionaryProblem.isEmpty());
    QStringList read;
    for (qsizetype i = 0; i < vocabulary->words.size(); ++i)
        read.append(vocabulary->words.at(i).toString());
    QCOMPARE(read, keptWords(entries, layout == Layout::Russian ? RussianLower : EnglishLower));
}

void TstTraining::fallsBackToTrigrams_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<QByteArray>("aff");
    QTest::addColumn<QByteArray>("dic");
    QTest::addColumn<InPlace>("inPlace");
    QTest::addColumn<QString>("problem"); // a part of the reason; %1 stands for the folder

    QByteArray garbage;
    for (int i = 0; i < 5000; ++i)
        garbage.append(char((i * 7919 + 13) % 256));
    QByteArray englishInRussian = "5000\n";
    for (int i = 0; i < 5000; ++i)
        englishInRussian += "word" + QByteArray(1, char('a' + i % 26)) + "/S\n";
    const QByteArray utf8 = "SET UTF-8\n";
    QByteArray russian = QByteArray::number(RussianWords.size()) + '\n';
    for (const QString &word : RussianWords)
        russian += word.toUtf8() + '\n';

    QTest::newRow("no dictionary, Russian") << Layout::Russian << QByteArray() << QByteArray() << InPlace::Nothing
                                            << QStringLiteral("Нет файла словаря %1/ru_RU.aff");
    QTest::newRow("no dictionary, English") << Layout::UsEnglish << QByteArray() << QByteArray() << InPlace::Nothing
                                            << QStringLiteral("Нет файла словаря %1/en_US.aff");
    QTest::newRow("garbage dictionary") << Layout::Russian << utf8 << garbage << InPlace::Nothing
                                        << QStringLiteral("(%1/ru_RU.dic)");
    QTest::newRow("garbage after a count") << Layout::Russian << utf8 << QByteArray("100\n" + garbage)
                                           << InPlace::Nothing << QStringLiteral("(%1/ru_RU.dic)");
    QTest::newRow("no words of the layout") << Layout::Russian << utf8 << englishInRussian << InPlace::Nothing
                                            << QStringLiteral("В словаре нет слов из букв раскладки (%1/ru_RU.dic)");
    QTest::newRow("encoding Qt lacks") << Layout::Russian << QByteArray("SET X-NO-SUCH-CODE\n") << russian
                                       << InPlace::Nothing << QStringLiteral("X-NO-SUCH-CODE");
    QTest::newRow("dictionary unreadable") << Layout::Russian << utf8 << QByteArray() << InPlace::FolderForDic
                                           << QStringLiteral("Словарь %1/ru_RU.dic не является обычным файлом");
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
    const QString stemPath = m_folder->path() + (layout == Layout::Russian ? QStringLiteral("/ru_RU") : QStringLiteral("/en_US"));
    if (!aff.isEmpty())
        writeFile(stemPath + QStringLiteral(".aff"), aff);
    if (!dic.isEmpty())
        writeFile(stemPath + QStringLiteral(".dic"), dic);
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
    case InPlace::HugeDic: {
        QFile file(stemPath + QStringLiteral(".dic"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("100\nдом\n") > 0);
        QVERIFY(file.resize(training::hunspell::MaxFileSize + 1));
        break;
    }
    }

    training::Trainer trainer(m_folder->path());
    const auto exercise = trainer.generate(layout, Weakness::fromFigures(missedZhShch()), {7, std::nullopt});
    QVERIFY(exercise);
    QCOMPARE(exercise->source, WordSource::TrigramTable);
    const QString reason = trainer.vocabulary(layout)->dictionaryProblem;
    QVERIFY2(reason.contains(problem.arg(m_folder->path())), qPrintable(reason));
    const QString lower = layout == Layout::Russian ? RussianLower : EnglishLower;
    verifyShape(exercise->lines, layout == Layout::Russian ? RussianCharacters : EnglishCharacters);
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
    QVERIFY2(fromDictionary * 2 < words, "most words came from the dictionary");
}

void TstTraining::weakKeysComeUp_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<Dictionary>("dictionary");
    QTest::addColumn<Figures>("figures");
    QTest::addColumn<QString>("weakKeys");
    QTest::addColumn<QString>("name");

    QTest::newRow("ж щ missed, small dictionary")
        << Layout::Russian << Dictionary::Small << missedZhShch() << QStringLiteral("жщ") << QStringLiteral("Тренировка: ж щ");
    QTest::newRow("ж щ missed, system dictionary")
        << Layout::Russian << Dictionary::System << missedZhShch() << QStringLiteral("жщ")
        << QStringLiteral("Тренировка: ж щ");
    QTest::newRow("ж щ missed, no dictionary")
        << Layout::Russian << Dictionary::None << missedZhShch() << QStringLiteral("жщ") << QStringLiteral("Тренировка: ж щ");

    auto slowQz = evenHistory(EnglishLower, 0.02, 200);
    slowQz[QLatin1Char('q')].medianMs = 700;
    slowQz[QLatin1Char('z')].medianMs = 700;
    QTest::newRow("q z slow, small dictionary")
        << Layout::UsEnglish << Dictionary::Small << slowQz << QStringLiteral("qz") << QStringLiteral("Тренировка: q z");
    QTest::newRow("q z slow, system dictionary")
        << Layout::UsEnglish << Dictionary::System << slowQz << QStringLiteral("qz") << QStringLiteral("Тренировка: q z");

    auto marks = evenHistory(RussianLower, 0.02);
    marks[QChar(u'Ж')] = {0.4, 0};
    marks[QLatin1Char(',')] = {0.35, 0};
    marks[QLatin1Char('7')] = {0.3, 0};
    marks[QLatin1Char('(')] = {0.25, 0};
    marks[QLatin1Char('-')] = {0.2, 0};
    QTest::newRow("a capital, a comma, a digit, a bracket, a hyphen")
        << Layout::Russian << Dictionary::Small << marks << QStringLiteral("Ж,7(-") << QStringLiteral("Тренировка: Ж , 7 ( -");
    QTest::newRow("the same, system dictionary")
        << Layout::Russian << Dictionary::System << marks << QStringLiteral("Ж,7(-") << QStringLiteral("Тренировка: Ж , 7 ( -");

    auto english = evenHistory(EnglishLower, 0.02);
    english[QLatin1Char('Q')] = {0.4, 0};
    english[QLatin1Char(';')] = {0.4, 0};
    english[QLatin1Char('0')] = {0.4, 0};
    english[QLatin1Char('/')] = {0.4, 0};
    QTest::newRow("English capital, semicolon, zero, slash")
        << Layout::UsEnglish << Dictionary::Small << english << QStringLiteral("/0;Q") << QStringLiteral("Тренировка: / 0 ; Q");
}

void TstTraining::weakKeysComeUp()
{
    QFETCH(Layout, layout);
    QFETCH(Dictionary, dictionary);
    QFETCH(Figures, figures);
    QFETCH(QString, weakKeys);
    QFETCH(QString, name);
    QStringList words;
    if (!prepareDictionary(dictionary, layout, &words))
        QSKIP("Debian's hunspell-ru or hunspell-en-us is not installed");
    const QString lower = layout == Layout::Russian ? RussianLower : EnglishLower;

    training::Trainer trainer(dictionary == Dictionary::System ? SystemFolder : m_folder->path());
    const auto exercise = trainer.generate(layout, Weakness::fromFigures(figures), {20240601, std::nullopt});
    QVERIFY(exercise);
    QCOMPARE(exercise->source, dictionary == Dictionary::None ? WordSource::TrigramTable : WordSource::Dictionary);
    QCOMPARE(keysOf(exercise->weakKeys), weakKeys);
    QCOMPARE(exercise->name, name);
    verifyShape(exercise->lines, layout == Layout::Russian ? RussianCharacters : EnglishCharacters);
    verifyOnlyWeakExtras(exercise->lines, lower, weakKeys);
    if (dictionary != Dictionary::None)
        verifyDictionaryWords(exercise->lines, words, lower, weakKeys);

    // The pseudo-words' own text stands for the dictionary's when there is none.
    QString baseText = wholeText(words);
    if (dictionary == Dictionary::None) {
        const training::WordList &pseudo = trainer.vocabulary(layout)->words;
        for (qsizetype i = 0; i < pseudo.size(); ++i)
            baseText += QLatin1Char(' ') + pseudo.at(i).toString();
    }
    const QString text = wholeText(exercise->lines);
    for (const QChar key : weakKeys) {
        const double generated = shareOf(key, text);
        const double base = shareOf(key, baseText);
        QVERIFY2(generated > 0, qPrintable(QStringLiteral("%1 never comes up").arg(key)));
        QVERIFY2(generated >= 3 * base,
                 qPrintable(QStringLiteral("%1: %2 in the lines, %3 in the dictionary").arg(key).arg(generated).arg(base)));
    }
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
    QTest::newRow("no history, English system dictionary")
        << Layout::UsEnglish << Dictionary::System << Figures();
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

    training::Trainer trainer(dictionary == Dictionary::System ? SystemFolder : m_folder->path());
    const auto exercise = trainer.generate(layout, Weakness::fromFigures(figures), {99, std::nullopt});
    QVERIFY(exercise);
    QVERIFY(exercise->weakKeys.isEmpty());
    QCOMPARE(exercise->name, QStringLiteral("Тренировка"));
    verifyShape(exercise->lines, layout == Layout::Russian ? RussianCharacters : EnglishCharacters);
    verifyOnlyWeakExtras(exercise->lines, lower, QString());
    verifyDictionaryWords(exercise->lines, words, lower, QString());

    // The common letters keep about their share of the language, and none is multiplied.
    const QString text = wholeText(exercise->lines);
    const QString baseText = wholeText(words);
    for (const QChar letter : lower) {
        const double generated = shareOf(letter, text);
        const double base = shareOf(letter, baseText);
        if (base >= 0.05)
            QVERIFY2(generated >= base / 2 && generated <= base * 2,
                     qPrintable(QStringLiteral("%1: %2 in the lines, %3 in the dictionary").arg(letter).arg(generated).arg(base)));
        if (base >= 0.01)
            QVERIFY2(generated < base * 3,
                     qPrintable(QStringLiteral("%1: %2 in the lines, %3 in the dictionary").arg(letter).arg(generated).arg(base)));
    }
}

void TstTraining::pinnedKeyDominates_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<Dictionary>("dictionary");
    QTest::addColumn<Figures>("figures");
    QTest::addColumn<QChar>("pinned");
    QTest::newRow("к pinned over a history of ж щ") << Layout::Russian << Dictionary::Small << missedZhShch() << QChar(u'к');
    QTest::newRow("ж pinned, no history") << Layout::Russian << Dictionary::Small << Figures()
                                          << QChar(u'ж');
    QTest::newRow("ы pinned, system dictionary") << Layout::Russian << Dictionary::System << missedZhShch() << QChar(u'ы');
    QTest::newRow("comma pinned") << Layout::Russian << Dictionary::Small << missedZhShch() << QChar(u',');
    QTest::newRow("x pinned, no dictionary") << Layout::UsEnglish << Dictionary::None << Figures()
                                             << QChar(u'x');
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

    training::Trainer trainer(dictionary == Dictionary::System ? SystemFolder : m_folder->path());
    const auto exercise = trainer.generate(layout, Weakness::fromFigures(figures), {5, pinned});
    QVERIFY(exercise);
    QCOMPARE(exercise->weakKeys, QList<QChar>{pinned});
    QCOMPARE(exercise->name, QStringLiteral("Тренировка: ") + pinned);
    verifyShape(exercise->lines, layout == Layout::Russian ? RussianCharacters : EnglishCharacters);
    verifyOnlyWeakExtras(exercise->lines, lower, QString(pinned));
    if (dictionary != Dictionary::None)
        verifyDictionaryWords(exercise->lines, words, lower, QString(pinned));

    // No other character of the lines comes up as often as the pinned one.
    const QString text = wholeText(exercise->lines);
    const double pinnedShare = shareOf(pinned, text);
    for (const QChar character : text) {
        if (character != pinned && character != QLatin1Char(' '))
            QVERIFY2(shareOf(character, text) < pinnedShare,
                     qPrintable(QStringLiteral("%1 (%2) over %3 (%4)")
                                    .arg(character).arg(shareOf(character, text)).arg(pinned).arg(pinnedShare)));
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
    const QStringList entries = {QStringLiteral("дом"), QStringLiteral("кот"), QStringLiteral("объём"),
                                 QStringLiteral("лес"), QStringLiteral("сад")};
    QStringList many;
    for (int i = 0; i < 20; ++i)
        many += entries;
    writeDictionary(m_folder->path(), Layout::Russian, many, "UTF-8", "UTF-8");

    training::Trainer trainer(m_folder->path());
    const auto exercise = trainer.generate(Layout::Russian, Weakness::fromFigures(missedZhShch()), {3, pinned});
    QVERIFY(exercise);
    QCOMPARE(exercise->source, WordSource::Dictionary);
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
}

void TstTraining::seedRepeatsLines()
{
    QFETCH(Layout, layout);
    QFETCH(Dictionary, dictionary);
    QFETCH(Figures, figures);
    QStringList words;
    if (!prepareDictionary(dictionary, layout, &words))
        QSKIP("Debian's hunspell-ru or hunspell-en-us is not installed");
    const QString folder = dictionary == Dictionary::System ? SystemFolder : m_folder->path();
    const Weakness weakness = Weakness::fromFigures(figures);

    // Two trainers, so that nothing the first one kept can make the second one's lines.
    training::Trainer first(folder);
    training::Trainer second(folder);
    const auto once = first.generate(layout, weakness, {42, std::nullopt});
    const auto again = second.generate(layout, weakness, {42, std::nullopt});
    const auto otherSeed = first.generate(layout, weakness, {43, std::nullopt});
    const auto sameTrainer = first.generate(layout, weakness, {42, std::nullopt});
    QVERIFY(once && again && otherSeed && sameTrainer);
    QCOMPARE(once->lines.size(), training::LineCount);
    QCOMPARE(again->lines, once->lines);
    QCOMPARE(sameTrainer->lines, once->lines);
    QVERIFY(otherSeed->lines != once->lines);
}

void TstTraining::trigramTable_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QStringList>("words");
    const QByteArray dom = "__д\t2\n_до\t2\nдом\t2\nом_\t2\n";
    QTest::newRow("one word") << dom << QStringList{QStringLiteral("дом")};
    QTest::newRow("comments, junk and bad counts left out")
        << QByteArray("# a comment\n__к\tmany\nxyz\nабвг\t3\n__л\t0\n" + dom) << QStringList{QStringLiteral("дом")};
    QTest::newRow("a count past 32 bits left out") << QByteArray("__к\t99999999999\n" + dom)
                                                   << QStringList{QStringLiteral("дом")};
    QTest::newRow("a count past 64 bits left out") << QByteArray(dom + "__к\t18446744073709551615\n")
                                                   << QStringList{QStringLiteral("дом")};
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
    QCOMPARE(made, QSet<QString>(words.cbegin(), words.cend()));
    QCOMPARE(pseudo.size(), words.isEmpty() ? 0 : 40);
}

void TstTraining::names_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("name");
    QTest::newRow("two keys") << QStringLiteral("жщ") << QStringLiteral("Тренировка: ж щ");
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

void TstTraining::loaderReadsOffTheCallersThread()
{
    writeDictionary(m_folder->path(), Layout::Russian, RussianWords, "UTF-8", "UTF-8");
    training::VocabularyLoader loader(m_folder->path());
    QSignalSpy loaded(&loader, &training::VocabularyLoader::loaded);
    loader.load(Layout::Russian);
    // Nothing is there until the event loop hands the words over.
    QVERIFY(loader.isLoading(Layout::Russian));
    QVERIFY(!loader.vocabulary(Layout::Russian));
    loader.load(Layout::Russian);
    loader.load(Layout::Desktop);
    QVERIFY(!loader.isLoading(Layout::Desktop));
    QVERIFY(loaded.wait(10000));
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(loaded.first().at(0).value<Layout>(), Layout::Russian);
    const training::Vocabulary *vocabulary = loader.vocabulary(Layout::Russian);
    QVERIFY(vocabulary);
    QCOMPARE(vocabulary->source, WordSource::Dictionary);
    QCOMPARE(vocabulary->words.size(), keptWords(RussianWords, RussianLower).size());
    QVERIFY(!loader.isLoading(Layout::Russian));
    QVERIFY(!loader.vocabulary(Layout::UsEnglish));
    // Read once.
    loader.load(Layout::Russian);
    QVERIFY(!loader.isLoading(Layout::Russian));
}

QTEST_GUILESS_MAIN(TstTraining)
#include "tst_training.moc"
