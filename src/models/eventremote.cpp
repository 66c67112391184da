// Events from other stations: the JSON and protobuf readers and writers of
// the events model, and handleRemoteEvent, which merges a received event
// into the list and gives it the outputs of a local event.

#include "models/eventslistmodelex.h"

#include "app/applogging.h"
#include "app/utils.h"
#include "biz/eventsbiz.h"
#include "biz/racesbiz.h"
#include "database/bulkwritecache.h"
#include "database/dbsession.h"
#include "entities/globalconstants.h"
#include "entities/race.h"
#include "entities/wenloexception.h"
#include "models/eventcopy.h"
#include "models/eventflagbits.h"
#include "models/eventjson.h"
#include "models/eventprotobuf.h"
#include "models/eventroad.h"
#include "models/modelprogram.h"
#include "models/result.h"
#include "models/rowbatch.h"
#include "race/runningrace.h"

#include "events.pb.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutexLocker>
#include <QTextCodec>
#include <QThread>

#include <cmath>
#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventBits;

namespace {

// The bits whose change is a change of the event's status.
constexpr qint64 STATUS_BITS = ANN_FLAG | NP_FLAG | NA_FLAG | SQ_FLAG | FG_FLAG | EL_FLAG | SKIPPED_FLAG
    | SKIPPED_LAP_FLAG; // 4240288
// Set on both events while two events exchange their bibs.
constexpr qint64 BIB_EXCHANGE_MARK = 0x400;
constexpr qint64 MATCH_KIND_BITS = SKIPPED_FLAG | FORERUNNER_FLAG | SKIPPED_LAP_FLAG; // 0x488000
constexpr int RELOAD_CODE = 13;
constexpr int PROGRAM_QUEUE = 3;

void logFailure(const std::exception &caught, const char *function, unsigned line)
{
    Exceptions::inlineExceptionHandler(caught.what(), function, __FILE__, line);
}

template <class T> bool sameOptional(const boost::optional<T> &a, const boost::optional<T> &b)
{
    return bool(a) == bool(b) && (!a || *a == *b);
}

bool samePenalty(const boost::optional<double> &a, const boost::optional<double> &b)
{
    return bool(a) == bool(b) && (!a || std::fabs(*a - *b) <= 2.220446049250313e-16);
}

// The fields a received event may change besides bib, run, channel and flags.
bool sameFields(const Entities::Event &a, const Entities::Event &b)
{
    return sameOptional(a.getRadioSpeed(), b.getRadioSpeed()) && a.getPhysicalChannel() == b.getPhysicalChannel()
        && sameOptional(a.getTicks(), b.getTicks()) && sameOptional(a.getTicksAux(), b.getTicksAux())
        && sameOptional(a.getAux(), b.getAux()) && sameOptional(a.getAux2(), b.getAux2())
        && sameOptional(a.getDeviceId(), b.getDeviceId()) && sameOptional(a.getExtra(), b.getExtra())
        && samePenalty(a.getPenalty(), b.getPenalty()) && sameOptional(a.getTimeCorrection(), b.getTimeCorrection());
}

// A received list being merged on the model's thread. Its look-ups read the
// list, which holds every event of the open race: no other thread writes
// while the list's transaction is open, and the ids the merge stores are
// indexed as they are appended.
class ListedEvents
{
public:
    explicit ListedEvents(const EventSlots &list, bool othersHoldEvents)
        : m_slots(list), m_othersHoldEvents(othersHoldEvents)
    {
    }

