/*
 * Collects samples from the weather and snow probes and turns them into rounded averages for the
 * screen texts, the stop events and the printouts. Adding a sample recomputes its averages at
 * once; periodicUpdate later prunes the two lists, recomputes when something fell out and decides
 * whether a block is due. Live values are used through copies taken under m_mutex, so that
 * formatting, JSON work and printing run unlocked. Stop events carry the values onward:
 * addClimaToEvent writes them into the event's Extra, and printClimaData reads them back from
 * there instead of asking the live averages.
 */
#include "devices/clima.h"

#include "app/application.h"
#include "app/jsontext.h"
#include "app/utils.h"
#include "entities/event.h"
#include "entities/serialenum.h"
#include "entities/vek3enum.h"
#include "links/serial.h"
#include "models/eventslistmodelex.h"
#include "printouts/printer.h"
#include "printouts/printfformat.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QMutexLocker>
#include <QSettings>

#include <cmath>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Names under which the settings are stored. Renaming one leaves the value saved earlier unread,
// and init then keeps the member's default.
const QString KEY_IS_USING_CLIMA_PROBE = QStringLiteral("IsUsingClimaProbe");
const QString KEY_WINDOW_CLIMA_PROBE = QStringLiteral("WindowClimaProbe");
const QString KEY_CLIMA_REPEATITION_TIME = QStringLiteral("ClimaRepeatitionTime");
const QString KEY_IS_PRINT_CLIMA_ENABLED = QStringLiteral("IsPrintClimaEnabled");

// Shared by addClimaToEvent, which writes them, and parseEventExtra, which reads them. With a
// changed key, Extra texts already stored would read as if that value were absent.
const QLatin1String KEY_WIND_DIRECTION("WindDirection");
const QLatin1String KEY_WIND_SPEED("WindSpeed");
const QLatin1String KEY_PRESSURE("Pressure");
const QLatin1String KEY_HUMIDITY("Humidity");
const QLatin1String KEY_TEMPERATURE("Temperature");
const QLatin1String KEY_DEWPOINT("Dewpoint");
const QLatin1String KEY_SNOW_TEMPERATURE("SnowTemperature");

// The labels of the climate lines, at most ten characters once translated.
struct Label
{
    // QT_TRANSLATE_NOOP3 only marks the pair for translation and expands to a braced initialiser,
    // so its order must match these two members. The lookup happens in printClimaLines through tr,
    // hence the context has to be the full name of Clima.
    const char *source;
    const char *disambiguation;
};
const Label LABEL_AIR_TEMPERATURE = QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Clima", "Air temp.", "Max 10 chars");
const Label LABEL_SNOW_TEMPERATURE = QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Clima", "Snow temp", "Max 10 chars");
const Label LABEL_DEW_POINT = QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Clima", "Dew point", "Max 10 chars");
const Label LABEL_AIR_SPEED = QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Clima", "Air speed", "Max 10 chars");
const Label LABEL_DIRECTION = QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Clima", "Direction", "Max 10 chars");
const Label LABEL_HUMIDITY = QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Clima", "Humidity", "Max 10 chars");
const Label LABEL_PRESSURE = QT_TRANSLATE_NOOP3("Wenlo::Vek3::UI::Clima", "Pressure", "Max 10 chars");
constexpr int LABEL_WIDTH = 10;
constexpr double PI = 3.14159265358979323846;
// Below this length (per sample) the mean direction vector is noise: the
// readings cancel out.
constexpr double CANCELLED_OUT = 1e-9;

// The count must not be zero; both callers return early on an empty list. The rounding is done
// here, before the average is stored, so the texts, the event's Extra and the printout all start
// from the same rounded number.
float roundedMean(float sum, std::size_t count)
{
    return float(Utils::round(double(sum / float(count)), 1));
}

// An absent value gives an empty text, while a real zero gives "0.0" with its unit. The unit goes
// through fromUtf8 because the degree sign takes more than one byte.
QString oneDecimal(const boost::optional<float> &value, const char *unit)
{
    return value ? QString::number(double(*value), 'f', 1) + QString::fromUtf8(unit) : QString();
}

