/*
 * Runs the worker loop of a two-track race and keeps the state of the pair: bibs, runs, status,
 * start and last events, laps and totals. The loop waits at a gate, enters once and then makes
 * pass after pass until quit is requested. A refresh rebuilds the state from the events model, and
 * reset empties it. Display values are formatted here, kept as text and sent to the program by
 * signals. The events, laps, totals and texts are guarded by eventsMutex, while the bibs, runs and
 * status are atomics read without it.
 */
#include "programs/parallelslalom/parallelslalomthread.h"

#include "app/application.h"
#include "app/programpause.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "devices/sema.h"
#include "devices/systemhw.h"
#include "entities/vek3enum.h"
#include "entities/wenloexception.h"
#include "intake/keycontrol.h"
#include "models/eventslistmodelex.h"
#include "programs/parallelslalom/parallelslalomlogging.h"
#include "programs/parallelslalom/parallelslalomtracks.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "race/cyclichandlerex.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QMutexLocker>
#include <QQuickItem>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace ParallelSlalomTracks;

namespace {

// Refresh and reset let a running-time pass end before they go on.
constexpr unsigned long RUNNING_TIME_PAUSE_MS = 100;
// Both flag sets are joined to a precision in formatOf; they differ only in marking the value as a
// running time or as a gap.
constexpr uint TIME_FLAGS = Vek3Enum::QFMT_RUNNING | Vek3Enum::QLEFT_OVERWRITE | Vek3Enum::QRIGHT_OVERWRITE;
constexpr uint GAP_FLAGS = Vek3Enum::QFMT_GAP | Vek3Enum::QLEFT_OVERWRITE | Vek3Enum::QRIGHT_OVERWRITE;
// Not started, not arrived, disqualified, eliminated.
constexpr qint64 OUT_OF_RUN = Vek3Enum::QNP | Vek3Enum::QNA | Vek3Enum::QSQ | Vek3Enum::QEL;
constexpr int BOTH_TRACKS = int(BOTH);
constexpr int RUNNING_TIME_CODE = 512;
constexpr int GROUP_RESET_CODE = 513;
// reset sends one of these two clear codes after the group reset, chosen by its firstCode
// argument.
constexpr int FIRST_CLEAR_CODE = 64;
constexpr int CLEAR_CODE = 66;

bool isFinish(const Entities::EntityPtr<Entities::Event> &event)
{
    return event && event->getLogicalChannel() == Vek3Enum::QSTOP;
}

} // namespace

// What refresh reads of a track from the events model, before it takes the
// lock that the running-time pass waits on.
struct ParallelSlalomThread::TrackRead
{
    // While this is false the other members keep their defaults, as readTrack returns before it
    // asks the model.
    bool hasBib = false;
    Entities::EntityPtr<Entities::Event> start;
    Entities::EntityPtr<Entities::Event> last;
    // Stays 0 unless the race shows totals and does not count the best of its runs.
    qint64 baseTime = 0;
    bool earlierRunOut = false;
    // Set only when both the start and the last event carry ticks.
    boost::optional<TrackPassage> lastLap;
    int status = PSEnum::RESET_STATE;
};

// Made in its start hold (the frame's gate starts suspended).
ParallelSlalomThread::ParallelSlalomThread(PrgParallelSlalom *prg, QObject *form, QObject *parent)
    : TwoLaneWorker(parent)
{
    // Qt can pass these enums through queued signals between threads only once their types are
    // registered.
    qRegisterMetaType<PSEnum::Status>();
    qRegisterMetaType<PSEnum::UiStatus>();
    connectSignals(prg, form);
    connectInputsAndQuit();
}

ParallelSlalomThread::~ParallelSlalomThread()
{
    qCDebug(lcParallelSlalom).noquote() << QStringLiteral("********~ParallelSlalomThread********");
    disconnectAll();
}

