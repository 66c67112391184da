// Swimming layouts: lanes and places in rows and sub-rows of a Crandel board.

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

// Draws swimming lanes and ranking places on a board cut into bands of 24 units, and answers the
// queries that describe these layouts. The public entry points only fix a width and a number of
// sub-rows, then pass the command to one of three workers: a single lane, a group of lanes or a
// group of places. Each worker answers layout queries first, so these work without a swimming
// program, and drawing commands then read a copy of the heat. Command group 1 draws numbers,
// ranks, times and names, while other groups serve the running time or its pages. The group
// workers draw mostly in mode 128 and finish with the closing text that shows the result.
constexpr uint HOLD = 128;

// "12" and the byte 255: the short lane or place text; the long one adds
// four blanks. The byte stays in the format: an argument is text.
void drawNumber(AvailableDisplayboards &board, int type, uint x, uint y, uint operation, uint font, uint value,
                bool longForm)
{
    // The number is left-aligned in two characters, so 7 becomes "7 " and 10 stays "10", and the
    // byte 255 follows at the same position for both.
    board.device().drawGraphicTextInTextUnits(type, x, y, operation, font, longForm ? "%-2.1u\xFF    " : "%-2.1u\xFF",
                                              value);
}

// The number, the byte 255, a label and a second number.
void drawNumberPair(AvailableDisplayboards &board, int type, uint x, uint y, uint operation, uint font, uint value,
                    const QByteArray &label, uint second)
{
    // With value 4, label "R" and second 3 the text is "4 ", the byte 255, "R" and " 3": the first
    // number is padded on the right, the second on the left.
    board.device().drawGraphicTextInTextUnits(type, x, y, operation, font, "%-2.1u\xFF%s%2.1u", value,
                                              label.constData(), second);
}

// The sub-rows of a band: two of 12 units in font 2 or three of 8 in font 1.
struct SubRows
{
    int count;
    // Count times height must stay 24, the height of a band, or sub-rows would run into the next
    // board's band.
    uint height;
    uint font;
    // The name's second x, maximum length and length limit.
    uint nameX2;
    int nameWidth;
    int nameWidth2;
};

SubRows subRowsOf(int perBand)
{
    // Any value other than 3 gives the two-row form, so a new band size needs its own case here.
    return perBand == 3 ? SubRows{3, 8, 1, 165, 14, 10} : SubRows{2, 12, 2, 156, 85, 58};
}

// The group of drawings in mode 128 is shown once this empty text arrives.
void closeDrawings(AvailableDisplayboards &board, int type)
{
    board.device().drawGraphicTextInTextUnits(type, 0, 0, 0, 0, "%s", "");
}

bool rankingShown(AvailableDisplayboards &board)
{
    BoardDataSource *rankings = board.rankingSource();
    return rankings && rankings->isRankingValid();
}

// Without a ranking source the count is 0, which keeps showsResult false outside lap mode and ends
// the place loop before its first row.
int rankingCount(AvailableDisplayboards &board)
{
    BoardDataSource *rankings = board.rankingSource();
    return rankings ? rankings->getRankingCount() : 0;
}

// Whether a timed lane's result is shown: in lap mode always, otherwise at
// the length being swum, once the ranking holds rows and the length is
// ranked or the command is for the finish.
bool showsResult(AvailableDisplayboards &board, const Heats &swimming, const LaneState &lane,
                 const DisplayboardCommand &command)
{
    if (swimming->showsSideLaps())
        return true;
    // The side is 0 or 1 because laneState masks it, so it is a valid index into the two lap
    // counters. A lane whose lap on that side differs from the heat's current length is not drawn.
    return lane.entry.sideLaps.at(std::size_t(lane.side)) == lengths(swimming, command.run).current
        && rankingCount(board) > 0
        && (!(lane.flags & SwimmingHeats::SIDE_NOT_RANKED) || command.logicalChannel == FINISH);
}

