// ParallelSlalomThread: the passes of the timing loop. One message of the
// program queue per pass; code 11 (or a plain wake-up) takes one impulse and
// times it: a start in split, single or no-start mode, a stop that closes the
// track's run, an intermediate, a lamp event. An impulse stays open in the
// input journal until its pass settled it (stored, skipped or dropped on
// purpose) and is confirmed at the next pass; one set aside in a buffer is
// confirmed when it is handled there. Also the operator's question about the
// skipped starts of a new pair.

#include "programs/parallelslalom/parallelslalomthread.h"

#include "app/application.h"
#include "app/msgbox.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "devices/sema.h"
#include "entities/vek3enum.h"
#include "intake/journaledinput.h"
#include "intake/raweventslistmodel.h"
#include "models/eventflagbits.h"
#include "models/eventflags.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/result.h"
#include "programs/parallelslalom/parallelslalomlogging.h"
#include "programs/parallelslalom/parallelslalomtracks.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "race/cyclichandlerex.h"
#include "race/runningrace.h"

#include <QMutexLocker>
#include <QQuickItem>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace ParallelSlalomTracks;

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;

// Longest wait for a message in one pass, so queued calls, the settling of the last impulse and
// the start light get their turn even while the queue stays empty.
constexpr unsigned long MESSAGE_WAIT_MS = 50;
constexpr int RUNNING_TIME_CODE = 512;
// The start light's output pulse of a track: timer 6 for track 1, 5 for
// track 2, 5 s.
constexpr int LIGHT_TIMER_1 = 6;
constexpr int LIGHT_TIMER_2 = 5;
// 500 ticks make the 5 s, so one tick is 10 ms.
constexpr unsigned LIGHT_PULSE_TICKS = 500;
// The intermediate holds (track 1, track 2).
constexpr int LAP_HOLD_TIMER_1 = 11;
constexpr int LAP_HOLD_TIMER_2 = 10;
constexpr int NOT_HANDLED_MS = 5000;
const char *const NOTICE_COLOUR = "#c0392b";
// Not annulled, not started, not arrived, not disqualified.
constexpr qint64 NOT_ACQUIRED = EventBits::ANN_FLAG | EventBits::NP_FLAG | EventBits::NA_FLAG | EventBits::SQ_FLAG;

int lightTimerOf(int track)
{
    return track == 1 ? LIGHT_TIMER_1 : LIGHT_TIMER_2;
}

boost::optional<uint> bibOf(int bib)
{
    return boardBibOf(bib, ParallelSlalomThread::NO_BIB);
}

// The channel of the event at the front of buffer n, looked at only.
boost::optional<qint64> frontChannelOf(int n)
{
    // No application, no model or an empty buffer gives none, which equals no channel, so the
    // caller then finds no waiting arrival. The event stays in the buffer.
    const Application *app = applicationPointer.data();
    const RawEventsListModel *model = app ? app->getRawEventsModel(n) : nullptr;
    const EventPtr front = model && model->count() > 0 ? model->eventAt(0) : EventPtr();
    return front ? boost::optional<qint64>(front->getLogicalChannel()) : boost::none;
}

} // namespace

void ParallelSlalomThread::loopEntry()
{
    // The fields are blanked first, so nothing of an earlier race stays in them when neither
    // branch below applies.
    emit time1Changed(QString());
    emit time2Changed(QString());
    emit gap1Changed(QString());
    emit gap2Changed(QString());
    emit runChanged(QString(), QString());
    emit bibNumber1Changed(QString());
    emit bibNumber2Changed(QString());
    // A race opened new starts from a cleared pair.
    if (m_race && m_race->isJustOpened) {
        reset(true, true);
        emit setFocusOnRun();
    }
    if (m_race && m_race->isExitProgram())
        refresh(true);
}