// Ties the worker to the program, the form and the race. Both prg and form may be null; their
// parts are then left out. The race is bound before the recalled values are loaded at the end,
// because loading reads from it.
void ParallelSlalomThread::connectSignals(PrgParallelSlalom *prg, QObject *form)
{
    m_prg = prg;
    m_form = form;
    if (form) {
        // findChild goes by object name and gives null when the form has no such item, so the
        // fields must be tested before use.
        m_txtBibNumber1 = form->findChild<QQuickItem *>(QStringLiteral("txtBibNumber1"));
        m_txtBibNumber2 = form->findChild<QQuickItem *>(QStringLiteral("txtBibNumber2"));
        m_txtRun = form->findChild<QObject *>(QStringLiteral("txtRun"));
        m_txtRun1 = form->findChild<QObject *>(QStringLiteral("txtRun1"));
        m_txtRun2 = form->findChild<QObject *>(QStringLiteral("txtRun2"));
    }
    const QSharedPointer<RunningRace> open = currentRunningRace();
    // The race that is open now goes before the program's own, which serves only when none is
    // open.
    bindRace(open ? open.data() : (prg ? prg->race() : nullptr));
    if (m_race)
        m_sema = m_race->sema;
    if (prg) {
        using W = ParallelSlalomThread;
        using P = PrgParallelSlalom;
        // Each connection is kept in m_connections, so that it can be undone one by one.
        const auto relay = [&](auto signal, auto target, Qt::ConnectionType type = Qt::AutoConnection) {
            m_connections.append(connect(this, signal, prg, target, type));
        };
        relay(&W::bibNumber1Changed, &P::bibNumber1Changed);
        relay(&W::bibNumber2Changed, &P::bibNumber2Changed);
        relay(&W::runChanged, &P::runChanged);
        // Times and gaps are queued on purpose of the lock: the running display emits them while
        // it holds eventsMutex, and a queued slot runs later, from the receiver's event loop,
        // instead of inside the lock.
        relay(&W::time1Changed, &P::time1Changed, Qt::QueuedConnection);
        relay(&W::time2Changed, &P::time2Changed, Qt::QueuedConnection);
        relay(&W::run1Changed, &P::run1Changed);
        relay(&W::run2Changed, &P::run2Changed);
        relay(&W::gap1Changed, &P::gap1Changed, Qt::QueuedConnection);
        relay(&W::gap2Changed, &P::gap2Changed, Qt::QueuedConnection);
        relay(&W::lapNumberChanged, &P::lapNumberChanged);
        relay(&W::statusChanged, &P::statusChanged);
        relay(&W::status1Changed, &P::status1Changed);
        relay(&W::status2Changed, &P::status2Changed);
        relay(&W::setFocusOnRun, &P::setFocusOnRun);
        relay(&W::resetFocusOnRun, &P::resetFocusOnRun);
        relay(&W::setFocusOnBibNumber1, &P::setFocusOnBibNumber1);
        relay(&W::resetFocusOnBibNumber1, &P::resetFocusOnBibNumber1);
        relay(&W::setFocusOnBibNumber2, &P::setFocusOnBibNumber2);
        relay(&W::resetFocusOnBibNumber2, &P::resetFocusOnBibNumber2);
        relay(&W::uiStatusChanged, &P::uiStatusChanged);
        relay(&W::uiStatusRefresh, &P::uiStatusRefresh);
        relay(&W::isDeletedChanged, &P::isDeletedChanged);
    }
    // The device has no start-light inputs: the read answers 0.
    readStartLightInputs = [](StartLightInputs &) {
        // The local shared pointer keeps the application alive for the length of the read; without
        // application or hardware the answer is 0 too.
        const QSharedPointer<Application> application = applicationPointer;
        const SystemHw *hardware = application ? application->systemHw() : nullptr;
        return hardware ? hardware->readStartLightInputs() : 0;
    };
    isTypingBibNumber2 = [this] {
        // QPointer turns null when the item is destroyed, so a closed form reads as not typing.
        const QPointer<QQuickItem> field = m_txtBibNumber2;
        return field && field->hasActiveFocus();
    };
    // The form is reached by a signal name in text, which is checked only at run time; a form
    // without this signal is simply not connected.
    if (form && form->metaObject()->indexOfSignal("keyPressed(int,int)") >= 0)
        m_connections.append(connect(form, SIGNAL(keyPressed(int, int)), this, SLOT(onKeyPressed(int, int))));
    // Only a recalled race has a pair to take up again; other races keep the values they have.
    if (m_race && m_race->isNewRace() == Vek3Enum::RECALLED_RACE)
        loadCurrentValues();
}

