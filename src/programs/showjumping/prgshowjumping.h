#pragma once
// The show-jumping program: one rider at a time over one or two phases, with
// a countdown, penalties, time corrections, a maximum time and a time limit
// per phase. It holds the settings of the current run as QML properties
// (the race parameters' "ShowJumping" group), reads any run's settings by
// the run rule (run 0, the current run and its second phase: the own
// values; any other run: its run definition, the own value as default),
// owns the one worker (ShowJumpingThread) and relays its display signals.
//
// Runs 1 to 99 are runs; from 100 a number is the second phase of run - 99.
//
// Thread rules: lives on the GUI thread; properties, slots and invokables
// run there and only there are the settings written (loadRunSettings asked
// by the worker runs on this thread). The run getters, calcTimePenalty and
// getTableFlagsOfRun are also read from the worker's, the boards' and the
// links' threads without a lock. The worker is reached through its pause,
// resume, quit and message queue 3 only.

#include "entities/entityptr.h"
#include "entities/event.h"
#include "entities/sjenum.h"
#include "race/guarded.h"
#include "race/showjumpingrun.h"
#include "race/timingprogram.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <boost/optional.hpp>

#include <atomic>
#include <mutex>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class CyclicHandlerEx;
class EventsListModelEx;
class RunDefinitionsListModelEx;
class RunningRace;
class ShowJumpingThread;

