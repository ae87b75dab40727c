// SPDX-License-Identifier: GPL-3.0-or-later
#include "Guard.h"

#include "Messages.h"
#include "ProgramError.h"

namespace widgets {

// Runs a handler and turns a ProgramError or std::exception into an error box and a false result;
// exceptions of other types pass through.
bool runHandler(const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (const ProgramError &error) {
        showError(error.message());
    } catch (const std::exception &error) {
        showError(QString::fromLocal8Bit(error.what()));
    }
    return false;
}

} // namespace widgets
