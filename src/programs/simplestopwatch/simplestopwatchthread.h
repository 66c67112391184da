#pragma once
// The one worker of a simple-stopwatch race: the competitor's run (bib,
// status, the events of the run in progress), the suspend gate and quit of
// its loop, the page's field focus, and the display signals that the program
// object relays to QML. process runs the countdown loop in the COUNTDOWN
// configuration and the stopwatch loop otherwise; both take the messages of
// queue 3 (50 ms per pass) behind the gate.
//
// Life: built suspended on the GUI thread by the program's first init, moved
// to the thread "SimpleStopwatchThread", whose start runs process; the
// program resumes and suspends it, and stops it with quit, resume and
// Utils::stopThread.
//
// Thread rules: process, the loop and the queued slots (keys, focus) run on
// the worker's thread. quitHandler and eventReceived run on the emitting
// thread (direct connections) and only set flags, wake the gate and post;
// quitHandler also quits the worker's thread, which ends a box the worker
// waits in. resume, suspend and saveCurrentValues run on the GUI thread.
// status, uiStatus and the gate may be read from any thread; the events of
// the run and tickOffset are written under eventMutex, and read under it from
// other threads. setLapToBeStop may be called from any thread: its
// questions and undo run on the worker's thread. printAllData's task prints
// on a pool thread; the worker waits for it when it goes. The key control
// lives on the GUI thread, where its fields are.

#include "app/workergate.h"
#include "entities/entityptr.h"
#include "entities/event.h"
#include "entities/ssenum.h"
#include "intake/keycontrol.h"
#include "models/result.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QRecursiveMutex>
#include <QString>

#include <boost/optional.hpp>

#include <atomic>
#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class PrgSimpleStopwatch;
class RunningRace;
struct QueueMessage;
struct Result;

class SimpleStopwatchThread : public QObject
{
    Q_OBJECT
public:
    // A worker without program or form (a model's own test) answers as an
    // idle stopwatch.
    explicit SimpleStopwatchThread(PrgSimpleStopwatch *prg = nullptr, QObject *form = nullptr,
                                   QObject *parent = nullptr);
    ~SimpleStopwatchThread() override;

    // Lifts the gate; the loop takes messages again.
    void resume();
    // The loop stops at the gate; posts -1 so that a loop waiting for a
    // message sees it.
    void suspend();
    bool isSuspended() const { return gate.isSuspended(); }
    // The loop waits at the gate.
    bool isWaiting() const { return waiting; }
    // "CurrentBibNumber", "CurrentRun" and "CurrentLapToBeStop" of the race.
    void saveCurrentValues();
    // Emits statusChanged even for the same status.
    void setStatus(SSEnum::Status value);
    void setUiStatus(SSEnum::UiStatus value);
    SSEnum::Status getStatus() const { return SSEnum::Status(status.load()); }
    SSEnum::UiStatus getUiStatus() const { return uiStatus; }
    // The keys a field's focus sent round the page that have not come
    // back; worker's thread.
    int focusKeysOnTheirWay(int key) const { return focusKeysSent.value(key); }
    // Stops the running time (boards and page).
    void clearRunningTime();
    void emitLapNumber();
    // The key control of the worker's entries.
    KeyControl &getKeyControl() { return keyControl; }

    // --- the run rebuilt from the stored events (simplestopwatchrebuild.cpp)
    // The run of the current bib and run again from its stored events:
    // events, status, displays, boards; item (may be empty) is the event that
    // changed, sent when sendItem. printAll prints the whole run.
    void reloadStopwatch(bool printAll, const Entities::EntityPtr<Entities::Event> &item, bool sendItem);
    // Nobody running: the boards cleared, the run of the current bib (or of
    // the next with runs left) made current.
    void resetStopwatch();
    // One result row on the page and in the results list.
    void showResult(const Result &row);
    // "CurrentBibNumber", "CurrentRun" and "CurrentLapToBeStop" of a recalled race.
    void loadCurrentValues();
    // The order of the all-data printout: by the event's Ticks (none first),
    // then RowIndex; rows without an event first, equal among themselves.
    static bool isResultEarlier(const Result &a, const Result &b);

    // --- printouts (simplestopwatchprintouts.cpp), on the worker's thread or
    // in printAllData's task
    void printRaceHeader(uint bibNumber, uint run, bool isOffline);
    void printSplitLine(const Result &row, bool isOffline);
    // The run's header (printHeader), start and rows, gathered first and then
    // printed as one block, in a task on the global pool; the task's future.
    QFuture<void> printAllData(uint bibNumber, uint run, bool printHeader, bool isOffline);

