// The start light's runner: the 100 ms tick, the lamps, the tones, the off
// modes and what the start clock and the external light are told.

#include "devices/sema.h"

#include "app/application.h"
#include "app/utils.h"
#include "devices/semaconstants.h"
#include "devices/startprogram.h"
#include "devices/systemhw.h"
#include "devices/tavixdevice.h"
#include "entities/startinglist.h"
#include "links/serial.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "race/timingprogram.h"

#include <QThread>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace SemaConstants;

namespace {

using LampLock = std::lock_guard<std::recursive_mutex>;

constexpr char TAB = 9;
constexpr char ESC = 27;
constexpr char STX = 2;
constexpr int END_MESSAGE = 5;
constexpr int START_WORKER_QUEUE = 0;
constexpr int ONLINE_WORKER_QUEUE = 3;
constexpr int SERIAL_LIGHTS_OUTPUT = 2;

struct Tone
{
    uint frequencyHz;
    uint durationMs;
};

// Returns false for a sound without a tone and leaves the output untouched, so playTone() stays
// silent.
bool toneOf(int sound, Tone &tone)
{
    switch (sound) {
    case SemaEnum::SEMA_SOUND_BIP:
        tone = {922, 300};
        return true;
    case SemaEnum::SEMA_SOUND_BOOP:
        tone = {460, 300};
        return true;
    case SemaEnum::SEMA_SOUND_LONG_BIP:
        tone = {1840, 1000};
        return true;
    case SemaEnum::SEMA_SOUND_LONG_BOOP:
        tone = {460, 1000};
        return true;
    default:
        return false;
    }
}

Application *application()
{
    return applicationPointer.data();
}

TavixDevice *startClock()
{
    Application *app = application();
    return app ? app->tavixDevice() : nullptr;
}

Serial *serialLink()
{
    Application *app = application();
    return app ? app->serial() : nullptr;
}

// Both values come from one clock reading: now0 keeps it exact, for arming lamps ahead, and now is
// rounded by SECOND, for deciding whether a step is reached or a refresh due.
void takeTimes(qint64 &now0, qint64 &now)
{
    now0 = DateTime::getDateTime();
    now = now0;
    DateTime::roundTicks(now, SECOND, 0);
}

// Due on the first call, after a full second, or when the clock was set back. With last at 10 s, a
// now of 10 s is not due, 11 s is, and so is 9 s.
bool refreshDue(const boost::optional<qint64> &last, qint64 now)
{
    return !last || *last > now || now - *last >= SECOND;
}

} // namespace

void Sema::setPause(std::function<void(int)> pause)
{
    // pause() runs under the sequence mutex in sendSerialLights() and under the lamp mutex in
    // setPixel(), so both are held while the function is replaced. Keep this order, sequence
    // before lamps, which the tick uses too.
    Lock lock(sequenceMutex);
    LampLock lamps(m_lampMutex);
    m_pause = std::move(pause);
}

// An empty m_pause falls back to sleeping on the thread; zero or less just yields.
void Sema::pause(int ms)
{
    if (m_pause)
        m_pause(ms);
    else if (ms > 0)
        QThread::msleep(ulong(ms));
    else
        QThread::yieldCurrentThread();
}

// --- lamps

void Sema::trigger(qint64 time, int first, int second)
{
    // Time 0 switches at once, another value arms the outputs for that instant. Without hardware
    // nothing is switched, but the callers still update their lamp state.
    Application *app = application();
    if (SystemHw *hardware = app ? app->systemHw() : nullptr)
        hardware->triggerOutput(time, first, second);
}

// The lamp fields change when the command is given, even if the output is armed for a later time.
void Sema::setRed(qint64 time)
{
    LampLock lock(m_lampMutex);
    trigger(time, 1, 0);
    m_red = 1;
    m_green = 0;
    m_yellow = 0;
    m_pixelCounter = 0;
}

void Sema::setGreen(qint64 time)
{
    LampLock lock(m_lampMutex);
    trigger(time, 0, 1);
    m_red = 0;
    m_green = 1;
    m_yellow = 0;
    m_pixelCounter = 0;
}

// Drives the outputs exactly as setRed() does; the difference is in the lamp fields alone.
void Sema::setYellow(qint64 time)
{
    LampLock lock(m_lampMutex);
    trigger(time, 1, 0);
    m_red = 0;
    m_green = 0;
    m_yellow = 1;
    m_pixelCounter = 0;
}

