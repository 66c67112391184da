// SwimmingThread: the touch registration. Every accepted lane impulse ends
// here with its lap already in its logical channel: the lap counters, the
// stored (or skipped) events, the board commands and the page's times.
//
// The table is read in copies and written in short locked changes; the
// lock is never held across a store, a board command or a signal.

#include "programs/swimming/swimmingthread.h"

#include "app/application.h"
#include "app/programpause.h"
#include "app/timersoftware.h"
#include "boards/runningdisplayboard.h"
#include "devices/systemhw.h"
#include "entities/vek3enum.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "models/resultslistmodel.h"
#include "programs/swimming/prgswimming.h"
#include "race/cyclichandlerex.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "programs/swimming/swimmingflags.h"

#include <algorithm>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace SwimmingFlags;

namespace {

constexpr int OUTPUT_TIMER = 9;
constexpr int COUNTDOWN_TIMER = 14;
constexpr int LAP_TIME_TIMER = 15;
constexpr unsigned OUTPUT_LOAD = 50;
constexpr unsigned LAP_TIME_LOAD = 200;
constexpr int BOARD_LAP = 128;
constexpr int BOARD_SELECT = 513;
constexpr int BOARD_RUNNING = 512;
constexpr int BOARD_ARMED = 68;
constexpr int KIND_NONE = 8;
constexpr int KIND_RUNNING = 4;
// Bits 1, 2 and 4 must be set and bit 16 clear. A flag word of 0x0F passes, since bit 8 is outside
// the mask, while 0x17 fails.
constexpr int RUNNING_LANE_MASK = 0x17;
constexpr int RUNNING_LANE = 7;
// Asks for bits 1 and 2 set with 0x20 and 0x200 clear, so a word of 0x07 passes and 0x23 does not.
constexpr int VALID_LAST_LANE_MASK = 0x223;
constexpr int VALID_LAST_LANE = 3;
constexpr uint SHOWN_RANKS = 20;
constexpr unsigned long SHOW_PAUSE_MS = 100;

} // namespace

// Returns a copy, so callers can keep reading it while other code changes the table. A lane
// outside the table gives a default SwimmingLane instead of an error, so an empty result does not
// prove that the lane exists.
SwimmingLane SwimmingThread::laneOf(int run, int lane) const
{
    SwimmingLane copy;
    if (lane >= 0 && lane < SwimmingTrial::LANE_ENTRIES)
        readTrial(run, [&](const SwimmingTrial &t) { copy = t.lanes.at(std::size_t(lane)); });
    return copy;
}

// The callback runs inside updateTrial's locked change: keep it to plain edits of the lane, with
// no store, board command or signal in it. For a lane outside the table it returns false without
// calling the callback.
bool SwimmingThread::updateLaneOf(int run, int lane, const std::function<void(SwimmingLane &)> &change)
{
    if (lane < 0 || lane >= SwimmingTrial::LANE_ENTRIES)
        return false;
    return updateTrial(run, [&](SwimmingTrial &t) { change(t.lanes.at(std::size_t(lane))); });
}

// Without a program the manual configuration is assumed, so callers need no null check of their
// own.
int SwimmingThread::configurationCode() const
{
    return program ? int(program->configuration) : int(SWEnum::CONFIGURAZIONE_MANUALE);
}

uint SwimmingThread::highestTouchpadLap(int trial, int lane) const
{
    const SwimmingLane entry = laneOf(trial, lane);
    return std::max(entry.touchpadLap[0], entry.touchpadLap[1]);
}

namespace {

// Each side's counter holds the last lap taken there, and with two sides a side sees every second
// lap. The result is a proposal: it may exceed totalLaps, which is how the callers recognise a
// touch beyond the race.
uint nextLap(const std::array<uint, 2> &laps, int side, int totalLaps, bool twoSides)
{
    if (!twoSides)
        return laps[0] + 1;
    const uint c = laps.at(std::size_t(side));
    const uint o = laps.at(std::size_t(1 - side));
    const bool odd = totalLaps % 2 != 0;
    // The first touch of the lane: the parity of the race decides which side owns lap 1, so that
    // the final lap falls on side 0. With 4 laps side 0 takes 2 and 4; with 5 laps it takes 1, 3
    // and 5.
    if (c == 0 && o == 0)
        return side == 1 ? (odd ? 2 : 1) : (odd ? 1 : 2);
    if (c == 0)
        return o + 1;
    // If this side is already ahead, the opposite touch was missed and its lap is stepped over:
    // laps {2, 1} and side 0 give 4. Otherwise the lap follows the other side's: laps {2, 3} and
    // side 0 give 4 as well.
    return c > o ? c + 2 : o + 1;
}

} // namespace

