#pragma once

#include "ClassTable.h"

#include <QStringList>

namespace classwindow {

// The class table's columns as the window shows them, and one student's row of texts.
QStringList studentColumns();
QStringList studentRow(const classroom::StudentSummary &student);

} // namespace classwindow