// --- hold and quit

void ParallelSlalomThread::hold()
{
    suspendLoop();
}

void ParallelSlalomThread::release()
{
    m_gate.resume();
}

// --- the loop

void ParallelSlalomThread::process()
{
    qCDebug(lcParallelSlalom).noquote() << QStringLiteral("********ParallelSlalomThread process********");
    crnParallelSlalom();
    emit finished();
}

// The loop ends in two ways, by the quit request tested before each pass or by a gate wait that
// answers false. Both lead to settleTaken, so the impulse in hand is dealt with before the loop is
// left.
void ParallelSlalomThread::crnParallelSlalom()
{
    bool entered = false;
    while (!m_gate.isQuitRequested()) {
        try {
            if (m_gate.isSuspended()) {
                // Tells others that the loop stands at the gate. It is raised only around the
                // wait, so false means a pass may be under way.
                m_isBlocked = true;
                const bool goOn = m_gate.wait(0);
                m_isBlocked = false;
                if (!goOn)
                    break;
            }
            if (!entered) {
                // Set before the call, so that a loopEntry which throws is not run a second time.
                entered = true;
                loopEntry();
            }
            runPass();
        } catch (const std::exception &e) {
            // The exception is reported and the loop goes on with the next round; an error in one
            // pass does not end the timing.
            Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::ParallelSlalomThread::crnParallelSlalom",
                                               __FILE__, __LINE__);
        }
    }
    settleTaken();
}

// --- the pair

void ParallelSlalomThread::setStatus(PSEnum::Status status)
{
    // Both tracks take the same status, but only the common signal is sent; a change of one track
    // goes through emitStatus.
    status1 = status;
    status2 = status;
    emit statusChanged(status);
}

int ParallelSlalomThread::currentRun() const
{
    // 0 also stands for a race without a common run, and then each track goes by its own run.
    return m_race ? int(m_race->currentRun()) : 0;
}

// The handler is stopped first, then the pause lets a pass under way finish, and only then do the
// flags fall. The calling thread is blocked for those 100 ms.
void ParallelSlalomThread::stopRunningTimes()
{
    if (m_cyclicHandler)
        m_cyclicHandler->stopRunningTime();
    ProgramPause::pause(RUNNING_TIME_PAUSE_MS);
    if (m_race) {
        for (std::atomic<bool> &flag : m_race->runningTimeFlags)
            flag = false;
    }
}

void ParallelSlalomThread::setRunningTimeBytes(int track, bool on)
{
    if (!m_race || !isTrack(track))
        return;
    m_race->runningTimeFlags[indexOf(track)] = on;
}

qint64 ParallelSlalomThread::rounded(qint64 ticks) const
{
    // ticks is a copy, so the rounding in place does not reach the caller's value. Without a race
    // it comes back unrounded.
    if (m_race)
        DateTime::roundTicks(ticks, m_race->timePrecisionStep(), m_race->timeRoundingThreshold());
    return ticks;
}

// Collects what the model knows of one track without touching the shared state. It must be called
// without eventsMutex: the model answers on the GUI thread, and a caller holding the lock could
// block the running display meanwhile.
ParallelSlalomThread::TrackRead ParallelSlalomThread::readTrack(int track)
{
    TrackRead read;
    const int bib = track == 1 ? bibNumber1 : bibNumber2;
    const int run = track == 1 ? run1 : run2;
    read.hasBib = bib != NO_BIB;
    if (!read.hasBib || !m_eventsModel || !m_race)
        return read;
    read.start = m_eventsModel->findStartAndBaseTime(bib, run, {}, nullptr, false, false, nullptr, boost::none);
    read.last = m_eventsModel->findInGroup(QVariant(), uint(bib), uint(run), 0, Vek3Enum::QANN, boost::none);
    if (m_race->displayMode() == Vek3Enum::SHOW_TOTAL && m_race->bestTimeOfRuns() == 0) {
        boost::optional<qint64> baseTime;
        const qint64 flags = m_eventsModel->calcBaseTime(bib, uint(run), {}, boost::none, baseTime);
        read.baseTime = baseTime.value_or(0);
        // An earlier run that was not started, not finished, disqualified or eliminated makes the
        // carried total worthless.
        read.earlierRunOut = (flags & OUT_OF_RUN) != 0;
    }
    // The time is the difference of the two ticks, rounded as the race asks: start 1000000 and
    // last 1412345 give 412345 before rounding. The passage is made without a hold, so a refresh
    // does not freeze the display.
    if (read.start && read.last && read.start->getTicks() && read.last->getTicks())
        read.lastLap = TrackPassage{false, quint32(read.last->getLogicalChannel()),
                                    rounded(*read.last->getTicks() - *read.start->getTicks())};
    // A finish counts as stopped only if it is a valid one; with an out-of-run flag the track
    // reads as reset. Without a finish, a start alone makes it running.
    if (isFinish(read.last))
        read.status = (read.last->getFlag() & OUT_OF_RUN) ? PSEnum::RESET_STATE : PSEnum::STOPPED_STATE;
    else
        read.status = read.start ? PSEnum::RUNNING_STATE : PSEnum::RESET_STATE;
    return read;
}

