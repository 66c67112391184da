#pragma once
// The start light of the open race: its sequences (the interval table keyed
// by step index, then sequence type; a sequence is the run of steps 0, 1, ...
// of one type and ends at the first missing index), the list of sequences
// to run (slot 0 runs), the repetition time per type, the operating mode and
// the settings the race parameters keep.
//
// Running: while a sequence is active, sequenceTick runs every 100 ms on a
// cyclic task (identifier 6). A step's lamp output is armed up to 0.2 s
// ahead with the step's own instant; its tone, colour and pixel count follow
// in the first tick at or after it. Where the base lies is the mode's:
// MANUAL from an activation, AUTO on the start-time grid, AUTOSTART on the
// next competitor's scheduled start.
//
// Thread rules: QML edits on the GUI thread, the race parameters on the
// thread that loads them, program workers and the cyclic task from their own
// threads. The tables, mode, base, current step and run state are guarded by
// sequenceMutex (recursive), which a tick holds throughout (a tick that
// finds it held skips its round: the setters stop the tick's event under
// it, and a stop waits for a tick under way); the lamp
// bookkeeping by the lamp mutex; the display text, displayed colour and
// numOfPixels by the text mutex. Lock order: sequence, lamp, text. The
// false-start settings, which the intake reads on its thread, the light
// switch and the active flag are atomic.

#include "entities/entityptr.h"
#include "entities/semaenum.h"
#include "race/semainterval.h"

#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <QVector>

#include <boost/optional.hpp>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

