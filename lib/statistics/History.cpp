// SPDX-License-Identifier: GPL-3.0-or-later
#include "History.h"

#include <algorithm>
#include <limits>
#include <map>

namespace statistics {

namespace {

// Gathers passes, key counts, key times and recent presses in memory and derives error and speed
// rankings from them. The add methods only merge into four containers, a sorted pass list and
// three hashes; nothing derived is stored, so tally(), speeds() and the rankings built on them
// rescan the hashes at each call. The count hashes have no useful order, hence the sorting and
// tie-breaks wherever a list leaves the class. Merged counts are summed in 64 bits and held
// between 0 and the largest int: 2147483647 plus 1 stays 2147483647.
int saturatedSum(int a, int b)
{
    const qint64 sum = qint64(a) + b;
    return int(std::clamp<qint64>(sum, 0, std::numeric_limits<int>::max()));
}

} // namespace

void History::addPass(const PassRecord &pass)
{
    // Another copy of the program may have recorded a pass later than one of ours.
    auto later = std::upper_bound(m_passes.begin(), m_passes.end(), pass.finishedAt,
                                  [](qint64 time, const PassRecord &p) { return time < p.finishedAt; });
    // Inserting after equal times keeps arrival order: with passes at 10, 20 and 30, another one
    // at 20 goes in just before 30.
    m_passes.insert(later, pass);
}

void History::addKeyCounts(const KeyCounts &counts)
{
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // A key not seen before is created here with count 0, so new and known keys take the same
        // path.
        int &count = m_keyCounts[it.key()];
        count = saturatedSum(count, it.value());
    }
}

void History::addKeyTimes(const KeyTimes &times)
{
    for (auto it = times.cbegin(); it != times.cend(); ++it) {
        int &count = m_keyTimes[it.key()];
        count = saturatedSum(count, it.value());
    }
}

void History::addPresses(const QVector<KeyPress> &presses)
{
    for (const KeyPress &press : presses) {
        QVector<KeyPress> &recent = m_recent[press.character];
        recent.append(press);
        // Trimming after each append keeps the list at RecentPresses at most: the 51st press of a
        // character pushes out its first.
        if (recent.size() > RecentPresses)
            recent.remove(0, recent.size() - RecentPresses);
    }
}

void History::addLine(const LineRecord &line)
{
    addKeyCounts(line.keyCounts);
    addKeyTimes(line.keyTimes);
    addPresses(line.presses);
}

// Passes are sorted in by time and counts simply add up, but presses are appended as they come.
// The argument must therefore really be the later history, or old presses would push out newer
// ones.
void History::addLater(const History &later)
{
    for (const PassRecord &pass : later.passes())
        addPass(pass);
    addKeyCounts(later.keyCounts());
    addKeyTimes(later.keyTimes());
    // The hash order of the characters does not matter, since each list holds one character's
    // presses and goes to that character's own list.
    for (const QVector<KeyPress> &presses : later.recentPresses())
        addPresses(presses);
}

void History::clear()
{
    m_recent.clear();
    m_passes.clear();
    m_keyCounts.clear();
    m_keyTimes.clear();
}

// Counts are keyed by (expected, typed). With а typed as а 90 times, as о 6 times and as п 4
// times, the tally for а is 100 checks, 10 errors and о as the most frequent mistake, 6 times.
KeyTally History::tally(QChar character) const
{
    KeyTally tally;
    tally.character = character;
    for (auto it = m_keyCounts.cbegin(); it != m_keyCounts.cend(); ++it) {
        if (it.key().first != character)
            continue;
        tally.checks += it.value();
        if (it.key().second == character)
            continue;
        tally.errors += it.value();
        // Ties go to the smaller character, so that the answer does not depend on hash order.
        if (it.value() > tally.mostOftenTypedCount
            || (it.value() == tally.mostOftenTypedCount && it.key().second < tally.mostOftenTyped)) {
            tally.mostOftenTyped = it.key().second;
            tally.mostOftenTypedCount = it.value();
        }
    }
    return tally;
}

