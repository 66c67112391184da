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

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
