// The show-jumping worker's event taking, running values, rider result and
// the end of phase 1.

#include "programs/showjumping/showjumpingthread.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "entities/vek3enum.h"
#include "intake/raweventslistmodel.h"
#include "links/serial.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/result.h"
#include "printouts/printer.h"
#include "programs/showjumping/prgshowjumping.h"
#include "programs/showjumping/showjumpingcodes.h"
#include "race/cyclichandler.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QCoreApplication>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace ShowJumpingCodes;

using EventPtr = ShowJumpingThread::EventPtr;

constexpr int START_BUFFER = 0;
constexpr int STOP_BUFFER = 1;
constexpr int LAP_BUFFER = 2;
// Drops the low four bits, leaving the bank of 16 channels: 275 is 0x113 and gives 0x110, so
// channels 272 to 287 match SECOND_RADIO_BANK.
constexpr uint RADIO_BANK_MASK = 0xFF0;
constexpr uint SECOND_RADIO_BANK = 0x110;
// The same bit as NOT_ARRIVED_BIT in the shared codes; the two values have to stay equal.
constexpr qint64 ABANDONED = 256;
constexpr qint64 DISQUALIFIED = 512;
// Software timer that blinks the time field between the phases.
constexpr int PHASE_BLINK_TIMER = 16;
constexpr unsigned PHASE_BLINK_COUNT = 400;
constexpr int ADD_TIME_AND_PENALTY_AT_END = 2;
constexpr int ADD_ONLY_PENALTY_AT_END = 4;
// Equal to ANY_CHANNEL, 65531, in the shared codes.
constexpr int BOARD_PHASE_CHANNEL = 0xFFFB;
const QString TABLE_C = QStringLiteral("C");

// impulse replaces candidate unless it has a time strictly later than the
// candidate's (or the candidate has none).
bool isLater(const EventPtr &impulse, const EventPtr &candidate)
{
    // An impulse without a time is not later than anything, so it is taken ahead of the candidate.
    const boost::optional<qint64> ticks = impulse->getTicks();
    if (!ticks)
        return false;
    const boost::optional<qint64> candidateTicks = candidate->getTicks();
    // Equal times are not later either. As the buffers are looked at in the order start, stop,
    // lap, a tie goes to the lap before the stop and to the stop before the start.
    return !candidateTicks || *ticks > *candidateTicks;
}

bool isVersionOne()
{
    const Application *app = applicationPointer.data();
    return app && app->versionType() == Vek3Enum::SORVIK_VERSION;
}

// A missing or annulled start counts as 0, so callers can add the phases without testing them.
double livePenalty(const EventPtr &start)
{
    return start && !(start->getFlag() & ANNULLED) ? PrgShowJumping::getPenalty(start) : 0.0;
}

bool isTableC(const EventPtr &event)
{
    return event && EventsListModelEx::hasSwimmingAutoFlag(event);
}

} // namespace

