// SwimmingThread: the impulse checks. Which lane, side and lap an impulse
// belongs to and whether the lane takes it; the rowing assignment; the lane
// question of a key impulse; the take-off check; the rowing countdown; and
// the lane arming that every check re-evaluates.

#include "programs/swimming/swimmingthread.h"

#include "app/application.h"
#include "app/inputbox.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "devices/systemhw.h"
#include "entities/vek3enum.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "printouts/printer.h"
#include "programs/swimming/prgswimming.h"
#include "programs/swimming/swimmingconfigurations.h"
#include "programs/swimming/swimmingflags.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "links/serial.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace SwimmingFlags;

namespace {

constexpr int BOARD_ARMED = 68;
constexpr int KIND_NONE = 8;
// A boat's lane passes only when the two low bits of its flag word are set and bit 10 is clear:
// flags 0x003 pass, 0x403 and 0x001 do not.
constexpr int ROWING_LANE_MASK = 0x403;
constexpr int ROWING_LANE_READY = 3;
constexpr int RACE_STATE_MASK = 0xB;
constexpr int RACE_RUNNING_MASK = 3;
constexpr int OUTPUT_TIMER = 9;
constexpr int COUNTDOWN_TIMER = 14;
constexpr unsigned OUTPUT_LOAD = 50;
constexpr int LAP_LINE = 2;
constexpr int STOP_LINE = 3;
constexpr int AUX_LINE = 4;
constexpr int LAP_KEY = 6;
constexpr int STOP_KEY = 7;
constexpr int ENTRY_MODE = 0x10000;
constexpr int ENTRY_LENGTH = 5;
constexpr int FIRST_REMOTE_BANK = 16;
constexpr int LAST_WIRED_INPUT = 175;
// Set in banks 16, 48, 80, 112 and 144, clear in 32, 64, 96, 128 and 160. That is how the two
// banks of a pair are told apart.
constexpr int BANK_BIT = 0x10;
// Ticks per millisecond of the false-start windows.
constexpr qint64 TICKS_PER_MS = 50;
// The balance is judged only this long after the touch (ms past the post window).
constexpr qint64 JUDGE_DELAY_MS = 500;
const char *const WARNING_COLOR = "#d29730";
constexpr int WARNING_MS = 3000;

// The value 0 closes the range 91 to 99, because its tenth lane has a channel that is a multiple
// of 100.
bool isManualButton(int mod100)
{
    return mod100 == 0 || (mod100 >= 11 && mod100 <= 20) || (mod100 >= 71 && mod100 <= 80)
           || (mod100 >= 91 && mod100 <= 99);
}

bool isTouchpad(int mod100)
{
    return mod100 >= 31 && mod100 <= 40;
}

bool isStartPad(int mod100)
{
    return mod100 >= 51 && mod100 <= 60;
}

// The lane of a rowing impulse from its physical channel; 0 when none.
int rowingLane(qint64 physical)
{
    if (physical < 0)
        return 0;
    // The input's place in its bank gives lanes 1 upwards. Between 16 and 175 a bank with the bank
    // bit clear carries on from lane 9: input 18 is lane 3, input 33 is 1 + 9 = lane 10, and input
    // 34 would be 11 and so gives 0.
    int lane = int(physical % 16) + 1;
    if (physical >= FIRST_REMOTE_BANK && physical <= LAST_WIRED_INPUT && !(physical & BANK_BIT))
        lane = int(physical % 16) + 9;
    // Inputs past the tenth of a bank are no lane of ours.
    return lane <= SWEnum::QMAX_CORSIE ? lane : 0;
}

} // namespace

// The mask keeps bits 32 to 36 only, so the rearm-free bit 37 never shows up in the kind. A null
// event gives 0, as does an event with no kind bit set.
int SwimmingThread::impulseKind(const EventPtr &event)
{
    return event ? int((event->getFlag() >> KIND_SHIFT) & KIND_MASK) : 0;
}

void SwimmingThread::addEventFlag(const EventPtr &event, quint32 low, quint32 high)
{
    // Bits are only added. An event that already carries a kind keeps it, and a second kind makes
    // equality tests such as the one for a plain touch fail.
    if (event)
        event->setFlag(event->getFlag() | qint64((quint64(high) << 32) | quint64(low)));
}

