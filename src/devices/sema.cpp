/*
 * Keeps the light's settings, shown text and cyclic event, and lets them be changed while a
 * sequence may be running. Setters whose value shapes the sequence, such as the mode, start time
 * and repetition time, share one order: take sequenceMutex, return if nothing changes, reset the
 * sequence, store the value, release the mutex, then emit and save. Resetting before storing means
 * no tick runs an old sequence on a new value. The atomic false-start and off-mode setters skip
 * the mutex and the reset.
 */
#include "devices/sema.h"

#include "app/application.h"
#include "app/utils.h"
#include "devices/semaconstants.h"
#include "devices/tavixdevice.h"
#include "race/cyclichandlerex.h"
#include "race/datetime.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using namespace SemaConstants;

constexpr uint START_TIME_FORMAT = 0x25;
constexpr uint SHORT_REPETITION_FORMAT = 0x325;
constexpr uint LONG_REPETITION_FORMAT = 0x25;

// An unset value becomes an invalid QVariant, so the reader can tell it from 0, which is midnight
// for a start time.
QVariant toVariant(const boost::optional<qint64> &value)
{
    return value ? QVariant(qlonglong(*value)) : QVariant();
}

} // namespace

Sema::Sema(RunningRace *race, QObject *parent)
    : QObject(parent)
    , m_race(race)
{
    // Slot 0 is the one that runs, so it needs a type from the start; the presets below fill the
    // interval table, each under its own type.
    sequenceType.insert(0, SemaEnum::SEMA_SEQUENCE_ALPINE_SKI);
    configurationAlpineSki(SemaEnum::SEMA_SEQUENCE_ALPINE_SKI);
    configurationNordicSki(SemaEnum::SEMA_SEQUENCE_NORDIC_SKI);
    configurationRally(SemaEnum::SEMA_SEQUENCE_RALLY);
    configurationShakedown(SemaEnum::SEMA_SEQUENCE_SHAKEDOWN);
    configurationUpHillNoCountdown(SemaEnum::SEMA_SEQUENCE_UPHILL_NO_COUNTDOWN);
    configurationUpHillCountdown(SemaEnum::SEMA_SEQUENCE_UPHILL_COUNTDOWN);
}

// The callback may be running: stopping the event waits for it.
Sema::~Sema()
{
    // Stopped first: the tick is what queues generated-start jobs, so after this no new one can
    // arrive behind the wait.
    stopCyclic();
    waitForGeneratedStarts();
}

QPair<QString, int> Sema::getSemaTime() const
{
    std::lock_guard<std::mutex> lock(m_textMutex);
    return {m_displayText, m_displayColor};
}

void Sema::setSemaTime(const QString &text, int color)
{
    std::lock_guard<std::mutex> lock(m_textMutex);
    m_displayText = text;
    m_displayColor = color;
}

void Sema::setSemaText(const QString &text)
{
    std::lock_guard<std::mutex> lock(m_textMutex);
    m_displayText = text;
}

void Sema::setDisplayColor(int color)
{
    bool changed = false;
    {
        std::lock_guard<std::mutex> lock(m_textMutex);
        m_displayColor = color;
        if (color == SemaEnum::SEMA_COLOR_PIXEL || color == SemaEnum::SEMA_COLOR_YELLOW_PIXEL) {
            // From 0 the count goes to PIXELS, then one less per call: with 5 it runs 5, 4, 3, 2,
            // 1, 0 and starts again at 5. Two calls in a row with the same pixel colour therefore
            // differ in their count.
            m_numOfPixels = m_numOfPixels == 0 ? PIXELS : m_numOfPixels - 1;
            changed = true;
        } else {
            changed = setNumOfPixelsLocked(0);
        }
    }
    // Emitted after the text mutex is released, since a directly connected slot may read
    // numOfPixels, which takes that non-recursive mutex.
    if (changed)
        emit numOfPixelsChanged();
}

int Sema::numOfPixels() const
{
    Lock lock(sequenceMutex);
    std::lock_guard<std::mutex> text(m_textMutex);
    return m_numOfPixels;
}

// Under the text mutex; the caller emits when it answers true.
bool Sema::setNumOfPixelsLocked(int value)
{
    if (m_numOfPixels == value)
        return false;
    m_numOfPixels = value;
    return true;
}

void Sema::clearPixels()
{
    bool changed = false;
    {
        std::lock_guard<std::mutex> text(m_textMutex);
        changed = setNumOfPixelsLocked(0);
    }
    if (changed)
        emit numOfPixelsChanged();
}

void Sema::stopCyclic()
{
    if (Application *app = applicationPointer.data()) {
        if (CyclicHandlerEx *handler = app->cyclicHandler())
            handler->stopCyclicEvent(CYCLIC_EVENT);
    }
}

void Sema::allocateCyclic()
{
    if (Application *app = applicationPointer.data()) {
        // The callback holds a bare this, so the event has to be stopped before the object goes,
        // as the destructor does.
        if (CyclicHandlerEx *handler = app->cyclicHandler())
            handler->startCyclicEvent(CYCLIC_EVENT, 0, 0, TICK_MS, CyclicHandler::RESTRICTED_SLOT_RANGE,
                                      [this](unsigned slot) { sequenceTick(slot); }, CYCLIC_WINDOW);
    }
}

