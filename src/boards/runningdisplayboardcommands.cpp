// RunningDisplayboard: the board groups' queues, their execution with hold
// times, and the operations that show, lock, requeue or remove commands.

#include "boards/runningdisplayboard.h"
#include "boards/boardprogram.h"

#include "app/application.h"
#include "app/applogging.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "boards/boardeventsubscriber.h"
#include "entities/ranking.h"
#include "entities/vek3enum.h"
#include "models/eventslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "race/cyclichandlerex.h"
#include "race/runningrace.h"

#include <QMutexLocker>
#include <QThread>

#include <exception>
#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using Command = DisplayboardCommand;

// Tests a bit and not equality, so every code that carries SHOW_TIME_BIT counts as a timed result,
// not just SHOW_TIME.
bool isTimedResult(int code)
{
    return (code & Command::SHOW_TIME_BIT) != 0;
}

// A set bib filter needs a set, equal bib; an empty filter is not compared.
bool matchesFilters(const Command &command, const boost::optional<uint> &bib, const boost::optional<int> &run,
                    const boost::optional<int> &channel)
{
    // With all three filters empty every command matches, so discardQueuedCommands called that way
    // empties both queues.
    if (bib && (!command.bibNumber || *command.bibNumber != *bib))
        return false;
    if (run && command.run != *run)
        return false;
    return !channel || command.logicalChannel == *channel;
}

} // namespace

RunningDisplayboard::RunningDisplayboard(RunningRace *race, QObject *parent)
    : AvailableDisplayboards(race, parent)
    , m_commandGroups([this](int group) { return softwareTimer(group); })
{
    for (int id = 0; id < LAYOUT_COUNT; ++id)
        m_layoutTable.setLayoutFunction(id, catalogueLayout(id));
    // Each group starts with CLEAR as its last command. Code that compares with the last command
    // therefore always finds one, and requeueBibCommands passes over it.
    for (int group = 0; group < COMMAND_GROUPS; ++group) {
        commandGroup(group).queue.clear();
        Command current;
        current.code = Command::CLEAR;
        current.group = group;
        lastCommands.at(std::size_t(group)) = current;
    }
    // Started after the layout table and the last commands are filled, because runExecutor reads
    // both from then on.
    m_commandGroups.startExecutors([this](int group) { runExecutor(group); });
    subscribeBoardToEachRace(*this);
}

RunningDisplayboard::~RunningDisplayboard()
{
    // Stopped in the destructor body, while the members that runExecutor uses still exist.
    m_commandGroups.stopExecutors();
}

// One round of work for a group's executor: a pending ranking refresh first, for group 0 only,
// then the queue. Exceptions end here and are logged, so none leaves through the executor.
void RunningDisplayboard::runExecutor(int group)
{
    try {
        if (group == 0 && m_rankingRefreshPending) {
            // Marked before the request is taken: the group never looks idle
            // between the two.
            m_rankingRefreshRunning = true;
            // Lowered before the refresh runs, so a request that arrives during it stays pending
            // for another round.
            m_rankingRefreshPending = false;
            runRankingRefresh();
            m_rankingRefreshRunning = false;
        }
        executeCommands(group);
    } catch (const std::exception &e) {
        qCCritical(lcApp).noquote() << "****Exception**** RunningDisplayboard::runExecutor: "
                                    << e.what();
    } catch (...) {
        qCCritical(lcApp).noquote() << "****Exception**** RunningDisplayboard::runExecutor";
    }
}

// Idle means no hold, nothing queued and, for group 0, no ranking refresh asked for or running.
// The refresh belongs to group 0 although it redraws both groups.
bool RunningDisplayboard::isCommandGroupIdle(int group)
{
    if (group == 0 && (m_rankingRefreshPending || m_rankingRefreshRunning))
        return false;
    return !m_commandGroups.isHolding(group) && m_commandGroups.isQueueEmpty(group);
}

// Returns a copy, so the caller can go on using it after the mutex is released.
DisplayboardCommand RunningDisplayboard::currentCommand(int group)
{
    QMutexLocker locker(&commandGroup(group).mutex);
    return lastCommands.at(std::size_t(group));
}

