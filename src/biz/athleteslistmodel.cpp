#include "biz/athleteslistmodel.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

template class BaseListModel<Entities::Athlete, EntityList<Entities::Athlete>, QVariant, Dal::AthletesDal, AthletesBiz>;

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
