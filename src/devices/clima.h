#pragma once
// The weather probe and the snow-temperature probe on serial ports 1 and 2:
// their readings of the last windowClimaProbe seconds, averaged and published
// as texts with their units; the averages go into the Extra JSON text of
// every stop event stored while a probe is in use, and from there to the
// printer, the serial output and the results workbook. A climatic block is
// printed every repeatitionTimeClima seconds while averages exist.
//
// Invariants: both lists are in order of arrival; the averages always
// describe the lists as they were at their last recomputation; the six
// weather averages are present or absent together. Wind directions are
// averaged as angles (a north wind from 350 and 10 degrees), except when the
// readings cancel out, which keep their arithmetic mean.
//
// Thread rules:
// - The four settings are atomic: QML, init and the race-parameter loaders
//   write them on the GUI thread; every thread reads them.
// - The lists, the averages and the next block time are guarded by the
//   mutex (not recursive). The serial reader adds samples, the service worker
//   runs periodicUpdate, the GUI thread reads the texts and merges the
//   averages into events; each takes the mutex only to copy or change them.
// - No signal is emitted and nothing is printed while the mutex is held: the
//   printer may hand its lines to the GUI thread, which may be waiting for
//   this mutex in addClimaToEvent. The average signals come from the
//   reader's or the service thread; QML receives them queued.
// - printClimaData, parseEventExtra and getClimaData touch no guarded state;
//   any thread calls them.

#include "entities/entityptr.h"
#include "links/climareadings.h"

#include <QMutex>
#include <QObject>
#include <QVariant>
#include <QString>

#include <boost/optional.hpp>

#include <atomic>
#include <deque>

namespace Wenlo {
namespace Vek3 {
namespace Entities {
class Event;
} // namespace Entities
namespace UI {

class Printer;

// One reading of the snow probe, stamped on arrival.
struct SnowTemperatureSample
{
    float value = 0; // degrees Celsius
    qint64 ticks = 0;
};

class Clima : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isPrintClimaEnabled READ getIsPrintClimaEnabled WRITE setIsPrintClimaEnabled NOTIFY
                   isPrintClimaEnabledChanged)
    // Seconds; 0: no periodic block.
    Q_PROPERTY(qint64 repeatitionTimeClima READ getRepeatitionTimeClima WRITE setRepeatitionTimeClima NOTIFY
                   repeatitionTimeClimaChanged)
    Q_PROPERTY(bool isUsingClimaProbe READ getIsUsingClimaProbe WRITE setIsUsingClimaProbe NOTIFY
                   isUsingClimaProbeChanged)
    // Seconds.
    Q_PROPERTY(int windowClimaProbe READ getWindowClimaProbe WRITE setWindowClimaProbe NOTIFY windowClimaProbeChanged)
    Q_PROPERTY(QString avgWindDirection READ getAvgWindDirection NOTIFY avgClimaEventChanged)
    Q_PROPERTY(QString avgWindSpeed READ getAvgWindSpeed NOTIFY avgClimaEventChanged)
    Q_PROPERTY(QString avgPressure READ getAvgPressure NOTIFY avgClimaEventChanged)
    Q_PROPERTY(QString avgHumidity READ getAvgHumidity NOTIFY avgClimaEventChanged)
    Q_PROPERTY(QString avgTemperature READ getAvgTemperature NOTIFY avgClimaEventChanged)
    Q_PROPERTY(QString avgDewpoint READ getAvgDewpoint NOTIFY avgClimaEventChanged)
    Q_PROPERTY(QString avgSnowTemperature READ getAvgSnowTemperature NOTIFY avgSnowTemperatureChanged)

public:
    template <class E>
    using EntityPtr = Entities::EntityPtr<E>;
    using Event = Entities::Event;

    // The seven climate values, each present or absent.
    using Readings = ClimaReadings;