// A command of a lane on the result codes: false when the lane stays as it
// is (lap mode without the side test, another swimmer's bib); otherwise the
// command takes the lane's bib.
bool takeLaneCommand(DisplayboardCommand &command, const Heats &swimming, const LaneState &lane)
{
    // Overwriting the bib first means the second variant can't fail the bib test below. For a lane
    // with bib 12 and a command for bib 7, SHOW_TIME is refused but the second variant goes on.
    if (command.code == DisplayboardCommand::SHOW_TIME_SECOND_VARIANT)
        command.bibNumber = uint(lane.entry.bib);
    if (swimming->showsSideLaps() && !lane.sideTest)
        return false;
    // A missing bib or bib 0 addresses whichever lane is being looked at; another value must match
    // the lane's own.
    if (command.bibNumber && *command.bibNumber != 0 && *command.bibNumber != uint(lane.entry.bib))
        return false;
    // The caller hands this command to collectTime, so a command without a bib must name this
    // lane's swimmer from here on.
    command.bibNumber = uint(lane.entry.bib);
    return true;
}

} // namespace

// The last argument is the width in blocks of 90 units. Width 1 has no room for the name column,
// which starts at x 95, so the name code runs only with width 2.
QVariant AvailableDisplayboards::crandelLaneRowLayout1(DisplayboardCommand command, uint boardIndex)
{
    return crandelLaneRowLayouts(std::move(command), boardIndex, 1);
}

QVariant AvailableDisplayboards::crandelLaneRowLayout2(DisplayboardCommand command, uint boardIndex)
{
    return crandelLaneRowLayouts(std::move(command), boardIndex, 2);
}

// The first digit is the width, the second the number of lanes stacked in one band; the ranking
// entry points below use the same scheme for places.
QVariant AvailableDisplayboards::crandelLaneGroupLayout1x2(DisplayboardCommand command, uint boardIndex)
{
    return crandelLaneGroupLayouts(std::move(command), boardIndex, 1, 2);
}

QVariant AvailableDisplayboards::crandelLaneGroupLayout2x2(DisplayboardCommand command, uint boardIndex)
{
    return crandelLaneGroupLayouts(std::move(command), boardIndex, 2, 2);
}

QVariant AvailableDisplayboards::crandelLaneGroupLayout1x3(DisplayboardCommand command, uint boardIndex)
{
    return crandelLaneGroupLayouts(std::move(command), boardIndex, 1, 3);
}

QVariant AvailableDisplayboards::crandelLaneGroupLayout2x3(DisplayboardCommand command, uint boardIndex)
{
    return crandelLaneGroupLayouts(std::move(command), boardIndex, 2, 3);
}

QVariant AvailableDisplayboards::crandelRankingLayout1x2(DisplayboardCommand command, uint boardIndex)
{
    return crandelRankingLayouts(std::move(command), boardIndex, 1, 2);
}

QVariant AvailableDisplayboards::crandelRankingLayout2x2(DisplayboardCommand command, uint boardIndex)
{
    return crandelRankingLayouts(std::move(command), boardIndex, 2, 2);
}

QVariant AvailableDisplayboards::crandelRankingLayout1x3(DisplayboardCommand command, uint boardIndex)
{
    return crandelRankingLayouts(std::move(command), boardIndex, 1, 3);
}

QVariant AvailableDisplayboards::crandelRankingLayout2x3(DisplayboardCommand command, uint boardIndex)
{
    return crandelRankingLayouts(std::move(command), boardIndex, 2, 3);
}