QString whole(const boost::optional<int> &value, const char *unit)
{
    return value ? QString::number(*value) + QString::fromUtf8(unit) : QString();
}

} // namespace

Clima::Clima(QObject *parent) : QObject(parent) {}

Clima::~Clima() = default;

void Clima::init()
{
    // Values go straight into the members instead of through the setters, so loading writes
    // nothing back and leaves the serial port speeds alone. A key that is not stored keeps the
    // member's default and emits nothing.
    const QSettings settings(QCoreApplication::organizationName(), QCoreApplication::applicationName());
    if (settings.contains(KEY_IS_USING_CLIMA_PROBE)) {
        const int value = settings.value(KEY_IS_USING_CLIMA_PROBE).toInt();
        if (value != m_isUsingClimaProbe) {
            // Any non-zero number is reduced to 1, because setIsUsingClimaProbe recognises the
            // switched-on state by comparing with 1.
            m_isUsingClimaProbe = value != 0 ? 1 : 0;
            emit isUsingClimaProbeChanged();
        }
    }
    if (settings.contains(KEY_WINDOW_CLIMA_PROBE)) {
        m_windowClimaProbe = settings.value(KEY_WINDOW_CLIMA_PROBE).toInt();
        emit windowClimaProbeChanged();
    }
    if (settings.contains(KEY_CLIMA_REPEATITION_TIME)) {
        m_repeatitionTimeClima = qint64(settings.value(KEY_CLIMA_REPEATITION_TIME).toInt());
        emit repeatitionTimeClimaChanged();
    }
    if (settings.contains(KEY_IS_PRINT_CLIMA_ENABLED)) {
        isPrintClimaEnabled = settings.value(KEY_IS_PRINT_CLIMA_ENABLED).toInt() != 0;
        emit isPrintClimaEnabledChanged();
    }
}

void Clima::storeSetting(const QString &key, const QVariant &value)
{
    // Opened for this one write under the same organisation and application names as in init; with
    // other names init would look in a different store.
    QSettings settings(QCoreApplication::organizationName(), QCoreApplication::applicationName());
    settings.setValue(key, value);
}

void Clima::setIsPrintClimaEnabled(bool value)
{
    if (isPrintClimaEnabled == value)
        return;
    isPrintClimaEnabled = value;
    storeSetting(KEY_IS_PRINT_CLIMA_ENABLED, value);
    emit isPrintClimaEnabledChanged();
}

void Clima::setRepeatitionTimeClima(int seconds)
{
    if (m_repeatitionTimeClima == qint64(seconds))
        return;
    // A block already scheduled keeps its time and the new period counts from that block on. Going
    // from 60 to 10 seconds can therefore still mean a wait of up to 60 seconds once. Setting 0
    // drops the schedule at the next periodicUpdate.
    m_repeatitionTimeClima = qint64(seconds);
    storeSetting(KEY_CLIMA_REPEATITION_TIME, seconds);
    emit repeatitionTimeClimaChanged();
}

void Clima::setIsUsingClimaProbe(bool value)
{
    // Only a change gets past this line, so switching on twice neither stores the setting nor sets
    // the port speeds again.
    if ((m_isUsingClimaProbe == 1) == value)
        return;
    m_isUsingClimaProbe = value ? 1 : 0;
    storeSetting(KEY_IS_USING_CLIMA_PROBE, value ? 1 : 0);
    emit isUsingClimaProbeChanged();
    if (!value)
        return;
    // The local shared pointer keeps the application alive while its serial object is used.
    // Without an application or a serial object the setting is still stored and signalled.
    const QSharedPointer<Application> application = applicationPointer;
    if (Serial *serial = application ? application->serial() : nullptr) {
        serial->setSerialSpeed(SerialEnum::SER_PCA, SerialEnum::SER_SPEED_19200);
        serial->setSerialSpeed(SerialEnum::SER_PCB, SerialEnum::SER_SPEED_19200);
    }
}

