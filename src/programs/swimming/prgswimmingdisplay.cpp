// PrgSwimming: the page's live displays that no worker signal brings (the
// rearm gauge, the start-light lamps and text, the running time or gap)
// and its small switches (the selected lane, the armed start).

#include "programs/swimming/prgswimming.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "devices/sema.h"
#include "devices/systemhw.h"
#include "race/datetime.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr int COUNTDOWN_TIMER = 14;
constexpr int TIME_DISPLAY_TIMER = 15;
constexpr uint SHOWN_TIME_FORMAT = 0x2040;
constexpr uint RUNNING_TIME_FORMAT = 0x20C0;
constexpr int HUNDREDTHS = 100;
constexpr int SEMA_RED = 2;
constexpr int SEMA_GREEN = 4;

// Together with the red and green values, this lights at most one lamp: status 2 is red, 4 is
// green, 3, 5 and 6 are yellow, and other values leave the three lamps off.
bool isYellow(int status)
{
    return status == 3 || status == 5 || status == 6;
}

} // namespace

// An empty cache counts as changed, so the next refreshDisplays sends the gauge, the lamps and the
// light's text again even if their values are the same. A page that has just appeared needs this
// to get its first values.
void PrgSwimming::clearDisplayCaches()
{
    QMutexLocker lock(&m_displayMutex);
    m_lastCountdown = boost::none;
    m_lastSemaStatus = boost::none;
    m_lastSemaTime = boost::none;
}

// It is meant to be called repeatedly: it compares the current values with the last ones sent and
// emits just the differences. The mutex guards those last values against clearDisplayCaches.
void PrgSwimming::refreshDisplays()
{
    const QSharedPointer<Application> application = applicationPointer;
    if (!application)
        return;
    QMutexLocker lock(&m_displayMutex);
    TimerSoftware &countdown = application->softwareTimer(COUNTDOWN_TIMER);
    const unsigned count = countdown.counter();
    if (!m_lastCountdown || *m_lastCountdown != count) {
        m_lastCountdown = count;
        const qint64 rearm = currentTrial().rearmTime;
        // While counting, the gauge's full scale is the rearm time in hundredths, to match the
        // counter: a rearm time of 8 gives 800. An idle timer sends position 0.
        if (count == TimerSoftware::IDLE_VALUE)
            emit timerGaugeChanged(0, int(rearm));
        else
            emit timerGaugeChanged(int(count), int(rearm * HUNDREDTHS));
        // A countdown shown at its end is taken.
        if (count == 0)
            countdown.stopIfExpired();
    }

    // The pointer is loaded once and that copy is used below, so the check and the calls concern
    // the same device. The countdown above is refreshed even when there is no light.
    Sema *light = m_race ? m_race->sema.load() : nullptr;
    if (!light)
        return;
    // Status and text come from one call and so belong together, but they are cached apart because
    // the text can change while the lamps stay as they are.
    const QPair<QString, int> sema = light->getSemaTime();
    if (!m_lastSemaStatus || *m_lastSemaStatus != sema.second) {
        m_lastSemaStatus = sema.second;
        emit semaRedChanged(sema.second == SEMA_RED);
        emit semaYellowChanged(isYellow(sema.second));
        emit semaGreenChanged(sema.second == SEMA_GREEN);
    }
    if (!m_lastSemaTime || *m_lastSemaTime != sema.first) {
        m_lastSemaTime = sema.first;
        emit semaTimeChanged(sema.first);
    }
}

// The result is empty without a worker, without a pending start, or when the start carries no
// ticks, so callers must test it before use.
boost::optional<qint64> PrgSwimming::runningTimeOrigin() const
{
    boost::optional<qint64> origin;
    withWorker([&](const SwimmingThread &w) {
        if (const auto start = w.getPendingStart())
            origin = start->getTicks();
    });
    return origin;
}

