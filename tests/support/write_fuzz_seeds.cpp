// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the hostile samples into <folder>/fuzz_office, fuzz_exercise and fuzz_dictionary, where
// the fuzzers take them as seeds beside the stored ones.

#include "HostileDocuments.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

// Stops at the first failure and leaves the files already written. A folder that exists is fine,
// and a file of the same name is overwritten.
bool writeAll(const QString &folder, const QList<hostile::Sample> &samples)
{
    if (!QDir().mkpath(folder))
        return false;
    for (const hostile::Sample &sample : samples) {
        QFile file(folder + QLatin1Char('/') + sample.name);
        // A short write counts as a failure too, so no truncated seed passes for a good one.
        if (!file.open(QIODevice::WriteOnly) || file.write(sample.bytes) != sample.bytes.size())
            return false;
    }
    return true;
}

} // namespace

// Returns 2 for wrong usage, 1 when a folder or file cannot be written, and 0 when all seeds are
// there.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // The same documents serve two folders; the first failure skips the folders after it.
    if (!writeAll(folder + QStringLiteral("/fuzz_office"), hostile::documents())
        || !writeAll(folder + QStringLiteral("/fuzz_exercise"), hostile::documents())
        || !writeAll(folder + QStringLiteral("/fuzz_dictionary"), hostile::dictionaries())) {
        std::fprintf(stderr, "%s: cannot write the seeds into %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