void Clima::setWindowClimaProbe(int seconds)
{
    if (m_windowClimaProbe == seconds)
        return;
    // Takes effect at the next periodicUpdate. A longer window does not bring back samples already
    // dropped; it fills up as new ones arrive.
    m_windowClimaProbe = seconds;
    storeSetting(KEY_WINDOW_CLIMA_PROBE, seconds);
    emit windowClimaProbeChanged();
}

// --- the averages

Clima::Readings Clima::averages() const
{
    // The lock ends with the copy, so the text getters format without it. The mutex is not
    // recursive: code that already holds it must read m_averages directly.
    QMutexLocker lock(&m_mutex);
    return m_averages;
}

QString Clima::getAvgWindDirection() const
{
    return whole(averages().windDirection, "°");
}

QString Clima::getAvgWindSpeed() const
{
    return oneDecimal(averages().windSpeed, "m/s");
}

QString Clima::getAvgPressure() const
{
    return whole(averages().pressure, "hPa");
}

QString Clima::getAvgHumidity() const
{
    // The percent sign is plain text here, as no format string is involved; printClimaLines has to
    // write it twice.
    return whole(averages().humidity, "%RU");
}

QString Clima::getAvgTemperature() const
{
    return oneDecimal(averages().temperature, "°C");
}

QString Clima::getAvgDewpoint() const
{
    return oneDecimal(averages().dewpoint, "°C");
}

QString Clima::getAvgSnowTemperature() const
{
    return oneDecimal(averages().snowTemperature, "°C");
}

void Clima::addClimaData(const ClimaSample &sample)
{
    WeatherEntry entry;
    entry.sample = sample;
    // Compass angles run clockwise from north, so the cosine is the north part and the sine the
    // east part: 0 degrees gives (1, 0) and 90 degrees gives (0, 1). updateAverages relies on this
    // order when it calls atan2.
    const double radians = double(sample.windDirection) * PI / 180.0;
    entry.north = std::cos(radians);
    entry.east = std::sin(radians);
    {
        QMutexLocker lock(&m_mutex);
        m_climate.push_back(entry);
        updateAverages();
    }
    // Emitted after the inner block has released the mutex. A directly connected slot that reads
    // one of the average texts would otherwise lock the same mutex again and hang.
    emit avgClimaEventChanged();
}

void Clima::addSnowTemperature(float value)
{
    // The snow probe delivers a bare value, so its stamp is made here; a weather sample brings its
    // own ticks.
    const qint64 ticks = DateTime::getDateTime();
    {
        QMutexLocker lock(&m_mutex);
        m_snow.push_back({value, ticks});
        updateSnowAverage();
    }
    emit avgSnowTemperatureChanged();
}

// Sums are built afresh from the whole list each time instead of being adjusted as samples come
// and go, so no float error piles up over a long session. The snow average is not touched here.
void Clima::updateAverages()
{
    if (m_climate.empty()) {
        // The six weather values are cleared one by one, since resetting the whole of m_averages
        // would also wipe the snow temperature, which has its own list.
        m_averages.windDirection.reset();
        m_averages.windSpeed.reset();
        m_averages.pressure.reset();
        m_averages.humidity.reset();
        m_averages.temperature.reset();
        m_averages.dewpoint.reset();
        return;
    }
    int direction = 0;
    int pressure = 0;
    int humidity = 0;
    float speed = 0;
    float temperature = 0;
    float dewpoint = 0;
    double north = 0;
    double east = 0;
    for (const WeatherEntry &entry : m_climate) {
        direction += entry.sample.windDirection;
        pressure += entry.sample.pressure;
        humidity += entry.sample.humidity;
        speed += entry.sample.windSpeed;
        temperature += entry.sample.temperature;
        dewpoint += entry.sample.dewpoint;
        north += entry.north;
        east += entry.east;
    }
    const std::size_t count = m_climate.size();
    // Signed on purpose: dividing an int sum by the unsigned size would turn a negative sum into a
    // huge number. The integer divisions below drop the fraction, so pressures of 1013 and 1014
    // give 2027 / 2 = 1013.
    const int n = int(count);
    // The mean direction of the readings as angles: 350 and 10 degrees are
    // a north wind, not a south one.
    if (std::hypot(north, east) > CANCELLED_OUT * double(n)) {
        // atan2 yields -180 to 180, and the next line folds that into 0 to 359. Readings of 270
        // and 350 degrees give -50, which becomes -50 + 360 = 310.
        int degrees = int(std::lround(std::atan2(east, north) * 180.0 / PI));
        degrees = ((degrees % 360) + 360) % 360;
        m_averages.windDirection = degrees;
    } else {
        // Opposite winds leave no usable vector: 90 and 270 degrees add up to almost zero length,
        // so the result is 360 / 2 = 180.
        m_averages.windDirection = direction / n;
    }
    m_averages.pressure = pressure / n;
    m_averages.humidity = humidity / n;
    m_averages.windSpeed = roundedMean(speed, count);
    m_averages.temperature = roundedMean(temperature, count);
    m_averages.dewpoint = roundedMean(dewpoint, count);
}

