#include "intake/raweventslistmodel.h"

#include "app/application.h"
#include "app/blockingcall.h"
#include "app/utils.h"
#include "entities/race.h"
#include "entities/vek3enum.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr int FIRST_LOCKED_BUFFER = 3;
constexpr int NORMAL_BUFFERS[] = {0, 1, 2};
constexpr int LOCKED_BUFFERS[] = {3, 4, 5};

template <class T>
QVariant optionalValue(const boost::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

// No ticks counts as earlier than any ticks.
bool isStrictlyEarlier(const boost::optional<qint64> &a, const boost::optional<qint64> &b)
{
    if (!a)
        return static_cast<bool>(b);
    return b && *a < *b;
}

} // namespace

RawEventsListModel::RawEventsListModel(QObject *parent, boost::optional<int> bufferIndex)
    : QAbstractListModel(parent)
    , m_bufferIndex(bufferIndex)
{
}

int RawEventsListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return count();
}

QVariant RawEventsListModel::data(const QModelIndex &index, int role) const
{
    QMutexLocker lock(&m_mutex);
    if (!index.isValid() || index.row() < 0 || index.row() >= m_events.size())
        return QVariant();
    const EventPtr &event = m_events.at(index.row());
    if (!event)
        return QVariant();
    switch (role) {
    case IndexRole:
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
        return race ? QVariant(race->get_Key()) : QVariant();
    }
    default:
        // NetTime comes with the locked-events dialog that sets a reference event.
        return QVariant();
    }
}

QHash<int, QByteArray> RawEventsListModel::roleNames() const
{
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
    const int last = count() - 1;
    if (row <= last)
        emit dataChanged(index(row), index(last));
}

void RawEventsListModel::insert(int row, const EventPtr &event)
{
    {
        QMutexLocker lock(&m_mutex);
        beginInsertRows(QModelIndex(), row, row);
        m_events.insert(row, event);
        endInsertRows();
    }
    notifyChangedFrom(row);
}

void RawEventsListModel::add(EntityPtr<Event> entity)
{
    insert(count(), entity);
}

void RawEventsListModel::update(EntityPtr<Event> entity)
{
    int row = -1;
    {
        QMutexLocker lock(&m_mutex);
        row = indexOf(entity);
        if (row < 0) {
            add(entity);
            return;
        }
        m_events[row] = entity;
    }
    emit dataChanged(index(row), index(row));
}

void RawEventsListModel::remove(int row)
{
    {
        QMutexLocker lock(&m_mutex);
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
    if (m_events.isEmpty())
        return EventPtr();
    EventPtr front = m_events.first();
    remove(0);
    return front;
}

bool RawEventsListModel::empty() const
{
    return count() == 0;
}

bool RawEventsListModel::clear()
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_events.isEmpty())
            return true;
        beginRemoveRows(QModelIndex(), 0, m_events.size() - 1);
        m_events.clear();
        endRemoveRows();
    }
    return true;
}

void RawEventsListModel::putEvent(EntityPtr<Event> event)
{
    add(event);
}

void RawEventsListModel::pushEvent(EntityPtr<Event> event)
{
    insert(0, event);
}

RawEventsListModel::EventPtr RawEventsListModel::getEvent()
{
    QMutexLocker lock(&m_mutex);
    EventPtr event = pop();
    if (!event)
        return event;
    const bool radioTest = applicationPointer && applicationPointer->isInTestRadio();
    if (!radioTest && !event->getTicks())
        return EventPtr();
    return event;
}

int RawEventsListModel::indexOf(const EventPtr &event) const
{
    if (!event)
        return -1;
    QMutexLocker lock(&m_mutex);
    const QVariant id = event->getidEvent();
    for (int row = 0; row < m_events.size(); ++row) {
        if (m_events.at(row) && m_events.at(row)->getidEvent() == id)
            return row;
    }
    return -1;
}

RawEventsListModel::EventPtr RawEventsListModel::eventAt(int row) const
{
    QMutexLocker lock(&m_mutex);
    return row >= 0 && row < m_events.size() ? m_events.at(row) : EventPtr();
}

int RawEventsListModel::count() const
{
    QMutexLocker lock(&m_mutex);
    return m_events.size();
}

RawEventsListModel *RawEventsListModel::buffer(int n)
{
    return applicationPointer ? applicationPointer->getRawEventsModel(n) : nullptr;
}

void RawEventsListModel::emitEventReceived()
{
    if (applicationPointer)
        emit applicationPointer->eventReceived();
}

void RawEventsListModel::queueSafe(int n, EventPtr &event, bool atFront)
{
    RawEventsListModel *target = buffer(n);
    if (!target || !event)
        return;
    qlonglong flag = event->getFlag();
    if (n >= FIRST_LOCKED_BUFFER)
        flag |= Vek3Enum::QWAS_LOCKED;
    flag &= ~CONFIRMED_FLAG;
    event->setFlag(flag);
    const EventPtr queued = event;
    runOnThreadOf(target, [target, queued, atFront] {
        if (atFront)
            target->pushEvent(queued);
        else
            target->putEvent(queued);
    });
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
    RawEventsListModel *source = buffer(n);
    if (!source)
        return boost::none;
    EventPtr taken;
    runOnThreadOf(source, [source, &taken] { taken = source->getEvent(); });
    if (!taken)
        return boost::none;
    event = taken;
    return static_cast<int>(taken->getLogicalChannel());
}

boost::optional<int> RawEventsListModel::takeEarliestEvent(EventPtr &event)
{
    if (!hasAnyEvent())
        return boost::none;
    EventPtr choice;
    boost::optional<int> from;
    for (const int n : NORMAL_BUFFERS) {
        EventPtr candidate;
        if (!getEventSafe(n, candidate))
            continue;
        if (!choice) {
            choice = candidate;
            from = n;
        } else if (isStrictlyEarlier(choice->getTicks(), candidate->getTicks())) {
            pushEventSafe(n, candidate);
        } else {
            pushEventSafe(*from, choice);
            choice = candidate;
            from = n;
        }
    }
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
    return source ? source->count() : 0;
}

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

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
