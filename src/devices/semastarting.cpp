// Where a start sequence begins: a manual activation, the start-time grid
// with its repetition time, or the next competitor's scheduled start; the
// light switch, the minimum repetition time and the restore after a
// recovery.

#include "devices/sema.h"

#include "app/application.h"
#include "app/msgbox.h"
#include "app/utils.h"
#include "devices/semaconstants.h"
#include "devices/systemhw.h"
#include "links/serial.h"
#include "race/datetime.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace SemaConstants;

namespace {

constexpr int MISSING_TIMES_MS = 1500;
constexpr const char *MISSING_TIMES_COLOR = "#d29730";
constexpr int REPETITION_MESSAGE_MS = 2000;
constexpr uint ACTIVATION_TONE_HZ = 2000;
constexpr uint ACTIVATION_TONE_MS = 300;

// Takes the given instant, or the clock when none is given, to the whole second. The rounding
// works on a local copy, so the caller's value keeps its fraction.
qint64 roundedNow(const boost::optional<qint64> &time = boost::none)
{
    qint64 now = time ? *time : DateTime::getDateTime();
    DateTime::roundTicks(now, SECOND, 0);
    return now;
}

} // namespace

// Under the sequence mutex: the sequence waits at step for its base, with
// the light on.
void Sema::arm(int step)
{
    m_step = step;
    resetLights(0);
    m_sequenceText = false;
    // The lamps were just reset: each step's lamp is commanded again.
    m_lastCommanded = boost::none;
    // Announced without a comparison: arming a light that is already on emits the signal again.
    m_isOff = false;
    emit isOffChanged();
    sendStartSequenceToStartClock();
    allocateCyclic();
}

// Clears m_lastRefresh, so the first tick after arming has no earlier refresh to go by.
// applyActivation does the opposite: it sets the activation instant there before the same two
// calls.
void Sema::armedTick()
{
    m_lastRefresh = boost::none;
    sequenceTick(0);
    showNextStart();
}

// Either a base is found and the light is armed, or it ends up off. AUTO builds a grid from start
// date, start time and repetition; AUTOSTART takes the next scheduled start. Manual mode, and
// AUTOSTART with no start ahead, fall through to the switch-off at the end.
void Sema::startAutoSequence(const boost::optional<qint64> &time)
{
    Lock lock(sequenceMutex);
    qint64 now = roundedNow(time);
    const int mode = sequenceMode;
    if (mode == SemaEnum::SEQUENCE_MODE_AUTO) {
        // A repetition stored as 0 passes this check, since only the entry's presence counts; it
        // is dealt with further down. Repeated calls show the message again but switch the light
        // off just once.
        if (!startTime || !startDate || !repetitionTimes.contains(slotType())) {
            if (!m_isOff)
                switchOffForAuto();
            showInfo(tr("Please insert start time and repetition time"), MISSING_TIMES_MS, MISSING_TIMES_COLOR);
            return;
        }
        resetLights(0);
        m_sequenceText = false;
        stopCyclic();
        m_base = *startDate + *startTime;
        // A negative step makes currentStep() answer none until arm() sets a real one.
        m_step = -1;
        // Has to come before the repetition is read, because it may reset a value that is too
        // short. A missing entry then reads as 0.
        calculateRepetitionTime();
        if (semaTabType != SemaEnum::TAB_BEEPER_NO_TAB)
            clearBoardArea(0);
        setSemaText(QString());
        const qint64 repetition = repetitionTimes.value(slotType());
        // Without a repetition there is no grid to move along: the modulo below would divide by
        // zero and the loop after it would never end.
        if (repetition == 0)
            return;
        const boost::optional<SemaInterval> first = stepAt(0);
        // Step times count from the base, so a sequence that opens 30 s before the start has a
        // lead of -30 s.
        const qint64 lead = first ? first->time : 0;
        // The clock is read anew here; the time argument matters only to the AUTOSTART branch.
        now = roundedNow();
        // Jumps to the last grid point not after now. With base 10:00:00, repetition 60 s and now
        // 10:05:20, the gap is 320 s, the remainder 20 s, and the base moves 300 s to 10:05:00.
        if (*m_base < now)
            *m_base += (now - *m_base) - ((now - *m_base) % repetition);
        // Moves on until the first step is not yet past. Continuing the example with a lead of -30
        // s, 10:04:30 is over, so the base becomes 10:06:00, whose first step at 10:05:30 is still
        // to come.
        while (*m_base + lead < roundedNow())
            *m_base += repetition;
        arm();
        armedTick();
        return;
    }
    if (mode == SemaEnum::SEQUENCE_MODE_AUTOSTART) {
        const boost::optional<qint64> next = getNextStartTime();
        if (next && now < *next) {
            resetLights(0);
            m_sequenceText = false;
            stopCyclic();
            m_base = next;
            int index = 0;
            // Skips the steps whose moment has passed, so a late arming joins the sequence midway.
            // With steps at -30, -10 and 0 s and 20 s left, the index stops at 1. The step at time
            // 0 is the start itself and is not skipped.
            for (;; ++index) {
                const boost::optional<SemaInterval> step = stepAt(index);
                if (!step || step->time == 0 || now < *m_base + step->time)
                    break;
            }
            arm(index);
            armedTick();
            return;
        }
    }
    setSemaOff();
    // Step 0 is the one at which syncAutoStart looks for a new scheduled start.
    m_step = 0;
    resetLights(0);
    m_sequenceText = false;
    stopCyclic();
    allocateCyclic();
}