// The counter is a pointer to member, so touchpad and manual laps share one rule. With store false
// this is a peek that leaves the counter alone; with store true the lap is computed and written in
// the same locked change. A lane outside the table gives 0.
uint SwimmingThread::nextLapOf(LapCounter counter, int trial, int lane, int side, bool store)
{
    uint next = 0;
    const bool twoSides = isTwoSides();
    updateTrial(trial, [&](SwimmingTrial &t) {
        if (lane < 0 || lane >= SwimmingTrial::LANE_ENTRIES)
            return;
        std::array<uint, 2> &laps = t.lanes.at(std::size_t(lane)).*counter;
        next = nextLap(laps, side, t.totalLaps, twoSides);
        if (store)
            laps.at(std::size_t(side)) = next;
    });
    return next;
}

uint SwimmingThread::nextTouchpadLap(int trial, int lane, int side, bool store)
{
    return nextLapOf(&SwimmingLane::touchpadLap, trial, lane, side, store);
}

uint SwimmingThread::nextManualLap(int trial, int lane, int side, bool store)
{
    return nextLapOf(&SwimmingLane::manualLap, trial, lane, side, store);
}

void SwimmingThread::setRunningTimeFlags(bool on)
{
    if (!runningRace)
        return;
    runningRace->runningTimeFlags[0] = on;
    runningRace->runningTimeFlags[1] = on;
}

// The local shared pointer keeps the application alive for the write; with no application the load
// is dropped silently.
void SwimmingThread::loadSoftwareTimer(int index, unsigned value)
{
    const QSharedPointer<Application> application = applicationPointer;
    if (application)
        application->softwareTimer(index).counter() = value;
}

// Callers use this before loading the timer anew, or on its own to cancel a pending count.
void SwimmingThread::restartSoftwareTimer(int index)
{
    // Our timers have no period of their own: a restart stops the count.
    const QSharedPointer<Application> application = applicationPointer;
    if (application)
        application->softwareTimer(index).counter() = TimerSoftware::IDLE_VALUE;
}

// The difference is rounded, not the two stamps, so only one rounding enters the result. Without a
// running race the raw difference comes back.
qint64 SwimmingThread::roundedDifference(qint64 later, qint64 earlier) const
{
    qint64 difference = later - earlier;
    if (runningRace)
        DateTime::roundTimeToPrecision(difference);
    return difference;
}

// While editing, the event goes to the edit list; otherwise it goes to the main list, and there
// just when the right menu shows the time sequence. A null event is ignored, so the result of a
// skip or a store can be passed straight in.
void SwimmingThread::addToResults(const EventPtr &event)
{
    if (!event || !program)
        return;
    if (program->isInEdit) {
        if (ResultsListModel *edit = program->editResultsModel())
            edit->addResults(event);
    } else if (program->rightMenuMode == SWEnum::TIME_SEQUENCE && resultsModel) {
        resultsModel->addResults(event);
    }
}

void SwimmingThread::refreshResults()
{
    if (!program)
        return;
    if (program->isInEdit) {
        if (ResultsListModel *edit = program->editResultsModel())
            edit->refresh();
    } else if (resultsModel) {
        resultsModel->refresh();
    }
}

