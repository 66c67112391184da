// The graphic layouts of the timed athlete that show his rank (or lap), his
// bib (or lane), his time or gap and his name, and the leader's best time.

#include "boards/athletegraphiclayouts.h"
#include "boards/boardprogram.h"

#include "boards/availabledisplayboards.h"
#include "entities/ranking.h"
#include "entities/vek3enum.h"
#include "models/result.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace AthleteGraphic;

namespace {

// Goes in as the operation, mode or colour argument of the drawing calls. Where a sequence of
// draws ends with 0, the steps before it carry this value, so a step added to such a sequence
// belongs before the one with 0.
constexpr uint HOLD = 128;
// Tested against the code of the last command in slot 0. Code 129 is 0x81 and has the bit, as have
// 131, 134 and 138; the clearing codes 64 and 66 and the code 513 (0x201) do not.
constexpr int TIMED_RESULT_BIT = 0x80;
const char *const CONTEXT = "AvailableDisplayboards";

bool showsLanes(const AvailableDisplayboards &board)
{
    return BoardProgram::of(programOf(board)).showsLanes();
}

// An unset bib and bib 0 both count as no bib. Testing the optional alone would let 0 through to
// the number cell.
bool hasBib(const DisplayboardCommand &command)
{
    return command.bibNumber && *command.bibNumber != 0;
}

// The rank (or lap) of the command's bib when its option flag asks for it.
void drawCommandRank(AvailableDisplayboards &board, const DisplayboardCommand &command, int boardType, uint y)
{
    // Kind 0 with number 0 is the blank rank, so a command without a bib or without the option
    // flag still redraws the cell and wipes an older rank instead of leaving it.
    int kind = 0;
    int number = 0;
    if (command.bibNumber && command.optionFlag)
        number = board.resolveRankAndRows(bibOf(command), command.logicalChannel, command.run, command.groupIndex,
                                          &kind, nullptr, nullptr, nullptr, nullptr);
    board.drawRankCell(boardType, y, HOLD, kind, number, CONTEXT);
}

// The blank rank and the number or lane of a bib that is running.
void drawRunningCells(AvailableDisplayboards &board, const DisplayboardCommand &command, int boardType, uint y)
{
    board.drawRankCell(boardType, y, HOLD, 0, 0, CONTEXT);
    // The number field from x 48 to 89 is wiped before the lane or number goes in. The order
    // matters because a lane program with no current lane, or a bib of 0, draws nothing below, and
    // an earlier number would otherwise stay beside the running time. The & binds tighter than the
    // &&, so the bit test is complete before the bib is looked at.
    if (board.lastCommands[0].code & TIMED_RESULT_BIT && command.bibNumber)
        board.device().clearRectInTextUnits(boardType, 48, y, 42, 12, HOLD);
    if (showsLanes(board)) {
        if (const boost::optional<int> lane = board.currentLaneOf(command))
            board.drawNumberCell(boardType, y, HOLD, text("L", "Lane"), lane);
    } else if (hasBib(command)) {
        board.drawNumberCell(boardType, y, HOLD, text("N", "Number"), bibOf(command));
    }
}

// The first line's rank and number fields and the second line.
void clearRankNumberAndSecondLine(AvailableDisplayboards &board, int boardType, uint y, uint secondLineColour)
{
    board.device().clearRectInTextUnits(boardType, 8, y, 32, 12, HOLD);
    board.device().clearRectInTextUnits(boardType, 48, y, 42, 12, HOLD);
    board.device().clearRectInTextUnits(boardType, 0, y + 12, 90, 12, secondLineColour);
}

void drawPoints(AvailableDisplayboards &board, int boardType, uint y)
{
    // Read once, so the two copies of the score at x 0 and x 51 agree even if the value changes
    // between the draws. The format %3u pads to three characters: 7 becomes two blanks and a 7,
    // while a score above 999 takes more room.
    const uint points = pointValue(board);
    // The translated text goes in as an argument of %s, not as the format itself, so a percent
    // sign in a translation is not read as a conversion.
    board.device().drawGraphicTextInTextUnits(boardType, 43, y + 1, HOLD, 3, "%s", text("I").toUtf8().constData());
    board.device().drawGraphicTextInTextUnits(boardType, 0, y, HOLD, 6, "%3u", points);
    board.device().drawGraphicTextInTextUnits(boardType, 51, y, 0, 6, "%3u", points);
}

// The name of the command's bib on the lower line of the left half.
void drawLowerName(AvailableDisplayboards &board, const DisplayboardCommand &command, uint boardIndex,
                   int boardType, uint mode)
{
    // The value 3 * boardIndex tells the boards apart, while the offset 12 is the same for each of
    // them: board index 2 passes 6 and 12, not 6 and 60. The draws that work with y add the band's
    // top themselves.
    board.athleteNameText(command.displayMode, bibOf(command), command.run, int(3 * boardIndex), 2, boardType, 0, 12,
                          64, 90, 60, true, 90, mode, nullptr, false);
}

void markFirstLine(AvailableDisplayboards &board, uint boardIndex)
{
    // Needed wherever a band that holds a name is wiped; otherwise the board would go on
    // remembering a name that is no longer displayed.
    board.invalidateRowNames(int(boardIndex), true, false, false);
}

} // namespace