class PrgShowJumping : public TimingProgram
{
    Q_OBJECT
    Q_PROPERTY(bool isBreakLineAfterEvent MEMBER isBreakLineAfterEvent)
    Q_PROPERTY(Wenlo::Vek3::UI::SJEnum::PhaseRankType phaseRankType READ readPhaseRankType WRITE writePhaseRankType)
    Q_PROPERTY(Wenlo::Vek3::UI::SJEnum::ConcourseType concourseType READ readConcourseType WRITE writeConcourseType
                   NOTIFY concourseTypeChanged)
    Q_PROPERTY(QString tableFISE MEMBER tableFISE)
    Q_PROPERTY(QString tableFISE2 MEMBER tableFISE2)
    Q_PROPERTY(qlonglong startTime MEMBER startTime)
    Q_PROPERTY(qlonglong startTime2 MEMBER startTime2)
    Q_PROPERTY(qlonglong maxTime MEMBER maxTime)
    Q_PROPERTY(qlonglong timeLimit MEMBER timeLimit)
    Q_PROPERTY(qlonglong maxTime2 MEMBER maxTime2)
    Q_PROPERTY(qlonglong timeLimit2 MEMBER timeLimit2)
    Q_PROPERTY(double coeffMaxTime MEMBER coeffMaxTime)
    Q_PROPERTY(double coeffMaxTime2 MEMBER coeffMaxTime2)
    Q_PROPERTY(uint typeOfStop MEMBER typeOfStop NOTIFY typeOfStopChanged)
    Q_PROPERTY(uint typeOfStop1 MEMBER typeOfStop1 NOTIFY typeOfStop1Changed)
    Q_PROPERTY(uint typeOfStart2 MEMBER typeOfStart2 NOTIFY typeOfStart2Changed)
    Q_PROPERTY(bool isTakeDelayAfterCountdown MEMBER isTakeDelayAfterCountdown)
    Q_PROPERTY(bool isDeletedAfterPhase1 MEMBER isDeletedAfterPhase1)
    Q_PROPERTY(bool isNoWaitCountdown MEMBER isNoWaitCountdown)
    Q_PROPERTY(Wenlo::Vek3::UI::SJEnum::WhenAddTime addPreviousRuns READ readAddPreviousRuns WRITE
                   writeAddPreviousRuns)
    Q_PROPERTY(bool isTakeDisqualified MEMBER isTakeDisqualified)
    Q_PROPERTY(bool isSubtractPenaltyIfMaxTime READ readIsSubtractPenaltyIfMaxTime WRITE setIsSubtractPenaltyIfMaxTime)
    Q_PROPERTY(bool isTakePointForPhase2 MEMBER isTakePointForPhase2)
    Q_PROPERTY(bool isEqualPenaltyEqualRank MEMBER isEqualPenaltyEqualRank)
    Q_PROPERTY(bool isEqualPenaltyEqualRankFirstPhase MEMBER isEqualPenaltyEqualRankFirstPhase)
    Q_PROPERTY(bool isClockAdvise MEMBER isClockAdvise)
    Q_PROPERTY(uint maxNumberInRank READ readMaxNumberInRank WRITE setMaxNumberInRank)
    Q_PROPERTY(bool isShowPenaltyOnDisplayboard MEMBER isShowPenaltyOnDisplayboard)
    Q_PROPERTY(qlonglong secondsForPoint MEMBER secondsForPoint)
    Q_PROPERTY(qlonglong secondsForPoint2 MEMBER secondsForPoint2)
    Q_PROPERTY(bool isAddTimeCorrectionAtEnd MEMBER isAddTimeCorrectionAtEnd)
    Q_PROPERTY(bool isShowCountdownOnDisplayboard MEMBER isShowCountdownOnDisplayboard)
    Q_PROPERTY(Wenlo::Vek3::UI::SJEnum::WhenAddPenTabC addPenaltyTableC READ readAddPenaltyTableC WRITE
                   writeAddPenaltyTableC)
    Q_PROPERTY(bool isPenaltyFromRezidive MEMBER isPenaltyFromRezidive)
    Q_PROPERTY(bool isNewRaceAfterStop MEMBER isNewRaceAfterStop)
    Q_PROPERTY(double availablePenalty1 READ readAvailablePenalty1 WRITE setAvailablePenalty1 NOTIFY
                   availablePenalty1Changed)
    Q_PROPERTY(double availablePenalty2 READ readAvailablePenalty2 WRITE setAvailablePenalty2 NOTIFY
                   availablePenalty2Changed)
    Q_PROPERTY(double availablePenalty3 READ readAvailablePenalty3 WRITE setAvailablePenalty3 NOTIFY
                   availablePenalty3Changed)
    Q_PROPERTY(qlonglong availableTimeCorrection1 READ readAvailableTimeCorrection1 WRITE
                   setAvailableTimeCorrection1 NOTIFY availableTimeCorrection1Changed)
    Q_PROPERTY(qlonglong availableTimeCorrection2 READ readAvailableTimeCorrection2 WRITE
                   setAvailableTimeCorrection2 NOTIFY availableTimeCorrection2Changed)
    Q_PROPERTY(qlonglong availableTimeCorrection3 READ readAvailableTimeCorrection3 WRITE
                   setAvailableTimeCorrection3 NOTIFY availableTimeCorrection3Changed)
    Q_PROPERTY(Wenlo::Vek3::UI::SJEnum::RightMenuMode rightMenuMode READ readRightMenuMode WRITE setRightMenuMode
                   NOTIFY rightMenuModeChanged)
    Q_PROPERTY(qlonglong optimalTime MEMBER optimalTime)
    Q_PROPERTY(qlonglong delayRadioBEvent MEMBER delayRadioBEvent)

public:
    explicit PrgShowJumping(RunningRace *race = nullptr, QObject *parent = nullptr);
    ~PrgShowJumping() override;

