#pragma once
// The show-jumping worker: it holds the rider on course (bib, run, status,
// the start events of the two phases, penalties), takes the earliest timing
// impulse from the raw-event buffers, computes the running time and its
// penalty, closes phase 1 and shows the rider on the program's page through
// text signals, which the program relays to QML.
//
// Life: built paused on the GUI thread by the program's first init, moved to
// its own thread ("ShowJumpingThread"), whose start runs process; the program
// resumes and pauses it and finally stops it (quit, then Utils::stopThread).
// The loop (crnShowJumping, showjumpingloop.cpp) takes message queue 3:
// 11 and -1 impulses may wait; 2 a new bib (first value); 12 the next
// rider; 13 a redraw; 15 the run's settings changed (first value the run);
// 16 a judge's keypad penalty; 17 an event annulled (first value its row).
// Each impulse goes to the handler of the status: waiting, countdown and
// start in showjumpingstart.cpp, the phases and the arrival in
// showjumpingrunning.cpp.
//
// Thread rules: process, the slots and the operations run on the worker's
// thread, except: quitHandler and eventReceived (the emitting thread; they
// only set flags, open the gate and post), pauseWorker and resumeWorker (any
// thread), getTotalPenalty, getRunningTime and getCurrentStartEvent (any
// thread; the phase start events are read and written under eventsMutex).
// bibNumber and status are atomics that other threads read; only the worker
// writes them. The program's settings are written on the GUI thread only.

#include "app/workergate.h"
#include "entities/entityptr.h"
#include "entities/event.h"
#include "entities/sjenum.h"

#include <QList>
#include <QMutex>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QRecursiveMutex>
#include <QString>

#include <boost/optional.hpp>

#include <atomic>
#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class CyclicHandler;
class EventsListModelEx;
class KeyControl;
class PrgShowJumping;
class Printer;
class RankingsListModelEx;
class RunningDisplayboard;
class RunningRace;
class Sema;
class Serial;
struct QueueMessage;
struct Result;

class ShowJumpingThread : public QObject
{
    Q_OBJECT
public:
    using EventPtr = Entities::EntityPtr<Entities::Event>;

    // One impulse taken by the loop and what it means for the rider.
    struct Impulse
    {
        EventPtr event;
        // The buffer it came from (Source).
        int source = START_SOURCE;
        bool isCountdownImpulse = false;
        bool isPhase2Start = false;
        bool isPhase1End = false;
        bool isAuxImpulse = false;
    };

    // The raw-event buffer an impulse was taken from (takeNextEvent).
    enum Source { START_SOURCE = 0, STOP_SOURCE = 1, LAP1_SOURCE = 2, LAP2_SOURCE = 3 };

    ShowJumpingThread(PrgShowJumping *program, QObject *form, QObject *parent = nullptr);
    ~ShowJumpingThread() override;

    // --- life and pause
    void pauseWorker();
    void resumeWorker();
    bool isPaused() const { return gate.isSuspended(); }
    bool isWaitingInPause() const { return waitingInPause; }
    bool isQuitRequested() const { return gate.isQuitRequested(); }
    // A typed value is awaited.
    bool isKeyEntryWaiting() const;
    KeyControl &getKeyControl() { return *keyControl; }

    // --- state
    // Stored; with notify announced, saved as "CurrentStatus" and the loop woken.
    void setStatus(int newStatus, bool notify, bool force);
    void saveCurrentValues();
    void restoreCurrentValues();
    // The status the rider's stored countdown, start and stop events of the
    // current run give (the latest of each phase), notified.
    void restoreStartEvents();
    // The rider's latest countdown, start and stop of one phase, and of
    // both phases of the current run (annulled events left out).
    struct PhaseEvents
    {
        EventPtr countdown;
        EventPtr start;
        EventPtr stop;
    };
    struct StoredRun
    {
        int phase1Run = 0;
        PhaseEvents first;
        PhaseEvents second;
        EventPtr last;
    };
    StoredRun storedRunEvents();
    // The status the stored events give; unchanged for a first-phase stop
    // of a two-phase run that is no barrage.
    int statusOfStoredRun(const StoredRun &found, int unchanged) const;
    // The phase-2 start while it is set and not annulled, else the phase-1 start.
    EventPtr getCurrentStartEvent() const;

