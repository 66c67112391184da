/*
 * Carries a timing event over the Bluetooth link by copying it field by field, in either
 * direction. Plain fields are always copied, while optional ones travel in wrapper messages whose
 * presence stands for "set", so an unset value and a zero stay distinct both ways. Small helpers
 * do the conversions, and no state is kept between calls. A field added to one direction has to be
 * added to the other, or it is lost on the way. The speed text is built separately; neither
 * direction calls it.
 */
#include "models/eventprotobuf.h"

#include "models/eventflagbits.h"
#include "models/protobuftext.h"

#include "events.pb.h"

#include <cstdio>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace EventProtobuf {

namespace {

// QString holds UTF-16, while protobuf string fields must be UTF-8; toStdString makes that
// conversion.
std::string utf8(const QString &text)
{
    return text.toStdString();
}

// Presence comes in as its own argument because the getter of an absent wrapper returns a default
// one whose value is 0. Looking at the value alone would turn unset fields into zeros.
template <class Wrapper>
boost::optional<qint64> number(bool present, const Wrapper &wrapper)
{
    return present ? boost::optional<qint64>(qint64(wrapper.value())) : boost::none;
}

// Same rule as number(), kept apart so that coordinates and penalties do not lose their fractions
// in a cast to qint64.
boost::optional<double> real(bool present, const google::protobuf::DoubleValue &wrapper)
{
    return present ? boost::optional<double>(wrapper.value()) : boost::none;
}

} // namespace

void write(const Entities::Event &event, protoVek3::EvtRaceEvent &message)
{
    // The 32-bit fields carry the low 32 bits, as the companion reads them.
    message.set_id_event(utf8(event.getidEvent().toString()));
    // The cast through quint32 drops the high bits first, then qint32 reinterprets the rest:
    // 4294967301 goes out as 5, and 4294967295 as -1.
    message.set_bib_number(qint32(quint32(event.getBibNumber())));
    message.set_run(qint32(quint32(event.getRun())));
    message.set_physical_channel(qint32(quint32(event.getPhysicalChannel())));
    message.set_logical_channel(qint32(quint32(event.getLogicalChannel())));
    message.set_flag(event.getFlag());
    message.set_last_modified_date(event.getLastModifiedDate());
    // Calling mutable_ticks() creates the wrapper and so marks the field present, which is why it
    // stands behind the test, here and in the fields below. A set value of 0 is still sent. If the
    // message is reused, a wrapper from its earlier content remains where the event's field is
    // unset.
    if (const auto value = event.getTicks())
        message.mutable_ticks()->set_value(*value);
    if (const auto value = event.getTicksAux())
        message.mutable_ticks_aux()->set_value(*value);
    if (const auto value = event.getPenalty())
        message.mutable_penalty()->set_value(*value);
    if (const auto value = event.getRadioSpeed())
        message.mutable_radio_speed()->set_value(*value);
    if (const auto value = event.getAux())
        message.mutable_aux()->set_value(*value);
    if (const auto value = event.getTimeCorrection())
        message.mutable_time_correction()->set_value(*value);
    if (const auto value = event.getExtra())
        message.mutable_extra()->set_value(utf8(*value));
    if (const auto value = event.getAux2())
        message.mutable_aux2()->set_value(*value);
    if (const auto value = event.getDeviceId())
        message.mutable_device_id()->set_value(qint32(quint32(*value)));
    if (const auto value = event.getX())
        message.mutable_x()->set_value(*value);
    if (const auto value = event.getY())
        message.mutable_y()->set_value(*value);
    if (const auto value = event.getZ())
        message.mutable_z()->set_value(*value);
    if (const auto value = event.getidSync())
        message.mutable_id_synch()->set_value(qint32(quint32(*value)));
    if (const auto value = event.getSyncOrigin())
        message.mutable_synch_origin()->set_value(qint32(quint32(*value)));
    if (const auto value = event.getDeviceType())
        message.mutable_device_type()->set_value(utf8(*value));
    if (const auto value = event.getDeviceSerialNumber())
        message.mutable_device_serial_number()->set_value(utf8(*value));
    if (const auto value = event.getDeviceVersionNumber())
        message.mutable_device_version_number()->set_value(utf8(*value));
}

Entities::EntityPtr<Entities::Event> read(const protoVek3::EvtRaceEvent &message)
{
    using ProtobufText::optionalText;
    const auto event = Entities::EntityPtr<Entities::Event>::create();
    event->setBibNumber(message.bib_number());
    event->setRun(message.run());
    event->setPhysicalChannel(message.physical_channel());
    event->setLogicalChannel(message.logical_channel());
    // The two bits are added to the sender's flags, not put in their place, so the marks set on
    // the other side survive.
    event->setFlag(message.flag() | EventBits::BT_EVENT_FLAG | EventBits::OWNER_FLAG);
    event->setLastModifiedDate(message.last_modified_date());
    // Optional fields are assigned even when absent from the message; number(), real() and
    // optionalText() then hand over an unset value.
    event->setTicks(number(message.has_ticks(), message.ticks()));
    event->setTicksAux(number(message.has_ticks_aux(), message.ticks_aux()));
    event->setPenalty(real(message.has_penalty(), message.penalty()));
    event->setRadioSpeed(number(message.has_radio_speed(), message.radio_speed()));
    event->setAux(number(message.has_aux(), message.aux()));
    event->setTimeCorrection(number(message.has_time_correction(), message.time_correction()));
    event->setExtra(optionalText(message.has_extra(), message.extra()));
    event->setAux2(number(message.has_aux2(), message.aux2()));
    event->setDeviceId(number(message.has_device_id(), message.device_id()));
    event->setX(real(message.has_x(), message.x()));
    event->setY(real(message.has_y(), message.y()));
    event->setZ(real(message.has_z(), message.z()));
    event->setidSync(number(message.has_id_synch(), message.id_synch()));
    event->setSyncOrigin(number(message.has_synch_origin(), message.synch_origin()));
    event->setDeviceType(optionalText(message.has_device_type(), message.device_type()));
    event->setDeviceSerialNumber(optionalText(message.has_device_serial_number(), message.device_serial_number()));
    event->setDeviceVersionNumber(
        optionalText(message.has_device_version_number(), message.device_version_number()));
    return event;
}

QByteArray speedText(double speed, const QByteArray &unit)
{
    char buffer[400];
    // Width 7 counts the point and the decimals: 72 becomes "072.000", and 1234.5 becomes the
    // longer "1234.500" without being cut. The largest double needs 309 digits before the point,
    // so sign, decimals and unit still fit in 400 characters.
    const int length = std::snprintf(buffer, sizeof buffer, "%07.3f%3.3s", speed, unit.constData());
    // snprintf returns a negative number on failure, which the lower bound turns into an empty
    // text. The upper bound keeps the length inside the buffer, without the closing zero.
    return QByteArray(buffer, qBound(0, length, int(sizeof buffer) - 1));
}

} // namespace EventProtobuf
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
