// The stopwatch's run brought in line with the stored events: the rebuild of
// the run of the current bib and run, the reset for the next competitor, one
// result shown, the current values of a recalled race, and the order of the
// all-data printout.

#include "programs/simplestopwatch/simplestopwatchthread.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "entities/vek3enum.h"
#include "models/eventflagbits.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/result.h"
#include "models/resultslistmodel.h"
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

using namespace EventBits;
using namespace StopwatchSteps;

constexpr int NO_BIB = 64;
constexpr int LAP_SHOWN = 50;

} // namespace

// A result that is not null also shows that prg is set, which lets the callers use prg after
// checking the race alone.
RunningRace *SimpleStopwatchThread::race() const
{
    return prg ? prg->race() : nullptr;
}

// An item of another competitor updates its own result row and is sent, nothing more. Otherwise
// the events of the current bib and run are read again from the start, and from them come the
// result rows, the remembered events, the status, the lap timer and the board.
void SimpleStopwatchThread::reloadStopwatch(bool printAll, const EventPtr &item, bool sendItem)
{
    RunningRace *open = race();
    EventsListModelEx *events = open ? open->eventsModel : nullptr;
    if (!events)
        return;
    ResultsListModel *results = open->resultsModel;
    open->clearIsExitProgramUnless([this] { return gate.isSuspended(); });
    // Bib and run are read once, so that the whole rebuild works on one competitor even if the
    // current bib changes meanwhile.
    const uint bib = currentBibNumber;
    const uint run = open->currentRun();

    EventPtr changed = item;
    if (changed && (changed->getRun() != qint64(run) || changed->getBibNumber() != qint64(bib))) {
        // Another competitor's item: its row and its record only.
        if (isAnnulled(changed)) {
            if (results)
                results->removeByEvent(changed);
            sendEvent(changed, 'a');
        } else {
            if (results)
                results->update(timesOf(*events, changed));
            sendEvent(changed, '0');
        }
        // The running competitor's events, status and display stay as they are.
        return;
    }
    emit runChanged(QString::number(run));
    emit bibNumberChanged(QString::number(bib));
    if (changed && !(changed->getFlag() & START_BIT_FLAG) && isAnnulled(changed)) {
        if (results)
            results->removeByEvent(changed);
        // With the item cleared, the scan below neither sends nor prints it.
        changed.reset();
    }

    // Annulled starts, laps and splits take part in the classification: the
    // exclusion leaves out speed events alone.
    EventInfo info;
    // The search is initialised before its fields are filled in, so that the initialisation cannot
    // undo them.
    events->initSearch(info, false);
    info.bibNumber = bib;
    info.run = run;
    info.excludedFlags = SPEED_BIT_FLAG;
    EventPtr start;
    EventPtr split;
    EventPtr lap;
    EventPtr stop;
    EventPtr latest;
    int stopCount = 0;
    // Walks through the events in the model's order. For starts, splits and laps the last one
    // found wins; for stops the first valid one is kept.
    for (EventPtr hit = events->findNext(info, false); hit; hit = events->findNext(info, false)) {
        const Role role = roleOf(hit->getFlag());
        switch (role) {
        case Role::Start:
            start = hit;
            break;
        case Role::Split:
            split = hit;
            break;
        case Role::Lap:
            lap = hit;
            break;
        case Role::Stop:
            // An annulled stop ends nothing: the run goes on without it.
            if (isAnnulled(hit))
                break;
            // Later valid stops raise the count but do not replace the first. The count is
            // compared with stopTimeAfterArrival below.
            if (!stop)
                stop = hit;
            ++stopCount;
            break;
        case Role::None:
            break;
        }
        // An annulled start, lap or split has been remembered above, but it neither becomes the
        // latest event nor gets a result row.
        if (!isAnnulled(hit)) {
            if (role != Role::Split)
                latest = hit;
            if (role != Role::Start) {
                const Result row = timesOf(*events, hit);
                if (results)
                    results->update(row);
                // The changed item is recognised by its row index and not by its pointer, since
                // the search may deliver another object for the same event.
                if (sendItem && changed && changed->getRowIndex() == hit->getRowIndex()) {
                    sendEvent(hit, '0');
                    if (hit->getRun() == qint64(run) && !prg->isPrintAllNetTimesAtStop)
                        printSplitLine(row, true);
                }
            }
        }
        // Steps past the event just handled; without this the next search would begin at the same
        // event. Null means the end of the model was reached.
        info.current = events->move(hit, 1);
        if (!info.current)
            break;
    }

    {
        // The five events change under one lock, so a reader that takes the lock never sees a mix
        // of the old run and the new.
        QMutexLocker lock(&eventMutex);
        // Taken once: an offset that is already set stays until resetStopwatch puts it back to 0.
        if (tickOffset == 0 && latest && latest->getTicksAux())
            tickOffset = *latest->getTicksAux();
        currentEvent = start;
        splitEvent = split;
        lapEvent = lap;
        lastEvent = stop ? stop : lap;
        latestEvent = latest;
    }
    const bool showStart = prg->isPrintStartTime && start && !isAnnulled(start) && start->getTicks();
    emit startTimeChanged(showStart ? DateTime::displayCronoTime(*start->getTicks()) : QString());

    SSEnum::Status next = start ? SSEnum::RUNNING_STATE : SSEnum::RESET_STATE;
    if (stop) {
        const int pauseAfter = prg->stopTimeAfterArrival;
        // With a setting of 2, one stop gives the stopped state and the second gives the pause.
        // With 0 the run is never paused here, however many stops it has.
        next = pauseAfter != 0 && stopCount >= pauseAfter ? SSEnum::PAUSE_STATE : SSEnum::STOPPED_STATE;
    }
    setStatus(next);
    emitLapNumber();
    // A finished run passes no lap, which ends a hold that is still counting.
    holdLapTimer(stop ? EventPtr() : lap);
    // Comes after setStatus, because the display is chosen by the status just set.
    showRebuiltStatus(printAll, stop ? stop : lap, bool(start));

    if (CyclicHandlerEx *cyclic = application() ? application()->cyclicHandler() : nullptr)
        cyclic->enableRunningTimeCyclicEvent(open->displayMode(), false);
}

