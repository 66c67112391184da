// Swimming layouts: one lane or one place per band of a Crandel board.

#include "boards/athletegraphiclayouts.h"
#include "boards/availabledisplayboards.h"
#include "boards/swimminglanes.h"
#include "entities/ranking.h"
#include "models/result.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace SwimmingLanes;
using AthleteGraphic::boardTypeOf;
using AthleteGraphic::collectTime;
using AthleteGraphic::precisionOf;

constexpr uint HOLD = 128;
constexpr int LANE_BAND_HEIGHT = 97;

// What the lane and place bands answer of themselves but their height.
QVariant laneBandAnswer(AvailableDisplayboards &board, int code, int group, uint boardIndex, bool byPlace)
{
    const Heats swimming = program(board.boardData());
    // The lane number to show can differ from the board index, so it is asked of the heats;
    // without a swimming program the index itself stands in.
    const uint lane = swimming ? uint(swimming->shownLane(int(boardIndex))) : boardIndex;
    switch (code) {
    case LayoutQuery::FAMILY:
        return QStringLiteral("Crandel");
    case LayoutQuery::BOARD_NUMBER:
        return QStringLiteral("1");
    case LayoutQuery::NAME:
        // For the place band the board index is the place, so it is used unmapped.
        if (byPlace)
            return answer("R%2.1u LLane Time", "Ranking", boardIndex);
        return group == 0 ? answer("L%2.1u RRank Time", "Lane", lane) : answer("L%2.1u RRank Time  ", "Lane", lane);
    case LayoutQuery::SAMPLE_ROW1:
        if (byPlace)
            return answer("R%2.1u L12", "Ranking & Lane", boardIndex);
        return group == 0 ? answer("L%2.1u R12", "Lane & Ranking", lane)
                          : answer("L%2.1u  R12      ", "Lane & Ranking", lane);
    case LayoutQuery::KIND:
        return byPlace ? QStringLiteral("Dynamic") : QStringLiteral("Static");
    case LayoutQuery::SAMPLE_ROW2:
        return FunctionDisplayboard::sampleTime(13, precisionOf(board), false);
    case LayoutQuery::PROGRAM_TYPES:
        return QVariantList{int(RunningRace::SWIMMING)};
    default:
        return QVariant();
    }
}

// A cell of the band's upper line: the label, the byte 255 and the number.
void drawCell(AvailableDisplayboards &board, int type, uint x, uint y, uint operation, const char *source,
              const char *disambiguation, uint value)
{
    // The hex escape ends at the percent sign; a hex digit put straight after it would be read as
    // part of the byte. The number takes two places, so 3 covers an earlier 12 in full.
    board.device().drawGraphicTextInTextUnits(type, x, y, operation, 2, "%s\xFF%2.1u",
                                              label(source, disambiguation).constData(), value);
}

// The place and lane cells and the time below them, cleared without a time.
void drawLaneResult(AvailableDisplayboards &board, const DisplayboardCommand &command, int type, uint boardIndex,
                    uint lane, uint place, bool laneFirst)
{
    const uint y = 24 * boardIndex;
    BoardDataSource *rankings = board.rankingSource();
    // Without a valid ranking neither cell is drawn, but the time still is.
    const bool ranksShown = rankings && rankings->isRankingValid();
    // The lane band shows its cells before it looks for the time, the place
    // band once it has one.
    if (laneFirst && ranksShown) {
        drawCell(board, type, 0, y, HOLD, "L", "Lane", lane);
        drawCell(board, type, 40, y, HOLD, "R", "Rank", place);
    }
    Result result;
    // The time is looked up by the bib and channel in the command, so callers must set those
    // before they come here.
    const boost::optional<qint64> time = collectTime(board, command, type, boardIndex, result, nullptr, nullptr);
    if (!time) {
        // These two areas run from 8 to 40 and from 48 to 90: the numbers go, and the first 8
        // units of each cell, where its label begins, stay. The time line goes last, with
        // operation 0.
        board.device().clearRectInTextUnits(type, 8, y, 32, 12, HOLD);
        board.device().clearRectInTextUnits(type, 48, y, 42, 12, HOLD);
        board.device().clearRectInTextUnits(type, 0, y + 12, 90, 12, 0);
        return;
    }
    if (!laneFirst && ranksShown) {
        drawCell(board, type, 0, y, HOLD, "R", "Rank", place);
        drawCell(board, type, 40, y, HOLD, "L", "Lane", lane);
    }
    // Last call for the band, hence operation 0 after the cells drawn with HOLD.
    board.drawTimeGraphic(type, 10, y + 12, 0, precisionOf(board), 2, 0, time, 0);
}

} // namespace