// Takes at most one event from each buffer the status allows, keeps the earliest as the candidate
// and puts the others back. The returned source tells the caller which line it came from; none
// means there is nothing to handle now.
boost::optional<int> ShowJumpingThread::takeNextEvent(EventPtr &event)
{
    holdingStart = false;
    if (!RawEventsListModel::hasAnyEvent())
        return boost::none;
    // Read once, so that the start, stop and lap decisions below all rest on the same status.
    const int current = status;
    const bool noWait = program && program->isNoWaitCountdown;
    const int run = runningRace ? int(runningRace->currentRun()) : 0;
    EventPtr candidate;
    boost::optional<int> source;

    // Starts stay in their buffer in two cases: after an arrival when the program does not wait
    // for the countdown, and in HORSE_RUNNING of a two-phase run whose first phase ends on the
    // start line.
    const bool skipStart = (current == SJEnum::HORSE_ARRIVED && noWait)
        || (program && program->isTwoPhases(uint(run)) && program->typeOfStop1 == Vek3Enum::QSTART
            && current == SJEnum::HORSE_RUNNING);
    if (!skipStart) {
        // A second-radio-bank start keeps its place at the front while it is
        // younger than the delay: no put back, no announcement, no repost.
        const qint64 delay = program ? program->delayRadioBEvent : 0;
        const bool versionOne = isVersionOne();
        const qint64 now = DateTime::getDateTime();
        const auto young = [versionOne, delay, now](const EventPtr &start) {
            // The delay concerns one variant and one radio bank only; other starts are taken at
            // once.
            if (!versionOne || (uint(start->getPhysicalChannel()) & RADIO_BANK_MASK) != SECOND_RADIO_BANK)
                return false;
            const boost::optional<qint64> ticks = start->getTicks();
            // With a delay of 25000 ticks, half a second, a start is held while less than half a
            // second old and released at exactly that age. A start without a time is not held.
            return ticks && *ticks > now - delay;
        };
        EventPtr taken;
        EventPtr held;
        if (RawEventsListModel::getEventSafeUnless(START_BUFFER, taken, young, held) && taken) {
            candidate = taken;
            source = START_SOURCE;
        } else if (held) {
            holdingStart = true;
        }
    }

    // After an arrival the stop buffer is left untouched, so a stop waits there until the status
    // changes.
    if (current != SJEnum::HORSE_ARRIVED) {
        EventPtr stop;
        if (RawEventsListModel::getEventSafe(STOP_BUFFER, stop) && stop) {
            // With a start at 1000 and a stop at 900, the stop is not later: the start goes back
            // and the stop becomes the candidate. With the stop at 1100 it is the stop that goes
            // back.
            if (source && isLater(stop, candidate)) {
                RawEventsListModel::pushEventSafe(STOP_BUFFER, stop);
            } else {
                if (source)
                    RawEventsListModel::pushEventSafe(START_BUFFER, candidate);
                candidate = stop;
                source = STOP_SOURCE;
            }
        }
    }

    if (current != SJEnum::HORSE_ARRIVED || noWait) {
        EventPtr lap;
        if (RawEventsListModel::getEventSafe(LAP_BUFFER, lap) && lap) {
            const qint64 channel = lap->getLogicalChannel();
            if (channel != 1 && channel != 2) {
                // No lap of this program: kept as a skipped event, and the
                // candidate stays what it was.
                if (eventsModel)
                    eventsModel->addSkip(lap, run);
            } else if (source && isLater(lap, candidate)) {
                RawEventsListModel::pushEventSafe(LAP_BUFFER, lap);
            } else {
                // The source still names the old candidate here, so it must be read before it is
                // overwritten, or the event would return to the wrong buffer.
                if (source)
                    RawEventsListModel::pushEventSafe(*source == START_SOURCE ? START_BUFFER : STOP_BUFFER, candidate);
                candidate = lap;
                source = channel == 1 ? LAP1_SOURCE : LAP2_SOURCE;
            }
        }
    }

    if (!source) {
        // A held start is looked at again after the loop's slice.
        if (!holdingStart && RawEventsListModel::isBufferedEvent(false, false))
            Utils::postMessage(QUEUE, EVENT_MESSAGE, QVariant(), QVariant());
        return boost::none;
    }
    event = candidate;
    return source;
}

double ShowJumpingThread::getTotalPenalty(bool secondPhase, bool withoutPhase1) const
{
    // The phase starts are written under this mutex, so both are read within one lock and belong
    // to the same moment.
    QMutexLocker lock(&eventsMutex);
    if (!secondPhase)
        return livePenalty(phase1StartEvent);
    // Phase 1 counts only if the program carries its points over and the caller has not excluded
    // it. Penalties of 4 and 8 give 12 then, and 8 otherwise.
    const double first =
        !withoutPhase1 && program && program->isTakePointForPhase2 ? livePenalty(phase1StartEvent) : 0.0;
    return first + livePenalty(phase2StartEvent);
}

