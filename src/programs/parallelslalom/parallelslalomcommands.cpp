// ParallelSlalomThread: the operator's function keys. The page's keyPressed
// reaches onKeyPressed on the worker's thread between two passes of the
// loop, so every command works on the worker's members without racing it.
// Each command asks first (not the lap annulment nor the forerunner switch),
// then rewrites the heat's events, the page, the rankings, the boards, the
// serial outputs and the printer; a command that ends the heat prepares the
// next pair.

#include "programs/parallelslalom/parallelslalomthread.h"

#include "app/application.h"
#include "app/inputbox.h"
#include "app/msgbox.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "devices/sema.h"
#include "entities/vek3enum.h"
#include "entities/wenloexception.h"
#include "intake/raweventslistmodel.h"
#include "links/serial.h"
#include "models/eventcopy.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "models/result.h"
#include "printouts/printer.h"
#include "printouts/printfformat.h"
#include "programs/impulserows.h"
#include "programs/parallelslalom/parallelslalomtracks.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "race/cyclichandlerex.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QMutexLocker>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace ParallelSlalomTracks;

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;

constexpr int ALT = Qt::AltModifier;
// On the stop a command writes for the first track of a heat to go out.
constexpr qint64 FIRST_OUT_FLAG = 0x10000000;
// Annulled, not started, not arrived, deleted, skipped.
constexpr qint64 NOT_VALID = EventBits::ANN_FLAG | EventBits::NP_FLAG | EventBits::NA_FLAG | EventBits::SQ_FLAG
                             | EventBits::SKIPPED_FLAG;
constexpr int BIB_WITHOUT_TIME_CODE = 37;
constexpr int NO_START_CODE = 42;
constexpr int CLEAR_CODE = 66;
constexpr int REOPENED_CODE = 67;
constexpr int ANNULLED_START_CODE = 68;
constexpr int TIME_CODE = 128;
constexpr int RUNNING_TIME_CODE = 512;
constexpr int PENALTY_CODE = 513;
// The indices run against the track order, 11 for track 1 and 10 for track 2, so they are taken
// through lapTimerOf and not computed from the track number.
constexpr int LAP_TIMER_TRACK_1 = 11;
constexpr int LAP_TIMER_TRACK_2 = 10;
constexpr int FIXED_DISPLAY_MODE = 8;
constexpr uint PRINTED_TIME = Vek3Enum::QFMT_RUNNING;
constexpr int DIGITS_ONLY = 0x10000;

// Null once the application object is gone, which turns stopTimer into a no-op; other callers have
// to test the result themselves.
TimerSoftware *softwareTimer(int index)
{
    Application *application = applicationPointer.data();
    return application ? &application->softwareTimer(index) : nullptr;
}

void stopTimer(int index)
{
    if (TimerSoftware *timer = softwareTimer(index))
        timer->stop();
}

int lapTimerOf(int track)
{
    return track == 1 ? LAP_TIMER_TRACK_1 : LAP_TIMER_TRACK_2;
}

} // namespace

// Chooses the command from the key, Alt, the start mode and the two track states. A key that does
// not fit the current state falls through without effect. Exceptions from the commands derived
// from std::exception end here in the handler instead of leaving the slot.
void ParallelSlalomThread::onKeyPressed(int key, int modifiers)
{
    try {
        const bool alt = (modifiers & ALT) != 0;
        const bool none = m_prg && m_prg->startMode == PSEnum::START_NON_PRESENTE;
        const qint64 maxGap = m_prg ? qint64(m_prg->maxGap) : 0;
        // True once the heat has nothing left to wait for: at least one track has arrived and
        // neither is running. A track that went out is back in RESET_STATE, so one arrival beside
        // one track out also counts.
        const auto stopped = [this] {
            return (status1 == PSEnum::STOPPED_STATE || status2 == PSEnum::STOPPED_STATE)
                   && status1 != PSEnum::RUNNING_STATE && status2 != PSEnum::RUNNING_STATE;
        };
        switch (key) {
        case Vek3Enum::QKEY_RETURN:
        case Vek3Enum::QKEY_ENTER:
            // Alt+Enter is swallowed when track 2 has left RESET_STATE and the program works with
            // start impulses. In the other states it confirms just as Enter does.
            if (alt && !none && status2 != PSEnum::RESET_STATE)
                return;
            if (stopped())
                confirmResult();
            return;
        case Vek3Enum::QKEY_F1:
            trackKey(1, alt);
            return;
        case Vek3Enum::QKEY_F2:
            trackKey(2, alt);
            return;
        case Vek3Enum::QKEY_F3:
            if (alt) {
                // Needs a configured gap and an arrived track, because applyMaxGapCommand derives
                // one track's stop from the other track's time.
                if (maxGap != 0 && (status1 == PSEnum::STOPPED_STATE || status2 == PSEnum::STOPPED_STATE))
                    applyMaxGapCommand();
            } else {
                annulLapOrStart(1);
            }
            return;
        // Without Alt the key depends on both tracks: a running track 2 loses its last lap or its
        // start, and two arrived tracks lose their run times. With one track arrived and the other
        // reset it does nothing.
        case Vek3Enum::QKEY_F4:
            if (alt) {
                if (!none && status1 != PSEnum::RESET_STATE)
                    setFalseStartPenalty(1);
            } else if (status2 == PSEnum::RUNNING_STATE) {
                annulLapOrStart(2);
            } else if (status1 == PSEnum::STOPPED_STATE && status2 == PSEnum::STOPPED_STATE) {
                annulRunTimes();
            }
            return;
        case Vek3Enum::QKEY_F5:
            // The penalty takes precedence over the confirmation. Where it does not apply, F5
            // confirms a finished heat whether or not Alt is held.
            if (alt && !none && status2 != PSEnum::RESET_STATE)
                setFalseStartPenalty(2);
            else if (stopped())
                confirmResult();
            return;
        default:
            return;
        }
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::ParallelSlalomThread::onKeyPressed", __FILE__,
                                           __LINE__);
    }
}

bool ParallelSlalomThread::askOperator(const QString &question)
{
    // No application object counts as a refusal, so a command that asks is then not carried out.
    Application *app = application();
    return app && app->messageBox().sure(question);
}

