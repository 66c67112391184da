#pragma once
// The simple-stopwatch program of the open race ("prgSimpleStopwatch",
// configuration codes "SS_..."): its race parameters as properties, the nine
// sport presets and the configuration header, its one worker
// (SimpleStopwatchThread) on its own thread, the 100 ms poll of the lap hold
// timer and the start light for the page, and the page's edit permissions.
//
// The running time counts from the worker's events; the boards read state,
// currentStartTime and timeOffset.
//
// Thread rules: the object lives on the GUI thread; QML, the race, init,
// closeThreads and the slots run there. The settings are atomic: the worker,
// the intake, the serial and board threads and the cyclic tasks read them from
// their threads. pollSema and the running-time refreshes run on cyclic task
// threads (their signals reach QML queued); pollSema alone uses the poll cache
// between two inits, which empty it under its lock. getLastEvent and
// getCurrentEvent copy the worker's events under its event lock, from any
// thread. worker is set by init and cleared by closeThreads, on the GUI thread;
// the cyclic event that reads it is stopped before it goes. The hippodrome
// sequences are replaced whole under their lock on the GUI thread; the
// intake reads them, the chosen index and its stop, from its thread, as one
// state (currentHippodromeCourse).

#include "entities/entityptr.h"
#include "entities/event.h"
#include "entities/ssenum.h"
#include "programs/simplestopwatch/hippodromesequence.h"
#include "programs/simplestopwatch/simplestopwatchthread.h"
#include "race/timingprogram.h"

#include <QList>
#include <QMetaObject>
#include <QMutex>
#include <QSharedPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <boost/optional.hpp>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;

class PrgSimpleStopwatch : public TimingProgram
{
    Q_OBJECT
    Q_PROPERTY(int timeLapBlocked READ getTimeLapBlocked WRITE setTimeLapBlocked)
    Q_PROPERTY(int stopTimeAfterArrival READ getStopTimeAfterArrival WRITE setStopTimeAfterArrival)
    Q_PROPERTY(bool isPrintOnlySplit READ getIsPrintOnlySplit WRITE setIsPrintOnlySplit)
    Q_PROPERTY(bool isStartLikeStop READ getIsStartLikeStop WRITE setIsStartLikeStop)
    Q_PROPERTY(bool isNewRaceAfterStop READ getIsNewRaceAfterStop WRITE setIsNewRaceAfterStop)
    Q_PROPERTY(bool isPrintStartTime READ getIsPrintStartTime WRITE setIsPrintStartTime NOTIFY isPrintStartTimeChanged)
    Q_PROPERTY(
        bool isHandleBibNumber READ getIsHandleBibNumber WRITE setIsHandleBibNumber NOTIFY isHandleBibNumberChanged)
    Q_PROPERTY(bool isAlwaysInEdit READ getIsAlwaysInEdit WRITE setIsAlwaysInEdit NOTIFY isAlwaysInEditChanged)
    Q_PROPERTY(qlonglong holdoffTime READ getHoldoffTime WRITE setHoldoffTime)
    Q_PROPERTY(bool isPrintAllNetTimesAtStop READ getIsPrintAllNetTimesAtStop WRITE setIsPrintAllNetTimesAtStop)
    Q_PROPERTY(int currentLapToBeStop READ getCurrentLapToBeStop WRITE setCurrentLapToBeStop)
    Q_PROPERTY(
        bool isSingleCountdown READ getIsSingleCountdown WRITE setIsSingleCountdown NOTIFY isSingleCountdownChanged)
    Q_PROPERTY(Wenlo::Vek3::UI::SSEnum::Configuration configuration READ getConfiguration WRITE setConfiguration NOTIFY
                   configurationChanged)
    Q_PROPERTY(QVariantList hippodromeCodes READ getHippodromeCodes NOTIFY hippodromeCodesChanged)
    Q_PROPERTY(QVariantList hippodromeSequenceNames READ getHippodromeSequenceNames NOTIFY hippodromeCodesChanged)
    Q_PROPERTY(int currentHippodromeSequence READ getCurrentHippodromeSequence WRITE setCurrentHippodromeSequence NOTIFY
                   currentHippodromeSequenceChanged)
    Q_PROPERTY(QString currentHippodromeSequenceName READ getCurrentHippodromeSequenceName NOTIFY
                   currentHippodromeSequenceChanged)
    Q_PROPERTY(QString hippodromeSequenceError READ getHippodromeSequenceError NOTIFY hippodromeSequenceErrorChanged)

public:
    // One preset's values (simplestopwatchpresets.cpp).
    struct Preset;