// Rebuilds the pair in a fixed order: running times stop, both tracks are read, the state is
// swapped in, the statuses are set and only then the results are shown, because a result depends
// on both statuses.
void ParallelSlalomThread::refresh(bool reenableBoards)
{
    // A refresh still under way when the page is left must not take the
    // leaving back.
    if (m_race)
        m_race->clearIsExitProgramUnless([this] { return m_gate.isSuspended(); });
    stopRunningTimes();
    if (m_prg)
        m_prg->setDefaultTrackColors();
    outFlags = 0;
    runWinnerFlags = 0;
    if (reenableBoards && m_displayboard)
        m_displayboard->reenable(false, true);
    showRun(currentRun());
    // One bib cannot run on both tracks, so the refresh ends here and asks for the first bib
    // again. Two empty tracks end here too, but only when reenableBoards is set; otherwise they go
    // on and are shown as empty.
    if (bibNumber1 == bibNumber2 && (bibNumber1 != NO_BIB || reenableBoards)) {
        if (challengeNumber == 0 && m_eventsModel)
            challengeNumber = m_eventsModel->getChallengeNumber(currentRun(), 0, 0);
        emit setFocusOnBibNumber1();
        return;
    }
    // The events model answers on the GUI thread: both tracks are read
    // first, then swapped in at once under the lock.
    const std::array<TrackRead, 2> reads{{readTrack(1), readTrack(2)}};
    {
        // Both tracks change under one lock, so the running display does not pair a new start of
        // one track with an old lap of the other.
        QMutexLocker lock(&eventsMutex);
        for (int track = 1; track <= 2; ++track) {
            const TrackRead &read = reads[indexOf(track)];
            m_startEvent[indexOf(track)] = read.start;
            m_lastEvent[indexOf(track)] = read.last;
            m_totalOffset[indexOf(track)] = read.baseTime;
            m_previousTotal[indexOf(track)] = read.baseTime;
            m_lastLap[indexOf(track)] = read.lastLap;
        }
    }
    for (int track = 1; track <= 2; ++track)
        refreshTrackDisplay(track, reads[indexOf(track)]);
    // Read only now, as refreshTrackDisplay may just have set the flags from the earlier runs.
    const bool outOfRun = disqualifiedFlags != 0;
    if (outOfRun) {
        QMutexLocker lock(&eventsMutex);
        // With one track out, totals no longer compare, so both offsets go to 0. m_previousTotal
        // keeps the carried values.
        m_totalOffset = {};
    }
    effectiveDisplayMode = outOfRun || !m_race ? 0 : int(m_race->displayMode());
    for (int track = 1; track <= 2; ++track) {
        if (reads[indexOf(track)].hasBib)
            showTrackResult(track);
    }
    // Before the start the gap comes from the earlier runs and stands on the slower track: totals
    // of 120000 and 100000 show 20000 on track 1. Equal totals or a missing bib clear both gaps.
    if (status1 == PSEnum::RESET_STATE && status2 == PSEnum::RESET_STATE) {
        const qint64 c1 = totalOffsetOf(1);
        const qint64 c2 = totalOffsetOf(2);
        if (bibNumber1 == NO_BIB || bibNumber2 == NO_BIB || c1 == c2) {
            clearGap1();
            clearGap2();
        } else if (c1 > c2) {
            showGap1(c1 - c2);
            clearGap2();
        } else {
            showGap2(c2 - c1);
            clearGap1();
        }
    }
    const auto auxOf = [](const Entities::EntityPtr<Entities::Event> &event) {
        return event ? event->getAux() : boost::none;
    };
    // Stored impulses carry their challenge number in aux, so a started pair gets its own number
    // back, from track 1 first. Only without one is the model asked.
    if (const boost::optional<qint64> aux = auxOf(reads[0].start) ? auxOf(reads[0].start) : auxOf(reads[1].start))
        challengeNumber = int(*aux);
    else if (m_eventsModel)
        challengeNumber = m_eventsModel->getChallengeNumber(currentRun(), 0, 0);
    if (currentRun() == 0 && bibNumber1 == NO_BIB && bibNumber2 == NO_BIB)
        emit setFocusOnRun();
}