// Answers sample queries with a text, registers the height, and draws for the other codes it
// knows; whatever is not a sample query gets an empty QVariant. The group test comes first, so
// even a query is left unanswered for a group other than 0.
QVariant AvailableDisplayboards::crandelRankTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    if (command.group != 0)
        return QVariant();
    const int type = boardTypeOf(command);
    const int precision = precisionOf(*this);
    // A band has two lines of 12. Board index 2 starts at 48 and its second line at 60.
    const uint y = 24 * boardIndex;
    const bool points = isPointsDisplay(*this);
    switch (command.code) {
    case LayoutQuery::SAMPLE_ROW1:
        if (points)
            return text("Points");
        return showsLanes(*this) ? text("R 123 L 45678", "Ranking & Lane") : text("R 123 N 45678", "Ranking & Number");
    case LayoutQuery::SAMPLE_ROW2:
        return points ? QString() : sampleTime(13, precision, false);
    case DisplayboardCommand::REGISTER_HEIGHT:
        registerHeight(97, 97);
        return QVariant();
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME:
    case 129:
    case 131:
    case 138: {
        if (points) {
            drawPoints(*this, type, y);
            return QVariant();
        }
        // Code 131 matters to the points display alone, which has been dealt with above; in a
        // timed race it leaves the band as it is.
        if (command.code == 131)
            return QVariant();
        Result result;
        const boost::optional<qint64> time = collectTime(*this, command, type, boardIndex, result, nullptr, nullptr);
        // Without a time the hold of group 0 is ended before the fields are wiped. The final clear
        // of the helper gets 0 here because nothing else is drawn after it.
        if (!time) {
            endDisplayHold(0);
            clearRankNumberAndSecondLine(*this, type, y, 0);
            return QVariant();
        }
        // An eliminated athlete gets the word in place of his time. The second line is wiped
        // first, since the label starts at x 15 and would leave parts of an old time standing. The
        // rank and number on the first line are not touched.
        if (isEliminated(command)) {
            device().clearRectInTextUnits(type, 0, y + 12, 90, 12, HOLD);
            drawLabel(*this, type, 15, y + 12, 0, 2, text("Deleted  "));
            return QVariant();
        }
        // Three steps make one sequence: the time and the rank carry HOLD, the number closes with
        // 0. Moving the number cell forward means moving the 0 as well.
        drawTimeGraphic(type, 10, y + 12, HOLD, precision, 2, 0, time, 0);
        drawCommandRank(*this, command, type, y);
        drawNumberCell(type, y, 0, text("N", "Number"), hasBib(command) ? bibOf(command) : boost::none);
        return QVariant();
    }
    case 134:
        drawPenaltyLine(*this, command, type, boardIndex);
        return QVariant();
    case DisplayboardCommand::START_RUNNING_TIME:
        if (points) {
            drawPoints(*this, type, y);
            return QVariant();
        }
        // The callback keeps a pointer to this board and can be called after this method has
        // returned, so the board has to outlive the running task. On a return of 0 the band is
        // cleared, which also ends group 0's running time; this has to come before the cells below
        // are drawn, or they would be wiped again.
        if (runningTimeRefresh().startRunningTimeTask(
                command, type, boardIndex, [this](uint b) { runningTimePage24(b); }, 0, 0,
                RunningTimeRefresh::GROUP_0_TASK, true)
            == 0) {
            clearBand(*this, type, boardIndex, 90, HOLD, false);
        }
        // In group mode the first line is blanked instead of showing the rank and number of one
        // athlete.
        if (command.displayMode == DisplayboardCommand::SHOW_GROUP_MODE) {
            device().clearRectInTextUnits(type, 0, y, 90, 12, HOLD);
            return QVariant();
        }
        drawRankCell(type, y, HOLD, 0, 0, CONTEXT);
        drawNumberCell(type, y, HOLD, text("N", "Number"), hasBib(command) ? bibOf(command) : boost::none);
        return QVariant();
    default:
        // The answer of endBandCommand is not needed: a code it does not know changes nothing, and
        // the result is an empty QVariant either way.
        endBandCommand(*this, command.code, type, boardIndex, 90);
        return QVariant();
    }
}

