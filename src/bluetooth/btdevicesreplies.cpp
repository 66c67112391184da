// BTDevices: the reading of the devices' reply lines.

#include "bluetooth/btdevices.h"

#include "app/utils.h"
#include "bluetooth/btdevicereply.h"
#include "bluetooth/btdeviceslogging.h"
#include "entities/wenloexception.h"

#include <QCoreApplication>
#include <QStringList>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr int ERROR_MESSAGE_MS = 5000;
const QString ERROR_MESSAGE_COLOUR = QStringLiteral("#d12f2f");
const QString MIRVEL = QStringLiteral("MRV");
const QString TARLO = QStringLiteral("TLR");
const QString PENNET = QStringLiteral("PNR");
// The model whose radio reply keeps its fields elsewhere.
const QString MIRVEL_004 = QStringLiteral("MRV004");
// The models that answer the Orlem tracking query.
const QStringList ORLEM_MODELS = {QStringLiteral("MRV"), QStringLiteral("MRV1"), QStringLiteral("MRV002"),
                                  QStringLiteral("TLR"), QStringLiteral("TLR1")};
constexpr int PENNET_LINES = 12;

QString decimalIf(bool present, quint64 value)
{
    return present ? QString::number(value) : QString();
}

// Present and 1; false when the mask leaves the byte out.
bool isOneOrFalse(const BTDeviceReply &reply, int k)
{
    return reply.has(k) && reply.byte(k) == 1;
}

} // namespace

bool BTDevices::parseData(const QByteArray &line)
{
    try {
        const BTDeviceReply reply(line);
        if (receiveError(line))
            return true;
        if (reply.hasCode("0009"))
            receiveHwInfo(reply);
        else if (reply.hasCode("2006"))
            receiveBatteryInfo(reply);
        else if (reply.hasCode("2000"))
            receiveRadioSettings(reply);
        else if (reply.hasCode("2004"))
            receiveDeviceSettings(reply);
        else if (reply.hasCode("2008"))
            receiveLineSettings(reply);
        else if (reply.hasCode("201A"))
            receiveGPSInfo(reply);
        else if (reply.hasCode("200E"))
            receiveOrlemTrackingSettings(reply);
        else if (reply.hasCode("2002"))
            receivePHTCBRD(reply);
        else if (reply.hasCode("200A"))
            receivePIN(reply);
        else if (reply.hasCode("200B"))
            emit receivedSetPINOk();
        else if (reply.hasCode("7010"))
            receiveSyncInformation(reply);
        else if (!reply.hasCode("7011"))
            return false;
        return true;
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::BTDevices::parseData", __FILE__, __LINE__);
        return false;
    }
}

bool BTDevices::receiveError(const QByteArray &line)
{
    const BTDeviceReply reply(line);
    if (!reply.hasCode("0001"))
        return false;
    const quint64 command = reply.digits(9, 4);
    const int errorCode = int(reply.digits(13, 2));
    qCDebug(lcBTDevices).noquote() << QStringLiteral("Error received 0x%1: %2")
                                          .arg(command, 4, 16, QLatin1Char('0'))
                                          .arg(BTDeviceReply::errorText(errorCode));
    Utils::showInfoMessage(QCoreApplication::translate("BTDevices", "Error to send command"), ERROR_MESSAGE_MS,
                           ERROR_MESSAGE_COLOUR);
    return true;
}

void BTDevices::receiveHwInfo(const BTDeviceReply &reply)
{
    const QString serialNumber = decimalIf(reply.has(2, 2), reply.word(2));
    QString versionNumber;
    if (reply.has(7, 3))
        versionNumber = QStringLiteral("%1.%2.%3").arg(int(reply.byte(7))).arg(int(reply.byte(8))).arg(int(reply.byte(9)));
    QString productType;
    if (reply.has(10)) {
        QByteArray text;
        for (int k = 10; k <= 17; ++k)
            text.append(char(reply.byte(k)));
        productType = QString::fromLatin1(text).trimmed();
    }
    emit receivedHwInfo(serialNumber, versionNumber, productType);
}

void BTDevices::receiveBatteryInfo(const BTDeviceReply &reply)
{
    const QVariant batteryPerc = reply.has(8, 2) ? QVariant(int(qint16(reply.word(8)))) : QVariant();
    const QVariant connected = reply.has(2, 2) ? QVariant(qint16(reply.word(2)) >= 0) : QVariant();
    const bool pennet = selectedDevice() == PENNET;
    emit receivedBatteryInfo(batteryPerc, connected, reply.byteIf(pennet ? 17 : 21),
                             reply.byteIf(pennet ? 18 : 22));
}

