// The start clock's replies and notifications: one table row per section,
// and the status report's keys as a table of their own.

#include "devices/tavixdevice.h"

#include "devices/deviceslogging.h"
#include "entities/wenloexception.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <functional>
#include <exception>
#include <limits>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Strict by type: a number or bool gives a null string, never its text. The numeric fields that
// travel as text go through intText instead.
QString readString(const QJsonValue &value)
{
    return value.isString() ? value.toString() : QString();
}

// Accepts only a JSON number that is whole and fits an int; anything else reads as 0. So 3.0 gives
// 3, while 2.5, 3000000000 and the string "5" all give 0. The result cannot tell a real 0 from a
// bad or missing value; callers that need the difference test isPresent first.
int readInt(const QJsonValue &value)
{
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    // The range must be tested before the cast, because converting a double outside the range of
    // int is undefined behaviour in C++.
    if (std::trunc(number) != number || number < double(std::numeric_limits<int>::min())
        || number > double(std::numeric_limits<int>::max()))
        return 0;
    return int(number);
}

// No truthiness: the number 1 and the string "true" both read as false, as does a missing key.
bool readBool(const QJsonValue &value)
{
    return value.isBool() && value.toBool();
}

// A missing or unusable value becomes the text "0", not an empty one. Where absence should show as
// empty, the caller checks isPresent before calling this.
QString intText(const QJsonValue &value)
{
    return QString::number(readInt(value));
}

} // namespace

// Ties one key of the status report to the code that stores its value. A new status value needs a
// row here, a member in Status and a place in one of the three status signals.
struct TavixDevice::StatusRow
{
    const char *key;
    // A plain function pointer, so a row's lambda cannot capture anything; it reaches the state
    // only through the Status it is handed.
    void (*apply)(Status &status, const QJsonValue &value);
};


