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
