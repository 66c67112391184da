#pragma once
// The swimming worker: the table of 1000 trials (trial = run 0 to 999, trial 0
// also holds which lanes the race has) of 12 lanes (1 to 10 used), the loop
// on message queue 3 with its pause protocol, and the lane-side queries.
//
// Life: built paused on the GUI thread by the program's first init
// (Utils::createWorker), started, then resumed; quit and Utils::stopThread
// end it (closeThreads). Every wait (pause slice, queue take) ends at once on
// quit (WorkerGate).
//
// Thread rules:
// - The trial table is guarded by tableMutex and by nothing else: every
//   reader on another thread takes a copy (trial()) or reads under the lock;
//   the lock is never held across a call into another thread, a signal to
//   another thread or event processing.
// - pendingStart is guarded by startMutex (recursive).
// - classifyImpulse runs on the intake's thread too (it classifies every lap
//   input of the current run before the buffer takes it); like every other
//   reader and writer there it reads and writes the table in short locked
//   steps.
// - The loop's own state (the held impulse, the idle lane, the lane-side
//   flag cache, the last stored start, infoIndex's writes) is the worker
//   thread's.
// - process runs on the worker's thread; quitHandler and eventReceived run on
//   the emitting thread and only touch the gate, the key control and queue 3.
// - The operator slots run on the GUI thread (direct calls of the program),
//   bracketing changes of the current trial with pauseAndWait and
//   resumeAndRefresh.
// - Runs outside 0 to 999 and lanes outside 1 to 10 are refused at every
//   entry point (isValidRun, isValidLane).
// - The ranking printout jobs (printRanking) run on the global pool: they
//   read copies of the trials, write back only the printed mark, and the
//   worker waits for them when it goes.

#include "app/workergate.h"
#include "entities/entityptr.h"
#include "entities/event.h"
#include "entities/ranking.h"
#include "entities/swenum.h"
#include "programs/swimming/swimminglaneranking.h"
#include "programs/swimming/swimmingtrial.h"

#include <QList>
#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QRecursiveMutex>
#include <QString>
#include <QFutureSynchronizer>
#include <QJsonValue>

#include <boost/optional.hpp>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class CyclicHandlerEx;
class EventsListModelEx;
class KeyControl;
class PrgSwimming;
class Printer;
class RankingsListModelEx;
class ResultsListModel;
class RunDefinitionsListModelEx;
class RunningDisplayboard;
class RunningRace;
class Sema;
class Serial;
struct QueueMessage;

class SwimmingThread : public QObject
{
    Q_OBJECT
public:
    static constexpr int TRIALS = 1000;
    static constexpr int QUEUE = 3;
    static constexpr unsigned long PAUSE_SLICE_MS = 200;
    static constexpr unsigned long MESSAGE_TIMEOUT_MS = 50;
    static constexpr uint NO_LAP = SwimmingLane::NO_LAP;
    static constexpr qint64 TICKS_PER_SECOND = 50000;

    using Trials = std::array<SwimmingTrial, TRIALS>;
    using EventPtr = Entities::EntityPtr<Entities::Event>;

    // program may be null (a worker read by the shared layers' tests alone).
    explicit SwimmingThread(PrgSwimming *program = nullptr, QObject *form = nullptr);
    ~SwimmingThread() override;

    static bool isValidRun(int run) { return run >= 0 && run < TRIALS; }
    // Runs an operator's edit at a slot's or an invokable's boundary: an
    // exception is logged (as function) and goes no further, and a loop the
    // edit paused runs again.
    void guarded(const char *function, const std::function<void()> &operation);
    // The operator's yes to question, on the message box.
    static bool askOperator(const QString &question);
    // allLanes: 0 means every lane.
    static bool isValidLane(int lane, bool allLanes = false)
    {
        return (allLanes && lane == 0) || (lane >= 1 && lane <= SWEnum::QMAX_CORSIE);
    }

    void connectForm(PrgSwimming *program, QObject *form);

