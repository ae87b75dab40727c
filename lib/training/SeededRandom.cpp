// SPDX-License-Identifier: GPL-3.0-or-later
#include "SeededRandom.h"

namespace training {

SeededRandom::SeededRandom(quint32 seed)
    : m_engine(seed)
{}

quint32 SeededRandom::below(quint32 bound)
{
    // Draws past the last whole multiple of bound would favour the low numbers.
    const quint32 limit = quint32(0xFFFFFFFFu - (0xFFFFFFFFu % bound + 1) % bound);
    quint32 value = 0;
    do
        value = quint32(m_engine());
    while (value > limit);
    return value % bound;
}

double SeededRandom::fraction()
{
    constexpr double Range = 4294967296.0;
    return double(quint32(m_engine())) / Range;
}

} // namespace training
