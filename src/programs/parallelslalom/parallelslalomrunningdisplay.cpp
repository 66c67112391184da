// ParallelSlalomThread: one cycle of the running display. Each running
// track shows its time; once the other track has arrived, the gap shows on
// the track behind. A held lap time stands until its display timer runs out.
// The automatic max gap stops a track that falls behind the arrived one by
// more than the max gap: the cycle only decides it here, under eventsMutex;
// the program prints it and queues the capped finish once the lock is gone.

#include "programs/parallelslalom/parallelslalomthread.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "entities/vek3enum.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "race/runningrace.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr int SHOWN_PRECISION = Vek3Enum::TIME_PRECISION_DEC;
// The software timers that hold a track's lap time on the page.
constexpr int LAP_TIMER_TRACK_1 = 11;
// The numbers run against the tracks: 11 belongs to track 1 and 10 to track 2, the same pair the
// take checks before it accepts an intermediate.
constexpr int LAP_TIMER_TRACK_2 = 10;

// Null once the application is gone, so callers test the pointer before they use the timer.
TimerSoftware *lapTimerOf(int track)
{
    Application *application = applicationPointer.data();
    return application ? &application->softwareTimer(track == 1 ? LAP_TIMER_TRACK_1 : LAP_TIMER_TRACK_2) : nullptr;
}

bool isCounting(int track)
{
    const TimerSoftware *timer = lapTimerOf(track);
    return timer && timer->isCounting();
}

} // namespace

// Works in three rounds over both tracks: expired holds first, then the times, then the display,
// because each track's display also reads the other's hold, lap and time. eventsMutex stays locked
// throughout, and showTime and showGap lock it again on the same thread, so it has to be
// recursive. Without a race or program an untouched cycle comes back.
ParallelSlalomThread::RunningCycle ParallelSlalomThread::runningTimeCycle(qint64 now)
{
    RunningCycle cycle;
    if (!m_race || !m_prg)
        return cycle;
    QMutexLocker lock(&eventsMutex);
    std::array<bool, 2> lapEnded{};
    for (int track = 1; track <= 2; ++track) {
        TimerSoftware *timer = lapTimerOf(track);
        if (timer && timer->stopIfExpired()) {
            boost::optional<TrackPassage> &lap = m_lastLap[std::size_t(track - 1)];
            if (lap)
                lap->hold = false;
            lapEnded[std::size_t(track - 1)] = true;
        }
    }
    // Earlier totals count only while no track is disqualified: a run time of 300000 ticks with an
    // offset of 120000 then shows as 420000, otherwise as 300000.
    const bool addsTotals = disqualifiedFlags == 0 && m_race->displayMode() == Vek3Enum::SHOW_TOTAL;
    std::array<qint64, 2> runTime{};
    std::array<qint64, 2> shownTime{};
    for (std::size_t i = 0; i < 2; ++i) {
        const boost::optional<qint64> start = m_startEvent[i] ? m_startEvent[i]->getTicks() : boost::none;
        runTime[i] = start ? now - *start : 0;
        shownTime[i] = runTime[i] + (addsTotals ? m_totalOffset[i] : 0);
    }
    for (int track = 1; track <= 2; ++track)
        trackDisplayCycle(track, now, runTime, shownTime, lapEnded, cycle);
    return cycle;
}

