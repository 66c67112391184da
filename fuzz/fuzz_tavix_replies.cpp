// The start clock's replies and notifications (TavixDevice::convertJSonArray).
// The input is a section name, a line feed and the JSON of the data array (an
// object stands for an array of one). Holds for any input: a section outside
// the reply table emits nothing; "Status" emits the three status signals once
// per element, the settings sections the three settings signals once per
// element; an error is one of the reply table's texts.

#include "fuzzsupport.h"

#include "devices/tavixdevice.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cstddef>
#include <cstdint>

using Wenlo::Vek3::UI::TavixDevice;
using DravoFuzz::require;

namespace {

// Matched whole and case-sensitive against the section text. The set only serves the check that a
// section outside it stays silent; a section in it may still emit nothing, as with an empty array.
// A section the device newly answers has to be added here, or the first input that names it aborts
// the run.
const QSet<QString> REPLY_SECTIONS{
    QStringLiteral("Status"),         QStringLiteral("GetCurrentSequenceName"), QStringLiteral("GetCurrentSequenceId"),
    QStringLiteral("GetWifiEnabled"), QStringLiteral("GetNetworkList"),         QStringLiteral("GetSettings"),
    QStringLiteral("Settings"),       QStringLiteral("GetVersionNumber"),       QStringLiteral("GetSerialNumber"),
    QStringLiteral("GetGPSEnabled"),  QStringLiteral("GetGPSSyncMode"),         QStringLiteral("GetGPSTimeZoneShift"),
    QStringLiteral("Event"),          QStringLiteral("Calibration"),            QStringLiteral("GetAllSequences"),
    QStringLiteral("GetRepetitionTimes"), QStringLiteral("GetEthernetSettings"), QStringLiteral("GetWifiSettings")};

// Each text that someError carries is compared whole with these, so a change of wording in the
// device needs the same change here.
const QSet<QString> ERRORS{QStringLiteral("Error to get wifi enabled"), QStringLiteral("Error to get Version number"),
                           QStringLiteral("Error to get Serial number"), QStringLiteral("Error to get GPS IsEnabled"),
                           QStringLiteral("Error to get GPS Synch Mode"),
                           QStringLiteral("Error to get GPS Time Zone Shift")};

} // namespace

// Each input gets its own device and counters, so nothing carries over from one input to the next.
// The connections to lambdas are direct, so all signals emitted during convertJSonArray() are
// counted by the time it returns.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input = DravoFuzz::bytes(data, size);
    // Without a line feed this is -1: the whole input is then the section name and the data is
    // empty. For "Status", a line feed and {"a":1} it is 6, so the JSON starts at byte 7.
    const int newline = input.indexOf('\n');
    const QString section = QString::fromUtf8(newline < 0 ? input : input.left(newline));
    const QJsonDocument document = QJsonDocument::fromJson(newline < 0 ? QByteArray() : input.mid(newline + 1));
    // Malformed JSON gives a null document, whose array() is empty, so the device is still called,
    // with no elements.
    const QJsonArray array = document.isObject() ? QJsonArray{document.object()} : document.array();

    TavixDevice device;
    int status = 0;
    int settings = 0;
    QStringList errors;
    int other = 0;
    // Takes no arguments, which Qt allows for a signal that has some, so one lambda serves signals
    // of different signatures.
    const auto count = [&other] { ++other; };
    QObject::connect(&device, &TavixDevice::eventReceived, count);
    QObject::connect(&device, &TavixDevice::calibrationReceived, count);
    QObject::connect(&device, &TavixDevice::versionNumber, count);
    QObject::connect(&device, &TavixDevice::serialNumber, count);
    QObject::connect(&device, &TavixDevice::wifiEnabled, count);
    QObject::connect(&device, &TavixDevice::wifiScanResultsDone, count);
    QObject::connect(&device, &TavixDevice::sequencesResultsDone, count);
    QObject::connect(&device, &TavixDevice::currentSequenceName, count);
    QObject::connect(&device, &TavixDevice::currentSequenceId, count);
    QObject::connect(&device, &TavixDevice::gpsIsEnabled, count);
    QObject::connect(&device, &TavixDevice::gpsSyncMode, count);
    QObject::connect(&device, &TavixDevice::gpsTimeZoneShift, count);
    QObject::connect(&device, &TavixDevice::repetitionTimesReceived, count);
    QObject::connect(&device, &TavixDevice::ethernetSettings, count);
    QObject::connect(&device, &TavixDevice::wifiSettings, count);
    QObject::connect(&device, &TavixDevice::semaStatus1, [&] { ++status; });
    QObject::connect(&device, &TavixDevice::semaStatus2, [&] { ++status; });
    QObject::connect(&device, &TavixDevice::semaStatus3, [&] { ++status; });
    QObject::connect(&device, &TavixDevice::settings1Received, [&] { ++settings; });
    QObject::connect(&device, &TavixDevice::settings2Received, [&] { ++settings; });
    QObject::connect(&device, &TavixDevice::settings3Received, [&] { ++settings; });
    QObject::connect(&device, &TavixDevice::someError, [&](const QString &text) { errors << text; });

    device.convertJSonArray(section, array);

    // The underscore keeps the name apart from Qt's signals macro.
    const int signals_ = status + settings + int(errors.size()) + other;
    if (!REPLY_SECTIONS.contains(section))
        require(signals_ == 0, "a section outside the reply table emits nothing", section);
    // Two elements must give 6 signals and an empty array none. The sum is checked, not the share
    // of each of the three signals.
    if (section == QLatin1String("Status"))
        require(status == 3 * array.size(), "each status element emits the three status signals", section);
    if (section == QLatin1String("Settings") || section == QLatin1String("GetSettings"))
        require(settings == 3 * array.size(), "each settings element emits the three settings signals", section);
    // Holds for each section, not only for those whose requests can fail.
    for (const QString &error : errors)
        require(ERRORS.contains(error), "an error is one of the reply table's texts", error);
    return 0;
}
