#pragma once
// The base of the two head-to-head programs (dual timer, parallel slalom):
// one virtual interface through which the running time, the boards, the
// serial output, the rankings and both workers ask the open head-to-head
// program for its tracks, their colours and its run phases, without knowing
// which of the two is open. The base answers false, 0, empty texts, empty
// optionals and null events; a program answers for its own tracks.
//
// It also answers the shared layers' questions (TimingProgram, TwoLanes)
// through that interface, and keeps the options both programs' race
// parameter groups set, and the boards' two-lane state that the boards'
// executors write and read.
//
// Thread rules: the per-track getters are called from the GUI thread, the
// cyclic scheduler's task threads and the program workers; the base takes no
// lock, a program reads its worker under the worker's rules. Every value
// here that another thread writes is atomic.

#include "entities/entityptr.h"
#include "entities/event.h"
#include "programs/dualtimer/trackpassage.h"
#include "programs/workercatchup.h"
#include "race/timingprogram.h"
#include "race/twolanes.h"

#include <QChar>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <QVariant>

#include <boost/optional.hpp>

#include <array>
#include <atomic>
#include <initializer_list>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;
class CyclicHandlerEx;
class Printer;
class Sema;
class StartingListsListModelEx;
class PrgBaseDual : public TimingProgram, public TwoLanes
{
    Q_OBJECT
    // The page shows its fields as entries only while caughtUp holds.
    Q_PROPERTY(QObject *workerCatchUp READ workerCatchUpObject CONSTANT)
public:
    // Lanes A to D; the dual timer uses all four.
    static constexpr int LANE_QUERIES = 4;
    // The track bits of Vek3Enum::EventFlag (QPISTA_R, QPISTA_B).
    static constexpr int TRACK_RED = 0x20000000;
    static constexpr int TRACK_BLUE = 0x40000000;
    // The bib of a track without one.
    static constexpr int NO_BIB = 64999;

    explicit PrgBaseDual(RunningRace *race = nullptr, QObject *parent = nullptr);

    // --- the head-to-head interface, in its order
    Q_INVOKABLE virtual bool isShowGap(int run) const;
    Q_INVOKABLE virtual QString getTrackColorString(int index) const;
    // The first Latin-1 letter of the track's colour abbreviation.
    virtual char getTrackColorLetter(int index) const;
    virtual int getLeftTrackSide() const;
    virtual int getLeftTrackSideDisplayboard() const;
    virtual bool getIsUsePhaseBracket() const;
    virtual int getCurrentBaseRun() const;
    // 64999: the track has no bib.
    virtual boost::optional<int> getTrackBibNumber1() const;
    virtual boost::optional<int> getTrackBibNumber2() const;
    virtual boost::optional<int> getTrackBibNumber3() const;
    virtual boost::optional<int> getTrackBibNumber4() const;
    virtual Entities::EntityPtr<Entities::Event> getStartEvent1() const;
    virtual Entities::EntityPtr<Entities::Event> getStartEvent2() const;
    virtual Entities::EntityPtr<Entities::Event> getStartEvent3() const;
    virtual Entities::EntityPtr<Entities::Event> getStartEvent4() const;
    virtual Entities::EntityPtr<Entities::Event> getLastEvent1() const;
    virtual Entities::EntityPtr<Entities::Event> getLastEvent2() const;
    virtual Entities::EntityPtr<Entities::Event> getLastEvent3() const;
    virtual Entities::EntityPtr<Entities::Event> getLastEvent4() const;
    virtual qint64 getBaseTime1() const;
    virtual qint64 getBaseTime2() const;
    virtual qint64 getBaseTime3() const;
    virtual qint64 getBaseTime4() const;
    virtual int getRun1() const;
    virtual int getRun2() const;
    virtual boost::optional<TrackPassage> getPassage1() const;
    virtual boost::optional<TrackPassage> getPassage2() const;
    virtual boost::optional<TrackPassage> getPassage3() const;
    virtual boost::optional<TrackPassage> getPassage4() const;
    virtual int getOutTrackFlags() const;
    virtual int getIsDeletedA() const;
    virtual bool isTrackStarted1() const;
    virtual bool isTrackStarted2() const;
    virtual bool isTrackStarted3() const;
    virtual bool isTrackStarted4() const;
    // DTEnum::Status.
    virtual int getStatus1() const;
    virtual int getStatus2() const;
    virtual int getStatus3() const;
    virtual int getStatus4() const;
    Q_INVOKABLE virtual int getPreviousBaseRun() const;
    // Phase mode: the current run's bracket (its tens); 0 otherwise.
    Q_INVOKABLE virtual int getBaseRun() const;
    Q_INVOKABLE virtual QString getBasePhaseName() const;
    Q_INVOKABLE virtual QString getPhaseName(int run) const;
    Q_INVOKABLE virtual bool getIsRankingByChallenges() const;
    // The current run within its phase as text; empty for run 0.
    Q_INVOKABLE QString getRun();