    // --- the settings of the current run (the race parameters' rows)
    bool isBreakLineAfterEvent = true;
    int phaseRankType = SJEnum::BASED_ON_2ND_PHASE;
    int concourseType = SJEnum::ONE_PHASE;
    QString tableFISE = QStringLiteral("A");
    QString tableFISE2 = QStringLiteral("A");
    // Seconds.
    qint64 startTime = 45;
    qint64 startTime2 = 45;
    qint64 maxTime = 60;
    qint64 timeLimit = 120;
    qint64 maxTime2 = 60;
    qint64 timeLimit2 = 120;
    double coeffMaxTime = 1.0;
    double coeffMaxTime2 = 1.0;
    // Logical channels: end of trial, end of phase 1, start of phase 2.
    uint typeOfStop = 65535;
    uint typeOfStop1 = 65535;
    uint typeOfStart2 = 0;
    bool isTakeDelayAfterCountdown = true;
    bool isDeletedAfterPhase1 = true;
    bool isNoWaitCountdown = false;
    int addPreviousRuns = SJEnum::NO_ADD_TIMES;
    bool isTakeDisqualified = false;
    bool isSubtractPenaltyIfMaxTime = false;
    bool isTakePointForPhase2 = false;
    bool isEqualPenaltyEqualRank = false;
    bool isEqualPenaltyEqualRankFirstPhase = false;
    bool isClockAdvise = true;
    uint maxNumberInRank = 0;
    bool isShowPenaltyOnDisplayboard = true;
    // Ticks.
    qint64 secondsForPoint = 50000;
    qint64 secondsForPoint2 = 50000;
    bool isAddTimeCorrectionAtEnd = false;
    bool isShowCountdownOnDisplayboard = true;
    int addPenaltyTableC = SJEnum::ADD_TABLE_C_IMMEDIATLY;
    bool isPenaltyFromRezidive = false;
    bool isNewRaceAfterStop = false;
    double availablePenalty1 = 0.0;
    double availablePenalty2 = 4.0;
    double availablePenalty3 = 0.0;
    qint64 availableTimeCorrection1 = 3;
    qint64 availableTimeCorrection2 = 6;
    qint64 availableTimeCorrection3 = 4;
    int rightMenuMode = SJEnum::LOCKED_EVENTS;
    qint64 optimalTime = 0;
    qint64 delayRadioBEvent = 0;

    // Ticks: minus the countdown of the phase being prepared; the worker's
    // running time shows it while reset.
    std::atomic<qint64> countdownOffset{0};

    // --- what the running-time road and the intake read of the horse on course
    struct OnCourse
    {
        Entities::EntityPtr<Entities::Event> startEvent;
        Entities::EntityPtr<Entities::Event> startEventFrom100;
        qint64 auxReference = 0;
        boost::optional<qint64> phaseOffset;
    };
    // Unset: no horse on course.
    boost::optional<OnCourse> onCourse;
    // Seconds.
    qint64 countdown = 0;
    qint64 countdownFrom100 = 0;
    // Seconds a start with the duration flag is moved back: up to run 99,
    // then from run 100.
    qint64 startDuration = 0;
    qint64 startDurationFrom100 = 0;
    qint64 startDurationOfRun(int run) const { return run <= 99 ? startDuration : startDurationFrom100; }
    int mode = 0;
    // The countdowns of the two phases still to run (0 when done).
    std::atomic<int> countdownValue1{0};
    std::atomic<int> countdownValue2{0};
    // The phase timer as the boards read it: absent while no phase is timed.
    using PhaseTimer = ShowJumpingPhaseTimer;
    Guarded<boost::optional<PhaseTimer>> phaseTimer;
    // While the rider is timed: the current run time (ticks).
    std::atomic<bool> isTiming{false};
    std::atomic<qint64> currentRunTime{0};
    // The running time of the rider (showjumpingrunningtime.cpp): called by
    // the cyclic handler on its task thread while the race's first
    // running-time flag is set; shows the time, checks the limits with
    // their tones, and ends a countdown or a phase by itself at its end.
    void showRunningTimeShowJumping(unsigned slot);
    // Calls of the routine that reached a worker.
    std::atomic<quint64> runningTimeCalls{0};

    // The worker: null until the first init and after closeThreads; owned
    // with its thread.
    ShowJumpingThread *worker = nullptr;
    // The worker's status; RESET_STATE without a worker.
    int status() const;