// Turns F1 or F2 into a command for its track. A running track can be deleted, penalised or set
// not arrived, an arrived one can be deleted or lose its stop, and with both tracks reset F1
// switches the forerunner mode.
void ParallelSlalomThread::trackKey(int t, bool alt)
{
    const bool none = m_prg && m_prg->startMode == PSEnum::START_NON_PRESENTE;
    const qint64 maxGap = m_prg ? qint64(m_prg->maxGap) : 0;
    const int status = t == 1 ? status1 : status2;
    const bool bothReset = status1 == PSEnum::RESET_STATE && status2 == PSEnum::RESET_STATE;
    const bool running = status == PSEnum::RUNNING_STATE;
    // Compares the whole value with this track's bit, so it is false when this track alone is
    // already out.
    const bool notOut = outFlags != int(bitOf(t));
    const QString colour = QString::fromUtf8(colourOf(t));
    // The second half serves START_NON_PRESENTE, where an athlete can be deleted by Alt and the
    // key although neither track is running yet.
    if (running || (bothReset && none && alt)) {
        // The conditions of this question and the next two exclude one another, so a refusal does
        // not lead on to a different question. Plain F1 on a running track asks for deletion;
        // Alt+F1 asks for the penalty when maxGap is set, and for "not arrived" when maxGap is 0
        // or the mode is START_NON_PRESENTE.
        if (notOut && (!alt || (none && !running)) && askOperator(translated("Delete %1").arg(colour))) {
            deleteRunning(t);
            return;
        }
        if (alt && !none && maxGap != 0 && askOperator(translated("Set penalty to %1").arg(colour))) {
            setPenaltyMaxGap(t);
            return;
        }
        if (notOut && alt && ((!none && maxGap == 0) || (none && running))
            && askOperator(translated("Set not arrived %1").arg(colour)))
            setNotArrived(t);
        return;
    }
    if (status == PSEnum::STOPPED_STATE) {
        if (alt) {
            if (askOperator(translated("Delete %1").arg(colour)))
                deleteArrived(t);
        } else if (askOperator(translated("Annull STOP %1").arg(colour))) {
            annulStop(t);
        }
        return;
    }
    // Reached with Alt as well when the program works with start impulses, since the Alt case
    // above is limited to START_NON_PRESENTE.
    if (t == 1 && bothReset)
        toggleForerunner();
}

// --- shared steps

qint64 ParallelSlalomThread::keyTime() const
{
    // Used as the ticks of events that a command has to write without an impulse; the clock
    // reading is rounded to low precision first.
    return DateTime::roundTimeLowPrecision(DateTime::getDateTime());
}

void ParallelSlalomThread::sendOut(const EventPtr &event, char reason)
{
    // A null event is accepted, so callers can pass on the result of a store or a search without
    // testing it.
    if (event && m_serial)
        m_serial->serialOutEvent(true, true, event, reason, false);
}

void ParallelSlalomThread::sendAndPrint(const EventPtr &event, char reason)
{
    sendOut(event, reason);
    if (event && m_printer)
        m_printer->printEvent(event, 0u, 0);
}

void ParallelSlalomThread::printBibLine(const char *source, int bib)
{
    if (!m_printer)
        return;
    // The translation is used as a printf format, so it goes through checkedFormat together with
    // its source text before the bib is handed over as its one argument.
    const QByteArray format = checkedFormat(translated(source), source) + "\r\n";
    m_printer->printFormattedText(0, 2, format.constData(), uint(bib));
}

void ParallelSlalomThread::printPenaltyHeading(int track)
{
    // The header lookup counts tracks from 0, hence track 1 asks for index 0.
    if (m_printer && m_prg)
        m_printer->printText(0, 2, translated("PEN STA %1 ").arg(m_prg->getTrackColorHeaderString(track - 1)));
}

void ParallelSlalomThread::printKeyTime(qint64 time, char sign)
{
    if (m_printer && m_race)
        m_printer->printTime(0, 2, m_race->timePrecision() | PRINTED_TIME, time, sign, 0, true,
                             m_race->isOnlySeconds());
}

// Whatever the command is about, it carries the states and bibs of both tracks as they stand at
// the moment of the call. Members must therefore be updated before the board is told. Without
// withTrack the command's own bib stays empty and its run is 0.
void ParallelSlalomThread::putBoard(int group, int code, int track, int channel, int displayMode, bool withTrack)
{
    if (!m_displayboard)
        return;
    const int bib = track == 1 ? bibNumber1 : bibNumber2;
    const int run = track == 1 ? run1 : run2;
    m_displayboard->enqueueCommand(group, code, withTrack ? boardBibOf(bib, NO_BIB) : boost::none,
                                   withTrack ? run : 0, channel, displayMode, boost::none, boost::none, status1.load(),
                                   status2.load(), boardBibOf(bibNumber1, NO_BIB), boardBibOf(bibNumber2, NO_BIB));
}

void ParallelSlalomThread::putTrackBoard(int code, int track, int channel)
{
    putBoard(track - 1, code, track, channel, effectiveDisplayMode, true);
}

// Codes the board fills from what it holds for the group.
void ParallelSlalomThread::putFixedBoard(int group, int code)
{
    // The track argument, group + 1, merely selects a bib and a run that withTrack = false then
    // discards.
    putBoard(group, code, group + 1, Vek3Enum::QNO_LOGICAL_CHANNEL, FIXED_DISPLAY_MODE, false);
}

void ParallelSlalomThread::clearBoardGroup(int group)
{
    // The software timer with the same index as the group, 0 or 1, belongs to the board and is
    // separate from the lap timers 10 and 11.
    stopTimer(group);
    if (m_displayboard)
        m_displayboard->commandGroups().clearQueue(group);
}

// Takes the track's result out of the ranking. It reads the bib and run from the members, so it
// has to run before closeHeat replaces the bibs with NO_BIB.
void ParallelSlalomThread::purgeRanking(int track)
{
    if (!m_rankingsModel || !m_race)
        return;
    // When the best run counts, removing one result can bring another run of the athlete forward,
    // so the ranking is built again instead of losing a single row.
    if (m_race->bestTimeOfRuns() != 0)
        m_rankingsModel->redoRanking(false, false);
    else
        m_rankingsModel->rankPurge(track == 1 ? bibNumber1 : bibNumber2, track == 1 ? run1 : run2, Vek3Enum::QSTOP,
                                   true, false);
}