void Clima::updateSnowAverage()
{
    // Weather and snow lists are pruned independently and have separate signals, so each has its
    // own recomputation and neither resets the other's values.
    if (m_snow.empty()) {
        m_averages.snowTemperature.reset();
        return;
    }
    float sum = 0;
    for (const SnowTemperatureSample &sample : m_snow)
        sum += sample.value;
    m_averages.snowTemperature = roundedMean(sum, m_snow.size());
}

void Clima::periodicUpdate()
{
    // With the probe switched off this method leaves lists, averages and schedule as they are. The
    // first pass after switching on removes what has gone stale meanwhile.
    if (m_isUsingClimaProbe == 0)
        return;
    bool climateChanged = false;
    bool snowChanged = false;
    boost::optional<Readings> block;
    qint64 now = 0;
    {
        QMutexLocker lock(&m_mutex);
        // Read after the lock is obtained, so time spent waiting for it counts towards the age of
        // the samples.
        now = DateTime::getDateTime();
        const qint64 window = qint64(m_windowClimaProbe) * TICKS_PER_SECOND;
        // The newest sample stays through the window; only staleness drops it.
        const auto prune = [&](auto &list, auto ticksOf) {
            bool changed = false;
            // Arrival order lets the loop stop at the first sample still inside the window. With 3
            // seconds, or 150000 ticks, and now at 160000, a sample at 0 goes and one at 100000
            // stays. A sample exactly on the edge stays too.
            while (list.size() > 1 && ticksOf(list.front()) + window < now) {
                list.pop_front();
                changed = true;
            }
            // Staleness wins over a longer window: with a window of 10 seconds, a newest sample 6
            // seconds old still empties the whole list.
            if (!list.empty() && ticksOf(list.back()) + STALE_TICKS < now) {
                list.clear();
                changed = true;
            }
            return changed;
        };
        climateChanged = prune(m_climate, [](const WeatherEntry &entry) { return entry.sample.ticks; });
        snowChanged = prune(m_snow, [](const SnowTemperatureSample &sample) { return sample.ticks; });
        if (climateChanged)
            updateAverages();
        if (snowChanged)
            updateSnowAverage();

        const qint64 period = m_repeatitionTimeClima * TICKS_PER_SECOND;
        // Without a period or without a single average the schedule is forgotten, so the first
        // block comes a full period after values appear, not at once.
        if (period == 0 || !m_averages.any()) {
            m_nextPrintTicks.reset();
        } else if (!m_nextPrintTicks) {
            m_nextPrintTicks = now + period;
        } else if (now >= *m_nextPrintTicks) {
            // Counted from now and not from the missed time, so a long delay leads to one block
            // instead of a burst of overdue ones.
            m_nextPrintTicks = now + period;
            block = m_averages;
        }
    }
    if (climateChanged)
        emit avgClimaEventChanged();
    if (snowChanged)
        emit avgSnowTemperatureChanged();
    // Printed with the mutex released: the printer may wait for the GUI
    // thread, which may wait for the mutex in addClimaToEvent.
    if (block)
        printClimaticBlock(*block, now);
}

