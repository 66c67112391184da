// The stopwatch loop: the messages of queue 3, the next competitor, the
// impulse each pass takes and how it is settled, and the outputs the lines
// share (boards, printer, running time, lap hold timer).

#include "programs/simplestopwatch/simplestopwatchthread.h"

#include "app/application.h"
#include "app/queuemessage.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "intake/raweventslistmodel.h"
#include "devices/systemhw.h"
#include "links/veknet.h"
#include "models/eventflags.h"
#include "models/eventslistmodelex.h"
#include "printouts/printer.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/simplestopwatch/simplestopwatchsteps.h"
#include "race/cyclichandlerex.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace StopwatchSteps;

// Each queue message is one pass: handleStopwatchMessage empties taken, acts on the message code
// and empties taken again. For an impulse, takeImpulse pulls the earliest buffered event into
// taken and hands it to the start, lap or stop line by its buffer. Whoever stores, skips or
// confirms the event sets taken.settled, and an event left unsettled is confirmed at the end of
// the pass. The last event and the tick offset are shared state, read under eventMutex. The board
// and printer helpers do nothing when their device is absent.
constexpr int NEXT_COMPETITOR = 2;
constexpr uint PRINT_DATE = 2;
constexpr int IDLE_CHECK_TIMER = 0;

} // namespace

// The order matters: the run is reset or reloaded first, then the waiting inputs are announced
// again, and then the loop starts, so that those inputs are timed against a run that is ready.
void SimpleStopwatchThread::crnSimpleStopwatch()
{
    if (RunningRace *open = race()) {
        if (open->isJustOpened)
            resetStopwatch();
        if (open->isExitProgram())
            reloadStopwatch(false, EventPtr(), false);
    }
    running = true;
    // The inputs that came before this loop ran wait in the buffers unheard.
    RawEventsListModel::resendAllEventsMessages();
    runLoop(
        "Wenlo::Vek3::UI::SimpleStopwatchThread::crnSimpleStopwatch",
        [this](const QueueMessage &message) { handleStopwatchMessage(message); }, [this] { dropFailedImpulse(); });
}

void SimpleStopwatchThread::handleStopwatchMessage(const QueueMessage &message)
{
    taken = TakenImpulse();
    switch (message.code) {
    case NEXT_COMPETITOR:
        // Outside the reset state the request is ignored, so a run under way keeps its competitor.
        if (getStatus() == SSEnum::RESET_STATE)
            nextCompetitor();
        break;
    case EVENT_WAITS:
    // A bare wake-up may find the buffers empty; takeImpulse then returns without touching taken.
    case WAKE_ONLY:
        takeImpulse();
        break;
    case RESET:
        resetStopwatch();
        break;
    case RELOAD:
        // A message without values reloads with a null event and false.
        reloadStopwatch(false, message.value1.value<EventPtr>(), message.value2.isValid() && message.value2.toBool());
        break;
    case ANNULLED:
        renumberAfterAnnulment(message.value1.toLongLong());
        break;
    default:
        break;
    }
    // Every impulse the pass took and kept nowhere is confirmed: the journal
    // forgets it.
    if (taken.event && !taken.settled)
        confirmTaken();
    taken = TakenImpulse();
}

// A pass left by an exception never reaches the clearing at the end of handleStopwatchMessage, so
// taken still holds the impulse here.
void SimpleStopwatchThread::dropFailedImpulse()
{
    if (!taken.event)
        return;
    // Never stored: its journal row stays unconfirmed, so the next opening
    // replays it.
    taken = TakenImpulse();
    Utils::showInfoMessage(tr("A timing input was not stored: it is kept for the next opening of the race"),
                           NO_RUN_MS, QLatin1String(NO_RUN_COLOR));
}

// Returns 0 without a race or its events; takeImpulse reads 0 as no competitor and files impulses
// as skips.
uint SimpleStopwatchThread::nextBibNumber()
{
    RunningRace *open = race();
    EventsListModelEx *events = open ? open->eventsModel : nullptr;
    if (!events)
        return 0;
    const VekNet *net = open->net;
    // The start order is used only when isHandleBibNumber is off and no net is active; a null net
    // counts as inactive.
    const bool useOrder = !prg->isHandleBibNumber && !(net && net->isActive());
    return events->nextStart(true, boost::optional<int>(int(currentBibNumber.load())), false, useOrder, nullptr);
}

