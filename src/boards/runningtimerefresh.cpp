/*
 * Keeps running times on display: cyclic tasks redraw the board pages of two groups and send the
 * time over the serial link. startRunningTimeTask finds the start event of a bib, stores it with
 * its reference in the board's state and starts the task; refreshGroup and serialRunningTimeOutput
 * then run per cycle, and currentRunningTime works out the time from the stored reference.
 * Two-lane programs take their starts from the TwoLanes object instead, through twoLaneRunningTime
 * and twoLaneTrackOutput. Board states and page maps are shared between callers and tasks, so they
 * are changed under the displayboard mutex.
 */
#include "boards/runningtimerefresh.h"
#include "boards/boardprogram.h"

#include "entities/event.h"
#include "entities/ranking.h"
#include "entities/serialenum.h"
#include "entities/vek3enum.h"
#include "links/serial.h"
#include "links/serialresultline.h"
#include "models/eventslistmodelex.h"
#include "race/cyclichandlerex.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "race/timingprogram.h"
#include "race/twolanes.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using BoardState = FunctionDisplayboard::BoardState;
using EventPtr = FunctionDisplayboard::EventPtr;

constexpr uint FAST_PERIOD_MS = 100;
constexpr uint SLOW_PERIOD_MS = 1000;
constexpr qint64 GROUP_WINDOW = 5000;
constexpr qint64 SERIAL_WINDOW = 500;
constexpr qint64 SERIAL_PHASE_ADVANCE = 5000;
constexpr qint64 TICKS_PER_SECOND = 50000;
// A start marked with it counts from the start durations of show jumping.
constexpr qint64 SHOW_JUMPING_DURATION_FLAG = 8;

QString kindLetter(int displayMode)
{
    if (displayMode == Vek3Enum::SHOW_TOTAL)
        return QStringLiteral("B");
    if (displayMode == Vek3Enum::SHOW_LAP)
        return QStringLiteral("C");
    return QStringLiteral("A");
}

} // namespace

uint RunningTimeRefresh::groupPeriodMs(int boardType) const
{
    // This period takes effect just for the page that starts a group's task; pages filed while the
    // task runs share the period it already has.
    return boardType == 16 || m_board.runningTimeDecimalDrop() != 0 ? SLOW_PERIOD_MS : FAST_PERIOD_MS;
}

