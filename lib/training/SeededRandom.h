// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <random>

namespace training {

// Random numbers that a seed repeats exactly, with every standard library: the standard
// distributions may differ between libraries, so the ranges are drawn here.
class SeededRandom
{
public:
    explicit SeededRandom(quint32 seed);

    // 0 <= n < bound; bound > 0.
    quint32 below(quint32 bound);
    // 0 <= x < 1.
    double fraction();

private:
    std::mt19937 m_engine;
};

} // namespace training
