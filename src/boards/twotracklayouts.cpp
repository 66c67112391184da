// Two-track layouts: the members drawing them and the ids they are bound to.
// Track 1 is the track of group 0 and of firstTrackBib, track 2 that of
// group 1 and of secondTrackBib.

#include "boards/availabledisplayboards.h"
#include "boards/boardprogram.h"
#include "boards/characterboardlayouts.h"
#include "boards/runningdisplayboard.h"
#include "boards/swimminglanes.h"
#include "boards/twotrackprogram.h"

#include "app/timersoftware.h"
#include "entities/vek3enum.h"
#include "models/result.h"
#include "race/datetime.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace TwoTrack;
using namespace CharacterLayouts;

namespace {

constexpr uint NINE = 0x900;
// Column where the second track's field starts. Subtracting a field's column from it gives the
// other field: 0 becomes 9 and 9 becomes 0.
constexpr int SECOND_LINE = 9;
// Nine blanks, as wide as one track's field, so writing them wipes one track and leaves the other
// alone.
const char BLANKS[] = "         ";

} // namespace

// Some of these ids are also written out elsewhere and must stay in step: 22, 25 and 237 to 240 in
// isTwoTrackOnly, and 22 again in the catalogue answer of nixelTwoTrackTimesLayout.
std::vector<AvailableDisplayboards::OwnLayout> AvailableDisplayboards::twoTrackLayouts()
{
    return {
        {20, &AvailableDisplayboards::crandelTwoTrackGapLayout},
        {22, &AvailableDisplayboards::nixelTwoTrackTimesLayout, true},
        {25, &AvailableDisplayboards::nixelTwoTrackNumbersLayout},
        {27, &AvailableDisplayboards::nixelGapRunningGapLayout},
        {30, &AvailableDisplayboards::crandelTwoTrackNumberNameTimeLayout},
        {31, &AvailableDisplayboards::crandelTwoTrackLapLayout},
        {104, &AvailableDisplayboards::crandelTwoTrackNameTimeLayout},
        {105, &AvailableDisplayboards::crandelTwoTrackNamesLayout},
        {106, &AvailableDisplayboards::crandelTwoTrackTimesLayout},
        {107, &AvailableDisplayboards::crandelTrackTwoTimeLayout},
        {225, &AvailableDisplayboards::crandelTwoTrackTimeLayout},
        {226, &AvailableDisplayboards::crandelTwoTrackLapTimeLayout},
        {237, &AvailableDisplayboards::nixelTrackNamesLayout},
        {238, &AvailableDisplayboards::nixelTrackNamesWideLayout},
        {239, &AvailableDisplayboards::nixelFirstTrackNameLayout},
        {240, &AvailableDisplayboards::nixelSecondTrackNameLayout},
        {241, &AvailableDisplayboards::nixelSecondTrackNumberTimeLayout},
        {311, &AvailableDisplayboards::crandelFirstTrackNumberTimeLayout},
        {313, &AvailableDisplayboards::crandelSecondTrackNumberTimeLayout},
    };
}

// True for a layout that needs two tracks when the program does not race them. Programs that do
// race two tracks get false for every id.
bool AvailableDisplayboards::isTwoTrackOnly(int layoutId, int program)
{
    const BoardProgram &answers = BoardProgram::of(program);
    if (answers.racesTwoTracks())
        return false;
    switch (layoutId) {
    case 22:
        // Layout 22 is also usable where lanes are shown, because it then draws a pair of swimming
        // lanes instead of two tracks.
        return !answers.showsLanes();
    case 25:
    case 228:
    case 229:
    case 237:
    case 238:
    case 239:
    case 240:
        return true;
    default:
        return false;
    }
}

