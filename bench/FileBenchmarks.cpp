// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileBenchmarks.h"

#include "Documents.h"
#include "ExerciseFile.h"
#include "ExerciseFiles.h"
#include "Exercises.h"
#include "Main.h"
#include "MemoryProbe.h"
#include "TableReporter.h"
#include "WindowDriver.h"

#include <QFile>
#include <QTemporaryDir>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace bench {

namespace {

// Loading replaces a 100,000-line document each time, which takes a while by itself.
constexpr int HeavyRepetitions = 3;

// One encoded form of an exercise. The title becomes part of a benchmark's name, bytes is what the
// parsers read from memory, and path is the file on disk that the window opens; entries that are
// only parsed from memory leave the path empty.
struct Format
{
    std::string title;
    QByteArray bytes;
    QString path;
};

// The large exercise in every format, in memory and on disk, made once.
class ExerciseFiles
{
public:
    // The four files are written while the object is built, so every path in formats() names a
    // complete file by the time a benchmark is registered. The generated lines are kept as well,
    // since each reader's result is compared with them.
    ExerciseFiles()
        : m_lines(exerciseLines(LargeExercise))
    {
        add("our RTF", exercise::toRtf(m_lines), QStringLiteral("ours.rtf"));
        add("rich-edit RTF", richEditRtf(m_lines), QStringLiteral("richedit.rtf"));
        add("Windows-1251 text", windows1251Text(m_lines), QStringLiteral("windows1251.txt"));
        add("UTF-8 text", utf8Text(m_lines), QStringLiteral("utf8.txt"));
    }

    const QStringList &lines() const { return m_lines; }
    const std::vector<Format> &formats() const { return m_formats; }
    QString pathFor(const QString &name) const { return m_folder.filePath(name); }

private:
    // Keeps the same bytes twice, in the list and in the temporary folder. A file that cannot be
    // opened or is written short ends the program, because every later figure for it would be
    // meaningless. QFile closes on return, which flushes the file before anything loads it.
    void add(const std::string &title, const QByteArray &bytes, const QString &name)
    {
        const QString path = pathFor(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("Cannot write %s", qPrintable(path));
        m_formats.push_back({title, bytes, path});
    }

    // Declared first, so the folder exists before the constructor's body writes into it.
    QTemporaryDir m_folder;
    QStringList m_lines;
    std::vector<Format> m_formats;
};

// Built on the first call, which registration makes. The instance is const, so its vector never
// reallocates and references to its formats stay valid for benchmarks that run later.
const ExerciseFiles &files()
{
    static const ExerciseFiles instance;
    return instance;
}

void reportBytes(benchmark::State &state, qsizetype bytes)
{
    state.counters[BytesCounter] = double(bytes);
}

// Compares the whole result with the exercise in each iteration, with the clock stopped. The
// parsed list goes out of scope after the clock runs again, so freeing it is part of the measured
// time.
void parse(benchmark::State &state, const Format &format)
{
    const QStringList expected = files().lines();
    for (auto _ : state) {
        QStringList lines = exercise::parse(format.bytes);
        benchmark::DoNotOptimize(lines);
        state.PauseTiming();
        const bool same = lines == expected;
        state.ResumeTiming();
        if (!same) {
            state.SkipWithError("the file did not read as the exercise it holds");
            break;
        }
    }
    reportBytes(state, format.bytes.size());
}

// Loading replaces a small exercise, as when the user opens a file over the usual one;
// the time runs until the window has repainted.
void loadIntoWindow(benchmark::State &state, const Format &format)
{
    PracticeWindow &practice = PracticeWindow::forLines(LargeExercise);
    practice.activate();
    TfmMain &window = practice.window();
    const QStringList small = exerciseLines(SmallExercise);
    StepTimer timer(state);
    for (auto _ : state) {
        // The small exercise is put back and painted before the timer starts, so dropping the
        // large one left by the previous iteration is not counted.
        window.reErz->Lines.Assign(small);
        window.reResult->Lines.Clear();
        settle();
        timer.time([&] {
            window.loadExercise(format.path);
            settle();
        });
        // The count and the last line show that loading reached the end, without comparing 100,000
        // lines in the window.
        if (window.reErz->Lines.Count() != LargeExercise
            || window.reErz->Lines[LargeExercise - 1] != files().lines().back()) {
            state.SkipWithError("the window did not get the exercise");
            break;
        }
    }
    practice.forgetExercise();
    reportBytes(state, format.bytes.size());
}

// The size comes from the last iteration; the input is the same each time, so any iteration would
// give it.
void toRtf(benchmark::State &state)
{
    const QStringList &lines = files().lines();
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray rtf = exercise::toRtf(lines);
        benchmark::DoNotOptimize(rtf.constData());
        bytes = rtf.size();
    }
    reportBytes(state, bytes);
}

void save(benchmark::State &state)
{
    const QStringList &lines = files().lines();
    // A name of its own, so the files that the loading benchmarks read are not overwritten. Each
    // iteration writes over the same path.
    const QString path = files().pathFor(QStringLiteral("saved.txt"));
    for (auto _ : state) {
        if (!exercise::save(path, lines).ok()) {
            state.SkipWithError("the file was not written");
            break;
        }
    }
    reportBytes(state, QFile(path).size());
}

// As the window saves courent.txt when it closes.
void saveFromWindow(benchmark::State &state)
{
    PracticeWindow &practice = PracticeWindow::forLines(LargeExercise);
    TfmMain &window = practice.window();
    // The exercise is set and painted before the loop, which leaves only the writing in the
    // measured time.
    window.reErz->Lines.Assign(files().lines());
    settle();
    const QString path = files().pathFor(QStringLiteral("courent.txt"));
    for (auto _ : state)
        writeExerciseFile(path, window.practice().exercise().lines());
    practice.forgetExercise();
    reportBytes(state, QFile(path).size());
}

// The row name with its line count: large("parse, UTF-8 text") gives "parse, UTF-8 text/100000".
std::string large(const std::string &title)
{
    return title + '/' + std::to_string(LargeExercise);
}

// A hundred-page document in each format a word processor saves, made once.
class DocumentFiles
{
public:
    DocumentFiles()
        : m_lines(exerciseLines(DocumentParagraphs))
    {
        // The Word document has to stay first: measureDocumentMemory() takes it with front().
        m_formats.push_back({"Word document (.docx)", wordDocument(m_lines), {}});
        m_formats.push_back({"OpenDocument text (.odt)", openDocumentText(m_lines), {}});
        m_formats.push_back({"word processor RTF", wordProcessorRtf(m_lines), {}});
        m_formats.push_back({"our RTF", exercise::toRtf(m_lines), {}});
    }