    // Asks the running worker to reload its view (code 13 to queue 3); the
    // message waits there when no worker runs.
    Q_INVOKABLE void refreshData();

    // The earlier start of the first couple: the smaller RowIndex of the
    // track 1 and track 2 starts, track 1's on a tie, the one present when
    // only one is, null for none.
    Entities::EntityPtr<Entities::Event> getEarlierEvent() const;
    // Its track bits (Flag & 0x60000000); 0 without one.
    int getEarlierEventFlags() const;

    // "Qualifications" for 0, "Finals" 10, "Semifinals" 20, "Quarters" 40,
    // "Eights" 80, "Sixteenths" 160; empty for any other value.
    static QString phaseName(int phase);
    // The untranslated name of phase, for a program that translates it in
    // its own context; null for a value that is no phase.
    static const char *phaseSource(int phase);
    // The phase bracket a run number lies in while phase brackets are used:
    // 0 for runs 0 to 3 (no run, qualifications), the bracket for its runs
    // 1 to 3 (11-13, 21-23, 41-43, 81-83, 161-163); none for any other run.
    static boost::optional<int> bracketOfRun(int run);
    // The phase before bracket: 20 before the finals (10), 40 before 20, 80
    // before 40, 160 before 80; 0 for any other value.
    static int previousBracket(int bracket);
    // The operator's run within a phase: blank is 0; none for anything that
    // is not a whole number.
    static boost::optional<int> enteredRun(const QVariant &run);

    // The track side the boards' running-time task shows (0, TRACK_RED or
    // TRACK_BLUE): written by that task, read by the boards' lines, reset by
    // the dual worker when it clears a run.
    std::atomic<int> boardTrackSide{0};

    // The running time from the earlier start, counting back its base time
    // in the total display.
    boost::optional<qint64> runningTimeOrigin() const override;
    qint64 runningTimeTotalOffset() const override;
    std::function<void(unsigned)> runningTimeRefresh() override
    {
        return [this](unsigned slot) { refreshRunningTime(slot); };
    }
    void refreshRunningTime(unsigned slot) { emit runningTimeRefreshed(slot); }

    // 1 when the lane's running time is to be restarted: today the value set
    // in laneRunningTimeRestart.
    int getLaneRunningTimeRestart(int lane) const
    {
        return lane >= 0 && lane < LANE_QUERIES ? laneRunningTimeRestart[std::size_t(lane)].load() : 0;
    }
    std::array<std::atomic<int>, LANE_QUERIES> laneRunningTimeRestart{};

    // what the models ask
    bool ranksByChallenges() const override { return getIsRankingByChallenges(); }
    bool racesTwoLanes() const override { return true; }
    // what the intake asks (basedualintake.cpp)
    bool restartsLaneRunningTime(int lane) const override { return getLaneRunningTimeRestart(lane) == 1; }
    boost::optional<RunningTimeCandidates> runningTimeCandidates(int channel, int bib, int run) const override;
    bool ranksGap(int run) const override { return isShowGap(run); }
    // While phase brackets are used: the bracket of a bracket run, 0 for the
    // qualifications and any run outside the brackets.
    int getPhaseBracketOfRun(int run) const override;

    // The boards' track state: the flags of the tracks that finished, each
    // lane's lap (NO_LAP: none yet) and the pair state (non-zero: boards
    // show the run time); with the race's two-lane state value, whether the
    // boards compare.
    std::atomic<uint> trackFlagBits{0};
    std::array<std::atomic<uint>, LANES> laneLaps{{{NO_LAP}, {NO_LAP}}};
    std::atomic<int> pairState{0};
    std::atomic<bool> stateFlag{false};
    std::atomic<int> stateValue{0};