// Shows the bib, run and status of one track. Track 1 must go first, since the disqualified flags
// of track 2 build on its result.
void ParallelSlalomThread::refreshTrackDisplay(int track, const TrackRead &read)
{
    std::atomic<int> &status = track == 1 ? status1 : status2;
    if (!read.hasBib) {
        showBibNumber(track, boost::none);
        showTime(track, boost::none, boost::none);
        showGap(track, boost::none, boost::none);
        outFlags = int(bitOf(track));
        status = PSEnum::RESET_STATE;
        emitStatus(track);
        return;
    }
    // Track 1 sets its own bit. Track 2 then gives both bits if it finds TRACK_R there, and
    // otherwise only its own.
    if (read.earlierRunOut)
        disqualifiedFlags = track == 1 || disqualifiedFlags != TRACK_R ? int(bitOf(track)) : BOTH_TRACKS;
    showBibNumber(track, track == 1 ? bibNumber1.load() : bibNumber2.load());
    showTrackRun(track, track == 1 ? run1.load() : run2.load());
    status = read.status;
    emitStatus(track);
}

// Shows what follows from the status of the track and that of its rival, so both statuses must be
// set before the first call. With two stopped tracks both calls work out the same gap and winner.
void ParallelSlalomThread::showTrackResult(int track)
{
    const int other = track == 1 ? 2 : 1;
    const int status = track == 1 ? status1 : status2;
    const int otherStatus = track == 1 ? status2 : status1;
    const qint64 carried = totalOffsetOf(track);
    const bool withoutStart = m_prg && m_prg->startMode == PSEnum::START_NON_PRESENTE;
    const int bib = track == 1 ? bibNumber1 : bibNumber2;
    const int run = track == 1 ? run1 : run2;
    switch (status) {
    case PSEnum::RUNNING_STATE:
        setRunningTimeBytes(track, true);
        (track == 1 ? isTimeRunning1 : isTimeRunning2) = true;
        // One handler serves both tracks, so track 2 starts it only when track 1 has not already
        // done so.
        if (m_cyclicHandler && m_race && (track == 1 || status1 != PSEnum::RUNNING_STATE))
            m_cyclicHandler->enableRunningTimeCyclicEvent(m_race->displayMode(), false);
        // Board groups count from 0, tracks from 1.
        if (m_displayboard)
            m_displayboard->putCommand(track - 1, RUNNING_TIME_CODE, bib, run, Vek3Enum::QNO_LOGICAL_CHANNEL,
                                       effectiveDisplayMode);
        break;
    case PSEnum::STOPPED_STATE: {
        const boost::optional<TrackPassage> own = lastLapOf(track);
        const qint64 time = own ? own->time : 0;
        if (otherStatus == PSEnum::STOPPED_STATE) {
            const boost::optional<TrackPassage> theirs = lastLapOf(other);
            const qint64 t1 = track == 1 ? time : (theirs ? theirs->time : 0);
            const qint64 t2 = track == 1 ? (theirs ? theirs->time : 0) : time;
            // Positive when track 2 is slower: 300000 against 310000 with 5000 carried gives
            // 15000, shown on track 2, and track 1 wins. A missing lap counts as 0.
            const qint64 gap = (t2 + totalOffsetOf(2)) - (t1 + totalOffsetOf(1));
            if (gap > 0) {
                showGap2(gap);
                runWinnerFlags = TRACK_R;
            } else if (gap == 0) {
                clearGap1();
                clearGap2();
                runWinnerFlags = BOTH_TRACKS;
            } else {
                showGap1(-gap);
                runWinnerFlags = TRACK_B;
            }
        } else if (otherStatus == PSEnum::RESET_STATE) {
            runWinnerFlags = int(bitOf(track));
        }
        (track == 1 ? isTimeRunning1 : isTimeRunning2) = false;
        // Without start impulses the carried total is left out of the shown time, though the gap
        // above still counts it.
        showTime(track, withoutStart ? time : time + carried, boost::none);
        break;
    }
    default: {
        const Entities::EntityPtr<Entities::Event> last = lastEventOf(track);
        // An out-of-run finish leaves time and gap blank; a track that has yet to start shows its
        // carried total.
        if (last && (last->getFlag() & OUT_OF_RUN)) {
            showTime(track, boost::none, boost::none);
            showGap(track, boost::none, boost::none);
            outFlags = int(bitOf(track));
        } else {
            showTime(track, withoutStart ? 0 : carried, boost::none);
        }
        break;
    }
    }
}

