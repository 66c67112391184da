// Rolling rank layouts: a window of the ranking that starts at the rolling
// start, which the ranking rotation moves on every scroll pause (code 132),
// plus the layout's own offset. The layouts tell the rotation how far the
// ranking went; the swimming rolling layouts draw through the same members.

#include "boards/availabledisplayboards.h"
#include "boards/boardprogram.h"

#include "boards/rankinglayouts.h"
#include "boards/runningdisplayboard.h"
#include "entities/ranking.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace RankingLayouts;

namespace {

// The codes that draw the window. Only ROLL_RANKING also counts the drawn rows for the rotation;
// the others just repaint.
bool isRollingDrawCode(int code)
{
    return code == DisplayboardCommand::SHOW_BIB || code == DisplayboardCommand::SHOW_TIME
        || code == DisplayboardCommand::ROLL_RANKING || code == DisplayboardCommand::RANKING_CHANGED
        || code == DisplayboardCommand::START_RUNNING_TIME;
}

bool isClearCode(int code)
{
    return code == DisplayboardCommand::CLEAR || code == DisplayboardCommand::CLEAR_TWO_TRACKS;
}

// Null for a board that is not a RunningDisplayboard; the rolling members below then do nothing,
// as only that class holds a rotation.
RunningDisplayboard *runningBoard(AvailableDisplayboards *board)
{
    return qobject_cast<RunningDisplayboard *>(board);
}

} // namespace

// 0 means that no rotation runs. A negative start is raised to 0 before the cast, since as uint it
// would wrap to a huge position.
uint AvailableDisplayboards::rollingStart() const
{
    const auto *board = qobject_cast<const RunningDisplayboard *>(this);
    return board ? uint(qMax(0, board->rollingRank.values().start)) : 0;
}

void AvailableDisplayboards::registerRolling()
{
    if (RunningDisplayboard *board = runningBoard(this))
        board->rollingRank.registerLayout();
}

void AvailableDisplayboards::restartRolling()
{
    if (RunningDisplayboard *board = runningBoard(this))
        board->rollingRank.restart();
}

void AvailableDisplayboards::countRolledEntry(bool drawn)
{
    if (RunningDisplayboard *board = runningBoard(this))
        board->rollingRank.countEntry(drawn);
}

void AvailableDisplayboards::endRollingPass()
{
    if (RunningDisplayboard *board = runningBoard(this))
        board->rollingRank.endPass();
}

// Draws count rows from start + offset: start 1, offset 4 and count 2 give positions 5 and 6. A
// rotation step draws only when the start differs from the one remembered in the slot, while any
// other draw code repaints regardless.
void AvailableDisplayboards::drawRollingWindow(const DisplayboardCommand &command, uint boardIndex, int slot,
                                               uint offset, uint count)
{
    const uint start = rollingStart();
    const boost::optional<int> group = groupOf(command);
    const bool rolling = command.code == DisplayboardCommand::ROLL_RANKING;
    std::atomic<int> &drawnStart = groupState.at(std::size_t(slot));
    const bool moved = !rolling || drawnStart != int(start);
    if (moved) {
        // A plain repaint leaves the remembered start alone, so that the next rotation step still
        // draws and counts its rows.
        if (rolling)
            drawnStart = int(start);
        const int type = graphicBoardType(command);
        const int limit = int(maxScrollIndex.load());
        const bool swimming = BoardProgram::of(programOf(*this)).showsLanes();
        for (uint row = 0; row < count; ++row) {
            const int position = int(qMin(start + offset + row, MAX_ROLLING_POSITION));
            bool drawn;
            // Each position keeps its own sub-row, in swimming too.
            if (swimming)
                drawn = count == 2 ? drawLaneColumn(command, position, int(boardIndex), int(row), true, HOLD, limit)
                                   : drawLaneColumnShort(command, position, int(boardIndex), int(row), true, HOLD,
                                                         limit);
            else if (count == 2)
                drawn = drawRankColumn(type, position, int(boardIndex), 2, group, int(row), HOLD, limit);
            else
                drawn = drawRankingRow(type, position, int(boardIndex), 2, group, int(row), HOLD, limit);
            // Only a rotation step counts. Counting repaints as well would push the next page
            // start past ranks that were never on the board.
            if (rolling)
                countRolledEntry(drawn);
        }
        device().drawGraphicTextInTextUnits(type, 0, 0, 0, 0, "");
    }
    // Looks one position past the window: with start 1, offset 0 and count 2 that is position 3.
    // If it is not shown the pass ends here, and the next scroll step goes back to rank 1 instead
    // of moving on to an empty window.
    if (!isRankShown(qMin(start + offset + count, MAX_ROLLING_POSITION), &group))
        endRollingPass();
}

