// RunningDisplayboard: clearing the boards, the lock state, the stop results
// the serial link receives and the ranking filter of the shown group.

#include "boards/runningdisplayboard.h"
#include "boards/boardprogram.h"

#include "app/applogging.h"
#include "app/servinglock.h"
#include "entities/ranking.h"
#include "entities/vek3enum.h"
#include "models/groupslistmodelex.h"
#include "models/nexttoslistmodelex.h"
#include "race/runningrace.h"


#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using Command = DisplayboardCommand;

} // namespace

// Empties both groups' queues, locks and holds and draws a clear command on their boards. With
// setCleared the boards also stay cleared: enqueueCommand drops every command until reenable
// lowers isCleared. Without it only the present content goes, and later commands are shown as
// usual.
void RunningDisplayboard::clear(bool setCleared, bool isClearNoName)
{
    // A closing race has blanked its boards for the last time.
    if (isLocked)
        return;
    try {
        // An executor holding a group may be waiting for the GUI thread.
        ServingLock first(commandGroup(0).mutex);
        // Where both mutexes are needed, group 0 is taken before group 1, as in showBibNumber and
        // runRankingRefresh. The opposite order could deadlock with them.
        ServingLock second(commandGroup(1).mutex);
        // The two-track program wins over isClearNoName: with both true the code is
        // CLEAR_TWO_TRACKS.
        const int code = boardProgram().racesTwoTracks() ? Command::CLEAR_TWO_TRACKS
                         : isClearNoName          ? Command::CLEAR_NO_NAME
                                                  : Command::CLEAR;
        if (setCleared) {
            if (isCleared)
                return;
            isCleared = true;
            emit isClearedChanged();
        }
        stopSerialTick();
        // Read before the loop, which resets the lock records. Only group 0 counts, since
        // isDisplayboardLocked asks for no other group.
        const bool wasLocked = bool(commandGroup(0).lock.bib);
        for (int group = 0; group < COMMAND_GROUPS; ++group) {
            CommandGroup &target = commandGroup(group);
            target.lock = LockRecord();
            clearPages(group);
            m_commandGroups.release(group);
            target.queue.clear();
            Command command;
            command.code = code;
            command.group = group;
            // Handed over directly and not queued, because enqueueCommand would refuse it once
            // isCleared is set. It is then recorded as the last command, so a later request for
            // the bib shown before is not taken for one already on the boards.
            handToBoards(command);
            setCurrentCommand(group, command);
        }
        if (wasLocked)
            emit isDisplayboardLockedChanged();
    } catch (const std::exception &caught) {
        qCCritical(lcApp).noquote() << "Displayboard clear failed:" << caught.what();
    }
}

// Acts in two of the four cases: cleared boards with refresh false, and boards not cleared with
// refresh true. The other two return without a signal.
void RunningDisplayboard::reenable(bool refresh, bool resendLastCommand)
{
    if (isLocked)
        return;
    // Leaving the cleared state, or drawing boards that show something.
    if (refresh == bool(isCleared))
        return;
    try {
        // Lowered before anything is asked of the layouts, since enqueueCommand drops commands
        // while it is set.
        isCleared = false;
        emit isClearedChanged();
        rollingRank.set(0, 0, true);
        BoardDataSource *race = boardData();
        // An enabled forerunner ends the work here even when a resend was asked for. A missing
        // race does not.
        if (!resendLastCommand || (race && race->isForerunnerEnabled()))
            return;
        askActiveLayouts(Command::REGISTER_FEATURES, -1);
        queueProgramState();
    } catch (const std::exception &caught) {
        qCCritical(lcApp).noquote() << "Displayboard re-enable failed:" << caught.what();
    }
}

bool RunningDisplayboard::isDisplayboardLocked()
{
    // executeCommands keeps this mutex while the layouts draw, so the answer can take as long as a
    // running layout.
    ServingLock locker(commandGroup(0).mutex);
    return bool(commandGroup(0).lock.bib);
}

