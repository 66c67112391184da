// Swimming layouts: the swimmer's time across the band while the heat is
// swum (group 0), the heat's ranking rolling through its sub-rows after the
// finish (group 1).

#include "boards/athletegraphiclayouts.h"
#include "boards/availabledisplayboards.h"
#include "boards/runningdisplayboard.h"
#include "boards/runningtimepage.h"
#include "boards/swimminglanes.h"
#include "models/result.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace SwimmingLanes;
using AthleteGraphic::boardTypeOf;
using AthleteGraphic::collectTime;
using AthleteGraphic::precisionOf;

// Draws the layouts 60 to 63, which show a swimming time in group 0 and roll two or three ranks at
// a time in group 1. Four members pass their layout number to one dispatcher, which takes the
// sizes from formOf and answers queries and registrations before it looks at the group. While the
// clock runs, swimmingTimeTick draws the time from the running time task. Both groups share one
// drawn index per layout in groupState, which keeps a roll command from redrawing ranks that are
// already on the board and which a clear in either group sets back to 0.
constexpr uint HOLD = 128;
// The drawn rolling index of layouts 60 to 63 in the group state block,
// after the five rolling rank layouts.
constexpr int FIRST_DRAWN_INDEX = 5;

// The sizes in which the four layouts differ, so that one dispatcher can serve them all.
struct RollingForm
{
    int layout;
    // Ranks drawn together in one step, and also the distance to the row that is asked for when
    // looking for the end of a pass.
    int lanes;
    bool wide;
    uint font;
    int timeWidth;
    // Kept apart from timeWidth because the wide forms pass 0 there, while clearing still needs
    // the real 180.
    uint clearWidth;
    // Grows with the ranks shown: 2 * 42 = 84 and 3 * 42 = 126 for the narrow forms, 2 * 77 = 154
    // and 3 * 77 = 231 for the wide ones.
    int height;
};

// Layout 60 is the default, so a number outside 61 to 63 silently gets its form.
RollingForm formOf(int layout)
{
    switch (layout) {
    case 61:
        return {61, 3, false, 6, 90, 90, 126};
    case 62:
        return {62, 2, true, 4, 0, 180, 154};
    case 63:
        return {63, 3, true, 4, 0, 180, 231};
    default:
        return {60, 2, false, 6, 90, 90, 84};
    }
}

// The running time of the heat across the band, until its first arrival
// on boards that stop there.
void swimmingTimeTick(AvailableDisplayboards &board, uint boardIndex, uint font, int width)
{
    using namespace RunningTimePage;
    // A closed gate skips this tick without drawing or clearing, so the time drawn last stays on
    // the band.
    if (!gateOpen(board, boardIndex, FLAG_1 | SWIM_ARRIVAL))
        return;
    const Time t = timeOf(board, boardIndex);
    BoardDataSource *race = board.boardData();
    // A tick brings only the board index, so the board type is read from the state stored for that
    // board.
    const int type = board.boardState(boardIndex).boardType;
    // A running time takes the seconds-only setting from the race, or false without one; a stopped
    // time takes it from the collected time itself.
    if (t.running)
        board.drawRunningTimeGraphic(type, 0, 24 * boardIndex, 0, t.kind, font, width, t.time, 0,
                                     race && race->isOnlySeconds());
    else
        board.drawTimeGraphic(type, 0, 24 * boardIndex, 0, t.kind, font, width, t.time, 0, t.onlySeconds);
}

} // namespace

// The number passed on must be the id swimmingLayouts binds to this member, as it selects both the
// form and the slot of the drawn index.
QVariant AvailableDisplayboards::crandelTimeRollingTwoRanksLayout(DisplayboardCommand command, uint boardIndex)
{
    return crandelSwimmingRollingLayouts(std::move(command), boardIndex, 60);
}

QVariant AvailableDisplayboards::crandelTimeRollingThreeRanksLayout(DisplayboardCommand command, uint boardIndex)
{
    return crandelSwimmingRollingLayouts(std::move(command), boardIndex, 61);
}