// A pixel is a short pulse: now, or armed for time and switched back by the
// tick that reaches it.
void Sema::setPixel(qint64 time, bool yellow)
{
    LampLock lock(m_lampMutex);
    trigger(time, 1, 0);
    // The immediate pulse keeps the lamp mutex through its pause, so no other lamp command falls
    // inside it. An armed pulse leaves m_pendingPulse for runSteps().
    if (time == 0) {
        pause(FLASH_MS);
        trigger(0, 0, 0);
    } else {
        m_pendingPulse = true;
    }
    // Counts the rest of a row of five: the first pixel takes it from 0 to 4, the next ones to 3,
    // 2, 1 and 0.
    m_pixelCounter = m_pixelCounter == 0 ? 4 : m_pixelCounter - 1;
    m_red = 0;
    m_green = 0;
    // A plain pixel leaves m_yellow as it was.
    if (yellow)
        m_yellow = 1;
}

void Sema::setGreenOff(qint64 time)
{
    LampLock lock(m_lampMutex);
    trigger(time, 1, 0);
    m_green = 0;
}

void Sema::setYellowOff(qint64 time)
{
    LampLock lock(m_lampMutex);
    trigger(time, 0, 0);
    m_yellow = 0;
}

// Switches the first output on, as red does, whereas outputOff() clears both.
void Sema::resetLights(qint64 time)
{
    {
        LampLock lock(m_lampMutex);
        trigger(time, 1, 0);
        m_red = 0;
        m_green = 0;
        m_yellow = 0;
        m_pixelCounter = 0;
    }
    // For an armed reset the display must not change yet; runSteps() sets its colour when the step
    // is reached.
    if (time != 0)
        return;
    bool changed = false;
    {
        std::lock_guard<std::mutex> text(m_textMutex);
        m_displayColor = SemaEnum::NO_SEMA_COLOR;
        changed = setNumOfPixelsLocked(0);
    }
    // Emitted after the text mutex is released, so a directly connected slot may take that mutex.
    if (changed)
        emit numOfPixelsChanged();
}

// Plays out a row of pixels that was cut short: with the counter at 3 it flashes three times, at 0
// not at all. The lamp mutex is held throughout.
void Sema::finishPixelFlashes()
{
    LampLock lock(m_lampMutex);
    while (m_pixelCounter != 0) {
        trigger(0, 1, 0);
        pause(FLASH_MS);
        trigger(0, 0, 0);
        m_pixelCounter = m_pixelCounter == 0 ? 4 : m_pixelCounter - 1;
        m_red = 0;
        m_green = 0;
        pause(FLASH_GAP_MS);
    }
}

void Sema::outputOff(qint64 time)
{
    LampLock lock(m_lampMutex);
    trigger(time, 0, 0);
}

void Sema::lampCommand(int color, qint64 instant)
{
    switch (color) {
    case SemaEnum::SEMA_COLOR_OFF:
        resetLights(instant);
        break;
    case SemaEnum::SEMA_COLOR_RED:
        setRed(instant);
        break;
    case SemaEnum::SEMA_COLOR_YELLOW:
        setYellow(instant);
        break;
    case SemaEnum::SEMA_COLOR_GREEN:
        setGreen(instant);
        break;
    case SemaEnum::SEMA_COLOR_PIXEL:
        setPixel(instant);
        break;
    case SemaEnum::SEMA_COLOR_YELLOW_PIXEL:
        setPixel(instant, true);
        break;
    // A step without a colour leaves the lamps as they are.
    default:
        break;
    }
}

void Sema::playTone(int sound)
{
    Tone tone{};
    if (!toneOf(sound, tone))
        return;
    Application *app = application();
    if (SystemHw *hardware = app ? app->systemHw() : nullptr)
        hardware->setSound(tone.frequencyHz, tone.durationMs, true, isInternalSound);
}

void Sema::sendSerialLights(bool a1, bool a2, bool a3, bool a4)
{
    Lock lock(sequenceMutex);
    // The second and third arguments swap places in the mask. With a1 and a2 set it is 1 + 4 = 5,
    // sent as "#010005" and a carriage return.
    const uint mask = (a1 ? 1u : 0u) | (a3 ? 2u : 0u) | (a2 ? 4u : 0u) | (a4 ? 8u : 0u);
    if (Serial *serial = serialLink())
        serial->serial_out(SERIAL_LIGHTS_OUTPUT, 0, "#0100%02.2X\r", mask);
    // Waits with the sequence mutex held, so the next command keeps its distance; a tick on
    // another thread skips its round meanwhile.
    pause(SERIAL_LIGHTS_MS);
}