// The caller must hold the group's mutex, since none is taken here. For group 0 the command is
// also published in lastCommand and shown, which updateRequestedAthlete reads without that mutex.
void RunningDisplayboard::setCurrentCommand(int group, const DisplayboardCommand &command)
{
    lastCommands.at(std::size_t(group)) = command;
    if (group != 0)
        return;
    lastCommand.set(LastCommand{command.code, command.logicalChannel});
    shown.set(Shown{command.bibNumber ? boost::optional<int>(int(*command.bibNumber)) : boost::none, command.run});
}

// Fills the common fields only. enqueueCommand adds the program values, track bibs, program time
// and option flag afterwards.
QSharedPointer<DisplayboardCommand> RunningDisplayboard::makeCommand(int group, int code, const OptionalUint &bibNumber,
                                                                     int run, int logicalChannel, int displayMode,
                                                                     const OptionalUint &pauseTime) const
{
    auto command = QSharedPointer<Command>::create();
    command->group = group;
    command->code = code;
    command->bibNumber = bibNumber;
    command->run = run;
    command->logicalChannel = logicalChannel;
    command->displayMode = displayMode;
    command->pauseTime = pauseTime;
    return command;
}

void RunningDisplayboard::putCommand(int group, int code, const OptionalUint &bibNumber, int run, int logicalChannel,
                                     int displayMode, const OptionalUint &stopPauseTime,
                                     const OptionalUint &otherPauseTime, const boost::optional<qint64> &programTime,
                                     bool optionFlag)
{
    enqueueCommand(group, code, bibNumber, run, logicalChannel, displayMode, stopPauseTime, otherPauseTime,
                   boost::none, boost::none, boost::none, boost::none, programTime, optionFlag);
}

// Passes no pauses, so a command put this way never starts a hold.
void RunningDisplayboard::putCommand(int group, int code, const boost::optional<int> &bib, int run,
                                     int logicalChannel, int displayMode)
{
    const OptionalUint bibNumber = bib ? OptionalUint(uint(*bib)) : boost::none;
    putCommand(group, code, bibNumber, run, logicalChannel, displayMode, boost::none, boost::none);
}

// The way into the queues for new commands. It filters by state and lock, builds the command, lets
// admitCommand queue it and then runs the queue in the calling thread. The group mutex is held
// throughout and executeCommands locks it again, so it has to be recursive.
void RunningDisplayboard::enqueueCommand(int group, int code, const OptionalUint &bibNumber, int run,
                                         int logicalChannel, int displayMode, const OptionalUint &stopPauseTime,
                                         const OptionalUint &otherPauseTime, const OptionalInt &programValue1,
                                         const OptionalInt &programValue2, const OptionalUint &firstTrackBib,
                                         const OptionalUint &secondTrackBib,
                                         const boost::optional<qint64> &programTime, bool optionFlag)
{
    if (group < 0 || group >= COMMAND_GROUPS)
        return;
    CommandGroup &target = commandGroup(group);
    QMutexLocker locker(&target.mutex);
    if (isCleared || isLocked)
        return;
    // With a stop pause of 6 and another pause of 3, a command on STOP_CHANNEL gets 6 and one on
    // any other channel gets 3.
    const OptionalUint pause = logicalChannel == Command::STOP_CHANNEL ? stopPauseTime : otherPauseTime;
    // A lock on bib 12 in run 1 drops bib 13, bib 12 in run 2 and commands without a bib.
    if (target.lock.bib) {
        if (!bibNumber || *bibNumber != *target.lock.bib || run != target.lock.run)
            return;
        // A stopwatch program takes nothing while locked, not even its own bib. This is why
        // showAndLock lifts the lock before it queues.
        if (boardProgram().runsStopwatch())
            return;
    }
    // Emitted once the filters have passed but before admission, so it also announces a repeated
    // start that admitCommand then turns away.
    emit commandPut(group, code, bibNumber ? QVariant(*bibNumber) : QVariant(), run, logicalChannel, displayMode);
    const QSharedPointer<Command> command = makeCommand(group, code, bibNumber, run, logicalChannel, displayMode, pause);
    command->programValue1 = programValue1;
    command->programValue2 = programValue2;
    command->firstTrackBib = firstTrackBib;
    command->secondTrackBib = secondTrackBib;
    command->programTime = programTime;
    command->optionFlag = optionFlag;
    // The copy follows the first command with half its pause, rounded down: for a pause of 5 the
    // first keeps 5 and the copy gets 2. A command turned away or without a pause gets no copy.
    if (admitCommand(group, command) && isSplitPause && code == Command::SHOW_TIME && pause) {
        auto secondHalf = QSharedPointer<Command>::create(*command);
        secondHalf->code = Command::SPLIT_SECOND_HALF;
        secondHalf->pauseTime = *pause >> 1;
        admitCommand(group, secondHalf);
    }
    executeCommands(group);
}

