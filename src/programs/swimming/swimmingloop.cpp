// SwimmingThread: the timing loop's passes. One message and at most one
// buffered impulse per pass; the start of a heat (a start per enabled lane);
// the lane impulses handed to the touch registration; and, when nothing else
// waits, the idle work of one lane: arming, reconciliation of automatic and
// manual times, one publication, the take-off check and the lane refresh.
//
// An impulse is never only confirmed: what no lane takes is kept as a
// skipped event of the current run. An impulse whose pass throws stays
// unconfirmed in the journal.

#include "programs/swimming/swimmingthread.h"

#include "app/application.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "devices/sema.h"
#include "entities/vek3enum.h"
#include "intake/raweventslistmodel.h"
#include "links/serial.h"
#include "models/eventslistmodelex.h"
#include "models/resultslistmodel.h"
#include "printouts/printer.h"
#include "programs/impulserows.h"
#include "programs/swimming/prgswimming.h"
#include "programs/swimming/swimmingflags.h"
#include "programs/swimming/swimminglogging.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QUuid>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace SwimmingFlags;

namespace {

// Drives the worker through messages and impulses. pass takes a message and perhaps an impulse,
// which it keeps in m_held; handleEvent sends it to a heat start, a rowing trial or a lane, and
// only a pass without an impulse may reach idlePass. confirmHeld then confirms the held event
// unless storing it failed. Lane state is read as copies and changed through updateLaneOf and
// updateTrial, so a value must be read again after an update. infoIndex is the cursor of
// publication and starts just past the stored starts.
constexpr int START_BUFFER = 0;
constexpr int STOP_BUFFER = 1;
constexpr int LAP_BUFFER = 2;
constexpr qint64 ROWING_DOUBLE_START = 100000;
constexpr int ROWING_DOUBLE_START_MS = 2000;
constexpr int WARNING_MS = 3000;
const char *const WARNING_COLOR = "#d29730";
constexpr int AUX_LINE = 4;
constexpr int BOARD_LAP = 128;
constexpr int BOARD_SELECT = 513;
constexpr int BOARD_RUNNING = 512;
constexpr int KIND_NONE = 8;
constexpr int KIND_RUNNING = 4;
constexpr int KIND_START = 4;
constexpr uint MAX_ATHLETE = 29999;
constexpr uint PLACES_WITH_BOARD = 20;
constexpr uint PLACES_WITH_LAP = 10;
constexpr qint64 DELTA_UNIT = 5000;
constexpr qint64 AUTO_UNIT = 50000;
const char *const INFO_INDEX_KEY = "InfoIndex";

// Configurations in which manual times running ahead of the touches is no reason to create a
// touch, and in which publishOneEvent does not print the manual rows.
bool isWholeManualConfiguration(int config)
{
    return config == SWEnum::CONFIGURAZIONE_MANUALE || config == SWEnum::CONFIGURAZIONE_CANOTTAGGIO
           || config == SWEnum::CONFIGURAZIONE_CLIMBING;
}

} // namespace

// Stores the event as a row of the given run and bib, and returns null if that fails. Only a
// failure of the held impulse marks the pass as failed; a copy made by reconcileSide is a
// different object and does not touch the mark.
SwimmingThread::EventPtr SwimmingThread::storeImpulse(uint bib, const EventPtr &event, int run, qint64 flags)
{
    if (!event || !eventsModel)
        return EventPtr();
    const EventPtr stored = storeImpulseRow(*eventsModel, int(bib), event, run, flags);
    // A refused store leaves the impulse to the journal: it is not confirmed.
    if (!stored && event == m_held)
        m_heldFailed = true;
    return stored;
}

// Same bookkeeping as storeImpulse for a row that belongs to no lane: if the held impulse cannot
// be kept even as skipped, it stays unconfirmed.
SwimmingThread::EventPtr SwimmingThread::skipImpulse(const EventPtr &event, int run, qint64 flags)
{
    if (!event || !eventsModel)
        return EventPtr();
    const EventPtr stored = skipImpulseRow(*eventsModel, event, run, flags);
    if (!stored && event == m_held)
        m_heldFailed = true;
    return stored;
}

