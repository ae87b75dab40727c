// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace statistics {

// What an operation on the statistics file came to: done, or failed for a reason in the
// program's words. A failure cannot be made without its reason, so an empty text never
// passes for success.
class [[nodiscard]] DatabaseResult
{
public:
    static DatabaseResult done() { return DatabaseResult(QString()); }
    static DatabaseResult failed(const QString &reason)
    {
        return DatabaseResult(reason.isEmpty() ? QStringLiteral("Статистика не ведётся: неизвестная ошибка.") : reason);
    }

    bool ok() const { return m_error.isEmpty(); }
    explicit operator bool() const { return ok(); }
    // Empty when done.
    const QString &error() const { return m_error; }

private:
    explicit DatabaseResult(const QString &error)
        : m_error(error)
    {}

    QString m_error;
};

} // namespace statistics