void ParallelSlalomThread::trackDisplayCycle(int track, qint64, const std::array<qint64, 2> &runTime,
                                             const std::array<qint64, 2> &shownTime,
                                             const std::array<bool, 2> &lapEnded, RunningCycle &cycle)
{
    const int other = track == 1 ? 2 : 1;
    const std::size_t k = std::size_t(track - 1);
    const std::size_t j = std::size_t(other - 1);
    const int ownBit = track == 1 ? TRACK_R : TRACK_B;
    const std::atomic<bool> &running = track == 1 ? isTimeRunning1 : isTimeRunning2;
    const std::atomic<bool> &otherRunning = track == 1 ? isTimeRunning2 : isTimeRunning1;
    const int otherStatus = track == 1 ? status2 : status1;
    if (!m_race->runningTimeFlags[k] || !m_startEvent[k])
        return;
    const auto gap = [this](int which, const boost::optional<qint64> &value) {
        showGap(which, value, value ? boost::optional<int>(SHOWN_PRECISION) : boost::none);
    };
    // The hold has just run out. Both gaps are wiped unless the other track still holds a lap,
    // whose gap has to stand.
    if (lapEnded[k]) {
        if (!isCounting(other)) {
            gap(track, boost::none);
            gap(other, boost::none);
        }
        if (!running)
            return;
        showTime(track, boost::none, boost::none);
    }
    if (!running)
        return;
    const qint64 ownLap = m_lastLap[k] ? m_lastLap[k]->time : 0;
    const qint64 otherLap = m_lastLap[j] ? m_lastLap[j]->time : 0;
    const bool holdsLap = m_lastLap[k] && m_lastLap[k]->hold;
    const qint64 ownTotal = m_totalOffset[k];
    const qint64 otherTotal = m_totalOffset[j];
    // Drops a cap noted for the other track but keeps this track's own, so that one overrun is not
    // decided twice.
    const auto keepOwnCap = [&] {
        if (maxGapOverflowFlags != ownBit)
            maxGapOverflowFlags = 0;
    };
    const auto maxGapTest = [&](qint64 d) {
        const qint64 maxGap = m_prg->maxGap;
        if (maxGap == 0 || !m_prg->isAutoMaxGap || d <= maxGap || maxGapOverflowFlags == ownBit)
            return;
        // Both tracks stop, since the cap is tested only after the other one has arrived. With the
        // race's flags down as well, later cycles return early until a track is set running again.
        isTimeRunning1 = false;
        isTimeRunning2 = false;
        for (std::atomic<bool> &flag : m_race->runningTimeFlags)
            flag = false;
        cycle.cappedTrack = track;
        // The capped finish is the moment this track was exactly the max gap behind, not the
        // moment of this cycle: start 1000, other lap 300000 and max gap 50000 give 351000, a run
        // time of 350000.
        cycle.capTicks = *m_startEvent[k]->getTicks() + maxGap + otherLap;
        maxGapOverflowFlags = ownBit;
    };
    const bool withoutStart = m_prg->startMode == PSEnum::START_NON_PRESENTE && disqualifiedFlags == 0
                              && m_race->displayMode() == Vek3Enum::SHOW_TOTAL && currentRun() != 1;
    if (isCounting(track)) {
        if (holdsLap && otherRunning) {
            if (withoutStart) {
                const qint64 g = ownLap - otherLap - otherTotal + ownTotal;
                if (g > 0)
                    gap(other, g);
            } else {
                // The held lap is the mark the other track runs against: a lap of 200000 here and
                // 230000 on the other track, without totals, show 30000 there.
                gap(other, shownTime[j] - ownLap - ownTotal);
            }
        }
        return;
    }
    showTime(track, shownTime[k], SHOWN_PRECISION);
    if (otherStatus != PSEnum::STOPPED_STATE) {
        keepOwnCap();
        return;
    }
    // Negative while this track is still inside the other's time: 290000 against 300000 puts
    // -10000 on the other track, and 310000 puts 10000 on this one.
    const qint64 d = runTime[k] - otherLap;
    if (withoutStart) {
        if (d > 0)
            maxGapTest(d);
        else if (d < 0)
            keepOwnCap();
        // The cap is judged on this run alone, the shown gap on the totals: d 20000, own total
        // 10000 and other total 40000 give -10000, shown on the other track.
        const qint64 e = d - otherTotal + ownTotal;
        if (e > 0) {
            gap(track, e);
        } else if (e < 0) {
            gap(other, e);
        } else {
            gap(1, boost::none);
            gap(2, boost::none);
        }
    } else if (d > 0) {
        maxGapTest(d);
        gap(track, d);
    } else if (d < 0) {
        gap(other, d);
        keepOwnCap();
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
