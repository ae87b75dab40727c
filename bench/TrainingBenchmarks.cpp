// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrainingBenchmarks.h"

#include "FrequencyTable.h"
#include "HunspellDictionary.h"
#include "LayoutCharacters.h"
#include "LineGenerator.h"
#include "MemoryProbe.h"
#include "TableReporter.h"
#include "TrigramTable.h"
#include "Vocabulary.h"
#include "Weakness.h"
#include "WindowDriver.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace bench {

// Times the reading of the Russian dictionary and the built-in word table, the making of
// pseudo-words, and the building of exercise lines from each of these word sources, and measures
// the memory a read dictionary keeps. registerTrainingBenchmarks ties each title to a function
// that takes a benchmark state; the layout, file paths and vocabularies are function-local
// statics, made on first use and shared by later cases. Memory takes two processes:
// measureDictionaryMemory starts this program again, and runDictionaryMemoryProbe prints three
// numbers there for the parent to parse.
const char DictionaryReading[] = "dictionary: read and parse ru_RU";
const char PseudoWordBuilding[] = "pseudo-words: 20,000 from the Russian table";
const char LinesFromDictionary[] = "10 lines, two weak keys, ru_RU read";
const char LinesForWarmUp[] = "10 lines, warm-up, ru_RU read";
const char LinesFromPseudoWords[] = "10 lines, two weak keys, pseudo-words";
const char WordTableReading[] = "word table: parse the built-in Russian table";
const char LinesFromWordTable[] = "10 lines, two weak keys, three slow pairs, word table";
const char DictionaryMemoryMode[] = "dictionary";

namespace {

// Longest wait for the child process; past it measureDictionaryMemory gives no figures.
constexpr int ProbeTimeoutMs = 60000;

const training::LayoutCharacters &russian()
{
    static const training::LayoutCharacters layout = *training::LayoutCharacters::of(keyboard::Layout::Russian);
    return layout;
}

const training::hunspell::DictionaryFiles &russianFiles()
{
    static const training::hunspell::DictionaryFiles files = training::hunspell::filesFor(
        training::Language::Russian, training::hunspell::systemFolder());
    return files;
}

// "ж" and "щ" missed in 30 % of their 500 presses, the other letters in 2 %; each correct press
// 250 ms.
training::Weakness missedZhShch()
{
    constexpr int Presses = 500;
    std::map<QChar, training::KeyFigures> figures;
    for (const QChar letter : russian().letters()) {
        const bool weak = letter == QChar(u'ж') || letter == QChar(u'щ');
        training::KeyFigures &figure = figures[letter];
        figure.presses = Presses;
        // The weak two get 500 * 3 / 10 = 150 errors, the others 500 / 50 = 10. The multiplication
        // has to come first, since 3 / 10 alone is 0 in integers.
        figure.errors = weak ? Presses * 3 / 10 : Presses / 50;
        // Only correct presses have a time: 350 for a weak letter, 490 for another. All share the
        // same 250 ms, so errors alone set the weak letters apart.
        figure.timesMs[250] = figure.presses - figure.errors;
    }
    return training::Weakness::fromFigures(figures);
}

void readWordTable(benchmark::State &state)
{
    StepTimer timer(state);
    for (auto _ : state) {
        // Declared outside the timed lambda, so the result can be checked afterwards and the list
        // is freed outside the timed step.
        std::optional<training::WordList> words;
        timer.time([&] { words = training::frequency::builtIn(russian()); });
        if (!words) {
            state.SkipWithError("no Russian word table");
            break;
        }
        benchmark::DoNotOptimize(words->size());
    }
}

void readDictionary(benchmark::State &state)
{
    StepTimer timer(state);
    // Carries the reason out of the lambda, where the read result ends its life.
    QString problem;
    for (auto _ : state) {
        std::optional<training::WordList> words;
        timer.time([&] {
            outcome::Result<training::WordList, training::hunspell::Problem> read = training::hunspell::read(
                russianFiles(), russian());
            if (read)
                words = std::move(read).value();
            else
                problem = read.reason().message;
        });
        if (!words) {
            state.SkipWithError(qPrintable(problem));
            break;
        }
        benchmark::DoNotOptimize(words->size());
    }
    // Bytes of one operation, not a sum over the iterations, and of the .dic file alone.
    state.counters[BytesCounter] = double(QFile(russianFiles().dic).size());
}

void buildPseudoWords(benchmark::State &state)
{
    // Loaded before the timer exists, so that only the making of the words is timed.
    const training::TrigramTable table = training::TrigramTable::builtIn(training::Language::Russian);
    StepTimer timer(state);
    for (auto _ : state) {
        timer.time([&] {
            // The list is local to the lambda, so freeing it belongs to the timed step here,
            // unlike in the two reading cases.
            const training::WordList words = table.pseudoWords(russian(), training::PseudoWordCount, 1);
            benchmark::DoNotOptimize(words.size());
        });
    }
}

const training::Vocabulary &dictionaryVocabulary()
{
    // The first caller loads this while the arguments of buildLines are evaluated, before its
    // timer exists, so loading is not part of the figures.
    static const training::Vocabulary vocabulary = training::loadVocabulary(
        russian(), training::hunspell::systemFolder(), training::WordTables::None);
    return vocabulary;
}

const training::Vocabulary &tableVocabulary()
{
    static const training::Vocabulary vocabulary = training::loadVocabulary(russian(), QString());
    return vocabulary;
}

const training::Vocabulary &pseudoVocabulary()
{
    // An empty folder and no word tables leave neither a dictionary nor a frequency list to load.
    // The folder must be declared before the vocabulary that takes its path.
    static const QTemporaryDir empty;
    static const training::Vocabulary vocabulary = training::loadVocabulary(russian(), empty.path(),
                                                                            training::WordTables::None);
    return vocabulary;
}

void buildLines(benchmark::State &state, const training::Vocabulary &vocabulary, const training::Weakness &weakness,
                training::WordSource expected, const QStringList &slowPairs = {})
{
    // Without this check a vocabulary that came from another source would be timed under the wrong
    // title.
    if (vocabulary.source != expected) {
        state.SkipWithError("the Russian dictionary is not installed");
        return;
    }
    StepTimer timer(state);
    quint32 seed = 0;
    for (auto _ : state) {
        training::TrainingExercise exercise;
        training::GenerationOptions options;
        // The seed restarts with each call, so every run goes through 1, 2, 3 and so on: exercises
        // differ within a run, while runs repeat the same work.
        options.seed = ++seed;
        options.slowPairs = slowPairs;
        timer.time([&] { exercise = training::generateLines(vocabulary, weakness, options); });
        // An exercise with too few lines would pass for a fast one, so it ends the case as an
        // error.
        if (exercise.lines.size() != training::LineCount) {
            state.SkipWithError("the lines were not made");
            break;
        }
    }
}

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
    // The second field is the resident set in pages: 2,500 pages of 4,096 bytes give 10,240,000. A
    // file that can't be opened or has fewer fields gives -1.
    return fields.size() < 2 ? -1 : fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

void releaseFreeHeap()
{
#ifdef __GLIBC__
    // Hands free heap pages back to the system, which glibc may otherwise keep as resident memory.
    // With other C libraries the function does nothing.
    malloc_trim(0);
#endif
}

} // namespace

