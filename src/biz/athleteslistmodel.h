#pragma once
// The athletes of the open race.
// The business list model over Athlete and its service: the template's rows and
// operations under this class's meta-object, with the invokables QML calls.

#include "biz/baselistmodel.h"
#include "biz/athletesbiz.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

extern template class BaseListModel<Entities::Athlete, EntityList<Entities::Athlete>, QVariant, Dal::AthletesDal,
                                    AthletesBiz>;

class AthletesListModel
    : public BaseListModel<Entities::Athlete, EntityList<Entities::Athlete>, QVariant, Dal::AthletesDal, AthletesBiz>
{
    Q_OBJECT

public:
    using Athlete = Entities::Athlete;
    using BaseListModel::BaseListModel;

    DRAVO_BASE_LIST_MODEL_INVOKABLES(Athlete, QVariant)
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