    // --- the lap that becomes the stop (simplestopwatchlapstop.cpp)
    // L becomes the lap that becomes the stop (0: every stop-line impulse a
    // lap). From any thread: the values are set at once; when L changed and
    // is not 0, the questions and the undo of the laps or stop that L
    // changes run on the worker's thread.
    void setLapToBeStop(int lapToBeStop);

    // The intake's question for an input of a hippodrome race
    // (simplestopwatchhippodrome.cpp): true with the impulse's logical
    // channel set to its passage of the chosen course (65535 for the last,
    // the stop), or unchanged while no course is chosen; false when it is
    // none of the passages still to come, in their time windows, or the run
    // has no start, has ended or its latest event is annulled. Any thread:
    // the events are read under eventMutex, the course whole.
    bool assignHippodromeChannel(const Entities::EntityPtr<Entities::Event> &impulse) const;

    // Its loop takes impulses (the run rebuilt): the intake's thread asks.
    bool isRunning() const { return running; }

    // The run in progress. SSEnum::Status; read by the intake's thread.
    std::atomic<int> status{SSEnum::RESET_STATE};
    std::atomic<uint> currentBibNumber{1};
    std::atomic<bool> running{false};
    // Under eventMutex: the start of the run, and its stop (else its last
    // lap); its last lap, last split and latest event but splits; the pause
    // offset (ticks, 0 or negative).
    mutable QRecursiveMutex eventMutex;
    Entities::EntityPtr<Entities::Event> currentEvent;
    Entities::EntityPtr<Entities::Event> lastEvent;
    Entities::EntityPtr<Entities::Event> lapEvent;
    Entities::EntityPtr<Entities::Event> splitEvent;
    Entities::EntityPtr<Entities::Event> latestEvent;
    qint64 tickOffset = 0;

signals:
    void quit();
    void finished();
    void bibNumberChanged(QString text);
    void runChanged(QString text);
    void timeChanged(QString text);
    void allTimesChanged(QString runTime, QString lapTime);
    void startTimeChanged(QString text);
    void lapNumberChanged(QString lapNumber, QString totalLap);
    void lapTimeChanged(QString text);
    void statusChanged(Wenlo::Vek3::UI::SSEnum::Status status, Wenlo::Vek3::UI::SSEnum::Status oldStatus);
    void uiStatusChanged(Wenlo::Vek3::UI::SSEnum::UiStatus uiStatus);
    void uiStatusRefresh();
    void goToFirstStop();

public slots:
    void process();
    void quitHandler();
    // A timing input waits in the raw-event buffers: code 11, unless the
    // operator reviews the events.
    void eventReceived();
    void timeOutTimer();
    void onBibNumberCheckFocus();
    void onRunCheckFocus();
    void onMaxLapNumberCheckFocus();
    void onTimeCheckFocus();
    // The operator's keys (simplestopwatchkeys.cpp).
    void onKeyPressed(int key, int modifiers);
    void onKeyPressedCountdown(int key, int modifiers);
    // The questions of setLapToBeStop from oldValue to lapToBeStop, and the
    // undo they confirm; worker's thread.
    void askLapToBeStop(int lapToBeStop, int oldValue);

private:
    // The impulse a pass took (worker's thread): its buffer, its TicksAux as
    // it arrived, and whether it is settled (stored, stored as a skip,
    // confirmed, or given back to its buffer).
    struct TakenImpulse
    {
        Entities::EntityPtr<Entities::Event> event;
        int buffer = 0;
        boost::optional<qint64> arrivedTicksAux;
        bool settled = false;
    };

