/*
 * Registers bundled font files with Qt at run time and maps missing family names to a packaged
 * one. Only the main face can change the application font; the further faces just become available
 * to the font database.
 */
#include "app/appfonts.h"

#include "app/applogging.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QString APPLICATION_FONT = QStringLiteral(":/resources/DroidSans.ttf");
// A face that is not in the resources is skipped.
const QStringList FURTHER_FONTS = {QStringLiteral(":/resources/DroidSansFallback.ttf"),
                                   QStringLiteral(":/resources/DroidSansNumbers.ttf")};

} // namespace

QString loadApplicationFonts()
{
    QString family;
    const int id = QFontDatabase::addApplicationFont(APPLICATION_FONT);
    // addApplicationFont gives -1 on failure, so a file that cannot be loaded and one that names
    // no family both end in an empty list and keep the system font.
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    if (!families.isEmpty()) {
        family = families.first();
        QGuiApplication::setFont(QFont(family));
    } else {
        qCDebug(lcApp).noquote() << "Application font" << APPLICATION_FONT << "not available; the system family"
                                 << QGuiApplication::font().family() << "stays";
    }
    for (const QString &font : FURTHER_FONTS) {
        if (QFontDatabase::addApplicationFont(font) < 0)
            qCDebug(lcApp).noquote() << "Font" << font << "not available";
    }
    return family;
}

QString packagedSansFamily()
{
    return QStringLiteral("DejaVu Sans");
}

void substituteMissingFamilies(const QStringList &families)
{
    const QStringList installed = QFontDatabase().families();
    for (const QString &family : families) {
        // A name listed twice is handled once, since the first pass leaves a substitute that this
        // test then finds.
        if (installed.contains(family, Qt::CaseInsensitive) || !QFont::substitutes(family).isEmpty())
            continue;
        QFont::insertSubstitution(family, packagedSansFamily());
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
