// SwimmingThread: the page's lane rows of the current trial: each side's
// status from its flag word, the lane times, laps and direction, and the
// run and lap numbers.

#include "programs/swimming/swimmingthread.h"

#include "entities/vek3enum.h"
#include "models/eventslistmodelex.h"
#include "programs/swimming/prgswimming.h"
#include "programs/swimming/swimmingflags.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <algorithm>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace SwimmingFlags;

namespace {

constexpr qint64 TICKS_PER_TENTH = 5000;
// A blinking side shows its limit during the first second of every two.
constexpr qint64 BLINK_PERIOD_TENTHS = 20;
constexpr qint64 BLINK_ON_TENTHS = 10;
// Sent for a lane with all its laps done, and also for a pool timed at one end, where no direction
// can be told.
constexpr int FINISHED_DIRECTION = 3;
// The lane time: a running-time text, overwritten from the left.
constexpr uint LANE_TIME_FORMAT = 0x2040;

// The tests run from the most basic state upwards, and a later assignment replaces an earlier one:
// arrival overrides armed, finished overrides arrival, and the blinking limit overrides them all
// while it is lit.
SWEnum::StatusLane statusOf(int flags, int otherFlags, uint lap, uint otherLap, bool twoSides, qint64 now)
{
    if (!(flags & SWEnum::FLAG_LANE_PRESENTE))
        return SWEnum::STATUS_LANE_DISABIL;
    if (!(flags & SWEnum::FLAG_LANE_ABITATA))
        return SWEnum::STATUS_LANE_VUOTA;
    if (!(flags & SWEnum::FLAG_LANE_PARTITA))
        return SWEnum::STATUS_LANE_PRESENTE;
    SWEnum::StatusLane status =
        (flags & SWEnum::FLAG_LANE_ARMATA) ? SWEnum::STATUS_LANE_ARMATA : SWEnum::STATUS_LANE_INIBITA;
    // In a 4-lap race timed at both ends, side 0 with lap 2 shows the arrival once side 1 has lap
    // 3 and is armed again. Until then the swimmer still has the far end to touch.
    if (flags & SWEnum::FLAG_LANE_IN_ARRIVO) {
        // With two sides, only once the other end is armed for the touch
        // after this one.
        if (!twoSides || ((otherFlags & SWEnum::FLAG_LANE_ARMATA) && lap + 1 == otherLap))
            status = SWEnum::STATUS_LANE_ARRIVO;
    }
    if (flags & SWEnum::FLAG_LANE_ARRIVATA)
        status = SWEnum::STATUS_LANE_ARRIVATA;
    if ((flags & SWEnum::FLAG_LANE_LIMITE) && (now / TICKS_PER_TENTH) % BLINK_PERIOD_TENTHS < BLINK_ON_TENTHS)
        status = (flags & SWEnum::FLAG_LANE_ARRIVATA) ? SWEnum::STATUS_LANE_LIMITE_ARRIVATA : SWEnum::STATUS_LANE_LIMITE;
    return status;
}

} // namespace