    // --- TimingProgram
    void applyRaceConfiguration() override;
    boost::optional<NextStarter> nextStarter() const override;
    // Show jumping prints no configuration when the race opens.
    void printHeader(bool) override {}
    void closeThreads() override;
    void saveCurrentValues() override;
    // After the race parameters: the settings pages hear of the loaded
    // values, and the current run's definition takes the saved ones.
    void raceParametersLoaded() override { emit refreshSettings(); }
    void raceParametersSaved() override;
    QString timingPageUrl() const override;
    TimingLines timingLines() const override;
    boost::optional<qint64> runningTimeOrigin() const override;
    boost::optional<qint64> runningTimePhaseOffset() const override;
    std::function<void(unsigned)> runningTimeRefresh() override
    {
        return [this](unsigned slot) { showRunningTimeShowJumping(slot); };
    }
    // a run's settings, asked by the models, boards, links and printouts
    // (prgshowjumpingrun.cpp)
    boost::optional<ShowJumpingRun> showJumpingRun(int run) const override;
    double timePenaltyOf(qint64 ticks, int run) const override { return calcTimePenalty(ticks, run); }
    bool isOnCourse(qint64 bib) const override;
    // what the links ask: the handheld's bib reaches the worker by its queue
    void takeHandheldBib(uint bib) override;
    boost::optional<ShowJumpingPhaseTimer> jumpingPhaseTimer() const override { return phaseTimer.get(); }
    boost::optional<qint64> jumpingRunTime() const override;
    // what the printouts ask (showjumpingsection.cpp)
    PrintedSection printedSection() const override { return PrintedSection::ShowJumping; }
    void printConfigurationSection(Printer &printer) const override;
    boost::optional<bool> printsPenaltyRanking(int run) const override;
    // what the intake asks
    bool takesJudgeEntries() const override { return isPenaltyFromRezidive; }
    bool clearsRunningTimeAtStart() const override;
    bool addsBaseTimeToDifference(int run) const override;
    // what the race asks: whether the run's ranking shows penalties
    bool showsPenaltyInRanking(int run) const override;

    // --- the run rule (prgshowjumpingrun.cpp)
    static int normalisedRun(int run) { return run > 99 ? run - 99 : run; }
    // Run 0 and the current run (either phase) read the own values.
    bool isOwnRun(int run) const;
    int getConcourseTypeOfRun(int run) const;
    qint64 getStartTimeOfRun(int run) const;
    qint64 getStartTime2OfRun(int run) const;
    qint64 getMaxTimeOfRun(int run) const;
    qint64 getMaxTime2OfRun(int run) const;
    qint64 getTimeLimitOfRun(int run) const;
    qint64 getTimeLimit2OfRun(int run) const;
    double getCoeffMaxTimeOfRun(int run) const;
    double getCoeffMaxTime2OfRun(int run) const;
    qint64 getSecondsForPointOfRun(int run) const;
    qint64 getSecondsForPoint2OfRun(int run) const;
    QString getTableFISEOfRun(int run) const;
    QString getTableFISE2OfRun(int run) const;
    int getPhaseRankTypeOfRun(int run) const;
    int getAddPenaltyTableCOfRun(int run) const;
    bool getIsSubtractPenaltyIfMaxTimeOfRun(int run) const;
    bool getIsEqualPenaltyEqualRankOfRun(int run) const;
    bool getIsAddTimeCorrectionAtEndOfRun(int run) const;
    qint64 getOptimalTimeOfRun(int run) const;
    // False unless the run has two phases.
    bool getIsEqualPenaltyEqualRankFirstPhaseOfRun(int run) const;
    // 0 unless the run is of one phase.
    int getAddPreviousRunsOfRun(int run) const;
    // Penalty points of ticks over the phase's maximum time (run from 100:
    // the second phase of run - 99): ceil(excess / step) x coefficient,
    // negated when the run subtracts them; 0 without maximum time or step.
    double calcTimePenalty(qint64 ticks, int run) const;
    // 4 when table C scores the run, else 2.
    int getTableFlagsOfRun(int run) const;
    // The 21 keys of the run (from 100: of run - 99) from the properties;
    // with sendNetData the definition goes to the peers: saveRunSettings,
    // invokable, below.
    // The properties from the run's definition, the present values as
    // defaults; then the definition holds all 21 keys. On the GUI thread: a
    // caller on another thread waits for it.
    void loadRunSettings(int run);
    // The event's penalty; 0 without event or penalty.
    static double getPenalty(const Entities::EntityPtr<Entities::Event> &event);

