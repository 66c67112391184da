#pragma once
// One step of a start-light sequence and its key, as the start light keeps
// them and the race parameters store them (StructuredListText).

#include <QPair>
#include <QtGlobal>

namespace Wenlo {
namespace Vek3 {
namespace UI {

struct SemaInterval
{
    qint64 time = 0; // ticks
    int sound = 0;
    int color = 0;
    bool isFalseStartWindow = false;
};
// Ordered by the first number, then the second.
using SemaIntervalKey = QPair<int, int>;

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