// Redraws one side of a lane when forced, when the lane is flagged as changed, or when its limit
// flag is set; otherwise nothing is emitted for it.
void SwimmingThread::updateLane(uint lane, bool force, uint side)
{
    if (!isValidLane(int(lane)) || side > 1)
        return;
    const int run = currentRun();
    int flags = 0;
    bool forced = force;
    // The changed flag is read and cleared in the same update. A change flagged after this point
    // stays set and is drawn by the next call.
    updateLaneOf(run, int(lane), [&](SwimmingLane &l) {
        int &word = l.laneFlags.at(side);
        flags = word;
        if (word & SWEnum::FLAG_LANE_VARIATA) {
            word &= ~SWEnum::FLAG_LANE_VARIATA;
            forced = true;
        }
    });
    const SwimmingTrial t = trial(run);
    const SwimmingLane &entry = t.lanes.at(lane);
    const uint other = 1 - side;
    const SWEnum::StatusLane status = statusOf(flags, entry.laneFlags.at(other), entry.touchpadLap.at(side),
                                               entry.touchpadLap.at(other), isTwoSides(), DateTime::getDateTime());
    // A blinking side has to be redrawn without any change, because its status depends on the
    // clock.
    const bool blinking = flags & SWEnum::FLAG_LANE_LIMITE;
    // The limit flag lasts for one update. The blinking goes on only while the flag is set again
    // between the calls.
    const auto clearLimit = [&] {
        updateLaneOf(run, int(lane), [&](SwimmingLane &l) { l.laneFlags.at(side) &= ~SWEnum::FLAG_LANE_LIMITE; });
    };
    if (!forced && !blinking) {
        clearLimit();
        return;
    }

    const int s = int(side);
    // The disarmed status counts as timed, so the time of a touch stays visible for the rearm
    // period. Once the side is armed again the text is cleared further down.
    const bool timed = status == SWEnum::STATUS_LANE_ARRIVATA || status == SWEnum::STATUS_LANE_LIMITE_ARRIVATA
                       || status == SWEnum::STATUS_LANE_INIBITA;
    // Withdrawn and disqualified take precedence over the status and are shown on both sides,
    // whichever side was asked for. A withdrawn lane also loses its times and laps, while a
    // disqualified one still gets its lap count below.
    if (flags & SWEnum::FLAG_LANE_RITIRATO) {
        emit laneFlagChanged(lane, 0, SWEnum::STATUS_LANE_RITIRO, 0);
        emit laneFlagChanged(lane, 1, SWEnum::STATUS_LANE_RITIRO, 0);
        emit laneTimeChanged(lane, 0, QString());
        emit laneTimeChanged(lane, 1, QString());
        emit laneLapChanged(lane, 0, 0);
        emit laneLapChanged(lane, 1, 0);
    } else if (flags & SWEnum::FLAG_LANE_SQUALIFICATO) {
        emit laneFlagChanged(lane, 0, SWEnum::STATUS_LANE_SQUAL, 0);
        emit laneFlagChanged(lane, 1, SWEnum::STATUS_LANE_SQUAL, 0);
    } else if (status == SWEnum::STATUS_LANE_DISABIL || status == SWEnum::STATUS_LANE_VUOTA) {
        // A lane the race does not have shows empty too.
        emit laneFlagChanged(lane, 0, SWEnum::STATUS_LANE_VUOTA, 0);
        emit laneFlagChanged(lane, 1, SWEnum::STATUS_LANE_VUOTA, 0);
        emit laneTimeChanged(lane, 0, QString());
        emit laneTimeChanged(lane, 1, QString());
    } else if (timed) {
        emit laneFlagChanged(lane, s, status, entry.rank);
        QString text;
        const EventPtr &touch = entry.lastTouchpadEvent.at(side);
        // After the start but before the first touch a side is disarmed too. There is no touch to
        // measure then, and the text stays empty.
        if (touch && t.startEvent && touch->getTicks() && t.startEvent->getTicks()) {
            const qint64 net = roundedDifference(*touch->getTicks(), *t.startEvent->getTicks());
            const uint format = (runningRace ? runningRace->timePrecision() : 0) | LANE_TIME_FORMAT;
            text = DateTime::displayTime(net, format, runningRace && runningRace->isOnlySeconds());
        }
        emit laneTimeChanged(lane, s, text);
    } else {
        // The lock replaces the status only here, so a side that is showing a time does not show
        // as locked.
        emit laneFlagChanged(lane, s,
                             (flags & SWEnum::FLAG_LANE_LOCKED) ? SWEnum::STATUS_LANE_BLOCCATA : status, 0);
    }
    if (!timed)
        emit laneTimeChanged(lane, s, QString());
    // A withdrawn lane has just been sent laps of 0, which its real count must not overwrite.
    if (!(flags & SWEnum::FLAG_LANE_RITIRATO))
        emit laneLapChanged(lane, s, entry.touchpadLap.at(side));
    emitLapNumbers();
    clearLimit();
}

