// RawEventsListModel: the rows and roles, the edits QML makes, and the six
// buffers the intake fills and the programs take from (the operator's
// decisions on waiting events are in raweventslistmodeldecisions.cpp).

#include "intake/raweventslistmodel.h"

#include "app/application.h"
#include "app/blockingcall.h"
#include "entities/race.h"
#include "entities/vek3enum.h"
#include "entities/wenloexception.h"
#include "intake/intakelogging.h"
#include "intake/raweventsjournal.h"
#include "models/eventslistmodelex.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QMutexLocker>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Numbers from here up mark an event as having been locked: queueSafe compares against this bound
// when it sets QWAS_LOCKED.
constexpr int FIRST_LOCKED_BUFFER = RawEventsListModel::LOCKED_START_BUFFER;
// The buffers takeEarliestEvent, hasAnyEvent and totalEventCount walk, in this order. The order
// matters to takeEarliestEvent: of two events with equal ticks, the one from the later buffer
// wins.
constexpr int NORMAL_BUFFERS[] = {0, 1, 2};
constexpr int LOCKED_BUFFERS[] = {3, 4, 5};
constexpr int ALL_BUFFERS[] = {0, 1, 2, 3, 4, 5};
// A journal row's edge bit of an input without an edge.
constexpr qlonglong UNDEFINED_EDGE_FLAG = 1;

// An unset optional becomes an invalid QVariant, which QML sees as undefined, so a missing value
// stays distinct from 0.
template <class T>
QVariant optionalValue(const boost::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

bool isNullValue(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

// Serves the optional whole numbers in setData, not just ticks. Undefined or null clears the
// value; a value that is no number becomes 0, since toLongLong falls back to it.
boost::optional<qint64> optionalTicks(const QVariant &value)
{
    return isNullValue(value) ? boost::none : boost::optional<qint64>(value.toLongLong());
}

// No ticks counts as earlier than any ticks.
bool isStrictlyEarlier(const boost::optional<qint64> &a, const boost::optional<qint64> &b)
{
    // With a unset and b = 500 the answer is true; with both unset, or both 500, it is false, so
    // equal times never count as earlier.
    if (!a)
        return static_cast<bool>(b);
    return b && *a < *b;
}

// A taken input that lost its time (an edit) gets back the time its journal
// row holds, the one it came with. Without one it times nothing (unless the
// radio test is on): it is refused (null) once, with a log line, and its
// journal row, if any, confirmed as refused, so that no opening of the race
// gives it back.
RawEventsListModel::EventPtr unlessWithoutTicks(const RawEventsListModel::EventPtr &event)
{
    // In the radio test an event passes without ticks and the journal is not asked.
    const bool radioTest = applicationPointer && applicationPointer->isInTestRadio();
    if (!event || radioTest || event->getTicks())
        return event;
    // Opens a journal store on the calling thread, so takeFront calls this after releasing the
    // buffer's lock. An input that still has its ticks never gets here.
    if (const boost::optional<qint64> came = RawEventsJournal::ticksOf(event->getidEvent())) {
        qCInfo(lcIntake).noquote() << QStringLiteral("A timing input without a time takes the time it came with: %1")
                                          .arg(event->getidEvent().toString());
        event->setTicks(came);
        return event;
    }
    qCWarning(lcIntake).noquote() << QStringLiteral("A timing input without a time is refused: %1")
                                         .arg(event->getidEvent().toString());
    // An event without a race is refused without a confirmation.
    if (event->getidRace()) {
        event->setFlag(event->getFlag() | RawEventsListModel::CONFIRMED_FLAG);
        RawEventsJournal::confirm({event->getidEvent()});
    }
    return RawEventsListModel::EventPtr();
}

// The caller passes its own __LINE__, so the log points at the catch block that called and not at
// this helper.
void logException(const std::exception &e, const char *function, unsigned line)
{
    Exceptions::inlineExceptionHandler(e.what(), function, __FILE__, line);
}

// Decides how a model is changed: directly on its own thread, or through a queued or blocking call
// from another one. Row signals must come from the model's thread, where the views are.
bool onThreadOf(const QObject *object)
{
    return QThread::currentThread() == object->thread();
}

// Stop and lap events queue in the start buffer in a vintage-cars race of
// the PC-online program.
int redirectedBuffer(int n)
{
    // The start buffer and the locked buffers keep their number. The redirection applies to
    // queueing; a take asks for the buffer number as given.
    if (n != RawEventsListModel::STOP_BUFFER && n != RawEventsListModel::LAP_BUFFER)
        return n;
    const QSharedPointer<RunningRace> race = currentRunningRace();
    const ProgramHold program = race ? race->program() : ProgramHold();
    return program && program->buffersAllAsStarts() ? RawEventsListModel::START_BUFFER : n;
}

} // namespace

RawEventsListModel::RawEventsListModel(QObject *parent, boost::optional<int> bufferIndex)
    : QAbstractListModel(parent)
    , m_bufferIndex(bufferIndex)
{
}

int RawEventsListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    if (parent.isValid())
        return 0;
    // Counts the taken rows too, unlike count(). Views still hold them until dropTaken announces
    // the removal, and a model must not report fewer rows than it has announced. With 5 rows of
    // which 2 are taken, this gives 5 and count() gives 3.
    QMutexLocker lock(&m_mutex);
    return m_events.size();
}

