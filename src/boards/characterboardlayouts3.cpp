// Single-line character-board layouts: the lap with the bib, the radio
// speed, the running lap time and the lap counter.

#include "boards/availabledisplayboards.h"
#include "boards/boardprogram.h"
#include "boards/characterboardlayouts.h"
#include "boards/swimminglanes.h"

#include "models/result.h"

#include <algorithm>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace CharacterLayouts;

namespace {

constexpr int SUPPRESSED = 255;
// A logicalChannel of 65535 marks the finish rather than a lap: the lap line then shows its finals
// form, and the lap counter shows 0.
constexpr int LAP_FINISH = 65535;
// Channels from 99 up are drawn as "--", so 98 is the highest lap the two digit columns ever show.
constexpr int NO_LAP = 99;
constexpr int CLEAR_NAME_CODE = 68;
constexpr int SHOW_LINE = 50;

// The board formats of the lap line; translations that change the
// conversions fall back to these.
QByteArray lapFormat(const char *source, const char *disambiguation)
{
    return FunctionDisplayboard::boardFormat("AvailableDisplayboards", source, disambiguation);
}

// The total and the done laps of a swimming run: the heat's lap count and
// the most laps any lane has swum.
void swimmingLaps(const BoardDataSource *race, int run, uint *total, uint *done)
{
    *total = 0;
    *done = 0;
    // Without swimming heats both counts keep the 0 set above, so callers can use them unchecked.
    if (const SwimmingLanes::Heats swimming = SwimmingLanes::heatsOf(race))
        swimming->lapsOfRun(run, total, done);
}

} // namespace

// Draws lap and bib as one formatted line. The form depends on whether a time was collected,
// whether the channel is the finish or a lap below 99, and whether the bib fits three digits.
QVariant AvailableDisplayboards::nixelLapAndNumberLayout(DisplayboardCommand command, uint boardIndex)
{
    if (!staticLineCommand(command))
        return QVariant();
    const int i = int(boardIndex);
    switch (command.code) {
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        clearRowShort(i);
        break;
    case DisplayboardCommand::START_RUNNING_TIME:
        // The result is ignored, so the line is drawn whether or not an event is found;
        // nixelRadioSpeedLayout branches on the same call.
        findBibEvent(command);
        Q_FALLTHROUGH();
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME: {
        // The mode has to be set before collectDisplayData receives the command. The command is
        // this method's own copy, so the caller's stays as it was.
        command.displayMode = Vek3Enum::SHOW_LAP;
        boost::optional<qint64> time;
        Result result;
        const boost::optional<int> board = i;
        collectDisplayData(command, time, SUPPRESSED, &board, 0, boost::none, result, nullptr, nullptr, nullptr);
        // The bib has three columns: a missing bib or one above 999 appears as "---", while bib 0
        // counts as shown.
        const bool bibShown = command.bibNumber && *command.bibNumber <= 999;
        const uint bib = bibShown ? *command.bibNumber : 0;
        const uint lap = uint(command.logicalChannel);
        const uint address = lineAddress(i, 0);
        // Without a collected time there is no lap to name, so the lap columns stay blank and only
        // the bib part is written.
        if (!time) {
            if (bibShown)
                device().writeLine(address, lapFormat("L   N%3.1u", "Lap & Number").constData(), bib);
            else
                device().writeLine(address, "%s", lapFormat("L   N---", "Lap & Number").constData());
        } else if (command.logicalChannel == LAP_FINISH) {
            // The finish must be tested before the NO_LAP limit, since 65535 is also above 99 and
            // would otherwise come out as "L--".
            if (bibShown)
                device().writeLine(address, lapFormat("L F N%3.1u", "Finals Lap & Number").constData(), bib);
            else
                device().writeLine(address, "%s", lapFormat("L F N---", "Finals Lap & Number").constData());
        } else if (bibShown) {
            // Lap 5 with bib 12 gives "L 5 N 12", and a channel of 120 with the same bib gives
            // "L-- N 12".
            if (command.logicalChannel < NO_LAP)
                device().writeLine(address, lapFormat("L%2.1u N%3.1u", "Lap & Number").constData(), lap, bib);
            else
                device().writeLine(address, lapFormat("L-- N%3.1u", "Lap & Number").constData(), bib);
        } else if (command.logicalChannel < NO_LAP) {
            device().writeLine(address, lapFormat("L%2.1u N--- ", "Lap & Number").constData(), lap);
        } else {
            // A translated text without numbers goes in as the argument of "%s", so that a percent
            // sign in it is not read as a conversion.
            device().writeLine(address, "%s", lapFormat("L-- N---", "Lap & Number").constData());
        }
        break;
    }
    default:
        return characterLayoutAnswer(command.code, layoutText("L123 N345"), 14);
    }
    return QVariant();
}

QVariant AvailableDisplayboards::nixelRadioSpeedLayout(DisplayboardCommand command, uint boardIndex)
{
    if (!staticLineCommand(command))
        return QVariant();
    // Bib 0 counts as no bib for the clear-cut cases below; only the start of a running time
    // without an event passes on the raw command number.
    const boost::optional<uint> bib =
        command.bibNumber && *command.bibNumber != 0 ? command.bibNumber : boost::optional<uint>();
    // Captured by reference, so collectDisplayData works on the command as it stands at the call,
    // after findBibEvent. The bib was fixed beforehand and does not follow a later change.
    const auto showSpeed = [&] {
        boost::optional<qint64> time;
        Result result;
        const boost::optional<int> board = int(boardIndex);
        collectDisplayData(command, time, SUPPRESSED, &board, 0, boost::none, result, nullptr, nullptr, nullptr);
        writeSpeedLine(boardIndex, result.RadioSpeed, bib);
    };
    switch (command.code) {
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        clearRowShort(int(boardIndex));
        break;
    case DisplayboardCommand::SHOW_BIB:
        writeSpeedLine(boardIndex, boost::none, bib);
        break;
    case DisplayboardCommand::START_RUNNING_TIME:
        // Without a passage the bib stands as it came, 0 included.
        if (!findBibEvent(command) && command.bibNumber)
            writeSpeedLine(boardIndex, boost::none, command.bibNumber);
        else
            showSpeed();
        break;
    case DisplayboardCommand::SHOW_TIME:
        showSpeed();
        break;
    default:
        return characterLayoutAnswer(command.code, speedSample(), 23);
    }
    return QVariant();
}

