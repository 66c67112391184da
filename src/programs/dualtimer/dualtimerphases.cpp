// PrgDualTimer: run numbering and knockout phases. In phase mode a race's
// run number is its phase bracket (0 qualifications, 160, 80, 40, 20, 10)
// plus the run within the phase, 1 to 3.

#include "programs/dualtimer/prgdualtimer.h"

#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "printouts/printer.h"
#include "programs/dualtimer/dualtimerthread.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

QString PrgDualTimer::getPhaseName(int run) const
{
    return ownPhaseName(run);
}

void PrgDualTimer::setBaseRun(int value)
{
    RunningRace *const open = race();
    // Only a bracket's base: another value would leave the race on a run of
    // no phase; without a worker setRun would change nothing after it.
    if (!isUsePhaseBracket || !open || !m_worker || value == getBaseRun() || !bracketOfRun(value + 1)
        || value % 10 != 0)
        return;
    open->restoreCurrentRun(uint(value));
    setRun(QStringLiteral("1"));
}

bool PrgDualTimer::setRun(const QVariant &run)
{
    RunningRace *const open = race();
    if (!m_worker || !open)
        return false;
    const boost::optional<int> value = acceptedRun(run);
    if (!value)
        return false;
    if (isUsePhaseBracket) {
        setRunsForTotal();
        if (m_printer)
            m_printer->printText(1, 0, getBasePhaseName() + QStringLiteral("\r\n"));
    }
    if (moveToRun(*value, m_printer))
        resetWorkerForRun();
    m_worker->saveBibNumbers();
    if (RankingsListModelEx *rankings = open->realTimeRankingModel)
        rankings->redoRanking(false, false);
    return true;
}

bool PrgDualTimer::isShowGap(int run) const
{
    RunningRace *const open = race();
    if (run == 0 || !isRankingByChallenges || !open)
        return false;
    if (isUsePhaseBracket && bracketOfRun(run).value_or(0) == 0)
        return false;
    return open->bestTimeOfRuns() == 0;
}

void PrgDualTimer::resetWorkerForRun()
{
    RunningRace *const open = race();
    if (!m_worker || !open)
        return;
    const int run = int(open->currentRun());
    EventsListModelEx *const events = open->eventsModel;
    m_worker->resetForRun(events ? events->getChallengeNumber(run, 0, 0) : 0);
    for (const auto bibChanged : {&PrgDualTimer::bibNumber1Changed, &PrgDualTimer::bibNumber2Changed,
                                  &PrgDualTimer::bibNumber3Changed, &PrgDualTimer::bibNumber4Changed})
        emit(this->*bibChanged)(QString());
    using GapSignal = void (PrgDualTimer::*)(QString);
    for (const GapSignal gapChanged : std::initializer_list<GapSignal>{
             &PrgDualTimer::gap1Changed, &PrgDualTimer::gap2Changed, &PrgDualTimer::gap3Changed,
             &PrgDualTimer::gap4Changed})
        emit(this->*gapChanged)(QString());
    if (StartingListsListModelEx *view = open->nextStartingListModel)
        view->setRun(run);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