// Brings the lanes into order before impulses are handled. A trial that is already started gets
// its lanes armed by one common clock reading, so a touch waiting in a buffer meets lanes that are
// up to date.
void SwimmingThread::beforeFirstPass()
{
    if (program && program->takeHeatResetRequest())
        resetHeatDisplay();
    if (runningRace && runningRace->isExitProgram())
        recalcLanes(true);
    const int run = currentRun();
    if (trial(run).raceFlags & SWEnum::FLAG_RACE_STARTED) {
        const qint64 now = DateTime::getDateTime();
        for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane)
            updateLaneArming(run, lane, now);
    }
}

// Has to follow each pass. The fields are cleared whether or not the event was confirmed, because
// pass tests m_held and would otherwise handle the same impulse again.
void SwimmingThread::confirmHeld()
{
    if (m_held && !m_heldFailed && eventsModel)
        eventsModel->confirmEvent(m_held);
    m_held.reset();
    m_heldBuffer = -1;
    m_heldFailed = false;
}

// Returns false only when quitting was requested, which is looked at right after the wait so that
// no new impulse is begun. A pass either handles one impulse, leaves early because more are
// waiting, or does idle work.
bool SwimmingThread::pass()
{
    const boost::optional<QueueMessage> message = Utils::takeMessage(QUEUE, MESSAGE_TIMEOUT_MS);
    if (m_gate.isQuitRequested())
        return false;
    // A wait that timed out looks too: an input no code 11 announced would
    // otherwise keep the idle work waiting for ever.
    bool takeEvent = !message;
    if (message) {
        // These two codes only say that an impulse may be waiting. Any other message is handled on
        // its own, and no impulse is fetched in that pass.
        if (message->code == 11 || message->code == -1)
            takeEvent = true;
        else
            handleMessage(*message);
    }
    if (takeEvent) {
        EventPtr event;
        // The buffer number is kept with the event, as handleEvent needs it to tell a start from a
        // stop or a lap.
        const boost::optional<int> buffer = RawEventsListModel::takeEarliestEvent(event);
        if (buffer && event) {
            m_held = event;
            m_heldBuffer = *buffer;
        }
    }
    if (m_held) {
        handleEvent(m_held, m_heldBuffer);
        return true;
    }
    // Waiting stops and laps go before idle work in a running trial. Otherwise reconcileSide could
    // create an automatic time for a lap whose real impulse is still in the buffer.
    if ((trial(currentRun()).raceFlags & SWEnum::FLAG_RACE_STARTED)
        && (RawEventsListModel::eventCount(STOP_BUFFER) > 0 || RawEventsListModel::eventCount(LAP_BUFFER) > 0))
        return true;
    idlePass();
    return true;
}

// Sorts an impulse by its buffer and the state of the current trial. The sema is asked first and
// can claim the event for itself.
void SwimmingThread::handleEvent(const EventPtr &event, int buffer)
{
    if (sema && sema->checkStartEvent(event))
        return;
    const int run = currentRun();
    const SwimmingTrial current = trial(run);
    if (buffer == START_BUFFER) {
        // A start counts for the current trial only while it is ready. After that, rowing may use
        // it for a following trial, while swimming keeps it as a skipped double start.
        if (current.raceFlags & SWEnum::FLAG_RACE_READY) {
            startHeat(event);
        } else if (isRowing()) {
            startRowingTrial(event);
        } else {
            skipImpulse(event, run, 0);
            Utils::showInfoMessage(tr("Double Start!!"), WARNING_MS, QLatin1String(WARNING_COLOR));
        }
        return;
    }
    if (buffer != STOP_BUFFER && buffer != LAP_BUFFER)
        return;
    if (!(current.raceFlags & SWEnum::FLAG_RACE_STARTED)) {
        // Before the start only a balance impulse that names a lane is stored, and only while the
        // trial is ready.
        if ((current.raceFlags & SWEnum::FLAG_RACE_READY) && event->getAux() && impulseKind(event) == KIND_BALANCE)
            storeBalance(event, int(*event->getAux()));
        return;
    }
    if (isRowing()) {
        const qint64 now = DateTime::getDateTime();
        // Several rowing trials can be under way at once, so they are offered the impulse in
        // rising order until one takes it. The same clock reading is used for each.
        for (int t = 1; t < TRIALS; ++t) {
            qint64 logical = 0;
            int lane = 0;
            bool assigned = false;
            assignRowingImpulse(event, now, t, logical, lane, assigned);
            if (assigned)
                break;
        }
        return;
    }
    swimmingImpulse(event, buffer == STOP_BUFFER ? SWEnum::EVENT_TYPE_STOP : SWEnum::EVENT_TYPE_LAP);
}