// The impulse check passes the side as the second argument: 1 marks the second side, any other
// value the first. Rowing marks the first side whatever is passed.
void SwimmingThread::setEventSourceFlag(const EventPtr &event, int kind)
{
    if (!event)
        return;
    event->setFlag(event->getFlag() | ((isRowing() || kind != 1) ? SIDE_0 : SIDE_1));
}

bool SwimmingThread::takesStartPushes(int run) const
{
    return trial(run).style == SWEnum::STYLE_DORSO;
}

bool SwimmingThread::beepsLaps(int run) const
{
    return trial(run).raceFlags & SWEnum::FLAG_RACE_STARTED;
}

// The result has two meanings. In rowing it is the lane number, which the rowing assignment uses
// directly; otherwise it is 1 for an impulse the lane takes and 0 for one it does not. The event
// is changed on the way, and a refused impulse can keep the side, kind, lane and lap already
// written to it.
int SwimmingThread::classifyImpulse(int t, const EventPtr &e)
{
    if (!e || !isValidRun(t))
        return 0;
    if (isRowing()) {
        int lane = rowingLane(e->getPhysicalChannel());
        if (lane != 0 && (laneOf(t, lane).laneFlags[0] & ROWING_LANE_MASK) != ROWING_LANE_READY)
            lane = 0;
        // The finish is recognised by the logical channel, so the caller has to set that channel
        // on the event before asking for the lane.
        if (lane != 0 && (laneOf(t, lane).laneFlags[0] & SWEnum::FLAG_LANE_ARMATA) && t == currentRun()
            && e->getLogicalChannel() == Vek3Enum::QSTOP)
            setRunningTimeFlags(false);
        e->setAux(lane);
        return lane;
    }

    // A copy is needed because the event's logical channel is overwritten further down with a lap
    // number or the finish. Lane, side and kind must all come from the original lane channel.
    const qint64 c = e->getLogicalChannel();
    // Only the lane inputs of the channel map are lanes.
    if (c < 0 || !SwimmingConfigurations::isLaneChannel(uint(c)))
        return 0;
    const int mod100 = int(c % 100);
    if (!isManualButton(mod100) && !isTouchpad(mod100) && !isStartPad(mod100))
        return 0;
    const SwimmingTrial ti = trial(t);
    // Channel 134 is the touchpad of lane 4 on side index 1. With the inverted setting and two
    // timed sides it becomes side 0, while the lane stays 4.
    int side = c < 100 ? 0 : 1;
    if (ti.isPennetInverted && isTwoSides())
        side = c < 100 ? 1 : 0;
    setEventSourceFlag(e, side);
    if (isManualButton(mod100))
        addEventFlag(e, quint32(MANUAL_BUTTON), 0);
    else if (isTouchpad(mod100))
        addEventFlag(e, 0, KIND_TOUCH);
    else
        addEventFlag(e, 0, KIND_BALANCE);
    const int lane = SwimmingConfigurations::laneOfChannel(uint(c));
    e->setAux(lane);
    const int kind = impulseKind(e);
    // The lap this side would get next decides the event's channel. With 4 laps and a next lap of
    // 3, a touch or button becomes lap 3 and a start pad lap 2; with a next lap of 4, a touch or
    // button becomes the finish.
    const uint n = nextTouchpadLap(t, lane, side, false);
    const int currentTotal = trial(currentRun()).totalLaps;
    if (kind == KIND_BALANCE) {
        // A take-off belongs to the lap already touched, hence the lap minus one below. Past the
        // last lap there is nothing left to take off for.
        if (int(n) > currentTotal)
            return 0;
        e->setLogicalChannel(qint64(n) - 1);
    } else if (int(n) >= ti.totalLaps) {
        // Only a touch outside the rearm time changes the running-time flags; a repeated touch or
        // a button press at the finish leaves them alone.
        if (kind == KIND_TOUCH && !isWithinRearmTime(t, lane, side, e->getTicks_()))
            setRunningTimeFlags(false);
        e->setLogicalChannel(Vek3Enum::QSTOP);
    } else {
        e->setLogicalChannel(n);
    }
    const int flags = laneOf(t, lane).laneFlags.at(std::size_t(side));
    if (!(flags & SWEnum::FLAG_LANE_PRESENTE))
        return 0;
    // A locked lane refuses touches, buttons and start pads alike; only an event whose kind is
    // exactly the further manual one gets through.
    if ((flags & SWEnum::FLAG_LANE_LOCKED) && kind != KIND_FURTHER_MANUAL)
        return 0;
    // Arming depends on time, so it is brought up to the moment of the impulse first. The lane is
    // read again afterwards, because the flags fetched above may no longer hold.
    updateLaneArming(t, lane, e->getTicks_());
    const SwimmingLane entry = laneOf(t, lane);
    const int armed = entry.laneFlags.at(std::size_t(side));
    const int config = configurationCode();
    const bool threeManual =
        config == SWEnum::CONFIGURAZIONE_3_MANUALI_1_LATO || config == SWEnum::CONFIGURAZIONE_3_MANUALI_2_LATI;
    // Buttons and start pads are taken without looking at the arming. The exception is a
    // three-button configuration whose second impulse is flagged and whose last manual event came
    // from another input: that press has to pass the armed test below like a touch.
    if (kind != KIND_TOUCH && kind != KIND_KEYBOARD) {
        const EventPtr &manual = entry.lastManualEvent.at(std::size_t(side));
        const bool third = threeManual && (armed & SWEnum::FLAG_LANE_SECONDO_IMPULSO) && manual
                           && manual->getPhysicalChannel() != e->getPhysicalChannel();
        if (!third)
            return 1;
    }
    if (armed & SWEnum::FLAG_LANE_ARMATA)
        return 1;
    if (config == SWEnum::CONFIGURAZIONE_MANUALE || config == SWEnum::CONFIGURAZIONE_CANOTTAGGIO
        || config == SWEnum::CONFIGURAZIONE_CLIMBING) {
        // In these configurations an arrival on either side is enough, so a lane that has finished
        // and is therefore disarmed still takes the impulse.
        if ((entry.laneFlags[0] | entry.laneFlags[1]) & SWEnum::FLAG_LANE_ARRIVATA)
            return 1;
    }
    return 0;
}