// Takes a running track out of the race. The lock covers the shared event pointer alone and is
// released before the status signal and the timer call.
void ParallelSlalomThread::closeTrackDown(int t)
{
    setRunningTimeBytes(t, false);
    {
        QMutexLocker lock(&eventsMutex);
        m_lastEvent[indexOf(t)] = {};
    }
    (t == 1 ? status1 : status2) = PSEnum::RESET_STATE;
    emitStatus(t);
    stopTimer(lapTimerOf(t));
    (t == 1 ? isTimeRunning1 : isTimeRunning2) = false;
}

// Evaluates the stop and passes it to the ranking display with the total. Nothing is shown for a
// null stop, when the program shows no gap in this run, when the best run counts, or when the stop
// yields no run time.
void ParallelSlalomThread::showRankingLine(int t, const EventPtr &stop)
{
    if (!m_prg || !m_race || !m_eventsModel || !m_rankingsModel || !stop)
        return;
    if (!m_prg->isShowGap(currentRun()) || m_race->bestTimeOfRuns() != 0)
        return;
    Result row;
    m_eventsModel->calcEventTimes(QVariant(), 0, 0, 0, stop, true, row, nullptr, boost::none, 0, false, true);
    if (!row.RunTime)
        return;
    // The time carried over from earlier runs is added here: a RunTime of 4500 with a previous
    // total of 5000 is displayed with a TotalTime of 9500.
    row.TotalTime = *row.RunTime + previousTotalOf(t);
    m_rankingsModel->rankDisplay(row, int(m_race->displayMode()));
}

// Ends the heat and leaves the page ready for the next pair. Everything that still needs the bibs,
// such as results, rankings and printed lines, must be finished before this call.
void ParallelSlalomThread::closeHeat()
{
    if (m_eventsModel)
        challengeNumber = m_eventsModel->getChallengeNumber(currentRun(), 0, 0);
    // Has to precede the clearing below. With bibs 7 and 8 the last bib becomes 8; with track 2
    // empty it becomes 7; with both empty the previous value stays.
    if (bibNumber2 != NO_BIB)
        lastBibNumber = bibNumber2.load();
    else if (bibNumber1 != NO_BIB)
        lastBibNumber = bibNumber1.load();
    bibNumber1 = NO_BIB;
    bibNumber2 = NO_BIB;
    // Saved after the clearing, so the stored state holds no pair from the finished heat.
    saveCurrentValues();
    showBibNumber1(boost::none);
    showBibNumber2(boost::none);
    reset(false, true);
    emit setFocusOnBibNumber1();
}

// Writes an event that no impulse delivered, under the track's present bib and run and the current
// challenge number. The result is null without a model or when the store refuses the row, and
// callers have to allow for that.
EventPtr ParallelSlalomThread::storeKeyEvent(int track, qint64 ticks, int channel, qint64 flags)
{
    if (!m_eventsModel)
        return {};
    auto event = EventPtr::create(newEventId());
    if (m_race)
        event->setidRace(m_race->race());
    event->setTicks(ticks);
    event->setLogicalChannel(channel);
    event->setPhysicalChannel(0);
    event->setAux(qint64(challengeNumber.load()));
    return storeImpulseRow(*m_eventsModel, track == 1 ? bibNumber1 : bibNumber2, event, track == 1 ? run1 : run2,
                           bitOf(track) | flags);
}

// Shared end of the commands that put a track out. If the other track is already out, the heat
// closes; if nobody is out, the other track becomes the winner and the heat goes on; in the
// remaining case nothing is done, so a track cannot go out twice.
void ParallelSlalomThread::markOut(int t, qint64 flag, char letter, const char *line, bool storesStop)
{
    const int u = otherOf(t);
    // Read once, because outFlags is rewritten further down and the branches depend on the state
    // before this command.
    const int before = outFlags;
    const int bib = t == 1 ? bibNumber1 : bibNumber2;
    if (before == int(bitOf(u))) {
        EventPtr stop;
        // deleteArrived passes storesStop as false because its run already has a stop, which it
        // has flagged. The event then stays null, and the serial and ranking steps below skip it.
        if (storesStop)
            stop = storeKeyEvent(t, keyTime(), Vek3Enum::QSTOP, flag | EventBits::STOP_BIT_FLAG);
        sendOut(stop, letter);
        // The track that goes out second wins. If track 1 is deleted first and track 2 later, the
        // winner is first the bit of track 2 and stays so here.
        runWinnerFlags = int(bitOf(t));
        printBibLine(line, bib);
        printRaceResult(runWinnerFlags.load());
        // Must come before closeHeat, which clears the bibs and resets the heat this line is
        // calculated from.
        showRankingLine(t, stop);
        closeHeat();
        return;
    }
    if (before != 0)
        return;
    // The first track out hands the win to the other one at once; outFlags remembers it so that a
    // second call takes the closing branch above.
    runWinnerFlags = int(bitOf(u));
    outFlags = int(bitOf(t));
    EventPtr stop;
    if (storesStop)
        stop = storeKeyEvent(t, keyTime(), Vek3Enum::QSTOP, flag | FIRST_OUT_FLAG | EventBits::STOP_BIT_FLAG);
    putFixedBoard(t - 1, NO_START_CODE);
    putFixedBoard(t - 1, CLEAR_CODE);
    const bool none = m_prg && m_prg->startMode == PSEnum::START_NON_PRESENTE;
    // The running time may have been following the track that just went out, so it is given to the
    // other track if that one is still on the course.
    if (!none && (u == 1 ? status1 : status2) == PSEnum::RUNNING_STATE) {
        setRunningTimeBytes(u, true);
        putTrackBoard(RUNNING_TIME_CODE, u, Vek3Enum::QNO_LOGICAL_CHANNEL);
    }
    sendOut(stop, letter);
    printBibLine(line, bib);
    showRankingLine(t, stop);
    showTime(t, boost::none, boost::none);
    clearGap1();
    clearGap2();
}

