/*
 * Collects one cell's lines: equal_range spans the entries of the key, and an empty range gives an
 * empty vector.
 */
#include "reports/reportcell.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

QVector<ReportCell> ReportCells::lines(int row, int column) const
{
    QVector<ReportCell> found;
    const auto range = m_lines.equal_range(Key(row, column));
    for (auto line = range.first; line != range.second; ++line)
        found.append(line->second);
    return found;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