// Shared body of the normal and the big layout. The font, 4 or 6, is passed to the time drawing
// and also selects the running page and the sample text, so a third font would need its own choice
// in those two places.
QVariant AvailableDisplayboards::crandelRankNameTimeLayouts(DisplayboardCommand command, uint boardIndex, uint font)
{
    if (command.group != 0)
        return QVariant();
    // Taken as the caller left it: crandelRankNameTimeLayout fills in an unset type beforehand,
    // crandelRankNameTimeLayoutBig passes it on unchanged.
    const int type = command.displayboardType;
    const int precision = precisionOf(*this);
    const uint y = 24 * boardIndex;
    const bool led = type == 13 || type == 15;
    // The number column: the lane in swimming, else the bib.
    const auto drawSecondColumn = [&](uint numberMode) {
        if (showsLanes(*this))
            drawNumberCell(type, y, HOLD, text("L", "Lane"), currentLaneOf(command));
        else
            drawNumberCell(type, y, numberMode, text("N", "Number"), hasBib(command) ? bibOf(command) : boost::none);
    };
    switch (command.code) {
    case LayoutQuery::SAMPLE_ROW1:
        return formatted(showsLanes(*this) ? "R 123 L 45678 %s" : "R 123 N 45678 %s", sampleTime(13, precision, false));
    case LayoutQuery::SAMPLE_ROW2:
        return font == 4 ? text("Name   (Graphic)") : text("Name   (Graphic2)");
    case DisplayboardCommand::REGISTER_HEIGHT:
        registerHeight(99, 99);
        return QVariant();
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME: {
        Result result;
        const boost::optional<qint64> time = collectTime(*this, command, type, boardIndex, result, nullptr, nullptr);
        if (!time) {
            endDisplayHold(0);
            // Types 13 and 15 are wiped with one clear of the full 180 by 24. Elsewhere the fields
            // go one by one, which leaves x 0 to 7 and x 40 to 47 of the first line as they were,
            // and the right half comes last with 0.
            if (led) {
                device().clearRectInTextUnits(type, 0, y, 180, 24, 0);
            } else {
                clearRankNumberAndSecondLine(*this, type, y, HOLD);
                device().clearRectInTextUnits(type, 90, y, 90, 24, 0);
            }
            markFirstLine(*this, boardIndex);
            return QVariant();
        }
        drawTimeGraphic(type, 90, y, HOLD, precision, font, 90, time, 0);
        drawCommandRank(*this, command, type, y);
        drawSecondColumn(0);
        drawLowerName(*this, command, boardIndex, type, 0);
        return QVariant();
    }
    case DisplayboardCommand::START_RUNNING_TIME: {
        // Two lambdas have different types even with the same signature, so each is wrapped in
        // PageCallback to give the conditional one common type.
        const PageCallback page = font == 4 ? PageCallback([this](uint b) { runningTimePage32(b); })
                                            : PageCallback([this](uint b) { runningTimePage43(b); });
        if (runningTimeRefresh().startRunningTimeTask(command, type, boardIndex, page, 0, 0,
                                                      RunningTimeRefresh::GROUP_0_TASK, true)
            == 0) {
            clearBand(*this, type, boardIndex, 180, HOLD, true);
        }
        if (command.displayMode == DisplayboardCommand::SHOW_GROUP_MODE) {
            // Group mode blanks both lines of the left half, name line included. That is why the
            // name is drawn after this branch and not before it.
            device().clearRectInTextUnits(type, 0, y, 90, 24, HOLD);
        } else {
            drawRankCell(type, y, HOLD, 0, 0, CONTEXT);
            drawSecondColumn(HOLD);
        }
        drawLowerName(*this, command, boardIndex, type, 0);
        return QVariant();
    }
    default:
        endBandCommand(*this, command.code, type, boardIndex, 180, true);
        return QVariant();
    }
}