    // --- the trial table (any thread)
    // A copy of trial run; a default trial for a run outside 0 to 999.
    SwimmingTrial trial(int run) const;
    // Runs change on trial run under the table lock; false (nothing run) for
    // a run outside 0 to 999. change must not call into another thread.
    bool updateTrial(int run, const std::function<void(SwimmingTrial &)> &change);
    bool readTrial(int run, const std::function<void(const SwimmingTrial &)> &read) const;
    // The race's current run; 0 without a race.
    int currentRun() const;

    // --- lane-side queries (any thread; the boards call them)
    int getLapSide(int trial, uint count) const;
    int getLaneSide(int trial, int lane) const;
    int getLaneManualSide(int trial, int lane) const;
    bool isLaneSideFlagged(int trial, int lane) const;
    int getEventSide(const EventPtr &event, boost::optional<int> trial = boost::none,
                     boost::optional<int> lane = boost::none) const;
    int getTimeFormatFlags(qint64 ticks) const;
    bool isWithinRearmTime(int trial, int lane, int side, qint64 ticks) const;
    // The lane is enabled in the race (trial 0).
    bool isLaneEnabled(int lane) const;

    // --- pause protocol
    void pause();
    // As pause; from another thread, waits (serving its own events) until
    // the loop sits in its pause, is resumed again, or quits.
    void pauseAndWait();
    void resume();
    void resumeAndRefresh();
    bool isPaused() const { return m_gate.isSuspended(); }
    bool isWaitingInPause() const { return m_isWaitingInPause; }
    bool isQuit() const { return m_gate.isQuitRequested(); }
    bool isKeyEntryWaiting() const;
    KeyControl &keyControl() { return *m_keyControl; }

    void saveCurrentRun();
    void resetHeatDisplay();

    // --- the lane display of the current trial (swimminglanedisplay.cpp;
    // worker thread, or the GUI thread while the loop is paused)
    // Emits the lane signals of one side; unforced, only a side marked
    // changed or blinking emits.
    void updateLane(uint lane, bool force, uint side);
    void refreshAllLanes();
    void emitLapNumbers();
    // expectedLapTime: none asks the events model for the lap's duration.
    void updateLaneDirection(uint lane, const boost::optional<qint64> &expectedLapTime);

    // --- rankings (swimmingranking.cpp; on the caller's thread)
    // Ranks the lanes of trial run, writes their positions, the trial's lap
    // number, finish flags and the run definition's "IsRaceFinishAll", hands
    // the rows to model (may be null) and, for the current run unless
    // silent, refreshes the page and the results.
    Entities::EntityList<Entities::Ranking> calcRanking(uint run, RankingsListModelEx *model, bool silent);
    // Ranks lap of every started trial of run's event into model.
    void calcHeatRanking(uint run, uint lap, const QSharedPointer<RankingsListModelEx> &model);
    // The rows of that ranking in order with their "Rank" (onlyRun: trial
    // run alone); reads copies of the trials, writes nothing.
    Entities::EntityList<Entities::Ranking> lapRankingRows(uint run, uint lap, bool onlyRun,
                                                           const QVariant &idRankingSet) const;
    // A copy of trial run with the lane ranking applied as calcRanking
    // would write it, and its rows; the table is left alone.
    struct RankedTrial
    {
        SwimmingTrial trial;
        Entities::EntityList<Entities::Ranking> rows;
    };
    RankedTrial rankedCopy(int run) const;

    // --- printouts (swimmingprintouts.cpp; on the caller's thread)
    // The result line of a touch (lane 0: the event's Aux) with its backup
    // and difference lines; lastRank, when given, holds the rank digit
    // printed last. Throws when the touch or the trial's start has no time.
    void printResults(SWEnum::PrintoutType type, const EventPtr &event, uint lane, bool isRankingPrintout,
                      uint *lastRank, bool withName);
    void printTableHeader(bool withLastColumn);
    // mode 1: a heat set up, 4: the operator's command (both with the rearm
    // time), 0: above a ranking, 3: the same without race and heat lines.
    void printHeatHeader(int mode, int run);
    // The ranking printout of run (SWEnum::PrintoutType) as a job on the
    // global pool; returns at once. The worker waits for its jobs when it goes.
    void printRanking(uint run, uint type);
    void waitForRankingPrintouts();

