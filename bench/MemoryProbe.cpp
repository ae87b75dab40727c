// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemoryProbe.h"

#include "ExerciseFile.h"
#include "Exercises.h"
#include "Main.h"
#include "WindowDriver.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <cstdio>
#include <cstring>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace bench {

// Measures how much memory the main window keeps resident, each scenario in a fresh process of
// this same program. measureResidentMemory() starts the children one after another through
// runProbe(), passing this argument and a mode; in the child, runMemoryProbe() turns the mode into
// a probe, which prints its figures in bytes on one line. The parent accepts them only from a
// normal exit with code 0 and in the expected number. The figures carry no names, so their order
// must be the same on both sides.
const char MemoryProbeArgument[] = "--memory-probe";

// The field is given with its colon. From "VmHWM:   51200 kB" the number 51200 is taken and
// multiplied by 1024, giving 52428800 bytes. The result is -1 if the file cannot be opened or has
// no such line.
qint64 processStatusBytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

namespace {

// For each child; one that runs longer counts as failed.
constexpr int ProbeTimeoutMs = 120000;
const char LoadMode[] = "load";
const char StartSmallMode[] = "start-small";
const char StartLargeMode[] = "start-large";

// VmRSS is counted in pages in the second field of statm.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
    if (fields.size() < 2)
        return -1;
    // The field counts pages: 20000 pages of 4096 bytes are 81920000 bytes.
    return fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// Does nothing without glibc; freed memory that the allocator still holds then stays in the
// figures.
void releaseFreeHeap()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void settleFully()
{
    for (int i = 0; i < 3; ++i)
        settle();
}

bool showActive(TfmMain &window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

qint64 residentAfterLoading(TfmMain &window, const QString &path)
{
    window.loadExercise(path);
    settleFully();
    return residentBytes();
}

void printFigures(std::initializer_list<qint64> figures)
{
    for (const qint64 figure : figures)
        std::printf("%lld ", static_cast<long long>(figure));
    std::printf("\n");
}

// All four figures come from one window in turn, so each includes what the earlier steps left
// behind. A failed step returns 1 before anything is printed.
int probeLoading()
{
    QTemporaryDir folder;
    const QString smallPath = folder.filePath(QStringLiteral("small.txt"));
    const QString largePath = folder.filePath(QStringLiteral("large.txt"));
    if (!exercise::save(smallPath, exerciseLines(SmallExercise)).ok()
        || !exercise::save(largePath, exerciseLines(LargeExercise)).ok())
        return 1;
    // The generated lines are not the window's memory.
    releaseFreeHeap();

    TfmMain window(folder.path() + QLatin1Char('/'));
    if (!showActive(window))
        return 1;
    // Small comes first, since heap grown for the large exercise could remain and inflate the
    // small figure.
    const qint64 small = residentAfterLoading(window, smallPath);
    const qint64 large = residentAfterLoading(window, largePath);
    releaseFreeHeap();
    const qint64 trimmed = residentBytes();
    for (int i = 0; i < TypedLines; ++i) {
        for (const QChar character : window.reErz->Lines[0])
            typeKey(window.edInput, character);
        settle();
    }
    if (window.reResult->Lines.Count() != TypedLines)
        return 1;
    printFigures({small, large, trimmed, residentBytes()});
    return 0;
}

int probeStartUp(int lines)
{
    QTemporaryDir folder;
    const QString path = folder.path() + QLatin1Char('/');
    // Saved before the window is built, because the window is given only the folder.
    if (!exercise::save(path + QStringLiteral("courent.txt"), exerciseLines(lines)).ok())
        return 1;
    releaseFreeHeap();
    TfmMain window(path);
    if (!showUntilPainted(window))
        return 1;
    settleFully();
    printFigures({residentBytes()});
    return 0;
}

std::optional<QList<qint64>> runProbe(const char *mode, qsizetype figures)
{
    QProcess probe;
    // The child's error messages reach the console, while its standard output stays reserved for
    // the figures.
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(MemoryProbeArgument), QString::fromLatin1(mode)});
    if (!probe.waitForFinished(ProbeTimeoutMs) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return std::nullopt;
    QList<qint64> values;
    for (const QByteArray &field : probe.readAllStandardOutput().simplified().split(' '))
        values.append(field.toLongLong());
    if (values.size() != figures)
        return std::nullopt;
    return values;
}

} // namespace

int runMemoryProbe(const char *mode)
{
    if (std::strcmp(mode, LoadMode) == 0)
        return probeLoading();
    if (std::strcmp(mode, StartSmallMode) == 0)
        return probeStartUp(SmallExercise);
    if (std::strcmp(mode, StartLargeMode) == 0)
        return probeStartUp(LargeExercise);
    return 1;
}

std::optional<ResidentMemory> measureResidentMemory()
{
    // The second argument is the number of figures that mode prints.
    const auto loading = runProbe(LoadMode, 4);
    const auto startedSmall = runProbe(StartSmallMode, 1);
    const auto startedLarge = runProbe(StartLargeMode, 1);
    if (!loading || !startedSmall || !startedLarge)
        return std::nullopt;
    ResidentMemory memory;
    memory.loadedSmall = loading->at(0);
    memory.loadedLarge = loading->at(1);
    memory.loadedLargeTrimmed = loading->at(2);
    memory.typed = loading->at(3);
    memory.startedSmall = startedSmall->at(0);
    memory.startedLarge = startedLarge->at(0);
    return memory;
}

} // namespace bench
