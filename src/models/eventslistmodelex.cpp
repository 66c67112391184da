#include "models/eventslistmodelex.h"

#include "app/application.h"
#include "app/applogging.h"
#include "app/utils.h"
#include "biz/eventsbiz.h"
#include "biz/historicaleventsbiz.h"
#include "biz/quietfailures.h"
#include "biz/raweventsbiz.h"
#include "database/dbsession.h"
#include "entities/race.h"
#include "entities/wenloexception.h"
#include "models/eventflags.h"
#include "models/eventcopy.h"
#include "models/eventfields.h"
#include "models/intakerequests.h"
#include "models/eventflagbits.h"
#include "models/eventroad.h"
#include "models/heldannouncements.h"
#include "models/modelprogram.h"
#include "models/rowbatch.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <exception>
#include <limits>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventBits;

namespace {

// An input stored without a bib that no skip or annulment settled.
constexpr qint64 UNASSIGNED_EXCLUDED = ANN_FLAG | SKIPPED_FLAG | SKIPPED_LAP_FLAG;
// The raw-event copy of a recovered input is named after the input it
// replaces, so a recovery cut short by a crash finds the copy it journaled.
const QUuid RECOVERY_NAMESPACE(QStringLiteral("{6c1f0c52-3d0b-4f51-9a3e-6b2f9d8e1a47}"));

bool isOnlyModelThread(const QObject *model)
{
    return QThread::currentThread() == model->thread();
}

void logFailure(const std::exception &caught, const char *function, unsigned line)
{
    Exceptions::inlineExceptionHandler(caught.what(), function, __FILE__, line);
}

} // namespace

EventsListModelEx::EventsListModelEx(RunningRace *race, QObject *parent)
    : Biz::EventsListModel(parent, [this] { return loadEvents(); }, false)
    , m_race(race)
    , m_idRace(race ? race->getIdRace() : QVariant())
    , m_historicalEvents(std::make_unique<Biz::HistoricalEventsBiz>())
    , m_road(std::make_unique<EventRoad>())
{
    copyLinks();
    if (const QSharedPointer<Application> application = applicationPointer)
        connect(application.data(), &Application::resetModels, this, &EventsListModelEx::copyLinks);
    m_forerunnerMode = false;
    // Without a race there is no race file to read.
    if (!m_race)
        return;
    refresh();
    recoverUnassignedEvents();
    startUp();
}

EventsListModelEx::~EventsListModelEx() = default;

void EventsListModelEx::copyLinks()
{
    if (!m_race)
        return;
    netLink = m_race->net;
    groupsModel = m_race->groupsModel;
    realTimeRankingModel = m_race->realTimeRankingModel;
    displayboard = m_race->displayboard;
    startingListModel = m_race->startingListModel;
    serial = m_race->serial;
    printer = m_race->printer;
}

EventsListModelEx::EventList EventsListModelEx::loadEvents()
{
    Biz::EventsBiz events;
    const int total = events.count(m_idRace, false);
    EventList loaded;
    loaded.reserve(total);
    // Each page starts at the last RowIndex read, so no page walks the rows
    // before it again (an OFFSET would, making the load grow with the square
    // of the race). The events at that RowIndex that were read already are
    // passed over: a file may give several events one RowIndex.
    qint64 from = std::numeric_limits<qint64>::min();
    QSet<QString> readAtFrom;
    for (;;) {
        const int wanted = LOAD_PAGE + readAtFrom.size();
        const EventList page = events.listFromRowIndex(m_idRace, from, wanted);
        for (const EventPtr &event : page) {
            if (event->getRowIndex() != from || !readAtFrom.contains(event->getidEvent().toString()))
                loaded.append(event);
        }
        // Keeps the window responsive through a long load.
        if (isOnlyModelThread(this))
            QCoreApplication::processEvents();
        // A short page is the last one, also when rows vanished after the count.
        if (page.size() < wanted || loaded.size() >= total)
            break;
        const qint64 last = page.last()->getRowIndex();
        if (last != from)
            readAtFrom.clear();
        from = last;
        for (auto event = page.crbegin(); event != page.crend() && (*event)->getRowIndex() == last; ++event)
            readAtFrom.insert((*event)->getidEvent().toString());
    }
    return loaded;
}

