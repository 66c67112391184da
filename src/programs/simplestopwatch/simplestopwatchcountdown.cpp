// The countdown loop: a trial counted down from the duration (-baseTime).
// The start's Ticks hold the zero moment; the paused time is tickOffset, so
// a resume leaves the start alone and a restart moves the zero moment.

#include "programs/simplestopwatch/simplestopwatchthread.h"

#include "app/application.h"
#include "app/queuemessage.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "app/msgbox.h"
#include "race/cyclichandlerex.h"
#include "intake/raweventslistmodel.h"
#include "models/eventflagbits.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/resultslistmodel.h"
#include "printouts/printer.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/simplestopwatch/simplestopwatchsteps.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace StopwatchSteps;
using namespace EventBits;

constexpr int NEXT_TRIAL = 2;
constexpr int NEW_BIB = 64;
constexpr qint64 ANNULLED_MASK = 32;
// 48 contains the 32 of ANNULLED_MASK and one more bit, 16, so a reload passes over more events
// than the stop search in resumeCountdown does.
constexpr qint64 RELOAD_EXCLUDED = 48;
constexpr int LARGE_LINE_END = 1;

} // namespace

// The two pending flags are handled before the loop takes its first message, the reset first, so a
// reload after it rebuilds state that was just cleared.
void SimpleStopwatchThread::crnCountdown()
{
    if (RunningRace *open = race()) {
        if (open->isJustOpened)
            resetCountdown();
        if (open->isExitProgram())
            reloadCountdown();
    }
    runLoop(
        "Wenlo::Vek3::UI::SimpleStopwatchThread::crnCountdown",
        [this](const QueueMessage &message) { handleCountdownMessage(message); }, [this] { dropFailedImpulse(); });
}

// Runs one message from start to end. The input that takeCountdownInput puts in taken belongs to
// this message alone; a branch that stores it sets settled, and whatever is left unsettled is
// closed below.
void SimpleStopwatchThread::handleCountdownMessage(const QueueMessage &message)
{
    taken = TakenImpulse();
    switch (message.code) {
    case NEXT_TRIAL:
        // A running or stopped trial ignores the request, so its bib cannot change under it.
        if (getStatus() == SSEnum::RESET_STATE)
            nextCountdownTrial();
        break;
    case EVENT_WAITS:
    case WAKE_ONLY:
        takeCountdownInput();
        break;
    case RESET:
        resetCountdown();
        break;
    case RELOAD:
        reloadCountdown();
        break;
    default:
        break;
    }
    // Whatever the input's handling, the journal forgets it now; an input
    // that times nothing is kept as a skip.
    if (taken.event && !taken.settled)
        skipTaken();
    // Tested again instead of chained with an else, so the confirmation goes by the state that
    // skipTaken leaves.
    if (taken.event && !taken.settled)
        confirmTaken();
    taken = TakenImpulse();
}

// Moves to the following bib only once a run for it is known. With bib 7 current it asks for 8; if
// the answer is 0, bib 7 and its run stay as they were.
void SimpleStopwatchThread::nextCountdownTrial()
{
    RunningRace *open = race();
    if (!open || !open->eventsModel)
        return;
    const uint bib = currentBibNumber + 1;
    const uint run = open->eventsModel->getNextRun(bib, 1, EventPtr(), NO_CHANNEL);
    if (run == 0) {
        // The worker goes on: nothing else would time until a reopening.
        Utils::showInfoMessage(tr("No race available!"), NO_RUN_MS, QLatin1String(NO_RUN_COLOR));
        return;
    }
    currentBibNumber = bib;
    open->setCurrentRun(int(run));
    emit bibNumberChanged(QString::number(bib));
    putBoard(0, BIB_WITHOUT_TIME, NO_CHANNEL, int(open->displayMode()));
    open->saveValue(QStringLiteral("CurrentBibNumber"), QString::number(bib));
}

