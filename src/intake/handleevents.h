#pragma once
// The intake worker on the "HandleEvents thread": every timing input passes
// through it. An input is filtered, becomes an Event, gets a row in the
// raw-events journal and is dispatched (putRawEvent) into one of the six
// raw-event buffers or settled at once. A row stays unconfirmed until its
// event is consumed; unconfirmed rows of a race are dispatched again,
// quietly, whenever that race is opened, so no input is lost by a crash, a
// closed race or a quit.
//
// The event generator journals an input as it takes it (a TAKEN row, of the
// race open then or of none), before this worker hears of it: the intake
// makes that row its own, or deletes it when the input ends where it would
// have had no row. An input that comes while the intake is suspended (a race
// closing or opening) keeps its taken row, and a device telegram's inputs get
// one then: the resume dispatches those of the race still open, the next
// opening of its race (or of any race, for a row of none) the others.
//
// The device link's telegrams (radio transmitters, photocells, input boxes)
// are decoded into events that take the same road (journal row, dispatch),
// and feed the radio test page and the notices about their devices.
//
// Invariants:
// - a row is confirmed once its event is settled: stored in the race (the
//   events model's confirmRawEvent), or dropped, refused or settled here (a
//   program's rule stores or skips it here, with the confirmed bit set
//   first, so the events model never asks this thread to confirm it);
// - a replayed row is dispatched as it was on arrival, never as a new input:
//   its edge bits are dropped and the synchronisation, no-race, judges'
//   keypad and hold-off steps, passed on arrival, are skipped; a row whose event the race
//   already holds, that waits in a buffer, or that a program's worker took
//   and has not stored, confirmed or seen refused yet, is not dispatched again;
// - a race close deletes only confirmed rows;
// - a row the journal refuses (a full disk), or that comes while it cannot
//   be opened, is kept in memory (bounded) and its input dispatched all the
//   same (a held one waits for its row); the kept rows are written in
//   arrival order at the next input, on a retry timer, when a race opens or
//   closes and at quit, each once, with the confirmation it got meanwhile; a
//   refused confirmation is tried again on the timer. What the journal still
//   refuses at quit goes to a second journal outside the race folder
//   (UnjournaledInputsFile), which the next worker reads back first, with
//   the rows refused while no intake ran (WaitingJournalRows);
// - an input whose store the race file refused while it took no writes (a
//   full disk) is dispatched again, in journal order, as soon as the file
//   takes a write, without waiting for the race's next opening; an input
//   stored meanwhile, or still in a buffer, is not. One refused for another
//   reason (the file took writes) waits for the next opening.
//
// Thread rules: every slot runs on the intake thread, so inputs are handled
// one at a time and the journal, the hold-off memory and lastEventId belong
// to that thread. No lock is held here but the confirmation queue's, for a
// list operation: puts into the buffers are queued for the GUI thread and
// never wait, and the GUI thread never waits for this worker (suspend and
// resume only set a flag, confirmations are queued). suspend, resume,
// isSuspended and queueConfirmation may be called from any thread.

#include "app/failureburst.h"
#include "entities/entityptr.h"
#include "entities/event.h"
#include "models/eventflags.h"
#include "intake/journalbacklog.h"
#include "proto/prototimingd.h"
#include "race/intakeimpulse.h"

#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QSharedPointer>
#include <QVariant>
#include <QVariantList>

#include <boost/optional.hpp>

#include <atomic>
#include <functional>
#include <tuple>

class QTimer;

namespace Wenlo {
namespace Vek3 {
namespace Biz {
class RawEventsBiz;
} // namespace Biz
namespace UI {

class Application;
class RunningRace;

class HandleEvents : public QObject
{
    Q_OBJECT
public:
    template <class E>
    using EntityPtr = Entities::EntityPtr<E>;
    using EventPtr = EntityPtr<Entities::Event>;

    // Flag bits of journal rows and dispatched events.
    static constexpr qlonglong EDGE_FALLING_FLAG = 1; // on a journal row
    static constexpr qlonglong EDGE_RISING_FLAG = 2; // on a journal row
    static constexpr qlonglong LOCKED_START_FLAG = EventFlags::LOCKED_START;
    static constexpr qlonglong LOCKED_LAP_FLAG = EventFlags::LOCKED_LAP;
    static constexpr qlonglong LOCKED_STOP_FLAG = EventFlags::LOCKED_STOP;
    static constexpr qlonglong CONFIRMED_FLAG = EventFlags::CONFIRMED;
    static constexpr qlonglong WAS_LOCKED_FLAG = 0x800000;
    // An event of a device's radio test packet.
    static constexpr qlonglong RADIO_TEST_FLAG = 0x40000;

