// The show-jumping running time: at each beat of the running-time cyclic
// event the rider's time is shown, the maximum time and the time limit of
// the phase are checked with their tones, and a countdown or a phase that
// reaches its end is ended here by an impulse put into the raw-event
// buffers, which the worker's loop takes like any other.
//
// The worker's values are copied under its eventsMutex and the events model,
// the buffers and the printer are called after it is released: those calls
// may wait for the GUI thread, whose queries take the same lock.

#include "programs/showjumping/prgshowjumping.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "devices/systemhw.h"
#include "entities/vek3enum.h"
#include "intake/raweventslistmodel.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "printouts/printer.h"
#include "programs/showjumping/showjumpingcodes.h"
#include "programs/showjumping/showjumpingthread.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QUuid>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace ShowJumpingCodes;

using EventPtr = Entities::EntityPtr<Entities::Event>;

// Ten of these make a second of 50,000 ticks.
constexpr qint64 TICKS_PER_TENTH = 5000;
// The same software timer that the worker loads when it stores an intermediate time; the two
// numbers have to stay equal or the field would not be held.
constexpr int BLINK_TIMER = 16;
// Bit of the timer's count that decides visibility, so the field changes every 32 counts. Counting
// down from 400 it is hidden through 384, visible from 383 to 352, then hidden again.
constexpr unsigned BLINK_BIT = 32;
constexpr int ADVICE_HZ = 3686;
constexpr int LIMIT_HZ = 2800;
constexpr int SHORT_TONE_MS = 300;
constexpr int LONG_TONE_MS = 1000;
// The concourse type that the configuration printout calls two phases with a single score. Here it
// makes the time of the previous runs count towards the second phase's limit.
constexpr int TWO_PHASES_CONS = 1;

void sound(int hz, int ms)
{
    Application *app = applicationPointer.data();
    if (SystemHw *hardware = app ? app->systemHw() : nullptr)
        hardware->setSound(hz, ms, true, true);
}

// An impulse the routine makes: no bib, no run, put back for the loop.
void putImpulse(int buffer, int physicalChannel, int logicalChannel, qint64 ticks)
{
    EventPtr event = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    event->setPhysicalChannel(physicalChannel);
    event->setLogicalChannel(logicalChannel);
    event->setTicks(ticks);
    // Pushed only when all its values are set, because the worker's loop may take the event as
    // soon as it is in the buffer.
    RawEventsListModel::pushEventSafe(buffer, event);
}

// Clears both running-time flags; true for the one caller that cleared the
// first, so a countdown or phase ends once even when two calls meet.
bool endRunningTime(RunningRace &race)
{
    bool running = true;
    const bool ended = race.runningTimeFlags[0].compare_exchange_strong(running, false);
    race.runningTimeFlags[1] = false;
    return ended;
}

bool isCountdown(int status)
{
    return status == SJEnum::IDLE_COUNTDOWN || status == SJEnum::COUNTDOWN || status == SJEnum::COUNTDOWN_2;
}

bool isRunning(int status)
{
    return status == SJEnum::IDLE_RUN || status == SJEnum::HORSE_RUNNING || status == SJEnum::HORSE_RUNNING_1
        || status == SJEnum::HORSE_RUNNING_2;
}

} // namespace

// Sounds the tones whose instants lie between two beats, all in tenths of a second. Countdown
// times are negative and rise to 0, while running times are compared with the maximum and the
// limit. It keeps nothing itself: the caller remembers the previous tenth.
void PrgShowJumping::adviseClock(qint64 previous, qint64 now, bool countdown, qint64 maxTenths, qint64 limitTenths)
{
    // The earlier end is left out and the later one included, so an instant sounds once even if
    // beats skip tenths. For a maximum of 600, a beat going from 597 to 601 sounds it, and the
    // next one, starting from 601, does not.
    const auto passes = [previous, now](qint64 instant) { return previous < instant && instant <= now; };
    // Five, four, three, two and one seconds ahead.
    const qint64 before[] = {50, 40, 30, 20, 10};
    if (countdown) {
        for (qint64 tenths : before) {
            if (passes(-tenths))
                sound(ADVICE_HZ, SHORT_TONE_MS);
        }
        if (passes(0))
            sound(LIMIT_HZ, SHORT_TONE_MS);
        return;
    }
    if (maxTenths != 0) {
        for (qint64 tenths : before) {
            if (passes(maxTenths - tenths))
                sound(ADVICE_HZ, SHORT_TONE_MS);
        }
        if (passes(maxTenths))
            sound(LIMIT_HZ, LONG_TONE_MS);
    }
    // The limit's own tone comes with the end of the phase.
    if (limitTenths != 0) {
        for (qint64 tenths : before) {
            const qint64 instant = limitTenths - tenths;
            // Warnings for the limit that fall at or before the maximum time are left out, so they
            // do not mix with that time's own tones. With a maximum of 600 and a limit of 630, the
            // instants 580, 590 and 600 stay silent and 610 and 620 sound.
            if ((maxTenths == 0 || instant > maxTenths) && passes(instant))
                sound(ADVICE_HZ, SHORT_TONE_MS);
        }
    }
}

