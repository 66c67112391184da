// A Bluetooth device's reply lines (BTDevices::parseData). The first input
// byte chooses the selected device kind and model, the rest is the line.
// Holds for any input: the line is accepted exactly when its code is one of
// the reply codes; an accepted line raises the signals of one reply only, a
// refused line none; the line settings come at most twelve times, each for a
// line from 0 to 11 in rising order.

#include "fuzzsupport.h"

#include "bluetooth/btdevices.h"

#include <QVector>
#include <QSet>

#include <cstddef>
#include <cstdint>

using Wenlo::Vek3::UI::BTDevices;
using DravoFuzz::require;

namespace {

const QSet<QByteArray> REPLY_CODES{"0001", "0009", "2006", "2000", "2004", "2008", "201A",
                                   "200E", "2002", "200A", "200B", "7010", "7011"};
const char *const KINDS[] = {"", "MRV", "TLR", "PNR"};
const char *const MODELS[] = {"", "MRV1", "MRV004", "TLR1"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray line = DravoFuzz::bytes(data + 1, size - 1);

    BTDevices devices;
    devices.setSelectedDevice(QString::fromLatin1(KINDS[data[0] % 4]));
    devices.setSelectedDeviceModel(QString::fromLatin1(MODELS[(data[0] / 4) % 4]));
    // Frames sent while replying would be a fault too.
    int sent = 0;
    devices.setSend([&sent](const QByteArray &, const QString &, const QString &) { ++sent; });

    QSet<QByteArray> raised;
    QVector<int> lines;
    QObject::connect(&devices, &BTDevices::receivedLineSettings, [&lines, &raised](int line, bool, int, bool) {
        lines << line;
        raised << "receivedLineSettings";
    });
    const auto note = [&raised](const char *name) { return [&raised, name] { raised << name; }; };
    QObject::connect(&devices, &BTDevices::receivedHwInfo, note("receivedHwInfo"));
    QObject::connect(&devices, &BTDevices::receivedBatteryInfo, note("receivedBatteryInfo"));
    QObject::connect(&devices, &BTDevices::receivedRadioSettings, note("receivedRadioSettings"));
    QObject::connect(&devices, &BTDevices::receivedDeviceSettingsTarlo, note("receivedDeviceSettingsTarlo"));
    QObject::connect(&devices, &BTDevices::receivedDeviceSettingsMirvel, note("receivedDeviceSettingsMirvel"));
    QObject::connect(&devices, &BTDevices::receivedOrlemTrackingSettingsOmbrel,
                     note("receivedOrlemTrackingSettingsOmbrel"));
    QObject::connect(&devices, &BTDevices::receivedDeviceSettingsPennetRadio,
                     note("receivedDeviceSettingsPennetRadio"));
    QObject::connect(&devices, &BTDevices::receivedPHTCBRD, note("receivedPHTCBRD"));
    QObject::connect(&devices, &BTDevices::receivedPIN, note("receivedPIN"));
    QObject::connect(&devices, &BTDevices::receivedGPSInfo, note("receivedGPSInfo"));
    QObject::connect(&devices, &BTDevices::receiveBTSyncInformation, note("receiveBTSyncInformation"));
    QObject::connect(&devices, &BTDevices::receivedSetPINOk, note("receivedSetPINOk"));

    const bool accepted = devices.parseData(line);
    const bool known = line.size() >= 9 && REPLY_CODES.contains(line.mid(5, 4));
    require(accepted == known, "a line is accepted exactly when its code is a reply code",
            QString::fromLatin1(line.toHex()));
    require(raised.size() <= (accepted ? 1 : 0), "one reply's signals at most, none for a refused line",
            QString::fromLatin1(line.toHex()));
    require(lines.size() <= 12, "the line settings come at most twelve times", QString::fromLatin1(line.toHex()));
    for (int i = 0; i < lines.size(); ++i)
        require(lines.at(i) >= 0 && lines.at(i) <= 11 && (i == 0 || lines.at(i) > lines.at(i - 1)),
                "each line from 0 to 11, in rising order", QString::fromLatin1(line.toHex()));
    require(sent == 0, "a reply sends nothing", QString::fromLatin1(line.toHex()));
    return 0;
}
