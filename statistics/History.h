#pragma once

#include "Records.h"

#include <QVector>

namespace statistics {

// One character's record over the whole history.
struct KeyTally
{
    QChar character;
    int checks = 0;
    int errors = 0;
    // What was typed instead most often, and how often; null when never missed.
    QChar mostOftenTyped;
    int mostOftenTypedCount = 0;

    double errorRate() const { return checks > 0 ? double(errors) / checks : 0.0; }
};

// The recorded passes and key counts the statistics window shows, kept in memory: loaded
// from the database once, then added to as the practice goes on.
class History
{
public:
    // Passes are kept oldest first.
    void addPass(const PassRecord &pass);
    void addKeyCounts(const KeyCounts &counts);
    void clear();

    const QVector<PassRecord> &passes() const { return m_passes; }
    const KeyCounts &keyCounts() const { return m_keyCounts; }

    KeyTally tally(QChar character) const;
    // The characters missed at least once, by error rate and then by the number of errors,
    // most missed first.
    QVector<KeyTally> weakKeys(int limit) const;

private:
    QVector<PassRecord> m_passes;
    KeyCounts m_keyCounts;
};

} // namespace statistics
