/*
 * Stores or loads the parameters of the race being opened and prints its header, using the race's
 * configuration record and its printer. A race, record or printer that is absent ends a step
 * quietly, so callers need no checks of their own.
 */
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
    // isNewRace gives a status, not a yes or no: any status other than NEW_RACE loads.
    if (race->isNewRace() == Vek3Enum::NEW_RACE)
        race->saveRaceParameters(QString());
    else
        race->loadRaceParameters(QString());
}

QString configurationCode(const RunningRace *race)
{
    const auto entity = race ? race->race() : nullptr;
    const auto configuration = entity ? entity->getidConfiguration() : nullptr;
    return configuration ? configuration->getidConfiguration() : QString();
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

bool printProgramHeader(RunningRace *race, bool printName, ProgramSection section)
{
    // The name comes before the isPrintConfiguration test, so it can be printed even when the
    // result is false.
    printConfigurationName(race, printName);
    // A printer found here also proves that race is not null, which the calls with *race below
    // rely on.
    Printer *printer = race ? race->printer : nullptr;
    if (!printer || !printer->isPrintConfiguration)
        return false;
    switch (section) {
    case ProgramSection::DualTimer:
        printer->printConfigDualTimer();
        break;
    case ProgramSection::ParallelSlalom:
        printer->printConfigParallelSlalom();
        break;
    case ProgramSection::PcOnline:
        printer->printConfigPcOnline();
        break;
    case ProgramSection::SimpleStopwatch:
        printer->printConfigSimpleStopwatch();
        break;
    case ProgramSection::TrainingLight:
        printer->printConfigTrainingLight();
        break;
    // Prints no section, yet the common lines below still follow and the result is true.
    case ProgramSection::None:
        break;
    }
    printer->printNetTimesAccuracy(*race);
    printer->printRoundingDigit(*race);
    printer->printMainLines();
    return true;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