void SwimmingThread::updateLaneArming(int t, int lane, qint64 now)
{
    if (!isValidLane(lane) || !isValidRun(t))
        return;
    const SwimmingTrial current = trial(currentRun());
    bool armedNow = false;
    const bool twoSides = isTwoSides();
    updateTrial(t, [&](SwimmingTrial &ti) {
        // Without a start there is no moment to measure the rearm time from, so the flags stay as
        // they are.
        if (!ti.startEvent)
            return;
        SwimmingLane &entry = ti.lanes.at(std::size_t(lane));
        const qint64 startTicks = ti.startEvent->getTicks().value_or(0);
        for (int s = 0; s < (twoSides ? 2 : 1); ++s) {
            int &word = entry.laneFlags.at(std::size_t(s));
            const uint laps = entry.touchpadLap.at(std::size_t(s));
            const EventPtr &last = entry.lastTouchpadEvent.at(std::size_t(s));
            // The rearm time runs from the start until the side has its first touch, then from
            // that side's latest touch. Each side is timed on its own.
            qint64 reference = startTicks;
            bool rearmedAtOnce = false;
            if (laps != 0 && last) {
                const qint64 touch = last->getTicks().value_or(0);
                // The check can be made for a moment earlier than the recorded touch. The side
                // then keeps its flags, since they already describe a later state.
                if (touch > now)
                    continue;
                reference = touch;
                rearmedAtOnce = last->getFlag() & REARM_FREE;
            }
            const qint64 elapsed = now - reference;
            word &= ~SWEnum::FLAG_LANE_IN_ARRIVO;
            // The last lap is tested before the rearm time, so a finished side cannot be armed
            // again however much time passes.
            if (int(laps) == current.totalLaps) {
                word |= SWEnum::FLAG_LANE_ARRIVATA;
                word &= ~(SWEnum::FLAG_LANE_ARMATA | SWEnum::FLAG_LANE_IN_ARRIVO);
                continue;
            }
            word &= ~(SWEnum::FLAG_LANE_IN_ARRIVO | SWEnum::FLAG_LANE_ARRIVATA);
            // The limit itself counts as elapsed: with a rearm time of 10 s a side stays disarmed
            // at 9.9 s and is armed at exactly 10 s. The test for a negative value covers a moment
            // before the start even when the rearm time is 0. A touch marked rearm-free skips the
            // wait.
            if (!rearmedAtOnce && (elapsed < 0 || elapsed < current.rearmTime * TICKS_PER_SECOND)) {
                word &= ~SWEnum::FLAG_LANE_ARMATA;
                continue;
            }
            // The first-impulse flag and the board command belong to the change from disarmed to
            // armed. Repeated checks of an armed side must not set or send them again.
            if (!(word & SWEnum::FLAG_LANE_ARMATA)) {
                word |= SWEnum::FLAG_LANE_ARMATA | SWEnum::FLAG_LANE_PRIMO_IMPULSO;
                armedNow = true;
            }
            // The lap the next touch of this side would get.
            const uint c = entry.touchpadLap.at(std::size_t(s));
            const uint o = entry.touchpadLap.at(std::size_t(1 - s));
            // With one timed side the next lap is simply one more. With two sides the touches
            // alternate, so it depends on both counts.
            uint next = c + 1;
            if (twoSides) {
                // The first lap is placed so that the last one falls on side 0: with 4 laps side 1
                // gets lap 1 and side 0 lap 2, with 3 laps side 0 gets lap 1. Later, if this side
                // has lap 3 and the other lap 2, the other gets 4 and this side 5.
                const bool odd = ti.totalLaps % 2 != 0;
                if (c == 0 && o == 0)
                    next = s == 1 ? (odd ? 2 : 1) : (odd ? 1 : 2);
                else if (c == 0)
                    next = o + 1;
                else
                    next = c > o ? c + 2 : o + 1;
            }
            if (int(next) == current.totalLaps)
                word |= SWEnum::FLAG_LANE_IN_ARRIVO;
        }
    });
    if (!armedNow || !displayboard)
        return;
    // With the static ranking shown, the board gets the bib of any lane that has just been armed.
    // Otherwise it gets a 0, and only when the lane is the first one in the rankings.
    if (program && program->isStaticRankingOnDisplayboard()) {
        displayboard->putCommand(1, BOARD_ARMED, int(laneOf(t, lane).bibNumber), currentRun(),
                                 Vek3Enum::QNO_LOGICAL_CHANNEL, KIND_NONE);
    } else if (rankingsModel && rankingsModel->count() > 0 && int(rankingsModel->firstLane()) == lane) {
        displayboard->putCommand(1, BOARD_ARMED, boost::optional<int>(0), currentRun(), Vek3Enum::QNO_LOGICAL_CHANNEL,
                                 KIND_NONE);
    }
}

