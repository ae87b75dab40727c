// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "WordList.h"

#include <QString>

namespace training {

// The layout's letters in the order a teacher brings them in: the home row first, where the
// fingers rest, then the others; each part by how common the letter is in the words.
QString teachingOrder(const WordList &words);

} // namespace training
