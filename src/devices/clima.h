#pragma once
// The peripheral devices in least form: no weather probe is connected;
// it keeps whether weather data is printed and whether a probe is in use,
// its readings are an empty JSON object, and its periodic update only
// counts its calls (the service worker's thread).

#include "entities/entityptr.h"
#include "entities/event.h"

#include <QList>
#include <QMutex>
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
    // The weather block of a stop passage on the printer: no probe holds
    // data, so it prints nothing and answers 0.
    int printClimaData(uint bibNumber, uint run, uint logicalChannel,
                       const Entities::EntityPtr<Entities::Event> &event) const
    {
        Q_UNUSED(bibNumber)
        Q_UNUSED(run)
        Q_UNUSED(logicalChannel)
        Q_UNUSED(event)
        return 0;
    }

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

    // A climate probe's sample, as its line gives it.
    struct Sample
    {
        int windDirection = 0;
        double windSpeed = 0;
        int pressure = 0;
        int humidity = 0;
        double temperature = 0;
        double dewpoint = 0;
        qint64 ticks = 0;
    };
    // The probes' samples in least form: kept, not yet averaged.
    void addSample(const Sample &sample);
    void addSnowTemperature(double value);
    QList<Sample> samples() const;
    QList<double> snowTemperatures() const;

private:
    mutable QMutex m_samplesMutex;
    QList<Sample> m_samples;
    QList<double> m_snowTemperatures;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
