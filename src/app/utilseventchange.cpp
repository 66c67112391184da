// The bridge from a changed event to the running program's worker.

#include "app/utils.h"

#include "app/application.h"
#include "entities/event.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/nexttoslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventBits;

namespace {

constexpr int START_QUEUE = 0;
constexpr int STOP_QUEUE = 2;
constexpr int PROGRAM_QUEUE = 3;
constexpr int RECHECK = 5;
constexpr int RELOAD = 13;
constexpr int RECOMPUTE = 14;

bool ignored(const Entities::Event &event)
{
    const qint64 flags = event.getFlag();
    return (flags & AUX_BIT_FLAG) || ((flags & ANN_FLAG) && (flags & (SKIPPED_FLAG | SKIPPED_LAP_FLAG)));
}

void refreshNextTo(RunningRace &race)
{
    if (race.nextToModel)
        race.nextToModel->refresh();
}

// The single-start workers hold no athlete in this build, so every change
// concerns an athlete they do not hold.
void postSingleStartChange(RunningRace &race, const Entities::Event &event, int programType)
{
    const qint64 flags = event.getFlag();
    const int bib = int(event.getBibNumber());
    const int run = int(event.getRun());
    const qint64 channel = event.getLogicalChannel();
    RankingsListModelEx *ranking = race.realTimeRankingModel;
    if (channel == Vek3Enum::QSTART) {
        if (flags & SKIPPED_FLAG)
            return;
        const bool out = flags & (ANN_FLAG | NP_FLAG | SQ_FLAG);
        if (programType == RunningRace::SINGLE_START) {
            if (out && ranking
                && ((race.displayMode() == Vek3Enum::SHOW_TOTAL && race.getRunsForTotal(run))
                    || uint(run) == ranking->rankRun()))
                ranking->rankPurge(bib, run, Vek3Enum::QSTOP, true, false);
            refreshNextTo(race);
            return;
        }
        const bool running = race.eventsModel && race.eventsModel->isRunning(bib, run, int(channel));
        if (out)
            refreshNextTo(race);
        if (out || !running)
            Utils::postMessage(STOP_QUEUE, RECHECK);
        else
            refreshNextTo(race);
        return;
    }
    if (channel == Vek3Enum::QSTOP) {
        if (flags & (ANN_FLAG | SQ_FLAG)) {
            if (bib != 0 && ranking)
                ranking->rankPurge(bib, run, Vek3Enum::QSTOP, true, false);
            return;
        }
        if (!(flags & SKIPPED_FLAG))
            Utils::postMessage(STOP_QUEUE, RECHECK);
    }
    Q_UNUSED(START_QUEUE)
}

} // namespace

void Utils::postEventChangeMessage(const QSharedPointer<Entities::Event> &event, bool keepBoardCommands,
                                   bool fromEventList)
{
    Q_UNUSED(keepBoardCommands)
    const QSharedPointer<RunningRace> race = currentRunningRace();
    if (!race)
        return;
    const int programType = race->programType();
    if (programType == RunningRace::SINGLE_START || programType == RunningRace::GROUP_START) {
        if (event && !ignored(*event))
            postSingleStartChange(*race, *event, programType);
        return;
    }
    if (!fromEventList)
        return;
    if (programType == RunningRace::SWIMMING) {
        if (!event || ignored(*event))
            return;
        if (event->getAux())
            postMessage(PROGRAM_QUEUE, RELOAD, QVariant::fromValue<qint64>(*event->getAux()),
                        QVariant::fromValue<qint64>(event->getRun()));
        else
            postMessage(PROGRAM_QUEUE, RECOMPUTE, QVariant::fromValue<qint64>(event->getRun()));
        return;
    }
    QVariant value1;
    QVariant value2;
    if (programType == RunningRace::SIMPLE_STOPWATCH && event) {
        const QVariant wrapped = QVariant::fromValue(event);
        if (event->getFlag() & ANN_FLAG) {
            postMessage(PROGRAM_QUEUE, RELOAD, wrapped);
            return;
        }
        value1 = wrapped;
        if (findMessage(PROGRAM_QUEUE, RELOAD, value1, value2, false))
            return;
        postMessage(PROGRAM_QUEUE, RELOAD);
        return;
    }
    // Edits coalesce into one pending reload.
    if (!findMessage(PROGRAM_QUEUE, RELOAD, value1, value2, false))
        postMessage(PROGRAM_QUEUE, RELOAD);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