// Collects each track's time through a copy of the command in which only the bib is replaced, so
// run, group and display mode are the same for both. The pair is always track 1 then track 2,
// whichever group sent the command, and an entry stays empty if the collector sets no time.
std::pair<boost::optional<qint64>, boost::optional<qint64>>
AvailableDisplayboards::twoTrackTimes(const DisplayboardCommand &command, uint boardIndex)
{
    const boost::optional<int> board = int(boardIndex);
    const auto timeOf = [&](const boost::optional<uint> &bib) {
        DisplayboardCommand copy = command;
        copy.bibNumber = bib;
        boost::optional<qint64> time;
        Result result;
        collectDisplayData(copy, time, DisplayboardCommand::BOARD_TYPE_NOT_SET, &board, 0, boost::none, result,
                           nullptr, nullptr, nullptr);
        return time;
    };
    return {timeOf(command.firstTrackBib), timeOf(command.secondTrackBib)};
}

// A timer that does not exist counts as not counting.
bool AvailableDisplayboards::softwareTimerCounting(int index) const
{
    const TimerSoftware *timer = softwareTimer(index);
    return timer && timer->isCounting();
}

// Code of the command the group is currently at, or 0 when this object is not a
// RunningDisplayboard.
int AvailableDisplayboards::currentCommandCode(int group)
{
    auto *board = dynamic_cast<RunningDisplayboard *>(this);
    return board ? board->currentCommand(group).code : 0;
}

// Track 1 on the first line when the current track is the R track, else on
// the second.
static int firstTrackColumn(uint trackFlag)
{
    return trackFlag == uint(Vek3Enum::QPISTA_R) ? 0 : SECOND_LINE;
}

// Writes the pair as two plain times or as winner and gap. A caller that already has the times,
// perhaps changed by carried ones, passes them in. They are collected here only if both are empty;
// a single one is taken as it is and the other stays missing.
void AvailableDisplayboards::drawTwoTrackResult(const DisplayboardCommand &command, uint boardIndex,
                                                boost::optional<qint64> first, boost::optional<qint64> second)
{
    const TwoTrackProgram program(boardData());
    if (!first && !second)
        std::tie(first, second) = twoTrackTimes(command, boardIndex);
    const uint flag = command.programValue1 && command.programValue2
        ? uint(currentProgramValue(command.programValue1, command.programValue2))
        : 0;
    // For the R track the columns are 0 and 9, otherwise 9 and 0.
    const int column1 = firstTrackColumn(flag);
    const int column2 = SECOND_LINE - column1;
    const int b = int(boardIndex);
    const auto bothTimes = [&] {
        writeTimeField(lineAddress(b, column1), first, NINE, program.precision, 0);
        writeTimeField(lineAddress(b, column2), second, NINE, program.precision, 0);
    };
    const int code = command.code;
    // Plain times for the bib and variant commands, when a time is missing, or when the board does
    // not compare lanes. The row is cleared first, since a missing time writes nothing over the
    // old text.
    if (code == DisplayboardCommand::SHOW_BIB || code == DisplayboardCommand::SHOW_TIME_VARIANT
        || code == DisplayboardCommand::SHOW_TIME_SECOND_VARIANT || !first || !second || !twoLaneCompares()) {
        clearRowLong(b);
        if (first)
            writeTimeField(lineAddress(b, column1), first, NINE, program.precision, 0);
        if (second)
            writeTimeField(lineAddress(b, column2), second, NINE, program.precision, 0);
        return;
    }
    boost::optional<qint64> gap;
    const int order = DateTime::compareOptionalTicks(first, second, &gap);
    if (order == 0) {
        // Equal times without a start show one text instead of two times. Its eight letters start
        // at column 4 and run across the border between the fields at 9, so the whole row is
        // cleared first.
        if (program.withoutStart) {
            clearRowLong(b);
            device().writeLine(lineAddress(b, 4), "%s", layoutText("SAMETIME").toLatin1().constData());
        } else {
            bothTimes();
        }
        return;
    }
    // With track 1 in column 0 and times of 500 and 530 ticks, the winner text goes to column 0
    // and +30 to column 9. Had track 2 been faster, the two would change places.
    const int winner = order < 0 ? column1 : column2;
    device().writeLine(lineAddress(b, winner), "%s", layoutText(" Winner  ").toLatin1().constData());
    writeTimeField(lineAddress(b, SECOND_LINE - winner), qAbs(gap.value_or(0)), NINE, program.precision, '+');
}