// Registers one touch in a fixed order: peek at the lap, reject or classify, store the event,
// advance the counters and flags, then rank and display. The early returns before the store leave
// the touchpad counter as it was, so a rejected impulse uses up no lap.
void SwimmingThread::registerTouch(int t, const EventPtr &e, int lane, int origin, int kind,
                                   boost::optional<int> givenSide)
{
    if (!e || !isValidRun(t) || !isValidLane(lane))
        return;
    const int s = givenSide ? *givenSide : getEventSide(e, t, lane);
    const uint next = nextTouchpadLap(t, lane, s, false);
    // This snapshot is taken before any change, and entry refers into it. Later code relies on
    // that: entry still shows the previous touch and the old flags after the table has been
    // updated, so current values must be read again through laneOf or trial.
    const SwimmingTrial before = trial(t);
    const SwimmingLane &entry = before.lanes.at(std::size_t(lane));
    const int sideFlags = entry.laneFlags.at(std::size_t(s));
    const auto kindBits = [kind](qint64 m) {
        if (kind == KIND_KEYBOARD)
            m |= KEYB;
        else if (kind == KIND_FROM_MANUAL)
            m |= SWIMMING_AUTO;
        return m;
    };
    const auto sqRule = [sideFlags](qint64 m) {
        return (sideFlags & SWEnum::FLAG_LANE_SQUALIFICATO) ? m | SQ : m;
    };
    // Reads the flags afresh and turns the running time on again when the race is started and not
    // all lanes have finished. It serves the exits that bypass the display part.
    const auto runningFlagsRule = [&] {
        const int flags = trial(t).raceFlags;
        if ((flags & SWEnum::FLAG_RACE_STARTED) && !(flags & SWEnum::FLAG_RACE_FINISH_ALL))
            setRunningTimeFlags(true);
    };
    const bool rowing = isRowing();

    // Beyond the race.
    if (int(next) > before.totalLaps) {
        e->setLogicalChannel(Vek3Enum::QSTOP);
        e->setAux(lane);
        addToResults(skipImpulse(e, t, sqRule(kindBits(STOP_BIT))));
        return;
    }
    // Not armed.
    if (!rowing && !(sideFlags & SWEnum::FLAG_LANE_ARMATA) && origin != 2) {
        addToResults(skipImpulse(e, t, LAP_BIT));
        runningFlagsRule();
        return;
    }

    qint64 m = LAP_BIT;
    // In rowing the lap comes from the event's logical channel, not from the counter, so the
    // counter is set to that lap instead of being advanced.
    if (rowing) {
        const qint64 lc = e->getLogicalChannel();
        uint newLap = 0;
        if (lc == before.totalLaps || lc == Vek3Enum::QSTOP) {
            e->setLogicalChannel(Vek3Enum::QSTOP);
            // This lane has already finished on this side, so a second arrival is skipped and does
            // not trigger the output again.
            if (int(entry.touchpadLap.at(std::size_t(s))) == before.totalLaps) {
                e->setAux(lane);
                addToResults(skipImpulse(e, t, sqRule(kindBits(STOP_BIT))));
                return;
            }
            if (t == currentRun()) {
                setRunningTimeFlags(false);
                const QSharedPointer<Application> application = applicationPointer;
                if (application && application->systemHw())
                    application->systemHw()->triggerOutput(0, 16, 0);
                loadSoftwareTimer(OUTPUT_TIMER, OUTPUT_LOAD);
            }
            newLap = uint(before.totalLaps);
            updateLaneOf(t, lane, [&](SwimmingLane &l) {
                l.laneFlags.at(std::size_t(s)) |= SWEnum::FLAG_LANE_ARRIVATA;
                l.touchpadLap.at(std::size_t(s)) = newLap;
            });
            m = STOP_BIT;
        } else {
            newLap = uint(lc);
            updateLaneOf(t, lane, [&](SwimmingLane &l) { l.touchpadLap.at(std::size_t(s)) = newLap; });
        }
        // Only the first boat to reach a lap raises the trial's lap number and loads the
        // countdown; later boats on that lap leave both alone. A rearmTime of 30 loads 3000.
        if (int(newLap) > before.lapNumber) {
            if (t == currentRun())
                loadSoftwareTimer(COUNTDOWN_TIMER, unsigned(before.rearmTime * 100));
            updateTrial(t, [&](SwimmingTrial &ti) { ti.lapNumber = int(newLap); });
        }
    } else if (int(next) == before.totalLaps) {
        if (sideFlags & SWEnum::FLAG_LANE_ABITATA)
            setRunningTimeFlags(false);
        m = STOP_BIT;
    }
    const qint64 o = sqRule(kindBits(m));
    e->setAux(lane);

    // The split.
    boost::optional<qint64> split;
    // The split runs from the previous touch on the same side, so with two sides it normally spans
    // two laps. Without one, lap 1 is measured from the start; a first touch with any other lap
    // has no split.
    const EventPtr &lastTouch = entry.lastTouchpadEvent.at(std::size_t(s));
    if (lastTouch)
        split = e->getTicks_() - lastTouch->getTicks_();
    else if (e->getLogicalChannel() == 1 && before.startEvent)
        split = e->getTicks_() - before.startEvent->getTicks_();

    // The store comes before the lap counter of the non-rowing case, so a failed store leaves that
    // lap open for the next touch.
    const EventPtr stored = storeImpulse(entry.bibNumber, e, t, o);
    if (!stored)
        return;
    // The rowing branch has already written its lap; advancing here as well would count it twice.
    if (!rowing)
        nextTouchpadLap(t, lane, s, true);
    int kindNow = kind;
    const bool threeManual = configurationCode() == SWEnum::CONFIGURAZIONE_3_MANUALI_1_LATO
                             || configurationCode() == SWEnum::CONFIGURAZIONE_3_MANUALI_2_LATI;
    // Must follow the counter update, because the arrival test below compares the stored lap with
    // totalLaps. The touched side is disarmed, so a further touch there is skipped until it is
    // armed again, while the changed flag is set on both sides.
    updateTrial(t, [&](SwimmingTrial &ti) {
        SwimmingLane &l = ti.lanes.at(std::size_t(lane));
        l.lastTouchpadEvent.at(std::size_t(s)) = stored;
        int &word = l.laneFlags.at(std::size_t(s));
        word &= ~SWEnum::FLAG_LANE_ARMATA;
        for (int &w : l.laneFlags)
            w |= SWEnum::FLAG_LANE_VARIATA;
        if (int(l.touchpadLap.at(std::size_t(s))) == ti.totalLaps)
            word |= SWEnum::FLAG_LANE_ARRIVATA;
        const EventPtr &manual = l.lastManualEvent.at(std::size_t(s));
        // With three manual buttons, an event from a channel other than the last manual one moves
        // the side from its second to its third impulse.
        if (threeManual && (word & SWEnum::FLAG_LANE_SECONDO_IMPULSO) && manual
            && manual->getPhysicalChannel() != e->getPhysicalChannel()) {
            word &= ~SWEnum::FLAG_LANE_SECONDO_IMPULSO;
            word |= SWEnum::FLAG_LANE_TERZO_IMPULSO;
            if (kindNow == KIND_FURTHER_MANUAL)
                kindNow = KIND_TOUCH;
        }
    });

    // The manual copy of a lane whose one input is its manual button.
    const int config = configurationCode();
    // The same event is stored a second time with the manual bits, and the manual counter advances
    // with it, so both series stay in step. Touches that already come from a manual input are left
    // out, or they would be copied back.
    if (kind != KIND_FROM_MANUAL
        && (config == SWEnum::CONFIGURAZIONE_MANUALE || config == SWEnum::CONFIGURAZIONE_CANOTTAGGIO
            || config == SWEnum::CONFIGURAZIONE_CLIMBING)) {
        e->setAux(lane);
        const EventPtr manual = storeImpulse(entry.bibNumber, e, t, o | SWIMMING_MANUAL | SWIMMING_AUTO);
        if (manual) {
            updateLaneOf(t, lane, [&](SwimmingLane &l) { l.lastManualEvent.at(std::size_t(s)) = manual; });
            nextManualLap(t, lane, s, true);
        }
    }

    // The display.
    const int nowFlags = laneOf(t, lane).laneFlags.at(std::size_t(s));
    // Disqualified lanes and lanes without the enabling flag are stored and listed, but they are
    // not ranked here and do not reach the board.
    if ((o & SQ) || !(nowFlags & SWEnum::FLAG_LANE_ABITATA)) {
        runningFlagsRule();
        addToResults(stored);
        return;
    }
    // A touch in another run updates that run's ranking, but must not disturb the board, timers or
    // lane times of the current one.
    if (t != currentRun()) {
        rankTrial(t);
        addToResults(stored);
        return;
    }
    const uint bib = entry.bibNumber;
    const int mode = runningRace ? int(runningRace->displayMode()) : 0;
    if (kind == KIND_KEYBOARD) {
        if (displayboard && rankingsModel && rankingsModel->count() > 0 && int(rankingsModel->firstLane()) == lane)
            displayboard->putCommand(1, BOARD_ARMED, boost::optional<int>(0), t, Vek3Enum::QNO_LOGICAL_CHANNEL,
                                     KIND_NONE);
        // The counter has already moved, so this peek gives the lap after the stored one. With 4
        // laps on one side, storing lap 3 makes the peek 4 and marks the lane as about to arrive.
        if (int(nextTouchpadLap(t, lane, s, false)) == before.totalLaps)
            updateLaneOf(t, lane, [&](SwimmingLane &l) { l.laneFlags.at(std::size_t(s)) |= SWEnum::FLAG_LANE_IN_ARRIVO; });
    }
    // Taken before rankTrial, because the finish branch needs the number of ranked entries as it
    // was before this touch.
    const int count = rankingsModel ? rankingsModel->count() : 0;
    rankTrial(t);
    const SwimmingLane ranked = laneOf(t, lane);
    const uint rank = ranked.rank;
    // True for ranks 1, 11, 21 and so on, the first line of each block of ten; group 0 gets its
    // result commands at these ranks.
    const bool firstOfTen = rank % 10 == 1;
    const uint stopPause = displayboard ? uint(displayboard->stopPause) : 0;
    const uint lapPause = displayboard ? uint(displayboard->lapPause) : 0;
    bool lapShown = false;
    const bool finish = stored->getLogicalChannel() == Vek3Enum::QSTOP;
    if (finish) {
        // Each group gets its select command before the lap command. Group 1 receives the result
        // without pauses, group 0 with the board's stop and lap pauses.
        if (displayboard) {
            if (cyclicHandler && cyclicHandler->cyclicEvent(CyclicHandler::RUNNING_TIME_EVENT))
                displayboard->putCommand(0, BOARD_SELECT, boost::optional<int>(0), 0, Vek3Enum::QNO_LOGICAL_CHANNEL,
                                         KIND_NONE);
            displayboard->putCommand(1, BOARD_SELECT, boost::optional<int>(0), 0, Vek3Enum::QNO_LOGICAL_CHANNEL,
                                     KIND_NONE);
            displayboard->putCommand(1, BOARD_LAP, bib, t, Vek3Enum::QSTOP, mode, 0u, 0u);
            if (firstOfTen)
                displayboard->putCommand(0, BOARD_LAP, bib, t, Vek3Enum::QSTOP, mode, stopPause, lapPause);
            if (kind == KIND_FROM_MANUAL)
                displayboard->putCommand(1, BOARD_LAP, 0u, t, Vek3Enum::QSTOP, mode, 0u, 0u);
        }
        // A finish that lands at the end moves nobody. With 2 entries before, rank 3 changes
        // nothing, but rank 2 pushes another lane down, so the arrived lanes are marked as
        // changed.
        if (int(rank) != count + 1) {
            updateTrial(t, [&](SwimmingTrial &ti) {
                for (int l = 1; l <= SWEnum::QMAX_CORSIE; ++l) {
                    SwimmingLane &other = ti.lanes.at(std::size_t(l));
                    if (other.laneFlags.at(std::size_t(s)) & SWEnum::FLAG_LANE_ARRIVATA)
                        other.laneFlags.at(std::size_t(s)) |= SWEnum::FLAG_LANE_VARIATA;
                }
            });
        }
        updateTrial(t, [](SwimmingTrial &ti) { ti.raceFlags |= SWEnum::FLAG_RACE_FINISH_ONE; });
        emit uiStatusRefresh();
    } else if (rank <= SHOWN_RANKS) {
        const int lap = int(ranked.touchpadLap.at(std::size_t(s)));
        if (displayboard) {
            const bool toGroupZero = (displayboard->showLap || firstOfTen) && lapPause != 0;
            if (toGroupZero)
                displayboard->putCommand(0, BOARD_SELECT, boost::optional<int>(0), 0, Vek3Enum::QNO_LOGICAL_CHANNEL,
                                         KIND_NONE);
            displayboard->putCommand(1, BOARD_SELECT, boost::optional<int>(0), 0, Vek3Enum::QNO_LOGICAL_CHANNEL,
                                     KIND_NONE);
            displayboard->putCommand(1, BOARD_LAP, bib, t, lap, mode, 0u, 0u);
            if (toGroupZero)
                displayboard->putCommand(0, BOARD_LAP, bib, t, lap, mode, stopPause, lapPause);
            if (kind == KIND_FROM_MANUAL)
                displayboard->putCommand(1, BOARD_LAP, 0u, t, lap, mode, 0u, 0u);
        }
        lapShown = true;
    }
    // Read again, since the ranking and the finish branch may have changed the race and lane flags
    // since the first snapshot.
    const SwimmingTrial after = trial(t);
    if (!(after.raceFlags & SWEnum::FLAG_RACE_FINISH_ALL)) {
        setRunningTimeFlags(true);
        for (int l = 1; l <= SWEnum::QMAX_CORSIE; ++l) {
            const SwimmingLane &other = after.lanes.at(std::size_t(l));
            // The first lane that matches carries the running time, and the loop ends there, so
            // the board gets one such lane.
            if ((other.laneFlags[0] & RUNNING_LANE_MASK) != RUNNING_LANE)
                continue;
            if (displayboard) {
                // Group 0 keeps the first arrival's time if there is a leader and the board is set
                // to stop on it; group 1 goes on running regardless.
                if (!getLeaderEvent() || !displayboard->isStopAfterFirstArrival())
                    displayboard->putCommand(0, BOARD_RUNNING, int(other.bibNumber), currentRun(),
                                             Vek3Enum::QNO_LOGICAL_CHANNEL, KIND_RUNNING);
                displayboard->putCommand(1, BOARD_RUNNING, int(other.bibNumber), currentRun(),
                                         Vek3Enum::QNO_LOGICAL_CHANNEL, KIND_RUNNING);
            }
            break;
        }
    }
    const int shownFlags = after.lanes.at(std::size_t(lane)).laneFlags.at(std::size_t(s));
    if ((shownFlags & SWEnum::FLAG_LANE_PRESENTE) && after.startEvent) {
        const qint64 net = roundedDifference(stored->getTicks_(), after.startEvent->getTicks_());
        const uint format = (runningRace ? runningRace->timePrecision() : 0) | Vek3Enum::QFMT_RUNNING
                            | Vek3Enum::QLEFT_OVERWRITE;
        emit laneTimeChanged(uint(lane), s,
                             DateTime::displayTime(net, format, runningRace && runningRace->isOnlySeconds()));
        const EventPtr leader = getLeaderEvent();
        const bool isLeader = leader && leader == stored;
        // An intermediate time at the head of a block is held in lastNetTime and the timer is
        // loaded. The old count is cleared first so that an earlier time cannot expire in its
        // place.
        if (lapShown && !finish && rank <= SHOWN_RANKS && firstOfTen && !isLeader) {
            restartSoftwareTimer(LAP_TIME_TIMER);
            lastNetTime = net;
            loadSoftwareTimer(LAP_TIME_TIMER, LAP_TIME_LOAD);
        } else if (leader) {
            restartSoftwareTimer(LAP_TIME_TIMER);
            if (isLeader) {
                lastNetTime = net;
                showTime(qint64(lastNetTime));
            } else if (after.raceFlags & SWEnum::FLAG_RACE_FINISH_ALL) {
                // Both net times are rounded before they are subtracted, so the gap agrees with
                // the times shown: 65.20 against 61.10 gives 4.10. From here lastNetTime holds a
                // gap, not a net time.
                const qint64 leaderNet = roundedDifference(leader->getTicks_(), after.startEvent->getTicks_());
                lastNetTime = net - leaderNet;
                showGap(qint64(lastNetTime));
            }
        }
    }
    updateLane(uint(lane), true, uint(s));
    updateLaneDirection(uint(lane), split);
    addToResults(stored);
}