// --- switching

void Sema::setSemaOff()
{
    m_isOff = true;
    // Lets the tick follow the next competitor again.
    m_bibFrozen = false;
    postEndMessage();
    emit isOffChanged();
    if (TavixDevice *clock = startClock())
        clock->stopSequence();
}

// The flag is cleared first; the clock is then told the sequence only if the light is active and
// has a base time.
void Sema::switchOn()
{
    m_isOff = false;
    emit isOffChanged();
    sendStartSequenceToStartClock();
}

// Wakes at most one worker. A light that generates starts for a program working from the list
// wakes the start worker; otherwise the online worker is woken, if the program asks for it and
// starts due athletes.
void Sema::postEndMessage()
{
    if (!m_race)
        return;
    const StartProgram &answers = StartProgram::of(m_race);
    if (isGenerateStart && answers.startsFromList()) {
        Utils::postMessage(START_WORKER_QUEUE, END_MESSAGE);
        return;
    }
    if (!answers.wakesWorkerForDueStarts())
        return;
    const ProgramHold program = m_race->program();
    if (program && program->startsDueAthletes())
        Utils::postMessage(ONLINE_WORKER_QUEUE, END_MESSAGE);
}

// --- the next competitor

boost::optional<qint64> Sema::getNextStartTime() const
{
    // Every missing link gives no time; in autostart mode endOfSequence() then switches the light
    // off.
    if (!m_race)
        return boost::none;
    const auto item = m_race->getSharedItem();
    if (!item)
        return boost::none;
    const boost::optional<QDateTime> start = item->getStartTime();
    if (!start)
        return boost::none;
    return qint64(DateTime::qDateTimeToTicks(*start));
}

// Returns whether there is a next bib, not whether it changed; the clock is told on a change
// alone. It does not look at m_bibFrozen, so callers must do that first.
bool Sema::updateBibNumber()
{
    Lock lock(sequenceMutex);
    const boost::optional<unsigned> bib = getNextBib();
    if (bib != m_nextBib) {
        m_nextBib = bib;
        m_bibText = bib ? QString::number(*bib) : QString();
        if (TavixDevice *clock = startClock())
            clock->setBibNumber(m_bibText);
    }
    return bool(m_nextBib);
}

void Sema::confirmBib(unsigned bib)
{
    Lock lock(sequenceMutex);
    // A confirmation for a bib that is no longer the next one is ignored. Once frozen, the bib is
    // kept by the tick until the sequence ends or the light goes off.
    if (isActive() && m_nextBib && *m_nextBib == bib)
        m_bibFrozen = true;
}

// --- the start clock

void Sema::sendSequenceToStartClock()
{
    Lock lock(sequenceMutex);
    const int type = slotType();
    if (TavixDevice *clock = startClock())
        clock->setSequence(getIdSequenceType(type), getStringSequenceType(type),
                           getIntervals(SemaEnum::SemaSequenceType(type)));
    // The intervals have just been sent, so this flag no longer makes
    // sendStartSequenceToStartClock() send them again.
    if (Serial *serial = serialLink())
        serial->firstSend = false;
}

void Sema::sendStartSequenceToStartClock()
{
    Lock lock(sequenceMutex);
    if (!isActive() || !m_base)
        return;
    const int type = slotType();
    const QString id = getIdSequenceType(type);
    Serial *serial = serialLink();
    // The steps go along on the first send or when the sequence id differs from the last one sent
    // here; otherwise the clock is told to do without them.
    bool withSteps = serial && serial->firstSend;
    if (id != m_sentSequenceId) {
        m_sentSequenceId = id;
        withSteps = true;
    }
    if (TavixDevice *clock = startClock()) {
        clock->setStartSequence(sequenceMode == SemaEnum::SEQUENCE_MODE_AUTO ? 1 : 0,
                                DateTime::displayCronoTime(*m_base, 5, false), DateTime::displayOptionalDate(m_base, false),
                                DateTime::displayCronoTime(repetitionTimes.value(type)), id, getStringSequenceType(type),
                                getIntervals(SemaEnum::SemaSequenceType(type)), withSteps, m_bibText,
                                sequenceMode != SemaEnum::SEQUENCE_MODE_AUTOSTART);
    }
    if (serial)
        serial->firstSend = false;
}

