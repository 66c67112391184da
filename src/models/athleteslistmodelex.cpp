#include "models/athleteslistmodelex.h"

#include "models/raceloader.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

AthletesListModelEx::AthletesListModelEx(RunningRace *race, QObject *parent)
    : Biz::AthletesListModel(parent, raceRowsLoader<Biz::AthletesBiz>(race ? race->getIdRace() : QVariant()))
{
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