// Works on the manual counter alone and leaves the touchpad laps untouched. Depending on lap and
// timing, a press is skipped as surplus, skipped as a repeat, or stored as the next manual lap.
void SwimmingThread::registerManualTouch(int t, const EventPtr &e, int lane, boost::optional<int> givenSide)
{
    if (!e || !isValidRun(t) || !isValidLane(lane))
        return;
    const int s = givenSide ? *givenSide : getEventSide(e, t, lane);
    e->setAux(lane);
    const uint next = nextManualLap(t, lane, s, false);
    const SwimmingTrial ti = trial(t);
    const SwimmingLane &entry = ti.lanes.at(std::size_t(lane));
    EventPtr result;
    if (int(next) > ti.totalLaps) {
        result = skipImpulse(e, t, SWIMMING_MANUAL | STOP_BIT);
    } else {
        // The press is measured from the last manual one on this side, or from the start if there
        // is none. With neither, the press is dropped: result stays null and addToResults ignores
        // it.
        const EventPtr &reference =
            entry.lastManualEvent.at(std::size_t(s)) ? entry.lastManualEvent.at(std::size_t(s)) : ti.startEvent;
        if (reference) {
            const qint64 d = e->getTicks_() - reference->getTicks_();
            // A press too close to its reference belongs to the lap already counted, so it takes
            // the current counter value and not the next: with the counter at 2 it is skipped as
            // lap 2, and the following press can still become lap 3.
            if (d < DOUBLE_PRESS_TICKS) {
                const uint g = entry.manualLap.at(std::size_t(s));
                const bool last = int(g) == ti.totalLaps;
                e->setLogicalChannel(last ? Vek3Enum::QSTOP : qint64(g));
                result = skipImpulse(e, t, SWIMMING_MANUAL | (last ? STOP_BIT : LAP_BIT));
            } else {
                const bool last = int(next) == ti.totalLaps;
                e->setLogicalChannel(last ? Vek3Enum::QSTOP : qint64(next));
                qint64 flags = SWIMMING_MANUAL | (last ? STOP_BIT : LAP_BIT);
                if (entry.laneFlags.at(std::size_t(s)) & SWEnum::FLAG_LANE_SQUALIFICATO)
                    flags |= SQ;
                result = storeImpulse(entry.bibNumber, e, t, flags);
                // Counter, last event and impulse flags move only after a successful store, so a
                // failed one can be repeated with the same lap.
                if (result) {
                    nextManualLap(t, lane, s, true);
                    updateLaneOf(t, lane, [&](SwimmingLane &l) {
                        l.lastManualEvent.at(std::size_t(s)) = result;
                        int &word = l.laneFlags.at(std::size_t(s));
                        word &= ~SWEnum::FLAG_LANE_PRIMO_IMPULSO;
                        word |= SWEnum::FLAG_LANE_SECONDO_IMPULSO;
                    });
                    if (t == currentRun())
                        refreshResults();
                }
            }
        }
    }
    if (t == currentRun())
        addToResults(result);
}

