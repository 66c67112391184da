#include "biz/rankingslistmodel.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

template class BaseListModel<Entities::Ranking, EntityList<Entities::Ranking>, QVariant, Dal::RankingsDal, RankingsBiz>;

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