void Sema::startSequenceCyclic()
{
    stopCyclic();
    allocateCyclic();
}

// The handler records one event per identifier, so the allocation replaces
// the previous one.
void Sema::armSequenceCyclic()
{
    allocateCyclic();
}

void Sema::resetSequence(bool tellClock)
{
    Lock lock(sequenceMutex);
    // Stopped before the state is cleared, so no later tick draws over the empty display once the
    // mutex is free.
    stopCyclic();
    m_step = -1;
    m_isOff = true;
    m_bibFrozen = false;
    bool pixelsChanged = false;
    {
        std::lock_guard<std::mutex> text(m_textMutex);
        m_displayText.clear();
        m_displayColor = SemaEnum::NO_SEMA_COLOR;
        pixelsChanged = setNumOfPixelsLocked(0);
    }
    if (pixelsChanged)
        emit numOfPixelsChanged();
    if (semaTabType != SemaEnum::TAB_BEEPER_NO_TAB)
        clearBoardArea();
    if (!tellClock)
        return;
    if (Application *app = applicationPointer.data()) {
        if (TavixDevice *clock = app->tavixDevice())
            clock->stopSequence();
    }
}

void Sema::saveState()
{
    if (!m_race)
        return;
    m_race->saveValue(QStringLiteral("SemaIsActive"), isActive() ? QStringLiteral("1") : QStringLiteral("0"));
    m_race->saveValue(QStringLiteral("SemaIsOff"), m_isOff ? QStringLiteral("1") : QStringLiteral("0"));
}

void Sema::setIsOff(bool off)
{
    {
        Lock lock(sequenceMutex);
        if (m_isOff == off)
            return;
        m_isOff = off;
        // Switching on rearms an AUTO sequence at once from a time rounded to the second; in the
        // other modes only the flag changes.
        if (!off && sequenceMode == SemaEnum::SEQUENCE_MODE_AUTO) {
            qint64 now = DateTime::getDateTime();
            DateTime::roundTicks(now, SECOND, 0);
            if (isRestartWithNextMinute)
                restartWithNextMinute(now);
            else
                startAutoSequence(now);
        } else if (off) {
            // Step 0 counts as active, so a manual sequence that is switched off stands at its
            // first step, and saveState below records it as active.
            if (sequenceMode == SemaEnum::SEQUENCE_MODE_MANUAL)
                m_step = 0;
            if (Application *app = applicationPointer.data()) {
                if (TavixDevice *clock = app->tavixDevice())
                    clock->pauseSequence();
            }
        }
    }
    emit isOffChanged();
    saveState();
}

bool Sema::sequenceStatus() const
{
    return isActive();
}

void Sema::setSequenceStatus(bool running)
{
    {
        Lock lock(sequenceMutex);
        if (isActive() == running)
            return;
        if (running) {
            sendSequenceToStartClock();
            startAutoSequence();
        } else {
            resetSequence();
        }
    }
    emit sequenceStatusChanged();
    saveState();
}

SemaEnum::SemaSequenceMode Sema::getSequenceMode() const
{
    return SemaEnum::SemaSequenceMode(sequenceMode.load());
}

void Sema::setSequenceMode(SemaEnum::SemaSequenceMode mode)
{
    {
        Lock lock(sequenceMutex);
        if (sequenceMode == mode)
            return;
        // The old sequence ends while its own mode is still set; the new mode starts nothing by
        // itself.
        resetSequence();
        sequenceMode = mode;
    }
    emit sequenceModeChanged();
    saveState();
}

void Sema::setSemaTabType(SemaEnum::SemaTabType type)
{
    {
        // The tick reads it.
        Lock lock(sequenceMutex);
        if (semaTabType == type)
            return;
        semaTabType = type;
    }
    // The new board gets the light's labels.
    if (Application *app = applicationPointer.data())
        app->startLightBoardCounts().request();
    emit semaTabTypeChanged();
}

void Sema::setSetTimeFalseStart(qlonglong ticks)
{
    // exchange stores the new value and returns the old one in one atomic step, so the signal goes
    // out only for a real change, without taking sequenceMutex.
    if (setTimeFalseStart.exchange(ticks) != ticks)
        emit setTimeFalseStartChanged();
}

void Sema::setOffMode(SemaEnum::SemaOffMode mode)
{
    if (offMode.exchange(mode) != mode)
        emit offModeChanged();
}

QVariant Sema::getStartTime() const
{
    Lock lock(sequenceMutex);
    return toVariant(startTime);
}

QVariant Sema::getStartDate() const
{
    Lock lock(sequenceMutex);
    return toVariant(startDate);
}

QVariant Sema::getRepetitionTime() const
{
    Lock lock(sequenceMutex);
    // constFind leaves the table as it is, where operator[] would add a 0 entry for a type without
    // one.
    const auto entry = repetitionTimes.constFind(slotType());
    return entry == repetitionTimes.constEnd() ? QVariant() : QVariant(qlonglong(*entry));
}