    // --- run data and recalculation (swimmingrundata.cpp; the worker's
    // thread from the loop, the GUI thread while the loop is paused)
    // The trials' settings from the run definitions: every row, or only
    // run's. A full load also takes the current run, the published index and
    // the lanes of the race, and rebuilds the trials that had started.
    void loadRunData(bool onlyOne, int run = 0);
    // Prepares trial from source (mode 1: a new heat, its number stepped;
    // 2: a copy) unless it has its run definition already.
    void initializeRaceConfig(int trial, int source, int mode);
    // Rebuilds lanes and trials from the stored events: run alone when
    // given, else every trial 1 to 999 with all, else the current trial;
    // lane alone when given, else every lane.
    void recalcLanes(bool all, boost::optional<uint> lane = boost::none, boost::optional<int> run = boost::none);
    // Takes every pending code 13 and 14 off the queue; one recalculation of
    // every trial when there was any.
    void recalcPendingEdits();
    // The current trial's lanes shown again, its start pending, its ranking.
    void refreshCurrentRun();
    // The boards and serial outputs of a current trial that has just started
    // (512) or is no longer started.
    void showStartState(bool started);

    // --- trial change and start recovery (swimmingtrialchange.cpp)
    // newRun 0: the trial after the last one that has started.
    void setTrial(int newRun, bool showRaceConfigMenu, bool force);
    // event becomes the start of the current trial (of its own run when
    // rowing), copied for every enabled lane; GUI thread.
    void recoveryStartTime(const EventPtr &event);

    // --- trial edits (swimmingtrialedits.cpp; GUI thread)
    // True when the trial was annulled.
    bool deleteTrial(int trial, bool ask);
    void editStartTime(int trial);
    // Turns the finishes into laps and back as the new total asks.
    void setTotalLaps(int trial, uint laps);

    // --- touch registration (swimmingtouches.cpp; worker thread, or the GUI
    // thread while the loop is paused)
    uint highestTouchpadLap(int trial, int lane) const;
    uint nextTouchpadLap(int trial, int lane, int side, bool store);
    uint nextManualLap(int trial, int lane, int side, bool store);
    void registerTouch(int trial, const EventPtr &event, int lane, int origin, int kind,
                       boost::optional<int> side = boost::none);
    void registerManualTouch(int trial, const EventPtr &event, int lane, boost::optional<int> side = boost::none);
    void registerBackupTouch(int trial, const EventPtr &event, int lane, int side);
    void storeBalance(const EventPtr &event, int lane);
    void showTime(const boost::optional<qint64> &ticks, const boost::optional<uint> &precision = boost::none);
    void showGap(const boost::optional<qint64> &ticks, const boost::optional<uint> &precision = boost::none);
    void refreshTimeAndGap();
    int laneAtPosition(int trial, int position);

    // --- lap edits (swimminglapedits.cpp; GUI thread). lap 0: the lane's
    // last. Without the lap's event nothing changes ("Event not found!").
    void deleteLap(int run, int lane, uint lap, bool forceDeleteManual, bool showMessages);
    void deleteManualLap(int run, int lane, uint lap);
    void assignBackup(int run, int lane, uint lap);
    // The lap (0: the lane's next) at time of day (none: now); reported
    // beyond the total or before the start when showMessages.
    void addLap(int run, int lane, uint lap, const boost::optional<qint64> &time, bool showMessages);
    // Writes lap at time (net ticks) as a keyed touch; lap or time 0: asked
    // on the input box. Laps above it move up; skipped ones are filled.
    void insertLap(int run, uint lane, uint lap, qint64 time);
    // The laps after a deleted one (on its side) one lower, each search
    // past the event before.
    void renumberTouchpadLaps(int lane, int run, uint lap, const EventPtr &deleted);
    void renumberManualLaps(int lane, int run, uint lap, uint last, const EventPtr &deleted);

