// The show-jumping operator's faults, refusals and time corrections: added
// to the run on course (before the start they wait for it), or set again on
// a run picked in the memo list. Each is printed, sent and shown again; a
// phase 1 that leaves the rider with faults may end his run there.

#include "programs/showjumping/showjumpingthread.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "entities/vek3enum.h"
#include "links/serial.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "models/result.h"
#include "printouts/printer.h"
#include "programs/showjumping/prgshowjumping.h"
#include "programs/showjumping/showjumpingcodes.h"
#include "race/cyclichandler.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace ShowJumpingCodes;
using EventPtr = ShowJumpingThread::EventPtr;

// Writes a penalty or time correction into the start event of a run, then brings the printout, the
// serial link, the boards and the screen into line. The two onAdd handlers add to the rider on
// course and choose by status what to show; the two onMemo handlers replace the value of a listed
// run. Results are recalculated from the stored events, so the event has to be changed before
// anything is shown or sent. endRunAfterPhase1 comes last wherever it is called, because it
// changes the run and the status.
constexpr uint PRINT_ATTRIBUTE = 2;
constexpr int BOARD_PENALTY = 134;
constexpr unsigned PENALTY_HOLD_COUNT = 300;
constexpr int LAST_MEMO_RUN = 99;
const char *const STARS = "************************";

// A missing or annulled start counts as 0, so a caller may ask before the phase has a start.
double livePenaltyOf(const EventPtr &start)
{
    return start && !(start->getFlag() & ANNULLED) ? PrgShowJumping::getPenalty(start) : 0.0;
}

} // namespace

// --- shared steps

bool ShowJumpingThread::isPenaltyInSeconds(const EventPtr &current) const
{
    // An event decides by its own flag. Without one, before the start, table C in either phase is
    // enough to treat the penalty as seconds.
    if (current)
        return EventsListModelEx::hasSwimmingAutoFlag(current);
    return program
        && (program->tableFISE == QLatin1String("C") || program->tableFISE2 == QLatin1String("C"));
}

void ShowJumpingThread::printScoreLine(bool refused, const QString &label, qint64 ticks, uint format, char suffix,
                                       bool onlySeconds)
{
    if (!printer)
        return;
    // Held over the refusal, the label and the figure, so that no other output taking this mutex
    // falls between them.
    QMutexLocker lock(&printer->mutex);
    if (refused)
        printLine("**Refuse**");
    printer->printText(0, PRINT_ATTRIBUTE, label);
    printer->printTime(0, PRINT_ATTRIBUTE, format, ticks, 0, suffix, true, onlySeconds);
}

// Sets the counter rather than adding to it, so each new penalty starts the full hold again.
void ShowJumpingThread::holdPenaltyOnBoards()
{
    if (program && program->isShowPenaltyOnDisplayboard && applicationPointer)
        applicationPointer->softwareTimer(KEYPAD_TIMER).counter() = PENALTY_HOLD_COUNT;
}

void ShowJumpingThread::sendScore(const EventPtr &event)
{
    if (serial && event)
        serial->serialOutEvent(true, true, event, '$', false);
}

// Uses runningRace unchecked; onAddPenalty and onAddTimeCorrection test it before they get here.
void ShowJumpingThread::boardScore(int code, int run, int channel, const boost::optional<uint> &first,
                                   const boost::optional<uint> &second)
{
    sendCommand(code, bibNumber.load(), run, channel, int(runningRace->displayMode()), first, second, 0,
                bibNumber != 0);
}

// The penalty goes out before the result and carries the board's pauses in any case; the result
// carries them only with pauses set, otherwise 0. The two runs are separate because in the pause
// between the phases the penalty goes out under the second-phase run and the result under the
// first-phase run.
void ShowJumpingThread::boardPenaltyAndResult(int penaltyRun, int resultRun, int resultChannel, bool pauses)
{
    const uint stopPause = runningDisplayboard ? runningDisplayboard->stopPause.load() : 0u;
    const uint lapPause = runningDisplayboard ? runningDisplayboard->lapPause.load() : 0u;
    boardScore(BOARD_PENALTY, penaltyRun, ANY_CHANNEL, stopPause, lapPause);
    boardScore(BOARD_RESULT, resultRun, resultChannel, pauses ? stopPause : 0u, pauses ? lapPause : 0u);
}