// --- the commands

void ParallelSlalomThread::deleteRunning(int t)
{
    // The track leaves the running state before its events are touched. Bib and run stay in place,
    // since the steps below still look the run up by them.
    closeTrackDown(t);
    const bool none = m_prg && m_prg->startMode == PSEnum::START_NON_PRESENTE;
    // Without start impulses a start row is written that already carries SQ_FLAG, and it becomes
    // the track's start event. In the other modes the run's existing valid rows receive the flag.
    if (none) {
        setStartEvent(t, storeKeyEvent(t, keyTime(), Vek3Enum::QSTART,
                                       EventBits::SQ_FLAG | EventBits::START_BIT_FLAG));
    } else if (m_eventsModel) {
        EventInfo info = runOf(t);
        m_eventsModel->modifyFoundEvents(info, EventBits::SQ_FLAG, 0, false);
    }
    sendOut(startEventOf(t), 'Q');
    // The ranking is purged before markOut, which may close the heat and with it forget the bib.
    purgeRanking(t);
    markOut(t, EventBits::SQ_FLAG, 'Q', "N%u deleted", true);
}

void ParallelSlalomThread::deleteArrived(int t)
{
    if (m_eventsModel) {
        EventInfo info = runOf(t);
        // The stop is among the rows flagged here, which is why markOut is told below not to store
        // another one.
        m_eventsModel->modifyFoundEvents(info, EventBits::SQ_FLAG, 0, true, 'Q');
    }
    {
        QMutexLocker lock(&eventsMutex);
        m_lastEvent[indexOf(t)] = {};
    }
    (t == 1 ? status1 : status2) = PSEnum::RESET_STATE;
    emitStatus(t);
    stopTimer(lapTimerOf(t));
    (t == 1 ? isTimeRunning1 : isTimeRunning2) = false;
    setRunningTimeBytes(t, false);
    purgeRanking(t);
    markOut(t, EventBits::SQ_FLAG, 'Q', "N%u deleted", false);
}

void ParallelSlalomThread::setNotArrived(int t)
{
    closeTrackDown(t);
    // The run's earlier rows keep their flags; what marks the athlete is the additional stop with
    // NA_FLAG.
    markOut(t, EventBits::NA_FLAG, 'A', "N%u not arrived", true);
}

// Search filter for the valid rows of the track's present athlete and run. The fields are filled
// after initSearch so that its defaults cannot replace them; a caller may still change
// excludedFlags, as annulRunTimes does.
EventInfo ParallelSlalomThread::runOf(int t) const
{
    EventInfo info;
    if (m_eventsModel)
        m_eventsModel->initSearch(info, false);
    info.bibNumber = quint32(t == 1 ? bibNumber1 : bibNumber2);
    info.run = quint32(t == 1 ? run1 : run2);
    info.excludedFlags = NOT_VALID;
    return info;
}

// Applies a penalty by moving the start back, so that the run time grows by the same amount. A
// start at 1000 with a penalty of 50 moves to 950, and a stop at 1600 then gives 650 instead of
// 600. Without a start event, its ticks or a model nothing happens.
void ParallelSlalomThread::moveStart(int t, qint64 by)
{
    EventPtr start = startEventOf(t);
    if (!start || !start->getTicks() || !m_eventsModel)
        return;
    // Sent ahead of the change, while the event still carries its old ticks; the callers send the
    // moved start afterwards with '0'.
    sendOut(start, 'a');
    EventsListModelEx::EventChange change;
    change.ticks = *start->getTicks() - by;
    change.setMask = EventBits::KEYB_FLAG;
    // The model answers on the GUI thread: never under eventsMutex.
    m_eventsModel->modifyEvent(start, change);
    setStartEvent(t, start);
}

// The running time goes on the board of the track that started first.
void ParallelSlalomThread::putRunningTimeAfterPenalty(int t)
{
    const int u = otherOf(t);
    const EventPtr own = startEventOf(t);
    const EventPtr theirs = startEventOf(u);
    // The other track is chosen if it is running and started strictly earlier, or if either start
    // time is unknown. With starts at 950 for t and 1000 for the other, t keeps the running time;
    // equal starts also leave it with t.
    const bool otherFirst = (u == 1 ? status1 : status2) == PSEnum::RUNNING_STATE
                            && (!theirs || !theirs->getTicks() || !own || !own->getTicks()
                                || *theirs->getTicks() < *own->getTicks());
    putTrackBoard(RUNNING_TIME_CODE, otherFirst ? u : t, Vek3Enum::QNO_LOGICAL_CHANNEL);
}

void ParallelSlalomThread::setPenaltyMaxGap(int t)
{
    const qint64 maxGap = m_prg ? qint64(m_prg->maxGap) : 0;
    moveStart(t, maxGap);
    if (t == 1)
        putTrackBoard(PENALTY_CODE, 1, Vek3Enum::QNO_LOGICAL_CHANNEL);
    putRunningTimeAfterPenalty(t);
    sendAndPrint(startEventOf(t), '0');
    printPenaltyHeading(t);
    printKeyTime(maxGap, 0);
}

// Makes the newest valid lap the track's last passage again. The model is asked before the lock is
// taken, as its answers come from the GUI thread. If no lap is left, both the event and the
// passage are emptied, which lets annulLapOrStart go on to the start.
void ParallelSlalomThread::rebuildLastLap(int t)
{
    const int bib = t == 1 ? bibNumber1 : bibNumber2;
    const int run = t == 1 ? run1 : run2;
    EventPtr lap = m_eventsModel ? m_eventsModel->findLastLap(uint(bib), uint(run), 0, NOT_VALID) : EventPtr();
    qint64 runTime = 0;
    if (lap && m_eventsModel) {
        Result row;
        m_eventsModel->calcEventTimes(QVariant(), 0, 0, 0, lap, true, row, nullptr, boost::none, 0, false, true);
        runTime = row.RunTime.value_or(0);
    }
    QMutexLocker lock(&eventsMutex);
    m_lastEvent[indexOf(t)] = lap;
    if (lap)
        m_lastLap[indexOf(t)] = TrackPassage{false, quint32(lap->getLogicalChannel()), runTime};
    else
        m_lastLap[indexOf(t)] = boost::none;
}