    // --- the trial list and data output (showjumpingtrials.cpp)
    // The trials of run (0: all; from 100: run - 99), newest first, each
    // rider and run once. Built in a list of its own, so a call made while
    // another one is building cannot clear it: getAllTrialsList, invokable,
    // below.

    // --- the race's configuration (showjumpingconfiguration.cpp)
    void configShowJumping();

    // --- property accessors
    SJEnum::PhaseRankType readPhaseRankType() const { return SJEnum::PhaseRankType(phaseRankType); }
    void writePhaseRankType(SJEnum::PhaseRankType value) { phaseRankType = value; }
    SJEnum::ConcourseType readConcourseType() const { return SJEnum::ConcourseType(concourseType); }
    void writeConcourseType(SJEnum::ConcourseType value);
    SJEnum::WhenAddTime readAddPreviousRuns() const { return SJEnum::WhenAddTime(addPreviousRuns); }
    void writeAddPreviousRuns(SJEnum::WhenAddTime value) { addPreviousRuns = value; }
    bool readIsSubtractPenaltyIfMaxTime() const { return isSubtractPenaltyIfMaxTime; }
    void setIsSubtractPenaltyIfMaxTime(bool value);
    uint readMaxNumberInRank() const { return maxNumberInRank; }
    void setMaxNumberInRank(uint value);
    SJEnum::WhenAddPenTabC readAddPenaltyTableC() const { return SJEnum::WhenAddPenTabC(addPenaltyTableC); }
    void writeAddPenaltyTableC(SJEnum::WhenAddPenTabC value) { addPenaltyTableC = value; }
    double readAvailablePenalty1() const { return availablePenalty1; }
    double readAvailablePenalty2() const { return availablePenalty2; }
    double readAvailablePenalty3() const { return availablePenalty3; }
    void setAvailablePenalty1(double value);
    void setAvailablePenalty2(double value);
    void setAvailablePenalty3(double value);
    qint64 readAvailableTimeCorrection1() const { return availableTimeCorrection1; }
    qint64 readAvailableTimeCorrection2() const { return availableTimeCorrection2; }
    qint64 readAvailableTimeCorrection3() const { return availableTimeCorrection3; }
    void setAvailableTimeCorrection1(qint64 value);
    void setAvailableTimeCorrection2(qint64 value);
    void setAvailableTimeCorrection3(qint64 value);
    SJEnum::RightMenuMode readRightMenuMode() const { return SJEnum::RightMenuMode(rightMenuMode); }
    void setRightMenuMode(SJEnum::RightMenuMode value);

signals:
    void bibNumberChanged(const QString &text);
    void runChanged(const QString &text);
    void timeChanged(const QString &text);
    void timeVisibleChanged(bool visible);
    void phaseChanged(const QString &text);
    void penaltyChanged(const QString &text);
    void timeCorrectionChanged(const QString &text);
    void setPenaltyChanged(const QString &text);
    void runnerStatusChanged(const QString &text);
    void maxTimeChanged(const QString &text);
    void rankChanged(const QString &text);
    void timerGaugeChanged(int value, int maxValue);
    void statusChanged(Wenlo::Vek3::UI::SJEnum::Status status);
    void closing();
    void uiStatusChanged(Wenlo::Vek3::UI::SJEnum::UiStatus uiStatus);
    void uiStatusRefresh();
    void semaGreenChanged(bool isOn);
    void semaYellowChanged(bool isOn);
    void semaRedChanged(bool isOn);
    void semaTimeChanged(const QString &text);
    double availablePenalty1Changed();
    double availablePenalty2Changed();
    double availablePenalty3Changed();
    double availableTimeCorrection1Changed();
    double availableTimeCorrection2Changed();
    double availableTimeCorrection3Changed();
    void rightMenuModeChanged();
    void concourseTypeChanged();
    void typeOfStopChanged();
    void typeOfStop1Changed();
    void typeOfStart2Changed();
    void memoDataChanged();
    void refreshSettings();

public slots:
    // The operator leaves the page: refused while a typed value is awaited.
    void onSetQuit();
    void onQuitFromSettings();
    void onQmlDestroyed(QObject *object);
    void onLineStatusStartLockedHandle();
    void onLineStatusLapLockedHandle();
    void onLineStatusStopLockedHandle();
    void onLineStatusAuxLockedHandle();
    // The locked-events dialog; while a horse runs its net times count from
    // the phase's start.
    void onAllLineStatusLockedHandle();
    void onTableViewEventChanged(int row);
    void onHandleBDispKey(bool altPressed);
    void onHandleLampKey(bool altPressed);

public:
    // The page shows: the first call for a new or recalled race starts the
    // worker, every later one resumes it and reloads the run's settings.
    Q_INVOKABLE void init(QObject *form);
    Q_INVOKABLE QVariantList getAllTrialsList(int run);
    Q_INVOKABLE void printAllData(int bibNumber, int run);
    Q_INVOKABLE void sendAllData(int bibNumber, int run);
    // False (with the message) while the worker waits for a typed value.
    Q_INVOKABLE bool checkQuit();
    Q_INVOKABLE bool isCurrentBeyondTimeLimit();
    Q_INVOKABLE bool isCurrentOutOfPhase1();
    // "1" or "2" for a two-phase current run, else "One".
    Q_INVOKABLE QString getPhase();
    Q_INVOKABLE bool isTwoPhases(unsigned run = 0) const;
    Q_INVOKABLE void saveRunSettings(int run, bool sendNetData = true);
    Q_INVOKABLE void setForerunner(bool enable);
    Q_INVOKABLE bool existsRunData();
    Q_INVOKABLE void resendRunData();
    Q_INVOKABLE void reprintRunData();