double ShowJumpingThread::getRunningTime(qint64 &time, boost::optional<qint64> *zeroOut, bool boardView,
                                         boost::optional<qint64> *tenths) const
{
    // Turns the present time passed in time into the time to show, and returns the penalty that
    // goes with it. The start events are copied under the lock, and the calculation then runs
    // without it.
    EventPtr start;
    EventPtr firstStart;
    {
        QMutexLocker lock(&eventsMutex);
        // Once phase 2 has a start, the time is measured from that one; phase 1's start is kept
        // for the penalty during a countdown.
        start = phase2StartEvent ? phase2StartEvent : phase1StartEvent;
        firstStart = phase1StartEvent;
    }
    const int current = status;
    if (current == SJEnum::RESET_STATE || !start || !start->getTicks()) {
        // Without a usable start the countdown offset is shown instead. zeroOut is left untouched,
        // which lets the caller tell this case from a measured time.
        time = program ? program->countdownOffset.load() : 0;
        if (tenths)
            *tenths = time / 5000;
        return 0.0;
    }
    if (zeroOut)
        *zeroOut = qint64(0);
    // At 100 s, with 3 s stopped and a start at 60 s, this gives 37 s or 1,850,000 ticks. Dividing
    // by 5000 gives 370 tenths.
    time = time - stoppedTicks - *start->getTicks() + start->getTicksAux().value_or(0);
    if (tenths)
        *tenths = time / 5000;
    const bool secondPhase = start->getRun() > FIRST_PHASE_LAST_RUN;
    const bool takePoint = program && program->isTakePointForPhase2;
    // The countdown cases return early: earlier runs' time, corrections and time penalties apply
    // only to a rider on course.
    if (current == SJEnum::COUNTDOWN || (current == SJEnum::COUNTDOWN_STOPPED && !secondPhase))
        return previousRunsPenalty + livePenalty(firstStart);
    if (current == SJEnum::COUNTDOWN_2 || (current == SJEnum::COUNTDOWN_STOPPED && secondPhase))
        return previousRunsPenalty + livePenalty(start) + (takePoint ? phase1Penalty : 0.0);
    if (current == SJEnum::IDLE_COUNTDOWN)
        return penaltyBeforeStart + previousRunsPenalty;
    if (!program || !runningRace)
        return 0.0;
    const int addPrevious = program->getAddPreviousRunsOfRun(int(runningRace->currentRun()));
    // Here the end means the end of this calculation: the earlier time is added after
    // calcTimePenalty, although the program's setting speaks of the beginning.
    const bool previousAtEnd = (addPrevious == SJEnum::ADD_TIME_AND_PENALTY_AT_BEGINNING
                                || addPrevious == SJEnum::ADD_ONLY_TIME_AT_BEGINNING)
        && program->concourseType == SJEnum::ONE_PHASE;
    if (previousRunsTime && !previousAtEnd)
        time += *previousRunsTime;
    // Left out only for the board, and only when the program adds corrections at the end. The
    // operator's view includes it in any case.
    if (start->getTimeCorrection() && !(program->isAddTimeCorrectionAtEnd && boardView))
        time += *start->getTimeCorrection();
    const bool tableC = isTableC(start);
    const double startPenalty = PrgShowJumping::getPenalty(start);
    // Counts as time ridden, so it is added before the time penalty is worked out: a penalty of 4
    // adds 4 x 50000 = 200,000 ticks.
    if (tableC && program->addPenaltyTableC == SJEnum::ADD_TABLE_C_AS_TIME_CORRECTION)
        time += Utils::secondsToTicks(startPenalty);
    // Taken again after the corrections, but before the additions below, which therefore do not
    // reach the tenths.
    if (tenths)
        *tenths = time / 5000;
    const double timePenalty = program->calcTimePenalty(time, int(start->getRun()));
    // Added after calcTimePenalty, so these seconds show on the board without causing a time
    // penalty themselves.
    if (tableC && program->addPenaltyTableC == SJEnum::ADD_TABLE_C_IMMEDIATLY && boardView)
        time += Utils::secondsToTicks(startPenalty);
    const double shown = startPenalty + previousRunsPenalty + timePenalty + (takePoint ? phase1Penalty : 0.0);
    // The previous runs' time counts after the time penalty: it is no excess.
    if (previousRunsTime && previousAtEnd)
        time += *previousRunsTime;
    return shown;
}

