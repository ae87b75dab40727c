// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ClassTable.h"

#include <QStringList>

namespace classwindow {

// The class table's columns as the window shows them, and one student's row of texts.
QStringList studentColumns();
QStringList studentRow(const classroom::StudentSummary &student);
// A student whose row is as wide as a usual one gets: the window makes room for it.
classroom::StudentSummary widestStudent();

} // namespace classwindow