// Stores a manual time under the lap the event already carries; neither the lap limit nor the
// double press interval is checked here. The caller must therefore have set the logical channel,
// QSTOP for the finish.
void SwimmingThread::registerBackupTouch(int t, const EventPtr &e, int lane, int s)
{
    if (!e || !isValidRun(t) || !isValidLane(lane) || s < 0 || s > 1)
        return;
    const SwimmingLane entry = laneOf(t, lane);
    e->setPhysicalChannel(0);
    e->setAux(lane);
    qint64 flags = (e->getLogicalChannel() != Vek3Enum::QSTOP ? LAP_BIT : STOP_BIT) | SWIMMING_MANUAL | SWIMMING_AUTO;
    if (entry.laneFlags.at(std::size_t(s)) & SWEnum::FLAG_LANE_SQUALIFICATO)
        flags |= SQ;
    const EventPtr stored = storeImpulse(entry.bibNumber, e, t, flags);
    if (!stored)
        return;
    updateLaneOf(t, lane, [&](SwimmingLane &l) {
        l.lastManualEvent.at(std::size_t(s)) = stored;
        int &word = l.laneFlags.at(std::size_t(s));
        // The side passes from the second to the third impulse, which ends the wait for a further
        // manual time.
        word &= ~SWEnum::FLAG_LANE_SECONDO_IMPULSO;
        word |= SWEnum::FLAG_LANE_TERZO_IMPULSO;
    });
    nextManualLap(t, lane, s, true);
    if (t != currentRun() || !program)
        return;
    // A list that is not showing the time sequence is rebuilt; in the sequence view, adding the
    // one event is enough.
    if (program->isInEdit || program->rightMenuMode != SWEnum::TIME_SEQUENCE)
        refreshResults();
    else
        addToResults(stored);
}