// Resolves an unset board type before the shared body reads it from the command.
QVariant AvailableDisplayboards::crandelRankNameTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    command.displayboardType = boardTypeOf(command);
    return crandelRankNameTimeLayouts(std::move(command), boardIndex, 4);
}

QVariant AvailableDisplayboards::crandelRankNameTimeLayoutBig(DisplayboardCommand command, uint boardIndex)
{
    return crandelRankNameTimeLayouts(std::move(command), boardIndex, 6);
}

namespace {

// Layouts 76 (wide: the time on the right half, the name below the rank)
// and 77 (narrow: the time below the rank).
struct GapLayout
{
    // Decides more than the place of the time: the band is 180 wide instead of 90, the running
    // page is another one, and the name is drawn. Code 129 is ignored when it is set, code 134
    // when it is not.
    bool wide;
    uint timeX;
    // Offset from the top of the band, 0 for the first line and 12 for the second. The narrow
    // layout at board index 1 puts its time at 24 + 12 = 36.
    uint timeLine;
    uint timeFont;
    int timeWidth;
    // Mode of the rank table. The narrow layout draws the table last and gives 0; the wide one
    // still has the name to draw and gives HOLD.
    uint tableMode;
};

// The values are matched to the fields by position, so a field added or moved in the struct has to
// be added or moved in both of these lines.
constexpr GapLayout WIDE_GAP{true, 90, 0, 4, 90, HOLD};
constexpr GapLayout NARROW_GAP{false, 10, 12, 2, 0, 0};

// Expects commands of group 0 and does not check it. Both callers have tested the group and
// answered the sample and height codes before they come here, and the wide one has also drawn its
// points display.
QVariant rankGapLayout(AvailableDisplayboards &board, DisplayboardCommand command, uint boardIndex,
                       const GapLayout &layout)
{
    const int type = boardTypeOf(command);
    const int precision = precisionOf(board);
    const uint y = 24 * boardIndex;
    const uint bandWidth = layout.wide ? 180 : 90;
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME:
    case 129: {
        if (command.code == 129 && layout.wide)
            return QVariant();
        Result result;
        const boost::optional<qint64> time = collectTime(board, command, type, boardIndex, result, nullptr, nullptr);
        if (!time) {
            board.endDisplayHold(0);
            // The colour follows from what comes next: the wide layout clears its right half
            // afterwards and closes with that 0, while in the narrow one the second line is the
            // last thing cleared.
            clearRankNumberAndSecondLine(board, type, y, layout.wide ? HOLD : 0);
            if (layout.wide)
                board.device().clearRectInTextUnits(type, 90, y, 90, 24, 0);
            markFirstLine(board, boardIndex);
            return QVariant();
        }
        board.drawTimeGraphic(type, layout.timeX, y + layout.timeLine, HOLD, precision, layout.timeFont,
                              layout.timeWidth, time, 0);
        if (hasBib(command)) {
            int kind = 0;
            AvailableDisplayboards::RankingPtr own;
            AvailableDisplayboards::RankingPtr leader;
            AvailableDisplayboards::RankingPtr after;
            // The lookup runs even without the option flag, unlike in drawCommandRank, because the
            // table needs the rows own, leader and after for more than the rank. The flag then
            // just sets the number to 0; the kind and the rows go on as found.
            int number = board.resolveRankAndRows(bibOf(command), command.logicalChannel, command.run,
                                                  command.groupIndex, &kind, &own, &leader, nullptr, &after);
            if (!command.optionFlag)
                number = 0;
            board.drawRankLaneNumberTable(type, bibOf(command), command.run, boardIndex, kind, number, own, leader,
                                          after, layout.tableMode);
        }
        if (layout.wide)
            drawLowerName(board, command, boardIndex, type, HOLD);
        return QVariant();
    }
    case 134:
        if (!layout.wide)
            drawPenaltyLine(board, command, type, boardIndex);
        return QVariant();
    case DisplayboardCommand::START_RUNNING_TIME: {
        // The callbacks hold the board by reference and outlast this call, so the board must live
        // as long as the task can use them.
        const FunctionDisplayboard::PageCallback page = layout.wide
            ? FunctionDisplayboard::PageCallback([&board](uint b) { board.runningTimePage32(b); })
            : FunctionDisplayboard::PageCallback([&board](uint b) { board.runningTimePage24(b); });
        if (board.runningTimeRefresh().startRunningTimeTask(command, type, boardIndex, page, 0, 0,
                                                            RunningTimeRefresh::GROUP_0_TASK, true)
            == 0) {
            clearBand(board, type, boardIndex, bandWidth, HOLD, true);
        }
        // The narrow layout blanks the first line and is finished, which leaves its time on the
        // second line alone. The wide one blanks both lines of the left half and goes on to the
        // name, which has to follow the clear.
        if (command.displayMode == DisplayboardCommand::SHOW_GROUP_MODE) {
            board.device().clearRectInTextUnits(type, 0, y, 90, layout.wide ? 24 : 12, HOLD);
            if (!layout.wide)
                return QVariant();
        } else {
            drawRunningCells(board, command, type, y);
        }
        if (layout.wide)
            drawLowerName(board, command, boardIndex, type, HOLD);
        return QVariant();
    }
    default:
        endBandCommand(board, command.code, type, boardIndex, bandWidth, true);
        return QVariant();
    }
}

} // namespace