// --- the climate values of events

void Clima::addClimaToEvent(const EntityPtr<Event> &event) const
{
    if (!event || event->getLogicalChannel() != Vek3Enum::QSTOP)
        return;
    QJsonObject object;
    const boost::optional<QString> extra = event->getExtra();
    if (extra && !extra->isEmpty())
        object = JsonText::read(extra->toUtf8()).object();
    // One copy serves all seven values, so an update arriving in between cannot mix two states in
    // one event. An absent average adds no key and leaves a key already in the object alone.
    const Readings values = averages();
    // Floats widened as they are, so that reading back and narrowing gives
    // the stored average exactly.
    if (values.windDirection)
        object.insert(KEY_WIND_DIRECTION, *values.windDirection);
    if (values.windSpeed)
        object.insert(KEY_WIND_SPEED, double(*values.windSpeed));
    if (values.pressure)
        object.insert(KEY_PRESSURE, *values.pressure);
    if (values.humidity)
        object.insert(KEY_HUMIDITY, *values.humidity);
    if (values.temperature)
        object.insert(KEY_TEMPERATURE, double(*values.temperature));
    if (values.dewpoint)
        object.insert(KEY_DEWPOINT, double(*values.dewpoint));
    if (values.snowTemperature)
        object.insert(KEY_SNOW_TEMPERATURE, double(*values.snowTemperature));
    event->setExtra(QString::fromUtf8(JsonText::write(object)));
}

bool Clima::parseEventExtra(const EntityPtr<Event> &event, Readings &readings)
{
    // A true result says only that there was an Extra text, not that it held climate values;
    // printClimaData therefore checks any() afterwards.
    if (!event)
        return false;
    const boost::optional<QString> extra = event->getExtra();
    if (!extra || extra->isEmpty())
        return false;
    const QJsonObject object = JsonText::read(extra->toUtf8()).object();
    // A value that is not a whole number (or not a number) reads as 0, as
    // the JSON conversions give it.
    const auto integer = [&object](const QLatin1String &key, boost::optional<int> &out) {
        // Testing for the key first keeps a missing value apart from a measured 0.
        if (object.contains(key))
            out = object.value(key).toInt(0);
    };
    const auto number = [&object](const QLatin1String &key, boost::optional<float> &out) {
        if (object.contains(key))
            out = float(object.value(key).toDouble(0));
    };
    integer(KEY_WIND_DIRECTION, readings.windDirection);
    number(KEY_WIND_SPEED, readings.windSpeed);
    integer(KEY_PRESSURE, readings.pressure);
    integer(KEY_HUMIDITY, readings.humidity);
    number(KEY_TEMPERATURE, readings.temperature);
    number(KEY_DEWPOINT, readings.dewpoint);
    number(KEY_SNOW_TEMPERATURE, readings.snowTemperature);
    return true;
}

bool Clima::getClimaData(int bib, int run, int logicalChannel, Readings &readings)
{
    if (bib == 0 || run == 0)
        return false;
    // Holding the race here keeps it alive during the search, since its events model is reached
    // through a plain pointer.
    const QSharedPointer<RunningRace> race = currentRunningRace();
    EventsListModelEx *events = race ? race->eventsModel : nullptr;
    if (!events)
        return false;
    const EntityPtr<Event> event = events->findEvent(QVariant(), bib, run, logicalChannel, EntityPtr<Event>());
    if (!event)
        return false;
    return parseEventExtra(event, readings);
}

// --- printouts

Printer *Clima::printer()
{
    const QSharedPointer<Application> application = applicationPointer;
    return application ? application->printer() : nullptr;
}