// Continues the hold of a lap that may already be some time old. With a hold of 4000 hundredths
// and a lap 15 s ago, 40 s less 15 s leaves 25 s, so the counter is set to 2500.
void SimpleStopwatchThread::holdLapTimer(const EventPtr &lap)
{
    Application *app = application();
    if (!app)
        return;
    TimerSoftware &timer = app->softwareTimer(LAP_HOLD_TIMER);
    const qint64 hold = qint64(prg ? prg->timeLapBlocked.load() : 0) * TICKS_PER_HUNDREDTH;
    const boost::optional<qint64> ticks = lap ? lap->getTicks() : boost::none;
    if (ticks) {
        qint64 now = 0;
        DateTime::currentTicks(now);
        const qint64 elapsed = now - *ticks;
        // At exactly the full hold the lap counts as released, so the counter is not set to a
        // remainder of 0 by that case.
        if (elapsed < hold) {
            timer.counter().set(unsigned((hold - elapsed) / TICKS_PER_HUNDREDTH));
            return;
        }
    }
    // Restarted: the timer's period is the idle value.
    timer.stop();
}

// Uses the race and prg without a check; reloadStopwatch, its caller, has made sure of both.
// Without a board the commands are dropped, while the flags and the signals still take effect.
void SimpleStopwatchThread::showRebuiltStatus(bool printAll, const EventPtr &shown, bool hasStart)
{
    RunningRace *open = race();
    RunningDisplayboard *board = open->displayboard.load();
    const int bib = int(currentBibNumber.load());
    const int run = int(open->currentRun());
    const int mode = int(open->displayMode());
    const auto put = [&](int group, int code, int channel) {
        if (board)
            board->putCommand(group, code, boost::optional<int>(bib), run, channel, mode);
    };
    const uint format = open->timePrecision() | SHOWN_TIME_FORMAT;
    switch (getStatus()) {
    case SSEnum::RESET_STATE:
        // Shows the base time and not zero, so a countdown stands at its full minute before the
        // start.
        emit allTimesChanged(DateTime::displayTime(prg->baseTime, format, open->isOnlySeconds()), QString());
        break;
    case SSEnum::RUNNING_STATE: {
        if (printAll)
            printAllData(uint(bib), uint(run), false, false);
        open->runningTimeFlags[1] = true;
        open->runningTimeFlags[0] = true;
        int lastChannel = 0;
        {
            // Only the channel is copied under the lock; the board command is sent after it is
            // released. Without a last event the channel stays 0.
            QMutexLocker lock(&eventMutex);
            if (lastEvent)
                lastChannel = int(lastEvent->getLogicalChannel());
        }
        put(0, LAP_SHOWN, lastChannel);
        put(0, RUNNING_TIME, Vek3Enum::QSTART);
        break;
    }
    case SSEnum::STOPPED_STATE:
        if (printAll)
            printAllData(uint(bib), uint(run), false, false);
        open->runningTimeFlags[0] = true;
        open->runningTimeFlags[1] = true;
        // After a stop, group 0 shows the result when the board stops at the first arrival;
        // otherwise it goes back to the running time for the competitors still on the way.
        if (board && board->isStopAfterFirstArrival())
            put(0, RESULT_SHOWN, Vek3Enum::QSTOP);
        else
            put(0, RUNNING_TIME, Vek3Enum::QSTART);
        put(1, RUNNING_TIME, Vek3Enum::QSTOP);
        break;
    case SSEnum::PAUSE_STATE: {
        Result row;
        if (shown && open->eventsModel)
            row = timesOf(*open->eventsModel, shown);
        else if (hasStart)
            row.LogicalChannel = Vek3Enum::QSTART;
        open->runningTimeFlags[1] = false;
        open->runningTimeFlags[0] = true;
        // The status is already the pause here, so showResult displays the times and does not
        // write the row to the results model again.
        showResult(row);
        break;
    }
    }
}