// Merges a report into m_status and then emits the whole state. A report may be partial: after a
// full one, an element with only "IsRunning" changes that one text, and the three signals carry
// the earlier values for the rest. They go out even when no known key was found.
void TavixDevice::readStatus(const QJsonObject &element)
{
    // The table is built once, but the tr calls sit inside the lambdas and run on each report. A
    // stored text therefore keeps the language it was translated in until its key arrives again.
    static const StatusRow rows[] = {
        {"IsActive", [](Status &s, const QJsonValue &v) { s.isActive = readBool(v) ? tr("Enabled") : tr("Disabled"); }},
        {"DisplayboardMode",
         [](Status &s, const QJsonValue &v) { s.displayboardMode = readInt(v) == 1 ? tr("Displayboard") : tr("Countdown"); }},
        {"TimeOfDay", [](Status &s, const QJsonValue &v) { s.timeOfDay = readString(v); }},
        {"IsRunning", [](Status &s, const QJsonValue &v) { s.isRunning = readBool(v) ? tr("Running") : tr("Stopped"); }},
        {"Color", [](Status &s, const QJsonValue &v) { s.color = readString(v); }},
        {"YellowPixelCount", [](Status &s, const QJsonValue &v) { s.pixels = readString(v); }},
        {"Time", [](Status &s, const QJsonValue &v) { s.time = readString(v); }},
        {"IsSynchronized",
         [](Status &s, const QJsonValue &v) { s.isSynchronized = readBool(v) ? tr("Synch") : tr("No Synch"); }},
        {"IsGPSEnabled", [](Status &s, const QJsonValue &v) { s.isGPSEnabled = readBool(v); }},
        {"IsGPSValid", [](Status &s, const QJsonValue &v) { s.gpsValidity = readBool(v) ? tr("Valid") : tr("Not valid"); }},
        {"GPSSynchedStatus",
         [](Status &s, const QJsonValue &v) {
             // Codes 1 and 3 share one text. A code outside 0 to 3 clears the text, so an old
             // state does not linger; a value that is not a whole number reads as 0 and shows as
             // "Disabled".
             switch (readInt(v)) {
             case 0:
                 s.gpsSyncStatus = tr("Disabled");
                 break;
             case 1:
             case 3:
                 s.gpsSyncStatus = tr("Waiting for GPS signal");
                 break;
             case 2:
                 s.gpsSyncStatus = tr("Synchronized");
                 break;
             default:
                 s.gpsSyncStatus = QString();
             }
         }},
        {"IsGPSSynchedByCountinuos",
         [](Status &s, const QJsonValue &v) { s.isGPSSynchedByCountinuos = readBool(v) ? tr("Yes") : tr("No"); }},
        {"GPSNumSatellites", [](Status &s, const QJsonValue &v) { s.gpsNumSatellites = intText(v); }},
        {"IsWifiEnabled", [](Status &s, const QJsonValue &v) { s.isWifiEnabled = readBool(v); }},
        {"WifiSignalLevel", [](Status &s, const QJsonValue &v) { s.wifiSignalLevel = readString(v); }},
        {"BatteryPerc", [](Status &s, const QJsonValue &v) { s.batteryPerc = intText(v); }},
        {"IsExtSupplyValid",
         [](Status &s, const QJsonValue &v) { s.isExtSupplyValid = readBool(v) ? tr("Valid") : tr("Not valid"); }},
        {"IsLowBattery", [](Status &s, const QJsonValue &v) { s.isLowBattery = readBool(v) ? tr("Yes") : tr("No"); }},
        {"BibNumber", [](Status &s, const QJsonValue &v) { s.bibNumber = intText(v); }},
    };
    for (const StatusRow &row : rows) {
        const QJsonValue value = element.value(QLatin1String(row.key));
        // Skipping absent keys is what keeps the previous value. Without the test the readers
        // would overwrite it with their defaults, such as "0" or "Stopped".
        if (isPresent(value))
            row.apply(m_status, value);
    }
    const Status &s = m_status;
    // The arguments are all QString, so two swapped ones still compile. Their order follows the
    // signal's declaration, not the order of the rows or of the Status members.
    emit semaStatus1(s.isActive, s.timeOfDay, s.isRunning, s.color, s.pixels, s.time, s.displayboardMode,
                     s.bibNumber);
    // The two GPS texts travel crossed: the synchronisation status in
    // isGPSValid, the validity in gpsSynchedStatus, as the pages read them.
    emit semaStatus2(s.isSynchronized, s.isGPSEnabled, s.gpsSyncStatus, s.gpsValidity, s.isGPSSynchedByCountinuos,
                     s.gpsNumSatellites);
    emit semaStatus3(s.isWifiEnabled, s.wifiSignalLevel, s.batteryPerc, s.isExtSupplyValid, s.isLowBattery);
}