    // The row of the listed event with this id, -1 when none.
    int rowOf(const QString &id)
    {
        for (const int size = m_slots.size(); m_indexed < size; ++m_indexed) {
            if (const auto event = m_slots.at(m_indexed))
                m_rows.insert(event->getidEvent().toString(), m_indexed);
        }
        const auto found = m_rows.constFind(id);
        return found == m_rows.constEnd() ? -1 : found.value();
    }
    // Whether an id not listed may still be another race's.
    bool othersHoldEvents() const { return m_othersHoldEvents; }

private:
    const EventSlots &m_slots;
    const bool m_othersHoldEvents;
    QHash<QString, int> m_rows;
    int m_indexed = 0;
};

// The list being merged on this thread, if any.
thread_local ListedEvents *t_listed = nullptr;

class ListedScope
{
public:
    explicit ListedScope(ListedEvents &listed) { t_listed = &listed; }
    ~ListedScope() { t_listed = nullptr; }
    ListedScope(const ListedScope &) = delete;
    ListedScope &operator=(const ListedScope &) = delete;
};

bool otherRacesHoldEvents(const QVariant &idRace)
{
    Biz::EventsBiz events;
    for (const auto &race : Biz::RacesBiz().list(false)) {
        if (race->getidRace().toString() != idRace.toString() && events.count(race->getidRace(), false) > 0)
            return true;
    }
    return false;
}

thread_local bool t_rowBatch = false;

} // namespace

RowBatch::RowBatch()
{
    t_rowBatch = true;
}

RowBatch::~RowBatch()
{
    t_rowBatch = false;
}

bool RowBatch::isOpen()
{
    return t_rowBatch;
}

// --- writing

QJsonObject EventsListModelEx::convertEventToJSon(const EventPtr &event) const
{
    try {
        return event ? EventJson::write(*event) : QJsonObject();
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::EventsListModelEx::convertEventToJSon", __LINE__);
        return QJsonObject();
    }
}

QString EventsListModelEx::convertToJSonString(const EventPtr &event, bool framed) const
{
    return eventsText(EventList{event}, framed);
}

QString EventsListModelEx::convertToJSonString(bool framed, bool ownerOnly) const
{
    return eventsText(netEventsCopy(ownerOnly), framed);
}

QString EventsListModelEx::eventsText(const EventList &events, bool framed) const
{
    try {
        QJsonArray data;
        for (const EventPtr &event : events) {
            const QJsonObject object = convertEventToJSon(event);
            if (!object.isEmpty())
                data.append(object);
        }
        return Utils::createJsonData(JSON_CMD_EVENTS, QString(QLatin1String("")), QString(), data, framed);
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::EventsListModelEx::convertToJSonString", __LINE__);
        return QString();
    }
}

bool EventsListModelEx::convertEventToProtobuf(const EventPtr &event, protoVek3::EvtRaceEvent *message)
{
    try {
        if (!event || !message)
            return false;
        EventProtobuf::write(*event, *message);
        Result row;
        const ProgramHold program = m_race ? m_race->program() : nullptr;
        const qint64 excluded = program && program->runsHeatsOfLanes() ? SWIMMING_MANUAL_FLAG : 0;
        calcEventTimes(QVariant(), 0, 0, 0, event, false, row, nullptr, boost::none, excluded, false, true);
        const QByteArray unit =
            m_race ? QTextCodec::codecForLocale()->fromUnicode(m_race->getSpeedString()) : QByteArray();
        if (row.RadioSpeed)
            message->mutable_text_radio_speed()->set_value(EventProtobuf::speedText(*row.RadioSpeed, unit).toStdString());
        if (row.AverageSpeed)
            message->mutable_text_lap_avg_speed()->set_value(
                EventProtobuf::speedText(*row.AverageSpeed, unit).toStdString());
        if (row.AverageSpeedStSp)
            message->mutable_text_avg_speed()->set_value(
                EventProtobuf::speedText(*row.AverageSpeedStSp, unit).toStdString());
        return true;
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::EventsListModelEx::convertEventToProtobuf", __LINE__);
        return false;
    }
}

// --- reading

