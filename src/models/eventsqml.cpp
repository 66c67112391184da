// The events model's cell edits from QML and its sends to the network peers.

#include "models/eventslistmodelex.h"

#include "entities/globalconstants.h"
#include "entities/wenloexception.h"
#include "models/eventcopy.h"
#include "models/eventflagbits.h"
#include "models/modelprogram.h"
#include "models/netpeers.h"
#include "race/runningrace.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using namespace EventBits;

namespace {

// Sent to the peers even with bib 0.
constexpr qint64 NET_WITHOUT_BIB = 0x400;

// Reads the field that belongs to a key role. The default branch answers the logical channel for
// whatever else comes in, so a caller tests isKeyRole first.
qint64 keyField(const Entities::Event &event, int role)
{
    switch (role) {
    case Biz::EventsListModel::BibNumberRole:
        return event.getBibNumber();
    case Biz::EventsListModel::RunRole:
        return event.getRun();
    case Biz::EventsListModel::PhysicalChannelRole:
        return event.getPhysicalChannel();
    default:
        return event.getLogicalChannel();
    }
}

bool isKeyRole(int role)
{
    return role == Biz::EventsListModel::BibNumberRole || role == Biz::EventsListModel::RunRole
        || role == Biz::EventsListModel::PhysicalChannelRole || role == Biz::EventsListModel::LogicalChannelRole;
}

} // namespace

bool EventsListModelEx::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return false;
    if (!isKeyRole(role))
        return Biz::EventsListModel::setData(index, value, role);
    try {
        EventPtr changed;
        {
            QMutexLocker locker(&mutex());
            const EventPtr event = rowAt(index.row());
            if (!event)
                return false;
            bool ok = false;
            // Null becomes -1 and text that is no number becomes 0: "12" gives 12, "abc" gives 0.
            const qint64 number = value.isNull() ? -1 : value.toLongLong(&ok);
            const qint64 wanted = (value.isNull() || ok) ? number : 0;
            const qint64 current = keyField(*event, role);
            // A field that already holds the wanted number needs no write and counts as done. A
            // current 0 is written even when 0 is wanted.
            if (current != 0 && current == wanted)
                return true;
            // The row's event changes only once the write is done.
            changed = copyOfEvent(*event);
            setRoleValue(*changed, role, QVariant::fromValue<qint64>(wanted));
        }
        // The locker's scope has ended, so this method does not hold the model's mutex during the
        // write.
        return bool(update(changed));
    } catch (const std::exception &caught) {
        Exceptions::inlineExceptionHandler(caught.what(), "Wenlo::Vek3::UI::EventsListModelEx::setData", __FILE__,
                                           __LINE__);
        return false;
    }
}

void EventsListModelEx::sendNetEvent(const EventPtr &event)
{
    if (!event || !m_race)
        return;
    EventPtr copy;
    {
        QMutexLocker locker(&mutex());
        // The JSON is made from this copy when m_netSends calls the lambda, so later edits of the
        // listed event do not reach the text.
        copy = copyOfEvent(*event);
    }
    // In a program that starts from the list, bib 0 keeps an event from the peers unless its flag
    // has 0x400.
    if (ModelProgram::of(m_race).startsFromList() && copy->getBibNumber() == 0
        && !(copy->getFlag() & NET_WITHOUT_BIB))
        return;
    m_netSends.send(
        m_race, [this, copy] { return convertToJSonString(copy, true); },
        [this](const QString &text) { emit netDataReady(text); });
}

void EventsListModelEx::sendNetData()
{
    if (!m_race || !NetPeers::installed().isLinkActive(*m_race))
        return;
    // true keeps just the events with OWNER_FLAG, the bit that store sets on the events it makes.
    const EventList events = netEventsCopy(true);
    m_netSends.sendList(
        m_race, JSON_CMD_EVENTS, [this, events] { return eventsText(events, true); },
        [this](const QString &text) { emit netDataReady(text); });
}

EventsListModelEx::EventList EventsListModelEx::netEventsCopy(bool ownerOnly) const
{
    const bool leaveOutBibZero = ModelProgram::of(m_race).startsFromList();
    EventList events;
    QMutexLocker locker(&mutex());
    for (const EventPtr &event : rows()) {
        // With leaveOutBibZero false, bib 0 passes; with ownerOnly false, the owner bit does not
        // matter. Null rows are dropped either way.
        if (event && !(leaveOutBibZero && event->getBibNumber() == 0)
            && !(ownerOnly && !(event->getFlag() & OWNER_FLAG)))
            events.append(copyOfEvent(*event));
    }
    return events;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