// Takes the whole array rather than one element, because the settings may be spread over several
// elements. They are merged by key before anything is emitted, and a key that occurs twice keeps
// its last value.
void TavixDevice::readSettings(const QJsonArray &data)
{
    // The list a key stands in decides how it is read, and a key in neither list is dropped. The
    // names must match those looked up for the signals below; a mismatch compiles and yields an
    // invalid QVariant.
    static const char *const intKeys[] = {"Language",     "DateFormat",        "TimeFormat",       "VisualizationMode",
                                          "OffMode",      "DelayFalseStart",   "OutputSoundVolume", "DisplayboardMode",
                                          "PowerSaveTime", "Brightness",       "BrightnessMode",   "DisplayboardTimeColor"};
    static const char *const boolKeys[] = {"IsHighContrast",   "IsTapHandlerEnabled", "IsShowTimeOfDay",
                                           "IsCheckFalseStart", "IsGenerateStart",    "IsSkipOutOfWindow",
                                           "IsRestartWithNextMinute"};
    // Local to the call, unlike m_status: a setting missing from this reply is not filled in from
    // an earlier one.
    QVariantMap values;
    for (const QJsonValue &element : data) {
        const QJsonObject object = element.toObject();
        for (const char *key : intKeys) {
            const QJsonValue value = object.value(QLatin1String(key));
            // Only present keys enter the map, so a setting that is really 0 or false stays
            // distinct from one the clock did not send.
            if (isPresent(value))
                values.insert(QLatin1String(key), readInt(value));
        }
        for (const char *key : boolKeys) {
            const QJsonValue value = object.value(QLatin1String(key));
            if (isPresent(value))
                values.insert(QLatin1String(key), readBool(value));
        }
    }
    // A key not in the map gives an invalid QVariant, which QML sees as undefined. This is why the
    // settings signals carry QVariant and not int or bool.
    const auto v = [&values](const char *key) { return values.value(QLatin1String(key)); };
    emit settings1Received(v("Language"), v("DateFormat"), v("TimeFormat"), v("VisualizationMode"),
                           v("IsHighContrast"), v("IsTapHandlerEnabled"), v("IsShowTimeOfDay"),
                           v("IsCheckFalseStart"));
    emit settings2Received(v("IsGenerateStart"), v("OffMode"), v("IsSkipOutOfWindow"), v("IsRestartWithNextMinute"),
                           v("DelayFalseStart"));
    emit settings3Received(v("OutputSoundVolume"), v("DisplayboardMode"), v("PowerSaveTime"), v("BrightnessMode"),
                           v("Brightness"), v("DisplayboardTimeColor"));
}

// Without a "NetworkList" key nothing is emitted. A present value that is not an array converts to
// an empty one, and the signal then goes out with an empty list.
void TavixDevice::readNetworkList(const QJsonObject &element)
{
    const QJsonValue networks = element.value(QStringLiteral("NetworkList"));
    if (!isPresent(networks))
        return;
    QVariantList list;
    for (const QJsonValue &network : networks.toArray()) {
        const QJsonObject object = network.toObject();
        // The map gets the same six keys for each network, with defaults for what is missing: an
        // entry holding only SSID "A" and SignalLevel -60 still has Selected false and null texts
        // for the rest.
        list.append(QVariantMap{{QStringLiteral("SSID"), readString(object.value(QStringLiteral("SSID")))},
                                {QStringLiteral("BSSID"), readString(object.value(QStringLiteral("BSSID")))},
                                {QStringLiteral("SignalLevel"), readInt(object.value(QStringLiteral("SignalLevel")))},
                                {QStringLiteral("Quality"), readString(object.value(QStringLiteral("Quality")))},
                                {QStringLiteral("Selected"), readBool(object.value(QStringLiteral("Selected")))},
                                {QStringLiteral("Password"), readString(object.value(QStringLiteral("Password")))}});
    }
    emit wifiScanResultsDone(list);
}

// Differs from readNetworkList on a missing key: an absent "Sequences" reads as an empty array,
// and the signal is still emitted with an empty list.
void TavixDevice::readSequences(const QJsonObject &element)
{
    QVariantList list;
    for (const QJsonValue &text : element.value(QStringLiteral("Sequences")).toArray()) {
        // Each sequence is the JSON text of an object, inside a string.
        const QJsonObject inner = QJsonDocument::fromJson(readString(text).toUtf8()).object();
        // Text that does not parse gives an empty object, so its entry is still added, with a null
        // name and ID. The list thus has as many entries as the reply.
        list.append(QVariantMap{
            {QStringLiteral("SequenceName"), readString(inner.value(QStringLiteral("SequenceName")))},
            {QStringLiteral("SequenceId"), readString(inner.value(QStringLiteral("SequenceId")))}});
    }
    emit sequencesResultsDone(list);
}

