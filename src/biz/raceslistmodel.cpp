#include "biz/raceslistmodel.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

template class BaseListModel<Entities::Race, EntityList<Entities::Race>, QVariant, Dal::RacesDal, RacesBiz>;

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