// Prepares the program for the next competitor: the old run is cleared from the board, the status
// and the remembered events first, then the new bib and run are settled, stored and sent to the
// board.
void SimpleStopwatchThread::resetStopwatch()
{
    RunningRace *open = race();
    if (!open)
        return;
    open->isJustOpened = false;
    prg->currentLapToBeStop = int(open->lapToBeStop());
    open->saveValue(QStringLiteral("CurrentLapToBeStop"), QString::number(prg->currentLapToBeStop.load()));
    clearRunningTime();
    RunningDisplayboard *board = open->displayboard.load();
    if (board) {
        // A copy of what the board shows at the moment. The page is reset for that bib and run,
        // because the current bib may already be the next competitor's.
        const RunningDisplayboard::Shown shown = board->shown.get();
        board->putCommand(1, PAGE_RESET, shown.bib, shown.run, NO_CHANNEL, NO_MODE);
        board->putCommand(0, NO_BIB, boost::optional<int>(0), 0, NO_CHANNEL, NO_MODE);
        board->putCommand(1, NO_BIB, boost::optional<int>(0), 0, NO_CHANNEL, NO_MODE);
    }
    setStatus(SSEnum::RESET_STATE);
    holdLapTimer(EventPtr());
    open->runningTimeFlags[1] = true;
    {
        QMutexLocker lock(&eventMutex);
        currentEvent.reset();
        lastEvent.reset();
        lapEvent.reset();
        splitEvent.reset();
        latestEvent.reset();
        // Back to 0, so that the next rebuild may take the offset from its latest event.
        tickOffset = 0;
    }
    const uint format = open->timePrecision() | SHOWN_TIME_FORMAT;
    emit startTimeChanged(QString());
    emit allTimesChanged(DateTime::displayTime(prg->baseTime, format, open->isOnlySeconds()), QString());
    emit bibNumberChanged(QString::number(currentBibNumber.load()));
    emit runChanged(QString::number(open->currentRun()));
    emit lapNumberChanged(QStringLiteral("0"), QString::number(open->lapToBeStop()));

    if (currentBibNumber == 0) {
        emit runChanged(QString());
    } else if (!prg->isHandleBibNumber) {
        EventsListModelEx *events = open->eventsModel;
        // Without an events model the result is 0 as well, so that case ends in the same message
        // as a competitor with no run left.
        const uint next = events ? events->getNextRun(currentBibNumber, 1, EventPtr(), NO_CHANNEL) : 0;
        if (next != 0) {
            open->setCurrentRun(int(next));
        } else {
            Utils::showInfoMessage(tr("No race available!"), NO_RUN_MS, QLatin1String(NO_RUN_COLOR));
            // Cleared before the value is stored and sent below, so the saved bib and the board
            // agree with the program.
            currentBibNumber = 0;
        }
        emit runChanged(QString::number(open->currentRun()));
    }
    open->saveValue(QStringLiteral("CurrentBibNumber"), QString::number(currentBibNumber.load()));
    if (board) {
        const boost::optional<int> bib(int(currentBibNumber.load()));
        const int run = int(open->currentRun());
        board->putCommand(0, BIB_WITHOUT_TIME, bib, run, NO_CHANNEL, int(open->displayMode()));
        board->putCommand(1, BIB_WITHOUT_TIME, bib, run, NO_CHANNEL, int(open->displayMode()));
    }
}

