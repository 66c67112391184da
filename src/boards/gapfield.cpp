// The gap field: one time field of a board that several layouts (the gap
// layouts of the Crandel and Nixel boards, the ALGE gap lines) hand every
// command to before they answer. On the Nixel board (type 0) it is the
// 9-character field at position 0, on the Crandel and vCrandLED boards
// (types 1, 13) the band's first 90 or 180 units, on the ALGE board (type
// 4) the board's line.
//
// Group 0 shows the finished athlete's gap to the leader of the finish
// ranking (the leader's own gap is to the second), and the running time
// while the athlete is on the course. Group 1 is the simple stopwatch's:
// its lap time and running time. Either group clears the field.

#include "boards/availabledisplayboards.h"
#include "boards/boardprogram.h"

#include "boards/rankinglayouts.h"
#include "boards/runningtimepage.h"
#include "entities/event.h"
#include "entities/ranking.h"
#include "models/eventslistmodelex.h"
#include "models/result.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace RankingLayouts;

namespace {

// The running time in the field, refreshed by the group's cyclic task.
void gapFieldRunningTime(AvailableDisplayboards &board, uint boardIndex, int widthKind)
{
    if (!RunningTimePage::gateOpen(board, boardIndex, RunningTimePage::GROUP_FLAG))
        return;
    const RunningTimePage::Time t = RunningTimePage::timeOf(board, boardIndex);
    board.writeRunningTime(int(boardIndex), board.boardState(boardIndex).boardType, widthKind, t.time, t.kind,
                           t.mark, true);
}

bool hasStop(AvailableDisplayboards &board, const DisplayboardCommand &command)
{
    BoardDataSource *events = board.eventSource();
    return command.bibNumber && events && events->findStop(int(*command.bibNumber), command.run);
}

} // namespace

void AvailableDisplayboards::dualLaneLayouts(const DisplayboardCommand &command, uint boardIndex, int boardType,
                                             int widthKind)
{
    const int program = programOf(*this);
    const int precision = precisionOf(*this);
    const int index = int(boardIndex);
    const auto clearField = [&] { clearRowByType(index, boardType, widthKind); };
    const auto startRunningTime = [&](int group) {
        const int task = group == 0 ? RunningTimeRefresh::GROUP_0_TASK : RunningTimeRefresh::GROUP_1_TASK;
        const PageCallback refresh = [this, widthKind](uint b) { gapFieldRunningTime(*this, b, widthKind); };
        if (runningTimeRefresh().startRunningTimeTask(command, boardType, boardIndex, refresh, 0, group, task, true)
            == 0) {
            clearPages(group);
            clearField();
        }
    };
    if (command.group == 0) {
        if (BoardProgram::of(program).runsStopwatch())
            return;
        switch (command.code) {
        case DisplayboardCommand::SHOW_BIB:
        case DisplayboardCommand::CLEAR:
        case DisplayboardCommand::CLEAR_AFTER_STATUS:
            requestTimeToBeatReset();
            clearPages(0);
            clearField();
            return;
        case DisplayboardCommand::SHOW_TIME: {
            RankingPtr own;
            RankingPtr leader;
            RankingPtr after;
            int kind = 0;
            if (hasBib(command))
                resolveRankAndRows(bibOf(command), FINISH, command.run, command.groupIndex, &kind, &own, &leader,
                                   nullptr, &after);
            BoardDataSource *rankings = rankingSource();
            const bool ranked = rankings && rankings->getRankingCount() > 0;
            const bool otherLeader = own && leader
                && (leader->getBibNumber() != own->getBibNumber() || leader->getRun() != own->getRun());
            if (!own || !ranked || (!otherLeader && !after)) {
                clearField();
                return;
            }
            Result result;
            AthleteGraphic::collectTime(*this, command, 1, boardIndex, result, nullptr, nullptr);
            const qint64 gap = rankingGap(own, leader, after).value_or(0);
            writeRunningTime(index, boardType, widthKind, gap, precision, signOf(gap), false);
            return;
        }
        case DisplayboardCommand::START_RUNNING_TIME:
            if (changesAthlete(command)) {
                requestTimeToBeatReset();
                clearField();
            }
            startRunningTime(0);
            return;
        case DisplayboardCommand::STOP_RUNNING_TIME:
            clearPages(0);
            return;
        default:
            return;
        }
    }
    if (!BoardProgram::of(program).runsStopwatch())
        return;
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
        writeRunningTime(index, boardType, widthKind, 0, precision, 0, false);
        return;
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        clearPages(1);
        clearField();
        return;
    case DisplayboardCommand::SHOW_TIME: {
        if (!hasStop(*this, command))
            return;
        Result result;
        AthleteGraphic::collectTime(*this, command, 1, boardIndex, result, nullptr, nullptr);
        if (result.LapTime) {
            writeRunningTime(index, boardType, widthKind, *result.LapTime, precision, signOf(*result.LapTime), false);
        } else {
            endDisplayHold(0);
            clearField();
        }
        return;
    }
    case DisplayboardCommand::START_RUNNING_TIME:
        if (hasStop(*this, command))
            startRunningTime(1);
        return;
    case DisplayboardCommand::STOP_RUNNING_TIME:
        clearPages(1);
        return;
    default:
        return;
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