QVariant AvailableDisplayboards::crandelLaneRowsAnswer(int code, int width, int kind, uint first, uint last)
{
    // Kept in a local so that the pointers given to the printf-like answer calls stay valid until
    // those calls return.
    const QByteArray sample = sampleTime(9, precisionOf(*this), false).toLatin1();
    const bool wide = width == 2;
    switch (code) {
    case LayoutQuery::FAMILY:
        return QStringLiteral("Crandel");
    case LayoutQuery::BOARD_NUMBER:
        return QString::number(width);
    case LayoutQuery::KIND:
        return kind == LANE_GROUPS ? QStringLiteral("Static") : QStringLiteral("Dynamic");
    case LayoutQuery::PROGRAM_TYPES:
        return QVariantList{int(RunningRace::SWIMMING)};
    case LayoutQuery::NAME:
        switch (kind) {
        case LANE_ROW:
            return wide ? answer("L%2.1u Rank Time Name", "Lane", first) : answer("L%2.1u RRank Time", "Lane", first);
        case LANE_GROUPS:
            return wide ? answer("L%1.1u-%-2.1u Rank Time Name", "Lane", first, last)
                        : answer("L%1.1u-%-2.1u Rank Time", "Lane", first, last);
        default:
            return wide ? answer("R%1.1u-%-2.1u Lane Time Name", "Ranking", first, last)
                        : answer("R%1.1u-%-2.1u Lane Time", "Ranking", first, last);
        }
    case LayoutQuery::SAMPLE_ROW1:
        if (kind == LANE_ROW)
            return sampleTime(13, precisionOf(*this), false);
        // The narrow two-place layout has its own first sample; the other group layouts, and the
        // wide one, reuse their name as the sample through the call below.
        if (kind == PLACES_OF_TWO && !wide)
            return answer("Ranking %1.1u-%-2.1u", nullptr, first, last);
        return crandelLaneRowsAnswer(LayoutQuery::NAME, width, kind, first, last);
    case LayoutQuery::SAMPLE_ROW2:
        switch (kind) {
        case LANE_ROW:
            return wide ? answer("L%2.1u R34 %s Name", "Lane & Ranking", first, sample.constData())
                        : answer("L%2.1u R34 Time", "Lane & Ranking", first);
        case LANE_GROUPS:
            return wide ? answer("L%2.1u R34 %s Name", "Lane & Ranking", 12u, sample.constData())
                        : answer("L%2.1u R34 %s", "Lane & Ranking", 12u, sample.constData());
        case PLACES_OF_TWO:
            return wide ? answer("R%2.1u L34 %s Name", "Ranking & Lane", 12u, sample.constData())
                        : answer("R%2.1u L34 Time", "Ranking & Lane", 12u);
        default:
            return wide ? answer("R%2.1u L34 %s Name", "Ranking & Lane", 12u, sample.constData())
                        : answer("R%2.1u L34 %s", "Ranking & Lane", 12u, sample.constData());
        }
    case DisplayboardCommand::REGISTER_HEIGHT: {
        // A group layout reports 25 less than the lane row of the same width, and the wide form 35
        // more than the narrow one.
        const int height = kind == LANE_ROW ? (wide ? 102 : 67) : (wide ? 77 : 42);
        return characterLayoutAnswer(code, QVariant(), height);
    }
    default:
        return QVariant();
    }
}