// The board index is the lane, from 1 to LANES, and other indexes are ignored. Group 1 draws; the
// other groups and all layout queries get their answer from laneBandAnswer.
QVariant AvailableDisplayboards::crandelLaneAndRankingLayout(DisplayboardCommand command, uint boardIndex)
{
    const int n = int(boardIndex);
    if (n < 1 || n > LANES)
        return QVariant();
    // Handled ahead of the queries because laneBandAnswer has no height to give; only group 0
    // answers, so one layout does not count its height for each group.
    if (command.code == DisplayboardCommand::REGISTER_HEIGHT)
        return command.group == 0 ? characterLayoutAnswer(command.code, QVariant(), LANE_BAND_HEIGHT) : QVariant();
    if (command.group != 1 || isLayoutQuery(command.code))
        return laneBandAnswer(*this, command.code, command.group, boardIndex, false);
    const Heats swimming = program(boardData());
    if (!swimming)
        return QVariant();
    const int type = boardTypeOf(command);
    const uint y = 24 * boardIndex;
    const SwimmingHeats::HeatLane lane = entry(heat(swimming, command.run), n);
    // The mask limits the side to 0 or 1 before it is used as an index.
    const int side = swimming->laneSideOf(command.run, n) & 1;
    const int flags = lane.sideFlags.at(std::size_t(side));
    const bool arrived = isTimed(flags);
    const bool sideMode = swimming->countsPerSide();
    const uint shown = uint(swimming->shownLane(n));
    // A missing bib or bib 0 addresses any swimmer and so does not count as another one.
    const bool otherBib = command.bibNumber && *command.bibNumber != 0 && *command.bibNumber != uint(lane.bib);
    // Whichever way it goes, the last call passes operation 0: the cell after an arrival, the
    // clearing itself without one.
    const auto showLane = [&] {
        device().clearRectInTextUnits(type, 0, y, 90, 24, arrived ? HOLD : 0);
        if (arrived)
            drawCell(*this, type, 0, y, 0, "L", "Lane", shown);
    };
    switch (command.code) {
    case DisplayboardCommand::SHOW_TIME_SECOND_VARIANT:
    case DisplayboardCommand::SHOW_TIME:
    case 138: {
        // This code applies to whoever swims in the lane, so taking the lane's bib makes the
        // comparison below succeed.
        if (command.code == DisplayboardCommand::SHOW_TIME_SECOND_VARIANT)
            command.bibNumber = uint(lane.bib);
        if (sideMode && !swimming->isLaneSideTested(command.run, n))
            break;
        // Compared again rather than through otherBib, which was worked out before the second
        // variant replaced the bib.
        if (command.bibNumber && *command.bibNumber != 0 && *command.bibNumber != uint(lane.bib))
            break;
        command.bibNumber = uint(lane.bib);
        if (!arrived) {
            device().clearRectInTextUnits(type, 0, y, 90, 24, 0);
            break;
        }
        // When sides are not counted singly, a time shows only if the lane's last channel is the
        // final one and the ranking has entries; a side marked as not ranked shows only for
        // FINISH.
        if (!sideMode) {
            BoardDataSource *rankings = rankingSource();
            if (lane.lastChannel != lengths(swimming, command.run).finalChannel || !rankings
                || rankings->getRankingCount() == 0
                || ((flags & SwimmingHeats::SIDE_NOT_RANKED) && command.logicalChannel != FINISH))
                break;
        }
        drawLaneResult(*this, command, type, boardIndex, shown, placeOf(lane.place), true);
        break;
    }
    case DisplayboardCommand::CLEAR_NO_NAME:
        // With sides counted singly the command must concern this lane's swimmer, and a lane whose
        // side is tested keeps its content. Otherwise the lane is always drawn anew.
        if (sideMode && otherBib)
            break;
        if (!sideMode || !swimming->isLaneSideTested(command.run, n))
            showLane();
        break;
    case DisplayboardCommand::START_RUNNING_TIME:
        if (sideMode && swimming->isLaneSideTested(command.run, n))
            break;
        showLane();
        break;
    case DisplayboardCommand::SHOW_BIB:
        showLane();
        break;
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        device().clearRectInTextUnits(type, 0, y, 90, 24, 0);
        break;
    default:
        break;
    }
    return QVariant();
}