// Writes the couple's gap at the start of the row. Until the couple has finished and both times
// exist it returns without touching the row, so the old text stays.
void AvailableDisplayboards::drawTwoTrackGap(DisplayboardCommand command, uint boardIndex)
{
    if (!finishedCouple(command))
        return;
    const auto times = twoTrackTimes(command, boardIndex);
    if (!times.first || !times.second)
        return;
    const TwoTrackProgram program(boardData());
    boost::optional<qint64> gap;
    const int order = DateTime::compareOptionalTicks(times.first, times.second, &gap);
    const uint address = lineAddress(int(boardIndex), 0);
    // With no gap to show, the time common to both tracks is written without a sign.
    if (order == 0) {
        writeTimeField(address, times.first, NINE, program.precision, 0);
        return;
    }
    // The leader's letter takes the place of the sign: for 500 and 530 ticks the gap of 30 is
    // marked with track 1's letter.
    const QChar leader = program.letter(order < 0 ? 0 : 1);
    writeTimeField(address, qAbs(gap.value_or(0)), NINE, program.precision, leader.toLatin1());
}

// Two lanes a board on boards 0 to 4: lane 2b+1 on the first line, lane
// 2b+2 on the second.
QVariant AvailableDisplayboards::swimmingLanePair(DisplayboardCommand command, uint boardIndex)
{
    const int b = int(boardIndex);
    const int precision = TwoTrackProgram(boardData()).precision;
    // Answered before the board limit below, so boards above 4 give this sample too.
    if (command.code == LayoutQuery::SAMPLE_ROW1)
        return sampleTime(9, precision, false) + sampleTime(9, precision, false);
    if (boardIndex > 4)
        return QVariant();
    const SwimmingLanes::Heats swimming = SwimmingLanes::program(boardData());
    // Board 2 gets lanes 5 and 6, and board 4, the last one allowed, gets 9 and 10.
    const int lanes[] = {2 * b + 1, 2 * b + 2};
    if (isLayoutQuery(command.code)) {
        // The heats may map a lane to another number for display; without them the lane's own
        // number is shown.
        const auto shown = [&](int lane) { return uint(swimming ? swimming->shownLane(lane) : lane); };
        if (command.code == LayoutQuery::NAME)
            return SwimmingLanes::answer("Time Lane %u-%u", nullptr, shown(lanes[0]), shown(lanes[1]));
        if (command.code == LayoutQuery::SAMPLE_ROW2)
            return SwimmingLanes::answer("Lane%u  - Lane%u", nullptr, shown(lanes[0]), shown(lanes[1]));
        return QVariant();
    }
    // Any group other than 1 is treated as group 0.
    const int group = command.group == 1 ? 1 : 0;
    const auto laneState = [&](int lane) {
        return SwimmingLanes::laneState(swimming, SwimmingLanes::heat(swimming, command.run), command.run, lane);
    };
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
        // Group 0's bib is ignored. Group 1's falls through to the clears, so a new bib empties
        // the row and ends the group's pages.
        if (group == 0)
            break;
        Q_FALLTHROUGH();
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
    case DisplayboardCommand::CLEAR_NO_NAME:
        clearPages(group);
        clearRowLong(b);
        break;
    case DisplayboardCommand::STOP_RUNNING_TIME:
        clearPages(group);
        break;
    case DisplayboardCommand::SHOW_TIME:
        // Times are shown for group 1 only, and a bib and the heats are needed to find the lane.
        if (group == 0 || !swimming || !command.bibNumber)
            break;
        for (int line = 0; line < 2; ++line) {
            const SwimmingLanes::LaneState state = laneState(lanes[line]);
            // The command does not name the lane, so both lanes of the board are searched for the
            // bib. A lane with another bib keeps its text.
            if (uint(state.entry.bib) != *command.bibNumber)
                continue;
            boost::optional<qint64> time;
            // A lane that is not timed skips the collection and is written as blanks. A timed lane
            // whose time is still missing becomes blank as well, and the hold is ended.
            if (state.timed) {
                Result result;
                const boost::optional<int> board = b;
                collectDisplayData(command, time, 1, &board, 0, boost::none, result, nullptr, nullptr, nullptr);
                if (!time)
                    endDisplayHold(1);
            }
            if (time)
                writeTimeField(lineAddress(b, SECOND_LINE * line), time, NINE, precision, 0);
            else
                device().writeLine(lineAddress(b, SECOND_LINE * line), BLANKS);
        }
        break;
    case DisplayboardCommand::START_RUNNING_TIME:
        if (group == 0) {
            // The task is started with a page function that does nothing, and its answer is not
            // used, so the row is not cleared here.
            runningTimeRefresh().startRunningTimeTask(
                command, DisplayboardCommand::BOARD_TYPE_NOT_SET, boardIndex, [](uint) {}, 9, 0,
                RunningTimeRefresh::GROUP_0_TASK, true);
            break;
        }
        // Starts at most one task per board, for the first lane that is timed and has not arrived.
        // If lane 1 has arrived and lane 2 is still timed, lane 2 starts it.
        for (int lane : lanes) {
            const SwimmingLanes::LaneState state = swimming ? laneState(lane) : SwimmingLanes::LaneState();
            if (!state.timed || (state.flags & SwimmingHeats::SIDE_ARRIVED))
                continue;
            if (runningTimeRefresh().startRunningTimeTask(
                    command, NIXEL, boardIndex, [this](uint i) { runningTimePage57(i); }, 0, 1,
                    RunningTimeRefresh::GROUP_1_TASK, true)
                == 0) {
                clearPages(1);
                clearRowLong(b);
            }
            // Leaves the lane loop whatever the answer was, so the second lane does not start
            // another task.
            break;
        }
        break;
    default:
        break;
    }
    return QVariant();
}

