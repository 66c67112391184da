#pragma once
// The start light of the open race: its sequences (the interval table keyed
// by step index, then sequence type; a sequence is the run of steps 0, 1, ...
// of one type and ends at the first missing index), the list of sequences
// to run (slot 0 runs), the repetition time per type, the operating mode and
// the settings the race parameters keep.
//
// Thread rules: QML edits on the GUI thread, the race parameters on the
// thread that loads them, program workers and the cyclic task from their own
// threads. The tables, mode, base and current step are guarded by
// sequenceMutex (recursive); the display text, displayed colour and
// numOfPixels by the text mutex. Lock order: sequence, then text. The
// false-start settings, which the intake reads on its thread, are atomic.

#include "entities/entityptr.h"
#include "entities/semaenum.h"
#include "race/semainterval.h"

#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QPair>
#include <QVariant>
#include <QVariantList>
#include <QVector>

#include <boost/optional.hpp>

#include <atomic>
#include <mutex>

namespace Wenlo {
namespace Vek3 {
namespace Entities {
class Event;
} // namespace Entities
namespace UI {

class RunningRace;

class Sema : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isOff READ isOff WRITE setIsOff NOTIFY isOffChanged)
    Q_PROPERTY(bool sequenceStatus READ sequenceStatus WRITE setSequenceStatus NOTIFY sequenceStatusChanged)
    Q_PROPERTY(Wenlo::Vek3::UI::SemaEnum::SemaSequenceMode sequenceMode READ getSequenceMode WRITE setSequenceMode
                   NOTIFY sequenceModeChanged)
    Q_PROPERTY(Wenlo::Vek3::UI::SemaEnum::SemaTabType semaTabType READ getSemaTabType WRITE setSemaTabType NOTIFY
                   semaTabTypeChanged)
    Q_PROPERTY(qlonglong setTimeFalseStart READ getSetTimeFalseStart WRITE setSetTimeFalseStart NOTIFY
                   setTimeFalseStartChanged)
    Q_PROPERTY(qlonglong legalTimeFalseStart READ getLegalTimeFalseStart WRITE setLegalTimeFalseStart)
    Q_PROPERTY(uint logicalChannelFalseStart READ getLogicalChannelFalseStart WRITE setLogicalChannelFalseStart)
    Q_PROPERTY(uint logicalChannelBlueFalseStart READ getLogicalChannelBlueFalseStart WRITE
                   setLogicalChannelBlueFalseStart)
    Q_PROPERTY(bool isCheckFalseStart READ getIsCheckFalseStart WRITE setIsCheckFalseStart)
    Q_PROPERTY(bool isGenerateStart MEMBER isGenerateStart)
    Q_PROPERTY(bool isSkipOutOfWindow MEMBER isSkipOutOfWindow)
    Q_PROPERTY(bool isRestartWithNextMinute MEMBER isRestartWithNextMinute)
    Q_PROPERTY(bool isInternalSound MEMBER isInternalSound)
    Q_PROPERTY(Wenlo::Vek3::UI::SemaEnum::SemaOffMode offMode READ getOffMode WRITE setOffMode NOTIFY offModeChanged)
    Q_PROPERTY(QVariant startTime READ getStartTime WRITE setStartTime NOTIFY startTimeChanged)
    Q_PROPERTY(QVariant startDate READ getStartDate WRITE setStartDate NOTIFY startDateChanged)
    Q_PROPERTY(QVariant repetitionTime READ getRepetitionTime WRITE setRepetitionTime NOTIFY repetitionTimeChanged)
    Q_PROPERTY(QString startTimeString READ startTimeString NOTIFY startTimeChanged)
    Q_PROPERTY(QString repetitionTimeString READ repetitionTimeString NOTIFY repetitionTimeChanged)
    Q_PROPERTY(int numOfPixels READ numOfPixels NOTIFY numOfPixelsChanged)
public:
    // The race parameters store them, so they live below the start light.
    using Interval = SemaInterval;
    using IntervalKey = SemaIntervalKey;

    explicit Sema(RunningRace *race = nullptr, QObject *parent = nullptr);
    ~Sema() override;

    RunningRace *race() const { return m_race; }

    // The start check takes no input yet: always 0.
    int checkStartEvent(const Entities::EntityPtr<Entities::Event> &) const { return 0; }
    // The lamp text and colour (SemaEnum::SemaColor) the programs show.
    QPair<QString, int> getSemaTime() const;
    void setSemaTime(const QString &text, int color);