// Takes one input from the intake and picks the step from its buffer and the present status.
// Combinations without a branch, such as a stop while reset, leave the input unsettled, and
// handleCountdownMessage closes it as a skip.
void SimpleStopwatchThread::takeCountdownInput()
{
    EventPtr event;
    const boost::optional<int> buffer = RawEventsListModel::takeEarliestEvent(event);
    if (!buffer || !event)
        return;
    taken.event = event;
    taken.buffer = *buffer;
    // Kept because the next step overwrites TicksAux; secondCountdownStart needs the arrived value
    // when it hands the input back.
    taken.arrivedTicksAux = event->getTicksAux();
    {
        QMutexLocker lock(&eventMutex);
        // Stamps the pause total of this moment on the input. Once stored, it lets reloadCountdown
        // recover tickOffset from the latest event.
        event->setTicksAux(tickOffset);
    }
    // Bib 0 means that no trial is chosen, so the input is dropped here, after taken is filled,
    // and still gets closed by the handler.
    if (currentBibNumber == 0)
        return;
    const SSEnum::Status now = getStatus();
    switch (taken.buffer) {
    case RawEventsListModel::START_BUFFER:
        if (now == SSEnum::RESET_STATE)
            startCountdown();
        else if (now == SSEnum::RUNNING_STATE)
            secondCountdownStart();
        else if (now == SSEnum::STOPPED_STATE)
            resumeCountdown();
        break;
    case RawEventsListModel::STOP_BUFFER:
        if (now == SSEnum::RUNNING_STATE)
            stopCountdown();
        break;
    case RawEventsListModel::LAP_BUFFER:
        // Before a start there is nothing to restart, and the lap input only switches the running
        // time flags off. In the other states it gives the trial its full duration again.
        if (now == SSEnum::RESET_STATE) {
            race()->runningTimeFlags[0] = false;
            race()->runningTimeFlags[1] = false;
        } else {
            restartCountdown();
        }
        break;
    default:
        break;
    }
}

// Negative before the zero moment and positive after it, with pauses taken out. With a start whose
// Ticks are 160000, an input at 130000 gives -30000; after a pause of 5000 the same -30000 is
// reached at 135000. Takes eventMutex itself and gives 0 when there is no start.
qint64 SimpleStopwatchThread::countdownValue(qint64 ticks) const
{
    QMutexLocker lock(&eventMutex);
    if (!currentEvent || !currentEvent->getTicks())
        return 0;
    const qint64 startOffset = currentEvent->getTicksAux().value_or(0);
    return ticks - *currentEvent->getTicks() - (tickOffset - startOffset);
}

// Expects the reset state and a bib other than 0, which takeCountdownInput has checked. A bib
// carried by the input replaces the current one, provided a run is free for it; otherwise it
// returns with the input unsettled and the status unchanged.
void SimpleStopwatchThread::startCountdown()
{
    RunningRace *open = race();
    EventsListModelEx &events = *open->eventsModel;
    const EventPtr input = taken.event;
    if (input->getBibNumber() != 0) {
        const uint run = events.getNextRun(uint(input->getBibNumber()), 1, EventPtr(), NO_CHANNEL);
        if (run == 0) {
            Utils::showInfoMessage(tr("No trial available!"), NO_RUN_MS, QLatin1String(NO_RUN_COLOR));
            return;
        }
        open->setCurrentRun(int(run));
        currentBibNumber = uint(input->getBibNumber());
        emit bibNumberChanged(QString::number(currentBibNumber.load()));
        emit runChanged(QString::number(run));
        open->saveValue(QStringLiteral("CurrentBibNumber"), QString::number(currentBibNumber.load()));
    }
    // Turns the input's own time into the zero moment. With baseTime -60000, an input at 100000 is
    // stored as 160000, so countdownValue begins at -60000. This must come before storeEvent,
    // which gets the changed Ticks.
    input->setTicks(*input->getTicks() - prg->baseTime);
    const uint bib = currentBibNumber;
    const uint run = open->currentRun();
    const EventPtr start = events.storeEvent(int(bib), input, int(run), START_BIT_FLAG);
    // A refused write told the operator; the input stays for the replay.
    taken.settled = true;
    // The status is still reset here, so a later start input can try the same trial again.
    if (!start)
        return;
    {
        // The three pointers change under one lock, so a reader holding eventMutex sees either
        // none or all of them set.
        QMutexLocker lock(&eventMutex);
        latestEvent = start;
        lastEvent = start;
        currentEvent = start;
    }
    enableRunningTime();
    open->runningTimeFlags[0] = true;
    open->runningTimeFlags[1] = true;
    putBoard(0, RUNNING_TIME, NO_CHANNEL, int(open->displayMode()));
    sendEvent(start, '0');
    if (Printer *printer = application() ? application()->printer() : nullptr) {
        // Holds the printer over both header pieces, so that no other holder of this mutex prints
        // between the stars and the number. The lock ends with this block, before printStored.
        QMutexLocker block(&printer->mutex);
        printer->printText(1, 2, QLatin1String(HEADER_STARS));
        const QByteArray line = (tr("N %-5.1u ", "Number") + QStringLiteral("\r\n")).toLatin1();
        printer->printFormattedText(0, 0, line.constData(), bib);
    }
    printStored(start, prg->isPrintStartTime);
    setStatus(SSEnum::RUNNING_STATE);
}

