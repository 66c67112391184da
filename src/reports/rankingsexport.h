#pragma once
// The layout of the rankings export: the form's captions, then "Name" and,
// with the group column, "Group"; one row per ranking row, whose columns
// follow the form's switches and the race's program.

#include <QVariantList>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class SheetExport;

struct RankingColumns
{
    bool runVisible = false;
    // A speed ranking; with speedBase its values are shown as numbers.
    bool speed = false;
    bool speedBase = false;
    bool gap = false;
    bool groupVisible = false;
};

void writeRankings(SheetExport &course, const QVariantList &header, const RankingColumns &columns);

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