// The board index is a place here, and the lane that holds it is looked up for each command. Only
// group 1 draws results.
QVariant AvailableDisplayboards::crandelRankingAndLaneLayout(DisplayboardCommand command, uint boardIndex)
{
    const int n = int(boardIndex);
    if (n < 1 || n > LANES)
        return QVariant();
    if (command.code == DisplayboardCommand::REGISTER_HEIGHT)
        return command.group == 0 ? characterLayoutAnswer(command.code, QVariant(), LANE_BAND_HEIGHT) : QVariant();
    if (command.group != 1) {
        // Outside group 1 these codes clear the pages and leave the band alone; the rest are
        // answered as queries.
        if (command.code == DisplayboardCommand::CLEAR || command.code == DisplayboardCommand::CLEAR_NO_NAME
            || command.code == DisplayboardCommand::STOP_RUNNING_TIME) {
            clearPages(0);
            return QVariant();
        }
        return laneBandAnswer(*this, command.code, command.group, boardIndex, true);
    }
    if (isLayoutQuery(command.code))
        return laneBandAnswer(*this, command.code, command.group, boardIndex, true);
    const Heats swimming = program(boardData());
    if (!swimming)
        return QVariant();
    const int type = boardTypeOf(command);
    const uint y = 24 * boardIndex;
    const bool sideMode = swimming->countsPerSide();
    // Places beyond the number of lanes get no cell: with 6 lanes, bands 7 and up show none.
    const bool hasPlace = swimming->raceLaneCount() >= n;
    const auto placeCell = [&] { drawCell(*this, type, 0, y, 0, "R", "Rank", uint(n)); };
    switch (command.code) {
    case DisplayboardCommand::SHOW_TIME: {
        BoardDataSource *rankings = rankingSource();
        const SwimmingHeats::HeatLanes lanes = heat(swimming, command.run);
        // Lane 0 means that nobody holds the place yet, and the band is left as it is. A missing
        // ranking source counts as an empty ranking.
        const int lane = rankedPlaceLane(rankings ? rankings->getRankingCount() : 0, lanes, n,
                                         command.bibNumber.value_or(0));
        if (lane == 0)
            break;
        const LaneState state = laneState(swimming, lanes, command.run, lane);
        const SwimmingHeats::HeatLane &e = state.entry;
        if (!sideMode && (state.flags & SwimmingHeats::SIDE_NOT_RANKED) && command.logicalChannel != FINISH)
            break;
        const SwimmingHeats::HeatLengths runLengths = lengths(swimming, command.run);
        // The command arrived for some swimmer and is turned to the one in this place, because
        // drawLaneResult finds the time through it.
        command.bibNumber = uint(e.bib);
        const int channel = sideMode ? e.lastChannel : runLengths.currentChannel;
        // The final channel is passed as FINISH, others by their number: with final channel 8,
        // channel 8 becomes FINISH and channel 3 stays 3.
        command.logicalChannel = channel == runLengths.finalChannel ? FINISH : channel;
        drawLaneResult(*this, command, type, boardIndex, uint(swimming->shownLane(lane)),
                       placeOf(e.place), false);
        break;
    }
    case DisplayboardCommand::SHOW_BIB:
        // A zero time is drawn by the first band alone, at y = 36, which is that band's time line:
        // 24 * 1 + 12.
        if (n == 1)
            drawTimeGraphic(type, 10, 36, 0, precisionOf(*this), 2, 0, qint64(0), 0);
        if (hasPlace)
            placeCell();
        break;
    case DisplayboardCommand::CLEAR_NO_NAME: {
        if (!hasPlace)
            break;
        if (!sideMode) {
            device().clearRectInTextUnits(type, 0, y, 90, 24, 0);
            placeCell();
            break;
        }
        const int lane = laneInPlace(heat(swimming, command.run), uint(n), command.bibNumber.value_or(0));
        // The test for 0 comes first because 0 stands for no lane and must not be asked about its
        // side.
        if (lane != 0 && !swimming->isLaneSideTested(command.run, lane)) {
            device().clearRectInTextUnits(type, 0, y, 90, 24, 0);
            placeCell();
        }
        break;
    }
    case DisplayboardCommand::START_RUNNING_TIME: {
        if (hasPlace)
            placeCell();
        // The callback holds this, so the board must exist as long as the refresh can call it.
        const PageCallback refresh = [this](uint i) { runningTimePage25(i); };
        runningTimeRefresh().startRunningTimeTask(command, type, boardIndex, refresh, 0, 1,
                                                  RunningTimeRefresh::GROUP_1_TASK, true);
        break;
    }
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        device().clearRectInTextUnits(type, 0, y, 90, 24, 0);
        break;
    default:
        break;
    }
    return QVariant();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