void EventsListModelEx::recoverUnassignedEvents()
{
    const QSharedPointer<Application> application = applicationPointer;
    if (!application || !application->raceRecovery() || !m_race || ModelProgram::of(m_race).takesPartnerTimes())
        return;
    try {
        Biz::EventsBiz events;
        Biz::RawEventsBiz journal;
        Dal::EventFilter unassigned;
        unassigned.idRace = m_idRace;
        unassigned.BibNumber = 0;
        unassigned.nandbit = UNASSIGNED_EXCLUDED;
        for (;;) {
            const EventPtr found = events.findFirstEvent(unassigned, QStringList(), true);
            if (!found)
                break;
            const qint64 flags = found->getFlag();
            const int buffer = inputBufferOf(flags);
            EventPtr input;
            if (buffer >= 0) {
                // Journaled before the annulment: a crash in between leaves the
                // copy for the intake's replay, never a lost input.
                input = EventPtr::create(
                    QUuid::createUuidV5(RECOVERY_NAMESPACE, found->getidEvent().toString())
                        .toString(QUuid::WithoutBraces));
                input->setidRace(Entities::EntityPtr<Entities::Race>::create(m_idRace));
                input->setTicks(found->getTicks());
                input->setTicksAux(found->getTicksAux());
                input->setAux(found->getAux());
                input->setLogicalChannel(found->getLogicalChannel());
                input->setPhysicalChannel(found->getPhysicalChannel());
                input->setFlag(flags & QWAS_LOCKED);
                const EventList rows = journal.list(false);
                const QString id = input->getidEvent().toString();
                if (std::none_of(rows.cbegin(), rows.cend(),
                                 [&](const EventPtr &row) { return row && row->getidEvent().toString() == id; }))
                    journal.add(input);
            }
            found->setFlag(flags | ANN_FLAG);
            const EventPtr annulled = events.update(found);
            {
                QMutexLocker locker(&mutex());
                const qint64 row = annulled ? annulled->getRowIndex() : -1;
                if (row >= 0 && row < rows().size()) {
                    rows()[int(row)] = annulled;
                    m_slots.put(int(row), annulled);
                }
            }
            // Back once: not when it waits in a buffer already (the intake's
            // replay) or was stored already.
            IntakeRequests &intake = IntakeRequests::installed();
            if (input && !intake.waitingInputIds().contains(input->getidEvent().toString())
                && !events.findEvent(input->getidEvent(), false))
                intake.pushInput(buffer, input);
            // The window stays live through a long recovery; nothing here
            // waits for the intake to take the input back.
            Utils::processEvents(0, 0);
        }
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::EventsListModelEx::recoverUnassignedEvents", __LINE__);
    }
}

void EventsListModelEx::startUp()
{
    try {
        m_maxLap = uint(getMaxLapNumber(QVariant(m_race->currentRun())));
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::EventsListModelEx::EventsListModelEx", __LINE__);
    }
    emit maxLapChanged();
    connect(m_race, &RunningRace::currentRunChanged, this, &EventsListModelEx::onCurrentRunChanged);
    connect(m_race, &RunningRace::isForerunnerEnabledChanged, this, &EventsListModelEx::onForerunnerEnabledChanged);
    EventInfo skips;
    initSearch(skips, true);
    skips.requiredFlags = SKIPPED_FLAG;
    if (const EventPtr skip = findNext(skips, false))
        skipCounter = int(skip->getBibNumber());
    EventInfo manuals;
    initSearch(manuals, true);
    manuals.logicalChannel = Vek3Enum::QMANUAL;
    if (const EventPtr manual = findNext(manuals, false))
        manualCounter = int(manual->getBibNumber());
}

