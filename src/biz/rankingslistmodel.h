#pragma once
// The rows of a ranking set.
// The business list model over Ranking and its service: the template's rows and
// operations under this class's meta-object, with the invokables QML calls.

#include "biz/baselistmodel.h"
#include "biz/rankingsbiz.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

extern template class BaseListModel<Entities::Ranking, EntityList<Entities::Ranking>, QVariant, Dal::RankingsDal,
                                    RankingsBiz>;

class RankingsListModel
    : public BaseListModel<Entities::Ranking, EntityList<Entities::Ranking>, QVariant, Dal::RankingsDal, RankingsBiz>
{
    Q_OBJECT

public:
    using Ranking = Entities::Ranking;
    using BaseListModel::BaseListModel;

    DRAVO_BASE_LIST_MODEL_INVOKABLES(Ranking, QVariant)
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