    const QStringList &lines() const { return m_lines; }
    const std::vector<Format> &formats() const { return m_formats; }

private:
    QStringList m_lines;
    std::vector<Format> m_formats;
};

const DocumentFiles &documents()
{
    static const DocumentFiles instance;
    return instance;
}

// Unlike parse(), this goes through exercise::read(), which can fail, so ok() is tested before the
// lines are reached.
void parseDocument(benchmark::State &state, const Format &format)
{
    for (auto _ : state) {
        outcome::Result<exercise::Lines> result = exercise::read(format.bytes);
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        const bool same = result.ok() && result->lines == documents().lines();
        state.ResumeTiming();
        if (!same) {
            state.SkipWithError("the document did not read as the exercise it holds");
            break;
        }
    }
    reportBytes(state, format.bytes.size());
}

// Adds the "parse, " prefix itself. The count at the end keeps rows apart: "our RTF" becomes
// "parse, our RTF/3000" here and "parse, our RTF/100000" among the large files.
std::string document(const std::string &title)
{
    return "parse, " + title + '/' + std::to_string(DocumentParagraphs);
}

} // namespace

// Finds the cost of one read as the difference between two peaks of resident memory. It gives
// nothing where the peak cannot be reset or read, or when the document does not read back as its
// lines.
std::optional<DocumentMemory> measureDocumentMemory()
{
    const Format &docx = documents().formats().front();
    DocumentMemory memory;
    // Only the size is kept. The XML itself is freed at the end of this statement, before the heap
    // is trimmed and the baseline taken.
    memory.mainPart = wordDocumentXml(documents().lines()).size();
#ifdef __GLIBC__
    // Free heap pages that stayed resident could be reused by the read, and the peak would then
    // rise by less than the read needs.
    malloc_trim(0);
#endif
    // Writing 5 there starts the peak of resident memory again from what is resident now.
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (!clearRefs.open(QIODevice::WriteOnly) || clearRefs.write("5") != 1)
        return std::nullopt;
    // The "5" may still sit in QFile's buffer; closing writes it out, so the peak is reset before
    // it is first read.
    clearRefs.close();
    // Just after the reset the peak equals what is resident now. With 80 MB here and 95 MB after
    // the read, peakAdded is 15 MB.
    const qint64 before = processStatusBytes("VmHWM:");
    const outcome::Result<exercise::Lines> result = exercise::read(docx.bytes);
    const qint64 peak = processStatusBytes("VmHWM:");
    if (before < 0 || peak < 0 || !result.ok() || result->lines != documents().lines())
        return std::nullopt;
    memory.peakAdded = peak - before;
    return memory;
}

// Walking the formats also builds both sets of files. The lambdas run after this function has
// returned and hold references to formats, which works because these belong to static objects.
void registerFileBenchmarks()
{
    for (const Format &format : files().formats())
        repeated(benchmark::RegisterBenchmark(large("parse, " + format.title).c_str(),
                                              [&format](benchmark::State &state) { parse(state, format); }))
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    for (const Format &format : documents().formats())
        repeated(benchmark::RegisterBenchmark(document(format.title).c_str(),
                                              [&format](benchmark::State &state) { parseDocument(state, format); }))
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    // Manual time, because each iteration also resets the window and only the step inside the
    // timer should count.
    for (const Format &format : files().formats())
        repeated(benchmark::RegisterBenchmark(large("load into the window, " + format.title).c_str(),
                                              [&format](benchmark::State &state) { loadIntoWindow(state, format); }),
                 HeavyRepetitions)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    repeated(benchmark::RegisterBenchmark(large("write, exercise::toRtf in memory").c_str(), toRtf))
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    // Wall-clock time, so waiting for the disk is included, which processor time would leave out.
    repeated(benchmark::RegisterBenchmark(large("write, exercise::save to a file").c_str(), save))
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    repeated(benchmark::RegisterBenchmark(large("write, the window's exercise at close").c_str(), saveFromWindow))
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace bench