QVariant AvailableDisplayboards::crandelRankNumberNameGapTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    if (command.group != 0)
        return QVariant();
    const bool points = isPointsDisplay(*this);
    switch (command.code) {
    case LayoutQuery::SAMPLE_ROW1:
        if (points)
            return QStringLiteral("Points");
        return text("R 123 Num/Gap") + sampleTime(13, precisionOf(*this), false);
    case LayoutQuery::SAMPLE_ROW2:
        return points ? QString() : text("Name (Graphic)");
    case DisplayboardCommand::REGISTER_HEIGHT:
        registerHeight(133, 133);
        return QVariant();
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME:
    case 131:
    case DisplayboardCommand::START_RUNNING_TIME:
        // On a points display these four codes show the score and nothing else. The remaining
        // codes leave the switch and reach rankGapLayout, which can still clear the band for them.
        if (points) {
            const int type = boardTypeOf(command);
            const uint y = 24 * boardIndex;
            device().drawGraphicTextInTextUnits(type, 90, y, HOLD, 132, "%u", pointValue(*this));
            device().drawGraphicTextInTextUnits(type, 180, y, 0, 132, "%u", pointValue(*this));
            return QVariant();
        }
        if (command.code == 131)
            return QVariant();
        break;
    default:
        break;
    }
    return rankGapLayout(*this, std::move(command), boardIndex, WIDE_GAP);
}

