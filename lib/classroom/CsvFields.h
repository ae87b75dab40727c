#pragma once

#include <QByteArray>
#include <QString>

namespace classroom {

// A CSV field in UTF-8, quoted when it holds a comma, a quote, a line break or a leading or
// trailing space.
QByteArray csvField(const QString &text);

} // namespace classroom