void EventsListModelEx::onCurrentRunChanged()
{
    if (!m_race || !m_race->isInitialized())
        return;
    try {
        setMaxLap(uint(getMaxLapNumber(QVariant(m_race->currentRun()))));
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::EventsListModelEx::onCurrentRunChanged", __LINE__);
    }
}

void EventsListModelEx::onForerunnerEnabledChanged(bool enabled)
{
    if (enabled == m_forerunnerMode)
        return;
    if (!enabled) {
        EventInfo info;
        initSearch(info, false);
        modifyFoundEvents(info, USED_FORERUNNER_FLAG, 0, false);
    }
    m_forerunnerMode = enabled;
}

QVariant EventsListModelEx::data(const QModelIndex &index, int role) const
{
    if (index.row() < 0 || index.row() >= rowCount())
        return QVariant();
    const QVariant value = EventsListModel::data(index, role);
    switch (role) {
    case BibNumberRole:
    case RunRole:
    case PhysicalChannelRole:
    case LogicalChannelRole:
        return value.toLongLong() == -1 ? QVariant() : value;
    case FlagRole:
        return QVariant::fromValue<qint64>(value.toLongLong() & 0xFFFFFFFFLL);
    default:
        return value;
    }
}

namespace {

// Inside a hold of the calling thread the partners hear of a write only once
// its transaction has committed: announce is kept with the event as written
// now (a later write of the hold must not show). False when nothing holds.
bool heldUntilCommit(const std::function<EventsListModelEx::EventPtr()> &written,
                     std::function<void(const EventsListModelEx::EventPtr &)> announce)
{
    HeldAnnouncements &held = HeldAnnouncements::ofEventWrites();
    if (!held.isHolding())
        return false;
    held.keep([event = written(), announce = std::move(announce)] { announce(event); });
    return true;
}

// A write for QML and the GUI thread: a failure is logged under function and
// answers null.
template <class Write> Entities::EntityPtr<Entities::Event> loggedWrite(const char *function, Write write)
{
    try {
        return write();
    } catch (const std::exception &caught) {
        logFailure(caught, function, __LINE__);
        return Entities::EntityPtr<Entities::Event>();
    }
}

} // namespace

EventsListModelEx::EventPtr EventsListModelEx::add(EventPtr entity)
{
    return loggedWrite("Wenlo::Vek3::UI::EventsListModelEx::add", [&] { return addSafe(entity); });
}

EventsListModelEx::EventPtr EventsListModelEx::update(EventPtr entity)
{
    return loggedWrite("Wenlo::Vek3::UI::EventsListModelEx::update", [&] { return updateSafe(entity); });
}

int EventsListModelEx::prepareAdd(const EventPtr &entity)
{
    const int row = m_slots.size();
    entity->setRowIndex(row);
    if (!entity->getidEvent().isValid() || entity->getidEvent().toString().isEmpty())
        entity->setidEvent(newEventId());
    const qint64 flags = entity->getFlag();
    if ((flags & OWNER_FLAG) && !(flags & BT_EVENT_FLAG)) {
        const QSharedPointer<Application> application = applicationPointer;
        entity->setidSync(application ? application->getCurrentIdSync() : boost::none);
        entity->setLastModifiedDate(DateTime::getDateTime());
    }
    return row;
}

void EventsListModelEx::prepareUpdate(const EventPtr &entity)
{
    // The row is the event's own, whatever RowIndex an edit gave it.
    const int row = rowOfEvent(*entity);
    const qint64 flags = entity->getFlag();
    const bool stamped = (flags & OWNER_FLAG) && !(flags & BT_EVENT_FLAG);
    const qint64 now = stamped ? DateTime::getDateTime() : 0;
    // The entity is often the listed event, which searches read meanwhile.
    std::unique_lock<std::shared_mutex> writing(EventFields::guard());
    if (row >= 0)
        entity->setRowIndex(row);
    if (stamped)
        entity->setLastModifiedDate(now);
}