void Sema::sendTextToStartClock(const QString &text)
{
    // The text "AB" goes out as the bytes 9, 27, A, B, 2.
    if (TavixDevice *clock = startClock())
        clock->sendText(QString(QLatin1Char(TAB)) + QLatin1Char(ESC) + text + QLatin1Char(STX));
}

// --- the tick

boost::optional<SemaInterval> Sema::stepAt(int index) const
{
    // No step means the index is past the end of the current type's sequence; runSteps() relies on
    // this to find both the end and the last step.
    const auto found = intervals.constFind({index, slotType()});
    if (found == intervals.constEnd())
        return boost::none;
    return *found;
}

// Storing now on every call does not delay the refresh, because now is rounded to the second:
// ticks within one second differ by 0, and the first tick of the next second differs by a whole
// one.
void Sema::refreshRule(qint64 now)
{
    if (refreshDue(m_lastRefresh, now))
        updateDisplay(now);
    m_lastRefresh = now;
}

void Sema::sequenceTick(unsigned slot)
{
    Q_UNUSED(slot)
    // The setters stop this event under the sequence mutex, and a stop waits
    // for a tick under way: a tick that would wait for them skips its round
    // (lamps are armed two rounds ahead).
    std::unique_lock<std::recursive_mutex> lock(sequenceMutex, std::try_to_lock);
    if (!lock.owns_lock())
        return;
    qint64 now0 = 0;
    qint64 now = 0;
    takeTimes(now0, now);
    if (!isActive()) {
        refreshRule(now);
        return;
    }
    if (sequenceMode == SemaEnum::SEQUENCE_MODE_AUTOSTART)
        syncAutoStart(now);
    redrawBoardLabels();
    if (!m_bibFrozen)
        updateBibNumber();
    // While off no step runs. applyOffMode() stores the refresh time itself, which limits this
    // branch to once a second, and the sequence's text is cleared just once.
    if (m_isOff) {
        if (refreshDue(m_lastRefresh, now))
            applyOffMode(offMode, now);
        if (m_sequenceText) {
            m_sequenceText = false;
            setSemaText(QString());
        }
        return;
    }
    // Forgotten while the light is on, so the next switching off counts as a change and applies
    // its mode in full.
    m_lastOffMode = boost::none;
    if (m_base)
        runSteps(now0, now);
    else
        refreshRule(now);
}

// Handles the step at m_step, plus those that share its time, in one tick. A step is first armed
// on the lamps up to LEAD ahead; its display colour, tone and start job follow when now reaches
// it. firstPass is true for the first step of a time and false for those run along with it.
void Sema::runSteps(qint64 &now0, qint64 &now)
{
    bool firstPass = true;
    for (;;) {
        const int index = m_step;
        const boost::optional<SemaInterval> step = stepAt(index);
        if (!step) {
            // After a last step that is no end marker, the end waits until a second has passed
            // since the last refresh, so that step stays visible.
            if (m_lastRefresh && *m_lastRefresh <= now && now - *m_lastRefresh < SECOND) {
                refreshRule(now);
                return;
            }
            endOfSequence(now);
            if (!m_base)
                return;
            // A new run starts as a tick does.
            firstPass = true;
            continue;
        }
        const qint64 instant = *m_base + step->time;
        if (instant != m_lastTextInstant) {
            m_lastTextInstant = instant;
            m_sequenceText = true;
        }
        bool marker = false;
        for (;;) {
            // Compared with the exact time, since rounding could arm the lamps too early or too
            // late.
            if (firstPass && instant > now0 + LEAD) {
                refreshRule(now);
                return;
            }
            // A last step with neither light nor sound is an end marker: it just gives the time at
            // which the sequence ends.
            marker = !stepAt(index + 1)
                && (step->color == SemaEnum::NO_SEMA_COLOR || step->color == SemaEnum::SEMA_COLOR_OFF)
                && step->sound == SemaEnum::NO_SEMA_SOUND;
            if (!marker || !(firstPass && now < instant))
                break;
            // The marker is waited for inside the tick, with the sequence mutex held: in FLASH_MS
            // sleeps while far off, by yielding within END_WAIT_MARGIN.
            pause(instant - END_WAIT_MARGIN > now0 ? FLASH_MS : 0);
            takeTimes(now0, now);
        }
        if (marker) {
            // Clearing the refresh time lets the next round go straight to endOfSequence() without
            // the one-second wait.
            m_lastRefresh = boost::none;
            resetLights(0);
            m_step = index + 1;
            continue;
        }
        // An armed step is seen again by later ticks and must not be commanded twice. For steps of
        // the same instant the first one's lamp command alone is sent; the others still set the
        // display and tone.
        if (!m_lastCommanded || instant != *m_lastCommanded) {
            m_lastCommanded = instant;
            lampCommand(step->color, instant);
        }
        if (firstPass && now < instant) {
            refreshRule(now);
            return;
        }
        {
            LampLock lamps(m_lampMutex);
            // Ends the pulse that setPixel() armed for this step, PULSE after its instant.
            if (m_pendingPulse) {
                m_pendingPulse = false;
                trigger(instant + PULSE, 0, 0);
            }
        }
        setDisplayColor(step->color);
        playTone(step->sound);
        startGeneratedStartJob(firstPass, index);
        m_step = index + 1;
        const boost::optional<SemaInterval> next = stepAt(index + 1);
        // With steps at -1 s, 0 s and 0 s, the last two run in the same tick, the second with
        // firstPass false, so generateStart() acts on the first of them alone.
        if (!next || next->time != step->time) {
            refreshRule(now);
            return;
        }
        firstPass = false;
    }
}