void ParallelSlalomThread::emitStatus(int track)
{
    const auto status = PSEnum::Status(track == 1 ? status1.load() : status2.load());
    if (track == 1)
        emit status1Changed(status);
    else
        emit status2Changed(status);
}

// Brings the pair back to the state before a start. The bibs and runs stay, as only startRun
// clears or changes them. The running times are stopped first, so that no cycle writes over the
// cleared display.
void ParallelSlalomThread::reset(bool firstCode, bool clearTimes)
{
    if (m_race)
        m_race->isJustOpened = false;
    stopRunningTimes();
    setStatus(PSEnum::RESET_STATE);
    if (m_displayboard) {
        for (int group = 0; group < 2; ++group)
            m_displayboard->putCommand(group, GROUP_RESET_CODE, boost::none, 0, Vek3Enum::QNO_LOGICAL_CHANNEL,
                                       Vek3Enum::NO_DISPLAY_MODE);
        for (int group = 0; group < 2; ++group)
            m_displayboard->putCommand(group, firstCode ? FIRST_CLEAR_CODE : CLEAR_CODE, boost::none, 0,
                                       Vek3Enum::QNO_LOGICAL_CHANNEL, Vek3Enum::NO_DISPLAY_MODE);
    }
    if (m_sema && m_sema->isActive()) {
        m_sema->outputOff(0);
        m_sema->outputOff(0);
    }
    disqualifiedFlags = 0;
    outFlags = 0;
    runWinnerFlags = 0;
    if (clearTimes) {
        // A track with a bib shows zero, an empty one no time.
        showTime1(bibNumber1 != NO_BIB ? boost::optional<qint64>(0) : boost::none);
        showTime2(bibNumber2 != NO_BIB ? boost::optional<qint64>(0) : boost::none);
        clearGap1();
        clearGap2();
    }
    showRun(currentRun());
    isTimeRunning1 = false;
    isTimeRunning2 = false;
    if (m_prg)
        m_prg->boardTrackSide = 0;
    maxGapOverflowFlags = 0;
    // Locked only for this last block, after the signals and board commands have gone out. With
    // the start events gone, the running display skips both tracks.
    QMutexLocker lock(&eventsMutex);
    m_lastLap = {};
    m_startEvent = {};
    m_lastEvent = {};
    m_totalOffset = {};
    m_previousTotal = {};
}

// Gives both tracks the same run, empties their bibs and saves at once. The common run is not set
// here: what is saved for it is the value the race holds at this call.
void ParallelSlalomThread::startRun(int run, int challenge)
{
    challengeNumber = challenge;
    run2 = run;
    run1 = run;
    bibNumber1 = NO_BIB;
    bibNumber2 = NO_BIB;
    lastBibNumber = NO_BIB;
    saveCurrentValues();
}

// --- current values

