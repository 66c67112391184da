#include "boards/storedboardvalue.h"

#include "entities/displayboard.h"
#include "models/displayboardslistmodelex.h"

#include <algorithm>

namespace Wenlo {
namespace Vek3 {
namespace UI {

boost::optional<uint> storedBoardValue(DisplayboardsListModelEx *boards, uint boardIndex)
{
    if (!boards)
        return boost::none;
    const Entities::EntityPtr<Entities::Displayboard> row = boards->getByRowIndex(int(boardIndex));
    const boost::optional<qint64> value = row ? row->getData() : boost::none;
    if (!value || *value < 1)
        return boost::none;
    return uint(std::min<qint64>(*value, MAX_STORED_BOARD_VALUE));
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