// Answers 0 when there is nothing to run, 2 when a page of the same callback type was already
// filed for this board, 1 otherwise. The searches return before the board's state is written, so a
// failed one leaves the earlier state in place.
int RunningTimeRefresh::startRunningTimeTask(DisplayboardCommand command, int boardType, uint boardIndex,
                                             const PageCallback &pageCallback, int extraArgument, int boardGroup,
                                             int taskId, bool markRunning)
{
    Q_UNUSED(extraArgument)
    QMutexLocker locker(&m_board.m_displayboardMutex);
    BoardDataSource *race = m_board.boardData();
    BoardDataSource *events = m_board.eventSource();
    CyclicHandlerEx *handler = m_board.cyclicHandler();
    if (!race)
        return 0;
    const int kind = race->programType();
    const BoardProgram &answers = BoardProgram::of(kind);
    const qint64 now = DateTime::getDateTime();
    qint64 reference = 0;
    BoardState &state = m_board.m_boardStates[boardIndex];

    if (boardType != NO_SEARCH_BOARD_TYPE) {
        if (!answers.takesPartnerTimes() && !events)
            return 0;
        EventPtr start;
        boost::optional<qint64> base;
        const bool hasBib = command.bibNumber && *command.bibNumber != 0;
        if (!answers.takesPartnerTimes() && hasBib) {
            const int bib = int(*command.bibNumber);
            // For a group, the bib found by findPrevious takes over from the one asked for. Its
            // number gives the group index counted from 0: bib 5 gives 4, and bib 0 is held at 0
            // by qMax.
            if (command.displayMode == Vek3Enum::SHOW_GROUP) {
                start = events->findPrevious(bib, command.run, Vek3Enum::QNO_LOGICAL_CHANNEL, 0, 4751536);
                if (start)
                    command.groupIndex = uint(qMax<qint64>(0, start->getBibNumber() - 1));
            } else {
                start = events->findStartAndBaseTime(bib, command.run, &base, answers.startsInGroups());
            }
            const bool running = start && events->isRunning(bib, command.run);
            // A competitor who is no longer running ends the request, unless the program keeps the
            // time after the finish; then start may also be null and is tested below.
            if (!running && !answers.keepsTimeAfterFinish())
                return 0;
            // This comes after the running test, so that test still sees the start itself. From
            // here a lap time counts from the last lap, or from the start while there is no lap.
            if (command.displayMode == Vek3Enum::SHOW_LAP)
                if (EventPtr lap = events->findLastLap(uint(bib), uint(command.run), 0, 0))
                    start = lap;
        }
        if (answers.takesPartnerTimes()) {
            reference = 0;
        } else if (answers.runsStopwatch() && boardGroup == 0) {
            if (!start)
                return 0;
            const ProgramHold program = race->program();
            reference = start->getTicks().value_or(0) + (program ? program->stopwatchTimeOffset() : 0)
                + start->getTicksAux().value_or(0);
        } else {
            // Board group 1 of a list-start program counts from the last passage of the bib found,
            // so it can show the time since that passage while group 0 counts from the start.
            if (boardGroup == 1 && answers.startsFromList()
                && command.displayMode != Vek3Enum::SHOW_GROUP && start)
                if (EventPtr lap = events->findLastPassage(uint(start->getBibNumber()), uint(command.run), 0, 0))
                    start = lap;
            if (!start)
                return 0;
            reference = start->getTicks().value_or(0);
            // Moving the reference back makes the time larger: a startDuration of 30 takes 30 *
            // 50000 = 1500000 ticks off, so the time begins at 30 s.
            if (answers.showsPenalties() && (start->getFlag() & SHOW_JUMPING_DURATION_FLAG)) {
                const ProgramHold program = race->program();
                if (const boost::optional<ShowJumpingRun> run = program ? program->showJumpingRun(command.run)
                                                                        : boost::none)
                    reference -= run->startDuration * TICKS_PER_SECOND;
            }
        }
        state.event = start;
        state.reference = reference;
        state.base = base;
        state.bib = command.displayMode == Vek3Enum::SHOW_GROUP && start ? int(start->getBibNumber())
                                                                        : int(command.bibNumber.value_or(0));
        state.run = start ? int(start->getRun()) : command.run;
        state.displayMode = command.displayMode;
        state.boardType = boardType;
        state.boardGroup = boardGroup;
    }
    const qint64 delay = m_board.tickDelay;
    // In total mode the base is added to the elapsed time, so the moment of zero lies that much
    // earlier: reference 1000000 and base 200000 with no delay give phase 800000, where now -
    // reference + base is 0.
    const qint64 boardBase = command.displayMode == Vek3Enum::SHOW_TOTAL ? state.base.value_or(0) : 0;

    if (taskId == SERIAL_TASK) {
        if (BoardDataSource *rankings = m_board.rankingSource())
            rankings->setRankingFilter(command.groupIndex ? boost::optional<int>(int(*command.groupIndex))
                                                          : boost::optional<int>());
        // A serial task already under way is kept, as its next run reads the state just written;
        // lane-showing programs go on to a restart. The direct call for two lanes does not pass
        // through serialRunningTimeLine, which would take the mutex still held here.
        if (handler && handler->cyclicEvent(SERIAL_TASK) && !answers.showsLanes()) {
            if (FunctionDisplayboard::isTwoLane(kind) && delay == 0)
                serialRunningTimeOutput(0);
            return 1;
        }
        if (!handler)
            return 1;
        // Stopping task 5 waits for its run under way, which takes the
        // displayboard mutex: the board state is written, let it go.
        locker.unlock();
        handler->stopCyclicEvent(SERIAL_TASK);
        qint64 phase = reference + delay - boardBase;
        if (delay >= SERIAL_PHASE_ADVANCE)
            phase -= SERIAL_PHASE_ADVANCE;
        if (delay == 0 && now >= phase)
            serialRunningTimeOutput(0);
        handler->startCyclicEvent(SERIAL_TASK, phase, phase, FAST_PERIOD_MS, 1,
                                  [this](unsigned slot) { serialRunningTimeOutput(slot); }, SERIAL_WINDOW);
        setTrackFlag(command);
        const std::shared_ptr<TwoLanes> lanes = FunctionDisplayboard::twoLaneProgram(race);
        // serialRunningTimeOutput stays silent for single-lane programs while flag 0 is off,
        // unless they take partner times. Two-lane programs that hold the flag themselves are left
        // alone.
        if (markRunning && !(lanes && lanes->holdsRunningTimeFlag()))
            race->setRunningTimeFlag(0, true);
        return 1;
    }

    QMap<uint, PageCallback> &pages = m_board.m_pageMaps.at(std::size_t(boardGroup));
    int answer = 1;
    const auto filed = pages.constFind(boardIndex);
    // target_type compares the type of the callable, not what it captured, so two pages made by
    // one lambda count as the same. The test must come before insert, which replaces the entry.
    if (filed != pages.constEnd() && filed->target_type() == pageCallback.target_type())
        answer = 2;
    pages.insert(boardIndex, pageCallback);
    if (m_board.m_sideEffects.runningTimeTaskStarted)
        m_board.m_sideEffects.runningTimeTaskStarted(boardGroup, taskId, boardIndex);
    const qint64 phase = reference + delay - boardBase;
    // The page runs here with the mutex held, just as in refreshGroup, so a callback must not wait
    // for another thread that needs it.
    if (delay == 0 && now >= phase)
        pageCallback(boardIndex);
    if (handler && !handler->cyclicEvent(taskId)) {
        handler->startCyclicEvent(taskId, delay, phase, groupPeriodMs(boardType), 0,
                                  [this](unsigned slot) { refreshGroup(slot); }, GROUP_WINDOW);
        Serial *serial = m_board.serialLink();
        bool ticksOff = !m_board.anySerialTicks();
        const int otherTask = taskId == GROUP_0_TASK ? GROUP_1_TASK : GROUP_0_TASK;
        // The track flag is set from here just when no serial ticks run and the other group has no
        // task, so starting a second group does not change the track already chosen.
        if (ticksOff && serial && !handler->cyclicEvent(otherTask))
            setTrackFlag(command);
        if (markRunning && !FunctionDisplayboard::isTwoLane(kind))
            race->setRunningTimeFlag(0, true);
    }
    return answer;
}