void ParallelSlalomThread::runPass()
{
    // Queued calls (the program's run change, keys) run here, between two messages.
    QCoreApplication::processEvents();
    // Must come before the next message: handling that one brings a new impulse into m_taken, and
    // the old one would be lost unsettled.
    settleTaken();
    if (m_prg && m_prg->configuration == PSEnum::CONFIGURAZIONE_DRAGSTER && status1 == PSEnum::RESET_STATE
        && status2 == PSEnum::RESET_STATE)
        watchStartLight();
    const boost::optional<QueueMessage> message = Utils::takeMessage(QUEUE, MESSAGE_WAIT_MS);
    if (!message || m_gate.isQuitRequested())
        return;
    switch (message->code) {
    // Both codes lead to the same work, because the impulse is fetched by takeAndHandle and not
    // carried in the message. A wake-up with nothing to take ends there.
    case TAKE_EVENT:
    case WAKE:
        takeAndHandle();
        break;
    case RESET_RUN:
        reset(true, true);
        break;
    case RELOAD:
    case ANNULLED:
        refresh(false);
        break;
    case WorkerCatchUp::MESSAGE:
        if (m_prg)
            m_prg->workerCatchUp().taken(message->value1.toInt());
        break;
    default:
        break;
    }
}

// Settles the previous pass's impulse by its state: Settled is confirmed, HandedOn is left to the
// buffer that now holds it, and Open means the pass broke off, which is logged and shown unless
// the event already carries CONFIRMED.
void ParallelSlalomThread::settleTaken()
{
    // Both members are emptied before anything else, so one impulse is settled at most once.
    const EventPtr taken = std::exchange(m_taken, EventPtr());
    const Taken state = std::exchange(m_takenState, Taken::None);
    if (!taken || state == Taken::None || state == Taken::HandedOn)
        return;
    if (state == Taken::Settled) {
        if (m_eventsModel)
            m_eventsModel->confirmEvent(taken);
        return;
    }
    // Its pass failed: it stays in the journal, replayed at the next opening.
    if (taken->getFlag() & EventFlags::CONFIRMED)
        return;
    qCWarning(lcParallelSlalom).noquote()
        << QStringLiteral("ParallelSlalomThread could not handle the input %1").arg(taken->getidEvent().toString());
    Utils::showInfoMessage(translated("Timing input not handled: kept for replay"), NOT_HANDLED_MS,
                           QLatin1String(NOTICE_COLOUR));
}

// Finds out what kind of impulse came in and picks its handler; applyMultiPass can end the pass
// before that. The handlers work on m_taken, and m_takenState must tell the next settleTaken what
// became of it.
void ParallelSlalomThread::takeAndHandle()
{
    EventPtr event;
    boost::optional<TrackEventKind> kind = takeNextTrackEvent(event);
    if (!kind)
        return;
    TrackEventKind k = *kind;
    if (!applyMultiPass(k))
        return;
    switch (k) {
    case KIND_START:
        handleStart();
        break;
    case KIND_START_2:
        handleStartOfTrack2();
        break;
    case KIND_STOP_1:
    case KIND_STOP_2: {
        const int track = k == KIND_STOP_1 ? 1 : 2;
        // Without start impulses a track's first arrival also starts the pair.
        if ((m_prg && m_prg->startMode != PSEnum::START_NON_PRESENTE) || status1 == PSEnum::STOPPED_STATE)
            handleStop(track);
        else
            handleStopWithoutStartImpulse(track);
        break;
    }
    case KIND_LAP_1:
        handleIntermediate(1);
        break;
    case KIND_LAP_2:
        handleIntermediate(2);
        break;
    case KIND_LAMP:
        handleLamp();
        break;
    }
}

// --- what a start sets going

void ParallelSlalomThread::setStartEvent(int track, const EventPtr &start)
{
    // Start events and last passages are written under eventsMutex. The lock covers the assignment
    // alone, so no signal or board command goes out while it is held.
    QMutexLocker lock(&eventsMutex);
    m_startEvent[indexOf(track)] = start;
}

// The command copies both statuses and bibs as they are now, so callers change the statuses first;
// sent earlier, it would carry the old state to the board.
void ParallelSlalomThread::putRunningTime(int track)
{
    if (!m_displayboard)
        return;
    m_displayboard->enqueueCommand(int(indexOf(track)), RUNNING_TIME_CODE,
                                   bibOf(track == 1 ? bibNumber1 : bibNumber2), track == 1 ? run1 : run2,
                                   Vek3Enum::QSTART, effectiveDisplayMode, boost::none, boost::none, status1.load(),
                                   status2.load(), bibOf(bibNumber1), bibOf(bibNumber2), boost::none, true);
}

