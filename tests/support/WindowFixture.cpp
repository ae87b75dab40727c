// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowFixture.h"

#include "KeyboardLayout.h"
#include "Main.h"

WindowFixture::WindowFixture() = default;

// Defined here, where Main.h makes TfmMain complete: unique_ptr cannot delete a class the header
// only forward-declares.
WindowFixture::~WindowFixture() = default;

void WindowFixture::setUpWindowTest()
{
    m_dir = std::make_unique<TemporaryProgramDirectory>();
    m_answers = std::make_unique<ModalAnswerer>();
    // The program layout is global: what one test selected must not type in the next.
    keyboard::setActive(keyboard::Layout::Desktop);
}

void WindowFixture::tearDownWindowTest()
{
    // The window goes first, while the answerer and the folder it was opened on still exist.
    // Resetting an empty pointer does nothing, so a test's own cleanup may already have destroyed
    // the window.
    m_window.reset();
    m_answers.reset();
    m_dir.reset();
    keyboard::setActive(keyboard::Layout::Desktop);
}

TfmMain &WindowFixture::openWindow()
{
    // On a second call the new window is built before the assignment destroys the old one;
    // references to the old one dangle afterwards.
    m_window = std::make_unique<TfmMain>(m_dir->path());
    m_window->show();
    return *m_window;
}

TfmMain &WindowFixture::openWindow(const QStringList &exercise)
{
    TfmMain &window = openWindow();
    window.reErz->Lines.Assign(exercise);
    return window;
}
