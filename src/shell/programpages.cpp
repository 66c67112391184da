#include "shell/programpages.h"

#include "app/application.h"
#include "programs/raceconfiguration.h"
#include "race/runningrace.h"
#include "race/timingprogram.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

ProgramHold openProgram()
{
    const QSharedPointer<RunningRace> race = currentRunningRace();
    return race ? race->program() : ProgramHold();
}

} // namespace

QString ProgramPages::timingPage() const
{
    const ProgramHold program = openProgram();
    return program ? program->timingPageUrl() : QString();
}

QString ProgramPages::menuPage() const
{
    const ProgramHold program = openProgram();
    return program ? program->menuPageUrl() : QString();
}

QString ProgramPages::configurationCode() const
{
    const QSharedPointer<RunningRace> race = currentRunningRace();
    return UI::configurationCode(race.data());
}

QVariantList ProgramPages::configurationChoices() const
{
    const QSharedPointer<RunningRace> race = currentRunningRace();
    return race ? race->configurationChoices() : QVariantList();
}

bool ProgramPages::changeConfiguration(const QString &idConfiguration)
{
    const QSharedPointer<RunningRace> race = currentRunningRace();
    return race && race->changeConfiguration(idConfiguration);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