// Serves one lane per board: board 0 is lane 1 and board 9 is lane 10. The upper 16 units of the
// band belong to the running time (groups other than 1), and the bottom 8 units, from y + 16, hold
// the lane's row.
QVariant AvailableDisplayboards::crandelLaneRowLayouts(DisplayboardCommand command, uint boardIndex, int width)
{
    const int n = int(boardIndex);
    if (n > LANES - 1)
        return QVariant();
    const int laneNumber = n + 1;
    const Heats swimming = program(boardData());
    // Without a swimming program the plain lane number stands in, so that a layout query can still
    // name its lane.
    const uint shownLane = swimming ? uint(swimming->shownLane(laneNumber)) : uint(laneNumber);
    if (isLayoutQuery(command.code)) {
        // Command group 1 gives no register height here; the other groups report it for this row.
        if (command.group == 1 && command.code == DisplayboardCommand::REGISTER_HEIGHT)
            return QVariant();
        return crandelLaneRowsAnswer(command.code, width, LANE_ROW, shownLane, shownLane);
    }
    if (!swimming)
        return QVariant();
    const int type = boardTypeOf(command);
    const int precision = precisionOf(*this);
    // Board 3, for example, starts at y 72, and its lane row sits at y 88.
    const uint y = 24 * boardIndex;
    const uint rowWidth = uint(width) * 90;
    Result result;
    if (command.group != 1) {
        switch (command.code) {
        case DisplayboardCommand::SHOW_BIB:
            drawTimeGraphic(type, 10, y + 3, 0, precision, 2, 0, qint64(0), 0);
            break;
        case DisplayboardCommand::SHOW_TIME:
        case 138: {
            // An empty result means there is no time to draw, and the other branch then ends the
            // hold and clears part of the area instead.
            const boost::optional<qint64> time = collectTime(*this, command, type, boardIndex, result, nullptr, nullptr);
            if (time) {
                drawTimeGraphic(type, 10, y + 3, 0, precision, 2, 0, time, 0);
            } else {
                endDisplayHold(0);
                device().clearRectInTextUnits(type, 0, y + 12, 90, 12, 0);
            }
            break;
        }
        case DisplayboardCommand::START_RUNNING_TIME: {
            const PageCallback refresh = [this](uint i) { runningTimePage26(i); };
            // A return of 0 takes the branch that drops the pages and blanks the time area. The
            // lane number is drawn after either outcome.
            if (runningTimeRefresh().startRunningTimeTask(command, type, boardIndex, refresh, 0, 0,
                                                          RunningTimeRefresh::GROUP_0_TASK, true)
                == 0) {
                clearPages(0);
                device().clearRectInTextUnits(type, 0, y + 3, 90, 11, 0);
            }
            drawNumber(*this, type, 0, y + 16, 0, 1, shownLane, false);
            break;
        }
        case DisplayboardCommand::CLEAR:
        case DisplayboardCommand::CLEAR_AFTER_STATUS:
            // The pages are cleared before the area. Only 16 units are blanked, so the lane row at
            // y + 16 is left to the clear command of group 1.
            clearPages(0);
            device().clearRectInTextUnits(type, 0, y, rowWidth, 16, 0);
            break;
        case DisplayboardCommand::STOP_RUNNING_TIME:
            clearPages(0);
            break;
        default:
            break;
        }
        return QVariant();
    }
    const LaneState lane = laneState(swimming, heat(swimming, command.run), command.run, laneNumber);
    const auto drawName = [&](int displayMode) {
        // The name slot is 3n + 2, the last of three slots per board: board 4 uses 14. The group
        // layouts number theirs as 3b + k, so slots of different boards don't collide.
        if (width == 2)
            athleteNameText(displayMode, boost::optional<int>(lane.entry.bib), command.run, 3 * n + 2, 1, type, 95,
                            y + 16, 156, 14, 10, true, 90, 0, nullptr, false);
    };
    const auto laneNumberRow = [&] {
        drawNumber(*this, type, 0, y + 16, 0, 1, shownLane, true);
    };
    switch (command.code) {
    case DisplayboardCommand::SHOW_TIME:
    case DisplayboardCommand::SHOW_TIME_SECOND_VARIANT: {
        if (!takeLaneCommand(command, swimming, lane))
            break;
        if (!lane.timed) {
            device().clearRectInTextUnits(type, 0, y + 8, rowWidth, 8, HOLD);
            if (width == 2)
                invalidateRowNames(n, false, false, true);
            break;
        }
        // Leaving here keeps what the row already shows, for instance when the swimmer's lap is
        // not the heat's current length.
        if (!showsResult(*this, swimming, lane, command))
            break;
        if (rankingShown(*this))
            drawNumberPair(*this, type, 0, y, HOLD, 1, shownLane, label("R", "Rank"), placeOf(lane.entry.rank));
        const boost::optional<qint64> time = collectTime(*this, command, type, boardIndex, result, nullptr, nullptr);
        if (time) {
            drawTimeGraphic(type, 42, y + 16, 0, precision, 1, 48, time, 0);
        } else {
            // Without a time the whole row is blanked and only the lane number put back, so an
            // earlier time doesn't remain beside it.
            device().clearRectInTextUnits(type, 0, y + 16, rowWidth, 8, HOLD);
            laneNumberRow();
        }
        // The name has to come last: the clear above spans the full row width and would wipe it.
        drawName(command.displayMode);
        break;
    }
    case DisplayboardCommand::START_RUNNING_TIME:
    case DisplayboardCommand::SHOW_BIB:
        // In lap mode a lane that passes the side test keeps its row when the running time starts.
        if (command.code == DisplayboardCommand::START_RUNNING_TIME && swimming->showsSideLaps() && lane.sideTest)
            break;
        device().clearRectInTextUnits(type, 0, y + 16, 90, 8, HOLD);
        laneNumberRow();
        if (lane.timed) {
            laneNumberRow();
            drawName(0);
        }
        break;
    case DisplayboardCommand::CLEAR_NO_NAME:
        if (swimming->showsSideLaps() && command.bibNumber && *command.bibNumber != 0
            && *command.bibNumber != uint(lane.entry.bib))
            break;
        // A timed lane has its number drawn right after, so the clear is held until then; for an
        // untimed lane nothing follows, so the clear is made in mode 0.
        if (!(swimming->showsSideLaps() && lane.sideTest))
            device().clearRectInTextUnits(type, 0, y + 16, 90, 8, lane.timed ? HOLD : 0);
        if (lane.timed) {
            laneNumberRow();
            drawName(command.displayMode);
        }
        break;
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        device().clearRectInTextUnits(type, 0, y + 16, rowWidth, 8, 0);
        if (width == 2)
            invalidateRowNames(n, true, true, true);
        break;
    default:
        break;
    }
    return QVariant();
}