// A start while the trial runs is put to the operator. F3 moves on to the next bib and uses this
// same input as its start; any other answer confirms the input and posts a reload, which rebuilds
// the trial from its stored events.
void SimpleStopwatchThread::secondCountdownStart()
{
    Application *app = application();
    if (!app)
        return;
    const Qt::Key answer =
        app->messageBox().show(tr("Event START acquired\nDelete event?"), QString(), tr("Delete"), tr("Manage"));
    if (answer != Qt::Key_F3) {
        confirmTaken();
        Utils::postMessage(PROGRAM_QUEUE, RELOAD);
        return;
    }
    RunningRace *open = race();
    const uint bib = currentBibNumber + 1;
    currentBibNumber = bib;
    open->setCurrentRun(int(open->eventsModel->getNextRun(bib, 1, EventPtr(), NO_CHANNEL)));
    open->saveValue(QStringLiteral("CurrentBibNumber"), QString::number(bib));
    // Must come before the input is pushed back: only in the reset state does a start input lead
    // to startCountdown, and the pause total has to be 0 again for the new trial.
    resetCountdown();
    // The input starts the new trial at the next code 11; its journal row
    // stays unconfirmed until then.
    EventPtr input = taken.event;
    input->setTicksAux(taken.arrivedTicksAux);
    RawEventsListModel::pushEventSafe(RawEventsListModel::START_BUFFER, input);
    // Emptied so that handleCountdownMessage neither skips nor confirms an input that is waiting
    // in the buffer again.
    taken = TakenImpulse();
}

// Does nothing without a display board. stopCountdown calls it with no value right after the stop
// is stored, and once more with the stop's Aux when the next trial is to follow.
void SimpleStopwatchThread::showStopOnBoards(const EventPtr &stop, const boost::optional<qint64> &value)
{
    RunningRace *open = race();
    RunningDisplayboard *board = open ? open->displayboard.load() : nullptr;
    if (!board)
        return;
    putBoard(0, RESULT_SHOWN, stop->getLogicalChannel(), int(open->displayMode()),
             boost::optional<uint>(board->stopPause.load() / 2), boost::optional<uint>(board->lapPause.load() / 2),
             value);
}

