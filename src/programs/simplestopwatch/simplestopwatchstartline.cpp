// The stopwatch's start line: a new run, the resume from a pause, and a
// second start while a run is under way.

#include "programs/simplestopwatch/simplestopwatchthread.h"

#include "app/application.h"
#include "app/msgbox.h"
#include "app/utils.h"
#include "devices/sema.h"
#include "intake/raweventslistmodel.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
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

// 86,400 seconds of 50,000 ticks each. The value does not fit in 32 bits, so products with it must
// stay in qint64.
constexpr qint64 TICKS_PER_DAY = 4320000000LL;

} // namespace

// Gives the start time that is stored in place of the impulse's own. When following the time of
// day it is the impulse's date without its time, so elapsed time equals the time of day. Otherwise
// baseTime is taken off: an impulse at 1,000,000 with a base of 500,000 (10 s) is stored as
// 500,000, and the clock begins at 10 s.
qint64 SimpleStopwatchThread::startTicks(qint64 ticks) const
{
    if (prg->isFollowTimeOfDay)
        return DateTime::getOnlyDate(ticks) * TICKS_PER_DAY;
    return ticks - prg->baseTime;
}

// The semaphore is asked first; an impulse it claims is confirmed and never reaches the run. After
// that the status decides, and both a running and a stopped run lead to secondStart().
void SimpleStopwatchThread::startLineImpulse()
{
    RunningRace *open = race();
    Sema *sema = open->sema;
    if (sema && sema->checkStartEvent(taken.event)) {
        confirmTaken();
        return;
    }
    switch (getStatus()) {
    case SSEnum::RESET_STATE:
        startRun();
        break;
    case SSEnum::PAUSE_STATE:
        resumeRun();
        break;
    default:
        secondStart();
        break;
    }
}