    // --- event taking and running values
    // The earliest pending impulse of the start, stop and lap buffers; the
    // others go back to the front of their buffers. A second-radio-bank
    // start younger than the program's delayRadioBEvent (version type 1)
    // keeps its place at the front of the start buffer and is looked at
    // again on a later pass. A lap impulse of a channel other than 1 or 2 is
    // stored as a skipped event.
    boost::optional<int> takeNextEvent(EventPtr &event);
    // A radio start is held back: the loop looks again after a slice.
    bool isHoldingStart() const { return holdingStart; }
    double getTotalPenalty(bool secondPhase, bool withoutPhase1) const;
    // time: in now, out the running time; returns the penalty to show.
    double getRunningTime(qint64 &time, boost::optional<qint64> *zeroOut, bool boardView,
                          boost::optional<qint64> *tenths) const;
    void showRiderResult(int bibNumber, int run, int logicalChannel, EventPtr event, const Result &result,
                         const boost::optional<double> &shownPenalty, const boost::optional<qint64> &time);
    void endPhase1(const EventPtr &event, EventPtr phase2Start);
    // The printer's phase-1 lines of the current rider: end time, time
    // correction, time penalty and penalty (or points) of run's first phase.
    void printPhase1Summary(char mark, int run, int addPrevious);
    // Group 0 shows again what the board shows now.
    void resendShownBoard(RunningDisplayboard &board);
    // The start has a time and the impulse none or an earlier one: the run
    // is cleared (F1) and the impulse goes back to the front of the start
    // buffer; true. Otherwise false, nothing changed.
    bool requeueEarlierEvent(const EventPtr &startEvent, const EventPtr &rawEvent);
    // Ranks the stop's result; with showRank shows the rank.
    void updateRank(const Result &result, const EventPtr &stopEvent, bool showRank);

    // --- the displays (each emits only on a changed text, bib and run also forced)
    void showBibNumber(const boost::optional<int> &bib, bool force);
    void showRun(const boost::optional<int> &run, bool force);
    void showPhase(const boost::optional<int> &run);
    void showTime(const boost::optional<qint64> &ticks, const boost::optional<uint> &precision = boost::none);
    void showTimeCorrection(const boost::optional<qint64> &ticks);
    void showPenalty(const boost::optional<double> &seconds);
    void showSetPenalty(const boost::optional<double> &seconds);
    void showRank(const boost::optional<int> &rank);
    // The penalty, and for the current start its time correction, set
    // penalty and maximum-time text.
    void refreshRunValues(const boost::optional<double> &shownPenalty);

    // --- the timing loop (showjumpingloop.cpp)
    void crnShowJumping();
    // The four meanings of an impulse from buffer source (Source).
    Impulse classify(const EventPtr &event, int source);
    // An impulse the loop took: kept as a skip while no bib is set, else
    // classified and handed to the handler of the status.
    void handleTaken(const EventPtr &rawEvent, int rawSource);
    // Runs the handler of the status; a no-op for the statuses that ignore impulses.
    void handleImpulse(Impulse &impulse);
    void handleMessage(const QueueMessage &message, EventPtr &rawEvent, boost::optional<int> &rawSource);
    void keypadPenalty(double penalty);
    void forerunnerSwitched(const QueueMessage &message);
    void eventAnnulled(int index);
    // Re-applies the status to the displays and the running time.
    void applyState(bool refresh);
    // 0x4000000 for table C in phase 1, 0x8000000 in phase 2.
    qint64 tableCFlags() const;
    // The shared procedures of the handlers.
    void lockLines();
    void startRunningTime();
    void setRunningTimeFlags(bool first, bool second);
    void printTimeLine(const QString &label, const boost::optional<qint64> &ticks);
    // Stores the impulse as channel with flags (and the table-C flags
    // unless exact) for the rider; with newId under an id of its own, so an
    // impulse stored twice gives two events.
    EventPtr storeAs(const EventPtr &event, int channel, qint64 flags, bool exact = false, bool newId = false);
    // The rider's pending interruption (searched from the list's end when
    // backward) becomes a resumption, and the impulse is stored as the
    // resumption with the time stopped so far; pause: the interruption's length.
    EventPtr storeResumption(Impulse &impulse, bool backward, qint64 *pause);
    // The impulse's timing fields under a new id: one impulse that becomes
    // two events (a phase's end and the next phase's start) stores twice.
    static EventPtr freshCopy(const EventPtr &event);
    // The start-acquired question: Manage (F3), Delete (F2, the impulse
    // printed only), or Keep (any other answer, a box closed or a quit: the
    // impulse stored as skipped).
    enum class Answer { Manage, Delete, Keep };
    Answer askStartAcquired(const Impulse &impulse, bool countdownTitle);
    // The events model's result of event into result, with the run's carry rules.
    EventPtr riderResult(const EventPtr &event, Result &result, bool mark, boost::optional<qint64> *time,
                         double *total);
    void sendCommand(int code, const boost::optional<int> &bib, int run, int channel, int mode,
                     const boost::optional<uint> &first = boost::none, const boost::optional<uint> &second = boost::none,
                     int group = 0, bool withBib = true);
    void putBack(int buffer, const EventPtr &event);
    int currentRun() const;
    bool isTwoPhaseRun() const;