// What happens depends on channel and status. A start clears both times, and a row without a
// channel changes no time. In the pause the times are shown alone; in other states the row also
// goes into the results model.
void SimpleStopwatchThread::showResult(const Result &row)
{
    RunningRace *open = race();
    if (!open)
        return;
    const uint format = open->timePrecision() | SHOWN_TIME_FORMAT;
    const bool onlySeconds = open->isOnlySeconds();
    const auto showTimes = [&] {
        if (row.RunTime)
            emit timeChanged(DateTime::displayTime(*row.RunTime, format, onlySeconds));
        // A QRANK_SQ row leaves the lap time on display untouched. For other rows a missing lap
        // time clears it.
        if (!(row.Flag & Vek3Enum::QRANK_SQ))
            emit lapTimeChanged(row.LapTime ? DateTime::displayTime(*row.LapTime, format, onlySeconds) : QString());
    };
    if (row.LogicalChannel == Vek3Enum::QSTART) {
        emit allTimesChanged(QString(), QString());
    } else if (row.LogicalChannel != Vek3Enum::QNO_LOGICAL_CHANNEL) {
        if (getStatus() == SSEnum::PAUSE_STATE) {
            showTimes();
        } else {
            if (open->resultsModel)
                open->resultsModel->update(row);
            // Outside the reset state the times are not emitted here; a stop is announced through
            // addedNewStop instead.
            if (getStatus() == SSEnum::RESET_STATE)
                showTimes();
            else if (row.LogicalChannel == Vek3Enum::QSTOP)
                emit prg->addedNewStop();
        }
    }
    emitLapNumber();
}

// Reads back the bib and the lap to stop at under the keys that resetStopwatch writes, so a
// recalled race continues with the same competitor.
void SimpleStopwatchThread::loadCurrentValues()
{
    RunningRace *open = race();
    if (!open)
        return;
    const QVariant idRace = open->getIdRace();
    currentBibNumber = open->loadUIntValue(idRace, QStringLiteral("CurrentBibNumber"), 1);
    open->restoreCurrentRun(open->loadUIntValue(idRace, QStringLiteral("CurrentRun"), 1));
    prg->currentLapToBeStop = open->loadIntValue(idRace, QStringLiteral("CurrentLapToBeStop"), 1);
}

bool SimpleStopwatchThread::isResultEarlier(const Result &a, const Result &b)
{
    // Rows without an event come first, equal among themselves: a strict
    // weak order, as std::sort needs.
    if (!a.event || !b.event)
        return !a.event && b.event;
    const boost::optional<qint64> ta = a.event->getTicks();
    const boost::optional<qint64> tb = b.event->getTicks();
    // Rows without a time come before rows with one, and the rest follow by time: no time, then
    // 50000, then 100000 ticks.
    if (ta != tb)
        return !ta || (tb && *ta < *tb);
    // Equal times fall back to the row index. std::sort does not keep equal elements in order, so
    // without this two events of the same tick could change places between printouts.
    return a.event->getRowIndex() < b.event->getRowIndex();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
