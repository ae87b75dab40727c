// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <optional>
#include <string>

// The training exercises: reading the Russian Hunspell dictionary, making the stand-in
// pseudo-words, building the ten lines, and the memory the read dictionary holds.
namespace bench {

extern const char DictionaryReading[];
extern const char PseudoWordBuilding[];
extern const char LinesFromDictionary[];
extern const char LinesForWarmUp[];
extern const char LinesFromPseudoWords[];
extern const char WordTableReading[];
extern const char LinesFromWordTable[];

void registerTrainingBenchmarks();

struct DictionaryMemory
{
    qint64 resident = 0; // bytes of resident memory the read dictionary adds, in a fresh process
    qint64 counted = 0;  // bytes its word list counts as its own
    qint64 words = 0;
};

// The probe mode of this program that measures it.
extern const char DictionaryMemoryMode[];
int runDictionaryMemoryProbe();
// Runs the probe in a child process; nothing when it fails or the dictionary is absent.
std::optional<DictionaryMemory> measureDictionaryMemory();

} // namespace bench
