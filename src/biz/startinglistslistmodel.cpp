#include "biz/startinglistslistmodel.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

template class BaseListModel<Entities::StartingList, EntityList<Entities::StartingList>, QVariant,
                             Dal::StartingListsDal, StartingListsBiz>;

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
