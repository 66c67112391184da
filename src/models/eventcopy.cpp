/*
 * Builds and fills event objects from two sources: another event, or a map keyed by role names.
 * Copying goes through assignEvent, which moves each field by hand, and copyOfEvent wraps it to
 * give a separate object that can be altered without touching the original. Reading a map goes
 * through applyEventMap, which changes only the fields whose keys are present; eventFromMap runs
 * it on a new event after setting the id, which applyEventMap leaves alone.
 */
#include "models/eventcopy.h"

#include "entities/race.h"

#include <QUuid>

namespace Wenlo {
namespace Vek3 {
namespace UI {

using Entities::Event;
using Entities::EntityPtr;

QString newEventId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The list is kept by hand: a field added to Event needs a line here, or copies silently lose it.
// The id is overwritten too, so a caller that wants a distinct event must give the target a new id
// afterwards.
void assignEvent(Event &to, const Event &from)
{
    to.setidEvent(from.getidEvent());
    to.setLastModifiedDate(from.getLastModifiedDate());
    to.setRowIndex(from.getRowIndex());
    to.setBibNumber(from.getBibNumber());
    to.setRun(from.getRun());
    to.setTicks(from.getTicks());
    to.setTicksAux(from.getTicksAux());
    to.setPhysicalChannel(from.getPhysicalChannel());
    to.setLogicalChannel(from.getLogicalChannel());
    to.setPenalty(from.getPenalty());
    to.setRadioSpeed(from.getRadioSpeed());
    to.setAux(from.getAux());
    to.setFlag(from.getFlag());
    to.setTimeCorrection(from.getTimeCorrection());
    to.setExtra(from.getExtra());
    to.setAux2(from.getAux2());
    to.setDeviceId(from.getDeviceId());
    to.setX(from.getX());
    to.setY(from.getY());
    to.setZ(from.getZ());
    to.setidSync(from.getidSync());
    to.setSyncOrigin(from.getSyncOrigin());
    to.setDeviceType(from.getDeviceType());
    to.setDeviceSerialNumber(from.getDeviceSerialNumber());
    to.setDeviceVersionNumber(from.getDeviceVersionNumber());
    to.setNextTos(from.getNextTos());
    to.setidRace(from.getidRace());
}

// Useful when an event has already changed but its former state is still needed: correctEvent sets
// the old run on such a copy to clear the old finish from the ranking.
EntityPtr<Event> copyOfEvent(const Event &event)
{
    auto copied = EntityPtr<Event>::create(event.getidEvent());
    assignEvent(*copied, event);
    return copied;
}

namespace {

// Text such as "12a" gives 0, which callers cannot tell from a real 0.
qint64 toInt64(const QVariant &value)
{
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    return ok ? number : 0;
}

// Text is read with a decimal point whatever the system's locale, so "1,5" fails and gives 0.0.
double toDouble(const QVariant &value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? number : 0.0;
}

} // namespace

QVariant eventIdOfMap(const QVariantMap &map)
{
    QVariant id = map.value(QStringLiteral("idEvent"));
    // Only one layer is unwrapped. A map without the key gives an invalid QVariant, which passes
    // through unchanged.
    if (id.userType() == QMetaType::QVariant)
        id = id.value<QVariant>();
    return id;
}

EntityPtr<Event> eventFromMap(const QVariantMap &map)
{
    auto event = EntityPtr<Event>::create();
    // Without the key the new event keeps its default id; no id is generated here.
    if (map.contains(QStringLiteral("idEvent")))
        event->setidEvent(eventIdOfMap(map));
    applyEventMap(*event, map);
    return event;
}

// Presence of a key decides, not its value. A key holding null still overwrites: an optional
// number becomes a set 0 and an optional text a set empty string, so a map cannot clear an
// optional field. To leave a field alone, omit its key. NextTos is not read from the map, although
// assignEvent copies it.
void applyEventMap(Event &target, const QVariantMap &map)
{
    Event *const event = &target;
    const auto has = [&](const char *key) { return map.contains(QLatin1String(key)); };
    const auto value = [&](const char *key) { return map.value(QLatin1String(key)); };
    if (has("LastModifiedDate"))
        event->setLastModifiedDate(toInt64(value("LastModifiedDate")));
    if (has("RowIndex"))
        event->setRowIndex(toInt64(value("RowIndex")));
    if (has("BibNumber"))
        event->setBibNumber(toInt64(value("BibNumber")));
    if (has("Run"))
        event->setRun(toInt64(value("Run")));
    if (has("Ticks"))
        event->setTicks(boost::optional<qint64>(toInt64(value("Ticks"))));
    if (has("TicksAux"))
        event->setTicksAux(boost::optional<qint64>(toInt64(value("TicksAux"))));
    if (has("PhysicalChannel"))
        event->setPhysicalChannel(toInt64(value("PhysicalChannel")));
    if (has("LogicalChannel"))
        event->setLogicalChannel(toInt64(value("LogicalChannel")));
    if (has("Penalty"))
        event->setPenalty(boost::optional<double>(toDouble(value("Penalty"))));
    if (has("RadioSpeed"))
        event->setRadioSpeed(boost::optional<qint64>(toInt64(value("RadioSpeed"))));
    if (has("Aux"))
        event->setAux(boost::optional<qint64>(toInt64(value("Aux"))));
    if (has("Flag"))
        event->setFlag(toInt64(value("Flag")));
    if (has("TimeCorrection"))
        event->setTimeCorrection(boost::optional<qint64>(toInt64(value("TimeCorrection"))));
    if (has("Extra"))
        event->setExtra(boost::optional<QString>(value("Extra").toString()));
    if (has("Aux2"))
        event->setAux2(boost::optional<qint64>(toInt64(value("Aux2"))));
    if (has("DeviceId"))
        event->setDeviceId(boost::optional<qint64>(toInt64(value("DeviceId"))));
    if (has("X"))
        event->setX(boost::optional<double>(toDouble(value("X"))));
    if (has("Y"))
        event->setY(boost::optional<double>(toDouble(value("Y"))));
    if (has("Z"))
        event->setZ(boost::optional<double>(toDouble(value("Z"))));
    if (has("idSync"))
        event->setidSync(boost::optional<qint64>(toInt64(value("idSync"))));
    if (has("SyncOrigin"))
        event->setSyncOrigin(boost::optional<qint64>(toInt64(value("SyncOrigin"))));
    if (has("DeviceType"))
        event->setDeviceType(boost::optional<QString>(value("DeviceType").toString()));
    if (has("DeviceSerialNumber"))
        event->setDeviceSerialNumber(boost::optional<QString>(value("DeviceSerialNumber").toString()));
    if (has("DeviceVersionNumber"))
        event->setDeviceVersionNumber(boost::optional<QString>(value("DeviceVersionNumber").toString()));
    // Only the key is handed to the new race object; no other race data is read from the map.
    if (has("idRace"))
        event->setidRace(EntityPtr<Entities::Race>::create(value("idRace")));
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