QVariant RawEventsListModel::data(const QModelIndex &index, int role) const
{
    // Held for the whole read, because other threads take rows and settle on m_taken meanwhile.
    // Methods here lock again while their caller holds the lock (eventAt calls count, for one), so
    // m_mutex has to be recursive.
    QMutexLocker lock(&m_mutex);
    // The index is a view row and goes straight into m_events, without m_taken added: a taken row
    // keeps showing its values until it is dropped.
    if (!index.isValid() || index.row() < 0 || index.row() >= m_events.size())
        return QVariant();
    const EventPtr &event = m_events.at(index.row());
    if (!event)
        return QVariant();
    switch (role) {
    case IndexRole:
        // Numbered from 1 and derived from the position, which is why insertions and removals end
        // with notifyChangedFrom.
        return index.row() + 1;
    case IdEventRole:
        return event->getidEvent();
    case RowIndexRole:
        return event->getRowIndex();
    case BibNumberRole:
        return event->getBibNumber();
    case RunRole:
        return event->getRun();
    case TicksRole:
        return optionalValue(event->getTicks());
    case TicksAuxRole:
        return optionalValue(event->getTicksAux());
    case PhysicalChannelRole:
        return event->getPhysicalChannel();
    case LogicalChannelRole:
        return event->getLogicalChannel();
    case PenaltyRole:
        return optionalValue(event->getPenalty());
    case RadioSpeedRole:
        return optionalValue(event->getRadioSpeed());
    case AuxRole:
        return optionalValue(event->getAux());
    case FlagRole:
        return event->getFlag();
    case TimeCorrectionRole:
        return optionalValue(event->getTimeCorrection());
    case ExtraRole:
        return optionalValue(event->getExtra());
    case Aux2Role:
        return optionalValue(event->getAux2());
    case DeviceIdRole:
        return optionalValue(event->getDeviceId());
    case IdRaceRole: {
        const EntityPtr<Entities::Race> race = event->getidRace();
        // QML gets the key of the race, the same form setData and newEvent turn back into a race
        // entity.
        return race ? QVariant(race->get_Key()) : QVariant();
    }
    case NetTimeRole:
        return netTime(event);
    default:
        return QVariant();
    }
}

// Gives the difference between the event and the reference event as display text, or an invalid
// value when it can't be computed. data calls it with m_mutex held, which also covers
// m_referenceEvent.
QVariant RawEventsListModel::netTime(const EventPtr &event) const
{
    // The difference needs both times.
    if (!m_referenceEvent || !m_referenceEvent->getTicks() || !event->getTicks())
        return QVariant();
    const QSharedPointer<RunningRace> race = currentRunningRace();
    EventsListModelEx *events = race ? race->eventsModel : nullptr;
    if (!events)
        return QVariant();
    try {
        qint64 difference = events->ticksDifference(event, m_referenceEvent);
        const ProgramHold program = race->program();
        // The run of the reference event, not of the shown one, decides whether the base time is
        // added.
        if (program && program->addsBaseTimeToDifference(int(m_referenceEvent->getRun()))) {
            boost::optional<qint64> baseTime;
            // baseTime is an output and starts unset; if it is still unset afterwards, the plain
            // difference is shown.
            events->calcBaseTime(0, 0, m_referenceEvent, boost::optional<int>(int(race->bestTimeOfRuns())), baseTime);
            if (baseTime)
                difference += *baseTime;
        }
        return DateTime::displayNetTime(difference, 0);
    } catch (const std::exception &e) {
        // A failed calculation leaves this one cell blank instead of throwing into the view that
        // asked for it.
        logException(e, "Wenlo::Vek3::UI::RawEventsListModel::data", __LINE__);
        return QVariant();
    }
}

QHash<int, QByteArray> RawEventsListModel::roleNames() const
{
    // The base class's roles are kept. Apart from "Index" and "NetTime", which are computed on
    // reading, the names added here are also the keys newEvent accepts, so a renamed role must be
    // renamed there too.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(IndexRole, "Index");
    names.insert(IdEventRole, "idEvent");
    names.insert(RowIndexRole, "RowIndex");
    names.insert(BibNumberRole, "BibNumber");
    names.insert(RunRole, "Run");
    names.insert(TicksRole, "Ticks");
    names.insert(TicksAuxRole, "TicksAux");
    names.insert(PhysicalChannelRole, "PhysicalChannel");
    names.insert(LogicalChannelRole, "LogicalChannel");
    names.insert(PenaltyRole, "Penalty");
    names.insert(RadioSpeedRole, "RadioSpeed");
    names.insert(AuxRole, "Aux");
    names.insert(FlagRole, "Flag");
    names.insert(TimeCorrectionRole, "TimeCorrection");
    names.insert(ExtraRole, "Extra");
    names.insert(Aux2Role, "Aux2");
    names.insert(DeviceIdRole, "DeviceId");
    names.insert(IdRaceRole, "idRace");
    names.insert(NetTimeRole, "NetTime");
    return names;
}

void RawEventsListModel::notifyChangedFrom(int row)
{
    // The rows after a change show new "Index" numbers.
    const int last = rowCount() - 1;
    // When the last row was removed, row lies behind last and nothing is emitted. Removing row 2
    // of 5 leaves last = 3, so rows 2 and 3 are announced with their new numbers.
    if (row <= last)
        emit dataChanged(index(row), index(last));
}

// --- member operations