EventsListModelEx::EventPtr EventsListModelEx::storedCounterpart(Entities::Event &incoming,
                                                                 const QString &receivedId)
{
    // One rule for both links: an id that is no UUID counts as absent, so
    // such events neither collide on one id nor lose their match.
    const QString id = EventJson::normalisedEventId(receivedId);
    if (!id.isEmpty()) {
        EventPtr stored;
        if (!t_listed) {
            stored = Biz::EventsBiz().findEvent(id, false);
        } else if (const int row = t_listed->rowOf(id); row >= 0) {
            stored = copyOfEvent(*m_slots.at(row));
        } else if (t_listed->othersHoldEvents()) {
            stored = Biz::EventsBiz().findEvent(id, false);
        }
        const QVariant owner = stored && stored->getidRace() ? stored->getidRace()->getidRace() : QVariant();
        // An id another race's event holds stays with it: a peer changes
        // only the open race's events, so this one is matched as one
        // without an id.
        if (!stored || owner.toString() == m_idRace.toString()) {
            incoming.setidEvent(id);
            return stored;
        }
    }
    const qint64 kind = incoming.getFlag() & MATCH_KIND_BITS;
    const int bib = int(incoming.getBibNumber());
    const int run = int(incoming.getRun());
    const int channel = int(incoming.getLogicalChannel());
    const qint64 excluded = kind != 0 ? ANN_FLAG : ANN_FLAG | MATCH_KIND_BITS;
    const EventPtr stored = t_listed ? listedMatch(bib, run, channel, kind, excluded)
                                     : findEvent(QVariant(), bib, run, channel, EventPtr(), kind, excluded);
    // The match is replaced in place: under a new id the update would
    // write a row that is not stored.
    incoming.setidEvent(stored ? stored->getidEvent().toString() : newEventId());
    return stored;
}

void EventsListModelEx::convertJSonArray(const QJsonArray &data, bool clearFirst, bool clearOwner)
{
    try {
        if (clearFirst) {
            // Events are annulled, never deleted: a peer cannot empty the race.
            qCWarning(lcApp).noquote() << "EventsModel: a received list that would replace every event is read"
                                          " into the list instead";
        }
        const bool single = data.size() == 1;
        if (single) {
            convertJSonStringToEvent(data.first().toObject(), clearOwner, single);
        } else {
            // A whole list is merged on the model's thread in one transaction:
            // one commit, and no hop between threads for each event. What the
            // merge announces goes out once the list is committed.
            runOnModelThread([&] {
                const Dal_QxORM::BulkWriteCache cache;
                Dal_QxORM::DbSession session;
                {
                    // A worker that committed before the session began
                    // has listed its event once it lets go of this.
                    QMutexLocker settled(&storeMutex);
                }
                ListedEvents listed(m_slots, otherRacesHoldEvents(m_idRace));
                const ListedScope scope(listed);
                try {
                    const RowBatch batch;
                    for (const QJsonValue &element : data)
                        convertJSonStringToEvent(element.toObject(), clearOwner, single);
                } catch (...) {
                    applyPendingRows();
                    throw;
                }
                // In the list before the commit tells the outputs.
                applyPendingRows();
                session.commit();
            });
        }
        // Without a race nothing is reloaded, as for the programs that start from the list.
        if (!single && m_race && !ModelProgram::of(m_race).startsFromList())
            Utils::postMessage(PROGRAM_QUEUE, RELOAD_CODE, QVariant(), QVariant());
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::EventsListModelEx::convertJSonArray", __LINE__);
    }
}

bool EventsListModelEx::convertJSonStringToEvent(const QJsonObject &object, bool clearOwner, bool single)
{
    // Held while the event is merged: one received event at a time.
    QMutexLocker locker(&jsonMutex);
    try {
        const EventJson::Received received = EventJson::read(object, clearOwner);
        if (!received.event)
            return false;
        const EventPtr incoming = received.event;
        if (m_race)
            incoming->setidRace(m_race->race());
        const EventPtr stored = storedCounterpart(*incoming, received.hasId ? received.receivedId : QString());
        handleRemoteEvent(incoming, stored, clearOwner, single);
        return true;
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::EventsListModelEx::convertJSonStringToEvent", __LINE__);
        return false;
    }
}

bool EventsListModelEx::convertProtobufToEvent(const protoVek3::EvtRaceEvent &message, bool)
{
    try {
        const EventPtr incoming = EventProtobuf::read(message);
        if (m_race)
            incoming->setidRace(m_race->race());
        const EventPtr stored = storedCounterpart(*incoming, QString::fromStdString(message.id_event()));
        handleRemoteEvent(incoming, stored, true, true);
        return true;
    } catch (const std::exception &caught) {
        logFailure(caught, "Wenlo::Vek3::UI::EventsListModelEx::convertProtobufToEvent", __LINE__);
        return false;
    }
}