// Keeps the event as an auxiliary one of the current run, outside the lap counters. The finish
// test has to come first, because the logical channel is overwritten just below.
void SwimmingThread::storeBalance(const EventPtr &e, int lane)
{
    if (!e || !isValidLane(lane) || e->getLogicalChannel() == Vek3Enum::QSTOP)
        return;
    const int run = currentRun();
    e->setLogicalChannel(Vek3Enum::QSWIMMING_BALANCE);
    e->setAux(lane);
    const EventPtr stored = storeImpulse(laneOf(run, lane).bibNumber, e, run, AUX_BIT);
    if (stored)
        updateLaneOf(run, lane, [&](SwimmingLane &l) { l.laneExtraEvent = stored; });
}

namespace {

// An explicit precision wins over that of the race, and 0 is used when there is neither. Empty
// ticks are passed on, so the formatter decides how a missing time looks.
QString timeText(const RunningRace *race, const boost::optional<qint64> &ticks, const boost::optional<uint> &precision)
{
    const uint digits = precision ? *precision : (race ? race->timePrecision() : 0);
    return DateTime::displayOptionalTime(ticks, digits | Vek3Enum::QFMT_RUNNING | Vek3Enum::QLEFT_OVERWRITE,
                                         race && race->isOnlySeconds(), false, 0, false, nullptr);
}

} // namespace