    // The memo list: the trials last listed for the page, whose entries the
    // worker's memo edits address by index. Any thread.
    QVariantList memoList() const;
    void setMemoList(const QVariantList &list);

    // Cyclic event 7 while the page shows: mirrors the start light into the
    // sema signals, each only when it changed.
    void pollStartLight(unsigned slot);
    // The scheduler of the poll and the running time: the Application's
    // unless one is given here.
    void useCyclicHandler(CyclicHandlerEx *handler) { cyclicHandler = handler; }

private:
    CyclicHandlerEx *scheduler() const;
    // Stores and saves under key unless value equals the held one; true when changed.
    bool setAvailablePenalty(double &held, double value, const char *key);
    bool setAvailableTimeCorrection(qint64 &held, qint64 value, const char *key);
    void startWorker(QObject *form);
    Entities::EntityPtr<Entities::Event> getRunningStartEvent() const;
    void lineLocked(const QString &line, int lineIndex);
    // The events of bib in run and in run + 99 to the serial outputs.
    void sendRunEvents(int bibNumber, int run, bool onlyBib);

    QPointer<QObject> m_form;
    QList<QMetaObject::Connection> m_connections;
    CyclicHandlerEx *cyclicHandler = nullptr;
    // The clock advice of the routine: the tenths seen last for a phase (its
    // start event and status), so that each tone sounds once when its
    // instant passes, whatever the period of the calls.
    struct AdviceMark
    {
        QString startId;
        int status = -1;
        qint64 tenths = 0;
    };
    AdviceMark adviceMark;
    // The tones whose instant lies after previous and at most now (tenths).
    void adviseClock(qint64 previous, qint64 now, bool countdown, qint64 maxTenths, qint64 limitTenths);
    // The start light last mirrored; the poll runs on a cyclic task thread.
    std::mutex startLightMutex;
    mutable std::mutex memoMutex;
    QVariantList memo;
    boost::optional<int> lastStartLightState;
    boost::optional<QString> lastStartLightText;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