void Sema::switchOffForAuto()
{
    m_isOff = true;
    m_bibFrozen = false;
    emit isOffChanged();
    // The off state goes into the race as well, when there is one.
    if (m_race)
        m_race->saveValue(QStringLiteral("SemaIsOff"), QStringLiteral("1"));
}

void Sema::setStartReference(qint64 instant)
{
    Lock lock(sequenceMutex);
    m_activation = instant;
    applyActivation();
}

void Sema::setActivationTime()
{
    Lock lock(sequenceMutex);
    m_activation = qint64(DateTime::getDateTime());
    applyActivation();
}

bool Sema::hasActivationTime() const
{
    Lock lock(sequenceMutex);
    return bool(m_activation);
}

void Sema::clearActivationTime()
{
    Lock lock(sequenceMutex);
    m_activation = boost::none;
}

// Uses up the pending activation and starts the manual sequence from it. In another mode it
// returns before clearing, so the activation stays pending until it is cleared or applied in
// manual mode.
void Sema::applyActivation()
{
    // The setters above already hold this mutex when they call, so it must be one that the same
    // thread can lock again.
    Lock lock(sequenceMutex);
    if (sequenceMode != SemaEnum::SEQUENCE_MODE_MANUAL)
        return;
    if (!m_activation)
        return;
    boost::optional<qint64> activation = m_activation;
    // Cleared before use, so one activation is applied once.
    m_activation = boost::none;
    // Only a light that was off gets a new base; one already running keeps its own.
    if (m_isOff && isActive()) {
        m_step = 0;
        qint64 start = *activation;
        DateTime::roundTicks(start, SECOND, 1);
        const boost::optional<SemaInterval> first = stepAt(0);
        // Places the base so that the first step falls on the rounded activation. With a first
        // step at -10 s and an activation at 12:00:00, the base is 12:00:10.
        m_base = start - (first ? first->time : 0);
    }
    DateTime::roundOptionalTicks(activation, SECOND, 0);
    Application *app = applicationPointer.data();
    SystemHw *hardware = app ? app->systemHw() : nullptr;
    if (hardware && hardware->isHardwarePresent() && m_base) {
        Serial *serial = app->serial();
        *m_base += serial && serial->firstSend ? FIRST_HARDWARE_DELAY : HARDWARE_DELAY;
    }
    m_isOff = false;
    emit isOffChanged();
    sendStartSequenceToStartClock();
    m_lastRefresh = activation;
    sequenceTick(0);
    showNextStart();
    // The two flags keep the external sound off and the internal one on.
    if (isInternalSound && hardware)
        hardware->setSound(ACTIVATION_TONE_HZ, ACTIVATION_TONE_MS, false, true);
}

// Follows changes of the next scheduled start while AUTOSTART waits at step 0. From step 1 on the
// base is left alone, so a sequence under way is not moved.
void Sema::syncAutoStart(qint64 now)
{
    Lock lock(sequenceMutex);
    if (sequenceMode != SemaEnum::SEQUENCE_MODE_AUTOSTART || m_step != 0)
        return;
    const boost::optional<qint64> next = getNextStartTime();
    if (!next || now >= *next)
        return;
    // An unchanged start ends here; otherwise every call would reset the lights.
    if (m_base && *m_base == *next)
        return;
    resetLights(0);
    m_sequenceText = false;
    m_lastCommanded = boost::none;
    m_base = next;
    int index = m_step;
    for (;; ++index) {
        const boost::optional<SemaInterval> step = stepAt(index);
        if (!step || step->time == 0 || now < *m_base + step->time)
            break;
    }
    m_step = index;
    m_bibFrozen = false;
    updateBibNumber();
    showNextStart();
    sendStartSequenceToStartClock();
}

