#pragma once
// The show-jumping program in least form: the horse on course (a start
// event for runs below 100 and one for the runs from 100, the aux reference
// and the phase offset), the two countdown durations, the mode, the status and
// countdowns the intake reads, a running-time refresh that only announces
// itself, the locked-events dialog timed from the horse's start, and the
// options that the race parameters set; every run has the race-wide phase
// values (no worker yet, so there are no live values to save and nothing to
// stop). Applying the configuration takes the race parameters.
//
// Thread rules: the records are set while no running time is being enabled;
// the refresh runs on a cyclic task thread; status and the countdowns may be
// read and set from any thread.

#include "entities/entityptr.h"
#include "entities/event.h"
#include "entities/sjenum.h"
#include "programs/raceconfiguration.h"
#include "race/guarded.h"
#include "race/showjumpingrun.h"
#include "race/timingprogram.h"

#include <QString>

#include <boost/optional.hpp>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;
class PrgShowJumping : public TimingProgram
{
    Q_OBJECT
public:
    struct OnCourse
    {
        Entities::EntityPtr<Entities::Event> startEvent;
        Entities::EntityPtr<Entities::Event> startEventFrom100;
        qint64 auxReference = 0;
        boost::optional<qint64> phaseOffset;
    };

    explicit PrgShowJumping(RunningRace *race = nullptr, QObject *parent = nullptr)
        : TimingProgram(race, parent)
    {
    }

    void refreshRunningTime(unsigned slot) { emit runningTimeRefreshed(slot); }
    // The start of the horse on course, less the countdown when it started
    // from one, or the aux passage that ended the countdown.
    boost::optional<qint64> runningTimeOrigin() const override;
    // In phase mode the second phase counts from its own start.
    boost::optional<qint64> runningTimePhaseOffset() const override;
    std::function<void(unsigned)> runningTimeRefresh() override
    {
        return [this](unsigned slot) { refreshRunningTime(slot); };
    }

    // The phase timer as the boards read it: absent while no phase is timed.
    using PhaseTimer = ShowJumpingPhaseTimer;
    Guarded<boost::optional<PhaseTimer>> phaseTimer;
    // While the rider is timed: the current run time (ticks).
    std::atomic<bool> isTiming{false};
    std::atomic<qint64> currentRunTime{0};
    void saveCurrentValues() override {}
    void applyRaceConfiguration() override { applyRaceParameters(m_race); }
    // Show jumping prints no configuration when the race opens.
    void printHeader(bool) override {}
    void closeThreads() override {}

    // a run's settings, asked by the models, boards, links and printouts
    // (prgshowjumpingrun.cpp)
    boost::optional<ShowJumpingRun> showJumpingRun(int run) const override;
    // what the models ask
    double timePenaltyOf(qint64 ticks, int run) const override { return calcTimePenalty(ticks, run); }
    bool isOnCourse(qint64 bib) const override;
    // what the links ask (prgshowjumpinglinks.cpp)
    void takeHandheldBib(uint bib) override;

    // what the boards ask (prgshowjumpingboards.cpp)
    boost::optional<ShowJumpingPhaseTimer> jumpingPhaseTimer() const override;
    boost::optional<qint64> jumpingRunTime() const override;
    // what the printouts ask (showjumpingsection.cpp)
    PrintedSection printedSection() const override { return PrintedSection::ShowJumping; }
    void printConfigurationSection(Printer &printer) const override;
    boost::optional<bool> printsPenaltyRanking(int run) const override;
    // what the intake asks (prgshowjumping.cpp)
    bool takesJudgeEntries() const override { return isPenaltyFromTarvendo; }
    bool clearsRunningTimeAtStart() const override;
    bool addsBaseTimeToDifference(int run) const override;

