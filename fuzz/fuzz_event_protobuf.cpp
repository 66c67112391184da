// The companion application's event message as the events model reads it
// before it merges it (EventProtobuf::read, behind
// EventsListModelEx::convertProtobufToEvent). Holds for any bytes that parse
// as a message: the event is marked as received over Bluetooth and owned
// here; its id is stored canonical or counts as absent; written again and
// read back it gives the same fields.

#include "fuzzsupport.h"

#include "entities/event.h"
#include "models/eventflagbits.h"
#include "models/eventjson.h"
#include "models/eventprotobuf.h"

#include "events.pb.h"

#include <QUuid>

#include <cmath>
#include <cstddef>
#include <cstdint>

using namespace Wenlo::Vek3;
using DravoFuzz::require;

namespace {

// Presence is compared first, so the values are dereferenced only when both sides hold one. An
// absent value and a stored 0 therefore count as different.
template <class T> bool same(const boost::optional<T> &a, const boost::optional<T> &b)
{
    return bool(a) == bool(b) && (!a || *a == *b);
}

// NaN is unequal to itself, so same() would report a NaN that survived the round trip as a change;
// here two NaNs match, whatever their bits.
bool sameDouble(const boost::optional<double> &a, const boost::optional<double> &b)
{
    return bool(a) == bool(b) && (!a || *a == *b || (std::isnan(*a) && std::isnan(*b)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    protoVek3::EvtRaceEvent message;
    if (!message.ParseFromArray(data, int(size)))
        return 0;
    // The result is dereferenced without a test, so read has to give an event for every message
    // that parses.
    const auto event = UI::EventProtobuf::read(message);
    constexpr qint64 marks = UI::EventBits::BT_EVENT_FLAG | UI::EventBits::OWNER_FLAG;
    // Comparing the masked flag with both bits, not just with nonzero, fails an event that carries
    // only one of them.
    require((event->getFlag() & marks) == marks, "a received event is marked Bluetooth and owner");
    const QString id = UI::EventJson::normalisedEventId(QString::fromStdString(message.id_event()));
    // Upper-case digits or braces would not survive QUuid's own formatting unchanged. The nil UUID
    // would, hence the separate isNull test.
    require(id.isEmpty() || (QUuid(id).toString(QUuid::WithoutBraces) == id && !QUuid(id).isNull()),
            "a received id is canonical or absent", id);

    // A fresh message keeps fields that write leaves out from being filled by the input, which
    // would hide the loss.
    protoVek3::EvtRaceEvent written;
    UI::EventProtobuf::write(*event, written);
    // Going through serialized bytes also covers what the encoding itself keeps.
    protoVek3::EvtRaceEvent wire;
    require(wire.ParseFromString(written.SerializeAsString()), "a written message parses");
    const auto back = UI::EventProtobuf::read(wire);
    // Only the fields named here are guarded, so a new one needs its own comparison. As read sets
    // both marks itself, equal flags don't prove that write kept them.
    require(back->getBibNumber() == event->getBibNumber() && back->getRun() == event->getRun()
                && back->getPhysicalChannel() == event->getPhysicalChannel()
                && back->getLogicalChannel() == event->getLogicalChannel() && back->getFlag() == event->getFlag()
                && back->getLastModifiedDate() == event->getLastModifiedDate() && same(back->getTicks(), event->getTicks())
                && same(back->getTicksAux(), event->getTicksAux()) && sameDouble(back->getPenalty(), event->getPenalty())
                && same(back->getRadioSpeed(), event->getRadioSpeed()) && same(back->getAux(), event->getAux())
                && same(back->getTimeCorrection(), event->getTimeCorrection()) && same(back->getAux2(), event->getAux2())
                && same(back->getDeviceId(), event->getDeviceId()) && sameDouble(back->getX(), event->getX())
                && sameDouble(back->getY(), event->getY()) && sameDouble(back->getZ(), event->getZ())
                && same(back->getidSync(), event->getidSync()) && same(back->getSyncOrigin(), event->getSyncOrigin())
                && same(back->getDeviceType(), event->getDeviceType())
                && same(back->getDeviceSerialNumber(), event->getDeviceSerialNumber())
                && same(back->getDeviceVersionNumber(), event->getDeviceVersionNumber()),
            "a written event reads back the same");
    return 0;
}