// Stores the start of one lane and marks it as started. Returns null for a lane without
// FLAG_LANE_PRESENTE. The pending start is set only on request, which startHeat makes and
// startRowingTrial does not.
SwimmingThread::EventPtr SwimmingThread::startLane(int run, int lane, const EventPtr &event, bool withPendingStart)
{
    SwimmingLane entry = laneOf(run, lane);
    uint bib = entry.bibNumber;
    // Without bib numbers the lane number serves as bib. It is written even for a lane that then
    // turns out not to be present.
    if (!(program && program->isUsingBibNumbers)) {
        bib = uint(lane);
        updateLaneOf(run, lane, [&](SwimmingLane &l) { l.bibNumber = bib; });
    }
    const int flags = entry.laneFlags[0];
    if (!(flags & SWEnum::FLAG_LANE_PRESENTE))
        return EventPtr();
    const bool disqualified = flags & SWEnum::FLAG_LANE_SQUALIFICATO;
    const qint64 startFlag = disqualified ? (START_BIT | SQ) : START_BIT;
    EventPtr laneStart = entry.laneStartEvent;
    if (laneStart && !(laneStart->getFlag() & ANN) && (laneStart->getFlag() & NP)) {
        // A did-not-start start is timed again.
        EventsListModelEx::EventChange change;
        change.ticks = event->getTicks();
        if (eventsModel)
            eventsModel->modifyEvent(laneStart, change);
    } else {
        // The same impulse is handed to lane after lane, so its aux must be set to this lane
        // before the row is stored.
        if (event->getAux() != boost::optional<qint64>(lane))
            event->setAux(lane);
        laneStart = storeImpulse(bib, event, run, startFlag);
        updateLaneOf(run, lane, [&](SwimmingLane &l) { l.laneStartEvent = laneStart; });
    }
    const bool present = flags & SWEnum::FLAG_LANE_ABITATA;
    if (withPendingStart && laneStart) {
        // The first lane with FLAG_LANE_ABITATA supplies the pending start; later lanes find it
        // set. The lock covers the test and the assignment and is released before the flags and
        // the board are touched.
        QMutexLocker lock(&startMutex);
        if (!pendingStart && present) {
            pendingStart = laneStart;
            lock.unlock();
            setRunningTimeFlags(true);
            if (displayboard) {
                for (int group = 0; group < 2; ++group)
                    displayboard->putCommand(group, BOARD_RUNNING, int(laneStart->getBibNumber()), run,
                                             Vek3Enum::QSTART, KIND_START);
            }
        }
    }
    if (serial && laneStart) {
        // A lane with FLAG_LANE_ABITATA is sent as a normal or a disqualified start. One without
        // it is sent with 'P', and only for a bib up to 29999.
        if (present)
            serial->serialOutEvent(true, true, laneStart, disqualified ? 'Q' : '0', false);
        else if (bib <= MAX_ATHLETE)
            serial->serialOutEvent(true, true, laneStart, 'P', false);
    }
    // Starting removes the armed flag on both sides. The lane is armed again by updateLaneArming,
    // from the idle pass or from takeLane.
    updateLaneOf(run, lane, [](SwimmingLane &l) {
        for (int &word : l.laneFlags) {
            word &= ~SWEnum::FLAG_LANE_ARMATA;
            word |= SWEnum::FLAG_LANE_PARTITA | SWEnum::FLAG_LANE_VARIATA;
        }
    });
    // The cache and the lane display describe the current trial, so a rowing start of another
    // trial leaves them alone. The cache takes the new flags together with a forced update of the
    // lane.
    if (run == currentRun()) {
        const SwimmingLane after = laneOf(run, lane);
        for (uint side = 0; side < sideCount(); ++side)
            m_flagCache.at(std::size_t(lane)).at(side) = after.laneFlags.at(side);
        for (uint side = 0; side < sideCount(); ++side)
            updateLane(uint(lane), true, side);
    }
    return laneStart;
}