// Makes room for the command and queues it. Returns false, with nothing queued, only for a
// repeated start of the running time. The caller must hold the group's mutex.
bool RunningDisplayboard::admitCommand(int group, const QSharedPointer<DisplayboardCommand> &command)
{
    CommandGroup &target = commandGroup(group);
    const Command &current = lastCommands.at(std::size_t(group));
    if (isTimedResult(command->code) && command->logicalChannel == Command::STOP_CHANNEL) {
        // A stop result supersedes the results of other channels still waiting, so they are
        // removed and not shown ahead of it.
        target.queue.removeIf([](const Command &queued) {
            return isTimedResult(queued.code) && queued.logicalChannel != Command::STOP_CHANNEL;
        });
        // A result of another channel that is on the boards now gives way too. Its hold is
        // released so that the stop result need not wait. Only the record changes to CLEAR;
        // nothing is drawn for it here.
        if (isTimedResult(current.code) && current.logicalChannel != Command::STOP_CHANNEL) {
            Command cleared;
            cleared.code = Command::CLEAR;
            cleared.group = group;
            setCurrentCommand(group, cleared);
            m_commandGroups.release(group);
        }
    } else if (boardProgram().startsFromList()
               && command->code == Command::START_RUNNING_TIME && current.code == Command::START_RUNNING_TIME
               && target.queue.isEmpty() && current.bibNumber == command->bibNumber && current.run == command->run) {
        // The same bib and run already has its running time up and nothing is waiting, so a second
        // start would change nothing. With any command queued in between the start is kept,
        // because that command will replace the display.
        return false;
    }
    Command::StartGroups groups;
    // The model pointer is read once, so both functions work on the same model. Without a model
    // they stay unset.
    if (GroupsListModelEx *model = m_groupsModel) {
        groups.existFor = [model](int run) { return model->exist(uint(run)); };
        groups.indexOf = [model](uint bib, int run) { return model->getGroup(bib, uint(run)); };
    }
    command->fillGroupIndex(groups);
    target.queue.queuePush(command);
    return true;
}

