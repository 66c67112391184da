/*
 * Loads the points rows for the race given at construction; a null race passes an invalid QVariant
 * as its id.
 */
#include "models/pointslistmodelex.h"

#include "models/raceloader.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

PointsListModelEx::PointsListModelEx(RunningRace *race, QObject *parent)
    : Biz::PointsListModel(parent, raceRowsLoader<Biz::PointsBiz>(race ? race->getIdRace() : QVariant()))
{
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