// Stores the stop, shows and prints the result, then either stays in the stopped state, where a
// further start input resumes the trial, or prepares the next bib, depending on
// isNewRaceAfterStop.
void SimpleStopwatchThread::stopCountdown()
{
    RunningRace *open = race();
    EventsListModelEx &events = *open->eventsModel;
    const EventPtr input = taken.event;
    // A stop after zero of a single countdown is late; the one made at zero
    // (physical channel 0) always stops. Without a duration there is no zero.
    if (prg->isSingleCountdown && prg->baseTime < 0 && input->getPhysicalChannel() != 0
        && countdownValue(*input->getTicks()) > 0)
        return;
    if (CyclicHandlerEx *cyclic = application() ? application()->cyclicHandler() : nullptr)
        cyclic->stopRunningTime();
    input->setAux(qint64(1));
    // resumeCountdown looks for the stop by this channel, so it has to be set before the event is
    // stored.
    input->setLogicalChannel(STOP_CHANNEL);
    const EventPtr stop =
        events.storeEvent(int(currentBibNumber.load()), input, int(open->currentRun()), STOP_BIT_FLAG);
    taken.settled = true;
    if (!stop)
        return;
    {
        QMutexLocker lock(&eventMutex);
        latestEvent = stop;
    }
    // Clears the page before the result is put on it.
    resetBoardPage(0);
    showStopOnBoards(stop, boost::none);
    setStatus(SSEnum::STOPPED_STATE);
    {
        QMutexLocker lock(&eventMutex);
        lastEvent = stop;
    }
    sendEvent(stop, '0');
    const Result row = timesOf(events, stop);
    if (!prg->isNewRaceAfterStop) {
        showResultTime(row);
        printStored(stop);
        printCountdownSplit(row);
        return;
    }
    showStopOnBoards(stop, stop->getAux());
    printStored(stop);
    printCountdownSplit(row);
    // Bib and run move on only after the result of the finished trial has been shown and printed.
    const uint bib = currentBibNumber + 1;
    currentBibNumber = bib;
    open->setCurrentRun(int(events.getNextRun(bib, 1, EventPtr(), NO_CHANNEL)));
    // The reset is posted, not called, so it runs as a message of its own after this input is
    // closed. It asks for the run again and deals with the case that there is none.
    Utils::postMessage(PROGRAM_QUEUE, RESET);
    open->saveValue(QStringLiteral("CurrentBibNumber"), QString::number(bib));
}

// Continues a stopped trial by adding the time since the stop to tickOffset. The start event is
// not touched; the input is stored as an auxiliary event carrying the new total.
void SimpleStopwatchThread::resumeCountdown()
{
    RunningRace *open = race();
    EventsListModelEx &events = *open->eventsModel;
    const EventPtr input = taken.event;
    EventInfo info;
    events.initSearch(info, true);
    info.bibNumber = currentBibNumber;
    info.run = open->currentRun();
    info.logicalChannel = STOP_CHANNEL;
    info.excludedFlags = ANNULLED_MASK;
    EventPtr stop = events.findNext(info, false);
    qint64 pause = 0;
    if (stop) {
        EventsListModelEx::EventChange change;
        // Takes the stop off STOP_CHANNEL, so that the search of a later resume finds the newer
        // stop and not this one. Its flag stays, which is why reloadCountdown needs the auxiliary
        // event to see that the trial went on.
        change.logicalChannel = qint64(Vek3Enum::QAUX);
        events.modifyEvent(stop, change);
        // A stop at 130000 and a resume at 135000 give a pause of 5000. A stop without Ticks falls
        // back to the input's own time and gives 0.
        pause = *input->getTicks() - stop->getTicks().value_or(*input->getTicks());
    }
    qint64 offset = 0;
    {
        QMutexLocker lock(&eventMutex);
        // Pauses add up: one of 5000 and a later one of 3000 leave 8000.
        tickOffset += pause;
        offset = tickOffset;
    }
    input->setLogicalChannel(Vek3Enum::QAUX);
    // Replaces the total stamped by takeCountdownInput, which did not yet include this pause; a
    // reload would otherwise lose it.
    input->setTicksAux(offset);
    events.storeEvent(int(currentBibNumber.load()), input, int(open->currentRun()), AUX_BIT_FLAG);
    taken.settled = true;
    setStatus(SSEnum::RUNNING_STATE);
    enableRunningTime();
    open->runningTimeFlags[1] = true;
    open->runningTimeFlags[0] = true;
    putBoard(0, RUNNING_TIME, Vek3Enum::QSTART, int(open->displayMode()));
    if (pause != 0)
        printTextAndTime(tr("   PAUSE  "), pause);
}