// Start, leader and last net time are taken in one withWorker call, and the signals are emitted
// after it has returned. Nothing is shown without a worker, without a pending start, or while the
// first running time flag is off.
void PrgSwimming::refreshRunningTime(unsigned slot)
{
    Q_UNUSED(slot)
    const QSharedPointer<Application> application = applicationPointer;
    if (!m_race || !application)
        return;
    SwimmingThread::EventPtr start;
    SwimmingThread::EventPtr leader;
    qint64 lastNet = 0;
    const bool working = withWorker([&](const SwimmingThread &w) {
        start = w.getPendingStart();
        leader = w.getLeaderEvent();
        lastNet = w.getLastNetTime();
    });
    if (!working || !start || !m_race->runningTimeFlags[0])
        return;
    const uint precision = m_race->timePrecision();
    const bool onlySeconds = m_race->isOnlySeconds();
    TimerSoftware &shown = application->softwareTimer(TIME_DISPLAY_TIMER);
    // While this timer runs, the last net time stays on show in place of the running clock. The
    // early return keeps the clock from overwriting it, and once the timer has expired and been
    // stopped, the next call goes on to the clock.
    if (shown.isRunning()) {
        const QString text = DateTime::displayTime(lastNet, precision | SHOWN_TIME_FORMAT, onlySeconds);
        if (leader)
            emit gapChanged(text);
        else
            emit timeChanged(text);
        shown.stopIfExpired();
        return;
    }
    // With a leader the clock counts from the leader's event and is shown as a gap; without one it
    // counts from the start. With start 1000, leader 61000 and now 63500, the gap is 2500, while
    // the time without a leader would be 62500.
    const SwimmingThread::EventPtr &reference = leader ? leader : start;
    if (!reference->getTicks())
        return;
    const qint64 running = DateTime::getDateTime() - *reference->getTicks();
    const QString text = DateTime::displayTime(running, precision | RUNNING_TIME_FORMAT, onlySeconds);
    if (leader)
        emit gapChanged(text);
    else
        emit timeChanged(text);
}

void PrgSwimming::onLaneSelected(int lane)
{
    if (!worker || !worker->isLaneEnabled(lane))
        return;
    // Selecting the lane that is already selected takes the selection back: choosing 3 twice ends
    // with 0, which also clears the row flag in the trial. The enabled test above must see the
    // lane before it is turned into 0.
    if (lane == selectedLane)
        lane = 0;
    selectedLane = lane;
    worker->updateTrial(int(m_race ? m_race->currentRun() : 0), [lane](SwimmingTrial &t) {
        if (lane != 0)
            t.raceFlags |= SWEnum::FLAG_RACE_ROW_SELECTED;
        else
            t.raceFlags &= ~SWEnum::FLAG_RACE_ROW_SELECTED;
    });
    emit selectedLaneChanged();
}

// The selection is dropped and announced even without a worker or race; then just the trial's flag
// is left alone.
void PrgSwimming::quitFromRowSelected()
{
    if (worker && m_race)
        worker->updateTrial(int(m_race->currentRun()),
                            [](SwimmingTrial &t) { t.raceFlags &= ~SWEnum::FLAG_RACE_ROW_SELECTED; });
    selectedLane = 0;
    emit selectedLaneChanged();
}

// The output has two states while armedStart has three values: not armed and not enabled give the
// same call. It must run after armedStart is set.
void PrgSwimming::driveArmedOutput()
{
    const QSharedPointer<Application> application = applicationPointer;
    SystemHw *hardware = application ? application->systemHw() : nullptr;
    if (!hardware)
        return;
    if (armedStart == SWEnum::START_ARMED)
        hardware->triggerOutput(0, 1, 0);
    else
        hardware->triggerOutput(0, 0, 1);
}

// While the armed start is not enabled, false changes nothing and keeps it not enabled, whereas
// true moves straight to armed.
void PrgSwimming::setIsArmedStart(bool armed)
{
    if (armed == (armedStart == SWEnum::START_ARMED))
        return;
    armedStart = armed ? SWEnum::START_ARMED : SWEnum::START_NOT_ARMED;
    emit armedStartChanged();
    driveArmedOutput();
}

void PrgSwimming::setIsArmedStartEnabled(bool enabled)
{
    if (enabled == (armedStart != SWEnum::ARMED_START_NOT_ENABLED))
        return;
    // Enabling arms at once if there is a worker and the current race has not started. In a
    // started race, or without a worker, it begins as not armed.
    if (!enabled)
        armedStart = SWEnum::ARMED_START_NOT_ENABLED;
    else if (hasWorker() && !(currentTrial().raceFlags & SWEnum::FLAG_RACE_STARTED))
        armedStart = SWEnum::START_ARMED;
    else
        armedStart = SWEnum::START_NOT_ARMED;
    emit armedStartChanged();
    driveArmedOutput();
}

// An inverted trial flips the page's direction, but just with two sides and a worker; otherwise
// the page's own setting is the answer.
bool PrgSwimming::isShowDirectionRightToLeft() const
{
    if (!isTwoSides() || !hasWorker())
        return isDirectionRightToLeft;
    return currentTrial().isPennetInverted ? !isDirectionRightToLeft : isDirectionRightToLeft;
}

bool PrgSwimming::isCurrentPennetInverted() const
{
    return hasWorker() && currentTrial().isPennetInverted;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
