/*
 * Answers the menu's questions about the running race and its program. Nothing is cached: each
 * call looks up the race again and holds it in a local pointer while it works. Without a race the
 * page, choice and line queries return empty values, and the two changing calls return false or 0.
 * The two functions on timing lines walk the same list of the program: one shows the usual channel
 * beside the race's present one, the other fills in the usual channel where the race has none.
 */
#include "shell/programpages.h"

#include "app/application.h"
#include "app/utils.h"
#include "entities/vek3enum.h"
#include "programs/raceconfiguration.h"
#include "race/runningrace.h"
#include "race/timingprogram.h"

#include <QVariantMap>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// The race pointer is dropped on return and only the program is handed out. Functions that need
// the race as well take it themselves, as timingLines() does.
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
    // The UI:: prefix is needed: without it the name would resolve to this method, which takes no
    // argument.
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
    // False means either that there is no race or that the race itself answered false.
    return race && race->changeConfiguration(idConfiguration);
}

QVariantList ProgramPages::timingLines() const
{
    const QSharedPointer<RunningRace> race = currentRunningRace();
    const ProgramHold program = race ? race->program() : ProgramHold();
    QVariantList lines;
    if (!program)
        return lines;
    const Application *application = applicationPointer.data();
    for (const TimingLine &line : program->timingLines()) {
        const uint channel = race->getPhysic2Logic(line.physicalChannel);
        // Simplified() trims the name, so one made only of blanks becomes empty and the number
        // stands in: channel 3 is then shown as "3".
        const QString input = application ? application->physicalChannelName(line.physicalChannel).simplified()
                                          : QString();
        lines.append(QVariantMap{{QStringLiteral("physical"), line.physicalChannel},
                                 {QStringLiteral("input"), input.isEmpty() ? QString::number(line.physicalChannel) : input},
                                 {QStringLiteral("logical"), line.logicalChannel},
                                 {QStringLiteral("logicalName"), Utils::getLogicalChannelString(line.logicalChannel)},
                                 {QStringLiteral("channel"), channel},
                                 {QStringLiteral("channelName"), Utils::getLogicalChannelString(channel)},
                                 {QStringLiteral("name"), line.name}});
    }
    return lines;
}

int ProgramPages::assignUsualLines() const
{
    const QSharedPointer<RunningRace> race = currentRunningRace();
    const ProgramHold program = race ? race->program() : ProgramHold();
    if (!program)
        return 0;
    int assigned = 0;
    for (const TimingLine &line : program->timingLines()) {
        // A channel that the race already assigned is left alone, even if it differs from the
        // usual one.
        if (race->getPhysic2Logic(line.physicalChannel) != uint(Vek3Enum::QNOT_ASSIGNED))
            continue;
        race->setPhysic2Logic(line.physicalChannel, line.logicalChannel);
        ++assigned;
    }
    // Saved once after the loop, and not at all when nothing changed.
    if (assigned > 0)
        race->saveLinesAssignment();
    return assigned;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