// Each lane is drawn by force, so the rows are right even where no change was flagged, for
// instance when another run has become the current one.
void SwimmingThread::refreshAllLanes()
{
    emit runChanged(QString::number(currentRun()));
    emitLapNumbers();
    for (uint lane = 1; lane <= uint(SWEnum::QMAX_CORSIE); ++lane) {
        updateLaneDirection(lane, boost::none);
        for (uint side = 0; side < sideCount(); ++side)
            updateLane(lane, true, side);
    }
}

// Sends the swimmer's direction with the expected lap time and what is left of it, both in tenths
// of a second. The caller may supply the expected time; otherwise the lane's latest lap is taken
// as the estimate.
void SwimmingThread::updateLaneDirection(uint lane, const boost::optional<qint64> &expectedLapTime)
{
    if (!isValidLane(int(lane)))
        return;
    const int run = currentRun();
    const SwimmingTrial t = trial(run);
    const SwimmingLane &entry = t.lanes.at(lane);
    const int side = SwimmingLaneRanking::laneSide(t, int(lane), isTwoSides());
    const uint highest = std::max(entry.touchpadLap[0], entry.touchpadLap[1]);
    const EventPtr &touch = entry.lastTouchpadEvent.at(std::size_t(side));
    const bool two = isTwoSides();
    if (int(highest) == t.totalLaps) {
        emit laneDirectionChanged(lane, FINISHED_DIRECTION, 0, 0);
        return;
    }
    if (!t.startEvent || !touch || !touch->getTicks()) {
        // Before the first touch the parity of the lap total decides: an even total starts towards
        // side 1, an odd one towards side 0. This matches the lap order used when the lanes are
        // armed.
        const int direction = !two ? FINISHED_DIRECTION : (t.totalLaps % 2 == 0 ? 1 : 0);
        emit laneDirectionChanged(lane, direction, 0, 0);
        return;
    }
    const boost::optional<qint64> lap = expectedLapTime ? expectedLapTime : lapDuration(t, int(lane), touch);
    int expected = 0;
    int current = 0;
    if (lap) {
        const qint64 now = DateTime::getDateTime();
        expected = int(*lap / TICKS_PER_TENTH);
        // A lap of 150000 ticks is 30 tenths. One second after the touch 100000 ticks are left,
        // which gives 20. A swimmer who is overdue gets 0 instead of a negative value.
        const qint64 due = *lap + *touch->getTicks();
        current = due > now ? int((due - now) / TICKS_PER_TENTH) : 0;
    }
    // The direction is the side of the next touch. In a 4-lap race lap 2 has the parity of the
    // total and gives 1, while laps 1 and 3 give 0.
    const int direction = !two ? FINISHED_DIRECTION : ((highest % 2) == uint(t.totalLaps % 2) ? 1 : 0);
    emit laneDirectionChanged(lane, direction, expected, current);
}

// The touch must not be null; the caller has checked that. None is returned when the touch before
// cannot be found or either time is missing.
boost::optional<qint64> SwimmingThread::lapDuration(const SwimmingTrial &t, int lane, const EventPtr &touch) const
{
    // The finish channel is not a lap number, so it is replaced by the lap total. The finish of a
    // 4-lap race is then measured from the touch of lap 3, and lap 1 from the start.
    const qint64 lap = touch->getLogicalChannel() == Vek3Enum::QSTOP ? qint64(t.totalLaps) : touch->getLogicalChannel();
    EventPtr before;
    if (lap <= 1) {
        before = t.startEvent;
    } else if (eventsModel) {
        // The lane's touchpad touch of the lap before: neither a manual
        // copy, nor skipped, nor annulled.
        before = eventsModel->findEvent(QVariant(), int(t.lanes.at(std::size_t(lane)).bibNumber), int(touch->getRun()),
                                        int(lap - 1), EventPtr(), boost::none, SWIMMING_MANUAL | SKIPPED | ANN);
    }
    if (!before || !before->getTicks() || !touch->getTicks())
        return boost::none;
    return *touch->getTicks() - *before->getTicks();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