void RunningTimeRefresh::setTrackFlag(const DisplayboardCommand &command)
{
    BoardDataSource *race = m_board.boardData();
    if (!race || !FunctionDisplayboard::isTwoLane(race->programType()))
        return;
    if (const std::shared_ptr<TwoLanes> dual = FunctionDisplayboard::twoLaneProgram(race))
        dual->setCurrentTrackFlag(command.bibNumber == command.secondTrackBib ? uint(Vek3Enum::QPISTA_R)
                                                                              : uint(Vek3Enum::QPISTA_B));
}

// Gives back now minus the reference; output pointers may be null for values the caller does not
// need. With now 5000000, reference 4000000 and a subtracted delay of 50000 the result is 950000
// ticks, or 19 s. A show jumping phase timer, when there is one, replaces this sum with its own
// time.
void RunningTimeRefresh::currentRunningTime(uint boardIndex, qint64 *time, qint64 *further1, qint64 *further2,
                                            int *precisionKind, char *mark, bool *running, bool subtractDelay,
                                            bool *onlySeconds, double *real1, double *real2)
{
    Q_UNUSED(further2)
    Q_UNUSED(real2)
    BoardDataSource *race = m_board.boardData();
    const qint64 now = DateTime::getDateTime();
    if (running)
        *running = true;
    if (mark)
        *mark = 0;
    if (precisionKind)
        *precisionKind = !race ? int(Vek3Enum::TIME_PRECISION_CEN)
            : BoardProgram::of(race->programType()).takesPartnerTimes() ? int(Vek3Enum::TIME_PRECISION_SEC)
                                                             : int(race->timePrecision());
    if (onlySeconds)
        *onlySeconds = race && race->isOnlySeconds();
    qint64 value = now;
    const ProgramHold jumping =
        race && BoardProgram::of(race->programType()).showsPenalties() ? race->program() : ProgramHold();
    const boost::optional<ShowJumpingPhaseTimer> phase = jumping ? jumping->jumpingPhaseTimer() : boost::none;
    if (phase) {
        if (phase->state == 7) {
            if (!phase->stoppedTime) {
                if (time)
                    *time = now;
                return;
            }
            value = *phase->stoppedTime;
            if (running)
                *running = false;
        } else {
            value = phase->currentTime;
            // Without subtractDelay, the time in states 8 and 9 runs while it is below zero and is
            // held at 0, as standing, from zero on: -50000 still runs, 50000 shows 0.
            if ((phase->state == 8 || phase->state == 9) && value >= 0
                && !(subtractDelay && value < m_board.tickDelay)) {
                value = 0;
                if (running)
                    *running = false;
            }
        }
        if (further1)
            *further1 = qint64(phase->penalty);
        if (real1)
            *real1 = phase->penalty;
    } else {
        const BoardState state = m_board.boardState(boardIndex);
        // A board with no stored reference gets the bare clock, with neither base nor delay
        // applied.
        if (!state.reference) {
            if (time)
                *time = now;
            return;
        }
        value = now - *state.reference;
        if (race && race->displayMode() == Vek3Enum::SHOW_TOTAL && state.base)
            value += *state.base;
    }
    if (subtractDelay)
        value -= m_board.tickDelay;
    if (time)
        *time = value;
}