void BTDevices::receiveRadioSettings(const BTDeviceReply &reply)
{
    const QVariant radioFrequency = reply.byteIf(3);
    const QVariant radioMode = reply.byteIf(1);
    const QVariant txPackets = reply.byteIf(2);
    if (selectedDeviceModel() == MIRVEL_004) {
        // The mask bit of byte 10 stands for the LBT byte here.
        const bool lbt = reply.has(10) && reply.byte(13) == 1;
        emit receivedRadioSettings(radioFrequency, radioMode, txPackets, lbt, false, true);
        return;
    }
    const QVariant radioEnabled = reply.has(4, 2) ? QVariant(reply.word(4) != 0) : QVariant();
    emit receivedRadioSettings(radioFrequency, radioMode, txPackets, isOneOrFalse(reply, 13),
                               isOneOrFalse(reply, 8), radioEnabled);
}

void BTDevices::receiveDeviceSettings(const BTDeviceReply &reply)
{
    const QString device = selectedDevice();
    const QVariant groupId = reply.byteIf(0);
    if (device == MIRVEL) {
        const QVariant type = reply.has(1) ? QVariant(int(reply.byte(1) & 0x0F)) : QVariant();
        emit receivedDeviceSettingsMirvel(groupId, type, reply.byteIf(2), isOneOrFalse(reply, 3),
                                          isOneOrFalse(reply, 4), reply.byteIf(5));
    } else if (device == TARLO) {
        const QVariant typeRed = reply.has(1) ? QVariant(int(reply.byte(1) >> 4)) : QVariant();
        const QVariant typeGreen = reply.has(1) ? QVariant(int(reply.byte(1) & 0x0F)) : QVariant();
        const QVariant typeReceiver = reply.has(6) ? QVariant(int(reply.byte(6) & 0x01)) : QVariant();
        emit receivedDeviceSettingsTarlo(groupId, reply.byteIf(2), typeRed, typeGreen, typeReceiver);
    } else if (device == PENNET) {
        emit receivedDeviceSettingsPennetRadio(groupId);
    }
}

void BTDevices::receiveLineSettings(const BTDeviceReply &reply)
{
    const QString device = selectedDevice();
    if (device == MIRVEL) {
        const int deadTime = reply.has(2, 2) ? int(reply.word(2)) : 0;
        emit receivedLineSettings(0, false, deadTime, isOneOrFalse(reply, 0));
    } else if (device == TARLO) {
        for (int line = 0; line < 2; ++line) {
            const bool normallyOpen = !reply.has(line) || reply.byte(line) == 0;
            const int deadTimeByte = 4 + 2 * line;
            const int deadTime = reply.has(deadTimeByte, 2) ? int(reply.word(deadTimeByte)) : 0;
            emit receivedLineSettings(line, normallyOpen, deadTime, false);
        }
    } else if (device == PENNET) {
        for (int line = 0; line < PENNET_LINES; ++line) {
            if (reply.has(line))
                emit receivedLineSettings(line, reply.byte(line) == 0, 0, false);
        }
    }
}

void BTDevices::receiveGPSInfo(const BTDeviceReply &reply)
{
    // The time zone is a signed byte, as sendSetGPSTimeZone sends it.
    const QVariant timeZone = reply.has(3) ? QVariant(int(qint8(reply.byte(3)))) : QVariant();
    emit receivedGPSInfo(reply.byteIf(0), reply.byteIf(1), reply.byteIf(2), timeZone, reply.isOneIf(4),
                         reply.isOneIf(5), reply.byteIf(6));
}

void BTDevices::receiveOrlemTrackingSettings(const BTDeviceReply &reply)
{
    if (ORLEM_MODELS.contains(selectedDeviceModel()))
        emit receivedOrlemTrackingSettingsOmbrel(reply.byteIf(0));
}

void BTDevices::receivePHTCBRD(const BTDeviceReply &reply)
{
    if (reply.has(0))
        emit receivedPHTCBRD(int(reply.byte(0)));
}

void BTDevices::receivePIN(const BTDeviceReply &reply)
{
    // Bytes 12 to 15, announced by the mask bits of bytes 12 to 15.
    if (reply.has(12, 4))
        emit receivedPIN(int(qint32(reply.dword(12))));
}

void BTDevices::receiveSyncInformation(const BTDeviceReply &reply)
{
    const QVariant diffTime = reply.has(1, 8) ? QVariant(qint64(reply.qword(1))) : QVariant();
    emit receiveBTSyncInformation(reply.byteIf(0), diffTime, reply.byteIf(9));
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