void SwimmingThread::showTime(const boost::optional<qint64> &ticks, const boost::optional<uint> &precision)
{
    emit timeChanged(timeText(runningRace, ticks, precision));
}

void SwimmingThread::showGap(const boost::optional<qint64> &ticks, const boost::optional<uint> &precision)
{
    emit gapChanged(timeText(runningRace, ticks, precision));
}

// Ranks the trial first, so the answer reflects the latest touches. Positions from 1 to
// QMAX_CORSIE look for that exact rank; any other value asks for the last valid ranked lane. The
// result 0 means no such lane.
int SwimmingThread::laneAtPosition(int t, int position)
{
    rankTrial(t);
    const SwimmingTrial ti = trial(t);
    if (position >= 1 && position <= SWEnum::QMAX_CORSIE) {
        for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane) {
            if (int(ti.lanes.at(std::size_t(lane)).rank) == position)
                return lane;
        }
        return 0;
    }
    int found = 0;
    uint highest = 0;
    for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane) {
        const SwimmingLane &entry = ti.lanes.at(std::size_t(lane));
        if ((entry.laneFlags[0] & VALID_LAST_LANE_MASK) != VALID_LAST_LANE || entry.rank < 1
            || entry.rank > uint(SWEnum::QMAX_CORSIE))
            continue;
        // The strict comparison keeps the lowest lane number when two lanes share the highest
        // rank.
        if (entry.rank > highest) {
            highest = entry.rank;
            found = lane;
        }
    }
    return found;
}