// Finds the row for the section and runs it once per array element, handing over both the element
// and the whole array. The work ends in signals, apart from the status report, which also updates
// m_status.
void TavixDevice::convertJSonArray(const QString &section, const QJsonArray &data)
{
    using Element = const QJsonObject &;
    using Data = const QJsonArray &;
    // A value the reply must carry: the signal when present, else the error.
    const auto required = [](TavixDevice &d, Element element, const char *key, const char *error,
                             const std::function<void(const QJsonValue &)> &emitValue) {
        // The error concerns presence only. A present value of the wrong type still reaches
        // emitValue and arrives as the reader's default. A null error text means that a missing
        // value passes in silence.
        const QJsonValue value = element.value(QLatin1String(key));
        if (isPresent(value))
            emitValue(value);
        else if (error)
            emit d.someError(tr(error));
    };
    using Read = std::function<void(TavixDevice &, Element, Data)>;
    // Built on the first call and shared by all instances, so the device comes in as a parameter.
    // Capturing "this" or a local by reference would dangle on later calls; "required" captures
    // nothing, so the copies held by the rows stay valid.
    static const QList<QPair<QString, Read>> rows{
        {QStringLiteral("Status"), [](TavixDevice &d, Element e, Data) { d.readStatus(e); }},
        {QStringLiteral("GetCurrentSequenceName"),
         [required](TavixDevice &d, Element e, Data) {
             // A missing name is not reported: the null error text makes "required" emit nothing
             // at all. The sequence ID below is treated alike.
             required(d, e, "SequenceName", nullptr,
                      [&d](const QJsonValue &v) { emit d.currentSequenceName(readString(v)); });
         }},
        {QStringLiteral("GetCurrentSequenceId"),
         [required](TavixDevice &d, Element e, Data) {
             required(d, e, "SequenceId", nullptr, [&d](const QJsonValue &v) { emit d.currentSequenceId(readString(v)); });
         }},
        {QStringLiteral("GetWifiEnabled"),
         [required](TavixDevice &d, Element e, Data) {
             // QT_TR_NOOP only marks the literal for the translation tools; the translation itself
             // happens in "required", where tr gets a variable that those tools could not extract.
             required(d, e, "IsEnabled", QT_TR_NOOP("Error to get wifi enabled"),
                      [&d](const QJsonValue &v) { emit d.wifiEnabled(readBool(v)); });
         }},
        {QStringLiteral("GetNetworkList"), [](TavixDevice &d, Element e, Data) { d.readNetworkList(e); }},
        {QStringLiteral("GetSettings"), [](TavixDevice &d, Element, Data all) { d.readSettings(all); }},
        {QStringLiteral("Settings"), [](TavixDevice &d, Element, Data all) { d.readSettings(all); }},
        {QStringLiteral("GetVersionNumber"),
         [required](TavixDevice &d, Element e, Data) {
             required(d, e, "VersionNumber", QT_TR_NOOP("Error to get Version number"),
                      [&d](const QJsonValue &v) { emit d.versionNumber(readString(v)); });
         }},
        {QStringLiteral("GetSerialNumber"),
         [required](TavixDevice &d, Element e, Data) {
             required(d, e, "SerialNumber", QT_TR_NOOP("Error to get Serial number"),
                      [&d](const QJsonValue &v) { emit d.serialNumber(readString(v)); });
         }},
        {QStringLiteral("GetGPSEnabled"),
         [required](TavixDevice &d, Element e, Data) {
             required(d, e, "IsEnabled", QT_TR_NOOP("Error to get GPS IsEnabled"),
                      [&d](const QJsonValue &v) { emit d.gpsIsEnabled(readBool(v)); });
         }},
        {QStringLiteral("GetGPSSyncMode"),
         [required](TavixDevice &d, Element e, Data) {
             // A mode that is present but not a whole number is emitted as 0, without the error
             // text.
             required(d, e, "GPSSyncMode", QT_TR_NOOP("Error to get GPS Synch Mode"),
                      [&d](const QJsonValue &v) { emit d.gpsSyncMode(readInt(v)); });
         }},
        {QStringLiteral("GetGPSTimeZoneShift"),
         [required](TavixDevice &d, Element e, Data) {
             required(d, e, "GPSTimeZoneShift", QT_TR_NOOP("Error to get GPS Time Zone Shift"),
                      [&d](const QJsonValue &v) { emit d.gpsTimeZoneShift(readInt(v)); });
         }},
        {QStringLiteral("Event"),
         [](TavixDevice &d, Element e, Data) {
             // An event is emitted whatever fields it has. A missing bib number arrives as 0, a
             // missing channel as the text "0", and a missing time or date as a null string.
             emit d.eventReceived(intText(e.value(QStringLiteral("PhysicalChannel"))),
                                  readString(e.value(QStringLiteral("Time"))), readString(e.value(QStringLiteral("Date"))),
                                  readBool(e.value(QStringLiteral("IsAuto"))), readInt(e.value(QStringLiteral("BibNumber"))));
         }},
        {QStringLiteral("Calibration"),
         [](TavixDevice &d, Element e, Data) {
             // Unlike the channel of an event, a missing duration or remaining value is passed as
             // a null string, so the receiver can tell it from a real "0".
             const QJsonValue duration = e.value(QStringLiteral("Duration"));
             const QJsonValue remaining = e.value(QStringLiteral("Remaining"));
             emit d.calibrationReceived(readString(e.value(QStringLiteral("Message"))),
                                        isPresent(duration) ? intText(duration) : QString(),
                                        isPresent(remaining) ? intText(remaining) : QString());
         }},
        {QStringLiteral("GetAllSequences"), [](TavixDevice &d, Element e, Data) { d.readSequences(e); }},
        {QStringLiteral("GetRepetitionTimes"),
         [](TavixDevice &d, Element e, Data) {
             // The index is a number on the wire while the three times are strings, so it goes
             // through intText; the presence test keeps a missing index from looking like index 0.
             const QJsonValue index = e.value(QStringLiteral("RepetitionTimeIndex"));
             emit d.repetitionTimesReceived(readString(e.value(QStringLiteral("RepetitionTime1"))),
                                            readString(e.value(QStringLiteral("RepetitionTime2"))),
                                            readString(e.value(QStringLiteral("RepetitionTime3"))),
                                            isPresent(index) ? intText(index) : QString());
         }},
        {QStringLiteral("GetEthernetSettings"),
         [](TavixDevice &d, Element e, Data) {
             emit d.ethernetSettings(readString(e.value(QStringLiteral("Address"))),
                                     readString(e.value(QStringLiteral("NetMask"))),
                                     readString(e.value(QStringLiteral("Mode"))));
         }},
        {QStringLiteral("GetWifiSettings"),
         [](TavixDevice &d, Element e, Data) {
             emit d.wifiSettings(readString(e.value(QStringLiteral("Address"))),
                                 readString(e.value(QStringLiteral("NetMask"))),
                                 readString(e.value(QStringLiteral("Mode"))));
         }},
    };
    // The loop over the elements lies inside the try, so an exception ends the whole reply:
    // signals already emitted for earlier elements stand, and the later elements are not read.
    try {
        const auto row = std::find_if(rows.cbegin(), rows.cend(),
                                      [&section](const QPair<QString, Read> &r) { return r.first == section; });
        // A section without a row is ignored, with no error signal and no log entry.
        if (row == rows.cend())
            return;
        // Network entries can hold a "Password", so the text is masked before it is logged. Here
        // noquote keeps the JSON readable, since QDebug would otherwise escape its quotes.
        if (section == QLatin1String("GetNetworkList"))
            qCDebug(lcDevices).noquote() << "Start clock networks:"
                                         << maskedForLog(QString::fromUtf8(QJsonDocument(data).toJson(
                                                QJsonDocument::Compact)));
        // An empty array runs no row, so even a required value then gives neither signal nor
        // error. An element that is not an object becomes an empty one: for "GetWifiEnabled", []
        // is silent while [5] emits the error.
        for (const QJsonValue &value : data)
            row->second(*this, value.toObject(), data);
    } catch (const std::exception &e) {
        qCDebug(lcDevices) << Q_FUNC_INFO << e.what();
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::TavixDevice::convertJSonArray", __FILE__,
                                           __LINE__);
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