    // Time stamps are ticks of 20 microseconds.
    static constexpr qint64 TICKS_PER_SECOND = 50000;
    // The newest sample older than this empties its list.
    static constexpr qint64 STALE_TICKS = 5 * TICKS_PER_SECOND;
    static constexpr int DEFAULT_WINDOW = 3;

    explicit Clima(QObject *parent = nullptr);
    ~Clima() override;

    // Once, at device start (GUI thread): the stored settings.
    void init();

    bool getIsPrintClimaEnabled() const { return isPrintClimaEnabled; }
    void setIsPrintClimaEnabled(bool value);
    qint64 getRepeatitionTimeClima() const { return m_repeatitionTimeClima; }
    void setRepeatitionTimeClima(int seconds);
    bool getIsUsingClimaProbe() const { return m_isUsingClimaProbe != 0; }
    // Switching on sets serial ports 1 and 2 to 19200 baud.
    void setIsUsingClimaProbe(bool value);
    int getWindowClimaProbe() const { return m_windowClimaProbe; }
    void setWindowClimaProbe(int seconds);

    // The averages as texts with their units; empty when absent.
    QString getAvgWindDirection() const;
    QString getAvgWindSpeed() const;
    QString getAvgPressure() const;
    QString getAvgHumidity() const;
    QString getAvgTemperature() const;
    QString getAvgDewpoint() const;
    QString getAvgSnowTemperature() const;
    // A consistent copy of the seven averages.
    Readings averages() const;

    // The serial reader's thread, for every valid probe line.
    void addClimaData(const ClimaSample &sample);
    void addSnowTemperature(float value);
    // The service worker, every 500 ms: the window, the 5-second staleness
    // and the periodic block.
    void periodicUpdate();

    // The events model, before a new event is written: a stop event's
    // Extra gets the present averages, its other keys kept.
    void addClimaToEvent(const EntityPtr<Event> &event) const;
    // The climate keys an event's Extra holds, into the present members of
    // readings (the others are left as they are); false for a null event or
    // no Extra text.
    static bool parseEventExtra(const EntityPtr<Event> &event, Readings &readings);
    // The climate values of the open race's event of bib, run and logical
    // channel; false for bib or run 0 or no such event.
    static bool getClimaData(int bib, int run, int logicalChannel, Readings &readings);
    // The climate lines under a printed stop result (logical channel 65535):
    // from event, or when null from the race's stop event of bib and run.
    void printClimaData(int bib, int run, int logicalChannel, const EntityPtr<Event> &event) const;
    // text cut to width - 1 characters and "." when longer, else padded
    // with at most ten spaces.
    static QString fitToWidth(const QString &text, int width);

    // The race-parameter loaders write it straight in (no signal, no
    // settings write): printing under stop results follows the open race.
    std::atomic<bool> isPrintClimaEnabled{false};

signals:
    void isPrintClimaEnabledChanged();
    void repeatitionTimeClimaChanged();
    void isUsingClimaProbeChanged();
    void windowClimaProbeChanged();
    void avgClimaEventChanged();
    void avgSnowTemperatureChanged();

private:
    struct WeatherEntry
    {
        ClimaSample sample;
        // The direction as a unit vector, worked out once per sample.
        double north = 0;
        double east = 0;
    };

    // Mutex held.
    void updateAverages();
    void updateSnowAverage();
    // The printer of the running application; null without one.
    static Printer *printer();
    static void printClimaLines(Printer &printer, const Readings &values);
    void printClimaticBlock(const Readings &values, qint64 now) const;
    void storeSetting(const QString &key, const QVariant &value);

    std::atomic<qint64> m_repeatitionTimeClima{0};
    std::atomic<int> m_isUsingClimaProbe{0};
    std::atomic<int> m_windowClimaProbe{DEFAULT_WINDOW};

    mutable QMutex m_mutex;
    std::deque<WeatherEntry> m_climate; // m_mutex
    std::deque<SnowTemperatureSample> m_snow; // m_mutex
    Readings m_averages; // m_mutex
    boost::optional<qint64> m_nextPrintTicks; // m_mutex
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