// Rebuilds both texts from the stored trial instead of from a new touch, so it can be called at
// any moment of the race.
void SwimmingThread::refreshTimeAndGap()
{
    const int run = currentRun();
    const SwimmingTrial ti = trial(run);
    // The running time is stopped and the pause taken before the caller emits its fixed text, so
    // that a late running update does not overwrite it.
    const auto stopShown = [this] {
        if (cyclicHandler)
            cyclicHandler->stopRunningTime();
        if (runningRace)
            runningRace->runningTimeFlags[0] = false;
        ProgramPause::pause(SHOW_PAUSE_MS);
    };
    const auto startShown = [this] {
        if (runningRace)
            runningRace->runningTimeFlags[0] = true;
        if (cyclicHandler)
            cyclicHandler->enableRunningTimeCyclicEvent(Vek3Enum::SHOW_MANCHE, true);
    };
    // This configuration shows the running time or zero; results and gaps are left out altogether.
    if (configurationCode() == SWEnum::CONFIGURAZIONE_CANOTTAGGIO_SENZA_NUMERI) {
        if (ti.raceFlags & SWEnum::FLAG_RACE_STARTED) {
            startShown();
        } else {
            stopShown();
            showTime(qint64(0));
        }
        return;
    }
    // Once a lane has finished, the time shown is that of rank 1, taken from the side that
    // getLaneSide reports. If the touch or the start is missing, the shown time stays as it is.
    if (ti.raceFlags & (SWEnum::FLAG_RACE_FINISH_ONE | SWEnum::FLAG_RACE_FINISH_ALL)) {
        const int lane = laneAtPosition(run, 1);
        if (lane != 0) {
            const SwimmingLane entry = laneOf(run, lane);
            const EventPtr touch = entry.lastTouchpadEvent.at(std::size_t(getLaneSide(run, lane)));
            if (touch && ti.startEvent) {
                stopShown();
                showTime(roundedDifference(touch->getTicks_(), ti.startEvent->getTicks_()));
            }
        }
    } else if (!(ti.raceFlags & SWEnum::FLAG_RACE_STARTED)) {
        stopShown();
        showTime(qint64(0));
    }
    if (ti.raceFlags & SWEnum::FLAG_RACE_FINISH_ALL) {
        // One past the highest position selects the last ranked lane, so the gap shown is that
        // between the last and the leader. Without either touch the gap is cleared with an empty
        // value.
        const int lane = laneAtPosition(run, SWEnum::QMAX_CORSIE + 1);
        const SwimmingLane entry = laneOf(run, lane);
        const EventPtr touch = lane != 0 ? entry.lastTouchpadEvent.at(std::size_t(getLaneSide(run, lane))) : EventPtr();
        const EventPtr leader = getLeaderEvent();
        if (touch && leader)
            showGap(roundedDifference(touch->getTicks_(), leader->getTicks_()));
        else
            showGap(boost::none);
    } else if (ti.raceFlags & SWEnum::FLAG_RACE_STARTED) {
        // Also reached after a first finish while others are still racing: the leader's time is
        // emitted above, then the running time resumes.
        startShown();
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