// Calculates from the stored events, with the settings that apply to the given run, and returns
// the stop event, which may be null. eventsModel and program must be set; timePenalty and time may
// be null when the caller has no use for them.
EventPtr ShowJumpingThread::resultOfRun(int bib, int run, double *timePenalty, Result &result,
                                        boost::optional<qint64> *time)
{
    double total = 0;
    const EventPtr stop = eventsModel->calcShowJumpingResult(
        uint(bib), uint(run), STOP_CHANNEL, EventPtr(), result, true, time, &total,
        program->getAddPreviousRunsOfRun(run), program->getIsAddTimeCorrectionAtEndOfRun(run), status, false);
    if (timePenalty)
        *timePenalty = total;
    return stop;
}

void ShowJumpingThread::showArrivedScore(bool rank)
{
    Result result;
    boost::optional<qint64> time;
    double total = 0;
    // currentEvent is replaced only when an event was found, so a failed search keeps the one
    // already shown.
    if (const EventPtr found = riderResult(currentEvent, result, false, &time, &total))
        currentEvent = found;
    showRiderResult(bibNumber, currentRun(), STOP_CHANNEL, currentEvent, result, total, time);
    // With rank the new result also goes into the ranking; without it, as for a stopped run, only
    // the total is kept in penalty.
    if (rank)
        updateRank(result, currentEvent, true);
    else
        penalty = total;
}

// Used when phase 1 was edited and the rider may go on: the figures of the run are calculated
// again and the board returns to the running time.
void ShowJumpingThread::showRecomputedResult(bool afterPenalty)
{
    Result row;
    eventsModel->calcLastEventTimes(uint(bibNumber.load()), uint(currentRun()), row);
    showTime(row.Phase1Time);
    showPenalty(row.Phase1TotalPenalty);
    showSetPenalty(row.Phase1Penalty);
    showTimeCorrection(row.Phase1TimeCorrection);
    // Phase 2 starts from the total of phase 1 only with isTakePointForPhase2: a total of 4 is
    // carried as 4 with the setting and as 0 without it. A missing total counts as 0. A time
    // correction leaves the carried value alone.
    if (afterPenalty)
        phase1Penalty = program->isTakePointForPhase2 && row.Phase1TotalPenalty ? *row.Phase1TotalPenalty : 0.0;
    runningRace->runningTimeFlags[0] = true;
    boardScore(BOARD_RUNNING_TIME, currentRun(), ANY_CHANNEL, boost::none, boost::none);
    runningRace->runningTimeFlags[1] = true;
}