    // --- properties
    bool isOff() const { return m_isOff; }
    void setIsOff(bool off);
    bool sequenceStatus() const;
    void setSequenceStatus(bool running);
    SemaEnum::SemaSequenceMode getSequenceMode() const;
    void setSequenceMode(SemaEnum::SemaSequenceMode mode);
    SemaEnum::SemaTabType getSemaTabType() const { return SemaEnum::SemaTabType(semaTabType); }
    void setSemaTabType(SemaEnum::SemaTabType type);
    qlonglong getSetTimeFalseStart() const { return setTimeFalseStart; }
    void setSetTimeFalseStart(qlonglong ticks);
    qlonglong getLegalTimeFalseStart() const { return legalTimeFalseStart; }
    void setLegalTimeFalseStart(qlonglong ticks) { legalTimeFalseStart = ticks; }
    uint getLogicalChannelFalseStart() const { return uint(logicalChannelFalseStart.load()); }
    void setLogicalChannelFalseStart(uint channel) { logicalChannelFalseStart = int(channel); }
    uint getLogicalChannelBlueFalseStart() const { return uint(logicalChannelBlueFalseStart.load()); }
    void setLogicalChannelBlueFalseStart(uint channel) { logicalChannelBlueFalseStart = int(channel); }
    bool getIsCheckFalseStart() const { return isCheckFalseStart; }
    void setIsCheckFalseStart(bool check) { isCheckFalseStart = check; }
    SemaEnum::SemaOffMode getOffMode() const { return SemaEnum::SemaOffMode(offMode); }
    void setOffMode(SemaEnum::SemaOffMode mode);
    QVariant getStartTime() const;
    void setStartTime(const QVariant &value);
    QVariant getStartDate() const;
    void setStartDate(const QVariant &value);
    // The slot-0 type's entry; invalid when it has none.
    QVariant getRepetitionTime() const;
    void setRepetitionTime(const QVariant &value);
    QString startTimeString() const;
    QString repetitionTimeString() const;
    int numOfPixels() const;

    // --- QML operations, in the order QML meets them
    Q_INVOKABLE void setSemaOff();
    Q_INVOKABLE void changePause() { setIsOff(!m_isOff); }
    Q_INVOKABLE void lock() { sequenceMutex.lock(); }
    Q_INVOKABLE void unlock() { sequenceMutex.unlock(); }
    // A missing slot is created with type 0.
    Q_INVOKABLE Wenlo::Vek3::UI::SemaEnum::SemaSequenceType getSequenceType(int index);
    Q_INVOKABLE void setSequenceType(int index, Wenlo::Vek3::UI::SemaEnum::SemaSequenceType value);
    Q_INVOKABLE void clearSequenceType();
    Q_INVOKABLE QVariantList getListSequenceType() const;
    Q_INVOKABLE QString getStringListSequenceType() const;
    Q_INVOKABLE QString getStringSequenceType(int sequence) const;
    Q_INVOKABLE QString getIdSequenceType(int sequence) const;
    // A missing step reads as all zero and is not created.
    Q_INVOKABLE Wenlo::Vek3::UI::SemaInterval getInterval(int index,
                                                           Wenlo::Vek3::UI::SemaEnum::SemaSequenceType sequence) const;
    Q_INVOKABLE void setInterval(int index, Wenlo::Vek3::UI::SemaEnum::SemaSequenceType sequence,
                                 const Wenlo::Vek3::UI::SemaInterval &value);
    Q_INVOKABLE qlonglong getIntervalTime(int index, Wenlo::Vek3::UI::SemaEnum::SemaSequenceType sequence) const;
    Q_INVOKABLE int getIntervalColor(int index, Wenlo::Vek3::UI::SemaEnum::SemaSequenceType sequence) const;
    Q_INVOKABLE int getIntervalSound(int index, Wenlo::Vek3::UI::SemaEnum::SemaSequenceType sequence) const;
    Q_INVOKABLE bool getIntervalIsFalseStartWindow(int index,
                                                   Wenlo::Vek3::UI::SemaEnum::SemaSequenceType sequence) const;
    Q_INVOKABLE void setIntervalTime(int index, Wenlo::Vek3::UI::SemaEnum::SemaSequenceType sequence, qlonglong value);
    Q_INVOKABLE void setIntervalColor(int index, Wenlo::Vek3::UI::SemaEnum::SemaSequenceType sequence, int value);
    Q_INVOKABLE void setIntervalSound(int index, Wenlo::Vek3::UI::SemaEnum::SemaSequenceType sequence, int value);
    Q_INVOKABLE void setIntervalIsFalseStartWindow(int index, Wenlo::Vek3::UI::SemaEnum::SemaSequenceType sequence,
                                                   bool value);
    Q_INVOKABLE QVariantList getListIntervalTime(Wenlo::Vek3::UI::SemaEnum::SemaSequenceType sequence) const;
    Q_INVOKABLE QVariantList getListIntervalColor(Wenlo::Vek3::UI::SemaEnum::SemaSequenceType sequence) const;
    Q_INVOKABLE QVariantList getListIntervalSound(Wenlo::Vek3::UI::SemaEnum::SemaSequenceType sequence) const;
    Q_INVOKABLE QVariantList
    getListIntervalIsFalseStartWindow(Wenlo::Vek3::UI::SemaEnum::SemaSequenceType sequence) const;
    Q_INVOKABLE void resetListInterval(Wenlo::Vek3::UI::SemaEnum::SemaSequenceType sequence);
    // The stored repetition time goes in without a reset and without saving.
    Q_INVOKABLE void changeRepetitionTimeWhenIsOff(const QVariant &repetitionTime);
    Q_INVOKABLE void changeRepetitionTimeWhenIsOff() { changeRepetitionTimeWhenIsOff(QVariant()); }
    // The sequence menu: announced only.
    Q_INVOKABLE void modifyAutoSequence() { emit sequenceMenuRequested(); }
    // The operator's activation of the light: noted only, no sequence runs.
    Q_INVOKABLE void setActivationTime() { m_hasActivationTime = true; }
    // The preset's steps under the type given (named sequenceMode where
    // declared); steps beyond the preset stay.
    Q_INVOKABLE void configurationAlpineSki(int sequenceMode);
    Q_INVOKABLE void configurationNordicSki(int sequenceMode);
    Q_INVOKABLE void configurationRally(int sequenceMode);
    Q_INVOKABLE void configurationShakedown(int sequenceMode);
    Q_INVOKABLE void configurationUpHillNoCountdown(int sequenceMode);
    Q_INVOKABLE void configurationUpHillCountdown(int sequenceMode);

