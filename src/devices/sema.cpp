#include "devices/sema.h"

#include "app/application.h"
#include "app/utils.h"
#include "devices/tavixdevice.h"
#include "race/cyclichandlerex.h"
#include "race/datetime.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

constexpr int CYCLIC_EVENT = 6;
constexpr uint NEXT_START_FORMAT = 0x4025;
constexpr int NEXT_START_WIDTH = 18;
constexpr int NEXT_START_MS = 3000;
constexpr const char *NEXT_START_COLOR = "#007743";
constexpr uint START_TIME_FORMAT = 0x25;
constexpr uint SHORT_REPETITION_FORMAT = 0x325;
constexpr uint LONG_REPETITION_FORMAT = 0x25;
constexpr qint64 HOUR = 180000000;

// A value that unsets a property: null or empty text.
bool isEmptyValue(const QVariant &value)
{
    return value.isNull() || value.toString().isEmpty();
}

QVariant toVariant(const boost::optional<qint64> &value)
{
    return value ? QVariant(qlonglong(*value)) : QVariant();
}

} // namespace

Sema::Sema(RunningRace *race, QObject *parent)
    : QObject(parent)
    , m_race(race)
{
    sequenceType.insert(0, SemaEnum::SEMA_SEQUENCE_ALPINE_SKI);
    configurationAlpineSki(SemaEnum::SEMA_SEQUENCE_ALPINE_SKI);
    configurationNordicSki(SemaEnum::SEMA_SEQUENCE_NORDIC_SKI);
    configurationRally(SemaEnum::SEMA_SEQUENCE_RALLY);
    configurationShakedown(SemaEnum::SEMA_SEQUENCE_SHAKEDOWN);
    configurationUpHillNoCountdown(SemaEnum::SEMA_SEQUENCE_UPHILL_NO_COUNTDOWN);
    configurationUpHillCountdown(SemaEnum::SEMA_SEQUENCE_UPHILL_COUNTDOWN);
}

Sema::~Sema() = default;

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

void Sema::resetSequence(bool tellClock)
{
    Lock lock(sequenceMutex);
    if (Application *app = applicationPointer.data()) {
        if (CyclicHandlerEx *handler = app->cyclicHandler())
            handler->stopCyclicEvent(CYCLIC_EVENT);
    }
    m_sequenceStatus = false;
    m_isActive = false;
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
    m_race->saveValue(QStringLiteral("SemaIsActive"), m_sequenceStatus ? QStringLiteral("1") : QStringLiteral("0"));
    m_race->saveValue(QStringLiteral("SemaIsOff"), m_isOff ? QStringLiteral("1") : QStringLiteral("0"));
}

void Sema::setIsOff(bool off)
{
    {
        Lock lock(sequenceMutex);
        if (m_isOff == off)
            return;
        m_isOff = off;
        if (off && sequenceMode == SemaEnum::SEQUENCE_MODE_MANUAL) {
            currentStep = 0;
            m_sequenceStatus = true;
        }
    }
    if (off) {
        if (Application *app = applicationPointer.data()) {
            if (TavixDevice *clock = app->tavixDevice())
                clock->pauseSequence();
        }
    }
    emit isOffChanged();
    saveState();
}

void Sema::setSemaOff()
{
    m_bibFrozen = false;
    if (!m_isOff.exchange(true))
        emit isOffChanged();
}

bool Sema::sequenceStatus() const
{
    return m_sequenceStatus;
}

void Sema::setSequenceStatus(bool running)
{
    {
        Lock lock(sequenceMutex);
        if (m_sequenceStatus == running)
            return;
        if (running)
            startAutoSequence();
        else
            resetSequence();
    }
    emit sequenceStatusChanged();
    saveState();
}

SemaEnum::SemaSequenceMode Sema::getSequenceMode() const
{
    Lock lock(sequenceMutex);
    return SemaEnum::SemaSequenceMode(sequenceMode);
}

void Sema::setSequenceMode(SemaEnum::SemaSequenceMode mode)
{
    {
        Lock lock(sequenceMutex);
        if (sequenceMode == mode)
            return;
        resetSequence();
        sequenceMode = mode;
    }
    emit sequenceModeChanged();
    saveState();
}

void Sema::setSemaTabType(SemaEnum::SemaTabType type)
{
    if (semaTabType == type)
        return;
    semaTabType = type;
    emit semaTabTypeChanged();
}

void Sema::setSetTimeFalseStart(qlonglong ticks)
{
    if (setTimeFalseStart.exchange(ticks) != ticks)
        emit setTimeFalseStartChanged();
}

void Sema::setOffMode(SemaEnum::SemaOffMode mode)
{
    if (offMode == mode)
        return;
    offMode = mode;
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
    const auto entry = repetitionTimes.constFind(sequenceType.value(0));
    return entry == repetitionTimes.constEnd() ? QVariant() : QVariant(qlonglong(*entry));
}

void Sema::setStartTime(const QVariant &value)
{
    {
        Lock lock(sequenceMutex);
        if (isEmptyValue(value) ? !startTime : (startTime && *startTime == value.toLongLong() % DateTime::QH24))
            return;
        resetSequence();
        if (isEmptyValue(value))
            startTime = boost::none;
        else
            startTime = value.toLongLong() % DateTime::QH24;
    }
    emit startTimeChanged();
    saveState();
}

void Sema::setStartDate(const QVariant &value)
{
    {
        Lock lock(sequenceMutex);
        const qint64 day = value.toLongLong() / DateTime::QH24 * DateTime::QH24;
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

void Sema::setRepetitionTime(const QVariant &value)
{
    {
        Lock lock(sequenceMutex);
        const int type = sequenceType.value(0);
        if (isEmptyValue(value) ? repetitionTimes.isEmpty()
                                : (!repetitionTimes.isEmpty() && repetitionTimes[type] == value.toLongLong()))
            return;
        resetSequence();
        if (isEmptyValue(value))
            repetitionTimes.remove(type);
        else
            repetitionTimes.insert(type, value.toLongLong());
    }
    emit repetitionTimeChanged();
    saveState();
}

void Sema::changeRepetitionTimeWhenIsOff(const QVariant &repetitionTime)
{
    {
        Lock lock(sequenceMutex);
        const int type = sequenceType.value(0);
        if (isEmptyValue(repetitionTime)
                ? repetitionTimes.isEmpty()
                : (!repetitionTimes.isEmpty() && repetitionTimes[type] == repetitionTime.toLongLong()))
            return;
        if (Application *app = applicationPointer.data()) {
            if (CyclicHandlerEx *handler = app->cyclicHandler())
                handler->stopCyclicEvent(CYCLIC_EVENT);
        }
        if (isEmptyValue(repetitionTime))
            repetitionTimes.remove(type);
        else
            repetitionTimes.insert(type, repetitionTime.toLongLong());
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
    const qint64 repetition = repetitionTimes.value(sequenceType.value(0));
    if (repetition == 0)
        return QStringLiteral("--:--");
    return DateTime::displayTime(repetition, repetition < HOUR ? SHORT_REPETITION_FORMAT : LONG_REPETITION_FORMAT);
}

void Sema::showNextStart()
{
    if (!m_sequenceStatus || !nextStart)
        return;
    char time[NEXT_START_WIDTH] = {};
    DateTime::timeFormatter(*nextStart, time, NEXT_START_WIDTH, NEXT_START_FORMAT, false, false, 0, false, nullptr);
    Utils::showInfoMessage(tr("Next start") + QStringLiteral(": ") + QString::fromLatin1(time).trimmed(),
                           NEXT_START_MS, QLatin1String(NEXT_START_COLOR));
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