void Sema::endOfSequence(qint64 now)
{
    postEndMessage();
    m_step = 0;
    switch (sequenceMode) {
    case SemaEnum::SEQUENCE_MODE_AUTO: {
        const qint64 repetition = repetitionTimes.value(slotType());
        // Counted from the old base and not from the current time, so a late tick causes no drift:
        // 10:00:00 with one minute gives 10:01:00. Without a repetition time the base is dropped
        // and the light goes off.
        if (repetition != 0 && m_base)
            *m_base += repetition;
        else
            m_base = boost::none;
        break;
    }
    case SemaEnum::SEQUENCE_MODE_AUTOSTART:
        m_base = getNextStartTime();
        break;
    default:
        m_base = boost::none;
        break;
    }
    if (m_base) {
        // The bib confirmed for the finished run is released before the next one is looked up.
        m_bibFrozen = false;
        updateBibNumber();
        showNextStart();
    } else {
        setSemaOff();
    }
    m_sequenceText = false;
    setSemaText(QString());
    if (m_base)
        return;
    if (m_isOff)
        applyOffMode(offMode, now, true);
    else
        resetLights(0);
    // Tells the next tick that this mode is already applied, so that it neither repeats it nor
    // refreshes within the same second.
    m_lastOffMode = offMode.load();
    m_lastRefresh = now;
}

void Sema::applyOffMode(int mode, qint64 now, bool forced)
{
    const bool changed = forced || !m_lastOffMode || *m_lastOffMode != mode;
    // Red comes last because setYellowOff() clears both outputs; in another order the lamp would
    // stay dark.
    auto onlyRed = [this] {
        finishPixelFlashes();
        setGreenOff(0);
        setYellowOff(0);
        setRed(0);
        setDisplayColor(SemaEnum::SEMA_COLOR_RED);
    };
    switch (mode) {
    case SemaEnum::SEMA_OFF_MODE_OFF:
        if (changed) {
            resetLights(0);
            setDisplayColor(SemaEnum::NO_SEMA_COLOR);
        }
        break;
    case SemaEnum::SEMA_OFF_MODE_ONLY_RED:
        if (changed)
            onlyRed();
        break;
    case SemaEnum::SEMA_OFF_MODE_BLINKING_RED:
        // Blinking keeps its own time, so the phase changes at most once a second unless forced,
        // and also after the clock was set back.
        if (forced || !m_lastBlink || *m_lastBlink > now || now - *m_lastBlink >= SECOND) {
            m_lastBlink = now;
            m_blinkPhase = !m_blinkPhase;
            if (m_blinkPhase) {
                onlyRed();
            } else {
                resetLights(0);
                setDisplayColor(SemaEnum::NO_SEMA_COLOR);
            }
        }
        break;
    case SemaEnum::SEMA_OFF_MODE_ON:
        if (changed) {
            setPixel(0);
            setGreen(0);
            setYellow(0);
            setRed(0);
            setDisplayColor(SemaEnum::NO_SEMA_COLOR);
        }
        break;
    default:
        break;
    }
    m_lastOffMode = mode;
    // A forced call comes from endOfSequence(), which stores the refresh time itself.
    if (forced)
        return;
    updateDisplay(now);
    m_lastRefresh = now;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
