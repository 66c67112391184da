#include "devices/clima.h"

#include "app/jsontext.h"

#include <QJsonObject>

namespace Wenlo {
namespace Vek3 {
namespace UI {

Clima::Readings Clima::parseEventExtra(const boost::optional<QString> &extra)
{
    Readings readings;
    if (!extra || extra->isEmpty())
        return readings;
    const QJsonObject object = JsonText::read(extra->toUtf8()).object();
    const auto number = [&object](const char *key) -> boost::optional<double> {
        const QJsonValue value = object.value(QLatin1String(key));
        if (!value.isDouble())
            return boost::none;
        return value.toDouble();
    };
    const auto whole = [&number](const char *key) -> boost::optional<int> {
        const boost::optional<double> value = number(key);
        return value ? boost::optional<int>(int(*value)) : boost::none;
    };
    readings.windDirection = whole("WindDirection");
    readings.windSpeed = number("WindSpeed");
    readings.pressure = whole("Pressure");
    readings.humidity = whole("Humidity");
    readings.temperature = number("Temperature");
    readings.dewpoint = number("Dewpoint");
    readings.snowTemperature = number("SnowTemperature");
    return readings;
}

void Clima::addSample(const Sample &sample)
{
    QMutexLocker locker(&m_samplesMutex);
    m_samples.append(sample);
}

void Clima::addSnowTemperature(double value)
{
    QMutexLocker locker(&m_samplesMutex);
    m_snowTemperatures.append(value);
}

QList<Clima::Sample> Clima::samples() const
{
    QMutexLocker locker(&m_samplesMutex);
    return m_samples;
}

QList<double> Clima::snowTemperatures() const
{
    QMutexLocker locker(&m_samplesMutex);
    return m_snowTemperatures;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