void RawEventsListModel::insert(int row, const EventPtr &event)
{
    {
        // row counts without the taken rows. dropTaken comes first so that such a row equals the
        // position in m_events, and so that the views hear of the removal before the insertion.
        QMutexLocker lock(&m_mutex);
        dropTaken();
        beginInsertRows(QModelIndex(), row, row);
        m_events.insert(row, event);
        endInsertRows();
    }
    notifyChangedFrom(row);
}

void RawEventsListModel::add(EntityPtr<Event> entity)
{
    // count() leaves out the taken rows, so it is the end position once insert has dropped them: 5
    // rows with 2 taken give 3, and 3 rows remain. Callers hold m_mutex across both steps, or a
    // take by another thread in between would make the number too large.
    insert(count(), entity);
}

// Replaces the row with the same idEvent, or appends the event when no waiting row has it. The old
// object is swapped out whole, not merged with the new one.
void RawEventsListModel::update(EntityPtr<Event> entity)
{
    int row = -1;
    {
        QMutexLocker lock(&m_mutex);
        // Must come before the search: indexOf counts without the taken rows, while the assignment
        // below uses the position in m_events. The two agree once no taken rows are left in front.
        dropTaken();
        row = indexOf(entity);
        if (row < 0) {
            add(entity);
            return;
        }
        m_events[row] = entity;
    }
    // Emitted after the lock is released, so that handlers of the signal don't run with this
    // buffer locked.
    emit dataChanged(index(row), index(row));
}

bool RawEventsListModel::copy(const QString &idEvent)
{
    try {
        QMutexLocker lock(&m_mutex);
        // The temporary event is just a search key: indexOf compares idEvent and nothing else. An
        // unknown id gives -1, for which eventAt returns null.
        const EventPtr found = eventAt(indexOf(EventPtr::create(QVariant(idEvent))));
        if (!found)
            return false;
        // A fresh id, because indexOf, update, the in-flight set and the journal all tell events
        // apart by it. With the old id, a search would find whichever of the two rows comes first.
        auto copied = EventPtr::create(QVariant(QUuid::createUuid().toString(QUuid::WithoutBraces)));
        copied->setBibNumber(found->getBibNumber());
        copied->setRun(found->getRun());
        copied->setTicks(found->getTicks());
        copied->setTicksAux(found->getTicksAux());
        copied->setPhysicalChannel(found->getPhysicalChannel());
        copied->setLogicalChannel(found->getLogicalChannel());
        copied->setPenalty(found->getPenalty());
        copied->setRadioSpeed(found->getRadioSpeed());
        copied->setAux(found->getAux());
        copied->setFlag(found->getFlag());
        copied->setTimeCorrection(found->getTimeCorrection());
        copied->setExtra(found->getExtra());
        copied->setAux2(found->getAux2());
        copied->setDeviceId(found->getDeviceId());
        copied->setNextTos(found->getNextTos());
        copied->setidRace(found->getidRace());
        add(copied);
        return true;
    } catch (const std::exception &e) {
        logException(e, "Wenlo::Vek3::UI::RawEventsListModel::copy", __LINE__);
        return false;
    }
}

void RawEventsListModel::remove(int row)
{
    {
        QMutexLocker lock(&m_mutex);
        dropTaken();
        // row counts without the taken rows. The check is relied on by remove(entity), which
        // passes the -1 of indexOf for an event that isn't here.
        if (row < 0 || row >= m_events.size())
            return;
        beginRemoveRows(QModelIndex(), row, row);
        m_events.remove(row);
        endRemoveRows();
    }
    notifyChangedFrom(row);
}

void RawEventsListModel::remove(EntityPtr<Event> entity)
{
    // Locked over the search and the removal, so that no take by another thread shifts the rows in
    // between.
    QMutexLocker lock(&m_mutex);
    remove(indexOf(entity));
}

void RawEventsListModel::remove(const QString &idEvent)
{
    remove(EventPtr::create(QVariant(idEvent)));
}

RawEventsListModel::EventPtr RawEventsListModel::pop()
{
    QMutexLocker lock(&m_mutex);
    // Without this, first() could return an event another thread has taken already, and it would
    // be consumed twice.
    dropTaken();
    if (m_events.isEmpty())
        return EventPtr();
    EventPtr front = m_events.first();
    remove(0);
    return front;
}

bool RawEventsListModel::empty() const
{
    // Looks at the shown rows alone; events still in m_queued are counted by waitingCount.
    return count() == 0;
}

bool RawEventsListModel::removeRows(int row, int count, const QModelIndex &parent)
{
    Q_UNUSED(parent)
    try {
        int last = -1;
        {
            QMutexLocker lock(&m_mutex);
            if (row < 0 || count <= 0)
                return true;
            // The view's rows: the taken ones in front are gone already.
            const int taken = m_taken;
            dropTaken();
            count -= std::max(0, taken - row);
            row = std::max(0, row - taken);
            // The whole range had been taken already, so nothing is left to remove and the request
            // counts as done.
            if (count <= 0)
                return true;
            if (row >= m_events.size())
                return false;
            // A range that reaches past the end is cut to the rows there are; one that starts past
            // the end was refused above.
            last = std::min(row + count - 1, m_events.size() - 1);
            beginRemoveRows(QModelIndex(), row, last);
            for (int r = row; r <= last; ++r) {
                // A copy of the pointer, since removeSafe takes a non-const reference. The other
                // buffers lose the row with the same idEvent, so an event removed here is not left
                // waiting elsewhere.
                EventPtr event = m_events.at(r);
                for (const int n : ALL_BUFFERS) {
                    // A buffer's own rows go with the removal below.
                    if (buffer(n) != this)
                        removeSafe(n, event);
                }
            }
            m_events.remove(row, last - row + 1);
            endRemoveRows();
        }
        notifyChangedFrom(row);
        return true;
    } catch (const std::exception &e) {
        logException(e, "Wenlo::Vek3::UI::RawEventsListModel::removeRows", __LINE__);
        return false;
    }
}

