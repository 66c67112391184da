// PrgDualTimer: the running-time pass of the cyclic scheduler. Each started
// track shows its running time and each couple the gap between its tracks;
// while a track's hold timer runs (a lap held on the display), its time
// stands and the partner shows the gap to the held passage instead.

#include "programs/dualtimer/prgdualtimer.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "entities/vek3enum.h"
#include "programs/dualtimer/dualtimerthread.h"
#include "race/datetime.h"
#include "race/lanetimers.h"
#include "race/runningrace.h"

#include <QMutexLocker>

#include <array>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr int TRACKS = DualTimerThread::TRACKS;
constexpr int SHOWN_PRECISION = Vek3Enum::TIME_PRECISION_DEC;

// Tracks 1 and 2, and 3 and 4, are partners (indexes).
int partnerOf(int index)
{
    return index % 2 == 0 ? index + 1 : index - 1;
}

// The bit of the track's side: the first track of a couple is red.
int sideBitOf(int index)
{
    return index % 2 == 0 ? PrgBaseDual::TRACK_RED : PrgBaseDual::TRACK_BLUE;
}

bool isIdle(const TimerSoftware &timer)
{
    return !timer.isRunning();
}

} // namespace

void PrgDualTimer::showRunningTimes(unsigned)
{
    RunningRace *const open = race();
    DualTimerThread *const worker = m_worker;
    Application *const application = applicationPointer.data();
    if (!open || !worker || !application)
        return;
    QMutexLocker lock(&worker->eventMutex);

    std::array<TimerSoftware *, TRACKS> holdTimer{};
    std::array<bool, TRACKS> holdEnded{};
    for (int k = 0; k < TRACKS; ++k) {
        holdTimer[std::size_t(k)] = LaneTimers::of(*application, k);
        if (holdTimer[std::size_t(k)]->stopIfExpired()) {
            worker->releasePassageHold(k);
            holdEnded[std::size_t(k)] = true;
        }
    }

    qint64 now = 0;
    DateTime::currentTicks(now);
    const bool addsBaseTimes = getOutTrackFlags() == 0 && open->displayMode() == Vek3Enum::SHOW_TOTAL;
    std::array<Entities::EntityPtr<Entities::Event>, TRACKS> start;
    std::array<boost::optional<TrackPassage>, TRACKS> passage;
    std::array<qint64, TRACKS> base{};
    std::array<qint64, TRACKS> raw{};
    std::array<qint64, TRACKS> shown{};
    for (int k = 0; k < TRACKS; ++k) {
        const std::size_t i = std::size_t(k);
        start[i] = workerStart(k);
        passage[i] = workerPassage(k);
        base[i] = workerBaseTime(k);
        const boost::optional<qint64> startTicks = start[i] ? start[i]->getTicks() : boost::none;
        raw[i] = startTicks ? now - *startTicks : 0;
        shown[i] = raw[i] + (addsBaseTimes ? base[i] : 0);
    }

    for (int k = 0; k < TRACKS; ++k) {
        const std::size_t i = std::size_t(k);
        const int p = partnerOf(k);
        const std::size_t pi = std::size_t(p);
        const int track = k + 1;
        const int partnerTrack = p + 1;
        const int couple = k / 2;
        if (!open->trackFlags[std::size_t(2 * k)] || !start[i])
            continue;
        const bool started = workerStarted(k);
        if (holdEnded[i]) {
            if (isIdle(*holdTimer[pi])) {
                worker->showGap(track, boost::none);
                worker->showGap(partnerTrack, boost::none);
            }
            if (!started)
                continue;
            worker->showTime(track, boost::none);
        }
        if (!started)
            continue;
        if (isIdle(*holdTimer[i])) {
            worker->showTime(track, shown[i], SHOWN_PRECISION);
            if (workerStatus(p) == DTEnum::STOPPED_STATE) {
                const qint64 gap = raw[i] - (passage[pi] ? passage[pi]->time : 0);
                if (gap > 0) {
                    worker->showGap(track, gap, SHOWN_PRECISION);
                } else if (gap < 0) {
                    worker->showGap(partnerTrack, gap, SHOWN_PRECISION);
                    worker->clearMaxGapTrackUnless(couple, sideBitOf(k));
                }
            } else {
                worker->clearMaxGapTrackUnless(couple, sideBitOf(k));
            }
        } else if (passage[i] && passage[i]->hold && workerStarted(p)) {
            worker->showGap(partnerTrack, shown[pi] - passage[i]->time - base[i], SHOWN_PRECISION);
        }
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