// Runs queued commands until the queue is empty or one of them starts a hold. Executors and
// threads that put commands both come here, and the group mutex, held while the layouts draw,
// keeps their commands from mixing.
void RunningDisplayboard::executeCommands(int group)
{
    if (group < 0 || group >= COMMAND_GROUPS)
        return;
    CommandGroup &target = commandGroup(group);
    QMutexLocker locker(&target.mutex);
    DisplayboardQueue &queue = target.queue;
    const int size = queue.size();
    if (size == 0)
        return;
    // The second entry is looked at below only where the size is at least 2.
    const QSharedPointer<Command> first = queue.at(0);
    const QSharedPointer<Command> second = queue.at(1);
    int start = 0;
    // start is the position of the first command worth running. With three or more waiting, a
    // leading running time command is outdated: START, STOP, SHOW_TIME begins at SHOW_TIME (2),
    // while STOP, START, SHOW_BIB begins at START (1).
    if (size >= 3 && (first->code & Command::RUNNING_TIME_BIT)) {
        start = (first->code == Command::START_RUNNING_TIME && second->code == Command::STOP_RUNNING_TIME) ? 2 : 1;
    } else if (size == 2 && first->code == Command::START_RUNNING_TIME
               && second->code == Command::STOP_RUNNING_TIME) {
        // A start directly followed by its stop is not drawn. Both stay queued until another
        // command arrives, and the branch above then skips the pair.
        return;
    } else if (size == 2 && first->code == Command::STOP_RUNNING_TIME
               && lastCommands.at(std::size_t(group)).code == Command::START_RUNNING_TIME) {
        // The running time is on the boards and its successor is already waiting, so the successor
        // replaces it without the stop being drawn in between.
        start = 1;
    }
    int waitingResults = 0;
    const BoardProgram &answers = boardProgram();
    // For programs with two tracks, penalties or lanes the count stays 0, so their holds are never
    // shortened. Otherwise it includes the result about to be shown.
    if (!answers.racesTwoTracks() && !answers.showsPenalties() && !answers.showsLanes()) {
        for (int position = start; position < size; ++position)
            if (const QSharedPointer<Command> waiting = queue.at(position))
                waitingResults += isTimedResult(waiting->code) ? 1 : 0;
    }
    for (;;) {
        // Checked again for every command; what is waiting stays queued while a hold runs.
        if (m_commandGroups.isHolding(group))
            return;
        const QSharedPointer<Command> next = queue.at(start);
        if (!next)
            return;
        // A copy, so changes to the queue while the layouts run cannot alter the command being
        // drawn.
        const Command command(*next);
        // Loaded before the layouts run: a layout that has no time to show
        // ends the hold by setting the count to 0.
        const bool holds = command.pauseTime && *command.pauseTime != 0;
        if (holds) {
            unsigned count = *command.pauseTime;
            // Shortens the hold when results pile up: a pause of 9 becomes 4.
            if (waitingResults >= HALVING_WAITING_RESULTS)
                count >>= 1;
            m_commandGroups.hold(group, count);
        }
        handToBoards(command);
        // A scroll step is not recorded, so the group's last command remains the one that
        // requeueBibCommands and runRankingRefresh draw again.
        if (command.code != Command::ROLL_RANKING)
            setCurrentCommand(group, command);
        // Removes the skipped commands together with the one just drawn. This comes after the
        // drawing, so the queue does not look empty while the layouts are still at work.
        queue.removeHead(start);
        if (holds)
            return;
        // Skipping applies to the first command of a call only; the rest run in order.
        start = 0;
        if (queue.isEmpty())
            return;
    }
}

// A failing tick output is logged and signalled but does not keep the command from the layouts.
// The signal carries -1 for slot and layout, as the failure belongs to neither.
void RunningDisplayboard::handToBoards(const DisplayboardCommand &command)
{
    try {
        tickLayout(command);
    } catch (const std::exception &e) {
        qCCritical(lcApp).noquote() << "Displayboard tick output failed on code" << command.code << ":" << e.what();
        emit layoutFailed(-1, -1, command.code);
    } catch (...) {
        qCCritical(lcApp).noquote() << "Displayboard tick output failed on code" << command.code;
        emit layoutFailed(-1, -1, command.code);
    }
    handToLayouts(command);
}

void RunningDisplayboard::handToLayouts(const DisplayboardCommand &command)
{
    // One selection for the whole command, even while the operator changes it.
    const BoardLayoutTable::ActiveLayouts layouts = m_layoutTable.activeLayouts();
    for (int slot = 0; slot < LAYOUT_SLOTS; ++slot) {
        const int layoutId = layouts.at(std::size_t(slot)).layoutId;
        // A negative id marks a slot without a layout, which is not an error.
        if (layoutId < 0)
            continue;
        const DisplayboardLayoutFunction &function = layouts.at(std::size_t(slot)).function;
        QString failure;
        try {
            // An unset function takes the same path as a layout that throws, so it is logged and
            // signalled with its slot and id.
            if (!function)
                throw std::bad_function_call();
            function(command, uint(slot));
            // Success skips the report below. After a failure the loop still goes on, so one
            // broken layout does not blank the other slots.
            continue;
        } catch (const std::exception &e) {
            failure = QString::fromLocal8Bit(e.what());
        } catch (...) {
            failure = QStringLiteral("unknown exception");
        }
        qCCritical(lcApp).noquote() << "Displayboard" << slot << "layout" << layoutId << "failed on code"
                                    << command.code << ":" << failure;
        emit layoutFailed(slot, layoutId, command.code);
    }
}

