// RunningDisplayboard: what a re-enable queues again, from the running
// program's state.

#include "boards/runningdisplayboard.h"
#include "boards/boardprogram.h"

#include "entities/vek3enum.h"
#include "models/eventslistmodelex.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using Command = DisplayboardCommand;
using OptionalUint = boost::optional<uint>;
using OptionalInt = boost::optional<int>;

// Simple-stopwatch modes whose result shows the channel of the bib's last event.
bool showsLastChannel(int mode)
{
    // Asked only for state 2 of the stopwatch; in the other modes that state is decided by
    // stopAfterFirstArrival.
    return mode == 1 || mode == 2 || mode == 6;
}

} // namespace

// The first matching kind of program decides what is queued, so the order of these tests matters.
// The kinds handled in the loop are told apart in queueTwoPassState.
void RunningDisplayboard::queueProgramState()
{
    const BoardProgram &answers = boardProgram();
    // The swimming state addresses the command groups itself, so it is queued once and not once
    // per group.
    if (answers.showsLanes()) {
        queueSwimmingState();
        return;
    }
    // This case reads no stored state: it starts the running time on group 0 with bib 1 and run 1.
    if (answers.takesPartnerTimes()) {
        enqueueCommand(0, Command::START_RUNNING_TIME, OptionalUint(1u), 1, Command::NO_LOGICAL_CHANNEL,
                       Vek3Enum::SHOW_MANCHE, boost::none, boost::none, boost::none, boost::none, boost::none,
                       boost::none);
        return;
    }
    if (answers.trains() || programKind() == RunningRace::NO_PROGRAM)
        return;
    // A group's commands are executed before the next group's state is read and queued.
    for (int group = 0; group < COMMAND_GROUPS; ++group) {
        queueTwoPassState(group);
        executeCommands(group);
    }
}

// Queues what one group should show again, using the first program kind that matches. If that kind
// has no stored state, nothing is queued.
void RunningDisplayboard::queueTwoPassState(int group)
{
    // Without a data source the commands still go out, with SHOW_MANCHE as the mode and 0 as the
    // run.
    BoardDataSource *race = boardData();
    const int mode = race ? int(race->displayMode()) : int(Vek3Enum::SHOW_MANCHE);
    const int currentRun = race ? int(race->currentRun()) : 0;
    // With holds set, the command carries the stop and lap pauses as they stand at this moment;
    // otherwise both stay unset.
    const auto put = [&](int onGroup, int code, uint bib, int run, int channel, bool holds) {
        enqueueCommand(onGroup, code, bib, run, channel, mode, holds ? OptionalUint(stopPause.load()) : boost::none,
                       holds ? OptionalUint(lapPause.load()) : boost::none, boost::none, boost::none, boost::none,
                       boost::none);
    };
    const BoardProgram &answers = boardProgram();
    if (answers.startsFromList()) {
        const boost::optional<StopWorkerBib> current = programStates.stopWorkerBib();
        if (!current)
            return;
        // A running clock takes precedence over a stored finish. With the refresh off, bib 12 in
        // run 2 gets its stop time if that event exists, and otherwise just its bib. The run is
        // the stored one, not the race's current run.
        if (isRunningTimeRefreshOn())
            put(group, Command::START_RUNNING_TIME, current->bib, current->run, Command::NO_LOGICAL_CHANNEL, false);
        else if (eventExists(current->bib, current->run, Command::STOP_CHANNEL))
            put(group, Command::SHOW_TIME, current->bib, current->run, Command::STOP_CHANNEL, true);
        else
            put(group, Command::SHOW_BIB, current->bib, current->run, Command::NO_LOGICAL_CHANNEL, false);
        return;
    }
    if (answers.runsStopwatch()) {
        const boost::optional<StopwatchItem> item = programStates.stopwatchItem();
        if (!item)
            return;
        // Without a last channel there is no time to show, so nothing is queued.
        const auto showLast = [&] {
            if (item->lastChannel)
                put(group, Command::SHOW_TIME, item->bib, currentRun, *item->lastChannel, false);
        };
        const auto showBib = [&] { put(group, Command::SHOW_BIB, item->bib, currentRun, Command::NO_LOGICAL_CHANNEL, false); };
        const auto showRunning = [&] {
            put(group, Command::START_RUNNING_TIME, item->bib, currentRun, Command::NO_LOGICAL_CHANNEL, false);
        };
        // Group 1 follows one state behind group 0: in state 1 group 0 runs the time while group 1
        // still shows the bib, and in state 2 group 1 runs it. As that test comes first, the later
        // state 2 branches never apply to group 1.
        if (item->state == 0 || (group == 1 && item->state == 1))
            showBib();
        else if ((group == 0 && item->state == 1) || (group == 1 && item->state == 2))
            showRunning();
        else if (item->state == 3)
            showLast();
        else if (item->state == 2 && showsLastChannel(item->mode))
            showLast();
        else if (item->state == 2 && stopAfterFirstArrival)
            put(group, Command::SHOW_TIME, item->bib, currentRun, Command::STOP_CHANNEL, false);
        else if (item->state == 2)
            showRunning();
        return;
    }
    if (answers.showsPenalties()) {
        const boost::optional<ShowJumpingState> state = programStates.showJumpingState();
        if (!state)
            return;
        // These commands go to group 0 whichever group was passed in. States not listed below
        // queue nothing, and neither do 8 and 9 outside the first phase.
        const int s = state->state;
        if (s == 2 || s == 3) {
            put(0, Command::SHOW_BIB, state->bib, currentRun, Command::NO_LOGICAL_CHANNEL, false);
        } else if (s == 7) {
            // The run is shifted by 99 here, so a current run of 100 asks for the stop time of run
            // 1.
            put(0, Command::SHOW_TIME, state->bib, currentRun - 99, Command::STOP_CHANNEL, true);
        } else if (((s == 8 || s == 9) && state->isFirstPhase) || (s >= 10 && s <= 12)) {
            put(0, Command::START_RUNNING_TIME, state->bib, currentRun, Command::NO_LOGICAL_CHANNEL, false);
            programStates.showJumpingShown();
        } else if (s >= 13 && s <= 15) {
            put(0, Command::SHOW_TIME, state->bib, currentRun, Command::STOP_CHANNEL, false);
        }
        return;
    }
    if (answers.racesTwoTracks()) {
        const boost::optional<TrackRunner> runner = programStates.trackRunner(group);
        if (!runner)
            return;
        // Bib and run come from the group's own runner; only the mode comes from the race. The
        // call bypasses put, which cannot pass the program values and the two track bibs.
        enqueueCommand(group, Command::START_RUNNING_TIME, runner->bib, runner->run, Command::NO_LOGICAL_CHANNEL, mode,
                       boost::none, boost::none, runner->programValue1, runner->programValue2, runner->firstTrackBib,
                       runner->secondTrackBib);
    }
}