// Ends the ride of a rider whose first phase left faults. It annuls the events of the current run,
// goes back to the first-phase run, marks that run's events as out, and ends in HORSE_ARRIVED. The
// steps depend on one another through currentRun().
void ShowJumpingThread::endRunAfterPhase1()
{
    const bool editing = uiStatus == SJEnum::STATUS_EDIT_PHASE_1;
    if (cyclicHandler)
        cyclicHandler->stopRunningTime();
    runningRace->runningTimeFlags[1] = false;
    showTime(boost::none);
    // Set directly while the events are being changed; the full change through setStatus follows
    // once they are done.
    status = SJEnum::IDLE;
    const int bib = bibNumber;
    flagRunEvents(bib, currentRun(), ANNULLED, 'a');
    // Must come after the annulment, which needs the second-phase number, and before the search,
    // which needs the first-phase one: from FIRST_PHASE_LAST_RUN + 3, that run is annulled and run
    // 3 is marked.
    if (currentRun() > FIRST_PHASE_LAST_RUN)
        runningRace->setCurrentRun(currentRun() - FIRST_PHASE_LAST_RUN);
    EventInfo info;
    eventsModel->initSearch(info, false);
    info.current = eventsModel->getFirst();
    info.bibNumber = quint32(bib);
    info.run = quint32(currentRun());
    eventsModel->modifyFoundEvents(info, OUT_AFTER_PHASE1, 0, false);
    if (printer) {
        // Keeps the two lines together on paper; the block ends the lock before the status
        // changes.
        QMutexLocker lock(&printer->mutex);
        printLine("Run ended");
        printLine("after phase 1");
    }
    setStatus(SJEnum::HORSE_ARRIVED, true, false);
    boardReset();
    // The refresh is posted after the edit status is cleared, because operatorAction ignores
    // everything while phase 1 is edited.
    if (editing) {
        uiStatus = SJEnum::STATUS_DEFAULT;
        emit uiStatusChanged(SJEnum::STATUS_DEFAULT);
        Utils::postMessage(QUEUE, REFRESH_MESSAGE, QVariant(), QVariant());
    }
}

// --- adding

