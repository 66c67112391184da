#pragma once

#include <QString>
#include <QStringList>

namespace Wenlo {
namespace Vek3 {
namespace UI {

// Loads the font faces that the build copied into the resources (from Debian
// packages, under ":/resources/"). The first face, Droid Sans, becomes the
// application font; Debian no longer packages it, so normally the platform's
// default family (fontconfig's sans-serif) stays, and the Droid Sans Fallback
// face adds the CJK glyphs. Returns the family made the application font, or
// the empty text when the default family stayed.
QString loadApplicationFonts();

// The packaged family (fonts-dejavu-core) that draws in place of the faces
// Debian does not ship.
QString packagedSansFamily();

// Lets each family that the font database lacks draw with
// packagedSansFamily(); a family already installed or substituted is left
// as it is. GUI thread.
void substituteMissingFamilies(const QStringList &families);

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
