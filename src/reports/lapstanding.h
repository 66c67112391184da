#pragma once
// How a split and a lap time of one printed row compare with the other rows
// of a report table: ranks from 1 (ties share a rank) and gaps in ticks to
// the best of the others (0 when the own value is unset or unbeaten).

#include <QtGlobal>

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct LapStanding
{
    int splitRank = 1;
    qint64 splitGap = 0;
    int lapRank = 1;
    qint64 lapGap = 0;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