    // Takes nothing from the race but its recalled configuration code.
    explicit PrgSimpleStopwatch(RunningRace *race = nullptr, QObject *parent = nullptr);
    ~PrgSimpleStopwatch() override;

    // --- what the race calls
    // The common defaults, the preset of the race's code, then the race
    // parameters saved (new race) or loaded (simplestopwatchpresets.cpp).
    void applyConfiguration();
    void resetConfigurationDefaults();
    // The configuration's name (printName), then, while the printer prints
    // the configuration, the program's block, accuracy, rounding and main
    // lines.
    void printConfigurationHeader(bool printName);
    void applyRaceConfiguration() override { applyConfiguration(); }
    boost::optional<NextStarter> nextStarter() const override;
    void printHeader(bool printName) override { printConfigurationHeader(printName); }
    // Saves the worker's values, stops the poll and the running time, then
    // quits and stops the worker.
    void closeThreads() override;
    void saveCurrentValues() override;
    QString timingPageUrl() const override;
    TimingLines timingLines() const override;
    QString menuPageUrl() const override;

    // Copies of the worker's last stored and current events; null without a
    // worker.
    Entities::EntityPtr<Entities::Event> getLastEvent() const;
    Entities::EntityPtr<Entities::Event> getCurrentEvent() const;

    // Every 100 ms from init on (cyclic event 7): the lap hold timer's gauge,
    // the start-light lamps and text, each only when it changed.
    void pollSema(unsigned slot);

    // --- the running time (prgsimplestopwatchrunningtime.cpp)
    // From the worker's current event (else its last), less its pause
    // offset (the countdown: its zero moment on the input clock); none
    // without a worker or events.
    boost::optional<qint64> runningTimeOrigin() const override;
    // The stopwatch shows its time in every display mode.
    boost::optional<qint64> runningTimePhaseOffset() const override;
    // stopwatchRunningTime, or countdownRunningTime in the countdown.
    std::function<void(unsigned)> runningTimeRefresh() override;
    // Every 100 ms on a cyclic task thread: the run and lap times on the
    // page, and the boards' pending restart.
    void stopwatchRunningTime();
    // Every 100 ms on a cyclic task thread: the countdown on the page; at
    // zero a single countdown beeps and feeds its own stop, a repeating one
    // moves its zero moment on by the duration.
    void countdownRunningTime();

    // --- what the models ask
    bool keysAthletesByAux2() const override { return true; }
    bool handlesBibInAux() const override { return isHandleBibNumber; }
    bool ranksFirstStopOnly() const override { return !isHandleBibNumber; }
    bool flagsCalculatedAuto() const override { return false; }
    bool printsNumberedStartTime() const override;
    boost::optional<qint64> countdownBase() const override;
    // --- what the intake asks (simplestopwatchintake.cpp)
    qint64 slidingHoldoff() const override { return holdoffTime; }
    int routeChannel(int logicalChannel) const override;
    bool checkSequence(IntakeImpulse &impulse) override;
    bool keepsRunningTimeAtStop() const override;
    bool clearsRunningTimeAtStart() const override;
    void eventChanged(RunningRace &race, const QSharedPointer<Entities::Event> &event, bool fromEventList) override;
    // --- what the links ask
    bool handlesBibInAux2() const override { return isHandleBibNumber; }
    bool netTimeEvents(Entities::EntityPtr<Entities::Event> &last,
                       Entities::EntityPtr<Entities::Event> &current) const override
    {
        last = getLastEvent();
        current = getCurrentEvent();
        return true;
    }
    // --- what the printouts ask (simplestopwatchsection.cpp)
    PrintedSection printedSection() const override { return PrintedSection::SimpleStopwatch; }
    void printConfigurationSection(Printer &printer) const override;
    // --- what the boards ask (prgsimplestopwatchboards.cpp)
    bool countsPoints() const override;
    bool activatesPennets() const override;
    uint boardsPointValue() const override;
    boost::optional<qint64> stopwatchStartTime() const override;
    bool stopwatchHidesStart() const override;
    qint64 stopwatchTimeOffset() const override;
    Entities::EntityPtr<Entities::Event> stopwatchCurrentEvent() const override;