// Only characters with a mismatched pair are tallied, each once. The rate 1 of 10 equals 2 of 20
// because 1 * 20 = 2 * 10; the second then comes first for its greater number of errors.
QVector<KeyTally> History::weakKeys(int limit) const
{
    QVector<QChar> missed;
    for (auto it = m_keyCounts.cbegin(); it != m_keyCounts.cend(); ++it) {
        if (it.key().first != it.key().second && !missed.contains(it.key().first))
            missed.append(it.key().first);
    }
    QVector<KeyTally> tallies;
    tallies.reserve(missed.size());
    for (QChar character : missed)
        tallies.append(tally(character));
    std::sort(tallies.begin(), tallies.end(), [](const KeyTally &a, const KeyTally &b) {
        // Compared as fractions, so that equal rates stay equal; the products of two 64-bit
        // sums need 128 bits.
        const __int128 left = __int128(a.errors) * b.checks;
        const __int128 right = __int128(b.errors) * a.checks;
        if (left != right)
            return left > right;
        if (a.errors != b.errors)
            return a.errors > b.errors;
        // Characters are unique in the list, so this last step leaves no ties and the cut below
        // always drops the same ones.
        return a.character < b.character;
    });
    if (tallies.size() > limit)
        tallies.resize(limit);
    return tallies;
}

} // namespace statistics

namespace statistics {

namespace {

// The median of the counted buckets: the middle time, or the mean of the two middle ones.
int medianOf(const std::map<int, qint64> &buckets, qint64 samples)
{
    // Zero-based ranks of the two middle samples: 1 and 2 for four samples, both 1 for three.
    const qint64 lowerMiddle = (samples - 1) / 2;
    const qint64 upperMiddle = samples / 2;
    qint64 seen = 0;
    int lower = -1;
    for (const auto &[bucket, count] : buckets) {
        if (lower < 0 && seen + count > lowerMiddle)
            lower = bucket;
        // Relies on the map's ascending buckets and on samples being the sum of their counts. Two
        // samples in bucket 10 and two in bucket 12 set lower to 10, then give 11 bucket widths;
        // multiplying before halving keeps a half bucket.
        if (seen + count > upperMiddle)
            return int((qint64(lower) + bucket) * KeyTimeBucketMs / 2);
        seen += count;
    }
    // Reached when there are no samples.
    return 0;
}

} // namespace

QVector<KeySpeed> History::speeds(bool pairs) const
{
    std::map<std::pair<QChar, QChar>, std::map<int, qint64>> histograms;
    for (auto it = m_keyTimes.cbegin(); it != m_keyTimes.cend(); ++it) {
        // A null previous marks a character's own time, so this keeps the pairs when pairs is true
        // and the single characters when it is false.
        if (it.key().previous.isNull() == pairs)
            continue;
        histograms[{it.key().previous, it.key().character}][it.key().bucket] += it.value();
    }
    QVector<KeySpeed> result;
    result.reserve(int(histograms.size()));
    // The map is walked by previous, then character, and that order passes to the result.
    for (const auto &[key, buckets] : histograms) {
        KeySpeed speed;
        speed.previous = key.first;
        speed.character = key.second;
        for (const auto &bucket : buckets)
            speed.samples += bucket.second;
        speed.medianMs = medianOf(buckets, speed.samples);
        result.append(speed);
    }
    return result;
}

// Collects the buckets of one key only, without building the histograms of all the others. With no
// matching entry both samples and the median stay 0.
KeySpeed History::speed(QChar character, QChar previous) const
{
    std::map<int, qint64> buckets;
    KeySpeed speed;
    speed.previous = previous;
    speed.character = character;
    for (auto it = m_keyTimes.cbegin(); it != m_keyTimes.cend(); ++it) {
        if (it.key().character == character && it.key().previous == previous) {
            buckets[it.key().bucket] += it.value();
            speed.samples += it.value();
        }
    }
    speed.medianMs = medianOf(buckets, speed.samples);
    return speed;
}

QVector<KeySpeed> History::keySpeeds() const
{
    // speeds() orders by (previous, character); the previous is null throughout here.
    return speeds(false);
}

namespace {

QVector<KeySpeed> slowest(QVector<KeySpeed> speeds, int limit, int minimumSamples)
{
    // Rarely typed keys go before the cut, so that they take no places within the limit.
    speeds.erase(
        std::remove_if(speeds.begin(), speeds.end(), [&](const KeySpeed &s) { return s.samples < minimumSamples; }),
        speeds.end());
    // The sort must be stable: equal medians keep the character order that speeds() gave them.
    std::stable_sort(speeds.begin(), speeds.end(),
                     [](const KeySpeed &a, const KeySpeed &b) { return a.medianMs > b.medianMs; });
    if (speeds.size() > limit)
        speeds.resize(limit);
    return speeds;
}

} // namespace

QVector<KeySpeed> History::slowestKeys(int limit, int minimumSamples) const
{
    return slowest(speeds(false), limit, minimumSamples);
}

QVector<KeySpeed> History::slowestPairs(int limit, int minimumSamples) const
{
    return slowest(speeds(true), limit, minimumSamples);
}

} // namespace statistics