// Takes back an arrival. With start impulses the track simply runs on from its own start. Without
// them the start itself came from an arrival, so either the heat is cleared or a new common start
// has to be worked out.
void ParallelSlalomThread::annulStop(int t)
{
    const int u = otherOf(t);
    // The winner was decided with the stop that is now withdrawn.
    runWinnerFlags = 0;
    printFormat(0, "STOP %s annulled!", nullptr, colourOf(t), "", "\r\n");
    rebuildLastLap(t);
    const int bib = t == 1 ? bibNumber1 : bibNumber2;
    const int run = t == 1 ? run1 : run2;
    if (m_eventsModel) {
        if (EventPtr stop = m_eventsModel->findStop(QVariant(), bib, run, {})) {
            EventsListModelEx::EventChange change;
            change.setMask = EventBits::ANN_FLAG;
            m_eventsModel->modifyEvent(stop, change);
            sendAndPrint(stop, 'a');
            maxGapOverflowFlags = 0;
        }
    }
    purgeRanking(t);
    // The original start event is left as it is here, so the resumed running time still counts
    // from it.
    if (!m_prg || m_prg->startMode != PSEnum::START_NON_PRESENTE) {
        (t == 1 ? status1 : status2) = PSEnum::RUNNING_STATE;
        emitStatus(t);
        setRunningTimeBytes(t, true);
        (t == 1 ? isTimeRunning1 : isTimeRunning2) = true;
        showTime(t, boost::none, boost::none);
        showGap(u, boost::none, boost::none);
        showGap(t, boost::none, boost::none);
        // Pending commands for this group go first; they would otherwise still put the withdrawn
        // result on the board after the ones queued here.
        clearBoardGroup(t - 1);
        putFixedBoard(t - 1, REOPENED_CODE);
        putTrackBoard(RUNNING_TIME_CODE, t, Vek3Enum::QNO_LOGICAL_CHANNEL);
        putTrackBoard(TIME_CODE, u, Vek3Enum::QSTOP);
        enableRunningTime();
        return;
    }
    if ((u == 1 ? status1 : status2) != PSEnum::STOPPED_STATE)
        clearHeatWithoutStart(t);
    else
        rebuildCommonStart(t);
}

// Tolerates a track without a start: nothing is changed or sent, and the member is emptied in
// either case. The annulment is written before the event is sent and printed, so the row goes out
// as annulled.
void ParallelSlalomThread::annulStartOf(int track)
{
    EventPtr start = startEventOf(track);
    if (start && m_eventsModel) {
        EventsListModelEx::EventChange change;
        change.setMask = EventBits::ANN_FLAG;
        m_eventsModel->modifyEvent(start, change);
    }
    sendAndPrint(start, 'a');
    setStartEvent(track, {});
}

// No start impulses, the other track still out on the course: the heat
// starts again.
void ParallelSlalomThread::clearHeatWithoutStart(int t)
{
    const int u = otherOf(t);
    isTimeRunning1 = false;
    isTimeRunning2 = false;
    setRunningTimeBytes(1, false);
    setRunningTimeBytes(2, false);
    // Sets both tracks at once; neither has a time left to compare with in this mode.
    setStatus(PSEnum::RESET_STATE);
    annulStartOf(t);
    showTime(t, qint64(0), int(Vek3Enum::TIME_PRECISION_DEC));
    // An empty other track, or one that is already out, keeps its start event and its displayed
    // time.
    if ((u == 1 ? bibNumber1 : bibNumber2) != NO_BIB && outFlags != int(bitOf(u))) {
        annulStartOf(u);
        showTime(u, qint64(0), int(Vek3Enum::TIME_PRECISION_DEC));
    }
    showTotalGap();
    clearBoardGroup(0);
    clearBoardGroup(1);
    for (int track = 1; track <= 2; ++track) {
        putFixedBoard(track - 1, REOPENED_CODE);
        putTrackBoard(BIB_WITHOUT_TIME_CODE, track, Vek3Enum::QNO_LOGICAL_CHANNEL);
    }
}