    // Takes the messages of queue 3 behind the gate until quit; handle runs
    // each message inside the exception boundary, and failed after a
    // message whose handling threw.
    void runLoop(const char *function, const std::function<void(const QueueMessage &)> &handle,
                 const std::function<void()> &failed = {});
    // --- the stopwatch loop (simplestopwatchloop.cpp)
    void crnSimpleStopwatch();
    void handleStopwatchMessage(const QueueMessage &message);
    // Code 2: the next competitor of the starting order.
    void nextCompetitor();
    // The bib after the current one: nextStart with the order used unless
    // the bibs are the operator's or the PC-to-PC link runs.
    uint nextBibNumber();
    // Codes 11 and -1: the earliest waiting impulse, by its buffer.
    void takeImpulse();
    // A taken impulse never stored: confirmed, so it is not replayed.
    void confirmTaken();
    // A taken impulse that times nothing: stored as a skip.
    void skipTaken();
    // A pass that threw: its impulse stays unconfirmed in the journal.
    void dropFailedImpulse();
    // One command to group's boards for the current bib and run.
    void putBoard(int group, int code, qint64 channel, int mode,
                  const boost::optional<uint> &stopHold = boost::none,
                  const boost::optional<uint> &lapHold = boost::none,
                  const boost::optional<qint64> &value = boost::none);
    // Command 513 to group, for the bib and run the boards show.
    void resetBoardPage(int group);
    // Commands 128 and 129 (and 130 with third) to group 0 for event, with
    // half the boards' hold times.
    void showEventOnBoards(const Entities::EntityPtr<Entities::Event> &event, bool third,
                           const boost::optional<qint64> &value);
    // A ten-character text, then time on its own line.
    void printTextAndTime(const QString &text, qint64 ticks);
    void printStored(const Entities::EntityPtr<Entities::Event> &event, bool timeOfDay = false);
    void enableRunningTime();
    // The lap hold timer after event's time (a lap from the stop line).
    void holdLapTimerAfter(const Entities::EntityPtr<Entities::Event> &event);
    // --- the lines (simplestopwatchstartline.cpp, simplestopwatchlapline.cpp,
    // simplestopwatchstopline.cpp)
    void startLineImpulse();
    void startRun();
    void resumeRun();
    void secondStart();
    void storeOtherStart();
    // A start's ticks: midnight of the impulse's day under the time-of-day
    // lock, else the impulse's ticks less baseTime (a resumed start too).
    qint64 startTicks(qint64 ticks) const;
    void lapLineImpulse();
    void storeSplit();
    void moveStartBack(bool annul);
    void lapOnTheFly();
    void stopLineImpulse();
    bool isStopImpulse();
    void storeLap();
    void storeStop();
    void prepareNextCompetitor();
    void furtherArrival();
    void commonTail(const boost::optional<Result> &pausedRow);
    // Code 17: the run of the annulled event at RowIndex renumbered
    // (simplestopwatchannulment.cpp).
    void renumberAfterAnnulment(qint64 rowIndex);
    // setLapToBeStop's undo of one lap or stop: annulled and its impulse fed
    // again to the stop line (simplestopwatchlapstop.cpp).
    void undoForRefeed(Entities::EntityPtr<Entities::Event> event);
    // --- the operator's commands (simplestopwatchkeys.cpp)
    // onKeyPressed's key once it is known to be the operator's (or one an
    // entry ended with).
    void takeKey(int key, int modifiers);
    void takeCountdownKey(int key);
    // A key that reaches the worker while an entry runs goes to the entry
    // once it waits; one that comes while it shows or ends, or in the middle
    // of an Action, is held, in order with the later ones, until the entry
    // waits or has ended, or the Action has ended. False: the key acts now.
    bool holdsForEntry(int key, int modifiers, bool countdown);
    void releaseHeldKeys();
    void giveToEntry(int key, int modifiers);
    // Digits typed while an entry ended wait in the key emitter's buffer:
    // the bib entry they would have opened at rest opens and replays them.
    void openBibEntryForTypedAhead(bool countdown);
    Entities::EntityPtr<Entities::Event> lastOf() const;
    Entities::EntityPtr<Entities::Event> currentOf() const;
    // The first event of bib in run that is neither annulled, not started,
    // not arrived nor skipped.
    Entities::EntityPtr<Entities::Event> firstEventOf(uint bib, uint run) const;
    void enterBibNumber(int key);
    void nextCompetitorOrHeat();
    void timeModeMenu();
    void showBaseTime();
    void saveFollowTimeOfDay();
    void pauseRun();
    void continueRun();
    // A time typed into an input box: false on a cancel, or when the text
    // does not read as a time (the operator is told).
    bool askTime(const QString &header, const QString &shown, const QString &captionF1, qint64 *ticks,
                 Qt::Key *key);
    void correctArrivalTime();
    void setLastLap();
    void enterLapToBeStop();
    void enterRun();
    // Every event of bib in run annulled in one transaction, its result row
    // removed and the annulment sent.
    void annulRunOf(uint bib, uint run);
    void deleteLatestEvent();
    void correctStartTime();
    void stopwatchLoop();
    void countdownLoop();
    // --- the countdown loop (simplestopwatchcountdown.cpp)
    void crnCountdown();
    void handleCountdownMessage(const QueueMessage &message);
    // Code 2 at reset: the next bib's trial; without a next run the worker
    // goes on.
    void nextCountdownTrial();
    void takeCountdownInput();
    // The countdown at ticks: negative before zero (eventMutex).
    qint64 countdownValue(qint64 ticks) const;
    void startCountdown();
    // A start-line input while running: "Delete" reloads, "Manage" starts
    // the next bib's trial with it.
    void secondCountdownStart();
    void stopCountdown();
    void showStopOnBoards(const Entities::EntityPtr<Entities::Event> &stop, const boost::optional<qint64> &value);
    void resumeCountdown();
    void restartCountdown();
    void resetCountdown();
    void reloadCountdown();
    void showResultTime(const Result &row);
    void printCountdownSplit(const Result &row);
    // The countdown's entries (simplestopwatchkeys.cpp).
    void enterCountdownBibNumber(int key);
    void enterCountdownDuration();
    // True while the loop may go on: waits at the gate while suspended.
    bool passGate();
    void connectField(QObject *field, const char *slot);
    void connectDisplay();
    RunningRace *race() const;
    // The lap hold timer after a rebuild: restarted, or counting the rest of
    // the hold after lap.
    void holdLapTimer(const Entities::EntityPtr<Entities::Event> &lap);
    // The displays and boards of the status the rebuild left; shown: the
    // run's first stop, else its last lap.
    void showRebuiltStatus(bool printAll, const Entities::EntityPtr<Entities::Event> &shown, bool hasStart);
    // Sends key to the form, as if typed (the page's key handling opens
    // the matching entry).
    void sendKey(int key);
    // The key a field's focus sends for its entry, and whether such a key,
    // back from the page, may still act: it comes after whatever the loop
    // did meanwhile (an entry opened, a reload that made the run go on)
    // and would be read as that state's command, or end the entry under
    // way. It opens its field's entry in the state the focus found, or
    // nothing; any other key acts.
    void sendFocusKey(int key);
    bool takesFocusKey(int key);
    bool isIdleAtReset() const;
    // A box the worker waits in runs its events in the middle of the key,
    // message or question that opened it: a page key or a field's focus
    // that comes then, outside an entry (which takes its own), would act on
    // the state that action is about to leave. Each runs inside an Action;
    // what came in the middle of one waits for the outermost to end.
    class Action
    {
    public:
        explicit Action(SimpleStopwatchThread &worker)
            : worker(worker)
        {
            ++worker.actionDepth;
        }
        ~Action()
        {
            if (--worker.actionDepth == 0)
                worker.afterAction();
        }
        Action(const Action &) = delete;
        Action &operator=(const Action &) = delete;