QVariant AvailableDisplayboards::crandelRankNumberGapTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    if (command.group != 0)
        return QVariant();
    switch (command.code) {
    case LayoutQuery::SAMPLE_ROW1:
        return showsLanes(*this) ? text("R 123 Lane/Gap") : text("R 123 Num/Gap");
    case LayoutQuery::SAMPLE_ROW2:
        return sampleTime(13, precisionOf(*this), false);
    case DisplayboardCommand::REGISTER_HEIGHT:
        registerHeight(84, 84);
        return QVariant();
    default:
        return rankGapLayout(*this, std::move(command), boardIndex, NARROW_GAP);
    }
}

// The band is 270 wide: rank and number up to x 89, the gap from x 90 to 179, the time from x 180.
// The name runs below the first two parts, which is why drawName passes larger widths than
// drawLowerName does.
QVariant AvailableDisplayboards::crandelRankNumberNameGapTimeWideLayout(DisplayboardCommand command, uint boardIndex)
{
    if (command.group != 0)
        return QVariant();
    const int type = boardTypeOf(command);
    const int precision = precisionOf(*this);
    const uint y = 24 * boardIndex;
    const auto drawName = [&](uint mode) {
        athleteNameText(command.displayMode, bibOf(command), command.run, int(3 * boardIndex), 2, type, 0, 12, 154,
                        180, 150, true, 180, mode, nullptr, false);
    };
    switch (command.code) {
    case LayoutQuery::SAMPLE_ROW1:
        return formatted(showsLanes(*this) ? "R 123 Lane/Gap %s" : "R 123 Num/Gap %s",
                         sampleTime(13, precision, false));
    case LayoutQuery::SAMPLE_ROW2:
        return text("Name  (Graphic) ");
    case DisplayboardCommand::REGISTER_HEIGHT:
        registerHeight(133, 133);
        return QVariant();
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME: {
        Result result;
        const boost::optional<qint64> time = collectTime(*this, command, type, boardIndex, result, nullptr, nullptr);
        if (!time) {
            endDisplayHold(0);
            clearRankNumberAndSecondLine(*this, type, y, HOLD);
            device().clearRectInTextUnits(type, 90, y, 90, 12, HOLD);
            device().clearRectInTextUnits(type, 180, y, 90, 24, 0);
            markFirstLine(*this, boardIndex);
            return QVariant();
        }
        drawTimeGraphic(type, 180, y, HOLD, precision, 6, 90, time, 0);
        if (hasBib(command)) {
            int kind = 0;
            RankingPtr own;
            RankingPtr leader;
            RankingPtr toBeat;
            // Asks for the row toBeat and leaves out the last one; rankGapLayout does the reverse.
            // The two pointers stand side by side in the argument list, so swapping them would
            // compile and fill the wrong row.
            int rank = resolveRankAndRows(bibOf(command), command.logicalChannel, command.run, command.groupIndex,
                                          &kind, &own, &leader, &toBeat, nullptr);
            if (!command.optionFlag)
                rank = 0;
            drawRankNumberGapCells(type, bibOf(command), command.run, boardIndex, kind, rank, own, leader, toBeat,
                                   HOLD);
        }
        // The name ends the sequence here and gets 0, as the time and the cells before it carry
        // HOLD. While a time is running the same lambda is called with HOLD.
        drawName(0);
        return QVariant();
    }
    case DisplayboardCommand::START_RUNNING_TIME:
        if (runningTimeRefresh().startRunningTimeTask(
                command, type, boardIndex, [this](uint b) { runningTimePage42(b); }, 0, 0,
                RunningTimeRefresh::GROUP_0_TASK, true)
            == 0) {
            clearBand(*this, type, boardIndex, 270, HOLD, true);
        }
        // Without a bib, or in group mode, there are no cells to fill, so the whole left part of
        // 180 by 24 is blanked. It happens before drawName, which writes into the lower half of
        // that area.
        if (!command.bibNumber || command.displayMode == DisplayboardCommand::SHOW_GROUP_MODE) {
            device().clearRectInTextUnits(type, 0, y, 180, 24, HOLD);
        } else {
            drawRankCell(type, y, HOLD, 0, 0, CONTEXT);
            if (lastCommands[0].code & TIMED_RESULT_BIT)
                device().clearRectInTextUnits(type, 48, y, 42, 12, HOLD);
            device().clearRectInTextUnits(type, 90, y, 90, 12, HOLD);
            drawNumberCell(type, y, HOLD, text("N", "Number"), bibOf(command));
        }
        drawName(HOLD);
        return QVariant();
    default:
        endBandCommand(*this, command.code, type, boardIndex, 270, true);
        return QVariant();
    }
}