    // --- waiting, countdown and start (showjumpingstart.cpp)
    void handleIdle(Impulse &impulse);
    void handleWaiting(Impulse &impulse);
    void handleWaitingNoCountdown(Impulse &impulse);
    void handleBarragePause(Impulse &impulse);
    void handleCountdown(Impulse &impulse);
    void handleCountdownStopped(Impulse &impulse);
    void countdownStart(Impulse &impulse, bool secondPhase);
    void startAfterCountdown(Impulse &impulse, bool secondPhase);
    void countdownInterruption(Impulse &impulse);
    void countdownResumption(Impulse &impulse);

    // --- running phases and arrival (showjumpingrunning.cpp)
    void handleRunning(Impulse &impulse);
    void handleRunningPhase1(Impulse &impulse);
    void handleRunningStopped(Impulse &impulse);
    void handleArrived(Impulse &impulse);
    void stopRunning(Impulse &impulse);
    void arrival(Impulse &impulse);
    void intermediateTime(Impulse &impulse);
    void startDelay(Impulse &impulse);
    void phase1End(Impulse &impulse);
    // phase1StartEvent up to run 99, phase2StartEvent from run 100.
    EventPtr currentPhaseStart() const;

    // --- change-over (showjumpingchangeover.cpp)
    // Shows the rider about to ride with the values carried from earlier runs.
    void resetCompetitorDisplay();
    // The time and penalty carried from the rider's earlier runs.
    void carriedValues();
    // After a run: the next rider in the start order, or the bib's next run.
    void prepareNextCompetitor();
    // The rider's state rebuilt from the stored events; with decide the
    // status too.
    void restoreRunState(bool decide);
    // Drops the impulses taken before the next rider; true when the
    // operator keeps a countdown start for him.
    bool checkAcquiredStart();
    // Whether bib holds events in run other than annulled and countdown ones.
    bool hasRunEvents(int bib, int run) const;

    // --- clearing and deleting a run (showjumpingrunclear.cpp)
    void clearRun(int bib, int run);
    void deleteRun(int bib, int run, bool abandon);
    bool selectRunOperation(bool &abandon);
    // Sets setMask on bib's events of run that are not annulled.
    void flagRunEvents(int bib, int run, qint64 setMask, char reason);

    // --- operator (showjumpingoperator.cpp)
    // Every operator key and every refresh of the loop (key 0).
    void operatorAction(int key, bool forced, bool alt);
    void boardKey(bool alt);
    void idleKeys(int key);
    void waitingKeys(int key);
    static bool isAltPressed();

    // --- keys during the countdown, the round, the arrival and the pauses
    // (showjumpingroundkeys.cpp)
    void barragePauseKeys(int key);
    void countdownKeys(int key);
    void runningKeys(int key, bool forced, bool alt);
    void arrivedKeys(int key, bool alt);
    void runningStoppedKeys(int key);
    void countdownStoppedKeys(int key);
    // F1 while running: the last event, or the phase's start re-timed to the
    // end of its countdown (annulled without one).
    void annulLastOrStart(bool forced);
    // Held status during the question, restored when it is refused.
    bool confirmHeld(const QString &question, int held);
    void confirmClearRun(int held);
    void chooseDeleteRun(int held);
    // Every valid event of the rider's current run annulled, sent with 'a'.
    void annulAll();
    // Annulled alone; annulled and announced (serial 'a', printer, the loop told).
    void annulOnly(EventPtr event);
    void annulAndAnnounce(EventPtr event);
    void announce(const EventPtr &event);
    // The rider's last valid event of channel in the current run; with
    // required only those carrying it.
    EventPtr lastRunEvent(int channel, qint64 required = 0);
    // The rider's stop of the current run.
    EventPtr theStop();
    // The rider's result of run: its stop, time and penalty.
    EventPtr runResult(int run, boost::optional<qint64> *time, double *penaltyOut);
    // Software timer index idle again.
    static void idleTimer(int index);
    void boardReset();
    void boardRunningTime();
    void boardBib();
    void printLine(const char *source, bool lineEnd = true);

