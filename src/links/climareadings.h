#pragma once
// The climate values the serial link reads from the probes on ports 1 and 2
// and writes as records: a weather probe's reading, and the seven values a
// stop event's Extra keeps. The probe itself (Clima) is a device built above
// the links.

#include <QtGlobal>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace UI {

// One complete reading of the weather probe; the serial reader rounds the
// floats to one decimal and the pressure to a whole number, and stamps the
// local time of reception in ticks.
struct ClimaSample
{
    int windDirection = 0; // degrees
    float windSpeed = 0; // m/s
    int pressure = 0; // hPa
    int humidity = 0; // percent relative humidity
    float temperature = 0; // degrees Celsius
    float dewpoint = 0; // degrees Celsius
    qint64 ticks = 0;
};

// The seven climate values, each present or absent: the averages, or what a
// stop event's Extra holds. Units as in ClimaSample.
struct ClimaReadings
{
    boost::optional<int> windDirection;
    boost::optional<float> windSpeed;
    boost::optional<int> pressure;
    boost::optional<int> humidity;
    boost::optional<float> temperature;
    boost::optional<float> dewpoint;
    boost::optional<float> snowTemperature;

    bool any() const
    {
        return windDirection || windSpeed || pressure || humidity || temperature || dewpoint || snowTemperature;
    }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
