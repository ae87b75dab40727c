// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace classroom {

// A CSV field in UTF-8, quoted when it holds a comma, a quote, a line break or a leading or
// trailing space. One that begins with =, +, -, @, a tab or a carriage return gets a leading
// apostrophe, so that a spreadsheet shows it as text instead of running it as a formula.
QByteArray csvField(const QString &text);

} // namespace classroom