class QQuickItem;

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
    Q_PROPERTY(bool isGenerateStart READ getIsGenerateStart WRITE setIsGenerateStart)
    Q_PROPERTY(bool isSkipOutOfWindow MEMBER isSkipOutOfWindow)
    Q_PROPERTY(bool isRestartWithNextMinute READ getIsRestartWithNextMinute WRITE setIsRestartWithNextMinute)
    Q_PROPERTY(bool isInternalSound READ getIsInternalSound WRITE setIsInternalSound)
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

    // The start check of a program's start input (semastartcheck.cpp):
    // judged against the running sequence, or against the two lanes'
    // false-start limits; printed and shown. True when the light took the
    // input (stored it, or as a skip): the program then leaves it.
    bool checkStartEvent(const Entities::EntityPtr<Entities::Event> &event);
    // The check itself for bib and run; start: the run's start when the
    // caller knows it; the two reactions receive 0 in the dragster
    // configuration.
    bool printStartCheck(const Entities::EntityPtr<Entities::Event> &event, const boost::optional<unsigned> &bib,
                         int run, const Entities::EntityPtr<Entities::Event> *start = nullptr,
                         boost::optional<qint64> *reactionA = nullptr, boost::optional<qint64> *reactionB = nullptr);
    void soundFalseStart();
    // The competitor the program starts next (his run is kept too); none
    // when the program reports nobody.
    boost::optional<unsigned> getNextBib();
    // The refresh of the display text and the board, once a second
    // (semadisplay.cpp); now rounded to the second.
    void updateDisplay(qint64 now);
    // Returns once no generated-start job of this light runs or waits.
    void waitForGeneratedStarts();
    // The lamp text and colour (SemaEnum::SemaColor) the programs show.
    QPair<QString, int> getSemaTime() const;
    // Text and colour in one step, as a running sequence leaves them.
    void setSemaTime(const QString &text, int color);
    void setSemaText(const QString &text);
    // Colours 5 and 6 count the pixels down from 5; the others clear them.
    void setDisplayColor(int color);

    // --- the runner
    // The cyclic callback; the argument is the task's slot.
    void sequenceTick(unsigned slot = 0);
    // Allocates the 100 ms cyclic event without stopping the previous one.
    void armSequenceCyclic();
    void switchOn();
    // All lamps off at time (ticks; 0 now); at 0 also the shown colour.
    void resetLights(qint64 time = 0);
    void outputOff(qint64 time);
    // The external light on serial output 2.
    void sendSerialLights(bool a1, bool a2, bool a3, bool a4);
    // Whether a bib is stored for the next start.
    bool updateBibNumber();
    void confirmBib(unsigned bib);
    void sendSequenceToStartClock();
    void sendStartSequenceToStartClock();
    // Text for the start clock's display, framed TAB, ESC, text, STX.
    void sendTextToStartClock(const QString &text);
    // Where the runner's short pauses go (milliseconds; 0 a yield while a
    // step's instant is a few ms away). A test or benchmark on a stepped
    // clock steps it here.
    void setPause(std::function<void(int)> pause);

    // --- starting
    // Arms the sequence for the current mode at time (none: now).
    void startAutoSequence(const boost::optional<qint64> &time = boost::none);
    // Activates a manual sequence at instant.
    void setStartReference(qint64 instant);
    void applyActivation();
    void syncAutoStart(qint64 now);
    void showNextStart();
    void restoreState(bool active, bool off);
    // The activation request the operator's lamp key leaves pending.
    bool hasActivationTime() const;
    void clearActivationTime();
    // Moves the start time to the next whole minute after now less the
    // first step's time and arms the sequence there.
    void restartWithNextMinute(qint64 now);
    // The sequence base (start instant of the current run); none when unset.
    boost::optional<qint64> sequenceBase() const;
    // The current step; none while the sequence is inactive.
    boost::optional<int> currentStep() const;
    // The last minimum repetition time worked out (ticks); none before one is.
    boost::optional<qint64> lastMinRepetitionTime() const;
    bool isActive() const { return m_step.load() >= 0; }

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
    bool getIsGenerateStart() const { return isGenerateStart; }
    void setIsGenerateStart(bool value) { isGenerateStart = value; }
    bool getIsRestartWithNextMinute() const { return isRestartWithNextMinute; }
    void setIsRestartWithNextMinute(bool value) { isRestartWithNextMinute = value; }
    bool getIsInternalSound() const { return isInternalSound; }
    void setIsInternalSound(bool value) { isInternalSound = value; }
    SemaEnum::SemaOffMode getOffMode() const { return SemaEnum::SemaOffMode(offMode.load()); }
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
    // Stops the cyclic event and allocates it again.
    Q_INVOKABLE void startSequenceCyclic();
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
    // The key menu of the automatic modes, while an activation is pending:
    // blocks in a local event loop until the operator leaves it, or the
    // application or the race closes.
    Q_INVOKABLE void modifyAutoSequence();
    Q_INVOKABLE void setActivationTime();
    // True for an empty value, the stored date, or a date not before today;
    // else the operator is asked.
    Q_INVOKABLE bool checkStartDate(const QVariant &value);
    // AUTO: the first to last step of the slot-0 type, plus a second unless
    // the last step is a silent end marker; 0 in the other modes.
    Q_INVOKABLE qlonglong getMinRepetitionTime();
    // AUTO: a repetition time of 0 or below the minimum is refused and removed.
    Q_INVOKABLE void calculateRepetitionTime();
    // The preset's steps under the type given (named sequenceMode where
    // declared); steps beyond the preset stay.
    Q_INVOKABLE void configurationAlpineSki(int sequenceMode);
    Q_INVOKABLE void configurationNordicSki(int sequenceMode);
    Q_INVOKABLE void configurationRally(int sequenceMode);
    Q_INVOKABLE void configurationShakedown(int sequenceMode);
    Q_INVOKABLE void configurationUpHillNoCountdown(int sequenceMode);
    Q_INVOKABLE void configurationUpHillCountdown(int sequenceMode);
    Q_INVOKABLE void tavixDownloadStartingList(const QVariantList &listStartingList);

    // The menu's box, made by mainItem's "addSemaBox" on the GUI thread and
    // kept by C++; null when the window has none.
    QObject *addSemaBox();
    // Shows the five lines (F1 to F5) on the box, queued.
    static void showSemaBox(QObject *box, const QVariant &repetition, const QVariant &time, const QVariant &sequence,
                            const QVariant &onOff, const QVariant &quit);

    // The steps of one type in step order.
    QList<SemaInterval> getIntervals(SemaEnum::SemaSequenceType sequence) const;

    // Held around the sequence operations and QML edits.
    mutable std::recursive_mutex sequenceMutex;

    std::atomic<int> sequenceMode = SemaEnum::SEQUENCE_MODE_MANUAL;
    int semaTabType = SemaEnum::TAB_BEEPER_NO_TAB;
    // The false-start check, read by the intake's thread.
    std::atomic<qint64> setTimeFalseStart{0};
    std::atomic<qint64> legalTimeFalseStart{0};
    std::atomic<int> logicalChannelFalseStart{1};
    std::atomic<int> logicalChannelBlueFalseStart{65531};
    std::atomic<bool> isCheckFalseStart{false};
    std::atomic<bool> isGenerateStart{false};
    std::atomic<int> offMode{SemaEnum::SEMA_OFF_MODE_OFF};
    // Slot to type; slot 0 runs.
    QMap<int, int> sequenceType;
    QMap<IntervalKey, Interval> intervals;
    // Type to repetition time in ticks.
    QMap<int, qint64> repetitionTimes;
    boost::optional<qint64> startTime;
    boost::optional<qint64> startDate;
    bool isSkipOutOfWindow = false;
    std::atomic<bool> isRestartWithNextMinute{true};
    std::atomic<bool> isInternalSound{true};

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
    // A generated-start job of a step ended (on the pool thread).
    void generatedStartHandled();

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
    void clearPixels();

    // The runner, under the sequence mutex.
    boost::optional<SemaInterval> stepAt(int index) const;
    int slotType() const;
    void runSteps(qint64 &now0, qint64 &now);
    void endOfSequence(qint64 now);
    void applyOffMode(int mode, qint64 now, bool forced = false);
    void refreshRule(qint64 now);
    void lampCommand(int color, qint64 instant);
    void playTone(int sound);
    void postEndMessage();
    void stopCyclic();
    void allocateCyclic();
    void arm(int step = 0);
    void armedTick();
    void pause(int ms);
    // Lamp commands, each under the lamp mutex.
    void setRed(qint64 time);
    void setGreen(qint64 time);
    void setYellow(qint64 time);
    void setPixel(qint64 time, bool yellow = false);
    void setGreenOff(qint64 time);
    void setYellowOff(qint64 time);
    void finishPixelFlashes();
    void trigger(qint64 time, int first, int second);
    boost::optional<qint64> getNextStartTime() const;
    // The board (semadisplay.cpp): the countdown area cleared with font, the
    // labels drawn again when the application asks, the competitor line.
    void redrawBoardLabels();
    void clearBoardArea(uint font = 128);
    void drawBoardLabels();
    void clearLineBuffers();
    void writeCompetitorLine(bool graphic, int size);
    // The generated start (semaeventjob.cpp): the tick hands a snapshot of
    // what the job reads to the global pool.
    void startGeneratedStartJob(bool firstPass, int step);
    // What the job reads, taken by the tick under the sequence mutex.
    struct GeneratedStartSnapshot
    {
        bool firstPass = false;
        boost::optional<SemaInterval> step;
        boost::optional<SemaInterval> previous;
        bool generate = false;
        qint64 base = 0;
        boost::optional<unsigned> bib;
        boost::optional<int> run;
    };
    void runGeneratedStartJob(const GeneratedStartSnapshot &snapshot);
    void generateStart(const GeneratedStartSnapshot &snapshot);
    // The start check's parts (semastartcheck.cpp).
    bool checkSequence(const Entities::EntityPtr<Entities::Event> &event, const boost::optional<unsigned> &bib,
                       int run);
    bool checkLanes(const Entities::EntityPtr<Entities::Event> &event, int run,
                    const Entities::EntityPtr<Entities::Event> *start, boost::optional<qint64> *reactionA,
                    boost::optional<qint64> *reactionB);
    void showInfo(const QString &text, int ms, const char *color);
    void setOffAndSave();
    void switchOffForAuto();
    bool setRepetitionEntryLocked(const QVariant &value);
    bool repetitionUnchanged(const QVariant &value);

    RunningRace *const m_race;
    std::atomic<bool> m_isOff{true};
    // The current step; -1 while the sequence is inactive.
    std::atomic<int> m_step{-1};
    mutable std::mutex m_textMutex;
    QString m_displayText;
    int m_displayColor = SemaEnum::NO_SEMA_COLOR;
    int m_numOfPixels = 0;
    std::atomic<bool> m_bibFrozen{false};

    // Run state (sequence mutex).
    boost::optional<qint64> m_base;
    boost::optional<qint64> m_lastRefresh;
    boost::optional<qint64> m_lastBlink;
    bool m_blinkPhase = false;
    boost::optional<int> m_lastOffMode;
    boost::optional<qint64> m_lastCommanded;
    qint64 m_lastTextInstant = 0;
    bool m_sequenceText = false;
    boost::optional<qint64> m_activation;
    boost::optional<qint64> m_lastMinRepetition;
    boost::optional<unsigned> m_nextBib;
    boost::optional<int> m_nextRun;
    QString m_bibText;
    QString m_sentSequenceId;

    // Lamp bookkeeping (lamp mutex).
    std::recursive_mutex m_lampMutex;
    quint8 m_red = 0;
    quint8 m_green = 0;
    quint8 m_yellow = 0;
    int m_pixelCounter = 0;
    bool m_pendingPulse = false;

    std::function<void(int)> m_pause;
    // The window's "mainItem", found once (GUI thread only).
    QPointer<QQuickItem> m_mainItem;

    // The start check: each lane's false-start reference (sequence mutex).
    boost::optional<qint64> m_laneReference[2];
    // The check and the generated-start job of a competitor run one at a
    // time; an early crossing the check let the program store counts as the
    // competitor's start for the job.
    std::mutex m_generationMutex;
    struct EarlyStart
    {
        unsigned bib = 0;
        int run = 0;
        qint64 base = 0;
    };
    boost::optional<EarlyStart> m_earlyStart;
    std::mutex m_jobsMutex;
    std::condition_variable m_jobsDone;
    int m_pendingJobs = 0;

    // The board: the competitor line being built, the last one written, and
    // whether the light cleared the board (sequence mutex).
    QString m_competitorLine;
    QString m_lastCompetitorLine;
    bool m_boardCleared = true;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo

Q_DECLARE_METATYPE(Wenlo::Vek3::UI::SemaInterval)