// Empties the buffer and returns what waited in it: the shown rows first, then the queued events
// in the order they were queued. Rows other threads have taken are not among them, and the
// returned ids are not entered in m_inFlight.
QVector<RawEventsListModel::EventPtr> RawEventsListModel::takeAll()
{
    QMutexLocker lock(&m_mutex);
    dropTaken();
    QVector<EventPtr> removed = m_events;
    for (const QueuedEvent &queued : qAsConst(m_queued))
        removed.append(queued.event);
    // A call of insertQueued that is still pending then finds nothing to do and returns.
    m_queued.clear();
    // An empty list would give the range 0 to -1, which beginRemoveRows does not accept.
    if (!m_events.isEmpty()) {
        beginRemoveRows(QModelIndex(), 0, m_events.size() - 1);
        m_events.clear();
        endRemoveRows();
    }
    return removed;
}

bool RawEventsListModel::clear()
{
    // The events takeAll returns are let go here. False means an exception was thrown, not that
    // the buffer was empty.
    try {
        takeAll();
        return true;
    } catch (const std::exception &e) {
        logException(e, "Wenlo::Vek3::UI::RawEventsListModel::clear", __LINE__);
        return false;
    }
}

bool RawEventsListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count() || role == IndexRole)
        return false;
    try {
        {
            QMutexLocker lock(&m_mutex);
            // The view may still show a row another thread has taken. rowOfViewRow gives -1 for
            // it, eventAt then returns null and the edit is refused, so a consumed event isn't
            // changed behind its taker's back.
            const EventPtr event = eventAt(rowOfViewRow(index.row()));
            if (!event)
                return false;
            switch (role) {
            case RowIndexRole:
                event->setRowIndex(value.toLongLong());
                break;
            case BibNumberRole:
                event->setBibNumber(value.toLongLong());
                break;
            case RunRole:
                event->setRun(value.toLongLong());
                break;
            case TicksRole:
                // Undefined or null removes the time. The event can still be taken:
                // unlessWithoutTicks then looks for its time in the journal.
                event->setTicks(optionalTicks(value));
                break;
            case TicksAuxRole:
                event->setTicksAux(optionalTicks(value));
                break;
            case PhysicalChannelRole:
                event->setPhysicalChannel(value.toLongLong());
                break;
            case LogicalChannelRole:
                event->setLogicalChannel(value.toLongLong());
                break;
            case PenaltyRole:
                event->setPenalty(isNullValue(value) ? boost::none : boost::optional<double>(value.toDouble()));
                break;
            case RadioSpeedRole:
                event->setRadioSpeed(optionalTicks(value));
                break;
            case AuxRole:
                event->setAux(optionalTicks(value));
                break;
            case FlagRole:
                event->setFlag(value.toLongLong());
                break;
            case TimeCorrectionRole:
                event->setTimeCorrection(optionalTicks(value));
                break;
            case ExtraRole:
                event->setExtra(isNullValue(value) ? boost::none : boost::optional<QString>(value.toString()));
                break;
            case Aux2Role:
                event->setAux2(optionalTicks(value));
                break;
            case DeviceIdRole:
                event->setDeviceId(optionalTicks(value));
                break;
            case IdRaceRole:
                // The value is the key of a race, as data returns it for this role.
                event->setidRace(EntityPtr<Entities::Race>::create(value));
                break;
            default:
                // "idEvent" stays: the event's journal row goes by it.
                return false;
            }
        }
        // The row's own event was changed: it stays in its row.
        emit dataChanged(index, index);
        return true;
    } catch (const std::exception &e) {
        logException(e, "Wenlo::Vek3::UI::RawEventsListModel::setData", __LINE__);
        return false;
    }
}

void RawEventsListModel::putEvent(EntityPtr<Event> event)
{
    // Events other threads queued earlier are shown first, so this one lands behind them and the
    // order of arrival holds.
    insertQueued();
    // Keeps the row number add works out valid until insert uses it.
    QMutexLocker lock(&m_mutex);
    add(event);
}

void RawEventsListModel::pushEvent(EntityPtr<Event> event)
{
    // Queued give-backs go in first, so the event pushed now ends up in front of them.
    insertQueued();
    try {
        insert(0, event);
    } catch (const std::exception &e) {
        logException(e, "Wenlo::Vek3::UI::RawEventsListModel::pushEvent", __LINE__);
    }
}

RawEventsListModel::EventPtr RawEventsListModel::getEvent()
{
    insertQueued();
    QMutexLocker lock(&m_mutex);
    EventPtr event;
    try {
        // Null means the buffer was empty, the event was refused for want of a time, or an
        // exception was logged.
        event = unlessWithoutTicks(pop());
    } catch (const std::exception &e) {
        logException(e, "Wenlo::Vek3::UI::RawEventsListModel::getEvent", __LINE__);
    }
    return event;
}

