// The layouts that show the athlete with the entry to beat, and the state
// of the race's time to beat that the ranking layouts share.

#include "boards/availabledisplayboards.h"

#include "boards/athletegraphiclayouts.h"
#include "boards/rankinglayouts.h"
#include "boards/runningdisplayboard.h"
#include "entities/ranking.h"
#include "models/result.h"
#include "race/runningrace.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace RankingLayouts;

// Draws an athlete together with the leader or the row to beat, either as two halves of a band or
// in big fonts over the whole band. The four layout members first let isTargetCommand filter the
// command and then pass a TargetLayout to halfTargetLayout or bigTargetLayout, which collect time
// and rows through targetLine and leave other codes to targetAnswer. The time to beat belongs to
// the race: layouts that show it request its reset on a clear, and on a start when changesAthlete
// finds a different athlete, run or channel. Without a data source the request does nothing.
void AvailableDisplayboards::requestTimeToBeatReset()
{
    if (BoardDataSource *race = boardData())
        race->requestTimeToBeatReset();
}

// Compares the command with the last one kept for group 0. A different bib or run is enough;
// otherwise the ranking's channel decides. With the same bib and run, ranking channel 2 after a
// last command on channel 1 counts as a change, except in laps mode.
bool AvailableDisplayboards::changesAthlete(const DisplayboardCommand &command)
{
    const DisplayboardCommand current = lastCommands[0];
    if (command.bibNumber != current.bibNumber || command.run != current.run)
        return true;
    BoardDataSource *rankings = rankingSource();
    // Without a ranking source the channel is NO_LOGICAL_CHANNEL, which the return below never
    // counts as a change.
    const int channel = rankings ? int(rankings->rankLogicalChannel()) : DisplayboardCommand::NO_LOGICAL_CHANNEL;
    return channel != DisplayboardCommand::NO_LOGICAL_CHANNEL && channel != current.logicalChannel
        && !lapsMode(*this);
}

// Only running displayboards carry this count; for any other board the cast gives null and the
// call does nothing.
void AvailableDisplayboards::countTimeToBeatBoard()
{
    if (auto *board = qobject_cast<RunningDisplayboard *>(this))
        ++board->timeToBeatBoardCount;
}