    // The steps of one type in step order.
    QList<SemaInterval> getIntervals(SemaEnum::SemaSequenceType sequence) const;

    bool isActive() const { return m_isActive; }
    void activate(bool active, bool isOff)
    {
        m_isActive = active;
        if (m_isOff.exchange(isOff) != isOff)
            emit isOffChanged();
    }
    // The bib of an automatic start, stored by the service worker.
    void confirmBib(unsigned bib) { m_confirmedBib = bib; }
    bool hasActivationTime() const { return m_hasActivationTime; }
    void clearActivationTime() { m_hasActivationTime = false; }
    // Marks the sequence running and the light on; no lamp is driven.
    void startAutoSequence()
    {
        m_sequenceStatus = true;
        if (m_isOff.exchange(false))
            emit isOffChanged();
    }
    // Switches the light's output off at time (ticks): announced only.
    void outputOff(qint64 time) { emit outputSwitchedOff(time); }
    // All lamps off and the shown colour cleared.
    void resetLights() { setSemaTime(QString(), 0); }
    // Sets the sequence running from its first step with the light on.
    void startFromFirstStep()
    {
        currentStep = 0;
        startAutoSequence();
    }
    // The time of the current step; 0 when the table has no such step.
    qint64 currentStepTime() const
    {
        return currentStep >= 0 && currentStep < stepTimes.size() ? stepTimes.at(currentStep) : 0;
    }
    // The closing operations after a (re)start: the lamp text refresh (no
    // runner yet, so nothing) and the next start on the information bar.
    void refreshDisplay() {}
    void showNextStart();
    // Held around the sequence operations and QML edits.
    mutable std::recursive_mutex sequenceMutex;
    unsigned confirmedBib() const { return m_confirmedBib; }

    // Registers the sequence's cyclic callback again: no sequence runs
    // cyclically yet, so nothing to register.
    void startSequenceCyclic() {}