// Settles the bib and run, stores the start, then brings boards, links, page and printer up to
// date. Each early return comes before setStatus(), so the stopwatch stays at reset and the next
// start impulse comes here again.
void SimpleStopwatchThread::startRun()
{
    RunningRace *open = race();
    EventsListModelEx &events = *open->eventsModel;
    const EventPtr impulse = taken.event;
    // A bib of zero means that the impulse carries none, and the current bib is kept.
    if (impulse->getBibNumber() != 0) {
        currentBibNumber = uint(impulse->getBibNumber());
        emit bibNumberChanged(QString::number(currentBibNumber.load()));
    }
    if (!prg->isHandleBibNumber) {
        const uint run = events.getNextRun(currentBibNumber, 1, EventPtr(), NO_CHANNEL);
        // Run 0 means that this bib has no run left. The impulse is skipped and nothing is stored.
        if (run == 0) {
            Utils::showInfoMessage(tr("No trial available!"), NO_RUN_MS, QLatin1String(NO_RUN_COLOR));
            skipTaken();
            return;
        }
        open->setCurrentRun(int(run));
        emit runChanged(QString::number(run));
    } else {
        // Here the run stays and the bib moves: if bibs 5 and 6 already have a start in this run,
        // a current bib of 5 becomes 7.
        while (events.existStart(int(currentBibNumber.load()), int(open->currentRun())))
            ++currentBibNumber;
    }
    open->saveValue(QStringLiteral("CurrentBibNumber"), QString::number(currentBibNumber.load()));

    // The time is corrected before storeEvent(), so the stored start, the links and the printout
    // work from the corrected value.
    impulse->setTicks(startTicks(impulse->getTicks().value()));
    const uint bib = currentBibNumber;
    const uint run = open->currentRun();
    const EventPtr start = events.storeEvent(int(bib), impulse, int(run), START_BIT_FLAG);
    // A refused write told the operator; the input stays for the replay.
    taken.settled = true;
    if (!start)
        return;
    {
        // All three pointers change under one lock, so a thread that holds eventMutex finds the
        // same start in each of them.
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
    printRaceHeader(bib, run, true);
    const bool showStart = prg->isPrintStartTime && !isAnnulled(start);
    emit startTimeChanged(showStart ? DateTime::displayCronoTime(*start->getTicks()) : QString());
    // AUTOMOBILISMO passes true here even when isPrintStartTime is off.
    printStored(start, prg->isPrintStartTime || prg->configuration == SSEnum::AUTOMOBILISMO);
    setStatus(SSEnum::RUNNING_STATE);
}

// Continues a paused run in one of two ways. If nothing but the start was stored, the impulse
// becomes the new start time. Otherwise the stored times stay as they are and tickOffset makes up
// for the pause.
void SimpleStopwatchThread::resumeRun()
{
    RunningRace *open = race();
    EventsListModelEx &events = *open->eventsModel;
    const EventPtr impulse = taken.event;
    EventPtr latest = latestEvent;
    holdLapTimer(latest && (latest->getFlag() & LAP_BIT_FLAG) ? latest : EventPtr());
    // A run paused by a stop returns to STOPPED_STATE, so the next stop impulse counts as a
    // further arrival and not as a lap.
    setStatus(isStop(latest) ? SSEnum::STOPPED_STATE : SSEnum::RUNNING_STATE);

    if (!latest || latest->getLogicalChannel() == Vek3Enum::QSTART) {
        // The start timed again: baseTime is taken off as at a new start.
        impulse->setTicks(startTicks(impulse->getTicks().value()));
        if (latest) {
            // The existing start is changed in place, so the run keeps a single start event; the
            // links then receive it again with its new time.
            EventsListModelEx::EventChange change;
            change.ticks = impulse->getTicks();
            events.modifyEvent(latest, change);
            sendEvent(latest, '0');
        }
        QMutexLocker lock(&eventMutex);
        tickOffset = 0;
    } else {
        QMutexLocker lock(&eventMutex);
        // The offset is the last event's time minus the impulse's, so it is negative after a
        // pause: 5,000,000 - 7,500,000 gives -2,500,000, or -50 s. currentEvent, set by
        // startRun(), stands in when lastEvent is empty.
        const EventPtr from = lastEvent ? lastEvent : currentEvent;
        tickOffset = from->getTicks().value() - impulse->getTicks().value();
    }

    enableRunningTime();
    open->runningTimeFlags[1] = true;
    open->runningTimeFlags[0] = true;
    putBoard(0, RUNNING_TIME, Vek3Enum::QSTART, int(open->displayMode()));
    qint64 offset = 0;
    {
        // Copied under the lock and used after it, so the mutex is not held while printing. A
        // start timed again has offset 0 and prints no pause line.
        QMutexLocker lock(&eventMutex);
        offset = tickOffset;
    }
    if (offset != 0)
        printTextAndTime(tr(" PauseT   "), offset);
}

// Asks the operator what a start during a run means. Any answer but F3 to the first box confirms
// the impulse without storing it and reloads. After F3, F2 moves on to the next competitor, and
// any other key stores the impulse as another competitor's start.
void SimpleStopwatchThread::secondStart()
{
    Application *app = application();
    if (!app) {
        confirmTaken();
        return;
    }
    MsgBox &box = app->messageBox();
    const Qt::Key first = box.show(tr("Event START acquired\nDelete event?"), QString(), tr("Delete"), tr("Manage"));
    if (first != Qt::Key_F3) {
        confirmTaken();
        Utils::postMessage(PROGRAM_QUEUE, RELOAD);
        return;
    }
    const Qt::Key second = box.show(tr("Go to the new race?"), QString(), tr("Yes"), tr("No"));
    if (second != Qt::Key_F2) {
        storeOtherStart();
        return;
    }
    RunningRace *open = race();
    // This must come before currentBibNumber moves on, because the printout is for the competitor
    // whose run is being left.
    if (prg->isPrintAllNetTimesAtStop)
        printAllData(currentBibNumber, open->currentRun(), false, false);
    currentBibNumber = nextBibNumber();
    if (!prg->isHandleBibNumber) {
        // Without a run left the reset tells the operator and takes bib 0.
        const uint run = open->eventsModel->getNextRun(currentBibNumber, 1, EventPtr(), NO_CHANNEL);
        if (run != 0)
            open->setCurrentRun(int(run));
    }
    open->saveValue(QStringLiteral("CurrentBibNumber"), QString::number(currentBibNumber.load()));
    resetStopwatch();
    // The same impulse starts the new competitor on a later pass.
    EventPtr back = taken.event;
    RawEventsListModel::putEventSafe(RawEventsListModel::START_BUFFER, back);
    taken.settled = true;
}

// Stores a start for another competitor while the present run goes on. Bib and run are kept in
// local variables; currentBibNumber, the status and the shared event pointers are left alone, so
// later laps and stops still belong to the running competitor.
void SimpleStopwatchThread::storeOtherStart()
{
    RunningRace *open = race();
    EventsListModelEx &events = *open->eventsModel;
    const EventPtr impulse = taken.event;
    const bool carried = impulse->getBibNumber() != 0;
    uint bib = carried ? uint(impulse->getBibNumber()) : nextBibNumber();
    uint run = open->currentRun();
    // Without bib handling the run is looked up for the bib. With it, a carried bib moves up past
    // those already started in this run, while a bib from nextBibNumber() is used as it comes.
    if (!prg->isHandleBibNumber) {
        run = events.getNextRun(bib, 1, EventPtr(), NO_CHANNEL);
        if (run == 0) {
            Utils::showInfoMessage(tr("No trial available!"), NO_RUN_MS, QLatin1String(NO_RUN_COLOR));
            skipTaken();
            return;
        }
    } else if (carried) {
        while (events.existStart(int(bib), int(run)))
            ++bib;
    }
    impulse->setTicks(startTicks(impulse->getTicks().value()));
    const EventPtr start = events.storeEvent(int(bib), impulse, int(run), START_BIT_FLAG);
    taken.settled = true;
    if (!start)
        return;
    sendEvent(start, '0');
    printRaceHeader(bib, run, true);
    EventPtr current;
    {
        QMutexLocker lock(&eventMutex);
        current = currentEvent;
    }
    // The page shows the start of the current competitor, not of the one just stored.
    emit startTimeChanged(current && current->getTicks() ? DateTime::displayCronoTime(*current->getTicks())
                                                          : QString());
    printStored(start, prg->isPrintStartTime || prg->configuration == SSEnum::AUTOMOBILISMO);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
