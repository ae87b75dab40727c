/*
 * Keeps passes in order of time and key counts under pairs of expected and typed character.
 * Tallies and weak keys are worked out from the counts on each call, so adding counts leaves no
 * stored result to update. The ranking first collects the missed characters and then has each one
 * tallied.
 */
#include "History.h"

#include <algorithm>

namespace statistics {

void History::addPass(const PassRecord &pass)
{
    // Another copy of the program may have recorded a pass later than one of ours.
    auto later = std::upper_bound(m_passes.begin(), m_passes.end(), pass.finishedAt,
                                  [](qint64 time, const PassRecord &p) { return time < p.finishedAt; });
    // Equal times keep their order of arrival: a second 20 added to 10, 20, 30 goes in just before
    // 30.
    m_passes.insert(later, pass);
}

void History::addKeyCounts(const KeyCounts &counts)
{
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        m_keyCounts[it.key()] += it.value();
}

void History::clear()
{
    m_passes.clear();
    m_keyCounts.clear();
}

KeyTally History::tally(QChar character) const
{
    KeyTally tally;
    tally.character = character;
    for (auto it = m_keyCounts.cbegin(); it != m_keyCounts.cend(); ++it) {
        if (it.key().first != character)
            continue;
        // Hits and misses both count as checks. With 8 hits and misses of 2 and 1, checks is 11
        // and errors is 3.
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
        // Compared as fractions, so that equal rates stay equal.
        const qint64 left = qint64(a.errors) * b.checks;
        // 1 error in 3 against 2 in 6 gives 6 and 6, a tie, which the larger number of errors then
        // decides. The 64-bit products cannot overflow.
        const qint64 right = qint64(b.errors) * a.checks;
        if (left != right)
            return left > right;
        if (a.errors != b.errors)
            return a.errors > b.errors;
        return a.character < b.character;
    });
    if (tallies.size() > limit)
        tallies.resize(limit);
    return tallies;
}

} // namespace statistics