void ShowJumpingThread::showRiderResult(int bib, int run, int logicalChannel, EventPtr event, const Result &result,
                                        const boost::optional<double> &shownPenalty,
                                        const boost::optional<qint64> &time)
{
    EventPtr start;
    EventPtr second;
    {
        QMutexLocker lock(&eventsMutex);
        start = phase1StartEvent;
        second = phase2StartEvent;
    }
    // When the caller has no event, the search looks for one of this bib, run and channel that is
    // not annulled.
    if (!event && eventsModel) {
        EventInfo info;
        eventsModel->initSearch(info, false);
        info.bibNumber = uint(bib);
        info.run = uint(run);
        info.logicalChannel = uint(logicalChannel);
        info.excludedFlags = ANNULLED;
        event = eventsModel->findNext(info, false);
    }
    if (!event || !start)
        return;
    double total = PrgShowJumping::getPenalty(start);
    if (event->getRun() > FIRST_PHASE_LAST_RUN) {
        if (!second)
            return;
        total = PrgShowJumping::getPenalty(second)
            + (program && program->isTakePointForPhase2 ? PrgShowJumping::getPenalty(start) : 0.0);
        // From here on start means the phase 2 start, so the limit flags, phase and time
        // correction below are those of the phase being shown.
        start = second;
    }
    const int eventRun = int(event->getRun());
    showBibNumber(int(event->getBibNumber()), false);
    showRun(eventRun, false);
    showPhase(eventRun);
    const qint64 flags = event->getFlag();
    // If both bits are set, the rider is shown as disqualified.
    if (flags & (DISQUALIFIED | ABANDONED)) {
        // The held time text stays: the next time shown is compared with it.
        emit timeChanged(QCoreApplication::translate("ShowJumpingThread",
                                                     (flags & DISQUALIFIED) ? "Disqualified" : "Abandon"));
    } else {
        showTime(time);
    }
    // A start marked with the time limit ends the display here, so neither a time correction nor a
    // result time follows the elimination text.
    if (start->getFlag() & TIME_LIMIT_BIT) {
        refreshRunValues(shownPenalty);
        emit runnerStatusChanged(QCoreApplication::translate("ShowJumpingThread", "Elim. for T>Tlim"));
        return;
    }
    showPhase(int(start->getRun()));
    showPenalty(shownPenalty);
    // A start without a correction shows none.
    showTimeCorrection(start->getTimeCorrection());
    // For table C with a total time the notice for exceeding the maximum time is left out.
    const bool tableCWithTime = isTableC(event) && result.TotalTime;
    if (program && program->getAddPreviousRunsOfRun(eventRun) == 0 && !tableCWithTime
        && (start->getFlag() & (MAX_TIME_PHASE1 | MAX_TIME_PHASE2)))
        emit maxTimeChanged(QCoreApplication::translate("ShowJumpingThread", "T > TMax"));
    showTime(result.TotalTime);
    showSetPenalty(total);
}