    // The score of the points display; no scoring source feeds it yet.
    uint pointValue() const { return 0; }

    // --- invokables
    // The first call after the race opened makes the worker and its thread;
    // every call lets the worker run, reloads it and (re)installs pollSema.
    Q_INVOKABLE void init(QObject *form);
    Q_INVOKABLE void configAthletic();
    Q_INVOKABLE void configAthleticWithBibs();
    Q_INVOKABLE void configRelay();
    Q_INVOKABLE void configCarving();
    Q_INVOKABLE void configCountdown();
    Q_INVOKABLE void configCars();
    Q_INVOKABLE void configPlayTime();
    Q_INVOKABLE void configCycling();
    Q_INVOKABLE void configHippodromes();
    // False, with a message, while the worker's entry waits for Return.
    Q_INVOKABLE bool checkQuit();
    Q_INVOKABLE bool canEditMaxLapNumber() const;
    Q_INVOKABLE bool canEditBibNumber() const;
    Q_INVOKABLE bool canEditRun() const;
    // The whole run printed by the worker, with its header.
    Q_INVOKABLE void printAllData(int bibNumber, int run, bool isOffline);
    // --- trials (prgsimplestopwatchtrials.cpp), GUI thread
    // Every valid start of run (0: of every run), newest first, each with
    // its times as getTrial gives them.
    Q_INVOKABLE QVariantList getAllTrialsList(int run);
    // "BibNumber", "Run", "StartTime", "RunTime" and "LapTime" of the trial.
    Q_INVOKABLE QVariantMap getTrial(int bibNumber, int run);
    // --- hippodrome sequences (prgsimplestopwatchhippodrome.cpp), GUI thread
    // The file read whole in place of the list, the chosen course adjusted;
    // a refused file (a wrong line, named in hippodromeSequenceError) or no
    // documents folder leaves the list as it was: false.
    Q_INVOKABLE bool loadHippodromeSequence();
    // The list written to the file in place of the old one; false, the old
    // file kept and the reason in hippodromeSequenceError, when it was not.
    Q_INVOKABLE bool saveHippodromeSequence();
    Q_INVOKABLE QVariantList getListHippodromeSequence() const;
    // The list of the page's JSON text, saved, the chosen course applied
    // again; a refused text changes neither list nor file: false.
    Q_INVOKABLE bool setListHippodromeSequence(const QString &json);
    // In the hippodrome configuration, the codes (names) of the courses in
    // order; else empty.
    Q_INVOKABLE QVariantList getHippodromeCodes() const;
    Q_INVOKABLE QVariantList getHippodromeSequenceNames() const;
    // The chosen course's name; empty when the index designates none.
    Q_INVOKABLE QString getCurrentHippodromeSequenceName() const;
    int getCurrentHippodromeSequence() const { return currentHippodromeSequence; }
    // In the hippodrome configuration only: the course chosen (saved, when
    // it changed), its passages as the laps of a run (the last the stop) and
    // its distances as the race's speed lengths.
    void setCurrentHippodromeSequence(int index);
    QString getHippodromeSequenceError() const { return m_hippodromeError; }
    // The list as it is now; any thread.
    QSharedPointer<const HippodromeSequences> hippodromeSequences() const;
    // The passages of the chosen course; none when the index designates
    // none. Any thread.
    boost::optional<QVector<HippodromeSequenceItem>> currentHippodromeItems() const;
    // The chosen course's passages with the passage that stops its run
    // (currentLapToBeStop), both of one state: a change of the list, the
    // chosen course and its stop, made in steps on another thread, is waited
    // out. None as currentHippodromeItems. Any thread.
    struct HippodromeCourse
    {
        QVector<HippodromeSequenceItem> items;
        int lapToBeStop = 1;
    };
    boost::optional<HippodromeCourse> currentHippodromeCourse() const;
    // The sequences file, its folder made; empty without a documents folder.
    static QString hippodromeSequencesPath();

