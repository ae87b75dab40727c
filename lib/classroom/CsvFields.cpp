#include "CsvFields.h"

namespace classroom {

QByteArray csvField(const QString &text)
{
    QByteArray field = text.toUtf8();
    const bool quoted = field.contains(',') || field.contains('"') || field.contains('\n') || field.contains('\r')
                        || (!field.isEmpty() && (field.front() == ' ' || field.back() == ' '));
    if (!quoted)
        return field;
    field.replace('"', "\"\"");
    return '"' + field + '"';
}

} // namespace classroom