    // Inputs of these types and above are not timing inputs.
    static constexpr int FIRST_NON_TIMING_TYPE = 512;
    // A start-line input this close to the planned synchronisation is its pulse.
    static constexpr qint64 SYNCHRO_PULSE_WINDOW = 4;
    // A judge's entry this close to the previous one (either side) repeats it.
    static constexpr qint64 JUDGE_REPEAT_WINDOW = 5000;
    // Hold-off without an open race, and the distance back in time from which
    // an input is never held off.
    static constexpr qint64 NO_RACE_HOLDOFF = 2500;
    static constexpr qint64 HOLDOFF_LOOKBACK = 50000;

    explicit HandleEvents(QObject *parent = nullptr);
    ~HandleEvents() override;

    // Any thread; never waits. Between suspend and resume no input is
    // dispatched (an input under way finishes): each is journaled and waits.
    // Those of the race open at the resume are dispatched then; the others
    // at the next opening of their race.
    void suspend() { m_isSuspended = true; }
    void resume();
    bool isSuspended() const { return m_isSuspended; }
    // An input from the device is being handled now (whoever deletes the
    // race's objects suspends the intake, then waits for this to clear).
    bool isInputUnderWay() const { return m_inputsUnderWay > 0; }

    // The dispatch of one event (see handleeventsdispatch.cpp). True: left
    // for later consumption, its row stays unconfirmed; false: settled or
    // dropped, the caller confirms the row now. quiet: no beep; wasLocked:
    // from a locked line already; holdoffPerBib: the hold-off key includes
    // the bib.
    bool putRawEvent(EventPtr event, EventPtr journalRow, bool quiet, bool wasLocked, bool holdoffPerBib);
    // The software hold-off: true to accept. bib invalid: not per bib.
    // sinceLast, when given, gets the time since the previous input of the
    // stopwatch's sliding hold-off.
    bool checkHoldoff(qint64 ticks, int physicalChannel, int logicalChannel, const QVariant &bib,
                      const boost::optional<qint64> &deviceId, boost::optional<qint64> *sinceLast);
    // Marks the journal row consumed.
    void confirmEvent(EventPtr event);
    // The journal rows of those events marked consumed, in one transaction
    // (intake thread); rows that do not exist are passed over.
    void confirmEventsById(const QVariantList &ids);
    // Any thread, never waits: the journal row of a stored event is marked
    // consumed within CONFIRM_DELAY_MS, with the others stored meanwhile. A
    // finish line storing one event a millisecond would otherwise wake this
    // thread at every event; a row not yet marked at a crash is found in the
    // race at the next opening and marked then.
    void queueConfirmation(const QVariant &idEvent);
    static constexpr int CONFIRM_DELAY_MS = 100;
    // How often the rows the journal refused are offered to it again.
    static constexpr int JOURNAL_RETRY_MS = 1000;
    // How often the race file is asked whether it takes writes again, while
    // inputs wait whose store it refused.
    static constexpr int STORE_RETRY_MS = 1000;
    // Writes the journal row of an event made outside the intake (a
    // software event), unconfirmed.
    void journalEvent(EventPtr row);
    // Any thread: the timing inputs whose rows the journal has not taken
    // yet (kept in memory; at quit they go to the second journal).
    int unjournaledCount() const { return m_unjournaled; }
    // Any thread: tells the operator that timing inputs are not journaled.
    static void noticeUnjournaledInputs(const QString &cause);

signals:
    void quit();
    void clearEvents();
    void finished();

public slots:
    void eventInputReceived(protoTimingd::EventInput input);
    // A telegram of the device link (handleeventsdevicelink.cpp).
    void eventOstrelReceived(protoTimingd::EventOstrel input);
    void eventRadioSignalQualityReceived(protoTimingd::EventRadioSignalQuality input);
    void eventBTConnectReceived(protoTimingd::EventBTConnect input);
    void process();
    void quitHandler();
    // Deletes the confirmed journal rows.
    void clearEventsHandler();
    void onRaceIsClosed();
    // Takes the race's confirmations and dispatches its unconfirmed rows again.
    void onRaceIsOpen();
    void confirmEventById(QVariant idEvent);

public:
    // Whether the race's timing edge of the channel is that edge.
    static bool countsEdge(const RunningRace &race, int physicalChannel, int edge);

private slots:
    // An input of the event generator with its taken row (empty: none).
    void takenInputReceived(protoTimingd::EventInput input, QString journalId);
    // The open race's store refused the input of that journal row
    // (handleeventsstoreretry.cpp).
    void onStoreRefused(QVariant idEvent);

private:
    void handleInput(const protoTimingd::EventInput &input, const QString &takenId);
    // Deletes the taken row of an input that ends without a row.
    void forgetTakenRow(const EventPtr &row);
    // Whether the taken row of that id is still as taken and kept for an
    // opening: it names a race, or came while the intake was suspended.
    bool isKeptForAnOpening(const QString &takenId);
    // A taken row of the race (or of none) made the race's own: true to go
    // on with its replay, false when it went (an edge that times nothing).
    bool adoptTakenRow(const EventPtr &row, const QSharedPointer<RunningRace> &race);
    // The queued confirmations, marked now (intake thread).
    void confirmQueued();
    // A new row, written behind the kept ones, or kept with them.
    void writeRow(const EventPtr &row);
    // The kept rows written; true when none is left (otherwise the retry
    // timer runs).
    bool writeBacklog();
    // The retry timer: refused confirmations, then the kept rows; once these
    // are in, the held inputs whose rows waited are dispatched.
    void retryJournal();
    void retryConfirmations();
    // At the start: the rows of the second journal (read back from the last
    // quit) and those taken while no intake ran, ahead of the backlog.
    void takeRowsKeptElsewhere();
    // At quit: the rows the journal still refuses, to the second journal.
    void keepBacklogElsewhere();
    void updateUnjournaled();
    // The row's changed flags written; a kept row takes them instead.
    void rewriteRow(const EventPtr &row);
    // Runs write on the journal; false without one or when it refused (the
    // first refusal of a burst is logged and shown, a success ends it).
    bool writeJournal(const std::function<void(Biz::RawEventsBiz &)> &write);