void ParallelSlalomThread::enableRunningTime()
{
    if (m_cyclicHandler && m_race)
        m_cyclicHandler->enableRunningTimeCyclicEvent(m_race->displayMode(), false);
}

// Expects a start that is already stored for the track. It becomes the event the run is timed
// from, then the running bytes and the status change, and the board command follows because it
// copies that status.
void ParallelSlalomThread::startTrack(int track, const EventPtr &start, bool announceIt)
{
    setStartEvent(track, start);
    setRunningTimeBytes(track, true);
    (track == 1 ? isTimeRunning1 : isTimeRunning2) = true;
    (track == 1 ? status1 : status2) = PSEnum::RUNNING_STATE;
    emitStatus(track);
    putRunningTime(track);
    // One running-time cycle is enabled for the pair. With a single start, track 1 finds track 2
    // still reset and enables it; track 2 then finds track 1 running and leaves it alone.
    if ((track == 1 ? status2 : status1) != PSEnum::RUNNING_STATE)
        enableRunningTime();
    if (announceIt)
        announce(start);
    armTimer(lightTimerOf(track), LIGHT_PULSE_TICKS);
}

// In single mode this impulse may start both tracks, in the other modes only track 1. A track that
// is out, has no bib or is not reset does not start, and an impulse that starts neither is kept as
// a skipped start.
void ParallelSlalomThread::handleStart()
{
    boost::optional<qint64> reactionA;
    boost::optional<qint64> reactionB;
    // A result of 1 means the check has used up the impulse: it is settled without storing a
    // start.
    if (printStartCheck(m_taken, bibNumber1, run1, startEventOf(1), reactionA, reactionB) == 1) {
        m_takenState = Taken::Settled;
        return;
    }
    const bool single = m_prg && m_prg->startMode == PSEnum::START_UNICO;
    const bool dragster = m_prg && m_prg->configuration == PSEnum::CONFIGURAZIONE_DRAGSTER;
    const auto bothReset = [this] {
        return status1 == PSEnum::RESET_STATE && status2 == PSEnum::RESET_STATE;
    };
    if (single && outFlags != TRACK_R && outFlags != TRACK_B && bothReset() && bibNumber1 != NO_BIB
        && bibNumber2 == NO_BIB && isTypingBibNumber2 && isTypingBibNumber2()) {
        // Track 2's athlete is still being typed: no track starts on it.
        skipForTrack(1, EventBits::START_BIT_FLAG);
        return;
    }
    // Tells whether the impulse was already stored or skipped. In single mode with both tracks
    // reset, no bib on track 1 and bib 7 on track 2, track 1 leaves it false and track 2 starts
    // and sets it. Without the 7 it stays false, and one skipped start is recorded below.
    bool used = false;
    if (outFlags != TRACK_R && status1 == PSEnum::RESET_STATE && bibNumber1 != NO_BIB) {
        if (dragster)
            m_taken->setTicksAux(reactionA);
        // Without a stored start the track must not run, so a null result ends the pass before any
        // status or board output changes.
        const EventPtr start = storeForTrack(1, TRACK_R | EventBits::START_BIT_FLAG);
        if (!start)
            return;
        used = true;
        startTrack(1, start, true);
    } else if (!(single && bothReset())) {
        // Outside single mode, or once a track has left reset, the impulse is skipped at once. In
        // single mode with both reset the decision waits, because track 2 may still take it.
        skipForTrack(1, EventBits::START_BIT_FLAG);
        used = true;
    }
    if (single && outFlags != TRACK_B && bibNumber2 != NO_BIB && status2 == PSEnum::RESET_STATE) {
        if (dragster)
            m_taken->setTicksAux(reactionB);
        const EventPtr start = storeForTrack(2, TRACK_B | EventBits::START_BIT_FLAG);
        if (!start)
            return;
        used = true;
        startTrack(2, start, true);
    }
    // Neither track took it: the race keeps it as a skipped start.
    if (!used)
        skipForTrack(1, EventBits::START_BIT_FLAG);
    if (m_prg && m_prg->startMode != PSEnum::START_NON_PRESENTE)
        lockLineAfter(Vek3Enum::QLAP1, Vek3Enum::QSTART);
}