// The command's bib serves to find the ranking; the name and time drawn belong to its leader. A
// start command draws the same picture and starts no running task, so the clearing codes have no
// pages to end.
QVariant AvailableDisplayboards::crandelNameBestTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    if (command.group != 0)
        return QVariant();
    const int type = boardTypeOf(command);
    const uint y = 24 * boardIndex;
    const auto clearLeader = [&] {
        device().clearRectInTextUnits(type, 0, y, 90, 24, 0);
        markFirstLine(*this, boardIndex);
    };
    switch (command.code) {
    case LayoutQuery::SAMPLE_ROW1:
        return text("Name Best time");
    case LayoutQuery::SAMPLE_ROW2:
        return sampleTime(13, precisionOf(*this), false);
    case DisplayboardCommand::REGISTER_HEIGHT:
        registerHeight(90, 90);
        return QVariant();
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME:
    case 138:
    case DisplayboardCommand::START_RUNNING_TIME: {
        // The channel is settled in two steps. A command without one takes the channel of the
        // ranking source, or keeps the no-channel value if there is no source. Then, unless lap
        // ranks are shown, QSTOP replaces whatever was found, so the first step has an effect with
        // lap ranks alone.
        int channel = command.logicalChannel;
        if (channel == Vek3Enum::QNO_LOGICAL_CHANNEL) {
            BoardDataSource *rankings = rankingSource();
            channel = rankings ? int(rankings->rankLogicalChannel()) : channel;
        }
        if (!isShowLapRank)
            channel = Vek3Enum::QSTOP;
        RankingPtr leader;
        if (hasBib(command))
            resolveRankAndRows(bibOf(command), channel, command.run, command.groupIndex, nullptr, nullptr, &leader,
                               nullptr, nullptr);
        // Reached with an empty leader both when the command has no bib, so that no lookup was
        // made, and when the lookup found none. The test must stay ahead of the calls below, which
        // read the leader's bib and time.
        if (!leader) {
            clearLeader();
            return QVariant();
        }
        // The name is drawn with HOLD and the time closes with 0, so the two belong together in
        // this order.
        athleteNameText(command.displayMode, int(leader->getBibNumber()), command.run, int(3 * boardIndex), 2, type, 0,
                        0, 64, 90, 60, true, 90, HOLD, nullptr, false);
        drawTimeGraphic(type, 10, y + 12, 0, precisionOf(*this), 2, 0, qint64(leader->getNetTime()), 0);
        return QVariant();
    }
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_TWO_TRACKS:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
    case DisplayboardCommand::CLEAR_TRACK_ROW:
        clearLeader();
        return QVariant();
    default:
        return QVariant();
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