QVariant AvailableDisplayboards::nixelTwoTrackTimesLayout(DisplayboardCommand command, uint boardIndex)
{
    const TwoTrackProgram program(boardData());
    const int b = int(boardIndex);
    const bool lanes = BoardProgram::of(program.programType).showsLanes();
    // Only the swimming name depends on the board: its lanes.
    if (command.group == 0 && LayoutCatalogue::isCatalogueQuery(command.code)
        && !(lanes && command.code == LayoutQuery::NAME))
        return catalogueAnswer(22, command);
    // Comes before the twoTrack test, so a program with lanes does not need that flag. The command
    // is moved from here and must not be used after this line.
    if (lanes)
        return swimmingLanePair(std::move(command), boardIndex);
    if (!program.twoTrack)
        return QVariant();
    if (isLayoutQuery(command.code)) {
        const QString sample = sampleTime(9, program.precision, device().isTimeWithoutPoint);
        return characterLayoutAnswer(command.code, sample + QLatin1String("    ") + sample, 28);
    }
    const uint flag = command.programValue1 && command.programValue2
        ? uint(currentProgramValue(command.programValue1, command.programValue2))
        : 0;
    const int column1 = firstTrackColumn(flag);
    const int column2 = SECOND_LINE - column1;
    const int groupColumn = command.group == 0 ? column1 : column2;
    // Blanks the field of the command's group only; the other track's time stays.
    const auto clearGroup = [&] { device().writeLine(lineAddress(b, groupColumn), BLANKS); };
    // Has to run before the switch, which has no cases for the clears and stops handled here.
    if (clearTwoTrackBand(command, clearGroup))
        return QVariant();
    const auto writeTime = [&](int column, const boost::optional<qint64> &time, char sign) {
        writeTimeField(lineAddress(b, column), time, NINE, program.precision, sign);
    };
    switch (command.code) {
    case DisplayboardCommand::SHOW_TIME:
    case DisplayboardCommand::SPLIT_SECOND_HALF: {
        auto times = twoTrackTimes(command, boardIndex);
        // Carried times are added before drawTwoTrackResult gets the pair. As both are set it does
        // not collect them again, which would lose the addition.
        if (finishedCouple(command) && times.first && times.second) {
            program.addCarriedTimes(int(program.currentRun), *times.first, *times.second);
            drawTwoTrackResult(command, boardIndex, times.first, times.second);
        } else if (softwareTimerCounting(11) && softwareTimerCounting(10) && times.first && times.second) {
            boost::optional<qint64> gap;
            const int order = DateTime::compareOptionalTicks(times.first, times.second, &gap);
            if (order < 0) {
                writeTime(column1, times.first, 0);
                writeTime(column2, qAbs(*gap), '+');
            } else if (order > 0) {
                writeTime(column1, qAbs(*gap), '+');
                writeTime(column2, times.second, 0);
            } else {
                clearRowLong(b);
                writeTime(column1, times.first, 0);
                writeTime(column2, times.second, 0);
            }
        } else {
            clearRowLong(b);
            // A time of 0 is shown as the winner text. The time must be present, which both calls
            // below test first.
            const auto winnerOrTime = [&](int column, const boost::optional<qint64> &time) {
                if (*time == 0)
                    device().writeLine(lineAddress(b, column), "%s", layoutText(" Winner  ").toLatin1().constData());
                else
                    writeTime(column, time, 0);
            };
            // Without a start, a track's time is held back while the other track's program value
            // is 1, and the row stays blank as cleared above. An unset value does not equal 1 and
            // holds nothing back.
            if (command.group == 0 && times.first && !(program.withoutStart && command.programValue2 == 1))
                winnerOrTime(column1, times.first);
            else if (command.group == 1 && times.second && !(program.withoutStart && command.programValue1 == 1))
                winnerOrTime(column2, times.second);
        }
        break;
    }
    case DisplayboardCommand::SHOW_TIME_VARIANT:
        drawTwoTrackResult(command, boardIndex, boost::none, boost::none);
        break;
    case DisplayboardCommand::SHOW_BIB: {
        auto *board = dynamic_cast<RunningDisplayboard *>(this);
        // A board that is not a RunningDisplayboard has no flags and is treated as if both were 0.
        // Any flag that is set keeps the current text.
        const std::pair<int, int> flags = board ? board->programStates.twoTrackResultFlags() : std::pair<int, int>();
        if (flags.first != 0 || flags.second != 0)
            break;
        // Waits for the last command of the pair: group 1's, or group 0's when track 2 is empty.
        // Group 0's command for a full pair draws nothing.
        if (command.group == 1 || (command.group == 0 && command.secondTrackBib == EMPTY_TRACK))
            drawTwoTrackResult(command, boardIndex, boost::none, boost::none);
        break;
    }
    case DisplayboardCommand::SHOW_TIME_SECOND_VARIANT:
        // Nothing is drawn unless totalRunBefore accepts the command.
        if (totalRunBefore(boardData(), command))
            drawTwoTrackResult(command, boardIndex, boost::none, boost::none);
        break;
    case DisplayboardCommand::CLEAR_TRACK_ROW:
        clearRowLong(b);
        break;
    case DisplayboardCommand::START_RUNNING_TIME: {
        const int answer = runningTimeRefresh().startRunningTimeTask(
            command, NIXEL, boardIndex, [this](uint i) { runningTimePage57(i); }, 0, 0,
            RunningTimeRefresh::GROUP_0_TASK, true);
        // The group's own timer, 10 for group 0 and 11 for group 1, decides between clearing the
        // field and clearing the row: while it counts, the other track's text is kept.
        clearTwoTrackRunning(command, answer, softwareTimerCounting(command.group == 0 ? 10 : 11), clearGroup,
                             [&](bool wholeRow) {
                                 if (wholeRow)
                                     clearRowLong(b);
                                 else
                                     clearGroup();
                             });
        break;
    }
    default:
        break;
    }
    return QVariant();
}

