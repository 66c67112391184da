#pragma once

#include <QString>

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

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
