#pragma once

#include <QString>

// The font the tests draw with, whatever fonts the machine has: Liberation Sans from the
// fonts-liberation package, loaded from its file and made the application's font before any
// window exists (TestFont.cpp does it for every test program that links it).
namespace testfont {

// The file the tests' font is read from.
QString fileName();
// The family it registers, as windows and tests name it.
QString family();
// Loads a font file for the test's own use; returns its family, or an empty text (and fails
// the test) when the file is missing.
QString load(const QString &path);

} // namespace testfont