void EventsListModelEx::publishAppended(const EventPtr &stored, int row, qint64 flags)
{
    {
        QMutexLocker locker(&mutex());
        m_slots.put(row, stored);
    }
    raiseMaxLap(*stored);
    {
        QMutexLocker observers(&m_observersMutex);
        for (const auto &observer : m_appendObservers)
            observer.second(row, stored);
    }
    QMutexLocker pending(&m_pendingMutex);
    m_pendingRows.push_back(PendingRow{row, stored, flags});
}

void EventsListModelEx::applyPendingRows()
{
    // The rows pending now join the list as one range; a view's handler
    // may apply rows published meanwhile itself.
    for (;;) {
        std::deque<PendingRow> taken;
        {
            QMutexLocker pending(&m_pendingMutex);
            if (m_pendingRows.empty())
                return;
            taken.swap(m_pendingRows);
        }
        {
            QMutexLocker locker(&mutex());
            const int first = rows().size();
            int count = 0;
            while (count < int(taken.size()) && taken[size_t(count)].row == first + count)
                ++count;
            if (count > 0) {
                beginInsertRows(QModelIndex(), first, first + count - 1);
                for (int i = 0; i < count; ++i)
                    rows().append(taken[size_t(i)].stored);
                endInsertRows();
            }
            for (size_t i = size_t(count); i < taken.size(); ++i) {
                const PendingRow &next = taken[i];
                if (next.row == rows().size()) {
                    beginInsertRows(QModelIndex(), next.row, next.row);
                    rows().append(next.stored);
                    endInsertRows();
                } else if (next.row > rows().size()) {
                    qCWarning(lcApp).noquote() << "EventsModel: row" << next.row << "cannot follow row"
                                               << rows().size() - 1;
                }
            }
        }
        for (const PendingRow &next : taken)
            announceWrite(next.stored, next.flags);
    }
}

void EventsListModelEx::setAppendObserver(const void *owner, AppendObserver observer)
{
    QMutexLocker observers(&m_observersMutex);
    m_appendObservers.erase(std::remove_if(m_appendObservers.begin(), m_appendObservers.end(),
                                           [owner](const auto &entry) { return entry.first == owner; }),
                            m_appendObservers.end());
    if (observer)
        m_appendObservers.emplace_back(owner, std::move(observer));
}

int EventsListModelEx::rowOfEvent(const Entities::Event &event) const
{
    const QString key = event.getidEvent().toString();
    const qint64 hint = event.getRowIndex();
    QMutexLocker locker(&mutex());
    const auto &list = rows();
    if (hint >= 0 && hint < list.size() && list.at(int(hint))->getidEvent().toString() == key)
        return int(hint);
    for (int row = 0; row < list.size(); ++row) {
        if (list.at(row)->getidEvent().toString() == key)
            return row;
    }
    return -1;
}

EventsListModelEx::EventPtr EventsListModelEx::replaceStored(const EventPtr &stored)
{
    int row = -1;
    EventPtr listed;
    {
        QMutexLocker locker(&mutex());
        row = rowOfEvent(*stored);
        if (row >= 0) {
            listed = m_slots.at(row);
            if (!listed || listed->getidEvent() != stored->getidEvent())
                listed = stored;
            // The listed event stays the one object that its holders share
            // (a worker's current start among them): it takes the stored
            // values, so a change written through any copy reaches every
            // holder. Before the slot is put: its bib index reads them.
            if (listed != stored) {
                std::unique_lock<std::shared_mutex> writing(EventFields::guard());
                assignEvent(*listed, *stored);
            }
            rows()[row] = listed;
            m_slots.put(row, listed);
        }
    }
    if (row >= 0)
        emit dataChanged(index(row), index(row));
    return listed ? listed : stored;
}