// Starts each present lane from one impulse. The old pending start has to be cleared first, since
// startLane sets it only when it is empty. If no lane has FLAG_LANE_ABITATA it stays null, and the
// trial is started without a start event, which reconcileSide checks for.
void SwimmingThread::startHeat(const EventPtr &event)
{
    setPendingStart(EventPtr());
    const int run = currentRun();
    EventPtr lastStart;
    for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane) {
        if (const EventPtr laneStart = startLane(run, lane, event, true))
            lastStart = laneStart;
    }
    const EventPtr pending = getPendingStart();
    updateTrial(run, [&](SwimmingTrial &t) {
        t.startEvent = pending;
        t.raceFlags |= SWEnum::FLAG_RACE_STARTED;
        t.raceFlags &= ~SWEnum::FLAG_RACE_READY;
    });
    m_lastStoredStart = lastStart;
    emit uiStatusRefresh();
    refreshTimeAndGap();
    if (pending) {
        if (printer)
            printer->printEvent(pending, 13u);
        // The next idle pass adds one, so the round begins at lane 1.
        m_idleLane = 0;
    }
    printTableHeader(false);
    // Without a stored start nothing before the list's end is ours to publish.
    infoIndex = lastStart ? int(lastStart->getRowIndex()) + 1 : (eventsModel ? eventsModel->count(false) : 0);
    if (runningRace)
        runningRace->saveValue(QLatin1String(INFO_INDEX_KEY), QString::number(int(infoIndex)));
    if (program && program->isArmedStartEnabled())
        program->setIsArmedStart(false);
}

// Gives a start that arrives after the current trial's own to the next ready trial. A start less
// than 100000 ticks after the last one is a double: after 5000000, a start at 5060000 is skipped,
// while one at 5100000 is accepted.
void SwimmingThread::startRowingTrial(const EventPtr &event)
{
    const int run = currentRun();
    if (lastRowingStart && event->getTicks_() < lastRowingStart->getTicks_() + ROWING_DOUBLE_START) {
        skipImpulse(event, int(lastRowingStart->getRun()), 0);
        Utils::showInfoMessage(tr("Double Start!!"), ROWING_DOUBLE_START_MS, QLatin1String(WARNING_COLOR));
        return;
    }
    // Walks down from the highest trial over those still ready and stops at the first that is not,
    // at the current one or at 0; the trial above that gets the start. If the highest is 5, trials
    // 3 to 5 are ready and 2 has started, trial 3 is taken.
    int h = TRIALS - 1;
    while (h > 0 && h != run && (trial(h).raceFlags & SWEnum::FLAG_RACE_READY))
        --h;
    // The walk did not move, so the highest trial is itself not ready or is the current one.
    if (h == TRIALS - 1) {
        // No trial is left for it: kept, not lost.
        skipImpulse(event, run, START_BIT);
        return;
    }
    const int n = h + 1;
    EventPtr lastStart;
    for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane) {
        if (const EventPtr laneStart = startLane(n, lane, event, false))
            lastStart = laneStart;
    }
    lastRowingStart = lastStart;
    updateTrial(n, [&](SwimmingTrial &t) {
        t.startEvent = lastStart;
        t.raceFlags &= ~SWEnum::FLAG_RACE_READY;
        t.raceFlags |= SWEnum::FLAG_RACE_STARTED;
    });
    if (printer) {
        printer->printLineFeed(1);
        if (lastStart)
            printer->printEvent(lastStart, 13u);
    }
    infoIndex = lastStart ? int(lastStart->getRowIndex()) + 1 : (eventsModel ? eventsModel->count(false) : 0);
    if (runningRace)
        runningRace->saveValue(QLatin1String(INFO_INDEX_KEY), QString::number(int(infoIndex)));
}