QVariant AvailableDisplayboards::crandelTimeRollingTwoRanksWideLayout(DisplayboardCommand command, uint boardIndex)
{
    return crandelSwimmingRollingLayouts(std::move(command), boardIndex, 62);
}

QVariant AvailableDisplayboards::crandelTimeRollingThreeRanksWideLayout(DisplayboardCommand command,
                                                                        uint boardIndex)
{
    return crandelSwimmingRollingLayouts(std::move(command), boardIndex, 63);
}

QVariant AvailableDisplayboards::crandelSwimmingRollingLayouts(DisplayboardCommand command, uint boardIndex,
                                                               int layout)
{
    const RollingForm form = formOf(layout);
    // Layout 60 uses slot 5 and layout 62 slot 5 + 62 - 60 = 7. It is a reference, so assignments
    // below change the shared state.
    std::atomic<int> &drawnIndex = groupState.at(std::size_t(FIRST_DRAWN_INDEX + layout - 60));
    // Null when this board is not a running displayboard; group 1 then draws nothing, while
    // queries and group 0 still work.
    RunningDisplayboard *rolling = qobject_cast<RunningDisplayboard *>(this);
    const int type = boardTypeOf(command);
    const uint y = 24 * boardIndex;
    switch (command.code) {
    case LayoutQuery::FAMILY:
        return QStringLiteral("Crandel");
    case LayoutQuery::BOARD_NUMBER:
        return form.wide ? QStringLiteral("2") : QStringLiteral("1");
    case LayoutQuery::NAME:
        return text(layout == 61 ? "Time & Rol 3Rank" : layout == 63 ? "Time & Rol 3 Rank" : "Time & Rol 2 Rank");
    case LayoutQuery::SAMPLE_ROW1:
        return form.wide ? sampleTime(27, precisionOf(*this), false) : text("Time G");
    case LayoutQuery::KIND:
        return QStringLiteral("Dynamic");
    case LayoutQuery::SAMPLE_ROW2:
        switch (layout) {
        case 60:
            return text("Rt 2R L Time");
        case 61:
            return text("Rt 3R L Time");
        case 62:
            return text("Time & Rol 2 Rank L Time N.");
        default:
            return text("Time & Rol 3 Rank L Time N.");
        }
    case LayoutQuery::PROGRAM_TYPES:
        return QVariantList{int(RunningRace::SWIMMING)};
    case DisplayboardCommand::REGISTER_FEATURES:
        registerRolling();
        return QVariant();
    case DisplayboardCommand::REGISTER_HEIGHT:
        // Only group 0 answers with the height; the same request in group 1 gets an empty answer.
        return command.group == 0 ? characterLayoutAnswer(command.code, QVariant(), form.height) : QVariant();
    default:
        break;
    }
    if (command.group == 1) {
        if (!rolling)
            return QVariant();
        switch (command.code) {
        case DisplayboardCommand::SHOW_TIME:
        case DisplayboardCommand::ROLL_RANKING:
        case DisplayboardCommand::RANKING_CHANGED: {
            const int first = int(rollingStart());
            const bool rolls = command.code == DisplayboardCommand::ROLL_RANKING;
            // Only a roll command that finds the same first row is skipped. With drawnIndex 2,
            // rolling to 2 draws nothing and rolling to 4 draws; a new time or a changed ranking
            // is always redrawn, since the rows may hold other swimmers.
            const bool redraw = !(rolls && first == drawnIndex);
            if (rolls && redraw)
                drawnIndex = first;
            if (command.logicalChannel != FINISH)
                break;
            if (redraw) {
                for (int k = 0; k < form.lanes; ++k) {
                    const bool drawn = form.lanes == 2
                        ? drawLaneColumn(command, first + k, int(boardIndex), k, form.wide, HOLD, int(maxScrollIndex))
                        : drawLaneColumnShort(command, first + k, int(boardIndex), k, form.wide, HOLD,
                                              int(maxScrollIndex));
                    // Only real roll steps count towards the rolling, not redraws caused by a new
                    // time or ranking.
                    if (rolls)
                        countRolledEntry(drawn);
                }
                device().drawGraphicTextInTextUnits(type, 0, 0, 0, 0, "%s", "");
            }
            const boost::optional<int> group =
                command.groupIndex ? boost::optional<int>(int(*command.groupIndex)) : boost::none;
            // Asks for the first row after those shown: starting at 4 with three lanes, rows 4 to
            // 6 are on the board and row 7 is checked. If it is not shown, the pass ends here,
            // even when nothing was redrawn.
            if (!isRankShown(uint(first + form.lanes), &group))
                endRollingPass();
            break;
        }
        case DisplayboardCommand::CLEAR:
            restartRolling();
            drawnIndex = 0;
            break;
        default:
            break;
        }
        return QVariant();
    }
    const int precision = precisionOf(*this);
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
        drawTimeGraphic(type, 0, y, 0, precision, form.font, form.timeWidth, qint64(0), 0);
        break;
    case DisplayboardCommand::SHOW_TIME: {
        // Stays -1 when the command has no bib, and own stays null, so such a command ends in the
        // branch that shows nothing.
        int kind = -1;
        RankingPtr own;
        RankingPtr leader;
        if (command.bibNumber && *command.bibNumber != 0) {
            const boost::optional<uint> startGroup =
                command.groupIndex ? boost::optional<uint>(*command.groupIndex) : boost::none;
            resolveRankAndRows(int(*command.bibNumber), command.logicalChannel, command.run, startGroup, &kind,
                               &own, &leader, nullptr, nullptr);
        }
        // The bib's row found in the ranking: its time is the ranked one.
        const bool matches = bool(own);
        // The two-rank forms accept any kind once the bib's row is found; the three-rank forms
        // also require kind 0. Otherwise the hold ends and the band keeps its content.
        if (!matches || (form.lanes == 3 && kind != 0)) {
            endDisplayHold(0);
            break;
        }
        Result result;
        // At the finish no time is collected on purpose of this branch: the empty value leads to
        // the clear below, and the result is left to the ranking in group 1.
        const boost::optional<qint64> time = command.logicalChannel == FINISH
            ? boost::none
            : collectTime(*this, command, type, boardIndex, result, nullptr, nullptr);
        if (time) {
            drawTimeGraphic(type, 0, y, 0, precision, form.font, form.timeWidth, time, 0);
        } else {
            endDisplayHold(0);
            device().clearRectInTextUnits(type, 0, y, form.clearWidth, 24, 0);
        }
        break;
    }
    case DisplayboardCommand::START_RUNNING_TIME: {
        if (stoppedAtFirstArrival())
            break;
        const uint font = form.font;
        const int width = form.timeWidth;
        // Font and width are copied into the callback because the task calls it after this
        // function has returned.
        const PageCallback refresh = [this, font, width](uint i) { swimmingTimeTick(*this, i, font, width); };
        // A result of 0 means no task is running, so nothing would overwrite the old time and the
        // band is cleared instead.
        if (runningTimeRefresh().startRunningTimeTask(command, type, boardIndex, refresh, 0, 0,
                                                      RunningTimeRefresh::GROUP_0_TASK, true)
            == 0) {
            clearPages(0);
            device().clearRectInTextUnits(type, 0, y, form.clearWidth, 24, 0);
        }
        break;
    }
    // The time drawn last stays on the band; only the clear codes below wipe it.
    case DisplayboardCommand::STOP_RUNNING_TIME:
        clearPages(0);
        break;
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
    case DisplayboardCommand::CLEAR_NO_NAME:
        clearPages(0);
        device().clearRectInTextUnits(type, 0, y, form.clearWidth, 24, 0);
        // Group 0 resets the index that group 1 compares with, so the next ranking is not measured
        // against the old pass.
        drawnIndex = 0;
        break;
    default:
        break;
    }
    return QVariant();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