// Sets start date and time to a coming whole minute and starts the sequence from them. The signals
// go out after the block has released its lock.
void Sema::restartWithNextMinute(qint64 now)
{
    {
        Lock lock(sequenceMutex);
        const boost::optional<SemaInterval> first = stepAt(0);
        // Finds the next whole minute whose first step still lies ahead. With a first step at -10
        // s and now 12:00:55, the sum is 12:01:05, cut to 12:01 and raised to 12:02:00.
        const qint64 next = ((now - (first ? first->time : 0)) / MINUTE + 1) * MINUTE;
        // Split into time of day and midnight of the date, which startAutoSequence adds together
        // again.
        startTime = next % DAY;
        startDate = next / DAY * DAY;
    }
    // Pages show the start time: they hear of the new one.
    emit startTimeChanged();
    emit startDateChanged();
    startAutoSequence(now);
}

// The shortest repetition is the span from the first step to the last. The result is cached to
// detect a change, and the signal waits until this method's own lock is released. Outside AUTO the
// cache is emptied and the answer is 0.
qlonglong Sema::getMinRepetitionTime()
{
    qint64 total = 0;
    bool changed = false;
    {
        Lock lock(sequenceMutex);
        if (sequenceMode != SemaEnum::SEQUENCE_MODE_AUTO) {
            if (m_lastMinRepetition) {
                m_lastMinRepetition = boost::none;
                changed = true;
            }
        } else {
            if (sequenceType.contains(0)) {
                int count = 0;
                while (stepAt(count))
                    ++count;
                const SemaInterval first = stepAt(0).value_or(SemaInterval());
                const SemaInterval last = count > 0 ? *stepAt(count - 1) : SemaInterval();
                total = last.time - first.time;
                const bool silentEnd = (last.color == SemaEnum::NO_SEMA_COLOR || last.color == SemaEnum::SEMA_COLOR_OFF)
                    && last.sound == SemaEnum::NO_SEMA_SOUND;
                // A last step that still shows a colour or sounds needs a second of its own. Steps
                // from -30 s to 0 s give 31 s when the last one is green, and 30 s when it is dark
                // and silent.
                if (!silentEnd)
                    total += SECOND;
            }
            if (!m_lastMinRepetition || *m_lastMinRepetition != total) {
                m_lastMinRepetition = total;
                changed = true;
            }
        }
    }
    if (changed)
        emit lastMinRepetitionTimeChanged();
    return total;
}

void Sema::calculateRepetitionTime()
{
    Lock lock(sequenceMutex);
    if (sequenceMode != SemaEnum::SEQUENCE_MODE_AUTO)
        return;
    const auto entry = repetitionTimes.constFind(slotType());
    if (entry == repetitionTimes.constEnd())
        return;
    const qint64 minimum = getMinRepetitionTime();
    // Zero is refused even when the minimum is zero too.
    if (*entry != 0 && *entry >= minimum)
        return;
    char text[NEXT_START_WIDTH] = {};
    DateTime::timeFormatter(minimum, text, NEXT_START_WIDTH, NEXT_START_FORMAT, false, false, 0, false, nullptr);
    const QString message = tr("Repetition time is not valid\nThe minimum time is %1")
                                .arg(QString::fromLatin1(text).trimmed());
    // Without an application there is no message, but the repetition is still reset.
    if (Application *app = applicationPointer.data())
        emit app->showMessageBox(message, REPETITION_MESSAGE_MS);
    setRepetitionTime(QVariant());
}

// True means the date may be taken. An empty, unchanged, present or future date passes unasked; an
// earlier one needs the operator's consent, and is refused when there is no application to ask.
bool Sema::checkStartDate(const QVariant &value)
{
    if (isEmptyValue(value))
        return true;
    {
        // The lock ends with this block, so the question below does not hold up the sequence while
        // it waits for an answer.
        Lock lock(sequenceMutex);
        if (startDate && *startDate == value.toLongLong())
            return true;
    }
    if (value.toLongLong() >= DateTime::getDate())
        return true;
    Application *app = applicationPointer.data();
    return app && app->messageBox().sure(tr("The date is earlier than the current date"));
}

boost::optional<qint64> Sema::sequenceBase() const
{
    Lock lock(sequenceMutex);
    return m_base;
}

boost::optional<qint64> Sema::lastMinRepetitionTime() const
{
    Lock lock(sequenceMutex);
    return m_lastMinRepetition;
}

boost::optional<int> Sema::currentStep() const
{
    // Copied once, so the test and the result use the same value.
    const int step = m_step;
    return step < 0 ? boost::none : boost::optional<int>(step);
}

void Sema::restoreState(bool active, bool off)
{
    {
        Lock lock(sequenceMutex);
        if (!active) {
            resetSequence(false);
        } else {
            startAutoSequence(qint64(DateTime::getDateTime()));
            // Applied after the start, which sets the off state itself and would otherwise
            // overwrite the restored one.
            setIsOff(off);
        }
    }
    emit sequenceStatusChanged();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
