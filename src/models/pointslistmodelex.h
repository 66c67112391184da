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
    // The judges' points of a bib's passage; no points are counted yet (0).
    double getPoints(int, int, int, int) const { return 0.0; }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
