// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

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

// While it lives, the face the windows name ("MS Sans Serif") resolves to the face of this file,
// as on a machine without the face the program asks for.
class ClassicFaceStandIn
{
public:
    explicit ClassicFaceStandIn(const QString &path);
    ~ClassicFaceStandIn();
    ClassicFaceStandIn(const ClassicFaceStandIn &) = delete;
    ClassicFaceStandIn &operator=(const ClassicFaceStandIn &) = delete;

    QString family() const { return m_family; }

private:
    QStringList m_substitutes;
    QString m_family;
    int m_id = -1;
};

// While it lives, the application's font (the desktop's, for the windows that name no face) is
// the face of this file, at the same size.
class DesktopFaceStandIn
{
public:
    explicit DesktopFaceStandIn(const QString &path);
    ~DesktopFaceStandIn();
    DesktopFaceStandIn(const DesktopFaceStandIn &) = delete;
    DesktopFaceStandIn &operator=(const DesktopFaceStandIn &) = delete;

private:
    QFont m_font;
    int m_id = -1;
};

// The faces of Debian's usual desktop fonts, by their files.
QString dejaVuSans();
QString notoSans();

} // namespace testfont