// One body for the Crandel window layouts, which differ in slot, offset, count and name. Queries
// and registrations return from the switch; clear and draw codes fall through to the tests below
// it. A code that matches nothing gives an invalid QVariant.
QVariant AvailableDisplayboards::rollingWindowLayout(const DisplayboardCommand &command, uint boardIndex, int slot,
                                                     uint offset, uint count, const char *name)
{
    switch (command.code) {
    case LayoutQuery::FAMILY:
        return QStringLiteral("Crandel");
    case LayoutQuery::BOARD_NUMBER:
        return QStringLiteral("2");
    case LayoutQuery::NAME:
    case LayoutQuery::SAMPLE_ROW1:
        return text(name);
    case LayoutQuery::KIND:
        return QStringLiteral("Static");
    case LayoutQuery::SAMPLE_ROW2: {
        const QByteArray time = sample(*this, 9, false).toLatin1();
        return formatted("%u 123 %s Name", offset == 4 && count == 2 ? 5u : 1u, time.constData());
    }
    case LayoutQuery::PROGRAM_TYPES:
        return QVariantList{0, 1, 5, 4, 8};
    // Registering starts the rotation at rank 1; until a layout has done so the start stays 0 and
    // scroll steps do nothing.
    case DisplayboardCommand::REGISTER_FEATURES:
        registerRolling();
        return QVariant();
    // The heights grow with the rows: 77 or 104 for each, so two rows need 154 or 208 and three
    // need 231 or 312. Without a race, run 0 is used.
    case DisplayboardCommand::REGISTER_HEIGHT: {
        const BoardDataSource *race = boardData();
        const int run = race ? int(race->currentRun()) : 0;
        if (count == 2)
            registerHeightOf(*this, 154, 208, run);
        else
            registerHeightOf(*this, 231, 312, run);
        return QVariant();
    }
    default:
        break;
    }
    if (isClearCode(command.code)) {
        // Clearing goes back to rank 1 and forgets the drawn start. A running rotation starts at 1
        // or more, so the stored 0 differs from it and the next step draws even if the start was 1
        // before.
        restartRolling();
        groupState.at(std::size_t(slot)) = 0;
        const int type = graphicBoardType(command);
        // Each board is a band of 24 units, so board 1 clears from 24 on and leaves its neighbours
        // alone.
        device().clearRectInTextUnits(type, 0, 24 * boardIndex, 180, 24, 0);
        invalidateRowNames(int(boardIndex), true, true, count == 3);
        return QVariant();
    }
    if (isRollingDrawCode(command.code))
        drawRollingWindow(command, boardIndex, slot, offset, count);
    return QVariant();
}

// Each window layout has its own slot, 0 to 4, for the start it drew last. With a shared slot, one
// layout's draw would make the other skip the same rotation step.
QVariant AvailableDisplayboards::crandelRollingRankFrom1st2Layout(DisplayboardCommand command, uint boardIndex)
{
    return rollingWindowLayout(command, boardIndex, 0, 0, 2, "Rolling rank from 1st (2 Pos)");
}

// Continues the window from 1st: at start 1 it shows ranks 3 and 4. With both on the boards a full
// pass counts four entries, so the next page starts at 1 + 4 = 5.
QVariant AvailableDisplayboards::crandelRollingRankFrom3rd2Layout(DisplayboardCommand command, uint boardIndex)
{
    return rollingWindowLayout(command, boardIndex, 1, 2, 2, "Rolling rank from 3th (2 Pos)");
}

QVariant AvailableDisplayboards::crandelRollingRankFrom5th2Layout(DisplayboardCommand command, uint boardIndex)
{
    return rollingWindowLayout(command, boardIndex, 2, 4, 2, "Rolling rank from 5th (2 Pos)");
}

QVariant AvailableDisplayboards::crandelRollingRankFrom1st3Layout(DisplayboardCommand command, uint boardIndex)
{
    return rollingWindowLayout(command, boardIndex, 3, 0, 3, "Rolling rank from 1st (3 Pos)");
}