// False also when there is no event source or no bib. Callers then fall back to a command that
// needs no recorded time, such as SHOW_BIB.
bool RunningDisplayboard::eventExists(const OptionalUint &bib, int run, int logicalChannel) const
{
    BoardDataSource *events = eventSource();
    return events && bib && events->existEvent(*bib, uint(run), uint(logicalChannel));
}

void RunningDisplayboard::showBibNumber()
{
    isBibNumberShown = false;
    {
        // The inner block frees the mutex before the signal, so its receivers run without it. Only
        // the lock of group 0 goes; the queue and the boards stay as they are.
        CommandGroup &target = commandGroup(0);
        QMutexLocker locker(&target.mutex);
        target.lock = LockRecord();
    }
    emit bibNumberCleared();
}

void RunningDisplayboard::showBibNumber(int group, const OptionalUint &bibNumber, int run, int logicalChannel,
                                        const OptionalInt &programValue1, const OptionalInt &programValue2,
                                        const OptionalUint &firstTrackBib, const OptionalUint &secondTrackBib)
{
    // The running time of group 0 is stopped whatever the group: its mutex
    // comes first.
    QMutexLocker first(&commandGroup(0).mutex);
    // For group 0 this locks the same mutex a second time, which again relies on it being
    // recursive.
    CommandGroup &target = commandGroup(group);
    QMutexLocker locker(&target.mutex);
    // Lifted so that enqueueCommand accepts another bib. Unlike showAndLock, this method sets no
    // new lock afterwards, and an empty or zero bib does nothing more than unlock.
    target.lock = LockRecord();
    if (bibNumber && *bibNumber != 0) {
        // Sent with bib 0, so if group 0 is still locked to a bib while another group is
        // addressed, enqueueCommand drops this stop and the locked display goes on.
        enqueueCommand(0, Command::STOP_RUNNING_TIME, OptionalUint(0u), 0, Command::NO_LOGICAL_CHANNEL,
                       Command::NO_DISPLAY_MODE, boost::none, boost::none, boost::none, boost::none, boost::none,
                       boost::none);
        BoardDataSource *open = boardData();
        const int mode = open ? int(open->displayMode()) : 0;
        // The running time comes first, if its refresh is on; next a recorded time on the asked
        // channel, held with the usual pauses; last the bare bib.
        if (open && isRunningTimeRefreshOn()) {
            open->setRunningTimeFlag(0, true);
            enqueueCommand(group, Command::START_RUNNING_TIME, bibNumber, run, Command::NO_LOGICAL_CHANNEL, mode,
                           boost::none, boost::none, programValue1, programValue2, firstTrackBib, secondTrackBib);
        } else if (eventExists(bibNumber, run, logicalChannel)) {
            enqueueCommand(group, Command::SHOW_TIME, bibNumber, run, logicalChannel, mode, stopPause.load(),
                           lapPause.load(), programValue1, programValue2, firstTrackBib, secondTrackBib);
        } else {
            enqueueCommand(group, Command::SHOW_BIB, bibNumber, run, Command::NO_LOGICAL_CHANNEL, mode, boost::none,
                           boost::none, programValue1, programValue2, firstTrackBib, secondTrackBib);
        }
        executeCommands(group);
    }
    if (!isCleared)
        emit isDisplayboardLockedChanged();
}

// A missing cyclic handler counts as refresh off.
bool RunningDisplayboard::isRunningTimeRefreshOn() const
{
    const CyclicHandlerEx *handler = cyclicHandler();
    return handler && handler->cyclicEvent(0);
}