    // --- the rider change (showjumpingriderchange.cpp)
    // A typed bib or run becomes the current rider and run; a rider who
    // already rode it is offered a new run, the old one deleted or given
    // to another bib.
    void checkCompetitorPresent(int bib, int run, bool alt);
    void takeOver(int bib, int run);
    void restoreRiderDisplay();
    // The events of the rider on course move to bib in run (a phase-1
    // number); true when second-phase events moved too.
    bool moveRunTo(int previous, int bib, int run);
    void substituteRider(int bib, int run);
    // Whether the operator gives the round of the rider on course to bib
    // (F3) rather than keeping it his (F2, Escape).
    bool substitutionConfirmed(int onCourse, int bib);
    // The first event of bib in run other than annulled and countdown ones.
    EventPtr firstRunEvent(int bib, int run) const;
    // The final-result block of the stop (else of bib's latest stop on
    // logicalChannel in run's second phase, then in its first), held
    // together on the printer; with startedCount the number of riders
    // started in the current run follows.
    void printResult(int bib, int run, int logicalChannel, const EventPtr &stop, bool startedCount);
    // The non-annulled starts of run (a first-phase number).
    uint countStarted(uint run) const;

    // --- operator entry (showjumpingentry.cpp)
    // The bib typed (key a digit: the entry starts with it).
    void bibEntry(int key);
    // F3 in the phase-1 edit.
    void leavePhase1Edit(bool alt);
    // Where a time typed for logicalChannel goes in status: a raw-event
    // buffer (none: -1) under a channel, the status taken, or, after the
    // arrival, the start corrected in place.
    struct TimeRoute
    {
        int buffer = -1;
        int channel = 0;
        boost::optional<int> status;
        bool correctStart = false;
    };
    static TimeRoute timeRoute(int status, int logicalChannel, int newStatus, uint typeOfStop, uint typeOfStop1,
                               uint typeOfStart2, bool hasSource);
    // Asks for a time of day; source (may be empty) gives its day and is
    // annulled when a time is typed.
    void insertTime(int logicalChannel, int newStatus, EventPtr source);
    void correctStartAfterArrival(EventPtr source, qint64 ticks);

    // --- faults, refusals and time corrections (showjumpingpenalties.cpp)
    // A penalty counts in seconds: the start's table-C mark of its phase,
    // without a start either table C.
    bool isPenaltyInSeconds(const EventPtr &current) const;
    // "**Refuse**" when refused, then label and the value on one line.
    void printScoreLine(bool refused, const QString &label, qint64 ticks, uint format, char suffix,
                        bool onlySeconds);
    // The boards keep the penalty shown a while.
    void holdPenaltyOnBoards();
    void sendScore(const EventPtr &event);
    void boardScore(int code, int run, int channel, const boost::optional<uint> &first,
                    const boost::optional<uint> &second);
    // The penalty (with the boards' pauses) and the result (with them when pauses).
    void boardPenaltyAndResult(int penaltyRun, int resultRun, int resultChannel, bool pauses);
    // The result of bib's run by the status; its stop.
    EventPtr resultOfRun(int bib, int run, double *timePenalty, Result &result, boost::optional<qint64> *time);
    // The shown stop's result shown again; ranked, or its time penalty kept.
    void showArrivedScore(bool rank);
    // Phase 1 shown again while it is edited.
    void showRecomputedResult(bool afterPenalty);
    // The rider does not go on into phase 2: the run's events annulled and
    // marked, the race back on the phase-1 run, the rider arrived.
    void endRunAfterPhase1();
    // The bib and run (phase 2 from 100) of memo entry index; false for an
    // index outside the list or a run that is not 1 to 99.
    bool memoRun(int index, int &bib, int &run) const;
    void memoChanged(int bib, int run);
    // The run's result block again, under a line of stars and the bib line.
    void printRunResult(int bib, int run);