// Draws two or three neighbouring lanes in one band. Drawing commands outside group 1 are ignored,
// and all sub-rows share one copy of the heat, though laneState still asks the program for each
// lane's side, shown number and side test.
QVariant AvailableDisplayboards::crandelLaneGroupLayouts(DisplayboardCommand command, uint boardIndex, int width,
                                                         int perBand)
{
    const int b = int(boardIndex);
    // Five bands of two cover lanes 1 to 10, as band 5 holds 9 and 10. Three bands of three cover
    // lanes 2 to 10, as band 3 holds 8, 9 and 10. Band 0 is refused in both forms.
    const int bands = perBand == 3 ? 3 : 5;
    if (b < 1 || b > bands)
        return QVariant();
    const SubRows rows = subRowsOf(perBand);
    // Two lanes: 2b - 1 and 2b; three: 3b - 1 to 3b + 1 (lane 1 is shown
    // by the lane row of board 0).
    const int firstLane = perBand == 3 ? 3 * b - 1 : 2 * b - 1;
    const Heats swimming = program(boardData());
    const auto shownOf = [&](int lane) {
        return swimming ? uint(swimming->shownLane(lane)) : uint(lane);
    };
    if (isLayoutQuery(command.code))
        return crandelLaneRowsAnswer(command.code, width, LANE_GROUPS, shownOf(firstLane),
                                     shownOf(firstLane + rows.count - 1));
    if (command.group != 1 || !swimming)
        return QVariant();
    const int type = boardTypeOf(command);
    const int precision = precisionOf(*this);
    const uint y = 24 * boardIndex;
    const uint rowWidth = uint(width) * 90;
    const SwimmingHeats::HeatLanes lanes = heat(swimming, command.run);
    const auto markRow = [&](int k) {
        // The flag set for k matches the slot 3b + k that drawName uses. With two rows per band
        // the third flag is set as well, though no row here draws a name in that slot.
        if (width == 2)
            invalidateRowNames(b, k == 0, k == 1, perBand == 2 || k == 2);
    };
    const auto drawName = [&](int displayMode, int bib, int k, uint rowY) {
        if (width == 2)
            athleteNameText(displayMode, boost::optional<int>(bib), command.run, 3 * b + k, rows.font, type, 95, rowY,
                            rows.nameX2, rows.nameWidth, rows.nameWidth2, true, 90, HOLD, nullptr, false);
    };
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::START_RUNNING_TIME:
        for (int k = 0; k < rows.count; ++k) {
            const int laneNumber = firstLane + k;
            const uint rowY = y + uint(k) * rows.height;
            const LaneState lane = laneState(swimming, lanes, command.run, laneNumber);
            // Skipping the sub-row leaves its present content, while its neighbours in the band
            // are still redrawn.
            if (command.code == DisplayboardCommand::START_RUNNING_TIME && swimming->showsSideLaps() && lane.sideTest)
                continue;
            if (lane.timed) {
                drawNumber(*this, type, 0, rowY, HOLD, rows.font, lane.shown, false);
                drawName(0, lane.entry.bib, k, rowY);
            } else {
                device().clearRectInTextUnits(type, 0, rowY, rowWidth, rows.height, 0);
                markRow(k);
            }
        }
        // The timed rows above were drawn in mode 128, so the band needs this closing text after
        // its last sub-row, not after each one.
        closeDrawings(*this, type);
        break;
    case DisplayboardCommand::SHOW_TIME:
    case DisplayboardCommand::SHOW_TIME_SECOND_VARIANT:
        for (int k = 0; k < rows.count; ++k) {
            const int laneNumber = firstLane + k;
            const uint rowY = y + uint(k) * rows.height;
            const LaneState lane = laneState(swimming, lanes, command.run, laneNumber);
            // Each lane needs its own copy because takeLaneCommand writes the lane's bib into it.
            // With a shared command for bib 0 and lanes with bibs 5 and 8, the first lane would
            // set 5 and the second would then be refused.
            DisplayboardCommand laneCommand = command;
            if (!takeLaneCommand(laneCommand, swimming, lane))
                continue;
            if (!lane.timed) {
                device().clearRectInTextUnits(type, 0, rowY, rowWidth, rows.height, HOLD);
                markRow(k);
                continue;
            }
            if (!showsResult(*this, swimming, lane, laneCommand))
                continue;
            if (rankingShown(*this))
                drawNumberPair(*this, type, 0, rowY, HOLD, rows.font, lane.shown, label("R", "Rank"),
                               placeOf(lane.entry.rank));
            // A fresh result for each lane keeps data collected for one swimmer from reaching the
            // next.
            Result result;
            const boost::optional<qint64> time =
                collectTime(*this, laneCommand, type, boardIndex, result, nullptr, nullptr);
            if (time)
                drawTimeGraphic(type, 42, rowY, HOLD, precision, rows.font, 48, time, 0);
            else
                drawNumber(*this, type, 0, rowY, HOLD, rows.font, lane.shown, true);
            drawName(command.displayMode, lane.entry.bib, k, rowY);
        }
        closeDrawings(*this, type);
        break;
    case DisplayboardCommand::CLEAR_NO_NAME:
        if (!swimming->showsSideLaps()) {
            // Clearing from x 12 to 90 over the whole band removes rank and time but leaves the
            // lane numbers on the left and the names from x 95.
            device().clearRectInTextUnits(type, 12, y, 78, 24, 0);
            break;
        }
        for (int k = 0; k < rows.count; ++k) {
            const LaneState lane = laneState(swimming, lanes, command.run, firstLane + k);
            if (command.bibNumber && *command.bibNumber != 0 && *command.bibNumber != uint(lane.entry.bib))
                break;
            if (!lane.sideTest)
                device().clearRectInTextUnits(type, 12, y + uint(k) * rows.height, 78, rows.height, 0);
        }
        break;
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        device().clearRectInTextUnits(type, 0, y, rowWidth, 24, 0);
        if (width == 2)
            invalidateRowNames(b, true, true, true);
        break;
    default:
        break;
    }
    return QVariant();
}