void Sema::setStartTime(const QVariant &value)
{
    {
        Lock lock(sequenceMutex);
        // Both sides are times of day: 25 hours is reduced to 1 hour, so it equals a stored 1 hour
        // and leaves a running sequence alone. An empty value changes nothing only when no start
        // time is set.
        if (isEmptyValue(value) ? !startTime : (startTime && *startTime == value.toLongLong() % DAY))
            return;
        resetSequence();
        if (isEmptyValue(value))
            startTime = boost::none;
        else
            startTime = value.toLongLong() % DAY;
    }
    emit startTimeChanged();
    saveState();
}

void Sema::setStartDate(const QVariant &value)
{
    {
        Lock lock(sequenceMutex);
        // Integer division drops the time of day: 3 days and 5 hours becomes 3 days. For an empty
        // value the result is not used.
        const qint64 day = value.toLongLong() / DAY * DAY;
        if (isEmptyValue(value) ? !startDate : (startDate && *startDate == day))
            return;
        resetSequence();
        if (isEmptyValue(value))
            startDate = boost::none;
        else
            startDate = day;
    }
    emit startDateChanged();
    saveState();
}

// The early return of both repetition setters. An equal value is compared
// with the slot-0 type's entry, which the comparison creates (as 0) when the
// table has entries but none for that type.
bool Sema::repetitionUnchanged(const QVariant &value)
{
    // Clearing counts as no change only when the table is empty for every type; with an entry for
    // another type the setter still goes through.
    if (isEmptyValue(value))
        return repetitionTimes.isEmpty();
    return !repetitionTimes.isEmpty() && repetitionTimes[slotType()] == value.toLongLong();
}

bool Sema::setRepetitionEntryLocked(const QVariant &value)
{
    if (isEmptyValue(value))
        repetitionTimes.remove(slotType());
    else
        repetitionTimes.insert(slotType(), value.toLongLong());
    return true;
}

void Sema::setRepetitionTime(const QVariant &value)
{
    {
        Lock lock(sequenceMutex);
        if (repetitionUnchanged(value))
            return;
        resetSequence();
        setRepetitionEntryLocked(value);
    }
    emit repetitionTimeChanged();
    saveState();
}

void Sema::changeRepetitionTimeWhenIsOff(const QVariant &repetitionTime)
{
    {
        Lock lock(sequenceMutex);
        if (repetitionUnchanged(repetitionTime))
            return;
        // Only the tick is stopped here; step, base and shown text stay, unlike after
        // resetSequence. The entry must be stored before calculateRepetitionTime, which checks the
        // stored value and may remove it.
        stopCyclic();
        setRepetitionEntryLocked(repetitionTime);
        calculateRepetitionTime();
    }
    emit repetitionTimeChanged();
}

QString Sema::startTimeString() const
{
    Lock lock(sequenceMutex);
    if (sequenceMode != SemaEnum::SEQUENCE_MODE_AUTO)
        return QString();
    if (!startTime)
        return QStringLiteral("--:--:--");
    return DateTime::displayCronoTime(*startTime, START_TIME_FORMAT, false);
}

QString Sema::repetitionTimeString() const
{
    Lock lock(sequenceMutex);
    if (sequenceMode != SemaEnum::SEQUENCE_MODE_AUTO)
        return QString();
    // value() gives 0 for a type without an entry, so a missing time and a stored 0 both show
    // dashes.
    const qint64 repetition = repetitionTimes.value(slotType());
    if (repetition == 0)
        return QStringLiteral("--:--");
    return DateTime::displayTime(repetition, repetition < HOUR ? SHORT_REPETITION_FORMAT : LONG_REPETITION_FORMAT);
}

int Sema::slotType() const
{
    return sequenceType.value(0);
}

void Sema::showInfo(const QString &text, int ms, const char *color)
{
    Utils::showInfoMessage(text, ms, QLatin1String(color));
}

void Sema::showNextStart()
{
    QString text;
    {
        Lock lock(sequenceMutex);
        // Both are needed: isActive() looks only at the step, which setIsOff can put at 0 without
        // setting a base.
        if (!isActive() || !m_base)
            return;
        char time[NEXT_START_WIDTH] = {};
        DateTime::timeFormatter(*m_base, time, NEXT_START_WIDTH, NEXT_START_FORMAT, false, false, 0, false,
                                nullptr);
        text = tr("Next start") + QStringLiteral(": ") + QString::fromLatin1(time).trimmed();
    }
    // Shown after the mutex is released, so that showing it cannot make a tick skip its round.
    showInfo(text, NEXT_START_MS, NEXT_START_COLOR);
}

void Sema::tavixDownloadStartingList(const QVariantList &listStartingList)
{
    if (Application *app = applicationPointer.data()) {
        if (TavixDevice *clock = app->tavixDevice())
            clock->setStartingList(QStringLiteral("13B059CE-DC0A-478A-8A41-89DBE423FAB1"),
                                   QStringLiteral("Dravo Starting list"), listStartingList, true);
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
