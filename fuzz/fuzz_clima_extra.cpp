// The climate values of an event's Extra text (Clima::parseEventExtra) and
// the merge of the averages into it (Clima::addClimaToEvent). Holds for any
// text: reading never fails on a text that is there; a stop's merged Extra
// is a JSON object that holds every present average, read back as stored,
// and keeps every other key of an object it was given.

#include "fuzzsupport.h"

#include "app/jsontext.h"
#include "devices/clima.h"
#include "entities/event.h"
#include "entities/vek3enum.h"

#include <QJsonObject>

#include <cstddef>
#include <cstdint>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using DravoFuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString extra = DravoFuzz::text(data, size);
    const auto event = Entities::EntityPtr<Entities::Event>::create(QStringLiteral("fuzz"));
    event->setLogicalChannel(Vek3Enum::QSTOP);
    event->setExtra(boost::optional<QString>(extra));

    Clima::Readings read;
    require(Clima::parseEventExtra(event, read) == !extra.isEmpty(), "a text that is there is read");

    static Clima clima;
    static bool primed = false;
    if (!primed) {
        ClimaSample sample;
        sample.windDirection = 350;
        sample.windSpeed = 3.3f;
        sample.pressure = 1013;
        sample.humidity = 55;
        sample.temperature = -1.3f;
        sample.dewpoint = 4.6f;
        clima.addClimaData(sample);
        primed = true;
    }
    const QJsonObject given = JsonText::read(extra.toUtf8()).object();
    clima.addClimaToEvent(event);
    const QString merged = event->getExtra().value_or(QString());
    const QJsonDocument document = JsonText::read(merged.toUtf8());
    require(document.isObject(), "the merged Extra is an object", merged);

    Clima::Readings back;
    require(Clima::parseEventExtra(event, back), "the merged Extra is read");
    const Clima::Readings averages = clima.averages();
    require(back.windDirection == averages.windDirection && back.windSpeed == averages.windSpeed
                && back.pressure == averages.pressure && back.humidity == averages.humidity
                && back.temperature == averages.temperature && back.dewpoint == averages.dewpoint,
            "the averages read back as stored", merged);
    const QJsonObject object = document.object();
    for (auto it = given.constBegin(); it != given.constEnd(); ++it)
        require(object.contains(it.key()), "every key given is kept", it.key());
    return 0;
}
