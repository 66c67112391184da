// SwimmingThread: moving to another trial (the next heat, or one the
// operator types) and a start recovered from an event the operator picks in
// the events list. Both change the current trial with the loop paused.

#include "programs/swimming/swimmingthread.h"

#include "app/application.h"
#include "app/msgbox.h"
#include "app/programpause.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "entities/vek3enum.h"
#include "links/serial.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "models/resultslistmodel.h"
#include "printouts/printer.h"
#include "programs/swimming/prgswimming.h"
#include "programs/swimming/swimmingflags.h"
#include "race/cyclichandlerex.h"
#include "race/datetime.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace SwimmingFlags;

namespace {

// Key under which the cyclic handler knows the task that is stopped when the trial memory is full.
constexpr int DISPLAY_TASK_ENTRY = 7;
constexpr unsigned long LEAVE_PAUSE_MS = 100;
// One past the last index of the trial table. It is never used as an index: reaching it means that
// no unused trial was found.
constexpr int NO_TRIAL_LEFT = SwimmingThread::TRIALS;
// Highest bib number for which a lane without FLAG_LANE_ABITATA still has its start sent on the
// serial line.
constexpr uint MAX_ATHLETE = 29999;
constexpr uint START_PRINT_CODE = 13;

bool sure(const QString &question)
{
    return SwimmingThread::askOperator(question);
}

} // namespace