// Gives the trial its full duration again by moving the stored start. The lap input itself is not
// stored or settled, so handleCountdownMessage closes it as a skip.
void SimpleStopwatchThread::restartCountdown()
{
    RunningRace *open = race();
    EventsListModelEx &events = *open->eventsModel;
    const EventPtr input = taken.event;
    open->runningTimeFlags[0] = true;
    EventPtr start;
    qint64 offset = 0;
    {
        QMutexLocker lock(&eventMutex);
        start = currentEvent;
        offset = tickOffset;
    }
    if (!start)
        return;
    // The full duration again from the input: the zero moment is the input
    // plus the duration, less the pause so far.
    const qint64 zero = *input->getTicks() - offset - prg->baseTime;
    // Old zero minus new zero, printed below as the RESET time; a start without Ticks gives 0.
    const qint64 difference = start->getTicks().value_or(zero) - zero;
    EventsListModelEx::EventChange change;
    change.ticks = zero;
    // No lock across the write: the events model answers on its own thread.
    events.modifyEvent(start, change);
    {
        QMutexLocker lock(&eventMutex);
        // Set again from the pointer used in the write, so that countdownValue measures from the
        // moved zero.
        currentEvent = start;
    }
    enableRunningTime();
    resetBoardPage(0);
    putBoard(0, RUNNING_TIME, NO_CHANNEL, int(open->displayMode()));
    open->runningTimeFlags[1] = true;
    sendEvent(start, '0');
    printTextAndTime(tr("   RESET  "), difference);
    printStored(start);
}

// Returns to the state before a start while keeping the current bib, for which it looks up a run.
// Runs on opening, on a RESET message and before a second start is handed back.
void SimpleStopwatchThread::resetCountdown()
{
    RunningRace *open = race();
    if (!open)
        return;
    open->isJustOpened = false;
    clearRunningTime();
    if (RunningDisplayboard *board = open->displayboard.load())
        board->putCommand(0, NEW_BIB, boost::optional<int>(0), 0, NO_CHANNEL, NO_MODE);
    setStatus(SSEnum::RESET_STATE);
    {
        QMutexLocker lock(&eventMutex);
        // Start and pause total are cleared under one lock: countdownValue reads both, and an old
        // start with a new offset would give a wrong time.
        currentEvent.reset();
        lastEvent.reset();
        lapEvent.reset();
        splitEvent.reset();
        latestEvent.reset();
        tickOffset = 0;
    }
    // Before the start the display shows the full duration, as the negative baseTime.
    emit timeChanged(DateTime::displayTime(prg->baseTime, open->timePrecision() | SHOWN_TIME_FORMAT));
    emit bibNumberChanged(QString::number(currentBibNumber.load()));
    if (currentBibNumber != 0) {
        // A race without an events model is treated like one without a free run.
        const uint run = open->eventsModel ? open->eventsModel->getNextRun(currentBibNumber, 1, EventPtr(), NO_CHANNEL) : 0;
        if (run != 0) {
            open->setCurrentRun(int(run));
        } else {
            Utils::showInfoMessage(tr("No race available!"), NO_RUN_MS, QLatin1String(NO_RUN_COLOR));
            // With bib 0 takeCountdownInput times nothing; the next NEXT_TRIAL then asks for bib
            // 1.
            currentBibNumber = 0;
        }
        emit runChanged(QString::number(open->currentRun()));
    } else {
        emit runChanged(QString());
    }
    // Saved after the fallback above, so the stored bib is the one really in use.
    open->saveValue(QStringLiteral("CurrentBibNumber"), QString::number(currentBibNumber.load()));
    open->saveValue(QStringLiteral("CurrentRun"), QString::number(open->currentRun()));
    putBoard(0, BIB_WITHOUT_TIME, NO_CHANNEL, int(open->displayMode()));
}