    // Concourse types 1 to 3 have two phases.
    bool isTwoPhases(int) const { return concourseType >= 1 && concourseType <= 3; }
    bool getIsAddTimeCorrectionAtEndOfRun(int) const { return isAddTimeCorrectionAtEnd; }
    // Only a run of concourse type 0 adds its previous runs.
    int getAddPreviousRunsOfRun(int run) const { return getConcourseTypeOfRun(run) == 0 ? addPreviousRuns : 0; }
    int getPhaseRankTypeOfRun(int) const { return phaseRankType; }
    QString getTableFISEOfRun(int) const { return tableFISE; }
    QString getTableFISE2OfRun(int) const { return tableFISE2; }
    // 4 when the run's scoring table is "C", else 2.
    int getTableFlagsOfRun(int run) const { return getTableFISEOfRun(run) == QLatin1String("C") ? 4 : 2; }
    int getConcourseTypeOfRun(int) const { return concourseType; }
    // Seconds; 0: none.
    qint64 getTimeLimitOfRun(int) const { return timeLimit; }
    qint64 getTimeLimit2OfRun(int) const { return timeLimit2; }
    qint64 getMaxTimeOfRun(int) const { return maxTime; }
    qint64 getMaxTime2OfRun(int) const { return maxTime2; }
    int getAddPenaltyTableCOfRun(int) const { return addPenaltyTableC; }
    bool getIsEqualPenaltyEqualRankOfRun(int) const { return isEqualPenaltyEqualRank; }
    // Penalty points for ticks over the run's maximum time (of the second
    // phase from run 100): one point per started secondsForPoint ticks; 0
    // without excess.
    double calcTimePenalty(qint64 ticks, int run) const;

    // what the race asks
    // Whether the run's ranking shows penalties: by the scoring tables of
    // its phases and how they rank.
    bool showsPenaltyInRanking(int run) const override;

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
    // An SJEnum::Status (10 to 12 while a horse runs) and the countdowns of
    // the two phases still to run (0 when done).
    std::atomic<int> status{0};
    std::atomic<int> countdownValue1{0};
    std::atomic<int> countdownValue2{0};
    // The worker's phase and bib in least form: phases 0, 2 and 3 take a bib
    // from the handheld.
    std::atomic<int> workerPhase{0};
    std::atomic<uint> workerBib{0};

    int concourseType = 0;
    bool isBreakLineAfterEvent = true;
    int phaseRankType = 0;
    QString tableFISE = QStringLiteral("A");
    QString tableFISE2 = QStringLiteral("A");
    qint64 startTime = 45;
    qint64 startTime2 = 45;
    qint64 maxTime = 60;
    qint64 maxTime2 = 60;
    qint64 timeLimit = 120;
    qint64 timeLimit2 = 120;
    double coeffMaxTime = 1.0;
    double coeffMaxTime2 = 1.0;
    uint typeOfStop = 65535;
    uint typeOfStop1 = 65535;
    uint typeOfStart2 = 0;
    bool isTakeDelayAfterCountdown = true;
    bool isDeletedAfterPhase1 = true;
    bool isNoWaitCountdown = false;
    int addPreviousRuns = 0;
    bool isTakeDisqualified = false;
    bool isSubtractPenaltyIfMaxTime = false;
    bool isTakePointForPhase2 = false;
    bool isEqualPenaltyEqualRank = false;
    bool isEqualPenaltyEqualRankFirstPhase = false;
    bool isClockAdvise = true;
    uint maxNumberInRank = 0;
    bool isShowPenaltyOnDisplayboard = true;
    qint64 secondsForPoint = 50000;
    qint64 secondsForPoint2 = 50000;
    bool isAddTimeCorrectionAtEnd = false;
    bool isShowCountdownOnDisplayboard = true;
    int addPenaltyTableC = 1;
    bool isPenaltyFromTarvendo = false;
    bool isNewRaceAfterStop = false;
    double availablePenalty1 = 0.0;
    double availablePenalty2 = 4.0;
    double availablePenalty3 = 0.0;
    qint64 availableTimeCorrection1 = 3;
    qint64 availableTimeCorrection2 = 6;
    qint64 availableTimeCorrection3 = 4;
    qint64 optimalTime = 0;
    qint64 delayRadioBEvent = 0;

public slots:
    // The locked-events dialog; while a horse runs its net times count from
    // the horse's start (of the second phase in HORSE_RUNNING_2). GUI thread.
    void onAllLineStatusLockedHandle();

signals:
    void runningTimeRefreshed(unsigned slot);

};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