    // --- lane status commands on the current trial (swimminglanestatus.cpp;
    // GUI thread). All but the lock ask first and run with the loop paused.
    void setAbandon(uint lane);
    void setAbsentPresent(uint lane);
    void setDisqualifQualif(uint lane);
    void setLocked(uint lane);

    // --- impulse checks (swimmingimpulses.cpp)
    // Rowing: the lane of the impulse (0: none). Swimming: 1 when the lane
    // takes it, else 0. The intake asks it too, on its own thread.
    int classifyImpulse(int trial, const EventPtr &event);
    void assignRowingImpulse(const EventPtr &event, qint64 ticks, int trial, qint64 &logicalChannel, int &lane,
                             bool &assigned);
    // Empty when cancelled, or when the worker quits meanwhile.
    boost::optional<int> askLaneNumber(bool allowManualHint, const boost::optional<int> &run);
    void checkFalseStart(int lane);
    void updateRowingCountdown();
    void updateLaneArming(int trial, int lane, qint64 now);
    static void addEventFlag(const EventPtr &event, quint32 low, quint32 high);
    void setEventSourceFlag(const EventPtr &event, int kind);
    // The impulse kind (bits 32 to 36 of the flag).
    static int impulseKind(const EventPtr &event);

    // --- what the intake asks (any thread)
    // A touch within 2 s of the start of a backstroke heat is the start's push.
    bool takesStartPushes(int run) const;
    // A climbing lap beeps only while its heat runs.
    bool beepsLaps(int run) const;

    // --- what the models read until the rankings and printouts land
    struct LaneOfBib
    {
        int lane = 0;
        int flags = 0; // side 0
    };
    boost::optional<LaneOfBib> findLane(int run, uint bib) const;
    void markLane(int run, uint bib, int mark, bool on);
    // The serial link's blank result of the current run, when a port sends ticks.
    void sendBlankResult();

    // The row of the events list the idle pass publishes next.
    int publicationIndex() const { return infoIndex; }