// Replaces what group 0 has waiting with the display sequence for one result. Each show call
// queues a command and runs it at once if the group is not holding; the rest wait their turn.
void RunningDisplayboard::showStopResult(uint bibNumber, int run, int logicalChannel)
{
    try {
        CommandGroup &target = commandGroup(0);
        ServingLock locker(target.mutex);
        // A locked group accepts only its own bib, while an unlocked one accepts any.
        if (target.lock.bib && *target.lock.bib != bibNumber)
            return;
        clearPages(0);
        target.queue.clear();
        BoardDataSource *race = boardData();
        int mode = race ? int(race->displayMode()) : int(Vek3Enum::SHOW_MANCHE);
        const uint stop = stopPause;
        const uint lap = lapPause;
        const auto show = [&](int channel, int displayMode, uint stopHold, uint lapHold) {
            // Both pauses are passed on; enqueueCommand takes stopHold for STOP_CHANNEL and
            // lapHold for any other channel.
            enqueueCommand(0, Command::SHOW_TIME, bibNumber, run, channel, displayMode, stopHold, lapHold, boost::none,
                           boost::none, boost::none, boost::none);
        };
        if (!boardProgram().startsFromList()) {
            show(logicalChannel, mode, stop, lap);
            return;
        }
        // The changed mode also keeps a forerunner out of the total sequence below, whatever the
        // run.
        if (race && race->isForerunnerEnabled() && mode != Vek3Enum::SHOW_GROUP)
            mode = Vek3Enum::SHOW_FORERUNNER;
        if (run >= 2 && mode == Vek3Enum::SHOW_TOTAL) {
            if (race && race->bestTimeOfRuns() != 0) {
                // With the caller's channel being STOP_CHANNEL and stop = 8, the four commands ask
                // for pauses of 8, 8, 4 and 4.
                show(logicalChannel, mode, stop, lap);
                show(logicalChannel, mode, stop, lap);
                show(Command::STOP_CHANNEL, Vek3Enum::SHOW_MANCHE, stop / 2, lap / 2);
                show(Command::STOP_CHANNEL, Vek3Enum::SHOW_TOTAL, stop / 2, lap / 2);
            } else {
                show(Command::STOP_CHANNEL, Vek3Enum::SHOW_TOTAL, stop / 2, lap / 2);
                show(Command::STOP_CHANNEL, Vek3Enum::SHOW_MANCHE, stop / 2, lap / 2);
            }
            // With nobody next, a total without a pause closes the sequence. It starts no hold, so
            // it stays up until another command comes and delays none.
            const NextTosListModelEx *nextTos = nextToModel();
            if (!nextTos || nextTos->getNextTos().isEmpty())
                show(Command::STOP_CHANNEL, Vek3Enum::SHOW_TOTAL, 0, 0);
        } else if (showLap && mode != Vek3Enum::SHOW_LAP) {
            // Integer thirds: stop = 10 gives three pauses of 3, together 9.
            show(Command::STOP_CHANNEL, Vek3Enum::SHOW_MANCHE, stop / 3, lap / 3);
            show(Command::STOP_CHANNEL, Vek3Enum::SHOW_LAP, stop / 3, lap / 3);
            show(Command::STOP_CHANNEL, Vek3Enum::SHOW_MANCHE, stop / 3, lap / 3);
        } else {
            show(Command::STOP_CHANNEL, Vek3Enum::SHOW_MANCHE, stop, lap);
        }
    } catch (const std::exception &caught) {
        qCCritical(lcApp).noquote() << "Displayboard stop result failed:" << caught.what();
    }
}

void RunningDisplayboard::syncRankingGroupFilter()
{
    try {
        // A copy taken under the group mutex, which is free again before the models are called.
        const Command current = currentCommand(0);
        if (current.code != Command::START_RUNNING_TIME || !current.bibNumber
            || current.displayMode == Vek3Enum::SHOW_GROUP)
            return;
        GroupsListModelEx *groups = groupsModel();
        BoardDataSource *rankings = rankingSource();
        if (!groups || !rankings || !groups->exist(uint(current.run)))
            return;
        // A bib without a group passes an empty filter on, so the previous bib's group does not
        // stay selected.
        const boost::optional<uint> group = groups->getGroup(*current.bibNumber, uint(current.run));
        rankings->setRankingFilter(group ? boost::optional<int>(int(*group)) : boost::none);
    } catch (const std::exception &caught) {
        qCCritical(lcApp).noquote() << "Displayboard ranking filter failed:" << caught.what();
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
