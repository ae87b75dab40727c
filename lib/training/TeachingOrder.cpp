// SPDX-License-Identifier: GPL-3.0-or-later
#include "TeachingOrder.h"

#include <algorithm>
#include <vector>

namespace training {

QString teachingOrder(const WordList &words)
{
    const LayoutCharacters &layout = words.layout();
    std::vector<QChar> letters(layout.letters().cbegin(), layout.letters().cend());
    // The map of letters is in character order already: a stable sort keeps it among equals.
    std::stable_sort(letters.begin(), letters.end(), [&](QChar a, QChar b) {
        const bool aHome = layout.homeRow().contains(a);
        const bool bHome = layout.homeRow().contains(b);
        if (aHome != bHome)
            return aHome;
        return words.shareOf(a) > words.shareOf(b);
    });
    return QString(letters.data(), qsizetype(letters.size()));
}

} // namespace training
