#pragma once
// One buffer of raw timing events between the intake worker and the timing
// programs, in arrival order (row 0 is taken next). The Application owns six
// for the whole run, numbered 0 start, 1 stop, 2 lap, 3 to 5 their locked
// twins; QML shows them through the roles below. A detached model (no buffer
// number) lists a selection of locked events for the locked-events dialog.
//
// Invariants:
// - an event is in a buffer once: put at the back by the intake, taken from
//   the front by a program worker, maybe given back to the front;
// - an event a worker takes stays in flight, its id listed by
//   waitingOrTakenEventIds, until it is settled (stored, confirmed, its store
//   refused) or its race closes: a replay never dispatches it a second time;
// - an event that leaves the buffers on purpose (a program or the operator
//   discards it) gets its journal row confirmed, so it never comes back;
//   one that leaves them as its race closes keeps its row unconfirmed, for
//   the race's next opening;
// - Application::eventReceived follows every event that enters a buffer,
//   once the event is there (a worker woken by it finds the event), on the
//   thread that put it there.
//
// Thread rules: every member operation takes the model's recursive mutex and
// may call other members while holding it. Rows change on the GUI thread
// only. putEventSafe and pushEventSafe never wait: from another thread they
// queue the event for the GUI thread, in order, and the counting operations
// count it from then on; the GUI thread inserts the queued events before any
// take, put or count of its own, and another thread takes the first of them
// when no shown row is left (a queued give-back goes through the GUI thread).
// The other static ...Safe operations run on
// the GUI thread, directly there and through a blocking queued call from any
// other thread, so the GUI thread must never wait for a worker that is inside
// one of them. Except a take of a shown event by another thread: the front
// row is taken under the lock alone and stays on show, no longer counted,
// until the GUI thread's next turn removes it from the views. The dialog
// (handleAllLocked) and isBufferedEvent with a question block their thread
// until the operator answers.

#include "entities/entityptr.h"
#include "entities/event.h"
#include "models/eventflags.h"

#include <QAbstractListModel>
#include <QMap>
#include <QRecursiveMutex>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QVector>

#include <boost/optional.hpp>

