// SwimmingThread: the lane-side queries the boards, the intake and the page
// ask, each a read of the trial table under its lock.

#include "programs/swimming/swimmingthread.h"

#include "entities/vek3enum.h"
#include "programs/swimming/prgswimming.h"
#include "race/runningrace.h"

#include <algorithm>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr qint64 ONE_HOUR_TICKS = 180000000;
constexpr qint64 TEN_HOURS_TICKS = 1800000000;
constexpr int WIDTH_UNDER_ONE_HOUR = 768;
constexpr int WIDTH_FROM_ONE_HOUR = 256;
constexpr int WIDTH_FROM_TEN_HOURS = 0;
constexpr qint64 SIDE_MARK = 0x10000000;
// A touch that counts whatever the rearm time (bit 37 of the flag).
constexpr qint64 REARM_FREE = qint64(0x20) << 32;

bool sameParity(qint64 a, qint64 b)
{
    return (a & 1) == (b & 1);
}

} // namespace

// The unsigned maximum leaves here as an int, so callers cast it back to uint before comparing it
// with NO_LAP.
int SwimmingThread::highestLap(const std::array<uint, 2> &laps)
{
    return int(std::max(laps[0], laps[1]));
}

int SwimmingThread::getLapSide(int trial, uint count) const
{
    if (!isTwoSides())
        return 0;
    int side = 0;
    readTrial(trial, [&](const SwimmingTrial &t) { side = SwimmingLaneRanking::lapSide(t.totalLaps, count, true); });
    return side;
}

int SwimmingThread::getLaneSide(int trial, int lane) const
{
    if (!isTwoSides() || !isValidLane(lane))
        return 0;
    int side = 0;
    readTrial(trial, [&](const SwimmingTrial &t) { side = SwimmingLaneRanking::laneSide(t, lane, true); });
    return side;
}

int SwimmingThread::getLaneManualSide(int trial, int lane) const
{
    if (!isTwoSides() || !isValidLane(lane))
        return 0;
    int side = 0;
    readTrial(trial, [&](const SwimmingTrial &t) { side = manualSideOf(t, lane, true); });
    return side;
}

// Works on a trial already in hand, so it can run inside a readTrial callback. A manual lap whose
// parity differs from the total puts the lane on side 1: with 8 laps in all, manual lap 3 gives 1
// and manual lap 4 gives 0.
int SwimmingThread::manualSideOf(const SwimmingTrial &t, int lane, bool twoSides)
{
    if (!twoSides || !isValidLane(lane))
        return 0;
    const int m = highestLap(t.lanes.at(std::size_t(lane)).manualLap);
    return uint(m) != NO_LAP && !sameParity(m, t.totalLaps) ? 1 : 0;
}

// Looks at the flag word of the side the lane is on now. In a one-sided pool getLaneSide answers
// 0, so word 0 is read.
bool SwimmingThread::isLaneSideFlagged(int trial, int lane) const
{
    if (!isValidLane(lane))
        return false;
    const int side = getLaneSide(trial, lane);
    bool flagged = false;
    readTrial(trial, [&](const SwimmingTrial &t) {
        const int flags = t.lanes.at(std::size_t(lane)).laneFlags.at(std::size_t(side));
        flagged = (flags & SWEnum::FLAG_LANE_PARTITA) && !(flags & SWEnum::FLAG_LANE_ARMATA);
    });
    return flagged;
}

// The event's own flags decide first: QPISTA_R means side 1, then SIDE_MARK means side 0. An event
// with neither is placed from the lane's touchpad laps, which needs both a trial and a lane.
int SwimmingThread::getEventSide(const EventPtr &event, boost::optional<int> trial, boost::optional<int> lane) const
{
    if (isRowing() || !event)
        return 0;
    const qint64 flag = event->getFlag();
    if (flag & Vek3Enum::QPISTA_R)
        return 1;
    if (flag & SIDE_MARK)
        return 0;
    if (!trial || !lane || !isTwoSides() || !isValidLane(*lane))
        return 0;
    int side = 0;
    readTrial(*trial, [&](const SwimmingTrial &t) {
        const int m = highestLap(t.lanes.at(std::size_t(*lane)).touchpadLap);
        // This is the reverse of laneSide. With 8 laps in all and lap 3 counted, laneSide gives 1
        // and this gives 0; with NO_LAP, laneSide gives 0 and this gives 1.
        side = uint(m) == NO_LAP || sameParity(m, t.totalLaps) ? 1 : 0;
    });
    return side;
}

// The longer the time and the finer the precision, the smaller the value returned. Ten hours at
// precision 2 fails the first test and takes the one-hour value, 256; without a race the precision
// is 0 and the answer stays 768.
int SwimmingThread::getTimeFormatFlags(qint64 ticks) const
{
    if (ticks < 0)
        return WIDTH_UNDER_ONE_HOUR;
    const uint precision = runningRace ? runningRace->timePrecision() : 0;
    if (ticks >= TEN_HOURS_TICKS && precision > 2)
        return WIDTH_FROM_TEN_HOURS;
    if (ticks >= ONE_HOUR_TICKS && precision > 1)
        return WIDTH_FROM_ONE_HOUR;
    return WIDTH_UNDER_ONE_HOUR;
}

// True means the touch comes too early or cannot be judged, so invalid arguments also give true.
// The time is measured from the side's last touch, or from the start if that side has none yet.
bool SwimmingThread::isWithinRearmTime(int trial, int lane, int side, qint64 ticks) const
{
    if (!isValidLane(lane) || side < 0 || side > 1 || !isValidRun(trial))
        return true;
    // The lap total and rearm time come from the current run, even when another trial is asked
    // about. The copy is made before readTrial, so trial() is not called from inside the callback.
    const SwimmingTrial current = this->trial(currentRun());
    bool within = true;
    readTrial(trial, [&](const SwimmingTrial &t) {
        if (!t.startEvent)
            return;
        const SwimmingLane &entry = t.lanes.at(std::size_t(lane));
        const uint laps = entry.touchpadLap.at(std::size_t(side));
        const EventPtr &lastTouch = entry.lastTouchpadEvent.at(std::size_t(side));
        const bool fromTouch = laps != 0 && lastTouch;
        const EventPtr &reference = fromTouch ? lastTouch : t.startEvent;
        const qint64 referenceTicks = reference->getTicks().value_or(0);
        if (fromTouch && ticks < referenceTicks)
            return;
        // A side that already holds the full lap count stays within, however long ago its last
        // touch was.
        if (laps == uint(current.totalLaps))
            return;
        // The flag is read from the stored last touch, so it lifts the wait for the touch that
        // follows it.
        if (fromTouch && (reference->getFlag() & REARM_FREE)) {
            within = false;
            return;
        }
        const qint64 elapsed = ticks - referenceTicks;
        // The limit itself is outside: with a rearm time of 15 seconds, 14 seconds after the
        // reference is within and exactly 15 is not. A negative value can only come from a touch
        // before the start.
        within = elapsed < 0 || elapsed < current.rearmTime * TICKS_PER_SECOND;
    });
    return within;
}

// Reads table entry 0 and the flag word of side 0, whatever the current run is.
bool SwimmingThread::isLaneEnabled(int lane) const
{
    if (!isValidLane(lane))
        return false;
    bool enabled = false;
    readTrial(0, [&](const SwimmingTrial &t) {
        enabled = t.lanes.at(std::size_t(lane)).laneFlags[0] & SWEnum::FLAG_LANE_PRESENTE;
    });
    return enabled;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
