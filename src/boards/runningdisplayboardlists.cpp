// RunningDisplayboard: what the lists of boards and layouts ask of it.

#include "boards/runningdisplayboard.h"

#include <utility>

namespace Wenlo {
namespace Vek3 {
namespace UI {

DisplayboardLayouts::Query RunningDisplayboard::layoutQuery(int layoutId) const
{
    DisplayboardLayoutFunction layout = m_layoutTable.layoutFunction(layoutId);
    if (!layout)
        return Query();
    return [layout = std::move(layout)](int queryCode, uint boardIndex) {
        return askLayout(layout, queryCode, boardIndex);
    };
}

void RunningDisplayboard::replaceBoardList(const std::function<void()> &replace)
{
    const bool hadAlge = hasAlge();
    const bool hadOSM6 = hasOSM6();
    replace();
    recreateBdispFunctions();
    checkSelectedDisplayboards(hadAlge != hasAlge() || hadOSM6 != hasOSM6());
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