// Shows a finished lap time or keeps a running one alive. The running time needs two pages, the
// lap time's own and an empty one in group 0, and both are filed only if the lap time really
// starts.
QVariant AvailableDisplayboards::nixelDynamicLapTimeLayout(DisplayboardCommand command, uint boardIndex)
{
    if (command.group != 0)
        return QVariant();
    const int i = int(boardIndex);
    // The pages are cleared before the row, because the cyclic task would redraw a page that is
    // still filed over the blanked row.
    const auto stop = [&] {
        clearPages(1);
        clearRowShort(i);
    };
    switch (command.code) {
    case DisplayboardCommand::SHOW_BIB:
    case DisplayboardCommand::SHOW_TIME:
        command.displayMode = Vek3Enum::SHOW_LAP;
        showCharacterTime(command, boardIndex, 0);
        break;
    case DisplayboardCommand::START_RUNNING_TIME: {
        // This test must come before the mode is overwritten with SHOW_LAP below. A group has no
        // single lap time to run, so the start acts as a stop.
        if (command.displayMode == Vek3Enum::SHOW_GROUP) {
            stop();
            break;
        }
        command.displayMode = Vek3Enum::SHOW_LAP;
        // When nothing runs, the row is blanked and the group 0 page further down is not filed.
        if (!startCharacterRunningTime(command, boardIndex, &AvailableDisplayboards::runningTimePage13, 0, 1)) {
            clearRowShort(i);
            break;
        }
        // Group 0 keeps a page too, so that its clears end the lap time's
        // board as well; it draws nothing.
        runningTimeRefresh().startRunningTimeTask(
            command, DisplayboardCommand::BOARD_TYPE_NOT_SET, boardIndex, [](uint) {}, 0, 0,
            RunningTimeRefresh::GROUP_0_TASK, true);
        break;
    }
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        stop();
        break;
    case DisplayboardCommand::STOP_RUNNING_TIME:
        // Unlike a clear, a stop leaves the row alone, so the last drawn time stays readable.
        clearPages(1);
        break;
    default:
        return characterLayoutAnswer(command.code, characterSampleTime(9), 14);
    }
    return QVariant();
}

// Counts laps down when a target is known, from the swimming heat or from lapToBeStop, and up
// otherwise. The clears and the sample answer return inside the switch; the cases that break share
// the write at the end.
QVariant AvailableDisplayboards::nixelLapCounterLayout(DisplayboardCommand command, uint boardIndex)
{
    const BoardDataSource *race = boardData();
    const bool swimming = race && BoardProgram::of(race->programType()).showsLanes();
    const int code = command.code;
    // Commands of other groups pass only in swimming, and only with the three codes that change
    // the count. Their clears are dropped here as well.
    if (command.group != 0
        && !(swimming
             && (code == DisplayboardCommand::SHOW_BIB || code == CLEAR_NAME_CODE
                 || code == DisplayboardCommand::SHOW_TIME)))
        return QVariant();
    const uint toStop = race ? race->lapToBeStop() : 0;
    uint number = 0;
    switch (code) {
    case DisplayboardCommand::CLEAR:
    case DisplayboardCommand::CLEAR_AFTER_STATUS:
        clearRowShort(int(boardIndex));
        return QVariant();
    case DisplayboardCommand::SHOW_BIB:
    case CLEAR_NAME_CODE:
    case SHOW_LINE:
    case DisplayboardCommand::SHOW_TIME: {
        const bool atStart = code == DisplayboardCommand::SHOW_BIB || code == CLEAR_NAME_CODE;
        // The finish leaves number at 0 instead of treating 65535 as a lap.
        if (!atStart && command.logicalChannel == LAP_FINISH)
            break;
        const uint lap = atStart ? 0u : uint(command.logicalChannel);
        if (swimming) {
            uint total = 0;
            uint done = 0;
            swimmingLaps(race, command.run, &total, &done);
            // With 16 laps in total, 6 done and lap 4 reported, 10 remain. The comparisons come
            // first because the values are unsigned and a count beyond the total would wrap to a
            // huge number.
            number = done > total || lap > total ? 0u : total - std::max(done, lap);
        } else if (toStop != 0) {
            // With a stop at lap 10, lap 3 shows 7; lap 10 and later laps show 0 instead of
            // wrapping.
            number = lap < toStop ? toStop - lap : 0u;
        } else {
            number = lap;
        }
        break;
    }
    default:
        return characterLayoutAnswer(code, layoutText("Lap 1234"), 14);
    }
    // The number is left-aligned and padded to four columns, so going from 10 to 9 leaves no old
    // digit behind.
    const char *format = swimming || toStop != 0 ? "TO GO %-4u" : "LAP  %-4u";
    device().writeLine(lineAddress(int(boardIndex), 0), format, number);
    return QVariant();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
