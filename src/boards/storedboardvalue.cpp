/*
 * Turns the signed 64-bit value that a source keeps for a board row into a positive number small
 * enough for its callers to cast and add to.
 */
#include "boards/storedboardvalue.h"

#include "boards/boarddatasource.h"

#include <algorithm>

namespace Wenlo {
namespace Vek3 {
namespace UI {

boost::optional<uint> storedBoardValue(const BoardDataSource *source, uint boardIndex)
{
    if (!source)
        return boost::none;
    const boost::optional<qint64> value = source->storedBoardData(boardIndex);
    if (!value || *value < 1)
        return boost::none;
    // The cap comes before the narrowing: 5000000000 gives 1000000, where a bare cast would wrap.
    return uint(std::min<qint64>(*value, MAX_STORED_BOARD_VALUE));
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