#include <functional>
#include <initializer_list>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RawEventsListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    // Spelled as QMetaType knows them ("EntityPtr<Event>"), so the invokables
    // can be called by name.
    template <class E>
    using EntityPtr = Entities::EntityPtr<E>;
    using Event = Entities::Event;
    using EventPtr = EntityPtr<Event>;

    // The Application's buffers.
    static constexpr int START_BUFFER = 0;
    static constexpr int STOP_BUFFER = 1;
    static constexpr int LAP_BUFFER = 2;
    static constexpr int LOCKED_START_BUFFER = 3;
    static constexpr int LOCKED_STOP_BUFFER = 4;
    static constexpr int LOCKED_LAP_BUFFER = 5;
    // Flag bits: the line an event of a locked buffer came from, and the bit
    // cleared as an event enters a buffer.
    static constexpr qlonglong LOCKED_START_FLAG = EventFlags::LOCKED_START;
    static constexpr qlonglong LOCKED_LAP_FLAG = EventFlags::LOCKED_LAP;
    static constexpr qlonglong LOCKED_STOP_FLAG = EventFlags::LOCKED_STOP;
    static constexpr qlonglong CONFIRMED_FLAG = EventFlags::CONFIRMED;
    // "Handle All" asks first above this many events.
    static constexpr int HANDLE_ALL_CONFIRMATION = 50;

    enum Roles {
        IndexRole = Qt::UserRole,
        IdEventRole,
        RowIndexRole,
        BibNumberRole,
        RunRole,
        TicksRole,
        TicksAuxRole,
        PhysicalChannelRole,
        LogicalChannelRole,
        PenaltyRole,
        RadioSpeedRole,
        AuxRole,
        FlagRole,
        TimeCorrectionRole,
        ExtraRole,
        Aux2Role,
        DeviceIdRole,
        IdRaceRole,
        NetTimeRole
    };

    // bufferIndex: 0 to 5 for the Application's buffers, empty for a detached model.
    explicit RawEventsListModel(QObject *parent = nullptr, boost::optional<int> bufferIndex = boost::none);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // --- invokables, in the order QML and the programs rely on
    Q_INVOKABLE void add(EntityPtr<Event> entity);
    // Replaces the event with the same idEvent; appends when there is none.
    Q_INVOKABLE void update(EntityPtr<Event> entity);
    // Appends a copy under a new idEvent; false when no event has idEvent.
    Q_INVOKABLE bool copy(const QString &idEvent);
    // Removes and returns the front event; null when empty.
    Q_INVOKABLE EntityPtr<Event> pop();
    Q_INVOKABLE bool empty() const;
    // For the detached model: the rows from row on (at most count) leave it
    // and every buffer. A negative row or no count removes nothing (true).
    Q_INVOKABLE bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    Q_INVOKABLE bool clear();
    Q_INVOKABLE void remove(EntityPtr<Event> entity);
    Q_INVOKABLE void remove(const QString &idEvent);
    // Edits a field of the row's event. Refused (false): a row outside, the
    // roles "Index", "idEvent" (its journal row could never be confirmed)
    // and "NetTime".
    Q_INVOKABLE bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    // Adds to destModel each event of this buffer whose logical channel is
    // a line of lineStatus marked true; nothing on a detached model.
    Q_INVOKABLE void handleLockedEvents(QMap<int, bool> lineStatus, RawEventsListModel &destModel);
    Q_INVOKABLE void putEvent(EntityPtr<Event> event);
    // Puts the event at the front.
    Q_INVOKABLE void pushEvent(EntityPtr<Event> event);
    // The front event; one without ticks gets the time of its journal row,
    // or without one is refused (null) and logged, unless the radio test is
    // on.
    Q_INVOKABLE EntityPtr<Event> getEvent();
    // Empties the six buffers; the journal rows of their events are
    // confirmed, unless the race closes (or none is open): then they stay
    // for its next opening.
    Q_INVOKABLE static void clearAllEvents();
    // Whether events wait in buffers 0 to 2. With askToDelete the operator
    // may delete them (buffers 0 to 2 emptied, their journal rows confirmed:
    // false) or keep them; kept ones are announced again with
    // resendAllMessage. Any thread; blocks while the question is open.
    Q_INVOKABLE static bool isBufferedEvent(bool resendAllMessage = true, bool askToDelete = true);
    Q_INVOKABLE void putLockedEventByIdEvent(const QString &idEvent);
    // Hands the locked event of the row over to its normal buffer (by its
    // line bit: 1 start, 4 stop, 2 lap), clearing the line bits; an event
    // without a line bit only leaves this model.
    Q_INVOKABLE void putLockedEvent(int index);
    // An event from a map of role names and values, stored with update.
    Q_INVOKABLE bool newEvent(const QVariantMap &entityMap);

    // --- members for C++
    void insert(int row, const EventPtr &event);
    void remove(int index);
    int indexOf(const EventPtr &event) const;
    EventPtr eventAt(int index) const;
    // The rows waiting, not taken; queued events of a buffer are counted by
    // eventCount. A view's row is this row plus the taken rows in front.
    int count() const;
    boost::optional<int> bufferIndex() const { return m_bufferIndex; }
    // The event from which "NetTime" counts (the detached model's).
    void setReferenceEvent(const EventPtr &event);
    // Latest ticks first, events without ticks last; no model notification
    // (the dialog sorts before it shows the model).
    void sortByTicks();

    // --- the Application's six buffers by number, from any thread
    // Appends to buffer n (buffers 1 and 2 are buffer 0 in a vintage-cars
    // race of the PC-online program), marked never confirmed and, for 3 to
    // 5, was-locked; then eventReceived. Never waits.
    static void putEventSafe(int n, EventPtr &event);
    // The same at the front of buffer n.
    static void pushEventSafe(int n, EventPtr &event);
    // getEvent of buffer n: the event and its logical channel, or empty with
    // event untouched (then, for an empty buffer, nothing runs on the GUI
    // thread).
    static boost::optional<int> getEventSafe(int n, EventPtr &event);
    // The same, but a front event for which hold answers true stays first in
    // buffer n, unannounced, and becomes held (null otherwise); look and take
    // are one step under the model's lock, so the buffer never shows it gone.
    // hold runs under the model's lock, on the caller's thread.
    static boost::optional<int> getEventSafeUnless(int n, EventPtr &event,
                                                   const std::function<bool(const EventPtr &)> &hold, EventPtr &held);
    // The earliest of the front events of buffers 0 to 2 (no ticks counts as
    // earliest; on a tie the later buffer wins); the others go back to their
    // fronts, all in one call on the GUI thread. The buffer it came from, or
    // empty with event untouched (then nothing runs on the GUI thread).
    static boost::optional<int> takeEarliestEvent(EventPtr &event);
    static void clearSafe(int n);
    static bool hasEvents(int n);
    static int eventCount(int n);
    // Buffers 0 to 2.
    static bool hasAnyEvent();
    static int totalEventCount();
    // Buffers 3 to 5.
    static int totalLockedEventCount();
    // Removes the event (by idEvent) from buffer n; failures are ignored.
    static void removeSafe(int n, EventPtr &event);
    // eventReceived once per event of buffers 0, 1 and 2.
    static void resendAllEventsMessages();
    // An event of now on those channels, at the back of buffer 0 (logical
    // channel 0), 1 (65535) or 2; with a race open it belongs to that race
    // and has a journal row.
    static void generateEvent(uint logicalChannel, uint physicalChannel);
    // An event made outside the intake becomes the open race's and gets its
    // journal row, so that it survives a crash before it is consumed; nothing
    // without an open race.
    // keepOpen false: the calling thread keeps no journal store (a pool job).
    static void journalOutsideEvent(const EventPtr &event, bool keepOpen = true);
    // The ids of the events in the six buffers, queued ones too.
    static QSet<QString> waitingEventIds();
    // Those, and the ids of the events a worker took from them and has not
    // settled yet (in flight): what a replay must not dispatch again.
    static QSet<QString> waitingOrTakenEventIds();
    // Those taken events settled: stored, confirmed, or their store refused.
    static void settleTaken(const QVariantList &ids);
    // Every taken event settled: the race's workers are gone (a race closed),
    // and what they did not store waits in the journal for the next opening.
    static void forgetTaken();

    // --- locked events (GUI thread)
    // The locked-events dialog over the lines marked true in the open race's
    // line-status maps; referenceEvent (may be null) is where "NetTime"
    // counts from. Nothing while the dialog is open already.
    static void handleAllLocked(EventPtr referenceEvent);
    // What a program hands on when a line is locked or its lock is to be
    // handled: the line's title, its line-status map, whether it is locked
    // and the program's event of that line. Shows nothing in this build.
    static void showLockedLineEvents(const QString &title, const QMap<int, bool> &lineStatus, bool isLocked,
                                     const EventPtr &event);
    // handleLockedEvents of buffers 3, 4 and 5, in order.
    static void handleAllLockedEvents(const QMap<int, bool> &lineStatus, RawEventsListModel &destModel);
    // Adds to count the events of buffer n on a line marked true.
    static void countEventsOfLines(int n, const QMap<int, bool> &lineStatus, int &count);
    // Removes the event from buffers 3, 4 and 5.
    static void removeLockedEvent(EventPtr event);