void ShowJumpingThread::onAddPenalty(double value, bool refused)
{
    // Infinite faults would overflow the ticks they are printed in.
    if (status == SJEnum::RESET_STATE || !std::isfinite(value) || value == 0.0)
        return;
    if (!runningRace || !program || !eventsModel)
        return;
    // Only the printed line uses the ticks; the event keeps the value as it was given.
    const qint64 ticks = Utils::secondsToTicks(value);
    const EventPtr cur = getCurrentStartEvent();
    const int current = status;
    // Before the start there is no event to hold the faults, so they are summed: 4 and 4 again
    // wait as 8.
    if (current == SJEnum::WAITING || current == SJEnum::WAITING_NO_COUNTDOWN) {
        penaltyBeforeStart += value;
    } else {
        if (!cur)
            return;
        EventPtr target;
        {
            QMutexLocker lock(&eventsMutex);
            // During the edit the faults belong to phase 1, whichever start is the current one.
            target = uiStatus == SJEnum::STATUS_EDIT_PHASE_1 ? phase1StartEvent : cur;
        }
        if (!target)
            return;
        // The change runs on this thread, as the loop does, so it stays whole
        // without the lock; held across the model's call into the GUI thread,
        // the lock would stop that thread's reads of the rider and both wait.
        EventsListModelEx::EventChange change;
        // The change carries the new total, not the difference, so the stored penalty is added
        // first: 4 stored and 4 given make 8. A negative value takes faults back.
        change.penalty = PrgShowJumping::getPenalty(target) + value;
        eventsModel->modifyEvent(target, change);
    }
    const uint precision = runningRace->timePrecision();
    const QString label = runningRace->penaltyPointVisualizationMode() == Vek3Enum::PTS ? text(" Points   ")
                                                                                      : text(" Penalty  ");
    // Seconds are printed with the precision of the race; points use the coarser of that and the
    // penalty precision, and are marked with a p.
    if (isPenaltyInSeconds(cur))
        printScoreLine(refused, label, ticks, precision | SECONDS_FORMAT, 's', runningRace->isOnlySeconds());
    else
        printScoreLine(refused, label, ticks, std::min(precision, Utils::getPenaltyPrecision()) | SECONDS_FORMAT, 'p',
                       true);

    const int run = currentRun();
    const bool onBoards = program->isShowPenaltyOnDisplayboard;
    EventPtr first;
    {
        // A copy taken under the lock, so that the long steps below can use the start without
        // holding it.
        QMutexLocker lock(&eventsMutex);
        first = phase1StartEvent;
    }
    switch (current) {
    case SJEnum::IDLE:
        // Idle without the edit stops here: the penalty is stored and printed, but neither sent
        // nor shown.
        if (uiStatus != SJEnum::STATUS_EDIT_PHASE_1)
            break;
        sendScore(first);
        if (onBoards) {
            boardReset();
            // The current run is the second-phase one here, so the offset is taken off to show the
            // edited first phase.
            boardPenaltyAndResult(run - FIRST_PHASE_LAST_RUN, run - FIRST_PHASE_LAST_RUN, ANY_CHANNEL, true);
        }
        // Tests the total after the change. If 4 faults are taken back with -4, the total is 0 and
        // the rider goes on to phase 2.
        if (program->isDeletedAfterPhase1 && PrgShowJumping::getPenalty(first) > 0)
            endRunAfterPhase1();
        else
            showRecomputedResult(true);
        break;
    case SJEnum::WAITING:
    case SJEnum::WAITING_NO_COUNTDOWN:
        showPenalty(previousRunsPenalty + penaltyBeforeStart);
        showSetPenalty(penaltyBeforeStart);
        boardScore(BOARD_BIB, run, ANY_CHANNEL, boost::none, boost::none);
        break;
    case SJEnum::BARRAGE_PAUSE: {
        sendScore(cur);
        holdPenaltyOnBoards();
        Result result;
        // Only the total is wanted; it goes into penalty, and the rest of the result is dropped.
        resultOfRun(int(cur->getBibNumber()), int(cur->getRun()), &penalty, result, nullptr);
        if (onBoards)
            boardPenaltyAndResult(run, run - FIRST_PHASE_LAST_RUN, ANY_CHANNEL, true);
        // Key 0 asks for a refresh and passes the same guard as any other. It comes before the run
        // may be ended, while the status is still the pause.
        operatorAction(0, false, false);
        if (program->isDeletedAfterPhase1 && PrgShowJumping::getPenalty(first) > 0)
            endRunAfterPhase1();
        break;
    }
    case SJEnum::COUNTDOWN:
        showPenalty(getTotalPenalty(false, false) + previousRunsPenalty);
        showSetPenalty(getTotalPenalty(false, false));
        sendScore(cur);
        holdPenaltyOnBoards();
        break;
    case SJEnum::COUNTDOWN_2:
        // With points taken along, the total has three parts: 4 from previous runs, 4 from phase 2
        // and 8 carried from phase 1 show as 16. Otherwise phase 1 stays out of this sum.
        if (program->isTakePointForPhase2) {
            EventPtr second;
            {
                QMutexLocker lock(&eventsMutex);
                second = phase2StartEvent;
            }
            showPenalty(previousRunsPenalty + livePenaltyOf(second) + phase1Penalty);
        } else {
            showPenalty(getTotalPenalty(true, false) + previousRunsPenalty);
        }
        showSetPenalty(getTotalPenalty(true, false));
        sendScore(cur);
        holdPenaltyOnBoards();
        break;
    case SJEnum::HORSE_RUNNING:
    case SJEnum::HORSE_RUNNING_1:
    case SJEnum::HORSE_RUNNING_2:
        // While the horse is running the penalty is sent and held on the boards; no result is
        // calculated here.
        sendScore(cur);
        holdPenaltyOnBoards();
        break;
    case SJEnum::HORSE_ARRIVED:
        sendScore(cur);
        holdPenaltyOnBoards();
        showArrivedScore(true);
        boardScore(BOARD_RESULT, run, STOP_CHANNEL, 0u, 0u);
        break;
    case SJEnum::RUNNING_STOPPED:
        sendScore(cur);
        showArrivedScore(false);
        if (onBoards)
            boardPenaltyAndResult(run, run, STOP_CHANNEL, false);
        break;
    case SJEnum::COUNTDOWN_STOPPED: {
        qint64 now = DateTime::getDateTime();
        penalty = getRunningTime(now, nullptr, false, nullptr);
        sendScore(cur);
        showPenalty(penalty);
        // The first argument tells whether the second phase is meant; the two running countdowns
        // pass it as a constant, while a stopped one has to read it from the run.
        showSetPenalty(getTotalPenalty(cur->getRun() > FIRST_PHASE_LAST_RUN, false));
        if (onBoards)
            boardPenaltyAndResult(run, run, STOP_CHANNEL, false);
        break;
    }
    default:
        // IDLE_COUNTDOWN, IDLE_RUN, IDLE_AND_CONFIRM.
        break;
    }
}