// Draws places instead of lanes: each sub-row stands for a fixed place, and the lane that took it
// is looked up in the heat. Commands outside group 1 only clear the pages.
QVariant AvailableDisplayboards::crandelRankingLayouts(DisplayboardCommand command, uint boardIndex, int width,
                                                       int perBand)
{
    const int b = int(boardIndex);
    const int bands = perBand == 3 ? 4 : 5;
    if (b < 1 || b > bands)
        return QVariant();
    const SubRows rows = subRowsOf(perBand);
    const int firstPlace = perBand * (b - 1) + 1;
    // With three per band, band 4 starts at place 10 and would run to 12, so the range is cut at
    // 10. The loops below repeat this limit because they run over all sub-rows.
    const int lastPlace = std::min(firstPlace + perBand - 1, LANES);
    const int kind = perBand == 3 ? PLACES_OF_THREE : PLACES_OF_TWO;
    if (isLayoutQuery(command.code))
        return crandelLaneRowsAnswer(command.code, width, kind, uint(firstPlace), uint(lastPlace));
    if (command.group != 1) {
        switch (command.code) {
        case DisplayboardCommand::CLEAR:
        case DisplayboardCommand::CLEAR_AFTER_STATUS:
        case DisplayboardCommand::CLEAR_NO_NAME:
        case DisplayboardCommand::STOP_RUNNING_TIME:
            clearPages(0);
            break;
        default:
            break;
        }
        return QVariant();
    }
    const Heats swimming = program(boardData());
    if (!swimming)
        return QVariant();
    const int type = boardTypeOf(command);
    const int precision = precisionOf(*this);
    const uint y = 24 * boardIndex;
    const uint rowWidth = uint(width) * 90;
    const bool lapMode = swimming->showsSideLaps();
    const SwimmingHeats::HeatLanes lanes = heat(swimming, command.run);
    const SwimmingHeats::HeatLengths runLengths = lengths(swimming, command.run);
    const auto markRow = [&](int k) {
        if (width == 2)
            invalidateRowNames(b, k == 0, k == 1, perBand == 2 || k == 2);
    };
    // Redraws the place number and blanks from x 42, where the time starts. Both steps are held,
    // so a caller must reach closeDrawings.
    const auto placeWithoutTime = [&](uint place, uint rowY, uint clearWidth) {
        drawNumber(*this, type, 0, rowY, HOLD, rows.font, place, true);
        device().clearRectInTextUnits(type, 42, rowY, clearWidth, rows.height, HOLD);
    };
    switch (command.code) {
    case DisplayboardCommand::SHOW_TIME:
    case DisplayboardCommand::SHOW_TIME_SECOND_VARIANT:
        for (int k = 0; k < rows.count; ++k) {
            const int place = firstPlace + k;
            // Places rise with k, so once one is beyond the ranking the later ones are too, and
            // the loop can end.
            if (place > LANES || rankingCount(*this) < place)
                break;
            const uint rowY = y + uint(k) * rows.height;
            // Order values are reduced modulo 10, so 3 and 13 both count as place 3, and the
            // lowest lane number wins. Values above 20 are left out. A bib in the command narrows
            // the search to that swimmer, and 0 as the result leaves the sub-row untouched.
            const int laneNumber = laneInPlace(lanes, uint(place), command.bibNumber.value_or(0));
            if (laneNumber == 0)
                continue;
            const LaneState lane = laneState(swimming, lanes, command.run, laneNumber);
            // Outside lap mode an unranked side is passed over unless the command is for the
            // finish. In lap mode this flag is not looked at.
            if (!lapMode && (lane.flags & SwimmingHeats::SIDE_NOT_RANKED) && command.logicalChannel != FINISH)
                continue;
            DisplayboardCommand placeCommand = command;
            placeCommand.bibNumber = uint(lane.entry.bib);
            if (lapMode) {
                const int lap = lane.entry.sideLaps.at(std::size_t(lane.side));
                // In lap mode each swimmer's own lap picks the time. In a heat of 8 lengths, lap 6
                // asks for channel 6 and lap 8 for the finish channel 65535.
                placeCommand.logicalChannel = lap == runLengths.last ? FINISH : lap;
                // A swimmer on an intermediate lap without the side test gets the place number
                // only; the time is blanked and no name is drawn.
                if (placeCommand.logicalChannel != FINISH && !lane.sideTest) {
                    placeWithoutTime(uint(place), rowY, 148);
                    continue;
                }
            } else {
                // Outside lap mode the heat's current length picks the time for all places,
                // replacing the channel that came with the command.
                placeCommand.logicalChannel = runLengths.current == runLengths.last ? FINISH : runLengths.current;
            }
            Result result;
            const boost::optional<qint64> time =
                collectTime(*this, placeCommand, type, boardIndex, result, nullptr, nullptr);
            if (!time) {
                placeWithoutTime(uint(place), rowY, 148);
                continue;
            }
            if (rankingShown(*this))
                drawNumberPair(*this, type, 0, rowY, HOLD, rows.font, uint(place), label("L", "Lane"), lane.shown);
            drawTimeGraphic(type, 42, rowY, HOLD, precision, rows.font, 48, time, 0);
            if (width == 2)
                athleteNameText(command.displayMode, boost::optional<int>(lane.entry.bib), command.run, 3 * b + k,
                                rows.font, type, 95, rowY, rows.nameX2, rows.nameWidth, rows.nameWidth2, true, 90,
                                HOLD, nullptr, false);
        }
        break;
    case DisplayboardCommand::SHOW_BIB:
        // The band is blanked in held mode, so the place numbers that follow appear together with
        // the clear.
        device().clearRectInTextUnits(type, 0, y, rowWidth, 24, HOLD);
        for (int k = 0; k < rows.count; ++k) {
            const int place = firstPlace + k;
            // A heat with 8 lanes gets no numbers for places 9 and 10; their sub-rows stay blank
            // from the clear above.
            if (place > LANES || place > swimming->raceLaneCount())
                break;
            drawNumber(*this, type, 0, y + uint(k) * rows.height, HOLD, rows.font, uint(place), false);
        }
        // The zero time goes on the first place only. The fixed y of 24 equals the top of band 1,
        // so it is valid only under this condition.
        if (b == 1)
            drawTimeGraphic(type, 42, 24, HOLD, precision, rows.font, 48, qint64(0), 0);
        if (width == 2)
            invalidateRowNames(b, true, true, perBand == 3);
        break;
    case DisplayboardCommand::CLEAR_NO_NAME:
        for (int k = 0; k < rows.count; ++k) {
            const int place = firstPlace + k;
            if (place > LANES)
                break;
            const uint rowY = y + uint(k) * rows.height;
            if (place > swimming->raceLaneCount()) {
                device().clearRectInTextUnits(type, 0, rowY, rowWidth, rows.height, HOLD);
                // Going on instead of ending the loop lets the remaining sub-rows beyond the lane
                // count be blanked too.
                continue;
            }
            if (!lapMode) {
                placeWithoutTime(uint(place), rowY, 138);
                markRow(k);
                continue;
            }
            for (int laneNumber = 1; laneNumber <= LANES; ++laneNumber) {
                const SwimmingHeats::HeatLane &e = entry(lanes, laneNumber);
                // A place is reset only if a lane holding it fails the side test, so a lane that
                // passes keeps its time. Order 0 gives place 0 and never matches. Two lanes with
                // orders 3 and 13 would redraw the same sub-row twice, with the same outcome.
                if (e.place > LAST_RANKED_ORDER || placeOf(e.place) != uint(place)
                    || swimming->isLaneSideTested(command.run, laneNumber))
                    continue;
                placeWithoutTime(uint(place), rowY, 138);
                markRow(k);
            }
        }
        break;
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        device().clearRectInTextUnits(type, 0, y, rowWidth, 24, 0);
        if (width == 2)
            invalidateRowNames(b, true, true, perBand == 3);
        break;
    default:
        // Returning directly skips the closing text, as an unhandled command has drawn nothing.
        return QVariant();
    }
    // The handled cases all end here, including those whose loop stopped early, so held drawings
    // are not left waiting.
    closeDrawings(*this, type);
    return QVariant();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
