// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TestSupport.h"

#include <QStringList>

#include <memory>

class TfmMain;

// What every test of the windows starts from, made afresh for each test function: a temporary
// program folder, the answerer of modal boxes, the desktop's own keyboard layout; and the main
// window once the test opens it. A test class derives from it and calls setUpWindowTest() in
// its init() and tearDownWindowTest() in its cleanup().
class WindowFixture
{
protected:
    WindowFixture();
    ~WindowFixture();

    void setUpWindowTest();
    void tearDownWindowTest();

    // The main window on the temporary folder, as the program starts it.
    TfmMain &openWindow();
    // The same, with the exercise replaced by these lines.
    TfmMain &openWindow(const QStringList &exercise);

    std::unique_ptr<TemporaryProgramDirectory> m_dir;
    std::unique_ptr<ModalAnswerer> m_answers;
    std::unique_ptr<TfmMain> m_window;
};