    // --- the heat being started or running (startMutex)
    EventPtr getPendingStart() const;
    void setPendingStart(const EventPtr &event);
    // The leading lane's finishing touch of the current heat (startMutex).
    EventPtr getLeaderEvent() const;
    void setLeaderEvent(const EventPtr &event);
    // The net time last shown while the time-display timer runs.
    qint64 getLastNetTime() const { return lastNetTime; }

signals:
    void quit();
    void finished();
    void runChanged(QString text);
    void timeChanged(QString text);
    void gapChanged(QString text);
    void lapNumberChanged(QString lap, QString totalLap);
    void uiStatusChanged(Wenlo::Vek3::UI::SWEnum::UiStatus uiStatus);
    void uiStatusRefresh();
    void laneLapChanged(uint row, int side, uint lap);
    void laneTimeChanged(uint row, int side, QString time);
    void laneFlagChanged(uint row, int side, Wenlo::Vek3::UI::SWEnum::StatusLane flag, uint rank = 0);
    void laneManualChanged(uint row, int side);
    void laneTouchpadChanged(uint row, int side);
    void laneBalanceChanged(uint row, int side);
    void laneDirectionChanged(uint row, int side, int expectedTime, int currentTime);

public slots:
    void process();
    void quitHandler();
    void eventReceived();
    void onMaxLapNumberCheckFocus();
    void onRunCheckFocus();
    void onKeyPressed(int key, int modifiers);
    void onStatusLineEvent(uint physicalChannel, bool isFalling);
    void onDeleteLap(uint run, uint lane, uint lap, bool forceDeleteManual, bool createExtraEvent);
    void onDeleteManualLap(uint run, uint lane, uint lap);
    void onAssignBackup(uint run, uint lane, uint lap);
    void onAddLap(uint run, uint lane, uint lap);
    void onNewTrial();
    void onDeleteTrial(uint run);
    void onChangeRun(uint newRun);
    void onChangeMaxLapNumber(uint maxLapNumber);
    void onPrintRanking(int printoutType);
    void onEditStartTime();
    void onRightMenuModeChanged();
    void onPrintHeader();

private:
    void keep(const QMetaObject::Connection &connection) { connections.append(connection); }
    // The worker's own ranking of trial run: shown for the current run,
    // silent for any other.
    void rankTrial(int run);
    SwimmingLaneRanking::Settings rankingSettings(const SwimmingTrial &t) const;
    void markFinishAll(uint run, bool finished);
    // Writes key into run's definition (made when missing) and stores it.
    void writeRunExtra(uint run, const QString &key, const QJsonValue &value);
    static void applyRanking(SwimmingTrial &t, const SwimmingLaneRanking::Result &result, bool rowing);
    // The first event of bib in run (on channel, when given) without the
    // excluded bits and with the required ones.
    EventPtr findLaneEvent(uint bib, int run, boost::optional<qint64> channel, qint64 excluded,
                           qint64 required = 0) const;
    // A decision of the operator stored now as an event of the lane's bib.
    EventPtr storeLaneDecision(int run, int lane, qint64 channel, qint64 flags);
    // The frame of a lane command: the question (none when empty), then the
    // loop paused; and at its end the lanes shown again and the loop resumed.
    bool beginLaneCommand(const QString &question);
    void endLaneCommand(int run, int lane, const std::function<void()> &beforeResume = {});
    QString lanePrompt(const QString &format, int lane) const;
    // The logical channel of lap in t (the finish's for its last lap).
    static qint64 lapChannel(const SwimmingTrial &t, uint lap);
    // The lane event of lap: a touch (manual: a manual time), searched
    // backward from the end, or forward (past after, when given).
    EventPtr findLap(int run, uint bib, qint64 channel, bool manual, bool backward, const EventPtr &after) const;
    // Pauses the loop for an edit of the current trial unless it is paused
    // already; whether it paused.
    bool pauseForEdit(int run);
    void finishEditOfCurrent(int run, int lane, int side, bool paused, bool boardsAgain);
    // The job of printRanking (swimmingrankingprintout.cpp).
    void rankingPrintoutJob(uint run, uint type);
    // printResults on a copy of the trial.
    void printResultsOf(const SwimmingTrial &t, SWEnum::PrintoutType type, const EventPtr &event, uint lane,
                        bool isRankingPrintout, uint *lastRank, bool withName);
    // The formatted net time of ticks (difference: a signed difference).
    QString printedTime(qint64 ticks, bool difference) const;
    // The heat header of a copy of trial run; takes no model.
    void printHeatHeaderOf(int mode, int run, const SwimmingTrial &t, uint length);
    static QString phaseName(int event);
    static QString styleName(int style);
    static QString sexName(int sex);
    // The lap that ended with touch: its ticks less the lane's touch before.
    boost::optional<qint64> lapDuration(const SwimmingTrial &t, int lane, const EventPtr &touch) const;
    void resetTrials();
    // The last start of bib in run, neither annulled nor skipped (one that
    // did not start too).
    EventPtr storedStart(uint bib, int run) const;
    // recalcLanes over the given trials; runFilter: only that run's events.
    void recalcTrials(const std::vector<int> &runs, boost::optional<uint> lane, boost::optional<int> runFilter);
    // A lane back to no touch: counters, events, places, and on each present
    // side only its presence and athlete (marked changed); clearStart also
    // forgets its start.
    static void resetLane(SwimmingLane &lane, bool clearStart);
    // Both sides of every lane of trial change sides.
    static void swapSides(SwimmingTrial &trial);
    // The heat after (mode 1 steps it) source's; warn shows the limit.
    static int steppedHeat(const SwimmingTrial &source, SWEnum::StepHeat step, bool limit, bool *warn);
    void emitEmptyDisplay();
    // The loop (crnSwimming): false once quit.
    void crnSwimming();
    bool waitWhilePaused();
    void servePausedReload();
    void handleMessage(const QueueMessage &message);
    void reloadRun(const QVariant &run);

