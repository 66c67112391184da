// The running-time refreshes of the ranking layouts: the neighbours of the
// athlete on the course, and the entry to beat that the time-to-beat worker
// found.

#include "boards/availabledisplayboards.h"

#include "boards/rankinglayouts.h"
#include "boards/runningtimepage.h"
#include "race/runningrace.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace RankingLayouts;

// Gets own, leader, ahead and after from a single ranking lookup, so that the rows a tick draws
// come from the same call. Bib 0 means no athlete: the lookup is skipped and the rows are returned
// as constructed.
AvailableDisplayboards::NeighbourRows AvailableDisplayboards::neighbourRowsOf(uint boardIndex)
{
    const BoardState state = boardState(boardIndex);
    NeighbourRows rows;
    if (state.bib != 0)
        resolveRankAndRows(state.bib, FINISH, state.run, boost::none, nullptr, &rows.own, &rows.leader, &rows.ahead,
                           &rows.after);
    return rows;
}

void AvailableDisplayboards::previousInRankTick(uint boardIndex)
{
    // The gate comes before the ranking lookup, so a closed gate costs no search and leaves the
    // board as it is.
    if (!RunningTimePage::gateOpen(*this, boardIndex, RunningTimePage::FLAG_1))
        return;
    const NeighbourRows rows = neighbourRowsOf(boardIndex);
    drawRankLinesPaged(int(boardIndex), 0, rows.ahead, CHARACTER_BOARD, 4, rows.leader, 0);
}

void AvailableDisplayboards::nextInRankTick(uint boardIndex)
{
    if (!RunningTimePage::gateOpen(*this, boardIndex, RunningTimePage::FLAG_1))
        return;
    const NeighbourRows rows = neighbourRowsOf(boardIndex);
    drawRankLines(int(boardIndex), 0, rows.after, CHARACTER_BOARD, 4, rows.leader, 0);
}

// Puts the running time between its neighbours: the entry ahead goes to sub-row 0, the one after
// to sub-row 2, and the time 8 units below the board's top. Board 2 starts at 24 * 2 = 48, so its
// time is drawn at 56.
void AvailableDisplayboards::crandelTimePrevNextTick(uint boardIndex)
{
    if (!RunningTimePage::gateOpen(*this, boardIndex, RunningTimePage::FLAG_1))
        return;
    const int type = boardState(boardIndex).boardType;
    const NeighbourRows rows = neighbourRowsOf(boardIndex);
    drawRankLinesPaged(int(boardIndex), 0, rows.ahead, type, 1, rows.leader, HOLD);
    drawRankLines(int(boardIndex), 2, rows.after, type, 1, rows.leader, HOLD);
    const RunningTimePage::Time t = RunningTimePage::timeOf(*this, boardIndex);
    drawRunningTimeField(type, 42, 24 * boardIndex + 8, 0, t.kind, 1, 48, t.time, t.mark);
}

// False without a race or when the race has nothing to hand over; the ticks then skip the entry
// and leave what the board shows.
bool AvailableDisplayboards::takeTimeToBeatRows(bool leaderOnly, RankingPtr *shown, RankingPtr *leader)
{
    BoardDataSource *race = boardData();
    return race && race->takeTimeToBeat(leaderOnly, shown, leader);
}

void AvailableDisplayboards::timeToBeatTick(uint boardIndex)
{
    if (!RunningTimePage::gateOpen(*this, boardIndex, RunningTimePage::FLAG_1))
        return;
    const BoardState state = boardState(boardIndex);
    RankingPtr shown;
    RankingPtr leader;
    // With leaderOnly set only the leader is drawn; shown is there because the call fills both.
    if (takeTimeToBeatRows(true, &shown, &leader))
        drawRankEntryBlank(int(boardIndex), 0, leader, state.boardType, 2, HOLD);
    const RunningTimePage::Time t = RunningTimePage::timeOf(*this, boardIndex);
    drawLapsBehindColumn(state.boardType, state.bib, state.run, int(boardIndex), 2, 1, 0, t.time, 0, 0, 0, true, 0,
                         t.mark);
}

// The entry to beat is drawn before the gate is asked, so a closed gate holds back only the
// running time. Moving the gate up would delay a new entry too.
void AvailableDisplayboards::nextToBeatTick(uint boardIndex)
{
    const BoardState state = boardState(boardIndex);
    RankingPtr toBeat;
    RankingPtr leader;
    if (takeTimeToBeatRows(false, &toBeat, &leader))
        drawRankLines(int(boardIndex), 0, toBeat, state.boardType, 2, leader, HOLD);
    if (!RunningTimePage::gateOpen(*this, boardIndex, RunningTimePage::FLAG_1))
        return;
    RunningTimePage::drawGraphicTime(*this, boardIndex, RunningTimePage::timeOf(*this, boardIndex), 42, 12, 2, 48);
}

// Draws no running time and therefore asks no gate: the board changes only when a new entry is
// handed over.
void AvailableDisplayboards::nextToBeatBigTick(uint boardIndex)
{
    const BoardState state = boardState(boardIndex);
    RankingPtr toBeat;
    RankingPtr leader;
    if (takeTimeToBeatRows(false, &toBeat, &leader))
        drawRankLines(int(boardIndex), 0, toBeat, state.boardType, 4, leader, 0);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