// Adds seconds to the correction of the run. Unlike a penalty, a correction cannot wait for the
// start, so it is ignored while waiting and during the countdowns, and in idle it is taken only
// while phase 1 is edited.
void ShowJumpingThread::onAddTimeCorrection(int seconds, bool refused)
{
    const int current = status;
    const bool editing = uiStatus == SJEnum::STATUS_EDIT_PHASE_1;
    const bool accepted = (current == SJEnum::IDLE && editing) || current == SJEnum::BARRAGE_PAUSE
        || current == SJEnum::HORSE_RUNNING || current == SJEnum::HORSE_RUNNING_1
        || current == SJEnum::HORSE_RUNNING_2 || current == SJEnum::HORSE_ARRIVED
        || current == SJEnum::RUNNING_STOPPED;
    if (!accepted || seconds == 0 || !runningRace || !program || !eventsModel)
        return;
    // Widened before the multiplication, so the product is formed in 64 bits.
    const qint64 ticks = qint64(seconds) * TICKS_PER_SECOND;
    const EventPtr cur = getCurrentStartEvent();
    if (!cur)
        return;
    EventPtr first;
    {
        QMutexLocker lock(&eventsMutex);
        first = phase1StartEvent;
    }
    EventPtr target = editing ? first : cur;
    if (!target)
        return;
    EventsListModelEx::EventChange change;
    // A start without a correction counts as 0: 3 seconds and then 6 leave 9 seconds in ticks.
    change.timeCorrection = target->getTimeCorrection().value_or(0) + ticks;
    eventsModel->modifyEvent(target, change);
    printScoreLine(refused, text(" T.Corr.  "), ticks, runningRace->timePrecision() | SECONDS_FORMAT, 's',
                   runningRace->isOnlySeconds());
    // With this flag on the current start, the correction is stored and printed, but nothing is
    // shown again and the run is not ended.
    if (cur->getFlag() & TIME_LIMIT_BIT)
        return;
    const int run = currentRun();
    switch (current) {
    case SJEnum::IDLE:
        // A correction left above 0 ends the run just as faults do; one taken back to 0 or below
        // does not.
        if (program->isDeletedAfterPhase1 && first && first->getTimeCorrection().value_or(0) > 0)
            endRunAfterPhase1();
        else
            showRecomputedResult(false);
        break;
    case SJEnum::BARRAGE_PAUSE: {
        Result result;
        resultOfRun(int(cur->getBibNumber()), int(cur->getRun()), &penalty, result, nullptr);
        const uint stopPause = runningDisplayboard ? runningDisplayboard->stopPause.load() : 0u;
        const uint lapPause = runningDisplayboard ? runningDisplayboard->lapPause.load() : 0u;
        boardScore(BOARD_RESULT, run - FIRST_PHASE_LAST_RUN, ANY_CHANNEL, stopPause, lapPause);
        operatorAction(0, false, false);
        // The start of phase 1 may be missing here, so it is tested before its correction is read.
        if (program->isDeletedAfterPhase1 && first && first->getTimeCorrection().value_or(0) > 0)
            endRunAfterPhase1();
        break;
    }
    case SJEnum::HORSE_ARRIVED:
        showArrivedScore(true);
        boardScore(BOARD_RESULT, run, STOP_CHANNEL, 0u, 0u);
        break;
    case SJEnum::RUNNING_STOPPED:
        showArrivedScore(false);
        boardScore(BOARD_RESULT, run, STOP_CHANNEL, 0u, 0u);
        break;
    default:
        // The phases running: stored and printed only.
        break;
    }
}

// --- the memo list

