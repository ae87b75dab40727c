// SPDX-License-Identifier: GPL-3.0-or-later
#include "CsvFields.h"

namespace classroom {

QByteArray csvField(const QString &text)
{
    QByteArray field = text.toUtf8();
    // A spreadsheet would read these as the start of a formula: a leading apostrophe makes the
    // cell text.
    const bool formula = !field.isEmpty() && QByteArray("=+-@\t\r").contains(field.front());
    if (formula)
        field.prepend('\'');
    const bool quoted = formula || field.contains(',') || field.contains('"') || field.contains('\n')
                        || field.contains('\r') || (!field.isEmpty() && (field.front() == ' ' || field.back() == ' '));
    if (!quoted)
        return field;
    field.replace('"', "\"\"");
    return '"' + field + '"';
}

} // namespace classroom
