// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace exercise {

// The lines an exercise file gave, and what was left out of it to make them an exercise.
struct Lines
{
    QStringList lines;
    // Empty when nothing was left out.
    QString notice;
};

} // namespace exercise