// Finds the lane of an impulse. A stop names none, so the operator is asked; a lap carries it in
// aux, and without a valid lane there it is kept as skipped.
void SwimmingThread::swimmingImpulse(const EventPtr &event, int eventType)
{
    const int run = currentRun();
    if (eventType == SWEnum::EVENT_TYPE_STOP) {
        int lane = 0;
        // Asks again as long as the answer is a lane that has not started. An empty answer or 0
        // ends the question without a lane.
        for (;;) {
            const boost::optional<int> answer = askLaneNumber(true, boost::none);
            if (!answer || *answer == 0)
                break;
            if (laneOf(run, *answer).laneFlags[0] & SWEnum::FLAG_LANE_PARTITA) {
                lane = *answer;
                break;
            }
            Utils::showInfoMessage(tr("Lane not started"), WARNING_MS, QLatin1String(WARNING_COLOR));
        }
        if (lane == 0) {
            const int flags = trial(run).raceFlags;
            if ((flags & SWEnum::FLAG_RACE_STARTED) && !(flags & SWEnum::FLAG_RACE_FINISH_ALL) && runningRace)
                runningRace->runningTimeFlags[1] = true;
            refreshTimeAndGap();
            // No lane: kept as skipped, unless the worker is quitting (the
            // journal keeps it then).
            if (m_gate.isQuitRequested())
                m_heldFailed = true;
            else
                skipImpulse(event, run, STOP_BIT);
            return;
        }
        const int side = getEventSide(event, run, lane);
        // Only looks at the next lap; the counting is left to the registration. With 8 laps in
        // total, next lap 8 becomes the stop channel and lap 7 stays 7.
        const uint next = nextTouchpadLap(run, lane, side, false);
        event->setLogicalChannel(int(next) == trial(run).totalLaps ? qint64(Vek3Enum::QSTOP) : qint64(next));
        takeLane(event, lane, KIND_KEYBOARD, side, eventType);
        return;
    }
    // An aux line mapped to the generic lap ends the heat as a whole and not a lane, so it must be
    // caught before aux is read as a lane.
    if (event->getPhysicalChannel() == AUX_LINE && runningRace
        && runningRace->getPhysic2Logic(AUX_LINE) == uint(Vek3Enum::QLAP_GENERIC)) {
        auxLineFinish(event);
        return;
    }
    const boost::optional<qint64> aux = event->getAux();
    if (!aux || !isValidLane(int(*aux))) {
        skipImpulse(event, run, LAP_BIT);
        return;
    }
    takeLane(event, int(*aux), impulseKind(event), getEventSide(event), eventType);
}

// Sends the heat's net time, measured from the pending start. The lock is held to the end of the
// output, so the start cannot be replaced between the check and its use.
void SwimmingThread::auxLineFinish(const EventPtr &event)
{
    const int run = currentRun();
    {
        QMutexLocker lock(&startMutex);
        if (pendingStart) {
            event->setLogicalChannel(Vek3Enum::QSTOP);
            if (serial)
                serial->serialOutEvent(true, true, event, '0', false);
            // The same net time goes out as run time and as total time, since both count from the
            // one start.
            const qint64 net = roundedDifference(event->getTicks_(), pendingStart->getTicks_());
            if (serial && serial->getIsRunTimeOnline())
                serial->serialOutRecord(serial->getPcOnlineChannelMask(), net, 0.0, 0, boost::none, run,
                                        int(event->getPhysicalChannel()), int(event->getLogicalChannel()), '1',
                                        boost::none, 0, QString());
            if (serial && serial->getIsTotalTimeOnline())
                serial->serialOutRecord(serial->getPcOnlineChannelMask(), net, 0.0, 0, boost::none, run,
                                        int(event->getPhysicalChannel()), int(event->getLogicalChannel()), '2',
                                        boost::none, 0, QString());
            if (printer)
                printer->printEvent(event, 0u, 0);
            printResults(SWEnum::STAMPA_STANDARD, event, 0, false, nullptr, false);
            return;
        }
    }
    // No heat to finish: kept, not lost.
    skipImpulse(event, run, STOP_BIT);
}