void RunningTimeRefresh::refreshGroup(unsigned slot)
{
    QMutexLocker locker(&m_board.m_displayboardMutex);
    CyclicHandlerEx *handler = m_board.cyclicHandler();
    if (!handler)
        return;
    int group = -1;
    if (handler->cyclicEvent(GROUP_0_TASK) == slot)
        group = 0;
    else if (handler->cyclicEvent(GROUP_1_TASK) == slot)
        group = 1;
    if (group < 0)
        return;
    emit m_board.device().lockEmulatorDisplayboardImage(true);
    // A copy: a page may clear its own group.
    const QMap<uint, PageCallback> pages = m_board.m_pageMaps.at(std::size_t(group));
    // Boards come in ascending order, as QMap sorts its keys. Keys from SERIAL_BOARD up are not
    // drawn, and an empty callback is skipped, since calling it would throw.
    for (auto page = pages.constBegin(); page != pages.constEnd(); ++page)
        if (page.key() < FunctionDisplayboard::SERIAL_BOARD && page.value())
            page.value()(page.key());
    // Both signals must be sent: a return between them would leave the emulator image locked.
    emit m_board.device().lockEmulatorDisplayboardImage(false);
}

void RunningTimeRefresh::serialRunningTimeOutput(unsigned slot)
{
    BoardDataSource *race = m_board.boardData();
    Serial *serial = m_board.serialLink();
    if (!race || !serial || !m_board.anySerialTicks())
        return;
    const int kind = race->programType();
    const BoardProgram &answers = BoardProgram::of(kind);
    if (FunctionDisplayboard::isTwoLane(kind)) {
        twoLaneRunningTime(slot, DisplayboardCommand::BOARD_TYPE_NOT_SET, 0, 0);
        return;
    }
    if (!race->runningTimeFlag(0) && !answers.takesPartnerTimes())
        return;
    const SerialResultLine line = serialRunningTimeLine();
    const int displayMode = m_board.boardState(FunctionDisplayboard::SERIAL_BOARD).displayMode;
    QString letter = kindLetter(race->displayMode());
    const ProgramHold program = answers.runsStopwatch() ? race->program() : ProgramHold();
    if (program && m_board.stopAfterFirstArrival) {
        const EventPtr current = program->stopwatchCurrentEvent();
        if (current && current->getLogicalChannel() == Vek3Enum::QSTOP && !current->getAux())
            letter = QStringLiteral("T");
    }
    const QString gap = answers.showsPenalties() ? QStringLiteral("P") : QStringLiteral("0");
    const bool shortBib = answers.startsInGroups() && displayMode == Vek3Enum::SHOW_GROUP;
    serial->serialOutResult(line, letter, gap, 0, false, shortBib);
}

SerialResultLine RunningTimeRefresh::serialRunningTimeLine()
{
    // startRunningTimeTask rewrites the state under the mutex: the bib and
    // the time must come from the same state.
    QMutexLocker locker(&m_board.m_displayboardMutex);
    const BoardState state = m_board.boardState(FunctionDisplayboard::SERIAL_BOARD);
    SerialResultLine line;
    qint64 time = 0;
    // currentRunningTime writes real1 just with a phase timer, so both start at 0 to give defined
    // extras.
    double real1 = 0;
    double real2 = 0;
    currentRunningTime(FunctionDisplayboard::SERIAL_BOARD, &time, nullptr, nullptr, nullptr, nullptr, nullptr, true,
                       nullptr, &real1, &real2);
    line.time = time;
    line.bib = uint(state.bib);
    line.run = uint(state.run);
    line.extra1 = real1;
    line.extra2 = real2;
    line.extra3 = 0.0;
    return line;
}