    using ChannelKey = QPair<int, int>; // bib, physical channel
    using DeviceKey = std::tuple<qint64, int, int>; // device id, logical channel, bib
    // The result of a dispatch step: the dispatch's answer, or none to go on.
    using Outcome = boost::optional<bool>;
    struct Dispatch;
    class Impulse;

    // The journal, opened on first use; null while it cannot be opened (the
    // failure is reported once, and the next use tries again).
    Biz::RawEventsBiz *journal();
    void seedHoldoff();
    // The race's unconfirmed rows, in journal order, dispatched again; only
    // given: only those of its rows (of its taken rows when takenOnly).
    // dispatched, when given, gets the ids dispatched.
    void replayRows(const QSharedPointer<RunningRace> &race, const QSet<QString> *only = nullptr,
                    bool takenOnly = true, QSet<QString> *dispatched = nullptr);
    // --- stores the race file refused (handleeventsstoreretry.cpp)
    // While the race file takes writes again: the inputs whose store it
    // refused dispatched again.
    void retryRefusedStores();
    // Those rows settled: once all dispatched again are, the operator is told.
    void noteSettled(const QVariantList &ids);
    // The refused stores forgotten: the race's next opening replays them.
    void forgetRefusedStores();
    // The inputs refused since the last opening because no race was open, logged.
    void logRefusedWithoutRace();
    // The rows held while suspended that the open race takes (intake thread).
    void dispatchHeldRows();
    void noteHeldRow(const QString &idEvent);
    // One row dispatched again: quiet, without its edge bits, skipping the
    // steps it passed on arrival. The result as putRawEvent's.
    bool replayRawEvent(const EventPtr &row);
    // The ids of the events in the six buffers now, or taken from them by a
    // worker and not settled yet.
    QSet<QString> idsWaitingInBuffers() const;

    // --- the device link (handleeventsdevicelink.cpp)
    struct Telegram;
    // Whether the telegram's inputs are the race's to time (its kind and radio channel).
    static bool timesTelegramInputs(const Telegram &t);
    void dispatchTelegramInputs(Telegram &t);
    // The inputs of a telegram that came while nothing is timed, journaled
    // for the next opening.
    void holdTelegramInputs(const Telegram &t);
    void showOnRadioTestPage(const Telegram &t);
    void warnUnsynchronizedDevice(const Telegram &t);
    // An event of one input of the telegram, with its journal copy (of no
    // race, on no channel, without one open).
    QPair<EventPtr, EventPtr> telegramEvent(const Telegram &t, int input) const;