EventsListModelEx::EventPtr EventsListModelEx::addEntity(const EventPtr &entity)
{
    if (!entity)
        return EventPtr();
    QMutexLocker storing(&storeMutex);
    const int row = prepareAdd(entity);
    const qint64 flags = entity->getFlag();
    // Written first: a refused write leaves no row behind.
    const EventPtr stored = service().add(entity);
    if (!stored)
        return stored;
    publishAppended(stored, row, flags);
    storing.unlock();
    if (!RowBatch::isOpen())
        applyPendingRows();
    return stored;
}

EventsListModelEx::EventPtr EventsListModelEx::addOnCallersThread(const EventPtr &entity)
{
    // Inside a transaction of its own the event would be seen before it
    // is committed.
    if (!entity || isModelThread() || Orm::Session::isOpenOnThisThread())
        return addOnModelThread(entity);
    EventPtr stored;
    {
        // The race file first, then the store mutex only when it is free:
        // the model thread holds that mutex while it waits for the file.
        Dal_QxORM::DbSession session;
        std::unique_lock<QMutex> storing(storeMutex, std::try_to_lock);
        if (!storing.owns_lock()) {
            session.rollback();
            return addOnModelThread(entity);
        }
        const int row = prepareAdd(entity);
        const qint64 flags = entity->getFlag();
        stored = service().add(entity);
        if (!stored) {
            session.rollback();
            return stored;
        }
        session.commit();
        publishAppended(stored, row, flags);
    }
    QMetaObject::invokeMethod(this, [this] { applyPendingRows(); }, Qt::QueuedConnection);
    return stored;
}

EventsListModelEx::EventPtr EventsListModelEx::addOnModelThread(const EventPtr &entity)
{
    const bool quiet = Biz::QuietFailures::active();
    EventPtr stored;
    runOnModelThread([&] {
        const Biz::QuietFailures carried(quiet);
        stored = addEntity(entity);
    });
    return stored;
}

EventsListModelEx::EventPtr EventsListModelEx::updateEntity(const EventPtr &entity)
{
    if (!entity)
        return EventPtr();
    // The event's row may still be on its way from a worker's write.
    applyPendingRows();
    QMutexLocker storing(&storeMutex);
    prepareUpdate(entity);
    const qint64 flags = entity->getFlag();
    const EventPtr written = service().update(entity);
    if (!written)
        return written;
    const EventPtr stored = replaceStored(written);
    raiseMaxLap(*stored);
    storing.unlock();
    const auto announce = [this, flags](const EventPtr &event) { announceWrite(event, flags); };
    if (!heldUntilCommit([&] {
        QMutexLocker locker(&mutex());
        return copyOfEvent(*stored);
    }, announce))
        announce(stored);
    return stored;
}

bool EventsListModelEx::writeHistoryCopy(const EventPtr &annulled, const EventPtr &copy)
{
    applyPendingRows();
    QMutexLocker storing(&storeMutex);
    prepareUpdate(annulled);
    const int row = prepareAdd(copy);
    EventPtr old;
    EventPtr added;
    {
        // Both or neither: a crash or a refused write leaves the old event
        // valid and no copy.
        Dal_QxORM::DbSession session;
        old = service().update(annulled);
        added = old ? service().add(copy) : EventPtr();
        if (!old || !added) {
            session.rollback();
            return false;
        }
        session.commit();
    }
    replaceStored(old);
    publishAppended(added, row, added->getFlag());
    storing.unlock();
    const auto announce = [this, flags = old->getFlag()](const EventPtr &event) { announceWrite(event, flags); };
    if (!heldUntilCommit([&] {
        QMutexLocker locker(&mutex());
        return copyOfEvent(*old);
    }, announce))
        announce(old);
    applyPendingRows();
    return true;
}

void EventsListModelEx::announceWrite(const EventPtr &stored, qint64 flags)
{
    if (flags & OWNER_FLAG)
        sendNetEvent(stored);
    if (!(flags & BT_EVENT_FLAG))
        emit btDataReady();
}

void EventsListModelEx::rowsReplaced()
{
    // A race file may number its events from 1 or with gaps; in the list an
    // event's RowIndex is its row, which every search and step relies on.
    for (int i = 0; i < rows().size(); ++i) {
        if (rows().at(i)->getRowIndex() != i)
            rows().at(i)->setRowIndex(i);
    }
    m_slots.reset(rows());
}