    private:
        SimpleStopwatchThread &worker;
    };
    bool isMidAction() const { return actionDepth > 0 && !keyControl.isBusy(); }
    // True when field's focus came mid-action: its field is asked again
    // once the action has ended.
    bool focusWaitsForAction(QObject *field);
    // The held keys released, and the field whose focus came mid-action
    // asked again for its focus (it may have lost it since).
    void afterAction();

    const QPointer<QObject> form;
    QPointer<QObject> bibNumberField;
    QPointer<QObject> runField;
    QPointer<QObject> maxLapNumberField;
    QPointer<QObject> timeField;
    PrgSimpleStopwatch *const prg;
    QList<QMetaObject::Connection> connections;
    WorkerGate gate;
    std::atomic<bool> waiting{false};
    std::atomic<bool> isQuit{false};
    std::atomic<SSEnum::UiStatus> uiStatus{SSEnum::STATUS_DEFAULT};
    KeyControl keyControl;
    // The last printAllData task; GUI or worker thread.
    QMutex printTaskMutex;
    QFuture<void> printTask;
    // Worker's thread.
    TakenImpulse taken;
    // Worker's thread: the keys the fields' focus sent that have not come
    // back yet, by key.
    QHash<int, int> focusKeysSent;
    // Worker's thread: the keys holdsForEntry holds, oldest first.
    struct HeldKey
    {
        int key;
        int modifiers;
        bool countdown;
    };
    QList<HeldKey> heldKeys;
    // Worker's thread: the Actions under way, and the field whose focus
    // came in the middle of one.
    int actionDepth = 0;
    QPointer<QObject> focusAfterAction;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
