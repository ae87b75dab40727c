// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

class QString;
class QWidget;

namespace bench {

// A window of plain Qt widgets where the main window has its controls, showing the exercise
// text: the floor the main window's start-up and keys are compared with. The exercise view, the
// input and the results view are named "exercise", "input" and "results".
std::unique_ptr<QWidget> bareWindow(const QString &exercise);

} // namespace bench