void registerTrainingBenchmarks()
{
    // With manual time the library uses the time a case reports for each iteration instead of its
    // own clock around the loop, so checks between the steps don't count.
    repeated(benchmark::RegisterBenchmark(DictionaryReading, readDictionary))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    repeated(benchmark::RegisterBenchmark(PseudoWordBuilding, buildPseudoWords))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    repeated(benchmark::RegisterBenchmark(LinesFromDictionary,
                                          [](benchmark::State &state) {
                                              buildLines(state, dictionaryVocabulary(), missedZhShch(),
                                                         training::WordSource::Dictionary);
                                          }))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    repeated(benchmark::RegisterBenchmark(LinesForWarmUp,
                                          [](benchmark::State &state) {
                                              // Same vocabulary as the case above but a Weakness
                                              // without any figures, so the two differ only in the
                                              // typist's history.
                                              buildLines(state, dictionaryVocabulary(), training::Weakness(),
                                                         training::WordSource::Dictionary);
                                          }))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    repeated(benchmark::RegisterBenchmark(WordTableReading, readWordTable))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    repeated(benchmark::RegisterBenchmark(
                 LinesFromWordTable,
                 [](benchmark::State &state) {
                     buildLines(state, tableVocabulary(), missedZhShch(), training::WordSource::FrequencyList,
                                {QStringLiteral("зв"), QStringLiteral("бл"), QStringLiteral("ую")});
                 }))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    repeated(benchmark::RegisterBenchmark(LinesFromPseudoWords,
                                          [](benchmark::State &state) {
                                              buildLines(state, pseudoVocabulary(), missedZhShch(),
                                                         training::WordSource::TrigramTable);
                                          }))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

// Prints resident growth, the list's own count and the number of words on one line, in the order
// the parent reads them. Returns 1 and prints nothing when the dictionary can't be read.
int runDictionaryMemoryProbe()
{
    // The layout and the file paths are made first, so that only the words are counted.
    const training::LayoutCharacters &layout = russian();
    const training::hunspell::DictionaryFiles &files = russianFiles();
    // Free heap left over from the preparation could be reused for the words, and the growth would
    // then come out too small.
    releaseFreeHeap();
    const qint64 before = residentBytes();
    const outcome::Result<training::WordList, training::hunspell::Problem> words = training::hunspell::read(files,
                                                                                                            layout);
    if (!words)
        return 1;
    // The file's bytes and decoded text are gone once it is read; what stays is the list.
    releaseFreeHeap();
    const qint64 after = residentBytes();
    std::printf("%lld %lld %lld\n", static_cast<long long>(after - before),
                static_cast<long long>(words->memoryBytes()), static_cast<long long>(words->size()));
    return 0;
}

std::optional<DictionaryMemory> measureDictionaryMemory()
{
    QProcess probe;
    // Standard output carries only the figures to parse; the child's messages go to this process's
    // error stream.
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(MemoryProbeArgument), QString::fromLatin1(DictionaryMemoryMode)});
    // Covers a child that didn't start, ran out of time, crashed, or returned 1 because it
    // couldn't read the dictionary.
    if (!probe.waitForFinished(ProbeTimeoutMs) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return std::nullopt;
    const QList<QByteArray> fields = probe.readAllStandardOutput().simplified().split(' ');
    if (fields.size() != 3)
        return std::nullopt;
    return DictionaryMemory{fields.at(0).toLongLong(), fields.at(1).toLongLong(), fields.at(2).toLongLong()};
}

} // namespace bench