QString Clima::fitToWidth(const QString &text, int width)
{
    // The dot counts towards the width: "Temperatura" at width 10 becomes nine letters and a dot,
    // "Temperatu.", while "Humidity" gets two spaces.
    if (text.size() > width)
        return text.left(width - 1) + QLatin1Char('.');
    static const QString spaces(LABEL_WIDTH, QLatin1Char(' '));
    return text + spaces.left(width - text.size());
}

// Takes no lock itself. Both callers hold the printer's mutex, which keeps these lines together
// with the ones they print before.
void Clima::printClimaLines(Printer &printer, const Readings &values)
{
    // A translated label is text, never a conversion: its "%" is doubled.
    const auto format = [](const Label &label, const char *valueFormat) {
        const QString text = tr(label.source, label.disambiguation);
        // The label is fitted first and its percent signs are doubled afterwards; the other way
        // round the extra characters would count towards the ten and could be cut in half.
        return formatLiteral(fitToWidth(text, LABEL_WIDTH)) + valueFormat + "\r\n";
    };
    const auto line = [&](const Label &label, const char *valueFormat, auto value) {
        // The value reaches a printf-style format, so its type must match the conversion: double
        // for the "f" formats, which is what widened provides, and int for the "d" ones. An absent
        // value prints no line at all.
        if (value)
            printer.printFormattedText(1, 2, format(label, valueFormat).constData(), *value);
    };
    const auto widened = [](const boost::optional<float> &value) {
        return value ? boost::optional<double>(double(*value)) : boost::none;
    };
    // The plus flag forces a sign on temperatures: 3.5 fills the five columns as " +3.5" and the
    // line reads "Air temp. =  +3.5°C".
    line(LABEL_AIR_TEMPERATURE, "= %+5.1f°C", widened(values.temperature));
    line(LABEL_SNOW_TEMPERATURE, "= %+5.1f°C", widened(values.snowTemperature));
    line(LABEL_DEW_POINT, "= %+5.1f°C", widened(values.dewpoint));
    line(LABEL_AIR_SPEED, "= %5.1fm/s", widened(values.windSpeed));
    line(LABEL_DIRECTION, "=   %3d°", values.windDirection);
    line(LABEL_HUMIDITY, "=   %3d%%RU", values.humidity);
    // Three columns are a minimum, not a limit: 1013 is printed in full and makes the line one
    // character longer.
    line(LABEL_PRESSURE, "=   %3dhPa", values.pressure);
}

void Clima::printClimaData(int bib, int run, int logicalChannel, const EntityPtr<Event> &event) const
{
    if (!getIsUsingClimaProbe() || !isPrintClimaEnabled || logicalChannel != Vek3Enum::QSTOP)
        return;
    Readings values;
    if (event) {
        // The result can be ignored: when the event has no Extra text, values stays empty and the
        // any() test below ends the method before anything is printed.
        parseEventExtra(event, values);
    } else if (!getClimaData(bib, run, Vek3Enum::QSTOP, values)) {
        return;
    }
    if (!values.any())
        return;
    Printer *target = printer();
    if (!target)
        return;
    QMutexLocker lock(&target->mutex);
    target->printFormattedText(1, 2, "\r\n");
    printClimaLines(*target, values);
}

void Clima::printClimaticBlock(const Readings &values, qint64 now) const
{
    Printer *target = printer();
    if (!target)
        return;
    // Held until the closing line, so that output of other threads using this mutex cannot land
    // inside the block. Date and hour both come from the tick at which periodicUpdate found the
    // block due, not from the moment of printing.
    QMutexLocker lock(&target->mutex);
    target->printText(1, 2, tr("*** CLIMATIC DATA ***") + QLatin1String("\r\n"), false);
    target->printText(1, 2, tr("Date : "), false);
    target->printDate(1, 2, now, true);
    target->printText(1, 2, tr("Hour : "), false);
    target->printTime(1, 2, Vek3Enum::QFMT_CRONO_RIGHT_OVERWRITE | Vek3Enum::TIME_PRECISION_SEC, now, 0, 0, true,
                     false);
    printClimaLines(*target, values);
    target->printFormattedText(0, 0, "*************\r\n\r\n");
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
