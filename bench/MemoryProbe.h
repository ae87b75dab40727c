// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <optional>

// Resident memory of the main window with a small and with a large exercise. Each figure is
// taken in a fresh process of this same program, so that the heap the other cases used does
// not hide or inflate what the exercise takes.
namespace bench {

struct ResidentMemory
{
    // Loaded as "Загрузить" loads it, into a window that is already shown.
    qint64 loadedSmall = 0;        // bytes, the 10-line exercise loaded
    qint64 loadedLarge = 0;        // then the 100,000-line exercise loaded over it
    qint64 loadedLargeTrimmed = 0; // the same after the C library gave its free heap back
    qint64 typed = 0;              // then after typing TypedLines lines of it, key by key
    // The window started with the exercise as courent.txt, until its first paint.
    qint64 startedSmall = 0;
    qint64 startedLarge = 0;
};

constexpr int TypedLines = 20;

// The argument that makes this program a probe instead of the benchmarks; the mode follows it.
extern const char MemoryProbeArgument[];

// Runs the probes in child processes; nothing when one fails.
std::optional<ResidentMemory> measureResidentMemory();

// A field of /proc/self/status counted in kB ("VmHWM:", "VmRSS:"), in bytes; -1 when unread.
qint64 processStatusBytes(const char *field);

// A probe itself, in the child: prints its figures and returns the exit code.
int runMemoryProbe(const char *mode);

} // namespace bench