namespace {

// The first two values belong to the half-band layouts, the last two to the big ones. OwnBig is
// the only one that leaves the time to beat alone.
enum class Target { Leader, NextToBeat, OwnBig, NextToBeatBig };

struct TargetLayout
{
    Target target;
    // Given out unchanged as the answer to the board number query. Like the name it is a bare
    // pointer, so it must point to text that outlives the struct, such as a literal.
    const char *elements;
    const char *name;
};

// The athlete's data and his rows: the leader and the row to beat.
struct TargetLine
{
    // Empty when no time could be collected; the layouts then clear the athlete's part instead of
    // drawing it.
    boost::optional<qint64> time;
    qint64 penalty = 0;
    int penaltyPrecision = 0;
    // Rank 0 and null rows are what remains when the command has no bib.
    int rank = 0;
    FunctionDisplayboard::RankingPtr own;
    FunctionDisplayboard::RankingPtr leader;
    FunctionDisplayboard::RankingPtr toBeat;
};

// Gathers what one drawing needs. The time is collected in any case, but rank and rows only for a
// command with a bib. ownChannel chooses between the channel of the ranking and that of the
// command.
TargetLine targetLine(AvailableDisplayboards &board, const DisplayboardCommand &command, uint boardIndex,
                      bool ownChannel)
{
    TargetLine line;
    Result result;
    const boost::optional<int> at = int(boardIndex);
    board.collectDisplayData(command, line.time, 1, &at, 0, boost::none, result, &line.penalty,
                             &line.penaltyPrecision, nullptr);
    if (!hasBib(command))
        return line;
    // With ownChannel set, the finish ranking is used unless the board shows lap ranks, when the
    // command's channel applies. Without it, the channel of the ranking source counts, or
    // NO_LOGICAL_CHANNEL if there is none.
    int channel = FINISH;
    if (!ownChannel) {
        BoardDataSource *rankings = board.rankingSource();
        channel = rankings ? int(rankings->rankLogicalChannel()) : DisplayboardCommand::NO_LOGICAL_CHANNEL;
    } else if (board.isShowLapRank) {
        channel = command.logicalChannel;
    }
    line.rank = board.resolveRankAndRows(bibOf(command), channel, command.run, command.groupIndex, nullptr, &line.own,
                                         &line.leader, &line.toBeat, nullptr);
    return line;
}

// Serves queries and registrations alike. Registrations act on the board and return an empty
// value, as do codes not known here.
QVariant targetAnswer(AvailableDisplayboards &board, const TargetLayout &layout, int code)
{
    const QByteArray time = sample(board, 9, false).toLatin1();
    switch (code) {
    case LayoutQuery::FAMILY:
        return QStringLiteral("Crandel");
    case LayoutQuery::BOARD_NUMBER:
        return QString::fromLatin1(layout.elements);
    case LayoutQuery::NAME:
        return text(layout.name);
    case LayoutQuery::SAMPLE_ROW1:
        // The rank is written as 1u because the format reads an unsigned value.
        return formatted("%u 123 %s Name", 1u, time.constData());
    case LayoutQuery::KIND:
        return QStringLiteral("Dynamic");
    case LayoutQuery::SAMPLE_ROW2:
        switch (layout.target) {
        case Target::Leader:
            return formatted("R 123 %s Name", time.constData());
        case Target::OwnBig:
            return QString();
        default:
            return text("Next to beat");
        }
    case LayoutQuery::PROGRAM_TYPES:
        return layout.target == Target::Leader ? QVariantList{0, 1, 5, 4, 8} : QVariantList{0, 1, 8};
    case DisplayboardCommand::REGISTER_SPLIT:
        // OwnBig is left out because it neither draws the row to beat nor requests a reset.
        if (layout.target != Target::OwnBig)
            board.countTimeToBeatBoard();
        return QVariant();
    case DisplayboardCommand::REGISTER_HEIGHT: {
        const BoardDataSource *race = board.boardData();
        // Only the two half-band layouts register a height here. The leader's depends on the
        // current run, taken as 0 without a data source.
        if (layout.target == Target::Leader)
            registerHeightOf(board, 154, 208, race ? int(race->currentRun()) : 0);
        else if (layout.target == Target::NextToBeat)
            board.registerHeight(154, 154);
        return QVariant();
    }
    default:
        return QVariant();
    }
}

} // namespace