// Decides what a lane's impulse is, and the order of the tests matters. In a three-button
// configuration the first press becomes the manual time, a second from another button the touch,
// and a third from yet another button an extra row. Comparing physical channels keeps one button
// from counting twice.
void SwimmingThread::takeLane(const EventPtr &event, int lane, int kind, int side, int eventType)
{
    const int run = currentRun();
    const int config = configurationCode();
    const bool threeManual =
        config == SWEnum::CONFIGURAZIONE_3_MANUALI_1_LATO || config == SWEnum::CONFIGURAZIONE_3_MANUALI_2_LATI;
    const SwimmingLane entry = laneOf(run, lane);
    const int s = side == 1 ? 1 : 0;
    const int word = entry.laneFlags.at(std::size_t(s));
    const EventPtr &manual = entry.lastManualEvent.at(std::size_t(s));
    const EventPtr &touch = entry.lastTouchpadEvent.at(std::size_t(s));
    const qint64 physical = event->getPhysicalChannel();
    if (kind == KIND_TOUCH || kind == KIND_KEYBOARD) {
        // The intake may have judged it before this worker applied the
        // heat's start: armed then at the touch's own time.
        if (!(word & SWEnum::FLAG_LANE_ARMATA))
            updateLaneArming(run, lane, event->getTicks_());
        registerTouch(run, event, lane, eventType, kind);
    } else if (threeManual && (word & SWEnum::FLAG_LANE_SECONDO_IMPULSO) && manual
               && manual->getPhysicalChannel() != physical) {
        registerTouch(run, event, lane, eventType, kind);
    } else if (kind == KIND_BALANCE) {
        storeBalance(event, lane);
    } else if (!threeManual || (word & SWEnum::FLAG_LANE_PRIMO_IMPULSO)) {
        registerManualTouch(run, event, lane);
    } else if ((word & SWEnum::FLAG_LANE_TERZO_IMPULSO) && (!touch || touch->getPhysicalChannel() != physical)
               && (!manual || manual->getPhysicalChannel() != physical)) {
        const int totalLaps = trial(run).totalLaps;
        event->setAux(lane);
        // The third time belongs to the lap of the touch already taken. Without a touch it is the
        // finish of a one-lap race, or else lap 1.
        event->setLogicalChannel(touch ? touch->getLogicalChannel()
                                       : (totalLaps == 1 ? qint64(Vek3Enum::QSTOP) : qint64(1)));
        const qint64 flags =
            SWIMMING_3_MANUAL | (event->getLogicalChannel() == Vek3Enum::QSTOP ? STOP_BIT : LAP_BIT);
        storeImpulse(entry.bibNumber, event, run, flags);
        updateLaneOf(run, lane, [&](SwimmingLane &l) {
            // The flag is used up, so a further press is not stored as another third time.
            l.laneFlags.at(std::size_t(s)) &= ~SWEnum::FLAG_LANE_TERZO_IMPULSO;
        });
        if (program && program->isInEdit) {
            if (ResultsListModel *edit = program->editResultsModel())
                edit->addResults(EventPtr());
        } else if (program && program->rightMenuMode == SWEnum::TIME_SEQUENCE && resultsModel) {
            resultsModel->addResults(EventPtr());
        }
    } else {
        // An impulse that fits no state only brings the running time back, and only if the race is
        // still on and no other impulse is waiting to change it.
        const int flags = trial(run).raceFlags;
        if ((flags & SWEnum::FLAG_RACE_STARTED) && !(flags & SWEnum::FLAG_RACE_FINISH_ALL)
            && RawEventsListModel::eventCount(LAP_BUFFER) == 0 && RawEventsListModel::eventCount(STOP_BUFFER) == 0)
            setRunningTimeFlags(true);
    }
}

// Serves one lane per pass to keep passes short. The lane number runs in a circle: with ten lanes,
// 3 is followed by 4 and 10 by 1.
void SwimmingThread::idlePass()
{
    m_idleLane = m_idleLane % SWEnum::QMAX_CORSIE + 1;
    const int lane = m_idleLane;
    const int run = currentRun();
    const SwimmingTrial current = trial(run);
    if (current.raceFlags & SWEnum::FLAG_RACE_STARTED) {
        const qint64 now = DateTime::getDateTime();
        updateLaneArming(run, lane, now);
        if (!isRowing()) {
            for (uint side = 0; side < sideCount(); ++side)
                reconcileSide(run, lane, int(side), now);
        }
        publishOneEvent();
        // The trial is read again here, because the copy above dates from before the arming and
        // publication.
        if (!(trial(run).raceFlags & SWEnum::FLAG_RACE_READY))
            checkFalseStart(lane);
    }
    refreshIdleLane(lane);
}

