#pragma once
// What the links ask of the devices built above them: the climate probe
// (Clima), the start clock's JSON frames (TavixDevice) and the device's
// hardware (SystemHw). The devices install the implementation when the
// library loads; without one (a test of the links alone) no probe is in use,
// no event holds climate values and the frames and hardware calls go
// nowhere.
//
// Thread rules: the caller's thread (the serial reader's or the modem's); the
// devices guard their own state.

#include "app/installedpart.h"
#include "entities/entityptr.h"

#include <QJsonArray>
#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace Entities {
class Event;
} // namespace Entities
namespace UI {

class Clima;
class SystemHw;
class TavixDevice;
struct ClimaReadings;
struct ClimaSample;

class LinkDevices : public InstalledPart<LinkDevices>
{
public:
    virtual ~LinkDevices() = default;

    // --- the climate probe (clima null: none)

    virtual bool usesClimaProbe(const Clima *clima) const
    {
        Q_UNUSED(clima)
        return false;
    }
    // The climate values event's Extra holds, into the present members of
    // readings; false for a null event or no Extra text.
    virtual bool eventReadings(const Entities::EntityPtr<Entities::Event> &event, ClimaReadings &readings) const
    {
        Q_UNUSED(event) Q_UNUSED(readings)
        return false;
    }
    virtual void addClimaData(Clima &clima, const ClimaSample &sample) const
    {
        Q_UNUSED(clima) Q_UNUSED(sample)
    }
    virtual void addSnowTemperature(Clima &clima, float value) const
    {
        Q_UNUSED(clima) Q_UNUSED(value)
    }

    // --- the start clock's frames: "Sema", "SemaACK", "SemaError"

    virtual void convertClockFrame(TavixDevice &clock, const QString &section, const QJsonArray &data) const
    {
        Q_UNUSED(clock) Q_UNUSED(section) Q_UNUSED(data)
    }
    virtual void handleClockAck(TavixDevice &clock, const QString &id, const QString &section,
                                const QJsonArray &data) const
    {
        Q_UNUSED(clock) Q_UNUSED(id) Q_UNUSED(section) Q_UNUSED(data)
    }
    virtual void handleClockError(TavixDevice &clock, const QString &section, const QJsonArray &data) const
    {
        Q_UNUSED(clock) Q_UNUSED(section) Q_UNUSED(data)
    }

    // --- the device's hardware

    virtual void checkToActivatePennet(SystemHw &hardware) const { Q_UNUSED(hardware) }
    virtual void triggerOutput(SystemHw &hardware, qint64 time, int output, int value) const
    {
        Q_UNUSED(hardware) Q_UNUSED(time) Q_UNUSED(output) Q_UNUSED(value)
    }
    virtual void setSound(SystemHw &hardware, uint frequencyHz, uint durationMs, bool externalSound,
                          bool internalSound) const
    {
        Q_UNUSED(hardware) Q_UNUSED(frequencyHz) Q_UNUSED(durationMs) Q_UNUSED(externalSound) Q_UNUSED(internalSound)
    }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