// The frame of startRunningTime and showBibFromEvents: choose makes the
// command once the group is cleared for a new bib.
int RunningDisplayboard::showAndLock(int group, const OptionalUint &bibNumber, int run,
                                     const std::function<void(CommandGroup &)> &choose)
{
    CommandGroup &target = commandGroup(group);
    QMutexLocker locker(&target.mutex);
    if (bibNumber && *bibNumber != 0) {
        // Lifted before choose runs, since enqueueCommand would refuse a different bib, or any bib
        // under a stopwatch program.
        target.lock.bib = boost::none;
        const Command &current = lastCommands.at(std::size_t(group));
        // With bib 7 in run 1 on the boards, asking for the same again only renews the lock, while
        // bib 7 in run 2 clears the group and shows it anew. Stopwatch programs show anew every
        // time.
        if (current.bibNumber != bibNumber || current.run != run
            || boardProgram().runsStopwatch()) {
            clearPages(group);
            stopSerialTick();
            // Without this release the new command would wait for the hold of the old one.
            m_commandGroups.release(group);
            target.queue.clear();
            choose(target);
            executeCommands(group);
        }
    }
    // Set after the command was queued, so the lock cannot block it. An empty bib unlocks the
    // group and leaves its display alone. The lock's logicalChannel is not touched, which keeps
    // the value choose may have stored.
    target.lock.bib = bibNumber;
    target.lock.run = run;
    if (!isCleared)
        emit isDisplayboardLockedChanged();
    return run;
}

int RunningDisplayboard::startRunningTime(int group, const OptionalUint &bibNumber, int run, int logicalChannel,
                                          const OptionalInt &programValue1, const OptionalInt &programValue2,
                                          const OptionalUint &firstTrackBib, const OptionalUint &secondTrackBib)
{
    return showAndLock(group, bibNumber, run, [&](CommandGroup &target) {
        BoardDataSource *open = boardData();
        const int mode = open ? int(open->displayMode()) : 0;
        const bool stopwatch = boardProgram().runsStopwatch();
        // Stopwatch programs never take this path, even with the refresh on; they go by the
        // recorded events below.
        if (isRunningTimeRefreshOn() && !stopwatch) {
            enqueueCommand(group, Command::START_RUNNING_TIME, bibNumber, run, Command::NO_LOGICAL_CHANNEL, mode,
                           boost::none, boost::none, programValue1, programValue2, firstTrackBib, secondTrackBib);
            return;
        }
        int channel = logicalChannel;
        if (stopwatch) {
            // A stopwatch stays on the channel of the group's last command; the channel passed in
            // is ignored, and the lock remembers the one used.
            channel = lastCommands.at(std::size_t(group)).logicalChannel;
            target.lock.logicalChannel = channel;
        }
        if (eventExists(bibNumber, run, channel))
            enqueueCommand(group, Command::SHOW_TIME, bibNumber, run, channel, mode, stopPause.load(),
                           lapPause.load(), programValue1, programValue2, firstTrackBib, secondTrackBib);
        else
            enqueueCommand(group, Command::SHOW_BIB, bibNumber, run, Command::NO_LOGICAL_CHANNEL, mode, boost::none,
                           boost::none, programValue1, programValue2, firstTrackBib, secondTrackBib);
    });
}