void RunningTimeRefresh::twoLaneRunningTime(unsigned slot, int boardType, int row, uint flags)
{
    Q_UNUSED(slot)
    BoardDataSource *race = m_board.boardData();
    if (!race)
        return;
    const std::shared_ptr<TwoLanes> dual = FunctionDisplayboard::twoLaneProgram(race);
    if (!dual)
        return;
    const qint64 now = DateTime::getDateTime() - m_board.tickDelay;
    const uint tracks[] = {uint(Vek3Enum::QPISTA_R), uint(Vek3Enum::QPISTA_B)};
    for (int lane = 0; lane < TwoLanes::LANES; ++lane) {
        if (flags != 0 && flags != tracks[lane])
            continue;
        const EventPtr start = dual->laneStart(lane);
        if (!start || !start->getTicks())
            continue;
        // In couple state 2 a lane whose running flag is off is left out; in other states a start
        // with ticks is enough.
        if (dual->coupleState() == 2 && !race->runningTimeFlag(lane))
            continue;
        twoLaneTrackOutput(0, tracks[lane], boardType, row, now - *start->getTicks(), boost::none, 0);
    }
}

// The board type picks the output: 0 writes a text field, BOARD_TYPE_NOT_SET sends a serial line,
// other types draw. trackFlag 0 means no track; on a type 0 board it selects column 4, between the
// lanes' 0 and 9.
void RunningTimeRefresh::twoLaneTrackOutput(uint boardIndex, uint trackFlag, int boardType, int row, qint64 time,
                                            const boost::optional<qint64> &secondTime, int mark)
{
    Q_UNUSED(mark)
    BoardDataSource *race = m_board.boardData();
    if (!race)
        return;
    const std::shared_ptr<TwoLanes> dual = FunctionDisplayboard::twoLaneProgram(race);
    const bool first = dual && dual->currentTrackFlag() == trackFlag;
    const int kind = int(race->timePrecision());
    if (boardType == 0) {
        const int column = trackFlag == 0 ? 4 : first ? 0 : 9;
        m_board.writeRunningTimeField(FunctionDisplayboard::lineAddress(int(boardIndex), column), time, 2304u, kind, 0);
        return;
    }
    if (boardType != DisplayboardCommand::BOARD_TYPE_NOT_SET) {
        const uint i = boardIndex;
        // The current track goes left, the other right: in row 2 on board 1 they start at x 8 and
        // x 98, both at y 24 + 12 = 36.
        if (row == 2)
            m_board.drawRunningTimeField(boardType, trackFlag == 0 ? 45 : first ? 8 : 98, 24 * i + 12, 0x80, kind, 2,
                                         0, time, 0);
        else if (row == 4)
            m_board.drawRunningTimeField(boardType, trackFlag == 0 ? 135 : first ? 0 : 180, 24 * i, 0x80, kind, 4,
                                         0, time, 0);
        else if (row == 1)
            m_board.drawRunningTimeField(boardType, 0, 24 * i, 0x80, kind, 4, 0, time, 0);
        else
            m_board.drawRunningTimeField(boardType, 0, 0, 0x80, kind, 4, 0, time, 0);
        return;
    }
    Serial *serial = m_board.serialLink();
    if (!serial || !dual)
        return;
    SerialResultLine line;
    const int lane = trackFlag == uint(Vek3Enum::QPISTA_R) ? 0 : 1;
    line.bib = uint(dual->laneBib(lane));
    line.run = uint(race->currentRun());
    const char track = lane == 0 ? 'R' : 'B';
    const QString letter = kindLetter(race->displayMode());
    // With a second time two lines go out: the second time under the display mode's letter, then
    // the time itself under T. In run 0 the line with T is left out.
    if (secondTime) {
        line.time = *secondTime;
        serial->serialOutResult(line, letter, QStringLiteral("0"), track, false, false);
        if (race->currentRun() == 0)
            return;
        line.time = time;
        serial->serialOutResult(line, QStringLiteral("T"), QStringLiteral("0"), track, false, false);
        return;
    }
    line.time = time;
    serial->serialOutResult(line, letter, QStringLiteral("0"), track, false, false);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