// Offset 3 continues the three-row window: at start 1 it shows ranks 4 to 6.
QVariant AvailableDisplayboards::crandelRollingRankFrom4th3Layout(DisplayboardCommand command, uint boardIndex)
{
    return rollingWindowLayout(command, boardIndex, 4, 3, 3, "Rolling rank from 4th (3 Pos)");
}

// The position counts from 1, as the start does, hence the - 1: start 5 and position 2 show rank
// 6.
void AvailableDisplayboards::drawRollingRankedEntry(const DisplayboardCommand &command, uint boardIndex,
                                                    uint position, int form)
{
    const uint shown = qMin(rollingStart() + position - 1, MAX_ROLLING_POSITION);
    const bool drawn = drawRankedEntry(int(shown), int(boardIndex), form, groupOf(command));
    if (command.code != DisplayboardCommand::ROLL_RANKING)
        return;
    BoardDataSource *rankings = rankingSource();
    // Without a ranking source rows is 0, so the pass ends. With 5 rows, a drawn rank 4 is
    // counted, while rank 5 ends the pass.
    const int rows = rankings ? rankings->getRankingCount() : 0;
    // The last ranked entry ends the pass even though it was drawn.
    if (drawn && int(shown) < rows)
        countRolledEntry(true);
    else
        endRollingPass();
}

namespace {

// The Nixel rolling layouts: one entry at the rolling start + offset on
// the board's four lines.
QVariant nixelRollingLayout(AvailableDisplayboards &board, const DisplayboardCommand &command, uint boardIndex,
                            uint offset, const char *name)
{
    switch (command.code) {
    case LayoutQuery::FAMILY:
        return QStringLiteral("Nixel");
    case LayoutQuery::BOARD_NUMBER:
        return QStringLiteral("4");
    case LayoutQuery::NAME:
        return text(name);
    case LayoutQuery::SAMPLE_ROW1: {
        const QByteArray time =
            FunctionDisplayboard::sampleTime(9, precisionOf(board), board.device().isTimeWithoutPoint).toLatin1();
        // The sample names the rank shown at rotation start 1, which is offset + 1.
        return formatted("Rolling rank from %u 23456 %s Name", offset + 1, time.constData());
    }
    case LayoutQuery::KIND:
        return QStringLiteral("Static");
    case LayoutQuery::SAMPLE_ROW2:
        return QString();
    case LayoutQuery::PROGRAM_TYPES:
        return QVariantList{0, 1, 5, 4, 8};
    case DisplayboardCommand::REGISTER_FEATURES:
        board.registerRolling();
        return QVariant();
    case DisplayboardCommand::REGISTER_HEIGHT: {
        const BoardDataSource *race = board.boardData();
        registerHeightOf(board, 51, 61, race ? int(race->currentRun()) : 0);
        return QVariant();
    }
    default:
        break;
    }
    // The row is blanked and the rotation sent back to rank 1. No drawn start is reset here,
    // because these layouts keep none and draw on every step.
    if (isClearCode(command.code)) {
        board.clearRowWide(int(boardIndex));
        board.restartRolling();
        board.invalidateRowNames(int(boardIndex), true, false, false);
    } else if (isRollingDrawCode(command.code)) {
        // Turns the offset into a position counted from 1: offset 2 becomes position 3, which at
        // start 1 shows rank 3.
        board.drawRollingRankedEntry(command, boardIndex, offset + 1, 4);
    }
    return QVariant();
}

} // namespace

QVariant AvailableDisplayboards::nixelRollingRankFrom1stLayout(DisplayboardCommand command, uint boardIndex)
{
    return nixelRollingLayout(*this, command, boardIndex, 0, "Rolling rank from 1st (1 Pos)");
}

QVariant AvailableDisplayboards::nixelRollingRankFrom2ndLayout(DisplayboardCommand command, uint boardIndex)
{
    return nixelRollingLayout(*this, command, boardIndex, 1, "Rolling rank from 2nd (1 Pos)");
}

// The third single-entry layout: beside the two above it shows ranks 1 to 3 at start 1.
QVariant AvailableDisplayboards::nixelRollingRankFrom3rdLayout(DisplayboardCommand command, uint boardIndex)
{
    return nixelRollingLayout(*this, command, boardIndex, 2, "Rolling rank from 3th (1 Pos)");
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
