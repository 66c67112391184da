#pragma once
// The peripheral devices in least form: no weather probe is connected;
// it keeps whether weather data is printed and whether a probe is in use,
// its readings are an empty JSON object, and its periodic update only
// counts its calls (the service worker's thread).

#include <QObject>
#include <QString>

#include <boost/optional.hpp>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class Clima : public QObject
{
    Q_OBJECT
public:
    explicit Clima(QObject *parent = nullptr) : QObject(parent) {}

    void loadSettings() {}
    void periodicUpdate() { ++updateCount; }
    std::atomic<int> updateCount{0};

    bool isPrintClimaEnabled = false;

    bool getIsUsingClimaProbe() const { return isUsingClimaProbe; }
    // The weather values an event keeps in its Extra JSON text; a key that
    // is missing or not a number is absent.
    struct Readings
    {
        boost::optional<int> windDirection;
        boost::optional<double> windSpeed;
        boost::optional<int> pressure;
        boost::optional<int> humidity;
        boost::optional<double> temperature;
        boost::optional<double> dewpoint;
        boost::optional<double> snowTemperature;
    };
    static Readings parseEventExtra(const boost::optional<QString> &extra);
    // The current readings as the JSON text a stop event keeps in Extra.
    QString readingsJson() const { return QStringLiteral("{}"); }
    std::atomic<bool> isUsingClimaProbe{false};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
