/*
 * Stores a column's settings as given; an unset width stays unset, for the page to resolve when it
 * draws.
 */
#include "reports/reportcolumn.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

ReportColumn::ReportColumn(const QString &header, Kind kind, int x, boost::optional<int> width, int alignment,
                           const QColor &colour)
    : header(header)
    , colour(colour)
    , alignment(alignment)
    , x(x)
    , width(width)
    , kind(kind)
{
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
