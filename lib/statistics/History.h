// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Records.h"

#include <QVector>

namespace statistics {

// One character's record over the whole history.
struct KeyTally
{
    QChar character;
    // Sums of counts: 64 bits, since each count may reach the largest int.
    qint64 checks = 0;
    qint64 errors = 0;
    // What was typed instead most often, and how often; null when never missed.
    QChar mostOftenTyped;
    qint64 mostOftenTypedCount = 0;

    double errorRate() const { return checks > 0 ? double(errors) / checks : 0.0; }
};

// How fast a character, or a character after another one, is typed over the history.
struct KeySpeed
{
    QChar previous; // null for the character alone
    QChar character;
    qint64 samples = 0;
    // The median time in milliseconds, exact to KeyTimeBucketMs (the bucket's lower end).
    int medianMs = 0;
};

// The recorded passes and key counts the statistics window shows, kept in memory: loaded
// from the database once, then added to as the practice goes on.
class History
{
public:
    // Passes are kept oldest first.
    void addPass(const PassRecord &pass);
    // Counts of the same key are added up to the largest int at most.
    void addKeyCounts(const KeyCounts &counts);
    void addKeyTimes(const KeyTimes &times);
    // Keeps the last RecentPresses presses of each character, older ones first.
    void addPresses(const QVector<KeyPress> &presses);
    // A finished line's key counts, key times and presses.
    void addLine(const LineRecord &line);
    // Everything a history recorded after this one: its passes, counts, times and presses.
    void addLater(const History &later);
    void clear();

    static constexpr int RecentPresses = 50;

    const QVector<PassRecord> &passes() const { return m_passes; }
    const KeyCounts &keyCounts() const { return m_keyCounts; }
    const KeyTimes &keyTimes() const { return m_keyTimes; }
    const QHash<QChar, QVector<KeyPress>> &recentPresses() const { return m_recent; }
    // The character's last presses, oldest first; none when never pressed.
    QVector<KeyPress> recentPresses(QChar character) const { return m_recent.value(character); }

    KeyTally tally(QChar character) const;
    // The characters missed at least once, by error rate and then by the number of errors,
    // most missed first.
    QVector<KeyTally> weakKeys(int limit) const;

    // The character's speed alone (previous null) or after previous; no samples when unknown.
    KeySpeed speed(QChar character, QChar previous = QChar()) const;
    // Every character's own speed, in character order.
    QVector<KeySpeed> keySpeeds() const;
    // The slowest characters, or pairs of characters, with at least minimumSamples times;
    // slowest first, equal medians in character order.
    QVector<KeySpeed> slowestKeys(int limit, int minimumSamples = 1) const;
    QVector<KeySpeed> slowestPairs(int limit, int minimumSamples = 1) const;

private:
    QVector<KeySpeed> speeds(bool pairs) const;

    QVector<PassRecord> m_passes;
    KeyCounts m_keyCounts;
    KeyTimes m_keyTimes;
    QHash<QChar, QVector<KeyPress>> m_recent;
};

} // namespace statistics