// Layouts 91 and 92: the leader or the row to beat in the upper half, the
// athlete in the lower half.
static QVariant halfTargetLayout(AvailableDisplayboards &board, DisplayboardCommand command, uint boardIndex,
                                 const TargetLayout &layout)
{
    const int type = graphicBoardType(command);
    // Stored back so that targetLine and the running time task get the same type that is used for
    // drawing.
    command.displayboardType = type;
    const int index = int(boardIndex);
    const uint y = 24 * boardIndex;
    const bool leader = layout.target == Target::Leader;
    const bool jumping = board.hasPenaltyColumn(command.run);
    switch (command.code) {
    // Only the leader layout reacts to this variant and then goes on as for SHOW_TIME; the other
    // one ignores it.
    case DisplayboardCommand::SHOW_TIME_VARIANT:
        if (!leader)
            return QVariant();
        // fall through
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME: {
        const TargetLine line = targetLine(board, command, boardIndex, !leader);
        // The upper half is drawn before the time is checked, so the leader or the row to beat is
        // shown even if the athlete has no time yet.
        if (leader)
            board.drawRankEntryBlank(index, 0, line.leader, type, 2, HOLD);
        else
            board.drawRankLines(index, 0, line.toBeat, type, 2, line.leader, HOLD);
        if (!line.time || !hasBib(command)) {
            board.endDisplayHold(0);
            // The lower half only: the band below is another board's.
            board.device().clearRectInTextUnits(type, 0, y + 12, 180, 12, 0);
            board.invalidateRowNames(index, true, true, false);
            return QVariant();
        }
        // The gap is measured against the very row shown in the upper half, so both halves belong
        // together.
        board.drawLapsBehindColumn(type, bibOf(command), command.run, index, 2, 1, line.rank, line.time,
                                   lapsBehind(board, line.own, leader ? line.leader : line.toBeat), line.penalty,
                                   line.penaltyPrecision, false, HOLD, 0);
        return QVariant();
    }
    case DisplayboardCommand::START_RUNNING_TIME: {
        // A time to beat found for the previous athlete, run or channel must not be kept for the
        // new one.
        if (board.changesAthlete(command))
            board.requestTimeToBeatReset();
        // The callbacks hold the board by reference, so the board has to outlive the task that
        // calls them.
        const FunctionDisplayboard::PageCallback refresh = leader
            ? FunctionDisplayboard::PageCallback([&board](uint b) { board.timeToBeatTick(b); })
            : FunctionDisplayboard::PageCallback([&board](uint b) { board.nextToBeatTick(b); });
        board.runningTimeRefresh().startRunningTimeTask(command, type, boardIndex, refresh, 0, 0,
                                                        RunningTimeRefresh::GROUP_0_TASK, true);
        if (command.displayMode == DisplayboardCommand::SHOW_GROUP_MODE)
            board.device().clearRectInTextUnits(type, 0, y + 12, 40, 24, HOLD);
        else if (command.bibNumber && *command.bibNumber < 999)
            board.device().drawGraphicTextInTextUnits(type, 0, y + 12, HOLD, 2, "  \xFF%3.1u", *command.bibNumber);
        else
            board.device().drawGraphicTextInTextUnits(type, 0, y + 12, HOLD, 2, "  \xFF   ");
        // The name starts further right when there is a penalty column, but ends at the same edge:
        // 129 + 51 = 180 and 95 + 85 = 180, the width cleared for this band.
        board.athleteNameText(command.displayMode, bibOf(command), command.run, 3 * index + 1, 2, type,
                              jumping ? 129 : 95, 12, 156, jumping ? 51 : 85, jumping ? 24 : 58, true,
                              jumping ? 51 : 85, HOLD, nullptr, false);
        return QVariant();
    }
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_TWO_TRACKS:
        board.requestTimeToBeatReset();
        board.clearPages(0);
        board.device().clearRectInTextUnits(type, 0, y, 180, 24, 0);
        // Both halves were wiped directly, so the first two names of the row are invalidated
        // together.
        board.invalidateRowNames(index, true, true, false);
        return QVariant();
    default:
        return targetAnswer(board, layout, command.code);
    }
}