bool EventsListModelEx::addQmlObject(const QVariantMap &map)
{
    try {
        const EventPtr event = eventFromMap(map);
        return bool(addSafe(event));
    } catch (const std::exception &) {
        return false;
    }
}

bool EventsListModelEx::copy(const QString &idEvent)
{
    try {
        const int row = indexOf(EventPtr::create(idEvent));
        const EventPtr source = rowAt(row);
        if (!source)
            return false;
        const EventPtr copied = copyOfEvent(*source);
        copied->setidEvent(newEventId());
        copied->setFlag(source->getFlag() | OWNER_FLAG);
        copied->setLastModifiedDate(0);
        copied->setidSync(boost::none);
        copied->setSyncOrigin(boost::none);
        copied->setDeviceType(boost::none);
        copied->setDeviceSerialNumber(boost::none);
        copied->setDeviceVersionNumber(boost::none);
        return bool(addSafe(copied));
    } catch (const std::exception &) {
        return false;
    }
}

void EventsListModelEx::refuseDelete(const char *operation) const
{
    qCWarning(lcApp).noquote() << "EventsModel:" << operation << "refused: timing events are annulled, never deleted";
}

bool EventsListModelEx::clear()
{
    refuseDelete("clear");
    return false;
}

bool EventsListModelEx::removeRows(int row, int count, const QModelIndex &parent)
{
    Q_UNUSED(row)
    Q_UNUSED(count)
    Q_UNUSED(parent)
    refuseDelete("removeRows");
    return false;
}

bool EventsListModelEx::remove(const QVariant &key)
{
    Q_UNUSED(key)
    refuseDelete("remove");
    return false;
}

EventsListModelEx::EventPtr EventsListModelEx::remove(EventPtr entity)
{
    Q_UNUSED(entity)
    refuseDelete("remove");
    return EventPtr();
}

int EventsListModelEx::count(bool fromDatabase)
{
    return fromDatabase ? Biz::EventsBiz().count(m_idRace, true) : m_slots.size();
}

qint64 EventsListModelEx::ticksDifference(const EventPtr &a, const EventPtr &b) const
{
    qint64 difference = a->getTicks().value() - b->getTicks().value();
    if (ModelProgram::of(m_race).subtractsAuxTimes()) {
        difference -= a->getTicksAux().value_or(0);
        difference += b->getTicksAux().value_or(0);
    }
    DateTime::roundTimeToPrecision(difference);
    return difference;
}

void EventsListModelEx::setMaxLap(uint value)
{
    if (m_maxLap.exchange(value) == value)
        return;
    // QML hears a property's notice on its own thread only.
    if (isModelThread())
        emit maxLapChanged();
    else
        QMetaObject::invokeMethod(this, [this] { emit maxLapChanged(); }, Qt::QueuedConnection);
}

void EventsListModelEx::raiseMaxLap(const Entities::Event &event)
{
    const qint64 lap = event.getLogicalChannel();
    const uint currentRun = m_race ? m_race->currentRun() : 0;
    if (lap >= 1 && lap <= Vek3Enum::QMAX_LAP_NUMBER && (currentRun == 0 || qint64(currentRun) == event.getRun())
        && !(event.getFlag() & ANN_FLAG) && lap > qint64(m_maxLap))
        setMaxLap(uint(lap));
}

// --- kept for their callers

boost::optional<qint64> EventsListModelEx::calcEventTime(const EventPtr &event, qint64 excludedFlags)
{
    if (!event || !event->getTicks())
        return boost::none;
    const EventPtr start = findEvent(QVariant(), int(event->getBibNumber()), int(event->getRun()), Vek3Enum::QSTART,
                                     EventPtr(), boost::none, excludedFlags);
    if (!start || !start->getTicks())
        return boost::none;
    return *event->getTicks() - *start->getTicks();
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