// The last three parameters are results. The assigned flag says that the impulse has been dealt
// with, which can be true with lane 0: an unassigned finish, a cancelled question or a boat that
// is not ready. On the earliest returns the channel result is left untouched.
void SwimmingThread::assignRowingImpulse(const EventPtr &e, qint64 x, int t, qint64 &lc, int &lane, bool &assigned)
{
    assigned = false;
    lane = 0;
    if (!e || !isValidRun(t))
        return;
    const SwimmingTrial ti = trial(t);
    if (!ti.startEvent || (ti.raceFlags & SWEnum::FLAG_RACE_FINISH_ALL))
        return;
    lc = e->getLogicalChannel();
    // A lap input whose number equals the lap total is handled as the finish from here on.
    if (lc == ti.totalLaps)
        lc = Vek3Enum::QSTOP;
    if ((ti.raceFlags & RACE_STATE_MASK) != SWEnum::FLAG_RACE_STARTED)
        return;
    boost::optional<qint64> elapsed;
    if (ti.firstEventTime)
        elapsed = x - *ti.firstEventTime;
    // The window opened by the first boat of a lap includes its last tick. Without a first event
    // there is no window, and the impulse counts as outside it.
    const bool withinRearm = elapsed && *elapsed <= ti.rearmTime * TICKS_PER_SECOND;
    const int config = configurationCode();
    const bool noNumbers = config == SWEnum::CONFIGURAZIONE_CANOTTAGGIO_SENZA_NUMERI;
    const qint64 physical = e->getPhysicalChannel();
    const bool finish = lc == Vek3Enum::QSTOP;
    const bool onlyCurrent = program && program->isAssignRowingEventsOnlyToCurrentRun;
    if (onlyCurrent) {
        // With this setting laps are ignored altogether and only the current run can take a
        // finish.
        if (!finish || t != currentRun())
            return;
    } else if (finish) {
        // A run still short of its last lap takes the finish, and so does one whose first boat
        // finished within the rearm time. With a rearm time of 10 s, a finish 7 s after the first
        // is taken, while one 11 s after it goes to the earliest started run.
        bool take = ti.lapNumber < ti.totalLaps || (ti.lapNumber == ti.totalLaps && withinRearm);
        if (!take) {
            // The started trial with the earliest start takes it.
            int earliest = -1;
            qint64 earliestTicks = 0;
            for (int other = 0; other < TRIALS; ++other) {
                readTrial(other, [&](const SwimmingTrial &o) {
                    if ((o.raceFlags & RACE_RUNNING_MASK) != SWEnum::FLAG_RACE_STARTED || !o.startEvent)
                        return;
                    const qint64 ticks = o.startEvent->getTicks().value_or(0);
                    // The strict comparison leaves equal starts to the run with the lower index,
                    // so only one run can claim the impulse.
                    if (earliest < 0 || ticks < earliestTicks) {
                        earliest = other;
                        earliestTicks = ticks;
                    }
                });
            }
            take = earliest == t;
        }
        if (!take)
            return;
    } else {
        if (noNumbers)
            return;
        // A lap is taken in three cases: it is ahead of the run's lap and no boat has finished; it
        // comes from the lap key or line for the current run; or it repeats the run's lap within
        // the rearm time, as the following boats do.
        const bool take = (!(ti.raceFlags & SWEnum::FLAG_RACE_FINISH_ONE) && lc > ti.lapNumber)
                          || (t == currentRun() && (physical == LAP_KEY || physical == LAP_LINE))
                          || (lc == ti.lapNumber && withinRearm);
        if (!take)
            return;
    }

    int kind = KIND_TOUCH;
    const auto askLane = [&]() {
        // The question is repeated until the operator names a started lane or cancels. A valid
        // lane returns from inside the loop, so the lines after it run only on a cancel and bring
        // the running time back.
        for (;;) {
            const boost::optional<int> answer = askLaneNumber(false, boost::none);
            if (!answer) {
                lane = 0;
                break;
            }
            if (laneOf(t, *answer).laneFlags[0] & SWEnum::FLAG_LANE_PARTITA) {
                lane = *answer;
                return;
            }
            Utils::showInfoMessage(tr("Lane not started"), WARNING_MS, QLatin1String(WARNING_COLOR));
        }
        const int flags = trial(t).raceFlags;
        if ((flags & SWEnum::FLAG_RACE_STARTED) && !(flags & SWEnum::FLAG_RACE_FINISH_ALL) && runningRace)
            runningRace->runningTimeFlags[1] = true;
        refreshTimeAndGap();
    };
    if ((physical == STOP_KEY || physical == STOP_LINE) && finish && !noNumbers) {
        assigned = true;
        kind = physical == STOP_KEY ? KIND_KEYBOARD : KIND_TOUCH;
        // Time or gap is shown before the lane question, which holds this method up until the
        // operator answers. Once a boat has finished the gap to the leader is shown, before that
        // the time since the start.
        if (t == currentRun()) {
            const EventPtr leader = getLeaderEvent();
            if ((ti.raceFlags & SWEnum::FLAG_RACE_FINISH_ONE) && leader)
                showGap(roundedDifference(x, leader->getTicks_()));
            else if (!(ti.raceFlags & SWEnum::FLAG_RACE_FINISH_ONE) && ti.startEvent)
                showTime(roundedDifference(x, ti.startEvent->getTicks_()));
        }
        askLane();
    } else if ((physical == LAP_KEY || physical == LAP_LINE) && !noNumbers) {
        assigned = true;
        kind = physical == LAP_KEY ? KIND_KEYBOARD : KIND_TOUCH;
        // A lap for another trial gets no lane from the operator: it has none.
        if (t == currentRun()) {
            askLane();
            if (lane != 0) {
                // The named lane decides the lap: a boat whose highest lap is 2 gets lap 3 even if
                // the input stood for another one. A finish stays a finish.
                if (lc != Vek3Enum::QSTOP)
                    lc = highestTouchpadLap(t, lane) + 1;
                e->setLogicalChannel(lc);
            }
        }
    } else {
        assigned = true;
        // These finishes have no boat. They are reported and printed with lane 0 and return before
        // the skip step at the end; only the configuration without numbers records one as skipped
        // here.
        if (physical == AUX_LINE || noNumbers) {
            const QSharedPointer<Application> application = applicationPointer;
            if (application && application->systemHw())
                application->systemHw()->triggerOutput(0, 16, 0);
            loadSoftwareTimer(OUTPUT_TIMER, OUTPUT_LOAD);
            // The unassigned finish.
            e->setLogicalChannel(Vek3Enum::QSTOP);
            // Channel and run must be on the event before the serial output and the printer
            // receive it.
            e->setRun(t);
            if (serial)
                serial->serialOutEvent(true, true, e, '0', false);
            if (noNumbers && eventsModel)
                addToResults(skipImpulse(e, t, STOP_BIT));
            if (serial && ti.startEvent) {
                const qint64 net = x - ti.startEvent->getTicks_();
                if (serial->getIsRunTimeOnline())
                    serial->serialOutRecord(serial->getPcOnlineChannelMask(), net, 0.0, 0, boost::none, t,
                                            int(physical), int(Vek3Enum::QSTOP), '1', boost::none, 0, QString());
                if (serial->getIsTotalTimeOnline())
                    serial->serialOutRecord(serial->getPcOnlineChannelMask(), net, 0.0, 0, boost::none, t,
                                            int(physical), int(Vek3Enum::QSTOP), '2', boost::none, 0, QString());
            }
            if (printer)
                printer->printEvent(e, 1u, 0);
            printResults(SWEnum::STAMPA_STANDARD, e, 0, false, nullptr, false);
            lane = 0;
            return;
        }
        // The lane check compares the event's channel with the finish, so the channel corrected
        // above has to be stored first. In rowing the value returned is the lane itself.
        e->setLogicalChannel(lc);
        lane = classifyImpulse(t, e);
    }
    if (lane == 0) {
        // No lane (the question cancelled, a lap for another trial, an input
        // of no boat): kept as skipped in the current run, not lost.
        skipImpulse(e, currentRun(), finish ? STOP_BIT : LAP_BIT);
        return;
    }
    // The run is read again because the operator's answer may have taken a while and the run may
    // have moved on since the first copy.
    const SwimmingTrial now = trial(t);
    const qint64 channel = e->getLogicalChannel();
    // Only the first boat of a new lap, or the first finish, opens a new rearm window. With the
    // run at lap 2, a lap 3 impulse sets the time and a second lap 2 impulse does not, so
    // followers cannot prolong the window.
    if ((lc != Vek3Enum::QSTOP && channel > now.lapNumber) || (lc == Vek3Enum::QSTOP && now.lapNumber != now.totalLaps))
        updateTrial(t, [&](SwimmingTrial &tj) { tj.firstEventTime = e->getTicks_(); });
    updateLaneArming(t, lane, e->getTicks_());
    registerTouch(t, e, lane, 2, kind, 0);
}