// Builds an event from the keys QML supplies; a key left out keeps what a newly created event has.
// Since update swaps the whole event, a map with a known idEvent must carry all the values that
// are to survive.
bool RawEventsListModel::newEvent(const QVariantMap &entityMap)
{
    try {
        auto event = EventPtr::create();
        const auto has = [&entityMap](const char *key) { return entityMap.contains(QLatin1String(key)); };
        const auto number = [&entityMap](const char *key) { return entityMap.value(QLatin1String(key)).toLongLong(); };
        if (has("idEvent"))
            event->setidEvent(entityMap.value(QStringLiteral("idEvent")));
        if (has("RowIndex"))
            event->setRowIndex(number("RowIndex"));
        if (has("BibNumber"))
            event->setBibNumber(number("BibNumber"));
        if (has("Run"))
            event->setRun(number("Run"));
        if (has("Ticks"))
            event->setTicks(boost::optional<qint64>(number("Ticks")));
        if (has("TicksAux"))
            event->setTicksAux(boost::optional<qint64>(number("TicksAux")));
        if (has("PhysicalChannel"))
            event->setPhysicalChannel(number("PhysicalChannel"));
        if (has("LogicalChannel"))
            event->setLogicalChannel(number("LogicalChannel"));
        if (has("Penalty"))
            event->setPenalty(boost::optional<double>(entityMap.value(QStringLiteral("Penalty")).toDouble()));
        if (has("RadioSpeed"))
            event->setRadioSpeed(boost::optional<qint64>(number("RadioSpeed")));
        if (has("Aux"))
            event->setAux(boost::optional<qint64>(number("Aux")));
        if (has("Flag"))
            event->setFlag(number("Flag"));
        if (has("TimeCorrection"))
            event->setTimeCorrection(boost::optional<qint64>(number("TimeCorrection")));
        if (has("Extra"))
            event->setExtra(boost::optional<QString>(entityMap.value(QStringLiteral("Extra")).toString()));
        if (has("Aux2"))
            event->setAux2(boost::optional<qint64>(number("Aux2")));
        if (has("DeviceId"))
            event->setDeviceId(boost::optional<qint64>(number("DeviceId")));
        if (has("idRace"))
            event->setidRace(EntityPtr<Entities::Race>::create(entityMap.value(QStringLiteral("idRace"))));
        update(event);
        return true;
    } catch (const std::exception &e) {
        logException(e, "Wenlo::Vek3::UI::RawEventsListModel::newEvent", __LINE__);
        return false;
    }
}

// Finds a waiting event by idEvent and returns its row without the taken ones, or -1. The search
// starts behind the taken rows, so an event already taken counts as absent: with 2 taken, a match
// at position 4 gives 2.
int RawEventsListModel::indexOf(const EventPtr &event) const
{
    if (!event)
        return -1;
    QMutexLocker lock(&m_mutex);
    const QVariant id = event->getidEvent();
    for (int row = m_taken; row < m_events.size(); ++row) {
        if (m_events.at(row) && m_events.at(row)->getidEvent() == id)
            return row - m_taken;
    }
    return -1;
}

RawEventsListModel::EventPtr RawEventsListModel::eventAt(int row) const
{
    QMutexLocker lock(&m_mutex);
    // The counterpart of indexOf: the taken rows are added back, and any row outside the waiting
    // ones, -1 included, gives null.
    return row >= 0 && row < count() ? m_events.at(m_taken + row) : EventPtr();
}

int RawEventsListModel::count() const
{
    QMutexLocker lock(&m_mutex);
    // The taken rows form a block at the front of m_events with m_taken as its length, so the
    // waiting rows are the rest.
    return m_events.size() - m_taken;
}

int RawEventsListModel::rowOfViewRow(int viewRow) const
{
    QMutexLocker lock(&m_mutex);
    // Turns a row as the views number it into one without the taken rows. With 2 taken, view row 3
    // becomes 1 and view row 1 becomes -1.
    return viewRow >= m_taken ? viewRow - m_taken : -1;
}

int RawEventsListModel::waitingCount() const
{
    QMutexLocker lock(&m_mutex);
    // Both parts are read under one lock. insertQueued moves an event from the queue to the rows
    // under the same lock, so none is missed or counted twice.
    return count() + m_queued.size();
}

void RawEventsListModel::setReferenceEvent(const EventPtr &event)
{
    QMutexLocker lock(&m_mutex);
    m_referenceEvent = event;
}

void RawEventsListModel::sortByTicks()
{
    QMutexLocker lock(&m_mutex);
    // Sorting would otherwise mix taken rows in among the waiting ones, and m_taken relies on them
    // being at the front.
    dropTaken();
    // Latest first, events without ticks last: 30, none, 50 becomes 50, 30, none. std::sort is not
    // stable, so events with equal ticks may change places.
    std::sort(m_events.begin(), m_events.end(), [](const EventPtr &a, const EventPtr &b) {
        const boost::optional<qint64> ta = a ? a->getTicks() : boost::none;
        const boost::optional<qint64> tb = b ? b->getTicks() : boost::none;
        return ta && (!tb || *ta > *tb);
    });
}