QVariant AvailableDisplayboards::nixelTwoTrackNumbersLayout(DisplayboardCommand command, uint boardIndex)
{
    const TwoTrackProgram program(boardData());
    if (!program.twoTrack)
        return QVariant();
    if (isLayoutQuery(command.code))
        return characterLayoutAnswer(command.code, layoutText("Number"), 28);
    const int b = int(boardIndex);
    // The side comes from the program's current track flag here, not from the command's program
    // values as in the times layout.
    const int column1 = firstTrackColumn(program.currentTrackFlag);
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME:
    case DisplayboardCommand::SPLIT_SECOND_HALF: {
        // The track's name is followed by the bib, padded to at least three places. A missing bib
        // or an empty track blanks the field, so an old number does not stay behind.
        const auto writeTrack = [&](int track, int column, const boost::optional<uint> &bib) {
            if (bib && *bib != EMPTY_TRACK)
                device().writeLine(lineAddress(b, column), "%s%3u", program.name(track).toLatin1().constData(), *bib);
            else
                device().writeLine(lineAddress(b, column), BLANKS);
        };
        writeTrack(0, column1, command.firstTrackBib);
        writeTrack(1, SECOND_LINE - column1, command.secondTrackBib);
        break;
    }
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_TWO_TRACKS:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
    case DisplayboardCommand::CLEAR_TRACK_ROW:
        // These clears wipe both tracks at once, whichever group the command belongs to.
        clearRowLong(b);
        break;
    default:
        break;
    }
    return QVariant();
}

