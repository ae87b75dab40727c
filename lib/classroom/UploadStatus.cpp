// SPDX-License-Identifier: GPL-3.0-or-later
#include "UploadStatus.h"

namespace classroom {

// Builds the class line from left to right: name and counts, then refused records if there are
// any, then one ending. A problem displaces the time of last contact, which is shown in local
// time.
QString UploadStatus::text() const
{
    const QString name = className.isEmpty() ? QStringLiteral("Класс") : QStringLiteral("Класс %1").arg(className);
    QString line = QStringLiteral("%1: отправлено %2, ждут %3").arg(name).arg(sent).arg(waiting);
    if (setAside > 0) {
        QString names = setAsideNames.join(QStringLiteral(", "));
        // With setAside 5 and three names kept, this adds "и ещё 2".
        if (setAside > setAsideNames.size())
            names += QStringLiteral(" и ещё %1").arg(setAside - setAsideNames.size());
        line +=
            QStringLiteral(", не приняты сервером и оставлены в файле статистики: %1 (%2)").arg(setAside).arg(names);
    }
    if (!problem.isEmpty())
        return line + QStringLiteral(". ") + problem;
    if (lastContact.isValid())
        return line + QStringLiteral(", связь %1").arg(lastContact.toLocalTime().toString(QStringLiteral("HH:mm")));
    return line + QStringLiteral(", связи ещё не было");
}

} // namespace classroom
