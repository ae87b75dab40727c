// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace widgets {

// A failure that ends the handler it happens in and reaches the user as an error box.
class ProgramError : public std::runtime_error
{
public:
    explicit ProgramError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace widgets