// Rebuilds status, pause total and displays from the stored events of the current bib and run,
// without writing any event.
void SimpleStopwatchThread::reloadCountdown()
{
    RunningRace *open = race();
    if (!open || !open->eventsModel)
        return;
    EventsListModelEx &events = *open->eventsModel;
    open->clearIsExitProgramUnless([this] { return gate.isSuspended(); });
    emit bibNumberChanged(QString::number(currentBibNumber.load()));
    clearRunningTime();
    EventPtr start;
    EventPtr stop;
    EventPtr latest;
    EventInfo info;
    events.initSearch(info, false);
    info.bibNumber = currentBibNumber;
    info.run = open->currentRun();
    info.excludedFlags = RELOAD_EXCLUDED;
    // The last event of each kind wins. Start, stop, resume ends without a stop and so as running;
    // a second stop after the resume makes it stopped again.
    for (EventPtr hit = events.findNext(info, false); hit; hit = events.findNext(info, false)) {
        if (hit->getFlag() & START_BIT_FLAG)
            start = hit;
        else if (hit->getFlag() & STOP_BIT_FLAG)
            stop = hit;
        // A resume after the stop: the trial runs again.
        else if (hit->getFlag() & AUX_BIT_FLAG)
            stop.reset();
        latest = hit;
        // Steps past the hit before the next search; no further row ends the loop.
        info.current = events.move(hit, 1);
        if (!info.current)
            break;
    }
    {
        QMutexLocker lock(&eventMutex);
        // Stored inputs carry the pause total of their moment, so the latest one holds the current
        // total. Without events it is 0.
        tickOffset = latest ? latest->getTicksAux().value_or(0) : 0;
        currentEvent = start;
        lastEvent = latest;
        latestEvent = latest;
    }
    // Tested before the start, because a stopped trial has both.
    if (stop) {
        setStatus(SSEnum::STOPPED_STATE);
        const Result row = timesOf(events, latest);
        open->runningTimeFlags[1] = false;
        open->runningTimeFlags[0] = false;
        showResultTime(row);
        putBoard(0, RESULT_SHOWN, STOP_CHANNEL, int(open->displayMode()));
    } else if (start) {
        setStatus(SSEnum::RUNNING_STATE);
        open->runningTimeFlags[1] = true;
        open->runningTimeFlags[0] = true;
        putBoard(0, RUNNING_TIME, Vek3Enum::QSTART, int(open->displayMode()));
    } else {
        setStatus(SSEnum::RESET_STATE);
        emit timeChanged(DateTime::displayTime(prg->baseTime, open->timePrecision() | SHOWN_TIME_FORMAT));
    }
    enableRunningTime();
}

// A row on the start channel shows the full duration; a row without a run time leaves the display
// as it is.
void SimpleStopwatchThread::showResultTime(const Result &row)
{
    RunningRace *open = race();
    const uint format = open->timePrecision() | SHOWN_TIME_FORMAT;
    if (row.LogicalChannel == Vek3Enum::QSTART)
        emit timeChanged(DateTime::displayTime(prg->baseTime, format));
    else if (row.RunTime)
        emit timeChanged(DateTime::displayTime(*row.RunTime, format));
}

// Prints the run time as a split, and nothing when the row has none.
void SimpleStopwatchThread::printCountdownSplit(const Result &row)
{
    if (!row.RunTime)
        return;
    Printer *printer = application() ? application()->printer() : nullptr;
    if (!printer)
        return;
    qint64 ticks = *row.RunTime;
    const qint64 duration = -prg->baseTime;
    // A repeating countdown's time within its period.
    if (duration > 0) {
        // With a duration of 60000, 150000 becomes 30000, while 120000 stops at 60000: a full
        // period is not reduced to 0. Times of 0 or less pass unchanged.
        while (ticks > duration)
            ticks -= duration;
    }
    // Held until the line end is printed, so the pieces of this line stay together.
    QMutexLocker block(&printer->mutex);
    printer->printText(0, 0, tr("   SPLIT  "));
    printer->printTime(1, 2, race()->timePrecision() | PRINTED_TIME_FORMAT, ticks, 0, 0, false, boost::none);
    printer->printDayOffsetAndLineEnd(ticks, LARGE_LINE_END);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