// Compares the touch and manual counts of one side. If they are level, the two times are checked
// against each other; if one is behind, its missing time is created from the other after a wait,
// or the lane is flagged when that automatic is switched off.
void SwimmingThread::reconcileSide(int run, int lane, int s, qint64 now)
{
    const SwimmingTrial current = trial(run);
    if (!current.startEvent || !program)
        return;
    const SwimmingLane entry = current.lanes.at(std::size_t(lane));
    const uint touchLaps = entry.touchpadLap.at(std::size_t(s));
    const uint manualLaps = entry.manualLap.at(std::size_t(s));
    const EventPtr touch = entry.lastTouchpadEvent.at(std::size_t(s));
    const EventPtr manual = entry.lastManualEvent.at(std::size_t(s));
    const qint64 startTicks = current.startEvent->getTicks_();
    const auto sinceStart = [&](qint64 ticks) { return roundedDifference(ticks, startTicks); };
    const qint64 delta = program->deltaManual;
    const qint64 autoManual = program->autoManual;
    const qint64 autoTouchpad = program->autoTouchpad;
    const auto setLimit = [&](bool on) {
        updateLaneOf(run, lane, [&](SwimmingLane &l) {
            int &word = l.laneFlags.at(std::size_t(s));
            word = on ? (word | SWEnum::FLAG_LANE_LIMITE) : (word & ~SWEnum::FLAG_LANE_LIMITE);
        });
    };
    // The derived time is a new event with its own id; the row it comes from keeps its place and
    // flags.
    const auto copyOf = [](const EventPtr &from) {
        auto made = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
        made->setTicks(from->getTicks());
        made->setPhysicalChannel(from->getPhysicalChannel());
        made->setLogicalChannel(from->getLogicalChannel());
        return made;
    };
    if (touchLaps == manualLaps) {
        // Both times are rounded from the start before they are compared. With deltaManual 3 the
        // limit is 3 * 5000 = 15000 ticks: a difference of 16000 sets the flag and one of 14000
        // clears it.
        if (delta != 0 && touch && manual)
            setLimit(qAbs(sinceStart(touch->getTicks_()) - sinceStart(manual->getTicks_())) >= delta * DELTA_UNIT);
    } else if (manualLaps < touchLaps) {
        if (autoManual != 0) {
            // With autoManual 2, the manual time is created once 2 * 50000 = 100000 ticks have
            // passed since the touch, which leaves a late button press time to arrive. The touch
            // must carry OWNER.
            if (touch && sinceStart(now) - sinceStart(touch->getTicks_()) >= autoManual * AUTO_UNIT
                && (touch->getFlag() & OWNER)) {
                registerBackupTouch(run, copyOf(touch), lane, s);
                // An empty cache entry counts as a change, so the next idle refresh of this lane
                // redraws it.
                m_flagCache.at(std::size_t(lane)).at(std::size_t(s)).reset();
            }
        } else if (delta != 0 && touch) {
            // No automatic time will come, so the flag shows that the manual time has been missing
            // for longer than the limit.
            setLimit(qAbs(now - touch->getTicks_()) >= delta * DELTA_UNIT);
        }
    } else {
        // Here manual times may run ahead of the touches, and a manual time past the last lap must
        // not produce a touch beyond the finish.
        if (isWholeManualConfiguration(configurationCode()) || int(manualLaps) > current.totalLaps)
            return;
        if (autoTouchpad != 0) {
            if (manual && sinceStart(now) - sinceStart(manual->getTicks_()) >= autoTouchpad * AUTO_UNIT
                && (manual->getFlag() & OWNER)) {
                registerTouch(run, copyOf(manual), lane, SWEnum::EVENT_TYPE_STOP, KIND_FROM_MANUAL, s);
                // A new touch can change the places of other lanes, so this side is redrawn for
                // each lane and not just for this one.
                for (auto &sides : m_flagCache)
                    sides.at(std::size_t(s)).reset();
            }
        } else if (delta != 0 && manual) {
            setLimit(qAbs(now - manual->getTicks_()) >= delta * DELTA_UNIT);
        }
    }
}