void ParallelSlalomThread::handleStartOfTrack2()
{
    boost::optional<qint64> reactionA;
    boost::optional<qint64> reactionB;
    if (printStartCheck(m_taken, bibNumber2, run2, startEventOf(2), reactionA, reactionB) == 1) {
        m_takenState = Taken::Settled;
        return;
    }
    // From here on the impulse is a plain start, and the track bit alone tells the tracks apart.
    // This must precede storing and skipping, since askDeleteAcquiredEvents searches for skipped
    // starts on QSTART only.
    m_taken->setLogicalChannel(Vek3Enum::QSTART);
    if (outFlags == TRACK_B || status2 != PSEnum::RESET_STATE || bibNumber2 == NO_BIB) {
        skipForTrack(2, EventBits::START_BIT_FLAG);
    } else {
        const EventPtr start = storeForTrack(2, TRACK_B | EventBits::START_BIT_FLAG);
        if (!start)
            return;
        startTrack(2, start, true);
    }
    if (m_prg && m_prg->startMode == PSEnum::START_SDOPPIATO)
        lockLineAfter(Vek3Enum::QSTART, Vek3Enum::QLAP1);
}

// --- stops

void ParallelSlalomThread::handleStop(int track)
{
    const int status = track == 1 ? status1 : status2;
    if (status != PSEnum::RUNNING_STATE) {
        // Not running: set aside for the operator.
        handOn(RawEventsListModel::LOCKED_STOP_BUFFER);
        return;
    }
    setRunningTimeBytes(track, false);
    // Both intermediate holds end with either track's stop.
    if (Application *app = application()) {
        for (const int hold : {LAP_HOLD_TIMER_1, LAP_HOLD_TIMER_2}) {
            if (app->softwareTimer(hold).isRunning())
                app->softwareTimer(hold).counter() = 0;
        }
    }
    // Both tracks' finishes are stored as QSTOP, whichever line they came in on; the track bit
    // tells them apart.
    m_taken->setLogicalChannel(Vek3Enum::QSTOP);
    const EventPtr stop = storeForTrack(track, bitOf(track) | EventBits::STOP_BIT_FLAG);
    if (!stop)
        return;
    Result row;
    if (m_eventsModel)
        m_eventsModel->calcEventTimes(QVariant(), 0, 0, 0, stop, true, row, nullptr, boost::none, 0, false, true);
    // showRunResult works on a copy that is then written back, so what it sets is there for the
    // pair's next stop.
    int winner = runWinnerFlags;
    showRunResult(track, row, winner);
    runWinnerFlags = winner;
    announce(stop);
    // Track 1 finishes on QSTOP and track 2 on QLAP2; the two are exchanged when the blue track is
    // on the left.
    lockLineAfter(track == 1 ? Vek3Enum::QLAP2 : Vek3Enum::QSTOP, track == 1 ? Vek3Enum::QSTOP : Vek3Enum::QLAP2);
}