// No start impulses, the other track arrived: the common start is rebuilt
// from the earlier of t's next waiting stop and u's stop.
void ParallelSlalomThread::rebuildCommonStart(int t)
{
    const int u = otherOf(t);
    EventPtr ownStop;
    // Despite its name this is the stop of u, the track that remains arrived. It is fetched before
    // the starts are replaced and serves both as a time reference and for u's new result.
    if (m_eventsModel)
        ownStop = m_eventsModel->findStop(QVariant(), u == 1 ? bibNumber1 : bibNumber2, u == 1 ? run1 : run2, {});
    annulStartOf(t);
    annulStartOf(u);
    const boost::optional<qint64> uTicks = ownStop ? ownStop->getTicks() : boost::none;

    QList<EventPtr> setAside;
    EventPtr pending = takeWaitingStop(t, setAside);
    EventPtr reference;
    // The earlier arrival becomes time zero for both. If t has a waiting stop at 900 and u stopped
    // at 1000, the start is 900, t arrives with 0 and u with 100. With no earlier waiting stop the
    // start is 1000, u arrives with 0 and t is running. Equal ticks take the second way.
    const bool caseR = pending && pending->getTicks() && uTicks && *pending->getTicks() < *uTicks;
    // A waiting stop that does not become the start still belongs to t's arrival, so it returns to
    // the buffer. If A and B were set aside before the stop S, the pushes are S, B, A and the next
    // reads give A, B, S.
    if (!caseR && pending)
        RawEventsListModel::pushEventSafe(finishBufferOf(t), pending);
    // What was taken on the way goes back in its order, ahead of the stop.
    for (auto it = setAside.rbegin(); it != setAside.rend(); ++it)
        RawEventsListModel::pushEventSafe(finishBufferOf(t), *it);
    if (caseR) {
        reference = pending;
    } else {
        reference = EventPtr::create(newEventId());
        if (m_race)
            reference->setidRace(m_race->race());
        // If u's stop is missing or has no ticks, the moment of the key press stands in as the
        // start.
        reference->setTicks(uTicks.value_or(keyTime()));
    }
    reference->setLogicalChannel(Vek3Enum::QSTART);
    reference->setPhysicalChannel(0);
    reference->setAux(qint64(challengeNumber.load()));
    const qint64 ticks = reference->getTicks().value_or(0);
    // One reference becomes a start row for u and then for t. This relies on storeImpulseRow
    // renewing the id after a stored row, since the store refuses a second row under the same one.
    for (const int track : {u, t}) {
        const EventPtr start = m_eventsModel ? storeImpulseRow(*m_eventsModel, track == 1 ? bibNumber1 : bibNumber2,
                                                               reference, track == 1 ? run1 : run2,
                                                               bitOf(track) | EventBits::START_BIT_FLAG)
                                             : EventPtr();
        setStartEvent(track, start);
        sendAndPrint(start, '0');
    }
    {
        QMutexLocker lock(&eventsMutex);
        m_lastLap = {};
    }
    // The same object may now serve as t's stop. Its ticks are set to the value used for the
    // starts, so the time between the two is exactly zero.
    reference->setLogicalChannel(Vek3Enum::QSTOP);
    reference->setTicks(ticks);
    for (int track = 1; track <= 2; ++track) {
        showTime(track, boost::none, boost::none);
        showGap(track, boost::none, boost::none);
    }
    if (caseR) {
        (u == 1 ? status1 : status2) = PSEnum::RUNNING_STATE;
        // u is put back to running before its old stop is evaluated against the new start below. t
        // still has the STOPPED_STATE that annulStop found it in.
        emitStatus(u);
        showTime(t, qint64(0), boost::none);
        // A third row from the same reference, this time as t's stop at the moment of the start;
        // the recorded passage accordingly has time 0.
        const EventPtr stop = m_eventsModel ? storeImpulseRow(*m_eventsModel, t == 1 ? bibNumber1 : bibNumber2,
                                                              reference, t == 1 ? run1 : run2,
                                                              bitOf(t) | EventBits::STOP_BIT_FLAG)
                                            : EventPtr();
        {
            QMutexLocker lock(&eventsMutex);
            m_lastLap[indexOf(t)] = TrackPassage{false, quint32(Vek3Enum::QSTOP), 0};
            m_lastEvent[indexOf(t)] = stop;
        }
        sendAndPrint(stop, '0');
        printFormat(0, "STOP %-5.5s", nullptr, colourOf(t));
        printKeyTime(0, 0);
        // u's own stop against the rebuilt start gives its result.
        if (ownStop && m_eventsModel) {
            Result row;
            m_eventsModel->calcEventTimes(QVariant(), 0, 0, 0, ownStop, true, row, nullptr, boost::none, 0, false,
                                          true);
            // The winner goes through a plain local because showRunResult may change it, while the
            // member is an atomic that other code reads; the outcome is written back afterwards.
            int winner = runWinnerFlags;
            showRunResult(u, row, winner);
            runWinnerFlags = winner;
        }
        return;
    }
    (t == 1 ? status1 : status2) = PSEnum::RUNNING_STATE;
    // Here t is still on the course and u holds the zero time, so the running time is started for
    // t and u's board shows its stop.
    emitStatus(t);
    enableRunningTime();
    putFixedBoard(u - 1, PENALTY_CODE);
    putTrackBoard(TIME_CODE, u, Vek3Enum::QSTOP);
    showTime(u, qint64(0), boost::none);
    setRunningTimeBytes(t, true);
    (t == 1 ? isTimeRunning1 : isTimeRunning2) = true;
    printFormat(0, "STOP %-5.5s", nullptr, colourOf(u));
    printKeyTime(0, 0);
}

// Removes the next stop meant for track t from its buffer, or returns null if none waits. For
// track 2 this can empty the buffer, and the caller must push back whatever ends up in setAside,
// even when the result is null.
EventPtr ParallelSlalomThread::takeWaitingStop(int t, QList<EventPtr> &setAside)
{
    const int buffer = finishBufferOf(t);
    EventPtr event;
    // One read is enough for track 1, and setAside stays empty.
    if (t == 1)
        return RawEventsListModel::getEventSafe(buffer, event) ? event : EventPtr();
    // Track 2's stops share the Lap buffer with the other lines.
    while (RawEventsListModel::getEventSafe(buffer, event)) {
        if (event && event->getLogicalChannel() == finishChannelOf(2))
            return event;
        setAside.append(event);
        event = {};
    }
    return {};
}

// Enabling stores the two bibs and the last bib with the race and empties them, so that the
// forerunners start with a blank page. Disabling loads them back, with NO_BIB for a value that was
// not saved.
void ParallelSlalomThread::toggleForerunner()
{
    if (!m_race)
        return;
    const bool enabled = !m_race->isForerunnerEnabled();
    m_race->setIsForerunnerEnabled(enabled);
    // Asked for after the switch, so that the number is determined with the new forerunner setting
    // in place.
    if (m_eventsModel)
        challengeNumber = m_eventsModel->getChallengeNumber(currentRun(), 0, 0);
    const QString keys[] = {QStringLiteral("BibNumber1BeforeForerunner"), QStringLiteral("BibNumber2BeforeForerunner"),
                            QStringLiteral("LastBibNumberBeforeForerunner")};
    // The order must match the keys above, because the loop pairs the two arrays by index.
    std::atomic<int> *members[] = {&bibNumber1, &bibNumber2, &lastBibNumber};
    for (int i = 0; i < 3; ++i) {
        if (enabled) {
            m_race->saveValue(keys[i], QString::number(members[i]->load()));
            *members[i] = NO_BIB;
        } else {
            *members[i] = int(m_race->loadUIntValue(m_race->getIdRace(), keys[i], NO_BIB));
        }
    }
    saveCurrentValues();
    emit resetFocusOnBibNumber1();
    showBibNumber1(boost::none);
    showBibNumber2(boost::none);
    Utils::postMessage(QUEUE, RELOAD, QVariant(), QVariant());
    emit setFocusOnBibNumber1();
}