void ParallelSlalomThread::loadCurrentValues()
{
    if (!m_race)
        return;
    const QVariant id = m_race->getIdRace();
    bibNumber1 = int(m_race->loadUIntValue(id, QStringLiteral("CurrentBibNumber1"), NO_BIB));
    bibNumber2 = int(m_race->loadUIntValue(id, QStringLiteral("CurrentBibNumber2"), NO_BIB));
    lastBibNumber = int(m_race->loadUIntValue(id, QStringLiteral("LastBibNumber"), NO_BIB));
    // Restored before the run of each track is read, because the common run is their default when
    // none was saved.
    m_race->restoreCurrentRun(m_race->loadUIntValue(id, QStringLiteral("CurrentRun"), 0));
    const uint run = m_race->currentRun();
    run1 = int(m_race->loadUIntValue(id, QStringLiteral("CurrentRun1"), run));
    run2 = int(m_race->loadUIntValue(id, QStringLiteral("CurrentRun2"), run));
}

// Writes the same keys that loadCurrentValues reads, so a key changed in one must be changed in
// the other.
void ParallelSlalomThread::saveCurrentValues()
{
    if (!m_race)
        return;
    m_race->saveValue(QStringLiteral("CurrentBibNumber1"), QString::number(bibNumber1.load()));
    m_race->saveValue(QStringLiteral("CurrentBibNumber2"), QString::number(bibNumber2.load()));
    m_race->saveValue(QStringLiteral("LastBibNumber"), QString::number(lastBibNumber.load()));
    m_race->saveValue(QStringLiteral("CurrentRun"), QString::number(m_race->currentRun()));
    m_race->saveValue(QStringLiteral("CurrentRun1"), QString::number(run1.load()));
    m_race->saveValue(QStringLiteral("CurrentRun2"), QString::number(run2.load()));
}

// --- the display values

QString ParallelSlalomThread::bibText(int bib) const
{
    // Only NO_BIB gives an empty text here; showBibNumber also blanks 0.
    return bib == NO_BIB ? QString() : QString::number(bib);
}

void ParallelSlalomThread::showBibNumber(int track, const boost::optional<int> &bib)
{
    const QString text = bib && *bib != 0 && *bib != NO_BIB ? QString::number(*bib) : QString();
    if (track == 1)
        emit bibNumber1Changed(text);
    else if (track == 2)
        emit bibNumber2Changed(text);
}

void ParallelSlalomThread::showTrackRun(int track, const boost::optional<int> &run)
{
    // The run of a track is shown only when there is no common run: with common run 0 and track
    // run 2 the text is 2, with common run 3 it is empty.
    const QString text = currentRun() == 0 && run && *run != 0 ? QString::number(*run) : QString();
    if (track == 1)
        emit run1Changed(text);
    else if (track == 2)
        emit run2Changed(text);
}

void ParallelSlalomThread::showRun(const boost::optional<int> &run)
{
    int bracket = 0;
    QString phase;
    if (m_prg && m_prg->getIsUsePhaseBracket()) {
        bracket = m_prg->getPhaseBracket();
        if (m_race && m_race->isForerunnerEnabled())
            phase = m_prg->getBasePhaseName();
    }
    // Runs are counted from the start of the phase bracket: run 5 with a bracket of 4 shows as 1.
    // Run 0 shows as empty.
    const QString text = run && *run != 0 ? QString::number(*run - bracket) : QString();
    emit runChanged(text, phase);
}

uint ParallelSlalomThread::formatOf(const boost::optional<int> &format, uint flags) const
{
    // A given format replaces the race's precision; the flags are added either way.
    const uint base = format ? uint(*format) : (m_race ? m_race->timePrecision() : 0u);
    return base | flags;
}

// Formats the time, keeps the text for timeText and sends it on. The text is stored before the
// signal, so a receiver that asks back finds the new value.
void ParallelSlalomThread::showTime(int track, const boost::optional<qint64> &time, const boost::optional<int> &format)
{
    if (!isTrack(track))
        return;
    const QString text = DateTime::displayOptionalTime(time, formatOf(format, TIME_FLAGS),
                                                       m_race && m_race->isOnlySeconds(), false, 0, false, nullptr);
    {
        QMutexLocker lock(&eventsMutex);
        m_timeText[indexOf(track)] = text;
    }
    if (track == 1)
        emit time1Changed(text);
    else
        emit time2Changed(text);
}