// Moves the worker to trial newRun, where 0 asks for the next unused one and TRIALS takes the
// memory-full path directly. The old trial is left first: time stopped, board cleared, loop
// paused, pending start and leader dropped. Then the new one is prepared, made current and shown
// as started or waiting, and the loop resumes. With force the same-trial and "not terminated"
// checks are skipped, so n may equal the current trial.
void SwimmingThread::setTrial(int newRun, bool showRaceConfigMenu, bool force)
{
    if (newRun < 0 || newRun > TRIALS)
        return;
    const int old = currentRun();
    int n = newRun;
    if (!force) {
        if (n == old)
            return;
        if (!(trial(old).raceFlags & SWEnum::FLAG_RACE_PRINTED) && !isRowing() && !sure(tr("Heat not terminated")))
            return;
    }
    // The search runs down from the top to the highest trial no longer marked ready and takes the
    // one after it. With 1 to 4 used, highest is 4 and n becomes 5; with none used, highest stays
    // 0 and n becomes 1.
    if (n == 0) {
        int highest = 0;
        {
            // The table is read directly here, so the lock is held for both searches. Its block
            // ends before any message or question, so the table is not locked while the operator
            // reads.
            QMutexLocker lock(&tableMutex);
            for (int t = TRIALS - 1; t >= 1 && highest == 0; --t) {
                if (!(trials->at(std::size_t(t)).raceFlags & SWEnum::FLAG_RACE_READY))
                    highest = t;
            }
            n = highest + 1;
            // The last trial is used, so the lowest ready one in a gap is taken instead. If there
            // is no gap, n stays NO_TRIAL_LEFT and the memory-full branch below runs.
            if (n == NO_TRIAL_LEFT) {
                for (int t = 1; t < TRIALS; ++t) {
                    if (trials->at(std::size_t(t)).raceFlags & SWEnum::FLAG_RACE_READY) {
                        n = t;
                        break;
                    }
                }
            }
        }
        // The search came back to the current trial, which is itself still unused, so there is
        // nothing to move on to. This applies with force as well.
        if (n == old) {
            Utils::showInfoMessage(tr("Can't set a new race, because this is not started!"), 3000,
                                   QStringLiteral("#007743"));
            return;
        }
    }
    bool memoryFull = false;
    if (n == NO_TRIAL_LEFT) {
        if (runningRace)
            runningRace->runningTimeFlags[0] = false;
        if (cyclicHandler)
            cyclicHandler->stopCyclicEvent(DISPLAY_TASK_ENTRY);
        if (!sure(tr("Attention: Race memory full. Delete last run")))
            return;
        if (eventsModel) {
            EventInfo info;
            eventsModel->initSearch(info, false);
            info.run = quint32(old);
            // Events already annulled are left out of the search, so only the live events of the
            // old run are changed.
            info.excludedFlags = ANN;
            eventsModel->modifyFoundEvents(info, ANN, 0, false);
        }
        // The table ends at 999: the worker stays on the trial just emptied.
        n = old;
        // Remembered because the lanes can only be recalculated further down, once the loop is
        // paused and the trial is current again.
        memoryFull = true;
    }

    // Leave the old trial.
    if (cyclicHandler)
        cyclicHandler->stopRunningTime();
    if (runningRace)
        runningRace->runningTimeFlags[0] = false;
    ProgramPause::pause(LEAVE_PAUSE_MS);
    if (displayboard)
        displayboard->clear(false, false);
    pauseAndWait();
    // Cleared only after the loop has stopped, so that no start or leader of the old trial is
    // carried into the new one.
    setPendingStart(EventPtr());
    setLeaderEvent(EventPtr());
    if (rankingsModel)
        rankingsModel->copySwimmingRank(Entities::EntityList<Entities::Ranking>(), 0, 0);
    if (resultsModel)
        resultsModel->clear();

    // A trial is never prepared from itself (its heat would step).
    if (n != old)
        initializeRaceConfig(n, old, 1);

    // Make it current.
    if (runningRace) {
        // With force or a full memory the number may be unchanged. The signal is then emitted by
        // hand, so that its listeners still refresh.
        if (uint(n) != runningRace->currentRun())
            runningRace->setCurrentRun(n);
        else
            emit runningRace->currentRunChanged();
        saveCurrentRun();
    }
    emit runChanged(QString::number(n));
    updateTrial(n, [](SwimmingTrial &t) { t.raceFlags &= ~SWEnum::FLAG_RACE_ROW_SELECTED; });
    if (program) {
        program->setSelectedLane(0);
        emit program->selectedLaneChanged();
    }
    if (memoryFull)
        recalcLanes(false, boost::none, n);

    // Outside rowing, a trial whose configuration was never set opens the menu even if the caller
    // did not ask for it.
    if (showRaceConfigMenu || (!isRowing() && !(trial(n).raceFlags & SWEnum::FLAG_RACE_SET))) {
        if (program)
            program->createRaceConfigMenu(true, false);
        // The application may have begun closing while the menu was open; the display and the
        // resume are then skipped.
        const QSharedPointer<Application> application = applicationPointer;
        if (application && application->isClosing())
            return;
    }
    // From now on the trial counts as configured, so coming back to it does not open the menu by
    // itself.
    updateTrial(n, [](SwimmingTrial &t) { t.raceFlags |= SWEnum::FLAG_RACE_SET; });
    if (runningRace)
        runningRace->resetRunForTotal(n);

    const bool started = trial(n).raceFlags & SWEnum::FLAG_RACE_STARTED;
    if (started) {
        refreshCurrentRun();
        // Read once, so that every lane's arming is judged against the same moment.
        const qint64 now = DateTime::getDateTime();
        for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane)
            updateLaneArming(n, lane, now);
    } else {
        showStartState(false);
        printHeatHeader(1, n);
        showTime(qint64(0));
    }
    refreshAllLanes();
    resumeAndRefresh();
    if (started) {
        if (displayboard)
            displayboard->reenable(true, true);
    } else {
        updateRowingCountdown();
    }
    refreshResults();
    // The armed start follows the trial: on for a heat still waiting, off for one already started.
    if (program && program->isArmedStartEnabled())
        program->setIsArmedStart(!started);
    emit uiStatusRefresh();
}

