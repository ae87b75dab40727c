// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServerAnswers.h"

namespace classroom {

void registerServerAnswers()
{
    qRegisterMetaType<outcome::Result<ClassLogin>>();
    qRegisterMetaType<outcome::Result<ClassTable>>();
    qRegisterMetaType<outcome::Result<ServerHistory>>();
    qRegisterMetaType<AssignmentRead>();
    qRegisterMetaType<outcome::Result<>>();
    qRegisterMetaType<AccountsResult>();
}

} // namespace classroom