    int sequenceMode = SemaEnum::SEQUENCE_MODE_MANUAL;
    int semaTabType = SemaEnum::TAB_BEEPER_NO_TAB;
    // The false-start check, read by the intake's thread.
    std::atomic<qint64> setTimeFalseStart{0};
    std::atomic<qint64> legalTimeFalseStart{0};
    std::atomic<int> logicalChannelFalseStart{1};
    std::atomic<int> logicalChannelBlueFalseStart{65531};
    std::atomic<bool> isCheckFalseStart{false};
    bool isGenerateStart = false;
    int offMode = SemaEnum::SEMA_OFF_MODE_OFF;
    // Slot to type; slot 0 runs.
    QMap<int, int> sequenceType;
    QMap<IntervalKey, Interval> intervals;
    // Type to repetition time in ticks.
    QMap<int, qint64> repetitionTimes;
    boost::optional<qint64> startTime;
    boost::optional<qint64> startDate;
    bool isSkipOutOfWindow = false;
    bool isRestartWithNextMinute = true;
    bool isInternalSound = true;
    // The running sequence as the operator's key restarts it: the step
    // times of its type (empty: no table), the current step, the next
    // start (step time 0) and the repetition time of the first step.
    QVector<qint64> stepTimes;
    int currentStep = 0;
    boost::optional<qint64> nextStart;
    qint64 firstStepRepetition = 0;

signals:
    void isOffChanged();
    void sequenceStatusChanged();
    void sequenceModeChanged();
    void semaTabTypeChanged();
    void frequencyChanged();
    void offModeChanged();
    void startTimeChanged();
    void startDateChanged();
    void repetitionTimeChanged();
    void numOfPixelsChanged();
    void setTimeFalseStartChanged();
    // The start clock's device-status signals, declared alike; nothing
    // emits them on the start light.
    void statusChanged(bool newStatus);
    void someError(QString err);
    void someMessage(QString msg);
    void ipAddressChanged();
    void semaStatus1(QString isActive, QString timeOfDay, QString isRunning, QString color, QString pixels,
                     QString time);
    void semaStatus2(QString isSynchronized, bool isGPSEnabled, QString isGPSValid, QString gpsSynchedStatus,
                     QString isGPSSynchedByCountinuos, QString gpsNumSatellites);
    void semaStatus3(bool isWifiEnabled, QString wifiSignalLevel, QString batteryPerc, QString isExtSupplyValid,
                     QString isLowBattery);
    void eventReceived(QString phisicalChannel, QString time, QString date, bool isAuto, int bibNumber);
    void calibrationReceived(QString message, QString duration, QString remaining);
    void versionNumber(QString version);
    void isWifiEnabled(bool enabled);
    void wifiScanResultsDone(QVariantList list);
    void settings1Received(QVariant language, QVariant dateFormat, QVariant timeFormat, QVariant visualizationMode,
                           QVariant isHighContrast, QVariant isTapHandlerEnabled, QVariant isShowTimeOfDay,
                           QVariant isCheckFalseStart);
    void settings2Received(QVariant isGenerateStart, QVariant offMode, QVariant isSkipOutOfWindow,
                           QVariant isRestartWithNextMinute, QVariant delayFalseStart);
    void settings3Received(QVariant outputSoundVolume, QVariant displayboardMode, QVariant powerSaveTime,
                           QVariant ambientLightEnabled, QVariant brightness, QVariant brightnessMode);
    void currentSequenceName(QString sequenceName);
    void currentSequenceId(QString sequenceId);
    void isGPSEnabled(bool enabled);
    void gpsSynchMode(int syncMode);
    void gpsTimeZoneShift(int timeZoneShift);
    void lastMinRepetitionTimeChanged();
    void sequenceMenuRequested();
    void outputSwitchedOff(qint64 time);

private:
    using Step = SemaInterval;
    void writePreset(int type, const QVector<Step> &steps);
    template <typename Field>
    QVariantList listOf(SemaEnum::SemaSequenceType sequence, Field field) const;
    template <typename Apply>
    void editInterval(int index, SemaEnum::SemaSequenceType sequence, Apply apply);
    // Stops the running sequence and clears what it shows; the start clock
    // is told unless tellClock is false.
    void resetSequence(bool tellClock = true);
    void saveState();
    bool setNumOfPixelsLocked(int value);

    RunningRace *const m_race;
    std::atomic<bool> m_isOff{true};
    std::atomic<bool> m_isActive{false};
    std::atomic<bool> m_sequenceStatus{false};
    std::atomic<unsigned> m_confirmedBib{0};
    std::atomic<bool> m_hasActivationTime{false};
    mutable std::mutex m_textMutex;
    QString m_displayText;
    int m_displayColor = SemaEnum::NO_SEMA_COLOR;
    int m_numOfPixels = 0;
    bool m_bibFrozen = false;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

Q_DECLARE_METATYPE(Wenlo::Vek3::UI::SemaInterval)
