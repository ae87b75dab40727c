// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestFont.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace testfont {

QString fileName()
{
    return QStringLiteral("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf");
}

QString family()
{
    return QStringLiteral("Liberation Sans");
}

QString load(const QString &path)
{
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("cannot load the font %1").arg(path)), __FILE__, __LINE__);
        return {};
    }
    return families.first();
}

QString dejaVuSans()
{
    return QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}

QString notoSans()
{
    return QStringLiteral("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf");
}

namespace {

const QString ClassicFace = QStringLiteral("MS Sans Serif");

} // namespace

ClassicFaceStandIn::ClassicFaceStandIn(const QString &path)
    : m_substitutes(QFont::substitutes(ClassicFace))
{
    QFont::removeSubstitutions(ClassicFace);
    // Adding a font empties the font caches, so the new substitute is what windows find.
    m_id = QFontDatabase::addApplicationFont(path);
    const QStringList families = QFontDatabase::applicationFontFamilies(m_id);
    m_family = families.value(0);
    if (m_family.isEmpty())
        QTest::qFail(qPrintable(QStringLiteral("cannot load the font %1").arg(path)), __FILE__, __LINE__);
    QFont::insertSubstitution(ClassicFace, m_family);
    QFontDatabase::removeApplicationFont(QFontDatabase::addApplicationFont(path));
}

ClassicFaceStandIn::~ClassicFaceStandIn()
{
    QFont::removeSubstitutions(ClassicFace);
    QFont::insertSubstitutions(ClassicFace, m_substitutes);
    // Removing the font empties the caches again.
    QFontDatabase::removeApplicationFont(m_id);
}

DesktopFaceStandIn::DesktopFaceStandIn(const QString &path)
    : m_font(QGuiApplication::font())
{
    m_id = QFontDatabase::addApplicationFont(path);
    const QString family = QFontDatabase::applicationFontFamilies(m_id).value(0);
    if (family.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("cannot load the font %1").arg(path)), __FILE__, __LINE__);
        return;
    }
    QFont font = m_font;
    font.setFamilies({family});
    QGuiApplication::setFont(font);
}

DesktopFaceStandIn::~DesktopFaceStandIn()
{
    QGuiApplication::setFont(m_font);
    QFontDatabase::removeApplicationFont(m_id);
}

} // namespace testfont

namespace {

// Runs inside the application's constructor, before the test makes any window. Without its
// font a test would measure the machine's, so it stops at once.
void useTheTestFont()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    const int id = QFontDatabase::addApplicationFont(testfont::fileName());
    if (QFontDatabase::applicationFontFamilies(id).isEmpty()) {
        std::fprintf(stderr, "The tests need the font %s (package fonts-liberation).\n",
                     qPrintable(testfont::fileName()));
        std::exit(1);
    }
    // Only the face changes: the size stays the platform's.
    QFont font = QGuiApplication::font();
    font.setFamilies({testfont::family()});
    QGuiApplication::setFont(font);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(useTheTestFont)
