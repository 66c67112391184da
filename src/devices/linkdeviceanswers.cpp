// The devices the links reach (links/linkdevices.h), installed when the
// library loads.

#include "devices/clima.h"
#include "devices/systemhw.h"
#include "devices/tavixdevice.h"
#include "links/linkdevices.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Passes calls from the links on to the device objects. It keeps no state, so one shared instance
// can serve them all; the methods that take a device act on that one alone, under that device's
// own thread rules.
class LinkDeviceAnswers final : public LinkDevices
{
public:
    // The one device that comes as a pointer: null answers false before it is read.
    bool usesClimaProbe(const Clima *clima) const override { return clima && clima->getIsUsingClimaProbe(); }

    bool eventReadings(const Entities::EntityPtr<Entities::Event> &event, ClimaReadings &readings) const override
    {
        // Called on the class, so readings can be taken from an event with no Clima object at
        // hand.
        return Clima::parseEventExtra(event, readings);
    }

    void addClimaData(Clima &clima, const ClimaSample &sample) const override { clima.addClimaData(sample); }

    void addSnowTemperature(Clima &clima, float value) const override { clima.addSnowTemperature(value); }

    void convertClockFrame(TavixDevice &clock, const QString &section, const QJsonArray &data) const override
    {
        clock.convertJSonArray(section, data);
    }

    void handleClockAck(TavixDevice &clock, const QString &id, const QString &section,
                        const QJsonArray &data) const override
    {
        clock.handleSemaAck(id, section, data);
    }

    void handleClockError(TavixDevice &clock, const QString &section, const QJsonArray &data) const override
    {
        clock.handleSemaError(section, data);
    }

    void checkToActivatePennet(SystemHw &hardware) const override { hardware.checkToActivatePennet(); }

    void triggerOutput(SystemHw &hardware, qint64 time, int output, int value) const override
    {
        hardware.triggerOutput(time, output, value);
    }

    void setSound(SystemHw &hardware, uint frequencyHz, uint durationMs, bool externalSound,
                  bool internalSound) const override
    {
        hardware.setSound(frequencyHz, durationMs, externalSound, internalSound);
    }
};

LinkDeviceAnswers answers;
// Its initialiser is what runs install, since a bare call cannot stand at namespace scope. It must
// follow answers, because such objects in one source file are initialised in order of definition.
const LinkDevices *const previousAnswers = LinkDevices::install(&answers);

} // namespace

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