void SimpleStopwatchThread::nextCompetitor()
{
    RunningRace *open = race();
    if (!open || !open->eventsModel)
        return;
    currentBibNumber = nextBibNumber();
    if (!prg->isHandleBibNumber) {
        const uint run = open->eventsModel->getNextRun(currentBibNumber, 1, EventPtr(), NO_CHANNEL);
        // With no run left the method ends here, before the signals, the boards and the saved
        // value.
        if (run == 0) {
            Utils::showInfoMessage(tr("No race available!"), NO_RUN_MS, QLatin1String(NO_RUN_COLOR));
            return;
        }
        open->setCurrentRun(int(run));
    }
    emit bibNumberChanged(QString::number(currentBibNumber.load()));
    emit runChanged(QString::number(open->currentRun()));
    // putBoard reads the bib number and the run itself, so both must be set before these calls.
    putBoard(0, BIB_WITHOUT_TIME, NO_CHANNEL, int(open->displayMode()));
    putBoard(1, BIB_WITHOUT_TIME, NO_CHANNEL, int(open->displayMode()));
    open->saveValue(QStringLiteral("CurrentBibNumber"), QString::number(currentBibNumber.load()));
}

void SimpleStopwatchThread::takeImpulse()
{
    EventPtr event;
    const boost::optional<int> buffer = RawEventsListModel::takeEarliestEvent(event);
    if (!buffer || !event)
        return;
    // Filled before any step that can fail, so that the failure path and the confirmation both
    // find the event.
    taken.event = event;
    taken.buffer = *buffer;
    // Kept because setTicksAux below overwrites the value with the tick offset.
    taken.arrivedTicksAux = event->getTicksAux();
    // Come before this loop ran: its passage of the course is chosen now, as
    // the intake chooses it for the others.
    if (event->getFlag() & EventFlags::LINE_UNDECIDED) {
        event->setFlag(event->getFlag() & ~EventFlags::LINE_UNDECIDED);
        if (!assignHippodromeChannel(event)) {
            skipTaken();
            return;
        }
    }
    {
        QMutexLocker lock(&eventMutex);
        event->setTicksAux(tickOffset);
    }

    if (taken.buffer == RawEventsListModel::STOP_BUFFER) {
        EventPtr last;
        {
            QMutexLocker lock(&eventMutex);
            last = lastEvent;
        }
        // The setting counts hundredths, so 150 holds for 1.5 seconds. It is widened to 64 bits
        // before the multiplication, so a long hold does not overflow an int.
        const qint64 hold = qint64(prg->timeLapBlocked.load()) * TICKS_PER_HUNDREDTH;
        // Only a valid lap holds, and only for a hold time: an impulse fed
        // again after its lap was undone is earlier than that lap.
        const bool afterLap = hold > 0 && last && !isAnnulled(last) && last->getLogicalChannel() != 0
            && last->getLogicalChannel() != STOP_CHANNEL;
        const boost::optional<qint64> ticks = event->getTicks();
        // With the last lap at 10000 and a hold of 500, an impulse at 10499 is held and one at
        // 10500 goes on. An impulse without a time, or after a lap without one, is held too.
        const bool held = afterLap && (!ticks || !last->getTicks() || *ticks < *last->getTicks() + hold);
        Application *app = application();
        const SystemHw *hardware = app ? app->systemHw() : nullptr;
        // The drop is left out when the hardware reports its stop hold-off; without an application
        // or hardware object it applies.
        if (held && !(hardware && hardware->getLineStatusStopHoldoff())) {
            // Inside the lap hold: dropped, as the intake's hold-off drops.
            confirmTaken();
            if (app && !app->softwareTimer(IDLE_CHECK_TIMER).isRunning())
                race()->runningTimeFlags[1] = true;
            return;
        }
    }
    // Tested after the hold, so a held impulse is confirmed and never becomes a skip.
    if (currentBibNumber == 0) {
        skipTaken();
        return;
    }
    switch (taken.buffer) {
    case RawEventsListModel::START_BUFFER:
        startLineImpulse();
        break;
    case RawEventsListModel::LAP_BUFFER:
        lapLineImpulse();
        break;
    case RawEventsListModel::STOP_BUFFER:
        stopLineImpulse();
        break;
    default:
        break;
    }
}

