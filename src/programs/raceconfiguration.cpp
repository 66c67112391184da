#include "programs/raceconfiguration.h"

#include "app/utils.h"
#include "entities/configuration.h"
#include "entities/race.h"
#include "printouts/printer.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

void applyRaceParameters(RunningRace *race)
{
    if (!race)
        return;
    if (race->isNewRace() == Vek3Enum::NEW_RACE)
        race->saveRaceParameters(QString());
    else
        race->loadRaceParameters(QString());
}

void printConfigurationName(RunningRace *race, bool printName)
{
    if (!race || !printName || !race->printer)
        return;
    const auto entity = race->race();
    const auto configuration = entity ? entity->getidConfiguration() : nullptr;
    if (!configuration)
        return;
    race->printer->printText(0, 0, Utils::getConfigurationName(configuration->getidConfiguration())
                                       + QStringLiteral("\r\n"), false);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