// Closes phase 1 and moves the race to the second-phase run. A barrage stops in a pause; the other
// forms go straight into phase 2, with phase2Start as its start event when one is given.
void ShowJumpingThread::endPhase1(const EventPtr &event, EventPtr phase2Start)
{
    if (!runningRace || !program || !eventsModel || !event)
        return;
    const char mark = isTableC(event) ? 's' : 'p';
    showTime(lastTime);
    refreshRunValues(penalty);
    EventPtr first;
    {
        QMutexLocker lock(&eventsMutex);
        first = phase1StartEvent;
    }
    // The search is prepared before the run number changes, because it must find the events of
    // phase 1.
    EventInfo info;
    eventsModel->initSearch(info, false);
    info.bibNumber = uint(bibNumber.load());
    info.run = runningRace->currentRun();
    info.excludedFlags = ANNULLED;
    // Keeps only the time limit bit and phase 1's maximum time bit, 0x80000000 and 0x20000000;
    // without a start nothing is carried.
    const qint64 carried = first ? (first->getFlag() & CARRIED_LIMIT_BITS) : 0;
    eventsModel->modifyFoundEvents(info, carried, OUT_AFTER_PHASE1, false);
    // Run 1 becomes 100. Numbers above 99 mark second phases throughout, and subtracting 99 gives
    // the phase 1 run back, as the board result below needs.
    runningRace->setCurrentRun(int(runningRace->currentRun()) + FIRST_PHASE_LAST_RUN);
    const int run = int(runningRace->currentRun());
    const int displayMode = int(runningRace->displayMode());
    RunningDisplayboard *board = runningDisplayboard;
    CyclicHandler *handler = cyclicHandler;

    if (program->concourseType == SJEnum::BARRAGE) {
        setStatus(SJEnum::BARRAGE_PAUSE, true, false);
        if (board) {
            resendShownBoard(*board);
            board->putCommand(0, BOARD_RESULT, bibNumber.load(), run - FIRST_PHASE_LAST_RUN,
                              int(event->getLogicalChannel()), displayMode);
        }
        if (serial) {
            serial->serialOutEvent(true, true, event, '0', false);
            serial->serialOutEvent(true, true, event, '@', false);
        }
        if (printer)
            printer->printEvent(event);
        const int summaryRun = currentEvent ? int(currentEvent->getRun()) : run;
        printPhase1Summary(mark, summaryRun, program->getAddPreviousRunsOfRun(summaryRun));
        // Negative, so that the time counts up towards zero: a startTime2 of 45 gives -2,250,000
        // ticks, which getRunningTime reports while there is no start.
        program->countdownOffset = -program->startTime2 * TICKS_PER_SECOND;
        if (handler)
            handler->enableRunningTimeCyclicEvent(runningRace->displayMode(), false);
        runningRace->runningTimeFlags[0] = true;
        return;
    }

    if (Application *app = applicationPointer.data())
        app->softwareTimer(PHASE_BLINK_TIMER).counter() = PHASE_BLINK_COUNT;
    if (board) {
        resendShownBoard(*board);
        // The result goes out under STOP_CHANNEL whichever line ended the phase; the barrage
        // branch sends the event's own channel instead.
        board->putCommand(0, BOARD_RESULT, bibNumber.load(), run - FIRST_PHASE_LAST_RUN, STOP_CHANNEL, displayMode);
    }
    if (serial) {
        serial->serialOutEvent(true, true, event, '0', false);
        serial->serialOutEvent(true, true, event, '@', false);
    }
    if (printer)
        printer->printEvent(event);
    // Consecutive phases carry the clock on: after 30 s in phase 1, 5 s into phase 2
    // getRunningTime starts from 35 s. Otherwise phase 2 counts from zero.
    if (program->concourseType == SJEnum::TWO_PHASES_CONS)
        previousRunsTime = lastTime;
    else
        previousRunsTime = qint64(0);
    qint64 tableFlags = 0;
    if (program->tableFISE == TABLE_C)
        tableFlags |= TABLE_C_PHASE1;
    if (program->tableFISE2 == TABLE_C)
        tableFlags |= TABLE_C_PHASE2;
    setStatus(SJEnum::HORSE_RUNNING_2, true, false);
    if (phase2Start) {
        // The impulse that opens phase 2 may come from another line, so it is stored as a start,
        // with penalty and correction set to zero rather than left empty.
        phase2Start->setLogicalChannel(Vek3Enum::QSTART);
        if (phase2Start->getPenalty() != boost::optional<double>(0.0))
            phase2Start->setPenalty(boost::optional<double>(0.0));
        phase2Start->setTimeCorrection(boost::optional<qint64>(0));
        currentEvent = eventsModel->storeEvent(bibNumber.load(), phase2Start, run, tableFlags | START_BIT);
        {
            // From this assignment on, getRunningTime measures from the phase 2 start; the lock
            // keeps it from reading the pointer halfway through the change.
            QMutexLocker lock(&eventsMutex);
            phase2StartEvent = currentEvent;
        }
        if (serial && currentEvent)
            serial->serialOutEvent(true, true, currentEvent, '0', false);
        if (currentEvent)
            printPhase1Summary(mark, int(currentEvent->getRun()), program->getAddPreviousRunsOfRun(run));
        if (printer && currentEvent)
            printer->printEvent(currentEvent);
    }
    // Cleared first, so a value from an earlier rider does not remain when points are not carried
    // over or the row has none.
    phase1Penalty = 0;
    if (program->isTakePointForPhase2) {
        Result row;
        eventsModel->calcLastEventTimes(uint(bibNumber.load()), uint(run), row);
        if (row.Phase1TotalPenalty)
            phase1Penalty = *row.Phase1TotalPenalty;
    }
    if (handler)
        handler->enableRunningTimeCyclicEvent(runningRace->displayMode(), false);
    runningRace->runningTimeFlags[0] = true;
    if (board)
        board->putCommand(0, BOARD_RUNNING_TIME, bibNumber.load(), run, BOARD_PHASE_CHANNEL, displayMode);
    runningRace->runningTimeFlags[1] = true;
}