    // The options both programs' race parameter groups set. The track
    // sides, the phase brackets and the challenge ranking are read by the
    // intake, the boards' executors and the ranking's thread too.
    qint64 maxGap = 0;
    bool isAutoMaxGap = false;
    std::atomic<uint> leftTrackSide{0x40000000};
    std::atomic<uint> leftTrackSideDisplayboard{0x40000000};
    bool isPrintAllNetTimesAtStop = true;
    std::atomic<bool> isUsePhaseBracket{false};
    bool isBreakLineAfterEvent = false;
    std::atomic<bool> isRankingByChallenges{false};
    // The open program's configuration (DTEnum or PSEnum) and the page's
    // right menu (0: fast edit).
    std::atomic<int> configuration{0};
    std::atomic<int> rightMenuMode{0};

    // The options' accessors; a program's properties read and write them.
    int getConfiguration() const { return configuration; }
    void setConfiguration(int value);
    qint64 getMaxGap() const { return maxGap; }
    void setMaxGap(qint64 value) { maxGap = value; }
    bool getIsAutoMaxGap() const { return isAutoMaxGap; }
    void setIsAutoMaxGap(bool value) { isAutoMaxGap = value; }
    void setLeftTrackSide(uint value);
    void setLeftTrackSideDisplayboard(uint value) { leftTrackSideDisplayboard = value; }
    bool getIsPrintAllNetTimesAtStop() const { return isPrintAllNetTimesAtStop; }
    void setIsPrintAllNetTimesAtStop(bool value) { isPrintAllNetTimesAtStop = value; }
    void setIsUsePhaseBracket(bool value);
    bool getIsBreakLineAfterEvent() const { return isBreakLineAfterEvent; }
    void setIsBreakLineAfterEvent(bool value) { isBreakLineAfterEvent = value; }
    void setIsRankingByChallenges(bool value);
    int getRightMenuMode() const { return rightMenuMode; }
    void setRightMenuMode(int value);

    // what the boards ask (prgbasedualboards.cpp)
    TwoLanes *twoLanes() override { return this; }
    int laneBib(int lane) const override;
    int laneRun(int lane) const override { return lane == 0 ? getRun1() : lane == 1 ? getRun2() : 0; }
    Entities::EntityPtr<Entities::Event> laneStart(int lane) const override;
    int coupleState() const override;
    uint currentTrackFlag() const override;
    void setCurrentTrackFlag(uint flag) override;
    uint boardsLeftTrackFlag() const override;
    bool showsTrackComparison() const override;
    QChar trackLetterOf(int track) const override;
    QString trackNameOf(int track) const override;
    bool usesPhaseBrackets() const override;
    QString phaseNameOfRun(int run) const override { return getPhaseName(run); }
    qint64 laneBaseTime(int lane) const override;

    // In phase mode (isUsePhaseBracket) a run number is its phase bracket
    // plus the run within the phase, 1 to 3; the race's current run is the
    // only state. The bracket of the current run: a run outside every
    // bracket is repaired into run 1 of the qualifications, on the GUI
    // thread only; another thread gets 0 and leaves the repair to it.
    Q_INVOKABLE int getPhaseBracket();
    // Makes run (within the phase) the race's current run; the programs
    // give it. False here.
    Q_INVOKABLE virtual bool setRun(const QVariant &run);
    // Phase mode: only runs 1 to 3 of baseRun's bracket count for the total.
    Q_INVOKABLE void setRunsForTotal(int baseRun);
    // Phase mode: those of the current bracket; else every run 0 to 999.
    Q_INVOKABLE void setRunsForTotal();

    // Whether the worker has taken the page's start, reload or new run.
    WorkerCatchUp &workerCatchUp() { return m_workerCatchUp; }
    QObject *workerCatchUpObject() { return &m_workerCatchUp; }