// Like startRunningTime, but the recorded events alone decide the command, not the running time
// refresh. The commands carry no pause, so they start no hold.
void RunningDisplayboard::showBibFromEvents(const ShowRequest &request)
{
    const int group = request.group;
    showAndLock(group, request.bibNumber, request.run, [&](CommandGroup &target) {
        BoardDataSource *open = boardData();
        const int mode = open ? int(open->displayMode()) : 0;
        int channel = request.logicalChannel;
        if (boardProgram().runsStopwatch()) {
            channel = lastCommands.at(std::size_t(group)).logicalChannel;
            target.lock.logicalChannel = channel;
        }
        int code = Command::SHOW_BIB;
        int shownChannel = Command::NO_LOGICAL_CHANNEL;
        // An event on channel 3 gives SHOW_TIME on 3. With none on 3 but one on 0 the running time
        // starts, as it does when channel 0 itself is asked for. With neither, only the bib is
        // shown.
        if (eventExists(request.bibNumber, request.run, channel)) {
            code = channel != 0 ? Command::SHOW_TIME : Command::START_RUNNING_TIME;
            shownChannel = channel != 0 ? channel : Command::NO_LOGICAL_CHANNEL;
        } else if (channel != 0 && eventExists(request.bibNumber, request.run, 0)) {
            code = Command::START_RUNNING_TIME;
        }
        enqueueCommand(group, code, request.bibNumber, request.run, shownChannel, mode, boost::none, boost::none,
                       request.programValue1, request.programValue2, request.firstTrackBib, request.secondTrackBib);
    });
}

void RunningDisplayboard::updateRequestedAthlete()
{
    const Shown wanted = requested.get();
    const Shown current = shown.get();
    // Compares bib and run only, so repeated calls for the same athlete leave the boards alone.
    if (wanted.bib == current.bib && wanted.run == current.run)
        return;
    ShowRequest request;
    request.bibNumber = wanted.bib ? OptionalUint(uint(*wanted.bib)) : boost::none;
    request.run = wanted.run;
    showBibFromEvents(request);
    // Set even if the command was dropped, for instance on cleared boards, so the next call does
    // not repeat the request.
    shown.set(wanted);
    emit requestedAthleteShown();
}

void RunningDisplayboard::periodicService()
{
    scrollRanking();
    emit serviced();
}

void RunningDisplayboard::scrollRanking()
{
    if (isCleared || !rollingRank.isActive())
        return;
    BoardDataSource *rankings = rankingSource();
    if (!rankings)
        return;
    const TimerSoftware *scrollTimer = m_commandGroups.displayTimer(1);
    // The scroll step before is still being held on group 1, so the ranking must not move on yet.
    // A missing timer does not stop the scrolling.
    if (scrollTimer && scrollTimer->counter() != TimerSoftware::IDLE_VALUE)
        return;
    const int rows = rankings->getRankingCount();
    if (rows <= 0)
        return;
    if (!rollingRank.scroll(rows, int(maxScrollIndex.load()), isRotatingRankByPage))
        return;
    // Bib, run and mode come from group 0, but the command goes to group 1. currentCommand has
    // released the mutex of group 0 by then, so the two are not nested here.
    const Command shownCommand = currentCommand(0);
    enqueueCommand(1, Command::ROLL_RANKING, shownCommand.bibNumber, shownCommand.run, Command::STOP_CHANNEL,
                   shownCommand.displayMode, pauseScroll.load(), pauseScroll.load(), boost::none, boost::none,
                   boost::none, boost::none);
}

// Draws the current command of this bib and run again, in each group that shows it, after its data
// changed. The copy keeps its pause, so a hold starts over in full.
void RunningDisplayboard::requeueBibCommands(uint bib, int run)
{
    for (int group = 0; group < COMMAND_GROUPS; ++group) {
        CommandGroup &target = commandGroup(group);
        QMutexLocker locker(&target.mutex);
        const Command &current = lastCommands.at(std::size_t(group));
        if (current.code == Command::STOP_RUNNING_TIME || current.code == Command::CLEAR || !current.bibNumber
            || *current.bibNumber != bib || current.run != run)
            continue;
        // Otherwise the refreshed result would wait until the hold of the old one ends.
        if (isTimedResult(current.code))
            m_commandGroups.release(group);
        auto copy = QSharedPointer<Command>::create(current);
        // The time shown no longer has an event, so the boards are cleared instead, without a
        // pause that would delay the next command.
        if (copy->code == Command::SHOW_TIME && !eventExists(copy->bibNumber, copy->run, copy->logicalChannel)) {
            copy->code = Command::CLEAR;
            copy->pauseTime = boost::none;
        }
        // Goes ahead of waiting commands, as it renews what is on the boards now.
        target.queue.pushFront(copy);
        executeCommands(group);
    }
}