void ShowJumpingThread::resendShownBoard(RunningDisplayboard &board)
{
    // Bib and run are taken from one copy, so the command cannot mix two different displays.
    const RunningDisplayboard::Shown shown = board.shown.get();
    board.putCommand(0, BOARD_RESEND_SHOWN, shown.bib, shown.run, BOARD_PHASE_CHANNEL, BOARD_RESEND_KIND);
}

// Prints the phase 1 block as labels followed by values. It needs currentEvent to be set, and
// program as well, which endPhase1 has tested before calling.
void ShowJumpingThread::printPhase1Summary(char mark, int run, int addPrevious)
{
    if (!printer || !runningRace || !eventsModel || !currentEvent)
        return;
    // Accepts the run of either phase: 100 becomes 1, and 1 stays 1.
    const int phase1Run = run > FIRST_PHASE_LAST_RUN ? run - FIRST_PHASE_LAST_RUN : run;
    Result result;
    eventsModel->calcShowJumpingResult(uint(currentEvent->getBibNumber()), uint(phase1Run), STOP_CHANNEL, EventPtr(),
                                       result, false, nullptr, nullptr, addPrevious,
                                       program->getIsAddTimeCorrectionAtEndOfRun(phase1Run), int(status), false);
    EventPtr first;
    {
        QMutexLocker lock(&eventsMutex);
        first = phase1StartEvent;
    }
    const uint timeFormat = runningRace->timePrecision() | SECONDS_FORMAT;
    const uint penaltyPrecision = Utils::getPenaltyPrecision();
    // Points use the penalty precision when it is coarser than the time's: 1 against 2 gives
    // 0x2001 instead of 0x2002. Table C penalties are seconds and keep the time format.
    const uint pointFormat = (mark == 'p' && penaltyPrecision < runningRace->timePrecision())
        ? (penaltyPrecision | SECONDS_FORMAT)
        : timeFormat;
    const bool onlySeconds = runningRace->isOnlySeconds();
    const auto label = [this](const QString &text) { printer->printText(1, 2, text); };
    label(QCoreApplication::translate("ShowJumpingThread", " End Ph.1 "));
    printer->printTime(0, 2, timeFormat, lastTime, 0, 's', true, onlySeconds);
    label(QCoreApplication::translate("ShowJumpingThread", " T.Corr.1 "));
    const boost::optional<qint64> correction = first ? first->getTimeCorrection() : boost::none;
    printer->printTime(1, 2, timeFormat, correction, 0, 's', false, onlySeconds);
    printer->printDayOffsetAndLineEnd(correction, 1);
    label(QCoreApplication::translate("ShowJumpingThread", " T>Tmax 1 "));
    // Penalties go through the time printer, so they are first converted as if they were seconds;
    // mark then tells points from seconds.
    printer->printTime(0, 2, pointFormat, Utils::secondsToTicksAbs(result.PhaseTimePenalty), 0, mark, true, true);
    label(runningRace->penaltyPointVisualizationMode() == Vek3Enum::PTS
              ? QCoreApplication::translate("ShowJumpingThread", " Points 1 ")
              : QCoreApplication::translate("ShowJumpingThread", " Penal. 1 "));
    // When earlier runs' penalties are added at the end, the phase 1 start's own penalty is
    // printed. Otherwise it is the calculated total, or 0 if there is none.
    const double points = (addPrevious == ADD_TIME_AND_PENALTY_AT_END || addPrevious == ADD_ONLY_PENALTY_AT_END)
        ? livePenalty(first)
        : result.TotalPenalty.value_or(0.0);
    printer->printTime(0, 2, pointFormat, Utils::secondsToTicksAbs(points), 0, mark, true, true);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
