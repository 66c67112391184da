#include "models/groupbibslistmodelex.h"

#include "models/raceloader.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

GroupBibsListModelEx::GroupBibsListModelEx(RunningRace *race, QObject *parent)
    : Biz::GroupBibsListModel(parent, raceRowsLoader<Biz::GroupBibsBiz>(race ? race->getIdRace() : QVariant()))
{
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