// Sends and prints at most one event per call, in row order. The index moves on after an event
// whether or not anything was sent for it, but it waits at the end of the list until a new row
// appears.
void SwimmingThread::publishOneEvent()
{
    if (!eventsModel)
        return;
    const int index = infoIndex;
    // Nothing past the last event: the index waits there.
    if (index < 0 || index >= eventsModel->count(false))
        return;
    const EventPtr event = eventsModel->get(index);
    // Starts went out when startLane stored them.
    if (event && event->getLogicalChannel() != Vek3Enum::QSTART) {
        const qint64 flag = event->getFlag();
        const int eventRun = int(event->getRun());
        const int config = configurationCode();
        if (flag & SKIPPED) {
            // A skip the events model sent itself is not sent twice.
            if (config != SWEnum::CONFIGURAZIONE_CANOTTAGGIO_SENZA_NUMERI && program && program->holdsBackSkip(event)) {
                if (serial)
                    serial->serialOutEvent(true, true, event, 'S', false);
                printResults(SWEnum::STAMPA_STANDARD, event, 0, false, nullptr, false);
            }
        } else {
            const boost::optional<LaneOfBib> found = findLane(eventRun, uint(event->getBibNumber()));
            // Rows with AUX_BIT, such as the markers of the lap edits, are passed over, and so are
            // events whose bib has no lane or whose lane lacks FLAG_LANE_ABITATA.
            if (found && !(flag & AUX_BIT) && (found->flags & SWEnum::FLAG_LANE_ABITATA)) {
                // The first matching flag decides the code, so an event both annulled and
                // disqualified is sent as 'a'.
                if (flag & ANN) {
                    if (serial)
                        serial->serialOutEvent(true, true, event, 'a', false);
                } else if (flag & NA) {
                    if (serial)
                        serial->serialOutEvent(true, true, event, 'A', false);
                } else if (flag & SQ) {
                    if (serial)
                        serial->serialOutEvent(true, true, event, 'Q', false);
                } else if (flag & SWIMMING_MANUAL) {
                    // Manual times are printed but not sent on the serial output from here.
                    if (!isWholeManualConfiguration(config))
                        printResults(SWEnum::STAMPA_STANDARD, event, uint(found->lane), false, nullptr, false);
                } else {
                    if (serial)
                        serial->serialOutEvent(true, true, event, '0', false);
                    printResults(SWEnum::STAMPA_STANDARD, event, uint(found->lane), false, nullptr, false);
                    const int run = currentRun();
                    const uint place = laneOf(eventRun, found->lane).place;
                    // Only the current trial reaches the board, and only places up to 20. Places
                    // up to 10 other than 1 also get a lap command, so place 7 gets it and place
                    // 12 does not.
                    if (eventRun == run && place <= PLACES_WITH_BOARD && displayboard) {
                        if (place <= PLACES_WITH_LAP && place != 1) {
                            displayboard->putCommand(0, BOARD_SELECT, boost::optional<int>(0), 0,
                                                     Vek3Enum::QNO_LOGICAL_CHANNEL, KIND_NONE);
                            displayboard->putCommand(0, BOARD_LAP, uint(event->getBibNumber()), run,
                                                     int(event->getLogicalChannel()),
                                                     runningRace ? int(runningRace->displayMode()) : 0,
                                                     uint(displayboard->stopPause), uint(displayboard->lapPause));
                        }
                        // When the board is to stop at the first arrival and a leader exists, the
                        // running time is not put back on it.
                        if (!(getLeaderEvent() && displayboard->isStopAfterFirstArrival())) {
                            const int bib =
                                displayboard->runningTimes.value(RunningDisplayboard::RUNNING_TIME_ENTRY).bib;
                            displayboard->putCommand(0, BOARD_RUNNING, bib, run, Vek3Enum::QNO_LOGICAL_CHANNEL,
                                                     KIND_RUNNING);
                        }
                    }
                }
            }
        }
    }
    // Advanced last: if the output throws, the index still points at this event and the next call
    // takes it again.
    infoIndex = index + 1;
    if (runningRace)
        runningRace->saveValue(QLatin1String(INFO_INDEX_KEY), QString::number(index + 1));
}

// Redraws the lane if the flags of either side differ from the cache or were never cached. The
// comparison is finished for both sides before the cache is rewritten, so a change on one side
// redraws both. The cached value is the copy read above, so a flag changed during the update is
// noticed on the lane's next turn.
void SwimmingThread::refreshIdleLane(int lane)
{
    const SwimmingLane entry = laneOf(currentRun(), lane);
    bool changed = false;
    for (uint side = 0; side < sideCount(); ++side) {
        const boost::optional<int> &cached = m_flagCache.at(std::size_t(lane)).at(side);
        if (!cached || *cached != entry.laneFlags.at(side))
            changed = true;
    }
    for (uint side = 0; side < sideCount(); ++side) {
        updateLane(uint(lane), changed, side);
        m_flagCache.at(std::size_t(lane)).at(side) = entry.laneFlags.at(side);
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