// Turns the chosen event into the start of the first listed lane and stores a start with the same
// ticks for each further listed lane. Rowing takes the trial from the event's own run, other races
// use the current trial.
void SwimmingThread::recoveryStartTime(const EventPtr &chosen)
{
    if (!chosen || !eventsModel)
        return;
    const bool rowing = isRowing();
    const int t = rowing ? int(chosen->getRun()) : currentRun();
    if (!isValidRun(t))
        return;
    const SwimmingTrial before = trial(t);
    // Outside rowing, a heat that already has a valid start is refused. A trial marked ready, or
    // one whose start was annulled, can be recovered.
    if (!rowing && !(before.raceFlags & SWEnum::FLAG_RACE_READY) && before.startEvent
        && !(before.startEvent->getFlag() & ANN))
        return;
    const bool isCurrent = t == currentRun();
    // The start is seated with the loop held, so no impulse starts the heat
    // meanwhile.
    if (isCurrent)
        pauseAndWait();
    setPendingStart(EventPtr());
    const bool bibs = program && program->isUsingBibNumbers;
    EventPtr event = chosen;
    EventPtr last;
    bool first = true;
    for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane) {
        // Without bib numbers the lane number serves as the bib, so lane 3 gets bib 3. It is
        // written before the lane is copied below, because the events take their bib from that
        // copy.
        if (!bibs)
            updateLaneOf(t, lane, [&](SwimmingLane &l) { l.bibNumber = uint(lane); });
        const SwimmingLane entry = laneOf(t, lane);
        if (!(entry.laneFlags[0] & SWEnum::FLAG_LANE_PRESENTE))
            continue;
        const uint bib = entry.bibNumber;
        EventPtr start;
        if (first) {
            EventsListModelEx::EventChange change;
            change.bibNumber = bib;
            change.run = t;
            change.aux = lane;
            // A start is a start whatever line the event came from.
            change.logicalChannel = Vek3Enum::QSTART;
            change.flags = START_BIT;
            // If the event can't be changed no lane has been seated yet, so last stays null and
            // the trial is not marked started.
            if (!eventsModel->modifyEvent(event, change))
                break;
            start = event;
            first = false;
        } else {
            EventPtr made;
            start = eventsModel->store(made, QVariant(), bib, t, Vek3Enum::QSTART, chosen->getPhysicalChannel(),
                                       chosen->getTicks(), boost::none, qint64(lane), boost::none, boost::none,
                                       boost::none, START_BIT);
            if (!start)
                continue;
        }
        const bool present = entry.laneFlags[0] & SWEnum::FLAG_LANE_ABITATA;
        updateLaneOf(t, lane, [&](SwimmingLane &l) {
            l.laneStartEvent = start;
            // Both sides of the lane are updated: no longer armed, started, and due for a redraw.
            for (int &word : l.laneFlags) {
                word &= ~SWEnum::FLAG_LANE_ARMATA;
                word |= SWEnum::FLAG_LANE_PARTITA | SWEnum::FLAG_LANE_VARIATA;
            }
        });
        if (isCurrent) {
            QMutexLocker lock(&startMutex);
            // Only the first lane with FLAG_LANE_ABITATA supplies the pending start; it was
            // emptied before the loop, so a stale one can't block this.
            if (!pendingStart && present)
                pendingStart = start;
        }
        if (serial) {
            if (present)
                serial->serialOutEvent(true, true, start, '0', false);
            else if (bib <= MAX_ATHLETE)
                serial->serialOutEvent(true, true, start, 'P', false);
        }
        last = start;
    }
    // The trial is started: a start impulse now is a second start.
    updateTrial(t, [&](SwimmingTrial &ti) {
        // The trial keeps the start of the last lane seated. The flags change only if there was
        // one, so a trial with no listed lane stays unstarted.
        ti.startEvent = last;
        if (last) {
            ti.raceFlags |= SWEnum::FLAG_RACE_STARTED;
            ti.raceFlags &= ~SWEnum::FLAG_RACE_READY;
        }
    });
    if (printer && last) {
        printer->printLineFeed(1);
        printer->printEvent(last, START_PRINT_CODE, 0);
    }
    // Another trial, possible only in rowing, never paused the loop and is not on display.
    if (!isCurrent)
        return;
    if (last)
        showStartState(true);
    refreshAllLanes();
    resumeAndRefresh();
    refreshTimeAndGap();
    emit uiStatusRefresh();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