// Marks the impulse settled even when there is no race to confirm it with, so the pass does not
// try again.
void SimpleStopwatchThread::confirmTaken()
{
    RunningRace *open = race();
    if (open && open->eventsModel && taken.event)
        open->eventsModel->confirmEvent(taken.event);
    taken.settled = true;
}

// Settles the impulse only if the skip was really added; otherwise the end of the pass confirms
// it.
void SimpleStopwatchThread::skipTaken()
{
    RunningRace *open = race();
    if (open && open->eventsModel && taken.event && open->eventsModel->addSkip(taken.event, int(open->currentRun())))
        taken.settled = true;
}

// --- outputs the lines share

void SimpleStopwatchThread::putBoard(int group, int code, qint64 channel, int mode,
                                     const boost::optional<uint> &stopHold, const boost::optional<uint> &lapHold,
                                     const boost::optional<qint64> &value)
{
    RunningRace *open = race();
    // The pointer is loaded once into a local, so the null check and the call use the same board.
    RunningDisplayboard *board = open ? open->displayboard.load() : nullptr;
    if (!board)
        return;
    board->putCommand(group, code, boost::optional<uint>(currentBibNumber.load()), int(open->currentRun()),
                      int(channel), mode, stopHold, lapHold, value, true);
}

void SimpleStopwatchThread::resetBoardPage(int group)
{
    RunningRace *open = race();
    RunningDisplayboard *board = open ? open->displayboard.load() : nullptr;
    if (!board)
        return;
    // The reset carries the bib and run the board is showing now, which may differ from the
    // current competitor's.
    const RunningDisplayboard::Shown shown = board->shown.get();
    board->putCommand(group, PAGE_RESET, shown.bib, shown.run, NO_CHANNEL, NO_MODE);
}

void SimpleStopwatchThread::showEventOnBoards(const EventPtr &event, bool third, const boost::optional<qint64> &value)
{
    RunningRace *open = race();
    RunningDisplayboard *board = open ? open->displayboard.load() : nullptr;
    if (!board)
        return;
    const int mode = int(open->displayMode());
    // Raw hold values, in hundredths.
    const boost::optional<uint> stopHold(board->stopPause.load() / 2);
    // The stored pause is twice the hundredths: 300 is sent as 150.
    const boost::optional<uint> lapHold(board->lapPause.load() / 2);
    const qint64 channel = event->getLogicalChannel();
    // The steps repeat the same channel, holds and value under different codes; third adds one
    // more.
    putBoard(0, RESULT_SHOWN, channel, mode, stopHold, lapHold, value);
    putBoard(0, RESULT_FOLLOW_UP, channel, mode, stopHold, lapHold, value);
    if (third)
        putBoard(0, RESULT_SECOND_FOLLOW_UP, channel, mode, stopHold, lapHold, value);
}

void SimpleStopwatchThread::printTextAndTime(const QString &text, qint64 ticks)
{
    Application *app = application();
    Printer *printer = app ? app->printer() : nullptr;
    RunningRace *open = race();
    if (!printer || !open)
        return;
    // Held over both calls, so no other holder of this mutex can print between the text and its
    // time.
    QMutexLocker block(&printer->mutex);
    printer->printText(0, 0, text);
    printer->printTime(0, 0, open->timePrecision() | PRINTED_TIME_FORMAT, ticks, 0, 0, true, boost::none);
}

void SimpleStopwatchThread::printStored(const EventPtr &event, bool timeOfDay)
{
    Application *app = application();
    if (Printer *printer = app ? app->printer() : nullptr)
        printer->printEvent(event, 0u, timeOfDay ? PRINT_DATE : 0u);
}

// Needs an open race: its display mode is read without a check once there is a cyclic handler.
void SimpleStopwatchThread::enableRunningTime()
{
    Application *app = application();
    RunningRace *open = race();
    if (CyclicHandlerEx *cyclic = app ? app->cyclicHandler() : nullptr)
        cyclic->enableRunningTimeCyclicEvent(open->displayMode(), false);
}

void SimpleStopwatchThread::holdLapTimerAfter(const EventPtr &event)
{
    // Without a hold time the timer is left alone.
    if (prg->timeLapBlocked == 0)
        return;
    holdLapTimer(event);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