    // --- the dispatch, in the order of its steps (handleeventsdispatch.cpp)
    bool dispatch(Dispatch &d);
    bool setUpDispatch(Dispatch &d);
    Outcome settleSynchronization(Dispatch &d);
    Outcome settleWithoutRace(Dispatch &d);
    void truncateTicks(Dispatch &d);
    Outcome leaveToNetworkLink(Dispatch &d);
    Outcome settleJudgeEntry(Dispatch &d);
    Outcome applyHoldoff(Dispatch &d);
    // The program's lanes and lines applied to the channel.
    void routeChannel(Dispatch &d);
    Outcome keepUnassigned(Dispatch &d);
    Outcome settleRadioWithoutBib(Dispatch &d);
    Outcome checkSequence(Dispatch &d);
    void journalRow(Dispatch &d);
    bool branch(Dispatch &d);
    bool settleManualInput(Dispatch &d);
    // On a locked line: marked, journaled once, put into the locked buffer
    // (true); otherwise nothing (false).
    bool putOnLockedLine(Dispatch &d, qlonglong lineFlag, int buffer);
    void putIntoBuffer(Dispatch &d, int buffer);
    // Confirms the event's journal row (a replayed event is its own row).
    void confirmDispatched(Dispatch &d);

    // --- the branches (handleeventsbranches.cpp)
    bool stopBranch(Dispatch &d);
    bool lapBranch(Dispatch &d);
    bool startBranch(Dispatch &d);
    // The bib the operator typed for the program, for an event without one
    // on a line of lineKind.
    void takeTypedNumber(Dispatch &d, int lineKind);
    // What the program made of the input on its line.
    ImpulseTaken offerToProgram(Dispatch &d, int lineKind);
    bool putFalseStart(Dispatch &d);
    void beepLap(Dispatch &d);
    // Stored in the race for bib in run with the line's bit (lineKind 1
    // start, 2 lap, 4 stop), or recorded as skipped, here: confirmed bit
    // first, then the journal row once the event is stored.
    EventPtr storeDirectly(Dispatch &d, int bib, int run, int lineKind);
    EventPtr recordSkip(Dispatch &d, int run, int lineKind);

    // --- the running times (handleeventsrunningtime.cpp)
    // Each false when a dual-timer lane holds the event.
    bool refreshStopRunningTime(Dispatch &d);
    bool refreshLapRunningTime(Dispatch &d);
    void refreshStartRunningTime(Dispatch &d);
    bool applyDualTimerLaneRule(Dispatch &d, bool fromStopQueue);
    void restartLaneRunningTime(Dispatch &d, int lane);
    void updateSerialRunningTime(Dispatch &d);
    void connectInputs(Application &application);

    QMap<ChannelKey, qint64> m_lastTicksByChannel;
    QMap<DeviceKey, qint64> m_lastTicksByDevice;
    QSharedPointer<Biz::RawEventsBiz> m_rawEventsBiz;
    bool m_journalFailureReported = false;
    // Rows the journal refused, and the writes it refused since it last took one.
    JournalBacklog m_backlog;
    std::atomic<int> m_unjournaled{0};
    // The backlog holds rows of the second journal, whose file goes once
    // they are written.
    bool m_readBack = false;
    // Confirmations the journal refused, to be tried again.
    QVariantList m_confirmRetries;
    FailureBurst m_journalRefusals;
    QTimer *m_journalRetry;
    // Ids of the rows whose store the race file refused while it took no
    // writes; of those dispatched again and not yet settled; how many those
    // were (intake thread).
    QSet<QString> m_refusedStores;
    QSet<QString> m_storesTriedAgain;
    int m_storesTriedAgainCount = 0;
    QTimer *m_storeRetry;
    // Inputs refused because no race was open, since the last opening
    // (intake thread).
    int m_refusedWithoutRace = 0;
    bool m_hasLastEventId = false;
    quint32 m_lastEventId = 0;
    boost::optional<qint64> m_lastJudgeTicks;
    QList<QMetaObject::Connection> m_connections;
    QMetaObject::Connection m_inputs;
    std::atomic<bool> m_isSuspended{false};
    std::atomic<int> m_inputsUnderWay{0};
    QMutex m_confirmMutex;
    // Not empty while a marking is scheduled (confirm mutex).
    QVariantList m_queuedConfirmations;
    // The taken rows a replay dispatched; their inputs, still queued, are
    // passed over when they come (intake thread).
    QSet<QString> m_replayedTakenRows;
    // The rows of inputs that came while suspended, since the last opening
    // or resume (intake thread).
    QSet<QString> m_heldRows;
    // Counts one input as under way for its scope.
    class InputUnderWay;
};

class HandleEvents::InputUnderWay
{
public:
    explicit InputUnderWay(std::atomic<int> &count) : m_count(count) { ++m_count; }
    ~InputUnderWay() { --m_count; }
    InputUnderWay(const InputUnderWay &) = delete;
    InputUnderWay &operator=(const InputUnderWay &) = delete;

private:
    std::atomic<int> &m_count;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