void RunningDisplayboard::discardQueuedCommands(const OptionalUint &bibNumber, const OptionalInt &run,
                                                const OptionalInt &logicalChannel, bool releaseIfCurrent)
{
    for (int group = 0; group < COMMAND_GROUPS; ++group) {
        CommandGroup &target = commandGroup(group);
        QMutexLocker locker(&target.mutex);
        target.queue.removeIf(
            [&](const Command &queued) { return matchesFilters(queued, bibNumber, run, logicalChannel); });
        // Releasing only ends the hold; the display stays until the next command replaces it.
        if (releaseIfCurrent && matchesFilters(lastCommands.at(std::size_t(group)), bibNumber, run, logicalChannel))
            m_commandGroups.release(group);
    }
}

void RunningDisplayboard::removeQueuedCommands(uint bib, int run, int logicalChannel)
{
    if (bib == 0)
        return;
    // Both groups are examined: an empty group 0 says nothing of group 1.
    for (int group = 0; group < COMMAND_GROUPS; ++group) {
        CommandGroup &target = commandGroup(group);
        QMutexLocker locker(&target.mutex);
        // With nothing waiting, the hold is released whatever the group shows, and there is
        // nothing to filter.
        if (target.queue.isEmpty()) {
            m_commandGroups.release(group);
            continue;
        }
        // Only timed results with this exact bib, run and channel go. Running time and bib
        // commands for the same athlete stay queued.
        target.queue.removeIf([&](const Command &queued) {
            return isTimedResult(queued.code) && queued.bibNumber && *queued.bibNumber == bib && queued.run == run
                && queued.logicalChannel == logicalChannel;
        });
        const Command &current = lastCommands.at(std::size_t(group));
        if (current.bibNumber && *current.bibNumber == bib && current.run == run
            && current.logicalChannel == logicalChannel)
            m_commandGroups.release(group);
    }
}

// Affects waiting SHOW_BIB commands of group 0 only; a bib already on the boards stays.
void RunningDisplayboard::removeQueuedBibCommands()
{
    CommandGroup &target = commandGroup(0);
    QMutexLocker locker(&target.mutex);
    target.queue.removeIf([](const Command &queued) { return queued.code == Command::SHOW_BIB; });
}

// Goes by the last command run, so a start still waiting in the queue does not count.
bool RunningDisplayboard::isShowingRunningTime(uint bib, int run)
{
    const Command current = currentCommand(0);
    return current.code == Command::START_RUNNING_TIME && current.bibNumber && *current.bibNumber == bib
        && current.run == run;
}

void RunningDisplayboard::refreshAfterRanking()
{
    // The GUI thread never waits for an execution mutex here: a layout that
    // holds one may be waiting for the GUI thread.
    m_rankingRefreshPending = true;
    m_commandGroups.wake(0);
}

void RunningDisplayboard::runRankingRefresh()
{
    QMutexLocker first(&commandGroup(0).mutex);
    QMutexLocker second(&commandGroup(1).mutex);
    BoardDataSource *rankings = rankingSource();
    const bool restart = rankings && rankings->takeRankingRestart();
    if (rollingRank.isActive()) {
        if (restart)
            rollingRank.restart();
        resetStateBlock();
    }
    // Timed results whose event still exists are drawn again with the new ranking. They bypass the
    // queue, so neither the waiting commands nor a running hold is disturbed.
    for (int group = 0; group < COMMAND_GROUPS; ++group) {
        const Command current = lastCommands.at(std::size_t(group));
        if (isTimedResult(current.code) && current.bibNumber
            && eventExists(current.bibNumber, current.run, current.logicalChannel))
            handToBoards(current);
    }
    // Carries the bib and run of group 0 under another code. It goes to the layouts without the
    // tick output and is not recorded, so the last command still names what is shown.
    Command changed = lastCommands.at(0);
    changed.code = Command::RANKING_CHANGED;
    handToLayouts(changed);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
