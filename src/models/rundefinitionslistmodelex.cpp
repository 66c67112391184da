#include "models/rundefinitionslistmodelex.h"

#include "models/raceloader.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

RunDefinitionsListModelEx::RunDefinitionsListModelEx(RunningRace *race, QObject *parent)
    : Biz::RunDefinitionsListModel(parent, raceRowsLoader<Biz::RunDefinitionsBiz>(race ? race->getIdRace() : QVariant()))
{
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