// Undoes the latest passage of a running track. Pressing the key repeatedly removes lap 2, then
// lap 1, and then offers to annul the start, because annulLap brings the preceding lap forward
// each time.
void ParallelSlalomThread::annulLapOrStart(int t)
{
    if ((t == 1 ? status1 : status2) != PSEnum::RUNNING_STATE)
        return;
    const boost::optional<TrackPassage> lap = lastLapOf(t);
    // The lap member holds the passage's logical channel; a missing passage or a 0 means that
    // there is no lap left to annul.
    if (lap && lap->lap != 0) {
        annulLap(t);
        return;
    }
    // In this mode the start is derived from an arrival, so there is no start impulse to take
    // back.
    if (m_prg && m_prg->startMode == PSEnum::START_NON_PRESENTE)
        return;
    if (askOperator(translated("Annul START %1").arg(QString::fromUtf8(colourOf(t)))))
        annulStart(t);
}

void ParallelSlalomThread::annulLap(int t)
{
    stopTimer(lapTimerOf(t));
    // Held in a local because rebuildLastLap replaces the member further down, while the printout
    // and the annulment still refer to this lap.
    EventPtr last = lastEventOf(t);
    if (m_printer) {
        const char *const source = "LAP%u %s annulled!";
        const QByteArray format = checkedFormat(translated(source), source) + "\r\n";
        m_printer->printFormattedText(0, 2, format.constData(), uint(last ? last->getLogicalChannel() : 0),
                                      colourOf(t).constData());
    }
    if (last && m_eventsModel) {
        EventsListModelEx::EventChange change;
        change.setMask = EventBits::ANN_FLAG;
        m_eventsModel->modifyEvent(last, change);
        sendAndPrint(last, 'a');
    }
    if (m_sema && m_sema->isActive())
        m_sema->outputOff(0);
    // Follows the annulment, since the search leaves out annulled rows and would otherwise find
    // the same lap again.
    rebuildLastLap(t);
    clearGap1();
    clearGap2();
    if (t == 1 ? isTimeRunning1 : isTimeRunning2)
        showTime(t, boost::none, boost::none);
    if (m_race && m_prg && m_race->displayMode() == Vek3Enum::SHOW_LAP
        && m_prg->getEarlierEventFlags() == int(bitOf(t)))
        enableRunningTime();
    putFixedBoard(t - 1, CLEAR_CODE);
    // This is already the lap before the annulled one. With none left, the board gets just the
    // clearing and the running time.
    if (const EventPtr previous = lastEventOf(t))
        putTrackBoard(TIME_CODE, t, int(previous->getLogicalChannel()));
    putTrackBoard(RUNNING_TIME_CODE, t, Vek3Enum::QNO_LOGICAL_CHANNEL);
    emit uiStatusRefresh();
}

void ParallelSlalomThread::annulStart(int t)
{
    const int u = otherOf(t);
    annulStartOf(t);
    setRunningTimeBytes(t, false);
    (t == 1 ? status1 : status2) = PSEnum::RESET_STATE;
    emitStatus(t);
    stopTimer(lapTimerOf(t));
    (t == 1 ? isTimeRunning1 : isTimeRunning2) = false;
    printFormat(0, "START %s annulled!", nullptr, colourOf(t), "", "\r\n");
    clearGap1();
    clearGap2();
    // The display returns to the total the athlete brought into the run, which is not necessarily
    // zero.
    showTime(t, totalOffsetOf(t), boost::none);
    putTrackBoard(NO_START_CODE, t, Vek3Enum::QNO_LOGICAL_CHANNEL);
    // If the other track has not started either, both boards go back to the bibs. If it is
    // running, it takes over the running time. If it has arrived, the boards are left alone.
    switch (u == 1 ? status1 : status2) {
    case PSEnum::RESET_STATE:
        putFixedBoard(0, CLEAR_CODE);
        putFixedBoard(1, CLEAR_CODE);
        putTrackBoard(BIB_WITHOUT_TIME_CODE, 1, Vek3Enum::QNO_LOGICAL_CHANNEL);
        putTrackBoard(BIB_WITHOUT_TIME_CODE, 2, Vek3Enum::QNO_LOGICAL_CHANNEL);
        break;
    case PSEnum::RUNNING_STATE:
        putFixedBoard(t - 1, ANNULLED_START_CODE);
        putTrackBoard(RUNNING_TIME_CODE, u, Vek3Enum::QNO_LOGICAL_CHANNEL);
        break;
    default:
        break;
    }
    // Limited to this track's bit, so the other track's acquired events are not part of the
    // question; annulRunTimes passes both.
    askDeleteAcquiredEvents(uint(bitOf(t)));
}