// --- the merge

void EventsListModelEx::handleRemoteEvent(EventPtr incoming, EventPtr existing, bool fromNet, bool notify)
{
    if (!incoming)
        return;
    const ModelProgram &answers = ModelProgram::of(m_race);
    bool changed = true;
    bool lostEvent = false;
    if (existing) {
        incoming->setidEvent(existing->getidEvent());
        if (incoming->getRowIndex() != existing->getRowIndex())
            incoming->setRowIndex(existing->getRowIndex());
        if (incoming->getBibNumber() == existing->getBibNumber() && incoming->getRun() == existing->getRun()
            && incoming->getLogicalChannel() == existing->getLogicalChannel()) {
            changed = !sameFields(*incoming, *existing);
        } else {
            const qint64 channel = existing->getLogicalChannel();
            lostEvent = existing->getBibNumber() != 0
                && (channel == Vek3Enum::QSTOP || (channel >= 0 && channel <= Vek3Enum::QMAX_LAP_NUMBER));
        }
        const qint64 difference = incoming->getFlag() ^ existing->getFlag();
        if (difference & STATUS_BITS)
            changed = true;
        if (!changed && difference == 0)
            return;
    }

    // The outputs need the times: an event that cannot have them is refused
    // before anything is written.
    const qint64 flags = incoming->getFlag();
    const bool outputs = changed && (!(flags & AUX_BIT_FLAG) || answers.announcesAuxEvents());
    const bool withdrawOld = outputs && lostEvent && !(flags & BIB_EXCHANGE_MARK);
    const bool sendNew = outputs && (incoming->getBibNumber() != 0 || answers.takesPartnerTimes())
        && !(flags & AUX_BIT_FLAG) && !((flags & ANN_FLAG) && (flags & (SKIPPED_FLAG | SKIPPED_LAP_FLAG)));
    if ((sendNew && !incoming->getTicks()) || (withdrawOld && !existing->getTicks())) {
        qCWarning(lcApp).noquote() << "EventsModel: a received event without a time is not taken, bib"
                                   << incoming->getBibNumber() << "run" << incoming->getRun();
        return;
    }

    EventPtr stored;
    if (!existing) {
        if (incoming->getBibNumber() != 0) {
            const int bib = int(incoming->getBibNumber());
            const int run = int(incoming->getRun());
            const int channel = int(incoming->getLogicalChannel());
            EventPtr conflict = t_listed ? listedMatch(bib, run, channel, boost::none, boost::none)
                                         : findEvent(QVariant(), bib, run, channel, EventPtr());
            if (conflict) {
                if (conflict->getLastModifiedDate() > incoming->getLastModifiedDate())
                    incoming->setFlag(incoming->getFlag() | ANN_FLAG);
                else if (conflict->getLastModifiedDate() < incoming->getLastModifiedDate())
                    annulEvent(conflict, true);
            }
        }
        stored = add(incoming);
    } else {
        stored = update(incoming);
    }
    if (!stored || !outputs)
        return;

    if (withdrawOld) {
        existing->setFlag(existing->getFlag() | ANN_FLAG);
        road().announce(eventNotice(EventNotice::Kind::Annulled, existing, EventNotice::Reason::RemoteWithdrawn));
        handleEvent(existing, false, fromNet, notify, true);
        if (stored->getBibNumber() == 0) {
            // The old competitor's results are computed again with the event.
            existing->setFlag(existing->getFlag() & ~ANN_FLAG);
            handleEvent(existing, true, fromNet, notify, true);
        }
    }
    if (sendNew) {
        road().announce(eventNotice(existing ? EventNotice::Kind::Changed : EventNotice::Kind::Stored, stored,
                                    EventNotice::Reason::Remote));
        handleEvent(stored, false, fromNet, notify, true);
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