// Returns a lane from 1 upwards, or none when the question is cancelled or the worker quits.
// Empty, non-numeric and out-of-range entries bring the box up again.
boost::optional<int> SwimmingThread::askLaneNumber(bool allowManualHint, const boost::optional<int> &run)
{
    const QSharedPointer<Application> application = applicationPointer;
    if (!application)
        return boost::none;
    QString header = run ? tr("Insert the lane number for run %1").arg(*run) : tr("Insert the lane number");
    if (allowManualHint && !(program && program->isOnlyManual()))
        header += QLatin1Char('\n') + tr("(ALT+Num = Manual Event)");
    const bool fromZero = program && program->isLaneNumberFrom0;
    while (!m_gate.isQuitRequested()) {
        QString entry;
        const Qt::Key key = application->inputBox().show(header, entry, QString(), tr("Ok"), tr("Cancel"), QString(),
                                                         QString(), ENTRY_MODE, ENTRY_LENGTH);
        // A box ended by the worker's quit, or by the application's closing,
        // is no answer. The box shows F1 to F3 only: Cancel is F3 here.
        if (m_gate.isQuitRequested() || key == Qt::Key(0) || key == Qt::Key_F3 || key == Qt::Key_F5
            || key == Qt::Key_Escape)
            return boost::none;
        entry = entry.trimmed();
        if (entry.isEmpty())
            continue;
        bool ok = false;
        const int v = entry.toInt(&ok);
        if (!ok)
            continue;
        // Numbering from 0 shifts the digits, so 0 is lane 1 and 9 is lane 10. Otherwise the
        // number is the lane and 0 stands for the highest one.
        if (fromZero) {
            if (v >= 0 && v <= 9)
                return v + 1;
        } else if (v >= 0 && v <= SWEnum::QMAX_CORSIE) {
            return v == 0 ? SWEnum::QMAX_CORSIE : v;
        }
    }
    return boost::none;
}

