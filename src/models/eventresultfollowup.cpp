// What a corrected event shows again: the athlete's result worked out anew,
// the real-time ranking, and on the road the printer and the running
// displayboard. Shared by
// the corrections from the events list and the correction dialog.

#include "models/eventslistmodelex.h"

#include "models/eventflagbits.h"
#include "models/eventroad.h"
#include "models/modelprintouts.h"
#include "models/modelprogram.h"
#include "models/rankingslistmodelex.h"
#include "models/result.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventBits;

// True takes both answers: the race's program starts from the list, and the program itself prints
// all net times at the finish. No race or no program gives false, and showResultAgain then prints
// split times and plain final times.
bool EventsListModelEx::printsAllNetTimesAtStop() const
{
    if (!m_race)
        return false;
    const ProgramHold program = m_race->program();
    return ModelProgram::of(m_race).startsFromList() && program
        && program->printsAllNetTimesAtStop();
}

// Fills row with the passage's times under the race's best-time rule. m_race is read without a
// test, so a caller checks for a race first, as showResultAgain does.
void EventsListModelEx::calcResult(const EventPtr &passage, Result &row)
{
    calcEventTimes(QVariant(), 0, 0, 0, passage, true, row, nullptr,
                   boost::optional<int>(int(m_race->bestTimeOfRuns())), 0,
                   ModelPrintouts::installed().printsTotals(printer), true);
}

// Works on the finish of the passage's bib and run where there is one, so a corrected start or lap
// shows the run's result again. The steps are calculation, ranking, board and then printer.
void EventsListModelEx::showResultAgain(const EventPtr &passage, qint64 finishExcluded, bool refreshRanking,
                                        bool runResultAtStop)
{
    if (!passage || !m_race)
        return;
    const int bib = int(passage->getBibNumber());
    const int run = int(passage->getRun());
    // Without an event findPrevious walks back from the end of the list, so the last listed finish
    // that passes finishExcluded is taken.
    EventPtr finish = findPrevious(QVariant(), bib, run, Vek3Enum::QSTOP, EventPtr(), 0, finishExcluded);
    // With no finish yet, a start has no time to show; another passage stands in for the finish
    // and is shown with its own time.
    if (!finish) {
        if (passage->getLogicalChannel() == Vek3Enum::QSTART)
            return;
        finish = passage;
    }
    Result row;
    calcResult(finish, row);
    if (realTimeRankingModel) {
        if (refreshRanking) {
            // Current run 0 lets every run refresh the ranking. With current run 2, a corrected
            // finish of run 1 purges nothing, but its row still goes to rankDisplay below.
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
    // Comes before the printer test, so the boards are refreshed in a race without a printer too.
    refreshBoardFor(bib, int(finish->getRun()), int(finish->getLogicalChannel()));
    if (!printer)
        return;
    using ResultLine = EventNotice::ResultLine;
    EventNotice printout =
        resultNotice(EventNotice::Reason::ResultPrinted, bib, finish->getRun(), finish->getLogicalChannel());
    const bool printAll = printsAllNetTimesAtStop();
    // A finish gets the run result with bib only when the caller asks for it and the program
    // prints all times at the finish; otherwise it gets the final time. A split is printed only by
    // programs that do not wait for the finish.
    if (finish->getLogicalChannel() == Vek3Enum::QSTOP)
        printout.resultLine = runResultAtStop && printAll ? ResultLine::RunResultWithBib : ResultLine::FinalTime;
    else if (!printAll)
        printout.resultLine = ResultLine::SplitTime;
    else
        return;
    // The notice owns its own copy of the row, because a hold can keep it until after this
    // function has returned.
    printout.result = std::make_shared<const Result>(row);
    road().announce(std::move(printout));
}

void EventsListModelEx::refreshBoardFor(int bibNumber, int run, int logicalChannel)
{
    if (!m_race)
        return;
    road().announce(resultNotice(EventNotice::Reason::ResultShownAgain, bibNumber, run, logicalChannel));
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

// Gives 0, the number that stands for no bib, when there is no race or no program to ask.
uint EventsListModelEx::laneBib(int run, qint64 lane) const
{
    const ProgramHold program = m_race ? m_race->program() : nullptr;
    return program ? program->heatLaneBib(run, int(lane)) : 0;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
