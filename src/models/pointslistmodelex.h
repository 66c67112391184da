#pragma once
// The points model in least form: the judges' points of the open
// race, loaded when it is made, with the business model's rows and
// invokables.
//
// Thread rules: those of the business list model.

#include "biz/pointslistmodel.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;

class PointsListModelEx : public Biz::PointsListModel
{
    Q_OBJECT
public:
    explicit PointsListModelEx(RunningRace *race, QObject *parent = nullptr);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