// Moves the queued events into the shown rows, in the order they were queued. On another thread it
// does nothing, so eventCount can call it from anywhere.
void RawEventsListModel::insertQueued()
{
    // The flag is the model thread's own: other threads never read it.
    if (!onThreadOf(this) || m_insertingQueued)
        return;
    // Inserting emits signals, and a handler that counts or takes events comes back here. The
    // nested call has to return, or it would insert later events before the outer call is done
    // with its row.
    m_insertingQueued = true;
    try {
        for (;;) {
            {
                // Taken and shown under one lock, so a count never misses it.
                QMutexLocker lock(&m_mutex);
                if (m_queued.isEmpty())
                    break;
                const QueuedEvent next = m_queued.takeFirst();
                // count() is worked out under the lock taken above, so the end position is still
                // right when insert uses it.
                insert(next.atFront ? 0 : count(), next.event);
            }
        }
    } catch (const std::exception &e) {
        logException(e, "Wenlo::Vek3::UI::RawEventsListModel::insertQueued", __LINE__);
    }
    // Reached after an exception as well; left set, the flag would turn each later call away.
    m_insertingQueued = false;
}

// Removes the rows that were taken while the views still showed them. Other threads only raise
// m_taken; the removal and its signals happen on the model's thread.
void RawEventsListModel::dropTaken()
{
    if (!onThreadOf(this))
        return;
    QMutexLocker lock(&m_mutex);
    // The number announced to the views must equal the number removed, so it is fixed here even if
    // m_taken grows meanwhile.
    const int dropped = m_taken;
    if (dropped == 0)
        return;
    // The views are told without the lock: a line may take the next row
    // meanwhile, and it stays counted as taken.
    lock.unlock();
    beginRemoveRows(QModelIndex(), 0, dropped - 1);
    lock.relock();
    m_events.remove(0, dropped);
    // Subtracted, not set to 0: if 2 rows were announced and a third was taken since, 1 stays on
    // record for the row now in front.
    m_taken -= dropped;
    lock.unlock();
    endRemoveRows();
    notifyChangedFrom(0);
}

// Takes the first waiting event, or reports it in kept when hold wants it to stay. True means the
// front was dealt with, even if taken ends up null because the event was refused. False means
// there was nothing to take, or a worker has to try again on the model's thread.
bool RawEventsListModel::takeFront(const std::function<bool(const EventPtr &)> &hold, EventPtr &taken,
                                   EventPtr &kept)
{
    const bool here = onThreadOf(this);
    bool firstTaken = false;
    {
        QMutexLocker lock(&m_mutex);
        // A give-back waiting to be shown goes before every shown row.
        const bool giveBackQueued = std::any_of(m_queued.cbegin(), m_queued.cend(),
                                                [](const QueuedEvent &queued) { return queued.atFront; });
        if (giveBackQueued)
            return false;
        // Behind the shown rows come the queued ones: another thread takes
        // the first of them before it is ever shown.
        const bool fromQueue = count() == 0;
        // On the model's thread the callers run insertQueued first, so the queue is for other
        // threads here. They may use it when no shown row waits, since those are older.
        if (fromQueue && (here || m_queued.isEmpty()))
            return false;
        const EventPtr front = fromQueue ? m_queued.first().event : m_events.at(m_taken);
        // hold runs with the buffer locked, so that the event it judges is still the front one
        // when it is kept or taken. It should be brief and must not wait for another thread that
        // needs this buffer.
        if (hold && front && hold(front)) {
            kept = front;
            return true;
        }
        if (fromQueue) {
            m_queued.removeFirst();
        } else {
            // The take that raises m_taken from 0 asks for the removal. One call of dropTaken
            // removes as many rows as are taken when it runs, so the takes that follow before then
            // need none of their own.
            firstTaken = m_taken == 0;
            ++m_taken;
        }
        // Under the same lock as the take: a replay's look finds it here or there.
        if (front)
            m_inFlight.insert(front->getidEvent().toString());
        taken = front;
    }
    if (here)
        dropTaken();
    else if (firstTaken)
        QMetaObject::invokeMethod(this, [this] { dropTaken(); }, Qt::QueuedConnection);
    // Outside the lock, because it may read the journal. A refused event becomes null here, though
    // its row is gone from the buffer.
    taken = unlessWithoutTicks(taken);
    return true;
}

// --- the six buffers

RawEventsListModel *RawEventsListModel::buffer(int n)
{
    // Null without an application, for instance during shutdown, so callers check the result
    // before use.
    return applicationPointer ? applicationPointer->getRawEventsModel(n) : nullptr;
}

void RawEventsListModel::emitEventReceived()
{
    if (applicationPointer)
        emit applicationPointer->eventReceived();
}

void RawEventsListModel::queueSafe(int n, EventPtr &event, bool atFront)
{
    // The redirected number picks the buffer, while the locked check below uses the number asked
    // for.
    RawEventsListModel *target = buffer(redirectedBuffer(n));
    if (!target || !event)
        return;
    qlonglong flag = event->getFlag();
    if (n >= FIRST_LOCKED_BUFFER)
        flag |= Vek3Enum::QWAS_LOCKED;
    // An event that waits again is no longer settled, so a confirmation from an earlier round must
    // not stick to it.
    flag &= ~CONFIRMED_FLAG;
    event->setFlag(flag);

    // On the model's own thread the event is shown at once, behind or in front of what was queued
    // before.
    if (onThreadOf(target)) {
        if (atFront)
            target->pushEvent(event);
        else
            target->putEvent(event);
        emitEventReceived();
        return;
    }
    // Queued for the GUI thread behind what this and other threads queued
    // before; one call inserts them all. Counted and taken from now on, so
    // announced now: the lines need not wait for a busy GUI thread.
    bool first = false;
    {
        QMutexLocker lock(&target->m_mutex);
        // Only the event that finds the queue empty schedules insertQueued. That call looks for an
        // empty queue under the same lock before it stops, so an event added later either is still
        // picked up by it or finds the queue empty and schedules the next call.
        first = target->m_queued.isEmpty();
        target->m_queued.append(QueuedEvent{event, atFront});
    }
    if (first)
        QMetaObject::invokeMethod(target, [target] { target->insertQueued(); }, Qt::QueuedConnection);
    emitEventReceived();
}