// One beat of the running time. It copies what it needs from the worker under the lock, finds
// which tones are due, and then follows either the countdown or the running branch. Each branch
// may end its part by clearing the race flags and putting an impulse in a buffer; the worker then
// makes the change of status, not this method.
void PrgShowJumping::showRunningTimeShowJumping(unsigned)
{
    Application *app = applicationPointer.data();
    RunningRace *race = m_race;
    if (race && race->runningTimeFlags[0]) {
        ShowJumpingThread *rider = worker;
        if (!rider)
            return;
        qint64 time = DateTime::getDateTime();
        boost::optional<qint64> tenthsOut;
        boost::optional<qint64> zero;
        EventPtr current;
        EventPtr phaseStart;
        bool secondPhaseStart = false;
        qint64 stopped = 0;
        boost::optional<qint64> previousRuns;
        int status = 0;
        double shownPenalty = 0;
        {
            QMutexLocker lock(&rider->eventsMutex);
            current = rider->getCurrentStartEvent();
            ++runningTimeCalls;
            status = rider->status;
            secondPhaseStart = bool(rider->phase2StartEvent);
            // The second phase is announced before its start is stored:
            // until then there is no time of that phase to show or mark.
            if (status == SJEnum::HORSE_RUNNING_2 && !secondPhaseStart)
                return;
            phaseStart = secondPhaseStart ? rider->phase2StartEvent : rider->phase1StartEvent;
            stopped = rider->stoppedTicks;
            previousRuns = rider->previousRunsTime;
            if (isCountdown(status) || isRunning(status)) {
                // time goes in as the clock's reading and is used from here on as the rider's
                // time, negative during a countdown. The penalty is stored while the lock is still
                // held, since the worker shares it.
                shownPenalty = rider->getRunningTime(time, &zero, false, &tenthsOut);
                rider->penalty = shownPenalty;
            }
        }
        // Used when no tenths were handed back: a time of 123,456 ticks gives 24, the remainder
        // being cut off.
        const qint64 tenths = tenthsOut.value_or(time / TICKS_PER_TENTH);
        const QString startId = current ? current->getidEvent().toString() : QString();
        // A new start event or status begins a new series of tones. The mark is set one tenth
        // back, so only an instant at this very tenth can sound: a first beat at 305 does not make
        // up for the tone of 300.
        if (adviceMark.startId != startId || adviceMark.status != status) {
            adviceMark.startId = startId;
            adviceMark.status = status;
            adviceMark.tenths = tenths - 1;
        }
        const qint64 previousTenths = adviceMark.tenths;
        adviceMark.tenths = tenths;
        // Only for a start event with this flag are marks written and impulses generated; times
        // and tones are given for the others too.
        const bool owned = current && (current->getFlag() & EventBits::OWNER_FLAG);

        if (isCountdown(status)) {
            if (isClockAdvise)
                adviseClock(previousTenths, tenths, true, 0, 0);
            // Without isTakeDelayAfterCountdown the countdown is not ended here, and the time goes
            // on past zero in the display below.
            if (time > 0 && owned && status != SJEnum::IDLE_COUNTDOWN && isTakeDelayAfterCountdown) {
                // Ended once, by the call that clears the flag.
                if (!endRunningTime(*race))
                    return;
                // Taken from the stored start and the stopped time, not from the clock, so a late
                // beat does not move the start. With a start at 1,000,000 and 50,000 ticks
                // stopped, the impulse is at 1,050,000.
                const qint64 start =
                    (phaseStart ? phaseStart->getTicks().value_or(0) : 0) + stopped;
                // The impulse goes into the buffer and channel from which this phase's start is
                // expected. For the second phase that depends on typeOfStart2, where 2 and
                // SECOND_START_CHANNEL both become channel 2 of the lap buffer.
                if (!secondPhaseStart) {
                    putImpulse(RawEventsListModel::START_BUFFER, GENERATED_START, Vek3Enum::QSTART, start);
                } else if (typeOfStart2 == Vek3Enum::QSTART) {
                    putImpulse(RawEventsListModel::START_BUFFER, GENERATED_START, Vek3Enum::QSTART, start);
                } else if (typeOfStart2 == 2 || typeOfStart2 == SECOND_START_CHANNEL) {
                    putImpulse(RawEventsListModel::LAP_BUFFER, GENERATED_START, 2, start);
                } else if (typeOfStart2 == Vek3Enum::QSTOP) {
                    putImpulse(RawEventsListModel::STOP_BUFFER, GENERATED_START, Vek3Enum::QSTOP, start);
                }
                if (Printer *printer = race->printer)
                    printer->printText(0, 0, tr("END COUNTDOWN!") + QStringLiteral("\r\n"), false);
                return;
            }
            rider->showTime(time);
            if (status == SJEnum::COUNTDOWN_2)
                rider->refreshRunValues(shownPenalty);
            else if (status == SJEnum::COUNTDOWN)
                rider->showPenalty(shownPenalty);
        } else if (isRunning(status)) {
            rider->refreshRunValues(shownPenalty);
            const bool secondPhase = race->currentRun() > FIRST_PHASE_LAST_RUN;
            const qint64 maxSeconds = secondPhase ? maxTime2 : maxTime;
            const qint64 limitSeconds = secondPhase ? timeLimit2 : timeLimit;
            const qint64 maxBit = secondPhase ? MAX_TIME_PHASE2 : MAX_TIME_PHASE1;
            qint64 flags = current ? current->getFlag() : 0;
            const qint64 oldFlags = flags;
            QString text;
            // The text is set only on the beat that finds the bit still clear, so the message is
            // not repeated. If the time falls below the maximum again, the bit is removed and a
            // later passing is announced anew.
            if (maxSeconds != 0 && tenths >= maxSeconds * 10) {
                if (!(flags & maxBit)) {
                    flags |= maxBit;
                    text = ShowJumpingThread::text("T > TMax");
                }
            } else {
                flags &= ~maxBit;
            }
            // Tested after the maximum, so when one beat passes both, the limit's message replaces
            // the other.
            if (limitSeconds != 0 && tenths >= limitSeconds * 10) {
                if (!(flags & TIME_LIMIT_BIT)) {
                    flags |= TIME_LIMIT_BIT;
                    text = ShowJumpingThread::text("T > TLim");
                }
            } else {
                flags &= ~TIME_LIMIT_BIT;
            }
            // One precision step beyond the limit, because phase1End keeps the limit mark only for
            // a time greater than the limit. With 90 seconds and a step of 500 ticks this is
            // 4,500,500.
            qint64 endInstant = limitSeconds * TICKS_PER_SECOND + race->timePrecisionStep();
            if (!text.isEmpty())
                emit rider->maxTimeChanged(text);
            if (current && flags != oldFlags && owned) {
                if (EventsListModelEx *events = race->eventsModel) {
                    EventsListModelEx::EventChange change;
                    change.flags = flags;
                    EventPtr changed = current;
                    events->modifyEvent(changed, change);
                }
                Utils::postMessage(QUEUE, WAKE_ONLY, QVariant(), QVariant());
            }
            // The local flags decide, not the stored ones: a start event that is not owned reaches
            // its limit and stops the clock too, though no mark is written and no impulse is put.
            if (!(flags & TIME_LIMIT_BIT)) {
                if (isClockAdvise)
                    adviseClock(previousTenths, tenths, false, maxSeconds * 10, limitSeconds * 10);
                TimerSoftware *blink = app ? &app->softwareTimer(BLINK_TIMER) : nullptr;
                const unsigned count = blink ? unsigned(blink->counter()) : TimerSoftware::IDLE_VALUE;
                if (count == TimerSoftware::IDLE_VALUE) {
                    rider->showTime(time);
                } else {
                    // An intermediate time holds the field: it blinks until the timer ends.
                    emit timeVisibleChanged((count & BLINK_BIT) != 0);
                    if (count == 0)
                        blink->stop();
                }
            } else if (endRunningTime(*race)) {
                // The time of the previous runs already counts here, so the limit comes that much
                // earlier: with 90 seconds allowed and 30 used, about 60 seconds after the phase
                // start.
                if (secondPhaseStart && concourseType == TWO_PHASES_CONS && previousRuns)
                    endInstant -= *previousRuns;
                // Turns the rider's time back into a clock instant, so corrections that lengthen
                // his time bring the stop forward. A start at 1,000,000, a correction of 100,000,
                // no stops and an end instant of 4,500,500 give 5,400,500.
                const qint64 ticks = stopped + endInstant
                    + (phaseStart ? phaseStart->getTicks().value_or(0) - phaseStart->getTimeCorrection().value_or(0)
                                        - phaseStart->getTicksAux().value_or(0)
                                  : 0);
                if (owned) {
                    // The impulse has to look like the finish set for this phase, since the worker
                    // compares its channel with the configured one before it takes it as an
                    // arrival.
                    const uint type = status == SJEnum::HORSE_RUNNING_1 ? typeOfStop1 : typeOfStop;
                    if (status == SJEnum::HORSE_RUNNING_1 && type == SECOND_START_CHANNEL)
                        putImpulse(RawEventsListModel::LAP_BUFFER, GENERATED_STOP, 2, ticks);
                    else if (type == Vek3Enum::QSTOP)
                        putImpulse(RawEventsListModel::STOP_BUFFER, GENERATED_STOP, Vek3Enum::QSTOP, ticks);
                    else
                        putImpulse(RawEventsListModel::START_BUFFER, GENERATED_STOP, Vek3Enum::QSTART, ticks);
                }
                if (isClockAdvise)
                    sound(LIMIT_HZ, LONG_TONE_MS);
            }
            rider->showPenalty(shownPenalty);
        }
    }
    // Stands outside the running-time test, so an expired keypad timer is also stopped on beats
    // when no time is running.
    if (app && app->softwareTimer(KEYPAD_TIMER).counter() == 0)
        app->softwareTimer(KEYPAD_TIMER).stop();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