    // --- the timing loop (swimmingloop.cpp; worker thread)
    void beforeFirstPass();
    // One pass after the pause protocol; false when the loop quits.
    bool pass();
    void confirmHeld();
    void handleEvent(const EventPtr &event, int buffer);
    void startHeat(const EventPtr &event);
    void startRowingTrial(const EventPtr &event);
    // Steps 2.1 to 2.7 of a start for one lane of trial run; the lane's start
    // event, null for a lane the race does not have.
    EventPtr startLane(int run, int lane, const EventPtr &event, bool withPendingStart);
    void swimmingImpulse(const EventPtr &event, int eventType);
    void auxLineFinish(const EventPtr &event);
    void takeLane(const EventPtr &event, int lane, int kind, int side, int eventType);
    void idlePass();
    void reconcileSide(int run, int lane, int side, qint64 now);
    void publishOneEvent();
    void refreshIdleLane(int lane);
    // The raw event stored for bib in run; a raw event stored more than once
    // gets a new id each time.
    EventPtr storeImpulse(uint bib, const EventPtr &event, int run, qint64 flags);
    EventPtr skipImpulse(const EventPtr &event, int run, qint64 flags);
    // Step 14 of registerTouch: the results list on show takes the event.
    void addToResults(const EventPtr &event);
    void refreshResults();
    void setRunningTimeFlags(bool on);
    void loadSoftwareTimer(int index, unsigned value);
    void restartSoftwareTimer(int index);
    qint64 roundedDifference(qint64 later, qint64 earlier) const;
    SwimmingLane laneOf(int run, int lane) const;
    bool updateLaneOf(int run, int lane, const std::function<void(SwimmingLane &)> &change);
    uint sideCount() const { return isTwoSides() ? 2 : 1; }
    int configurationCode() const;
    static int highestLap(const std::array<uint, 2> &laps);
    // The side of a lane's last manual touch in t.
    static int manualSideOf(const SwimmingTrial &t, int lane, bool twoSides);
    // The next lap of one of a lane's two counters, per side.
    using LapCounter = std::array<uint, 2> SwimmingLane::*;
    uint nextLapOf(LapCounter counter, int trial, int lane, int side, bool store);
    bool isTwoSides() const;
    bool isRowing() const;

    QPointer<QObject> form;
    QPointer<QObject> runItem;
    QPointer<QObject> maxLapNumberItem;
    QPointer<QObject> timeItem;
    RunningRace *runningRace = nullptr;
    EventsListModelEx *eventsModel = nullptr;
    RunningDisplayboard *displayboard = nullptr;
    Sema *sema = nullptr;
    Serial *serial = nullptr;
    Printer *printer = nullptr;
    CyclicHandlerEx *cyclicHandler = nullptr;
    RankingsListModelEx *rankingsModel = nullptr;
    ResultsListModel *resultsModel = nullptr;
    RunDefinitionsListModelEx *runDefinitionsModel = nullptr;
    QList<QMetaObject::Connection> connections;
    // Pause and quit of the loop (isPaused and isQuit).
    WorkerGate m_gate;
    EventPtr lastRowingStart;
    PrgSwimming *program = nullptr;
    mutable QRecursiveMutex startMutex;
    EventPtr pendingStart;
    EventPtr leaderEvent;
    std::atomic<int> infoIndex{0};
    mutable QMutex tableMutex;
    // Allocated once with the worker, never resized.
    std::unique_ptr<Trials> trials;
    // The loop's own (worker thread): the held event and its buffer, the
    // idle lane, the lane-side flag cache and the last stored start.
    EventPtr m_held;
    int m_heldBuffer = -1;
    bool m_heldFailed = false;
    int m_idleLane = 0;
    std::array<std::array<boost::optional<int>, 2>, SwimmingTrial::LANE_ENTRIES> m_flagCache{};
    EventPtr m_lastStoredStart;
    std::atomic<qint64> lastNetTime{0};
    std::atomic<bool> m_isWaitingInPause{false};
    std::unique_ptr<KeyControl> m_keyControl;
    // Last: the ranking printouts still running end before the rest goes.
    QMutex m_printJobsMutex;
    QFutureSynchronizer<void> m_printJobs;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
