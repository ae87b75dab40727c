// SPDX-License-Identifier: GPL-3.0-or-later
#include "WorstExercises.h"

#include "ExerciseFile.h"
#include "Main.h"
#include "MemoryProbe.h"
#include "WindowDriver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace bench {

// Measures what the costliest exercise files do to the window, one process for each kind. The
// parent, measureWorstExercises, starts this same program with an index into Kinds. The child,
// runWorstExerciseProbe, writes that file, loads it into a painted window and prints four numbers
// on one line. The parent reads them back by position, so the printing and the reading must keep
// the same order.
const char WorstExerciseMode[] = "worst-exercise";

namespace {

constexpr int ProbeTimeoutMs = 300000;

struct Kind
{
    const char *title;
    QByteArray (*make)();
};

// Just under the size limit.
qint64 budget()
{
    // The makers divide what is left by the length of their pattern and round down, so none goes
    // over this size.
    return exercise::MaxFileSize - 1024;
}

QByteArray shortAndEmptyLines()
{
    // Four bytes make two lines, "ab" and an empty one: 1000 bytes would give 250 repeats and 500
    // lines.
    return QByteArray("ab\n\n").repeated(int(budget() / 4));
}

QByteArray oneLongLine()
{
    return QByteArray(int(budget()), 'a');
}

QByteArray rtfParagraphs()
{
    const QByteArray head("{\\rtf1\\ansi ");
    // One byte is kept for the closing brace and five go to each paragraph. For 1000 bytes and the
    // 12-byte head that is 987 / 5 = 197 paragraphs, 998 bytes in all.
    return head + QByteArray("\\par ").repeated(int((budget() - head.size() - 1) / 5)) + '}';
}

QByteArray controlCharacters()
{
    return QByteArray("a\x04\x1b\x01").repeated(int(budget() / 4));
}

const Kind Kinds[] = {
    {"short and empty plain-text lines", &shortAndEmptyLines},
    {"one plain-text line", &oneLongLine},
    {"RTF of empty paragraphs", &rtfParagraphs},
    {"control characters", &controlCharacters},
};

} // namespace

int runWorstExerciseProbe(const char *kind)
{
    const int index = QByteArray(kind).toInt();
    if (index < 0 || index >= int(std::size(Kinds)))
        return 1;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("worst.txt"));
    qint64 fileBytes = 0;
    {
        // The block ends before anything is measured: the file is closed and so fully written, and
        // the bytes are freed.
        const QByteArray bytes = Kinds[index].make();
        fileBytes = bytes.size();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
    }
#ifdef __GLIBC__
    // Gives the freed pages back to the system. Otherwise the load could reuse them while they
    // still count as resident, and the peak would come out too small.
    malloc_trim(0);
#endif
    TfmMain window(folder.path() + QLatin1Char('/'));
    if (!showUntilPainted(window))
        return 1;
    settle();
    // Writing 5 there starts the peak of resident memory again from what is resident now.
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    // Without this file, as on systems other than Linux, the probe fails and its row is left out.
    if (!clearRefs.open(QIODevice::WriteOnly) || clearRefs.write("5") != 1)
        return 1;
    clearRefs.close();
    const qint64 before = processStatusBytes("VmHWM:");
    QElapsedTimer timer;
    timer.start();
    // The load as the window does it, without the box that says what was cut.
    const outcome::Result<exercise::Lines> loaded = exercise::load(path);
    // A failed load assigns an empty exercise and the probe goes on.
    window.reErz->Lines.Assign(loaded.valueOr({}).lines);
    // Inside the timed span, so that the repaint after the load counts too.
    settle();
    const qint64 elapsed = timer.elapsed();
    const qint64 peak = processStatusBytes("VmHWM:");
    std::printf("%lld %lld %lld %lld\n", static_cast<long long>(fileBytes), static_cast<long long>(elapsed),
                static_cast<long long>(peak - before), static_cast<long long>(window.reErz->Lines.Count()));
    return 0;
}

std::vector<WorstExercise> measureWorstExercises()
{
    std::vector<WorstExercise> results;
    for (int i = 0; i < int(std::size(Kinds)); ++i) {
        QProcess probe;
        probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe.start(
            QCoreApplication::applicationFilePath(),
            {QString::fromLatin1(MemoryProbeArgument), QString::fromLatin1(WorstExerciseMode), QString::number(i)});
        // Also false when the program could not be started. A probe still running at the timeout
        // is killed when its QProcess is destroyed.
        if (!probe.waitForFinished(ProbeTimeoutMs) || probe.exitStatus() != QProcess::NormalExit
            || probe.exitCode() != 0)
            continue;
        // simplified() drops the line's end, so "10 20 30 4\n" splits into exactly four fields.
        const QList<QByteArray> fields = probe.readAllStandardOutput().simplified().split(' ');
        if (fields.size() != 4)
            continue;
        results.push_back({Kinds[i].title, fields[0].toLongLong(), fields[1].toLongLong(), fields[2].toLongLong(),
                           fields[3].toLongLong()});
    }
    return results;
}

void printWorstExercises(const std::vector<WorstExercise> &exercises)
{
    std::printf("\nWorst exercise files under the size limit, loaded into the window\n");
    std::printf("%-40s %10s %10s %14s %10s\n", "File", "MB", "ms", "peak MB added", "lines");
    for (const WorstExercise &worst : exercises)
        std::printf("%-40s %10.1f %10lld %14.1f %10lld\n", worst.title, double(worst.fileBytes) / 1e6,
                    static_cast<long long>(worst.milliseconds), double(worst.peakAdded) / 1e6,
                    static_cast<long long>(worst.lines));
}

} // namespace bench
