// RunningDisplayboard: the tick output that every executed command passes
// before the layouts: the serial result record of a shown result and the
// serial running-time tick. It draws on no board.

#include "boards/runningdisplayboard.h"
#include "boards/boardprogram.h"

#include "entities/vek3enum.h"
#include "links/serial.h"
#include "models/result.h"
#include "race/cyclichandlerex.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using Command = DisplayboardCommand;

// The queries every layout answers, with the tick's own answers.
QVariant tickQuery(int code)
{
    // An invalid answer means the code is no query, and tickLayout then goes on to treat it as a
    // command.
    switch (code) {
    case LayoutQuery::FAMILY:
    case LayoutQuery::NAME:
    case LayoutQuery::SAMPLE_ROW1:
    case LayoutQuery::SAMPLE_ROW2:
        return QStringLiteral("Tick");
    case LayoutQuery::BOARD_NUMBER:
        return QStringLiteral("1");
    case LayoutQuery::KIND:
        return QStringLiteral("Dynamic");
    default:
        return QVariant();
    }
}

bool isClearCode(int code)
{
    return code == Command::CLEAR || code == Command::CLEAR_AFTER_STATUS || code == Command::STOP_RUNNING_TIME;
}

// A set program value other than 1: the track's running time has ended.
bool trackEnded(const boost::optional<int> &programValue)
{
    // An unset value does not count as ended, so it leaves the tick running.
    return programValue && *programValue != 1;
}

} // namespace

// Resets the value in the serial link as well as ending the cyclic task. Either object may be
// absent, and the other is still handled.
void RunningDisplayboard::stopSerialTick()
{
    if (Serial *serial = serialLink())
        serial->runningTimeTickValue = 0;
    if (CyclicHandlerEx *handler = cyclicHandler())
        handler->stopCyclicEvent(RunningTimeRefresh::SERIAL_TASK);
}

// Filters by group, answers queries, and only then acts on a command by sending a result or by
// starting or stopping the tick. A command itself returns an invalid variant.
QVariant RunningDisplayboard::tickLayout(DisplayboardCommand command)
{
    const int kind = programKind();
    const bool twoTrack = isTwoLane(kind);
    const BoardProgram &answers = BoardProgram::of(kind);
    const bool stopwatch = answers.runsStopwatch();
    const bool swimming = answers.showsLanes();
    // Group 0 is served for programs that show no lanes, group 1 for stopwatch, two-track and lane
    // programs. A two-track program is therefore served in both groups, a lane program only in
    // group 1.
    const bool served = command.group == 0 ? !swimming : command.group == 1 && (stopwatch || twoTrack || swimming);
    if (!served)
        return QVariant();
    const QVariant answer = tickQuery(command.code);
    if (answer.isValid())
        return answer;

    // The time and the result are locals that are dropped afterwards; the call is made for what it
    // does on the way, with the board type suppressed.
    const auto sendResult = [this](const Command &shownCommand) {
        boost::optional<qint64> time;
        Result result;
        collectDisplayData(shownCommand, time, BOARD_TYPE_SUPPRESSED, nullptr, 0, boost::none, result, nullptr,
                           nullptr, nullptr);
    };
    const auto startTick = [this, &command] {
        // A return of 0 also stops the serial tick, so an earlier one does not keep running.
        if (runningTimeRefresh().startRunningTimeTask(command, BOARD_TYPE_SUPPRESSED, SERIAL_BOARD, PageCallback(), 0,
                                                      command.group, RunningTimeRefresh::SERIAL_TASK, false)
            == 0)
            stopSerialTick();
    };
    const int code = command.code;
    // Starting and CLEAR_TRACKS are handled before the split by group, so they act alike in both.
    if (code == Command::START_RUNNING_TIME) {
        startTick();
    } else if (code == Command::CLEAR_TRACKS) {
        stopSerialTick();
    } else if (command.group == 0) {
        // With two tracks, group 0 looks at programValue2 and group 1 at programValue1, so a clear
        // code stops the tick only if the value of its own group has ended. A value of 1 keeps it
        // running, 2 stops it.
        if (code == Command::SHOW_BIB || code == Command::SHOW_TIME
            || (code == Command::SHOW_TIME_VARIANT && !stopwatch && !twoTrack))
            sendResult(command);
        else if (isClearCode(code) && (!twoTrack || trackEnded(command.programValue2)))
            stopSerialTick();
    } else if (code == Command::SHOW_BIB) {
        // The command was passed by value, so the changed mode reaches the record sent here but
        // not the caller's command.
        if (stopwatch)
            command.displayMode = Vek3Enum::SHOW_GAP;
        const std::pair<int, int> results = programStates.twoTrackResultFlags();
        // With two tracks, a bib leads to a record only while neither track has a result flag set.
        if (!twoTrack || (results.first == 0 && results.second == 0))
            sendResult(command);
    } else if (code == Command::SHOW_TIME) {
        sendResult(command);
    } else if (isClearCode(code)) {
        if (twoTrack) {
            if (trackEnded(command.programValue1))
                stopSerialTick();
        } else if (swimming) {
            const boost::optional<int> flags = programStates.swimmingHeatFlags();
            // Unset flags do not stop the tick by themselves; then only isCleared does.
            if ((flags && (*flags & (SWIMMING_HEAT_ENDED_BITS))) || isCleared)
                stopSerialTick();
        } else {
            stopSerialTick();
        }
    }
    return QVariant();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