private:
    static RawEventsListModel *buffer(int n);
    // Marks the event for buffer n (was-locked for 3 to 5, never confirmed)
    // and queues it at the back or the front; eventReceived follows once it
    // is there, queued or shown.
    static void queueSafe(int n, EventPtr &event, bool atFront);
    static void emitEventReceived();
    // The buffers in turn emptied; the journal rows of their events
    // confirmed while the race is open and not closing.
    static void discardEvents(std::initializer_list<int> buffers);
    // The batch of the dialog: the events of the filter (0 all, 1 start,
    // 2 lap, 3 stop), earliest first, handed over or deleted.
    static void handleLockedBatch(RawEventsListModel &listed, int filter, bool deleting);
    // GUI thread: inserts the events queued by other threads, in order (they
    // were announced when queued). Does nothing while it runs already.
    void insertQueued();
    // Removes every event, queued ones too, and returns them.
    QVector<EventPtr> takeAll();
    // Shown and queued events, not the taken ones.
    int waitingCount() const;
    // The take of getEventSafeUnless: the front row, unless hold keeps it,
    // is counted as taken; on the model's thread it leaves the views at once,
    // from another thread on the model thread's next turn. Another thread
    // with no shown row left takes the first queued event instead. False
    // when there is nothing to take there, or a give-back queued for the
    // front must come first.
    bool takeFront(const std::function<bool(const EventPtr &)> &hold, EventPtr &taken, EventPtr &kept);
    // GUI thread: the taken rows leave the views. A change of the rows calls
    // it first, under the lock, so that its rows are the views' rows.
    void dropTaken();
    // The row of a view's row, or -1 for a taken one.
    int rowOfViewRow(int viewRow) const;
    void putLockedEventAt(int row);
    QVariant netTime(const EventPtr &event) const;
    void notifyChangedFrom(int row);

    struct QueuedEvent
    {
        EventPtr event;
        bool atFront;
    };

    mutable QRecursiveMutex m_mutex;
    QVector<EventPtr> m_events;
    // Rows at the front of m_events that another thread took and the views
    // still show; guarded by m_mutex.
    int m_taken = 0;
    // Handed over by other threads, not shown yet; guarded by m_mutex.
    QVector<QueuedEvent> m_queued;
    // Ids of the events taken from this buffer and not settled yet, given
    // back or not; guarded by m_mutex, so a take is never missed by both
    // the rows and this.
    QSet<QString> m_inFlight;
    boost::optional<int> m_bufferIndex;
    EventPtr m_referenceEvent;
    // GUI thread only.
    bool m_insertingQueued = false;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