// Layouts 97 and 98: the athlete's own line or the row to beat over the
// whole band in the big fonts.
static QVariant bigTargetLayout(AvailableDisplayboards &board, DisplayboardCommand command, uint boardIndex,
                                const TargetLayout &layout)
{
    const int type = graphicBoardType(command);
    command.displayboardType = type;
    const int index = int(boardIndex);
    const uint y = 24 * boardIndex;
    const bool own = layout.target == Target::OwnBig;
    // Clears the full 450 units of the big band and invalidates the one name it holds.
    const auto clearBand = [&] {
        board.device().clearRectInTextUnits(type, 0, y, 450, 24, 0);
        board.invalidateRowNames(index, true, false, false);
    };
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME: {
        const TargetLine line = targetLine(board, command, boardIndex, true);
        // The row to beat is drawn without looking at the athlete's time, so a missing time does
        // not blank this board.
        if (!own) {
            board.drawRankLines(index, 0, line.toBeat, type, 4, line.leader, 0);
            return QVariant();
        }
        if (!line.time || !hasBib(command)) {
            board.endDisplayHold(0);
            clearBand();
            return QVariant();
        }
        // Reached only with a bib and a time. The gap is always measured against the leader, as
        // this layout shows no row to beat.
        board.drawRankRowWide(type, bibOf(command), command.run, index, line.rank, line.time,
                              lapsBehind(board, line.own, line.leader), false, HOLD);
        return QVariant();
    }
    case DisplayboardCommand::START_RUNNING_TIME: {
        if (!own && board.changesAthlete(command))
            board.requestTimeToBeatReset();
        const FunctionDisplayboard::PageCallback refresh = own
            ? FunctionDisplayboard::PageCallback([&board](uint b) { board.runningTimePage38(b); })
            : FunctionDisplayboard::PageCallback([&board](uint b) { board.nextToBeatBigTick(b); });
        const int started = board.runningTimeRefresh().startRunningTimeTask(command, type, boardIndex, refresh, 0, 0,
                                                                            RunningTimeRefresh::GROUP_0_TASK, true);
        // Without a running task no tick would redraw the band, so it is cleared. The athlete's
        // own layout still goes on to write bib and name.
        if (started == 0) {
            board.clearPages(0);
            clearBand();
        }
        if (!own)
            return QVariant();
        // Only for a result of 1 are the first 56 units, left of the bib, cleared; other results
        // leave them as they are.
        if (started == 1)
            board.device().clearRectInTextUnits(type, 0, y, 56, 24, HOLD);
        if (command.displayMode == DisplayboardCommand::SHOW_GROUP_MODE)
            board.device().clearRectInTextUnits(type, 56, y, 58, 24, HOLD);
        else if (command.bibNumber && *command.bibNumber < 999)
            board.device().drawGraphicTextInTextUnits(type, 56, y, HOLD, 4, "%3.1u", *command.bibNumber);
        else
            board.device().drawGraphicTextInTextUnits(type, 56, y, HOLD, 4, "---");
        // The name takes the rest of the band: 210 + 240 = 450, the width clearBand wipes.
        board.athleteNameText(command.displayMode, bibOf(command), command.run, 3 * index, 3, type, 210, 0, 390, 240,
                              180, true, 240, HOLD, nullptr, false);
        return QVariant();
    }
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_TWO_TRACKS:
        if (!own)
            board.requestTimeToBeatReset();
        board.clearPages(0);
        clearBand();
        return QVariant();
    default:
        return targetAnswer(board, layout, command.code);
    }
}

// Group 1 is not theirs, queries included; 513 ends the running time.
static bool isTargetCommand(AvailableDisplayboards &board, const DisplayboardCommand &command)
{
    if (command.group != 0)
        return false;
    // The stop is carried out here, and false then keeps it from the layouts, whose switches would
    // treat it as a query.
    if (command.code == DisplayboardCommand::STOP_RUNNING_TIME) {
        board.clearPages(0);
        return false;
    }
    return true;
}

// The filter reads the command before it is moved into the layout; the order matters, as a
// moved-from command must not be examined.
QVariant AvailableDisplayboards::crandelTimeToBeatLayout(DisplayboardCommand command, uint boardIndex)
{
    if (!isTargetCommand(*this, command))
        return QVariant();
    return halfTargetLayout(*this, std::move(command), boardIndex, {Target::Leader, "2", "Time + Time To Beat"});
}

QVariant AvailableDisplayboards::crandelNextToBeatLayout(DisplayboardCommand command, uint boardIndex)
{
    if (!isTargetCommand(*this, command))
        return QVariant();
    return halfTargetLayout(*this, std::move(command), boardIndex, {Target::NextToBeat, "2", "Time + Next To Beat"});
}

// Unlike the other three members, this one shows the athlete's own line and never requests a reset
// of the time to beat.
QVariant AvailableDisplayboards::crandelRankNumberTimeNameBigLayout(DisplayboardCommand command, uint boardIndex)
{
    if (!isTargetCommand(*this, command))
        return QVariant();
    return bigTargetLayout(*this, std::move(command), boardIndex, {Target::OwnBig, "5", "Rank Num Time Name BIG"});
}

QVariant AvailableDisplayboards::crandelNextToBeatBigLayout(DisplayboardCommand command, uint boardIndex)
{
    if (!isTargetCommand(*this, command))
        return QVariant();
    return bigTargetLayout(*this, std::move(command), boardIndex, {Target::NextToBeatBig, "5", "Next To Beat BIG"});
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