// Compares the lane's pending take-off with the last touch on its side, or with the start when
// there is none. The take-off stays pending until it is reported or older than the rearm time, so
// the method can be called repeatedly.
void SwimmingThread::checkFalseStart(int lane)
{
    if (!isValidLane(lane))
        return;
    const qint64 now = DateTime::getDateTime();
    const int run = currentRun();
    const SwimmingTrial ti = trial(run);
    const SwimmingLane &entry = ti.lanes.at(std::size_t(lane));
    const EventPtr balance = entry.laneExtraEvent;
    if (!balance)
        return;
    const int s = getLaneSide(run, lane);
    EventPtr reference = entry.lastTouchpadEvent.at(std::size_t(s));
    // A side that already has the final lap has no relay or turn left to judge.
    if (reference && int(entry.touchpadLap.at(std::size_t(s))) == ti.totalLaps)
        return;
    if (!reference)
        reference = ti.startEvent;
    if (!reference)
        return;
    const qint64 ante = program ? qint64(program->timeFalseStartAnte) : 0;
    const qint64 post = program ? qint64(program->timeFalseStartPost) : 0;
    const qint64 sinceBalance = now - balance->getTicks_();
    const bool stale = sinceBalance >= ti.rearmTime * TICKS_PER_SECOND;
    // The wait lets a touch arrive after its take-off. With a post window of 30 ms the verdict
    // falls 530 ms, or 26500 ticks, after the reference. A take-off that has gone stale is dropped
    // here without a report.
    if (now - reference->getTicks_() < (post + JUDGE_DELAY_MS) * TICKS_PER_MS || stale) {
        if (stale)
            updateLaneOf(run, lane, [](SwimmingLane &l) { l.laneExtraEvent.reset(); });
        return;
    }
    const qint64 d = balance->getTicks_() - reference->getTicks_();
    bool advance = false;
    // Negative means the swimmer left before the touch. With an ante window of 30 ms, -1000 ticks
    // is reported as an advance of 20 ms and -2000 ticks is outside. With both windows at 0
    // nothing is reported.
    if (d < 0) {
        if (d < -ante * TICKS_PER_MS)
            return;
        advance = true;
    } else if (d == 0 || d > post * TICKS_PER_MS) {
        return;
    }
    if (printer) {
        const uint value = program ? program->getValueFromLaneNumber(uint(lane)) : uint(lane);
        printer->printText(1, 2, QStringLiteral("\r\n") + tr("FALSE START LANE %1").arg(value)
                                     + QStringLiteral("\r\n"));
        printer->printText(1, 2, advance ? tr("ADVANCE  ") : tr("DELAY    "));
        const uint precision = runningRace ? runningRace->timePrecision() : 0;
        printer->printTime(1, 2, uint(getTimeFormatFlags(d)) | precision | Vek3Enum::QFMT_RUNNING,
                           boost::optional<qint64>(d < 0 ? -d : d), advance ? '-' : '+', 0, true, boost::none);
    }
    // Removing the take-off after the report keeps the next call from printing it again.
    updateLaneOf(run, lane, [](SwimmingLane &l) { l.laneExtraEvent.reset(); });
}

void SwimmingThread::updateRowingCountdown()
{
    if (!isRowing())
        return;
    const SwimmingTrial ti = trial(currentRun());
    const qint64 now = DateTime::getDateTime();
    if (!(ti.raceFlags & SWEnum::FLAG_RACE_FINISH_ALL) && ti.firstEventTime && now >= *ti.firstEventTime
        && now - *ti.firstEventTime <= ti.rearmTime * TICKS_PER_SECOND) {
        // Whole seconds are dropped from the timer: with a rearm time of 10 and 3.4 s gone, it is
        // loaded with (10 - 3) * 100 = 700.
        const qint64 elapsedSeconds = (now - *ti.firstEventTime) / TICKS_PER_SECOND;
        loadSoftwareTimer(COUNTDOWN_TIMER, unsigned((ti.rearmTime - elapsedSeconds) * 100));
    } else {
        restartSoftwareTimer(COUNTDOWN_TIMER);
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
