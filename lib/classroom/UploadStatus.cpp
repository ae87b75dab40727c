/*
 * Builds the status line from the counts and then one ending: the problem if there is one,
 * otherwise the local time of the last contact, or that there was none yet.
 */
#include "UploadStatus.h"

namespace classroom {

QString UploadStatus::text() const
{
    const QString name = className.isEmpty() ? QStringLiteral("Класс") : QStringLiteral("Класс %1").arg(className);
    QString line = QStringLiteral("%1: отправлено %2, ждут %3").arg(name).arg(sent).arg(waiting);
    if (!problem.isEmpty())
        return line + QStringLiteral(". ") + problem;
    if (lastContact.isValid())
        return line + QStringLiteral(", связь %1").arg(lastContact.toLocalTime().toString(QStringLiteral("HH:mm")));
    return line + QStringLiteral(", связи ещё не было");
}

} // namespace classroom