void RawEventsListModel::putEventSafe(int n, EventPtr &event)
{
    queueSafe(n, event, false);
}

void RawEventsListModel::pushEventSafe(int n, EventPtr &event)
{
    queueSafe(n, event, true);
}

boost::optional<int> RawEventsListModel::getEventSafe(int n, EventPtr &event)
{
    EventPtr held;
    // With no hold function nothing is kept back, so held stays null and is dropped.
    return getEventSafeUnless(n, event, nullptr, held);
}

// Takes the first event of buffer n unless hold keeps it. The result is the logical channel of the
// event, not the buffer number, and is none when nothing was taken; event is left untouched then.
// Test whether the result is set, since a channel of 0 is a result too.
boost::optional<int> RawEventsListModel::getEventSafeUnless(int n, EventPtr &event,
                                                            const std::function<bool(const EventPtr &)> &hold,
                                                            EventPtr &held)
{
    // Cleared first, so the caller doesn't mistake an event held on an earlier call for one held
    // now.
    held.reset();
    RawEventsListModel *source = buffer(n);
    if (!source)
        return boost::none;
    // Every line looks at its buffer on every input: an empty one answers
    // here, without waiting for a busy GUI thread. An input queued just after
    // the look announces itself once shown.
    if (!hasEvents(n))
        return boost::none;
    EventPtr taken;
    EventPtr kept;
    // A busy GUI thread holds up no line that takes a shown input.
    const bool takenHere = !onThreadOf(source) && source->takeFront(hold, taken, kept);
    if (!takenHere) {
        // The lambda holds references to locals, so the call has to be finished before this method
        // goes on.
        runOnThreadOf(source, [source, &hold, &taken, &kept] {
            source->insertQueued();
            source->takeFront(hold, taken, kept);
        });
    }
    held = kept;
    if (!taken)
        return boost::none;
    event = taken;
    return static_cast<int>(taken->getLogicalChannel());
}

// Takes the event with the lowest ticks from the fronts of the normal buffers. It returns the
// number of the buffer the event came from, whereas getEventSafe returns a channel. Without an
// event it gives none and leaves event as it was.
boost::optional<int> RawEventsListModel::takeEarliestEvent(EventPtr &event)
{
    RawEventsListModel *start = buffer(START_BUFFER);
    if (!start || !hasAnyEvent())
        return boost::none;
    EventPtr choice;
    boost::optional<int> from;
    // The takes and give-backs in one call on the GUI thread: a worker waits
    // for a busy GUI thread once per event, not up to five times.
    runOnThreadOf(start, [&choice, &from] {
        // Takes one event per buffer and gives the loser back each time. With fronts of 500, 300
        // and 400 in buffers 0, 1 and 2, 300 replaces 500, which returns to buffer 0; 400 then
        // returns to buffer 2, and the result is 1.
        for (const int n : NORMAL_BUFFERS) {
            EventPtr candidate;
            if (!getEventSafe(n, candidate))
                continue;
            if (!choice) {
                choice = candidate;
                from = n;
            } else if (isStrictlyEarlier(choice->getTicks(), candidate->getTicks())) {
                // Pushed to the front, not put at the end, so that the event keeps its place
                // before those behind it.
                pushEventSafe(n, candidate);
            } else {
                pushEventSafe(*from, choice);
                choice = candidate;
                from = n;
            }
        }
    });
    if (choice)
        event = choice;
    return from;
}

void RawEventsListModel::clearSafe(int n)
{
    if (RawEventsListModel *target = buffer(n))
        runOnThreadOf(target, [target] { target->clear(); });
}

bool RawEventsListModel::hasEvents(int n)
{
    return eventCount(n) > 0;
}

int RawEventsListModel::eventCount(int n)
{
    RawEventsListModel *source = buffer(n);
    if (!source)
        return 0;
    // On the GUI thread what is counted is shown as well.
    source->insertQueued();
    return source->waitingCount();
}

// The locked buffers are left out, so events that wait only there don't make takeEarliestEvent go
// to the GUI thread.
bool RawEventsListModel::hasAnyEvent()
{
    for (const int n : NORMAL_BUFFERS) {
        if (hasEvents(n))
            return true;
    }
    return false;
}

int RawEventsListModel::totalEventCount()
{
    int total = 0;
    for (const int n : NORMAL_BUFFERS)
        total += eventCount(n);
    return total;
}

int RawEventsListModel::totalLockedEventCount()
{
    int total = 0;
    for (const int n : LOCKED_BUFFERS)
        total += eventCount(n);
    return total;
}

void RawEventsListModel::removeSafe(int n, EventPtr &event)
{
    RawEventsListModel *target = buffer(n);
    if (!target)
        return;
    // A buffer that doesn't hold the event stays as it is: indexOf gives -1, which remove ignores.
    // removeRows relies on this when it asks the other buffers.
    runOnThreadOf(target, [target, &event] {
        try {
            target->remove(event);
        } catch (...) {
        }
    });
}