// Times an arrival when no impulse marks the start. The pair's first arrival is stored as its own
// start and stop and as the other track's start; the second is timed from that shared start. Track
// 1 arriving first at tick 1000 gets time 0, and track 2 at tick 1250 gets rounded(250).
void ParallelSlalomThread::handleStopWithoutStartImpulse(int track)
{
    const int other = otherOf(track);
    setRunningTimeBytes(track, false);
    (track == 1 ? isTimeRunning1 : isTimeRunning2) = false;
    // The new starts are kept here and announced near the end, once statuses and running time are
    // in place. Null means that none was created.
    EventPtr createdOther;
    EventPtr createdOwn;
    EventPtr ownStart = startEventOf(track);
    qint64 runTime = 0;
    if (!ownStart) {
        // The pair's first arrival: time 0, and the other track runs from here.
        m_taken->setLogicalChannel(Vek3Enum::QSTART);
        createdOwn = storeForTrack(track, bitOf(track) | EventBits::START_BIT_FLAG);
        if (!createdOwn)
            return;
        // Storing the start is only half of this impulse's work. It counts as open again until the
        // stop is stored, so that a pass breaking off in between is not taken for a settled one.
        m_takenState = Taken::Open;
        setStartEvent(track, createdOwn);
        ownStart = createdOwn;
        const int otherBib = other == 1 ? bibNumber1 : bibNumber2;
        // The other track starts only if it has a bib and is not out.
        if (otherBib != NO_BIB && (outFlags & bitOf(other)) == 0) {
            createdOther = storeForTrack(other, bitOf(other) | EventBits::START_BIT_FLAG);
            if (!createdOther)
                return;
            setStartEvent(other, createdOther);
            (other == 1 ? status1 : status2) = PSEnum::RUNNING_STATE;
            emitStatus(other);
        }
    }
    // The same impulse now serves as the finish, so its channel changes again before the second
    // store.
    m_taken->setLogicalChannel(Vek3Enum::QSTOP);
    const EventPtr stop = storeForTrack(track, bitOf(track) | EventBits::STOP_BIT_FLAG);
    if (!stop)
        return;
    // Only an arrival with an earlier start has a time to work out. The first arrival, or an event
    // without ticks, keeps 0.
    if (!createdOwn && ownStart->getTicks() && stop->getTicks())
        runTime = rounded(*stop->getTicks() - *ownStart->getTicks());
    {
        QMutexLocker lock(&eventsMutex);
        m_lastLap[indexOf(track)] = TrackPassage{true, quint32(Vek3Enum::QSTOP), runTime};
    }
    (track == 1 ? status1 : status2) = PSEnum::STOPPED_STATE;
    emitStatus(track);
    if ((other == 1 ? status1 : status2) == PSEnum::RUNNING_STATE) {
        // The other's arrival that already waits ends its running time at once.
        const bool stopWaits = other == 2 ? frontChannelOf(RawEventsListModel::LAP_BUFFER) == qint64(finishChannelOf(2))
                                          : RawEventsListModel::hasEvents(RawEventsListModel::STOP_BUFFER);
        // For track 2 the channel at the front is compared, because LAP_BUFFER also receives that
        // track's starts; for track 1 anything in STOP_BUFFER counts as its arrival.
        if (!stopWaits) {
            (other == 1 ? isTimeRunning1 : isTimeRunning2) = true;
            setRunningTimeBytes(other, true);
            putRunningTime(other);
        }
        enableRunningTime();
    }
    // Starts are announced before the stop, so listeners get the events in race order.
    if (createdOwn)
        announce(createdOwn);
    if (createdOther)
        announce(createdOther);
    Result row;
    if (m_eventsModel)
        m_eventsModel->calcEventTimes(QVariant(), 0, 0, 0, stop, true, row, nullptr, boost::none, 0, false, true);
    int winner = runWinnerFlags;
    showRunResult(track, row, winner);
    runWinnerFlags = winner;
    announce(stop);
    armTimer(lightTimerOf(other), LIGHT_PULSE_TICKS);
    lockLineAfter(track == 1 ? Vek3Enum::QLAP2 : Vek3Enum::QSTOP, track == 1 ? Vek3Enum::QSTOP : Vek3Enum::QLAP2);
}

// A lamp event serves the start check alone: it is settled whatever the check returns, and no
// start, status or running time changes.
void ParallelSlalomThread::handleLamp()
{
    boost::optional<qint64> reactionA;
    boost::optional<qint64> reactionB;
    const int track = m_taken->getLogicalChannel() == LAMP_CHANNEL_1 ? 1 : 2;
    printStartCheck(m_taken, track == 1 ? bibNumber1 : bibNumber2, track == 1 ? run1 : run2, startEventOf(track),
                    reactionA, reactionB);
    m_takenState = Taken::Settled;
}

// Locks the line an impulse came from, given as two channels because the lanes swap lines when the
// blue track is on the left. After a start of track 1 that is QLAP1 with blue left and QSTART
// otherwise. It needs the CONFIRMED flag on m_taken, so callers come here after storing or
// skipping.
void ParallelSlalomThread::lockLineAfter(int channelIfLeftBlue, int channelOtherwise)
{
    if (!m_prg || !m_race || !m_prg->isBreakLineAfterEvent || !m_taken
        || !(m_taken->getFlag() & EventFlags::CONFIRMED))
        return;
    m_race->setLineLocked(true, m_prg->leftTrackSide == uint(TRACK_B) ? channelIfLeftBlue : channelOtherwise);
}

