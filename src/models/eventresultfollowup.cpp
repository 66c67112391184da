// What a corrected event shows again: the athlete's result worked out anew,
// the real-time ranking, the running displayboard and the printer. Shared by
// the corrections from the events list and the correction dialog.

#include "models/eventslistmodelex.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "boards/runningdisplayboard.h"
#include "models/eventflagbits.h"
#include "models/rankingslistmodelex.h"
#include "models/result.h"
#include "printouts/printer.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventBits;

namespace {

// Board display states and commands.
constexpr int BOARD_HOLDS_RESULT = 0x200;
constexpr int BOARD_RELEASE_RESULT = 0x201;
constexpr int BOARD_PAUSES = 0x20;
constexpr int BOARD_RESTART = 0x40;
constexpr int BOARD_SHOW_ATHLETE = 0x80;
// Group 0's software timer paces the board's group 0.
constexpr int BOARD_TIMER = 0;
constexpr int FINAL_RESULT = 1;
constexpr int INTERMEDIATE_RESULT = 0;

} // namespace

bool EventsListModelEx::printsAllNetTimesAtStop() const
{
    if (!m_race)
        return false;
    const int type = m_race->programType();
    const ProgramHold program = m_race->program();
    return (type == RunningRace::SINGLE_START || type == RunningRace::GROUP_START) && program
        && program->printsAllNetTimesAtStop();
}

void EventsListModelEx::calcResult(const EventPtr &passage, Result &row)
{
    calcEventTimes(QVariant(), 0, 0, 0, passage, true, row, nullptr,
                   boost::optional<int>(int(m_race->bestTimeOfRuns())), 0,
                   printer && printer->isTotalPrintingEnabled, true);
}

void EventsListModelEx::showResultAgain(const EventPtr &passage, qint64 finishExcluded, bool refreshRanking,
                                        bool runResultAtStop)
{
    if (!passage || !m_race)
        return;
    const int bib = int(passage->getBibNumber());
    const int run = int(passage->getRun());
    EventPtr finish = findPrevious(QVariant(), bib, run, Vek3Enum::QSTOP, EventPtr(), 0, finishExcluded);
    if (!finish) {
        if (passage->getLogicalChannel() == Vek3Enum::QSTART)
            return;
        finish = passage;
    }
    Result row;
    calcResult(finish, row);
    if (realTimeRankingModel) {
        if (refreshRanking) {
            const uint currentRun = m_race->currentRun();
            if (realTimeRankingModel->isRankingValid()) {
                if (currentRun == 0 || qint64(currentRun) == finish->getRun())
                    realTimeRankingModel->rankPurge(bib, int(finish->getRun()), int(finish->getLogicalChannel()),
                                                    true, false);
            } else {
                realTimeRankingModel->redoRanking(false, false);
            }
        }
        realTimeRankingModel->rankDisplay(row, int(m_race->displayMode()));
    }
    refreshBoardFor(bib, int(finish->getRun()), int(finish->getLogicalChannel()));
    if (!printer)
        return;
    const bool printAll = printsAllNetTimesAtStop();
    if (finish->getLogicalChannel() == Vek3Enum::QSTOP) {
        if (runResultAtStop && printAll)
            printer->printRunResult(uint(bib), uint(finish->getRun()), true);
        else
            printer->printTimeResult(uint(bib), FINAL_RESULT, row);
    } else if (!printAll) {
        printer->printTimeResult(uint(bib), INTERMEDIATE_RESULT, row);
    }
}

void EventsListModelEx::refreshBoardFor(int bibNumber, int run, int logicalChannel)
{
    if (!displayboard || !m_race)
        return;
    const RunningDisplayboard::Shown shown = displayboard->shown.get();
    if (!shown.bib || *shown.bib != bibNumber || shown.run != run)
        return;
    const int state = displayboard->displayState;
    const int mode = int(m_race->displayMode());
    if (state == BOARD_HOLDS_RESULT) {
        displayboard->putCommand(0, BOARD_RELEASE_RESULT, bibNumber, run, logicalChannel, mode);
    } else if (state & BOARD_PAUSES) {
        const QSharedPointer<Application> application = applicationPointer;
        if (application)
            application->softwareTimer(BOARD_TIMER).counter() = displayboard->stopPause;
        displayboard->putCommand(0, BOARD_RESTART, bibNumber, run, logicalChannel, mode);
    } else {
        return;
    }
    displayboard->putCommand(0, BOARD_SHOW_ATHLETE, bibNumber, run, logicalChannel, mode);
}

void EventsListModelEx::purgeStopFromRanking(const EventPtr &stop)
{
    if (!stop || stop->getLogicalChannel() != Vek3Enum::QSTOP || !realTimeRankingModel || !m_race)
        return;
    if (realTimeRankingModel->isPurgeRanking) {
        const uint currentRun = m_race->currentRun();
        if (currentRun == 0 || qint64(currentRun) == stop->getRun())
            realTimeRankingModel->rankPurge(int(stop->getBibNumber()), int(stop->getRun()), Vek3Enum::QSTOP, true,
                                            false);
    } else {
        realTimeRankingModel->redoRanking(false, false);
    }
}

uint EventsListModelEx::laneBib(int run, qint64 lane) const
{
    const ProgramHold program = m_race ? m_race->program() : nullptr;
    return program ? program->heatLaneBib(run, int(lane)) : 0;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