bool ShowJumpingThread::memoRun(int index, int &bib, int &run) const
{
    if (!program)
        return false;
    const QVariantList memo = program->memoList();
    // Only an entry of the list, with a run the race can hold, is changed.
    if (index < 0 || index >= memo.size())
        return false;
    const QVariantMap entry = memo.at(index).toMap();
    bool bibRead = false;
    bool runRead = false;
    // Both outputs are written before they are checked, so they count only when true is returned.
    // A failed conversion gives 0, which is why the success flags are kept.
    bib = int(entry.value(QStringLiteral("BibNumber")).toUInt(&bibRead));
    run = int(entry.value(QStringLiteral("Run")).toUInt(&runRead));
    // The limit applies to the number in the entry, before the phase is added: run 99 of phase 2
    // passes and becomes FIRST_PHASE_LAST_RUN + 99.
    if (!bibRead || !runRead || run < 1 || run > LAST_MEMO_RUN)
        return false;
    if (entry.value(QStringLiteral("Phase")).toString() == QLatin1String("2"))
        run += FIRST_PHASE_LAST_RUN;
    return true;
}

// Call it after the event was changed. The result is calculated first, then the ranking and the
// list follow. A run without a stop event has nothing to send, but its result is still printed.
void ShowJumpingThread::memoChanged(int bib, int run)
{
    Result result;
    const EventPtr stop = resultOfRun(bib, run, nullptr, result, nullptr);
    if (rankingsModel)
        rankingsModel->redoRanking(false, false);
    emit program->memoDataChanged();
    if (serial && stop)
        serial->serialOutEvent(false, false, stop, '@', false);
    printRunResult(bib, run);
}

// Replaces the penalty instead of adding to it: 8 entered over a stored 4 leaves 8. A 0 is
// accepted here and clears the faults, while onAddPenalty ignores it.
void ShowJumpingThread::onMemoSetPenalty(const int index, const double value)
{
    // An infinite penalty is no score either, and would overflow its ticks.
    if (!std::isfinite(value) || !eventsModel)
        return;
    int bib = 0;
    int run = 0;
    if (!memoRun(index, bib, run))
        return;
    // memoRun has already added the offset for phase 2, so the search finds the start of the right
    // phase.
    EventPtr start = eventsModel->findStart(QVariant(), bib, run, EventPtr(), false, false);
    if (!start)
        return;
    EventsListModelEx::EventChange change;
    change.penalty = value;
    eventsModel->modifyEvent(start, change);
    // The changed start goes out before memoChanged sends the stop that depends on it.
    if (serial)
        serial->serialOutEvent(true, true, start, '$', false);
    memoChanged(bib, run);
}

// Replaces the correction too, and 0 clears it. The start is not sent here; only the stop goes
// out, through memoChanged.
void ShowJumpingThread::onMemoSetTimeCorrection(const int index, const int seconds)
{
    if (!eventsModel)
        return;
    int bib = 0;
    int run = 0;
    if (!memoRun(index, bib, run))
        return;
    EventPtr start = eventsModel->findStart(QVariant(), bib, run, EventPtr(), false, false);
    if (!start)
        return;
    // As the penalty: on this thread, outside the lock of the rider's events.
    EventsListModelEx::EventChange change;
    change.timeCorrection = qint64(seconds) * TICKS_PER_SECOND;
    eventsModel->modifyEvent(start, change);
    memoChanged(bib, run);
}

void ShowJumpingThread::printRunResult(int bib, int run)
{
    if (!printer)
        return;
    // Held until the slip is complete, including printResult, so that lines of the live rider
    // printed under the same mutex cannot fall into it.
    QMutexLocker lock(&printer->mutex);
    printer->printText(1, PRINT_ATTRIBUTE, QLatin1String(STARS), false);
    printer->printBibNumberLine(uint(bib), uint(run), false, 0, EventPtr(), true);
    printer->printLineFeed(1);
    printResult(bib, run, STOP_CHANNEL, EventPtr(), false);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