// Gives the track that is behind a stop exactly maxGap after the other track's time. An existing
// stop is moved there, and a track without one gets a new stop.
void ParallelSlalomThread::applyMaxGapCommand()
{
    if (!askOperator(translated("Apply Max Gap")))
        return;
    // The boards' own tasks keep running (they send the result that
    // follows); their timers, queues and pages are cleared.
    for (int group = 0; group < 2; ++group) {
        clearBoardGroup(group);
        if (m_displayboard)
            m_displayboard->clearPages(group);
    }
    int x = 0;
    const bool in1 = status1 == PSEnum::STOPPED_STATE;
    const bool in2 = status2 == PSEnum::STOPPED_STATE;
    // x is the track that receives the calculated stop: the one still missing or, with both
    // arrived, the one that did not win. Two arrivals without a single winner leave x at 0 and end
    // the command, with the boards already cleared.
    if (in2 && !in1)
        x = 1;
    else if (in1 && !in2)
        x = 2;
    else if (runWinnerFlags == TRACK_B)
        x = 1;
    else if (runWinnerFlags == TRACK_R)
        x = 2;
    if (x == 0)
        return;
    const int y = otherOf(x);
    printFormat(0, "STOP %s annulled!", nullptr, colourOf(x), "", "\r\n");
    const EventPtr startX = startEventOf(x);
    const boost::optional<TrackPassage> lapY = lastLapOf(y);
    // The other track's time is counted from x's own start, so unequal starts do not distort the
    // gap. With a start at 1000, a time of 600 and a maxGap of 150 the stop lies at 1750, which
    // makes x's run time 750. A missing part counts as 0.
    const qint64 ticks = (startX ? startX->getTicks().value_or(0) : 0) + (lapY ? lapY->time : 0)
                         + (m_prg ? qint64(m_prg->maxGap) : 0);
    const int bibX = x == 1 ? bibNumber1 : bibNumber2;
    const int runX = x == 1 ? run1 : run2;
    EventPtr stop = m_eventsModel ? m_eventsModel->findPrevious(QVariant(), bibX, runX, Vek3Enum::QSTOP, {}, 0,
                                                                NOT_VALID)
                                  : EventPtr();
    if (stop) {
        // Goes out with the old ticks before they are overwritten; the moved stop follows below
        // with '0'.
        sendAndPrint(stop, 'a');
        EventsListModelEx::EventChange change;
        change.ticks = ticks;
        m_eventsModel->modifyEvent(stop, change);
    } else {
        setRunningTimeBytes(x, false);
        for (const int index : {LAP_TIMER_TRACK_1, LAP_TIMER_TRACK_2}) {
            TimerSoftware *timer = softwareTimer(index);
            if (timer && timer->isCounting())
                timer->counter() = 0;
        }
        stop = storeKeyEvent(x, ticks, Vek3Enum::QSTOP, EventBits::STOP_BIT_FLAG);
    }
    sendAndPrint(stop, '0');
    // A refused store ends the command here, as there is no stop to calculate a result from.
    if (!stop || !m_eventsModel)
        return;
    Result row;
    m_eventsModel->calcEventTimes(QVariant(), 0, 0, 0, stop, true, row, nullptr, boost::none, 0, false, true);
    int winner = runWinnerFlags;
    showRunResult(x, row, winner);
    runWinnerFlags = winner;
}

void ParallelSlalomThread::annulRunTimes()
{
    if (!askOperator(translated("Annul run times")))
        return;
    for (int t = 1; t <= 2; ++t) {
        const int bib = t == 1 ? bibNumber1 : bibNumber2;
        // An empty track is passed over: 0 and NO_BIB do not identify an athlete whose rows could
        // be annulled.
        if (bib == 0 || bib == NO_BIB || !m_eventsModel)
            continue;
        EventInfo info = runOf(t);
        // Wider than the filter from runOf: deleted, not started, not arrived and skipped rows are
        // annulled too, and just those already annulled are left out.
        info.excludedFlags = EventBits::ANN_FLAG;
        m_eventsModel->modifyFoundEvents(info, EventBits::ANN_FLAG, 0, true, 'a');
    }
    if (m_rankingsModel && m_race) {
        // One rebuild covers both athletes; otherwise their rows are purged one by one. Either way
        // this precedes the reset, while the members still name the runs.
        if (m_race->bestTimeOfRuns() != 0) {
            m_rankingsModel->redoRanking(false, false);
        } else {
            for (int t = 1; t <= 2; ++t)
                m_rankingsModel->rankPurge(t == 1 ? bibNumber1 : bibNumber2, t == 1 ? run1 : run2, Vek3Enum::QSTOP,
                                           true, false);
        }
    }
    if (m_printer)
        m_printer->printText(0, 2, translated("Race annulled!") + QStringLiteral("\r\n"));
    // Unlike closeHeat, this command does not itself clear the bibs before the reset.
    reset(false, true);
    refresh(false);
    askDeleteAcquiredEvents(uint(BOTH));
}

// Asks for a penalty time, proposing maxGap, and adds it to the run by moving the start. It
// applies to a running track and to an arrived one, whose result is then calculated again.
void ParallelSlalomThread::setFalseStartPenalty(int t)
{
    Application *app = application();
    if (!app)
        return;
    QString text = DateTime::displayTime(m_prg ? m_prg->maxGap : 0);
    const QString header = translated("Set penalty false start") + QLatin1Char(' ') + QString::fromUtf8(colourOf(t));
    // The input box captions F1 to F3 only: Ok and Cancel take F2 and F3.
    // The mask's blank is "_": a "0" blank would drop every typed zero from
    // the entry ("00:00:50" read as "::5").
    const Qt::Key key = app->inputBox().show(header, text, QString(), translated("Ok"), translated("Cancel"),
                                             QString(), QString(), DIGITS_ONLY, 8, nullptr,
                                             QStringLiteral("00:00:00;_"));
    // Escape, the cancel keys and a box closed without a key leave the heat untouched.
    if (key == Qt::Key_F3 || key == Qt::Key_F5 || key == Qt::Key_Escape || key == Qt::Key(0))
        return;
    qint64 penalty = 0;
    DateTime::stringToTimeWithPoint(text, &penalty, false, ':', '.');
    // The variable starts at 0, so an entry from which no time is obtained is treated like a typed
    // zero: nothing is printed or moved.
    if (penalty == 0)
        return;
    printPenaltyHeading(t);
    printKeyTime(penalty, '+');
    moveStart(t, penalty);
    // The start is fetched again after moveStart, so the event sent and printed is the one with
    // the penalty applied.
    sendAndPrint(startEventOf(t), '0');
    putTrackBoard(PENALTY_CODE, t, Vek3Enum::QNO_LOGICAL_CHANNEL);
    putRunningTimeAfterPenalty(t);
    const int status = t == 1 ? status1 : status2;
    if (status != PSEnum::RUNNING_STATE)
        Utils::postMessage(QUEUE, RELOAD, QVariant(), QVariant());
    // The stop itself has not moved, but its distance from the start has, so the result and
    // possibly the winner change.
    if (status == PSEnum::STOPPED_STATE && m_eventsModel) {
        Result row;
        m_eventsModel->calcEventTimes(QVariant(), t == 1 ? bibNumber1 : bibNumber2, t == 1 ? run1 : run2,
                                      Vek3Enum::QSTOP, {}, true, row, nullptr, boost::none, 0, false, true);
        int winner = runWinnerFlags;
        showRunResult(t, row, winner);
        runWinnerFlags = winner;
    }
}

void ParallelSlalomThread::confirmResult()
{
    if (!askOperator(translated("Confirm result")))
        return;
    // Printed first, because closeHeat clears the pair and resets the heat.
    printRaceResult(runWinnerFlags.load());
    closeHeat();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