    // --- properties
    int getTimeLapBlocked() const { return timeLapBlocked; }
    void setTimeLapBlocked(int value) { timeLapBlocked = value; }
    int getStopTimeAfterArrival() const { return stopTimeAfterArrival; }
    void setStopTimeAfterArrival(int value) { stopTimeAfterArrival = value; }
    bool getIsPrintOnlySplit() const { return isPrintOnlySplit; }
    void setIsPrintOnlySplit(bool value) { isPrintOnlySplit = value; }
    bool getIsStartLikeStop() const { return isStartLikeStop; }
    void setIsStartLikeStop(bool value) { isStartLikeStop = value; }
    bool getIsNewRaceAfterStop() const { return isNewRaceAfterStop; }
    void setIsNewRaceAfterStop(bool value) { isNewRaceAfterStop = value; }
    bool getIsPrintStartTime() const { return isPrintStartTime; }
    void setIsPrintStartTime(bool value);
    bool getIsHandleBibNumber() const { return isHandleBibNumber; }
    void setIsHandleBibNumber(bool value);
    bool getIsAlwaysInEdit() const { return isAlwaysInEdit; }
    void setIsAlwaysInEdit(bool value);
    qlonglong getHoldoffTime() const { return holdoffTime; }
    void setHoldoffTime(qlonglong value) { holdoffTime = value; }
    bool getIsPrintAllNetTimesAtStop() const { return isPrintAllNetTimesAtStop; }
    void setIsPrintAllNetTimesAtStop(bool value) { isPrintAllNetTimesAtStop = value; }
    int getCurrentLapToBeStop() const { return currentLapToBeStop; }
    void setCurrentLapToBeStop(int value) { currentLapToBeStop = value; }
    bool getIsSingleCountdown() const { return isSingleCountdown; }
    // Also stores "IsSingleCountdown"; the same value does nothing.
    void setIsSingleCountdown(bool value);
    SSEnum::Configuration getConfiguration() const { return SSEnum::Configuration(configuration.load()); }
    void setConfiguration(SSEnum::Configuration value);

    // --- the settings (race parameters), read from every thread
    std::atomic<int> configuration{SSEnum::NORMAL_MODE_CRONO_BASE};
    std::atomic<int> stopTimeAfterArrival{0};
    // Hundredths of a second.
    std::atomic<int> timeLapBlocked{0};
    std::atomic<bool> isPrintOnlySplit{false};
    std::atomic<bool> isStartLikeStop{false};
    std::atomic<bool> isNewRaceAfterStop{false};
    std::atomic<bool> isPrintStartTime{false};
    // Ticks between two groups; 0: none. An input within it of the previous
    // one is ignored and still restarts it.
    std::atomic<qint64> holdoffTime{0};
    // Ticks the timing loops start from (a countdown: negative).
    std::atomic<qint64> baseTime{0};
    // Written by the play-time preset only; not stored.
    std::atomic<qint64> presetTime2{0};
    std::atomic<bool> isFollowTimeOfDay{false};
    std::atomic<int> currentLapToBeStop{1};
    std::atomic<bool> isPrintAllNetTimesAtStop{false};
    std::atomic<bool> isSingleCountdown{true};
    // The bib of an event is its Aux2, and an aux event counts as a stop.
    std::atomic<bool> isHandleBibNumber{false};
    std::atomic<bool> isAlwaysInEdit{false};
    std::atomic<int> currentHippodromeSequence{-1};

    // Null before the first init and after closeThreads.
    SimpleStopwatchThread *worker = nullptr;