void RawEventsListModel::resendAllEventsMessages()
{
    RawEventsListModel *start = buffer(START_BUFFER);
    RawEventsListModel *stop = buffer(STOP_BUFFER);
    RawEventsListModel *lap = buffer(LAP_BUFFER);
    if (!start || !stop || !lap)
        return;
    // All three stay locked while the signals go out, so no take by another thread changes the
    // counts midway. The fixed order keeps two calls on different threads from each waiting for a
    // lock the other holds.
    QMutexLocker startLock(&start->m_mutex);
    QMutexLocker stopLock(&stop->m_mutex);
    QMutexLocker lapLock(&lap->m_mutex);
    try {
        for (const RawEventsListModel *source : {start, stop, lap}) {
            // One signal per shown waiting event, so 2, 1 and 0 events give 3 signals.
            for (int k = 0; k < source->count(); ++k)
                emitEventReceived();
        }
    } catch (const std::exception &e) {
        logException(e, "Wenlo::Vek3::UI::RawEventsListModel::resendAllEventsMessages", __LINE__);
    }
}

// Makes an input from the program itself, with the current time and a new id. Channels other than
// start and stop go to the lap buffer.
void RawEventsListModel::generateEvent(uint logicalChannel, uint physicalChannel)
{
    auto event = EventPtr::create(QVariant(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    event->setTicks(boost::optional<qint64>(DateTime::getDateTime()));
    event->setPhysicalChannel(physicalChannel);
    event->setLogicalChannel(logicalChannel);
    // Before putEventSafe, since a line may take the event as soon as it is queued. This also sets
    // the event's race while no other thread can see the event.
    journalOutsideEvent(event);
    int n = LAP_BUFFER;
    if (logicalChannel == uint(Vek3Enum::QSTART))
        n = START_BUFFER;
    else if (logicalChannel == uint(Vek3Enum::QSTOP))
        n = STOP_BUFFER;
    putEventSafe(n, event);
}

// Sets the current race on the event and asks for a journal row. Without a running race it does
// neither, and the event goes on without a row.
void RawEventsListModel::journalOutsideEvent(const EventPtr &event, bool keepOpen)
{
    const QSharedPointer<RunningRace> race = currentRunningRace();
    if (!race || !event)
        return;
    // Journaled like a timing input of the race, before it can be consumed.
    event->setidRace(race->race());
    // A separate object with the same id. Later edits of the event, such as a bib number or a
    // flag, don't reach the row while it waits to be written, and the shared id lets the row be
    // confirmed or its ticks found afterwards.
    auto row = EventPtr::create(event->getidEvent());
    row->setidRace(race->race());
    row->setTicks(event->getTicks());
    row->setPhysicalChannel(event->getPhysicalChannel());
    row->setLogicalChannel(event->getLogicalChannel());
    // Set in place of the event's own flag, which is not carried into the row.
    row->setFlag(UNDEFINED_EDGE_FLAG);
    RawEventsJournal::add(row, keepOpen);
}

QSet<QString> RawEventsListModel::waitingEventIds()
{
    QSet<QString> ids;
    for (const int n : ALL_BUFFERS) {
        const RawEventsListModel *source = buffer(n);
        if (!source)
            continue;
        // One buffer is locked at a time, so the result is not a single moment across all six.
        // Within a buffer, the rows and the queue are read under one lock, and an event moving
        // between them is found.
        QMutexLocker lock(&source->m_mutex);
        for (int row = 0; row < source->count(); ++row) {
            if (const EventPtr event = source->eventAt(row))
                ids.insert(event->getidEvent().toString());
        }
        for (const QueuedEvent &queued : source->m_queued) {
            if (queued.event)
                ids.insert(queued.event->getidEvent().toString());
        }
    }
    return ids;
}

QSet<QString> RawEventsListModel::waitingOrTakenEventIds()
{
    // The rows first: a take moves an id from the rows to the taken ones
    // under one lock, so an event taken between the two looks is found in
    // the second, and one settled by then is stored already.
    QSet<QString> ids = waitingEventIds();
    for (const int n : ALL_BUFFERS) {
        if (const RawEventsListModel *source = buffer(n)) {
            QMutexLocker lock(&source->m_mutex);
            ids += source->m_inFlight;
        }
    }
    return ids;
}

// Ends the in-flight state of events a taker is done with, after which waitingOrTakenEventIds no
// longer reports them. The ids don't say which buffer they came from, so all six are searched; an
// unknown id changes nothing.
void RawEventsListModel::settleTaken(const QVariantList &ids)
{
    if (ids.isEmpty())
        return;
    for (const int n : ALL_BUFFERS) {
        RawEventsListModel *source = buffer(n);
        if (!source)
            continue;
        QMutexLocker lock(&source->m_mutex);
        if (source->m_inFlight.isEmpty())
            continue;
        for (const QVariant &id : ids) {
            // Taken under the key as the event holds it; settled under any spelling.
            source->m_inFlight.remove(id.toString());
            // An id with braces or in capitals is brought to the lower-case form without braces,
            // the form copy and generateEvent use for new ids. Text that is no UUID parses to null
            // and is matched just as it was written.
            const QUuid uuid(id.toString());
            if (!uuid.isNull())
                source->m_inFlight.remove(uuid.toString(QUuid::WithoutBraces));
        }
    }
}

// Drops the record of taken events in all six buffers at once, without asking whether they were
// settled. Events still waiting keep their rows.
void RawEventsListModel::forgetTaken()
{
    for (const int n : ALL_BUFFERS) {
        if (RawEventsListModel *source = buffer(n)) {
            QMutexLocker lock(&source->m_mutex);
            source->m_inFlight.clear();
        }
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