QVariant AvailableDisplayboards::nixelGapRunningGapLayout(DisplayboardCommand command, uint boardIndex)
{
    const TwoTrackProgram program(boardData());
    if (isLayoutQuery(command.code))
        return characterLayoutAnswer(command.code, sampleTime(9, program.precision, device().isTimeWithoutPoint), 14);
    const int b = int(boardIndex);
    switch (command.code) {
    case DisplayboardCommand::SHOW_TIME:
    case DisplayboardCommand::SHOW_TIME_VARIANT:
    case DisplayboardCommand::SHOW_TIME_SECOND_VARIANT:
    case DisplayboardCommand::SPLIT_SECOND_HALF:
        drawTwoTrackGap(command, boardIndex);
        break;
    case DisplayboardCommand::START_RUNNING_TIME:
        // The tests run from left to right, so no task is started if the program shows no gap for
        // this run or the current run is 0. Those two cases and answer 0 all clear the row.
        if ((program.dual && !program.isShowGap(command.run)) || program.currentRun == 0
            || runningTimeRefresh().startRunningTimeTask(
                   command, DisplayboardCommand::BOARD_TYPE_NOT_SET, boardIndex,
                   [this](uint i) { runningTimePage1(i); }, 0, 0, RunningTimeRefresh::GROUP_0_TASK, true)
                == 0)
            clearRowShort(b);
        break;
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
    case DisplayboardCommand::STOP_RUNNING_TIME:
        // The other track's program value decides: if it is absent or 1, the pages go on.
        // Otherwise group 0 ends its own pages and group 1 ends both.
        if (command.group == 0 && command.programValue2 && *command.programValue2 != 1) {
            clearPages(0);
        } else if (command.group == 1 && command.programValue1 && *command.programValue1 != 1) {
            clearPages(0);
            clearPages(1);
        }
        // A stop keeps the gap on the board; the two clear codes remove it even if the pages were
        // kept.
        if (command.code != DisplayboardCommand::STOP_RUNNING_TIME)
            clearRowShort(b);
        break;
    case DisplayboardCommand::CLEAR_TWO_TRACKS:
        clearPages(0);
        clearRowShort(b);
        break;
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::CLEAR_TRACK_ROW:
        clearRowShort(b);
        break;
    default:
        break;
    }
    return QVariant();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