// --- the skipped starts of a new pair

void ParallelSlalomThread::askDeleteAcquiredEvents(uint trackBits)
{
    // Looks for starts that were skipped before the pair was ready and lets the operator delete
    // them or have them handled again. Without such starts it falls back to the general question
    // about waiting inputs.
    const bool running = status1 == PSEnum::RUNNING_STATE || status2 == PSEnum::RUNNING_STATE;
    // The general question may delete what waits: never while a track runs,
    // whose stop may wait there.
    const auto askAboutWaiting = [running] { RawEventsListModel::isBufferedEvent(true, !running); };
    const uint lapToBeStop = m_race ? m_race->lapToBeStop() : 0;
    if (lapToBeStop != 0 && (status1 != PSEnum::RESET_STATE || status2 != PSEnum::RESET_STATE)) {
        askAboutWaiting();
        return;
    }
    if (!m_eventsModel)
        return;
    QList<EventPtr> matches;
    EventInfo info;
    m_eventsModel->initSearch(info, false);
    info.logicalChannel = Vek3Enum::QSTART;
    info.requiredFlags = EventBits::SKIPPED_FLAG;
    info.excludedFlags = NOT_ACQUIRED;
    for (EventPtr found = m_eventsModel->findNext(info, false); found;) {
        // One common bit is enough, so with BOTH a skipped start of either track matches.
        if (found->getFlag() & qint64(trackBits))
            matches.append(found);
        // The search goes on behind the match just found, and its end is read again each time.
        // With no event behind it the list is done.
        info.current = m_eventsModel->move(found, 1);
        info.stop = m_eventsModel->getLast();
        if (!info.current)
            break;
        found = m_eventsModel->findNext(info, false);
    }
    if (matches.isEmpty()) {
        askAboutWaiting();
        return;
    }
    QString header;
    if (trackBits == uint(BOTH))
        header = translated("Some events acquired\nDelete events?");
    else
        header = translated("Some events %1 track acquired\nDelete events?")
                     .arg(m_prg ? m_prg->getTrackColorString(trackBits == uint(TRACK_R) ? 0 : 1) : QString());
    // Key 0 stands for no answer; like any key but F2, it counts as manage.
    Qt::Key answer = Qt::Key(0);
    if (Application *app = application())
        answer = app->messageBox().show(header, QString(), translated("Delete"), translated("Manage"));
    const bool deleting = answer == Qt::Key_F2;
    const bool single = m_prg && m_prg->startMode == PSEnum::START_UNICO;
    // The starts are annulled with either answer. When managed they are fed in again as inputs,
    // and the old records must not count beside the new ones; the ANN flag also keeps them out of
    // the next search.
    for (EventPtr match : qAsConst(matches)) {
        EventsListModelEx::EventChange change;
        change.setMask = EventBits::ANN_FLAG;
        m_eventsModel->modifyEvent(match, change);
    }
    // A nonzero setTimeFalseStart wipes the buffers too, even when the operator chose to manage
    // the starts.
    const bool clears = deleting || (m_sema && m_sema->setTimeFalseStart != 0);
    // What waits is wiped before the starts are fed again, and never under a
    // running track.
    if (clears && !running)
        RawEventsListModel::clearAllEvents();
    if (deleting)
        return;
    // Each goes to the front: the latest first, so the earliest waits in front.
    for (auto it = matches.crbegin(); it != matches.crend(); ++it) {
        const EventPtr &match = *it;
        // Undoes the channel change of handleStartOfTrack2: outside single mode a start without
        // the TRACK_R bit goes back as QLAP1, so that it reaches track 2 again.
        const bool startLine = single || (match->getFlag() & TRACK_R);
        pushJournaledInput(startLine ? RawEventsListModel::START_BUFFER : RawEventsListModel::LAP_BUFFER, match,
                           startLine ? Vek3Enum::QSTART : Vek3Enum::QLAP1);
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