    // One pass of the lamp poll (a cyclic task thread); emits only.
    void pollSema(unsigned slot = 0);

signals:
    void runningTimeRefreshed(unsigned slot);
    // The page's signals both programs give alike.
    void runChanged(QString run, QString phase);
    void time1Changed(QString text);
    void time2Changed(QString text);
    void gap1Changed(QString text);
    void gap2Changed(QString text);
    void timerGaugeChanged(int value, int maxValue);
    void lapNumberChanged(QString lapNumber, QString totalLap);
    void closing();
    void setFocusOnRun();
    void resetFocusOnRun();
    void setFocusOnBibNumber1();
    void resetFocusOnBibNumber1();
    void setFocusOnBibNumber2();
    void resetFocusOnBibNumber2();
    void uiStatusRefresh();
    void semaGreenChanged(bool isOn);
    void semaYellowChanged(bool isOn);
    void semaRedChanged(bool isOn);
    void semaTimeChanged(QString text);
    // The options' change signals (the programs' properties notify with them).
    void configurationChanged();
    void leftTrackSideChanged();
    void isUsePhaseBracketChanged();
    void isRankingByChallengesChanged();
    void rightMenuModeChanged();

public slots:
    // The page's settings closed or its events table changed: the worker
    // reloads its view.
    void onQuitFromSettings();
    void onTableViewEventChanged(int row);
    // Alt with the board key clears the boards or enables them again.
    void onHandleBDispKey(bool altPressed);
    // Alt with the lamp key opens the automatic start sequence.
    void onHandleLampKey(bool altPressed);
    void onQmlDestroyed(QObject *obj);
    // A line locked or unlocked, and the operator's handling of a locked
    // line: nothing here (the emulator shows no line-lock notice); a program
    // may show the line's locked events.
    virtual void onLineStatusStartLockedChanged(bool isLocked);
    virtual void onLineStatusLapLockedChanged(bool isLocked);
    virtual void onLineStatusStopLockedChanged(bool isLocked);
    virtual void onLineStatusAuxLockedChanged(bool isLocked);
    virtual void onLineStatusStartLockedHandle();
    virtual void onLineStatusLapLockedHandle();
    virtual void onLineStatusStopLockedHandle();
    virtual void onLineStatusAuxLockedHandle();
    // The locked events of all lines have their dialog.
    void onAllLineStatusLockedHandle();

protected:
    Sema *startLight() const;
    // The application's scheduler; it starts after a race may have opened.
    CyclicHandlerEx *cyclicHandler() const;
    // Returns once no lamp poll runs any more.
    void stopLampPoll();
    // Polls the lamps from scratch: every lamp and the text are emitted on
    // the first pass.
    void restartLampPoll();
    // The page's signals (quit, settings, events table, board and lamp
    // keys, its end) and the hardware's line locks to this program's slots.
    void linkPageAndLines(QObject *form, QList<QMetaObject::Connection> &connections);
    // The close's middle, after the worker saved its values: the lamp poll
    // stopped, then the running time stopped between two pauses.
    void stopLampsAndRunningTime();
    // The page shows itself: a race that is not new counts as left once
    // (its worker reloads), a new one as just opened.
    void markShown(RunningRace &open);
    // A worker shown again: the held events are sent again (recovery) or
    // their buffering is asked for.
    static void askForHeldEvents();
    // The phase name of run in the program's own translation context while
    // phase brackets are used; empty otherwise.
    QString ownPhaseName(int run) const;
    // The run the operator entered within the phase: a whole number within
    // 0 to 3 (phase mode) or 0 to 999; none otherwise.
    boost::optional<int> acceptedRun(const QVariant &run) const;
    // Run value of the phase becomes the race's current run (run 0 clears
    // it); a value other than 0 is printed first. True when the race's run
    // changed.
    bool moveToRun(int value, Printer *printer);
    // The view's starting list follows the race's current run (refreshed
    // when it already does).
    void followCurrentRun(StartingListsListModelEx *view) const;
    // The next bib after bib in the start order (refresh: the list first).
    QString nextStartAfter(int bib, bool refresh) const;
    // The first of the bibs that is not NO_BIB; 0 when all are.
    static int firstBib(std::initializer_list<int> bibs);
    // The lap of an event as text: its logical channel 1 to the highest lap;
    // empty for none, a start or a stop.
    static QString lapTextOf(const Entities::EntityPtr<Entities::Event> &last);
    // The defaults both programs give an opened race before its preset:
    // board layout 22, the four lines' maps, no skipped output, 6 s board
    // holds, no multibase, one lap to the stop, the start light's
    // false-start channels, no automatic max gap, the blue false-start
    // inputs; a start light that is off has its output switched off.
    void applyHeadToHeadDefaults(RunningRace &open);
    // The knockout phase of run (its tens) by name while phase brackets are
    // used; empty otherwise or for a tens value that is no phase.
    QString bracketPhaseName(int run) const;

private:
    WorkerCatchUp m_workerCatchUp{this};
    // Cleared by restartLampPoll; the lamp poll's thread only otherwise.
    boost::optional<int> m_lastLightState;
    boost::optional<QString> m_lastSemaText;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