// Keeps at most one gap on the page: a text for one track clears the other's, while an empty text
// clears only its own. If the program shows no gaps in this run, both stay as they are.
void ParallelSlalomThread::showGap(int track, const boost::optional<qint64> &gap, const boost::optional<int> &format)
{
    if (!isTrack(track) || !m_prg || !m_prg->isShowGap(currentRun()))
        return;
    const QString text = DateTime::displayOptionalTime(gap, formatOf(format, GAP_FLAGS),
                                                       m_race && m_race->isOnlySeconds(), false, 0, false, nullptr);
    const int other = track == 1 ? 2 : 1;
    {
        QMutexLocker lock(&eventsMutex);
        m_gapText[indexOf(track)] = text;
        if (!text.isEmpty())
            m_gapText[indexOf(other)].clear();
    }
    const auto emitGap = [this](int which, const QString &shown) {
        if (which == 1)
            emit gap1Changed(shown);
        else
            emit gap2Changed(shown);
    };
    emitGap(track, text);
    // Follows the same condition as the stored texts above; the two must agree, or the page and
    // gapText would differ.
    if (!text.isEmpty())
        emitGap(other, QString());
}

QString ParallelSlalomThread::timeText(int track) const
{
    if (!isTrack(track))
        return QString();
    // The text is copied under the lock, as the running display may replace it at any moment.
    QMutexLocker lock(&eventsMutex);
    return m_timeText[indexOf(track)];
}

QString ParallelSlalomThread::gapText(int track) const
{
    if (!isTrack(track))
        return QString();
    QMutexLocker lock(&eventsMutex);
    return m_gapText[indexOf(track)];
}

// --- what the program reads

Entities::EntityPtr<Entities::Event> ParallelSlalomThread::startEventOf(int track) const
{
    if (!isTrack(track))
        return {};
    QMutexLocker lock(&eventsMutex);
    // The caller gets its own pointer, which keeps its meaning when the track is given another
    // start.
    return m_startEvent[indexOf(track)];
}

Entities::EntityPtr<Entities::Event> ParallelSlalomThread::lastEventOf(int track) const
{
    if (!isTrack(track))
        return {};
    QMutexLocker lock(&eventsMutex);
    return m_lastEvent[indexOf(track)];
}

qint64 ParallelSlalomThread::totalOffsetOf(int track) const
{
    if (!isTrack(track))
        return 0;
    QMutexLocker lock(&eventsMutex);
    // The offset in use for the shown totals; refresh sets it to 0 when a track is disqualified.
    return m_totalOffset[indexOf(track)];
}

qint64 ParallelSlalomThread::previousTotalOf(int track) const
{
    if (!isTrack(track))
        return 0;
    QMutexLocker lock(&eventsMutex);
    // The total as refresh read it, still there after the offset in use has been set to 0.
    return m_previousTotal[indexOf(track)];
}

boost::optional<TrackPassage> ParallelSlalomThread::lastLapOf(int track) const
{
    if (!isTrack(track))
        return boost::none;
    QMutexLocker lock(&eventsMutex);
    // Empty when the track has no passage; callers here then count a time of 0.
    return m_lastLap[indexOf(track)];
}

// Replaces the five values of a track under one lock, so that a running display cycle sees them
// all old or all new. A caller that changes one value must pass the others again.
void ParallelSlalomThread::setTrackState(int track, const Entities::EntityPtr<Entities::Event> &start,
                                         const Entities::EntityPtr<Entities::Event> &last, qint64 totalOffset,
                                         qint64 previousTotal, const boost::optional<TrackPassage> &lastLap)
{
    if (!isTrack(track))
        return;
    QMutexLocker lock(&eventsMutex);
    m_startEvent[indexOf(track)] = start;
    m_lastEvent[indexOf(track)] = last;
    m_totalOffset[indexOf(track)] = totalOffset;
    m_previousTotal[indexOf(track)] = previousTotal;
    m_lastLap[indexOf(track)] = lastLap;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
