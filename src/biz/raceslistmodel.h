#pragma once
// The races of the open race database.
// The business list model over Race and its service: the template's rows and
// operations under this class's meta-object, with the invokables QML calls.

#include "biz/baselistmodel.h"
#include "biz/racesbiz.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

extern template class BaseListModel<Entities::Race, EntityList<Entities::Race>, QVariant, Dal::RacesDal, RacesBiz>;

class RacesListModel
    : public BaseListModel<Entities::Race, EntityList<Entities::Race>, QVariant, Dal::RacesDal, RacesBiz>
{
    Q_OBJECT

public:
    using Race = Entities::Race;
    using BaseListModel::BaseListModel;

    DRAVO_BASE_LIST_MODEL_INVOKABLES(Race, QVariant)
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