    // Ticks the boards add to the running time they show.
    qint64 timeOffset = 0;
    // The boards' view of the stopwatch: its state (6: a shown bib keeps its
    // start time off the boards) and the start time it counts from.
    std::atomic<int> state{0};
    std::atomic<qint64> currentStartTime{0};

signals:
    void bibNumberChanged(QString text);
    void runChanged(QString text);
    void timeChanged(QString text);
    void allTimesChanged(QString runTime, QString lapTime);
    void startTimeChanged(QString text);
    void lapNumberChanged(QString lapNumber, QString totalLap);
    void lapTimeChanged(QString text);
    void timerGaugeChanged(int value, int maxValue);
    void statusChanged(Wenlo::Vek3::UI::SSEnum::Status status, Wenlo::Vek3::UI::SSEnum::Status oldStatus);
    void closing();
    void uiStatusChanged(Wenlo::Vek3::UI::SSEnum::UiStatus uiStatus);
    void uiStatusRefresh();
    void goToFirstStop();
    void semaGreenChanged(bool isOn);
    void semaYellowChanged(bool isOn);
    void semaRedChanged(bool isOn);
    void semaTimeChanged(QString text);
    void isSingleCountdownChanged();
    void isPrintStartTimeChanged();
    void isHandleBibNumberChanged();
    void isAlwaysInEditChanged();
    void addedNewStop();
    void configurationChanged();
    void hippodromeCodesChanged();
    void currentHippodromeSequenceChanged();
    void hippodromeSequenceErrorChanged();

public slots:
    void onSetQuit();
    void onQuitFromSettings();
    void onQmlDestroyed(QObject *obj);
    void onLineStatusStartLockedChanged(bool isLocked);
    void onLineStatusLapLockedChanged(bool isLocked);
    void onLineStatusStopLockedChanged(bool isLocked);
    void onLineStatusAuxLockedChanged(bool isLocked);
    void onLineStatusStartLockedHandle();
    void onLineStatusLapLockedHandle();
    void onLineStatusStopLockedHandle();
    void onLineStatusAuxLockedHandle();
    void onAllLineStatusLockedHandle();
    void onHandleBDispKey(bool altPressed);
    void onHandleLampKey(bool altPressed);

private:
    // What pollSema last emitted; empty until it emitted once.
    struct PollCache
    {
        boost::optional<unsigned> lastGaugeCount;
        boost::optional<int> lastLightState;
        boost::optional<QString> lastLightText;
    };

    void applyPreset(const Preset &preset);
    void resetVisualizations();
    void createWorker(QObject *form);
    void connectForm(QObject *form);
    void connectLineStatus();
    // Shortens a running lap hold-off longer than timeLapBlocked.
    void clampLapHoldoff();
    void startPoll();
    void stopPoll();
    // The worker's status and UI status, a new worker's when there is none.
    SSEnum::Status workerStatus() const;
    SSEnum::UiStatus workerUiStatus() const;
    // The worker's entry waits for the operator: its field shows the error
    // and the operator is told to confirm.
    bool refusesUnconfirmedEntry();

    QObject *m_form = nullptr;
    QList<QMetaObject::Connection> m_connections;
    QMutex m_pollMutex;
    PollCache m_poll;
    // Replaced whole under the lock: the intake reads it from its thread.
    mutable QMutex m_hippodromeMutex;
    QSharedPointer<const HippodromeSequences> m_hippodromeSequences{new HippodromeSequences()};
    QString m_hippodromeError;
    void replaceHippodromeSequences(const HippodromeSequences &sequences);
    void setHippodromeError(const QString &error);
    // Brackets a change of the list, the chosen course and its stop, which
    // currentHippodromeCourse waits out: the changes open and begun so far.
    class CourseChange;
    std::atomic<int> m_courseChangesOpen{0};
    std::atomic<unsigned> m_courseChangesBegun{0};
    // After a new list: the first course chosen when none was, none when the
    // list is empty; again (applied anew) when again.
    void adjustCurrentHippodromeSequence(bool again);
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
