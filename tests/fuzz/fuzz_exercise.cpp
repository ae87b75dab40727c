// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the exercise file readers: any bytes, read as RTF and as plain text.
// Besides the sanitizers' findings it stops on a broken round trip: the lines read, written
// as our RTF and read again, must come back unchanged.

#include "ExerciseBounds.h"
#include "ExerciseFile.h"
#include "PlainText.h"
#include "RtfReader.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Reading time must grow linearly with the input. Some inputs are also read repeated up to
// this size, where anything quadratic runs far past the per-input timeout of the fuzzer run.
constexpr qsizetype RepeatedSize = 128 * 1024;
constexpr size_t RepeatOneIn = 256;

QByteArray quoted(const QString &line)
{
    constexpr qsizetype Shown = 200;
    QByteArray text;
    for (const QChar c : line.left(Shown)) {
        if (c.unicode() >= u' ' && c.unicode() < 0x7f && c != u'\\')
            text += char(c.unicode());
        else
            text += "\\u{" + QByteArray::number(c.unicode(), 16) + '}';
    }
    return text;
}

[[noreturn]] void failRoundTrip(const char *reader, const QStringList &read, const QStringList &again)
{
    std::fprintf(stderr, "%s: lines changed by writing them and reading them again (%lld lines, then %lld)\n", reader,
                 static_cast<long long>(read.size()), static_cast<long long>(again.size()));
    for (qsizetype i = 0; i < qMax(read.size(), again.size()); ++i) {
        const QString before = read.value(i);
        const QString after = again.value(i);
        if (i >= read.size() || i >= again.size() || before != after) {
            std::fprintf(stderr, "line %lld:\n  read:  \"%s\"\n  again: \"%s\"\n", static_cast<long long>(i),
                         quoted(before).constData(), quoted(after).constData());
            break;
        }
    }
    std::abort();
}

// The lines as the exercise holds them (bounded, untypeable characters left out) must survive
// being written and read again.
void checkRoundTrip(const char *reader, const QStringList &read)
{
    const QStringList lines = exercise::bound(read).lines;
    const QStringList again = exercise::parse(exercise::toRtf(lines));
    if (again != lines)
        failRoundTrip(reader, lines, again);
}

QByteArray repeated(const QByteArray &data)
{
    QByteArray result;
    result.reserve(RepeatedSize + data.size());
    while (result.size() < RepeatedSize)
        result += data;
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // No copy: the readers see exactly the fuzzer's buffer, so a read past its end is caught.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));

    // Both readers see every input, whatever its first bytes say (parse() only chooses one).
    checkRoundTrip("readRtf", exercise::readRtf(bytes));
    checkRoundTrip("readPlainText", exercise::readPlainText(bytes));

    if (!bytes.isEmpty() && bytes.size() < RepeatedSize && qHash(bytes, 0) % RepeatOneIn == 0) {
        const QByteArray large = repeated(bytes);
        exercise::readRtf(large);
        exercise::readPlainText(large);
    }
    return 0;
}