    // --- fields
    QPointer<QObject> form;
    QPointer<QObject> bibNumberField;
    QPointer<QObject> runField;
    QPointer<QObject> timeField;
    RunningRace *runningRace = nullptr;
    EventsListModelEx *eventsModel = nullptr;
    RunningDisplayboard *runningDisplayboard = nullptr;
    Sema *startLight = nullptr;
    RankingsListModelEx *rankingsModel = nullptr;
    Serial *serial = nullptr;
    Printer *printer = nullptr;
    CyclicHandler *cyclicHandler = nullptr;
    QList<QMetaObject::Connection> connections;
    PrgShowJumping *program = nullptr;
    EventPtr currentEvent;
    EventPtr phaseStartEvent;
    boost::optional<qint64> lastRefreshFlags;
    int savedStatus = 0;
    // The waiting or countdown status of the last key, for a start annulled later.
    int savedWaitStatus = 0;
    // The status of the last key in a pause or a round.
    int savedKeyStatus = 0;
    boost::optional<int> lastRefreshStatus;
    QString bibNumberText;
    QString runText;
    QString phaseText;
    QString timeText;
    QString timeCorrectionText;
    QString penaltyText;
    QString setPenaltyText;
    bool lastRefreshForced = false;
    qint64 stoppedTicks = 0;
    boost::optional<qint64> previousRunsTime;
    mutable QRecursiveMutex eventsMutex;
    EventPtr phase1StartEvent;
    EventPtr phase2StartEvent;
    EventPtr operatorEvent;
    std::atomic<int> bibNumber{1};
    boost::optional<qint64> lastTime{qint64(0)};
    double penalty = 0;
    double previousRunsPenalty = 0;
    double penaltyBeforeStart = 0;
    double phase1Penalty = 0;
    std::atomic<int> status{SJEnum::RESET_STATE};
    std::atomic<int> notifiedStatus{SJEnum::IDLE};
    std::atomic<int> uiStatus{SJEnum::STATUS_DEFAULT};

signals:
    void quit();
    void finished();
    void bibNumberChanged(const QString &text);
    void runChanged(const QString &text);
    void phaseChanged(const QString &text);
    void timeChanged(const QString &text);
    void timeVisibleChanged(bool visible);
    void totalTimeChanged(const QString &text);
    void penaltyChanged(const QString &text);
    void timeCorrectionChanged(const QString &text);
    void setPenaltyChanged(const QString &text);
    void runnerStatusChanged(const QString &text);
    void maxTimeChanged(const QString &text);
    void rankChanged(const QString &text);
    void statusChanged(Wenlo::Vek3::UI::SJEnum::Status status);
    void uiStatusChanged(Wenlo::Vek3::UI::SJEnum::UiStatus uiStatus);
    void uiStatusRefresh();

public slots:
    void process();
    void quitHandler();
    void eventReceived();
    void timeOutTimer();
    void onBibNumberCheckFocus();
    void onRunCheckFocus();
    void onTimeCheckFocus();
    void onKeyPressed(int key, int modifiers);
    void onAddPenalty(double penalty, bool refused);
    void onAddTimeCorrection(int timeCorrection, bool refused);
    void onNextItemSelected(int bibNumber, int run, int logicalChannel);
    void onMemoSetPenalty(const int index, const double penalty);
    void onMemoSetTimeCorrection(const int index, const int timeCorrection);

private:
    void connectSignals(PrgShowJumping *program, QObject *form);
    // The text into held; emits through changed when it differs or force.
    bool holdText(QString &held, const QString &text, bool force);
public:
    // The translated text of the worker.
    static QString text(const char *source);

private:
    void saveStatus() const;
    class ResultLines;
    void gatherResult(ResultLines &lines, int bib, int run, int logicalChannel, const EventPtr &givenStop,
                      bool startedCount);
    // The delay between the countdown's end and the start, or the line
    // telling that the rider started without one.
    void startDelayLine(ResultLines &lines, qint64 delay) const;

    // Guards the held display texts: the running-time routine shows from
    // its task thread.
    QMutex textMutex;
    WorkerGate gate;
    std::atomic<bool> waitingInPause{false};
    std::unique_ptr<KeyControl> keyControl;
    // Set by takeNextEvent while a radio start waits at the front of the
    // start buffer for its age.
    bool holdingStart = false;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