// The flag bits are tested in the order 0x8, 0x2, 0x1 and the first one set wins; 0x4 counts only
// together with 0x2. Flags of 0x7 therefore take the second branch with all arrived.
void RunningDisplayboard::queueSwimmingState()
{
    const boost::optional<SwimmingHeat> heat = programStates.swimmingHeat();
    if (!heat)
        return;
    BoardDataSource *race = boardData();
    const int mode = race ? int(race->displayMode()) : int(Vek3Enum::SHOW_MANCHE);
    const int run = race ? int(race->currentRun()) : 0;
    const auto result = [&](int group, int code, bool holds) {
        enqueueCommand(group, code, heat->headerBib, run, Command::STOP_CHANNEL, mode,
                       holds ? OptionalUint(stopPause.load()) : boost::none,
                       holds ? OptionalUint(lapPause.load()) : boost::none, boost::none, boost::none, boost::none,
                       boost::none);
    };
    const auto plain = [&](int group, int code, uint bib, int displayMode) {
        enqueueCommand(group, code, bib, run, Command::NO_LOGICAL_CHANNEL, displayMode, boost::none, boost::none,
                       boost::none, boost::none, boost::none, boost::none);
    };
    if (heat->flags & 0x8) {
        result(0, Command::SHOW_TIME, true);
        result(1, Command::SHOW_TIME, true);
        result(1, Command::SHOW_TIME_SECOND_VARIANT, false);
    } else if (heat->flags & 0x2) {
        const bool allArrived = heat->flags & 0x4;
        // The clear is queued ahead of the running time that group 1 may get below.
        if (!allArrived)
            plain(1, Command::CLEAR, 0, mode);
        uint running = 0;
        BoardDataSource *events = eventSource();
        // Picks the first lane whose bib is still running; 0 marks a lane without a bib. Lanes 0,
        // 5, 7 with only 7 running give 7, and without an event source the result stays 0.
        for (const uint bib : heat->laneBibs) {
            if (bib != 0 && events && events->isRunning(int(bib), run)) {
                running = bib;
                break;
            }
        }
        // A first arrival can hold back the running time on group 0 only; group 1 gets it below
        // regardless.
        if (running != 0 && !(heat->hadFirstArrival && stopAfterFirstArrival))
            plain(0, Command::START_RUNNING_TIME, running, Vek3Enum::SHOW_GROUP);
        if (allArrived) {
            result(0, Command::SHOW_TIME, false);
            result(1, Command::SHOW_TIME, false);
            result(1, Command::SHOW_TIME_SECOND_VARIANT, false);
        }
        if (running != 0)
            plain(1, Command::START_RUNNING_TIME, running, Vek3Enum::SHOW_GROUP);
    } else if (heat->flags & 0x1) {
        programStates.swimmingResultLine();
        for (int group = 0; group < COMMAND_GROUPS; ++group) {
            // Each group is cleared before bib 0 is queued, so the clear cannot wipe what follows
            // it.
            plain(group, Command::CLEAR_NO_NAME, 0, mode);
            plain(group, Command::SHOW_BIB, 0, mode);
        }
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
