#pragma once
// One buffer of raw timing events between the intake worker and the timing
// programs, in arrival order (row 0 is taken next). The Application owns six
// for the whole run, numbered 0 start, 1 stop, 2 lap, 3 to 5 their locked
// twins; QML shows them through the roles below.
//
// Thread rules: every member operation takes the model's recursive mutex and
// may call other members while holding it. Rows change on the GUI thread
// only: the static ...Safe operations, callable from any thread, run the
// member directly on the GUI thread and through a blocking queued call from
// any other, so the GUI thread must never wait for a worker that is inside
// one of them. The counting operations read under the mutex on the calling
// thread.

#include "entities/entityptr.h"
#include "entities/event.h"

#include <QAbstractListModel>
#include <QRecursiveMutex>
#include <QVector>

#include <boost/optional.hpp>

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

    // Flag bits set and cleared as an event enters a buffer.
    static constexpr qlonglong CONFIRMED_FLAG = 0x200000;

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

    Q_INVOKABLE void add(EntityPtr<Event> entity);
    // Replaces the event with the same idEvent; appends when there is none.
    Q_INVOKABLE void update(EntityPtr<Event> entity);
    // Removes and returns the front event; null when empty.
    Q_INVOKABLE EntityPtr<Event> pop();
    Q_INVOKABLE bool empty() const;
    Q_INVOKABLE bool clear();
    Q_INVOKABLE void remove(EntityPtr<Event> entity);
    Q_INVOKABLE void remove(const QString &idEvent);
    Q_INVOKABLE void putEvent(EntityPtr<Event> event);
    // Puts the event at the front.
    Q_INVOKABLE void pushEvent(EntityPtr<Event> event);
    // The front event; one without ticks is dropped (null) unless the radio
    // test is on.
    Q_INVOKABLE EntityPtr<Event> getEvent();

    void insert(int row, const EventPtr &event);
    void remove(int index);
    int indexOf(const EventPtr &event) const;
    EventPtr eventAt(int index) const;
    int count() const;
    boost::optional<int> bufferIndex() const { return m_bufferIndex; }

    // --- the Application's six buffers by number, from any thread
    // Appends to buffer n, then emits Application::eventReceived.
    static void putEventSafe(int n, EventPtr &event);
    // Gives the event back to the front of buffer n, then emits eventReceived.
    static void pushEventSafe(int n, EventPtr &event);
    // getEvent of buffer n: the event and its logical channel, or empty with
    // event untouched.
    static boost::optional<int> getEventSafe(int n, EventPtr &event);
    // The earliest of the front events of buffers 0 to 2 (no ticks counts as
    // earliest; on a tie the later buffer wins); the others go back to their
    // fronts. The buffer it came from, or empty with event untouched.
    static boost::optional<int> takeEarliestEvent(EventPtr &event);
    static void clearSafe(int n);
    static bool hasEvents(int n);
    static int eventCount(int n);
    // Buffers 0 to 2.
    static bool hasAnyEvent();
    static int totalEventCount();
    // Buffers 3 to 5.
    static int totalLockedEventCount();

private:
    static RawEventsListModel *buffer(int n);
    // Marks the event for buffer n (was-locked for 3 to 5, never confirmed),
    // queues it at the back or the front and emits eventReceived.
    static void queueSafe(int n, EventPtr &event, bool atFront);
    static void emitEventReceived();
    void notifyChangedFrom(int row);

    mutable QRecursiveMutex m_mutex;
    QVector<EventPtr> m_events;
    boost::optional<int> m_bufferIndex;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
