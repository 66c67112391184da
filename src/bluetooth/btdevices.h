#pragma once
// The commands of the maker's radio and Bluetooth timing devices (kinds
// "MRV", "TLR", "PNR") and the decoding of their replies. Each command method
// builds one frame (BTDeviceFrame) and hands it to the send, which by default
// is Serial::sendBTDeviceCommand; each reply line the serial reader hands to
// parseData is read (BTDeviceReply) and raised as one reply signal. Nothing
// matches a reply to a request: a reply is read with the selected device as
// it is when the reply arrives.
//
// A value outside its data field (a byte beyond 0-255, a line beyond 0-31,
// a time zone beyond -128-127, ...) is refused: nothing is sent and a
// warning is logged. The PIN is never logged.
//
// Thread rules: the command methods run on the caller's thread (the pages on
// the GUI thread, the bib number on a program worker's); parseData runs on
// the serial reader's thread and raises the reply signals there, so the
// pages get them queued. The three properties and the send are guarded by
// one mutex, never held across a send or a signal.

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class BTDeviceFrame;
class BTDeviceReply;

class BTDevices : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString selectedDevice READ selectedDevice WRITE setSelectedDevice NOTIFY selectedDeviceChanged)
    Q_PROPERTY(QString selectedDeviceModel READ selectedDeviceModel WRITE setSelectedDeviceModel NOTIFY
                   selectedDeviceModelChanged)
    Q_PROPERTY(QString selectedDeviceAddress READ selectedDeviceAddress WRITE setSelectedDeviceAddress NOTIFY
                   selectedDeviceAddressChanged)

public:
    // The frame, the device-name filter and the device address.
    using Send = std::function<void(const QByteArray &frame, const QString &nameFilter, const QString &address)>;

    explicit BTDevices(QObject *parent = nullptr);
    ~BTDevices() override;

    QString selectedDevice() const;
    void setSelectedDevice(const QString &value);
    QString selectedDeviceModel() const;
    void setSelectedDeviceModel(const QString &value);
    QString selectedDeviceAddress() const;
    void setSelectedDeviceAddress(const QString &value);

    // In place of the application's Serial (a test captures the frames);
    // an empty one restores it.
    void setSend(Send send);

    // A reply line, "!" through CR: true when its code is one of the reply
    // codes (whether or not a signal was raised), false otherwise or when it
    // could not be read.
    bool parseData(const QByteArray &line);
    // An error reply ("0001"): logs the refused command and the error, shows
    // "Error to send command"; false for any other code.
    bool receiveError(const QByteArray &line);

    // Queries: the code alone.
    Q_INVOKABLE void sendGetHwInfo();
    Q_INVOKABLE void sendGetBatteryInfo();
    Q_INVOKABLE void sendGetRadioSettings();
    Q_INVOKABLE void sendGetDeviceSettings();
    // deviceType begins with "TLR", "MRV" or "PNR"; for another the command
    // goes without a field.
    Q_INVOKABLE void sendSetOrangeLed(const QString &deviceType, int ms = 2000);
    Q_INVOKABLE void sendSetBuzzerMode(bool buzzerMode);
    Q_INVOKABLE void sendGetLinesSettings();
    Q_INVOKABLE void sendGetGPSInfo();
    Q_INVOKABLE void sendGetOrlemTrackingSettings();
    Q_INVOKABLE void sendGetPHTCBRD();
    Q_INVOKABLE void sendGetPIN();
    Q_INVOKABLE void sendSetRadioFrequency(int radioFrequency);
    Q_INVOKABLE void sendSetRadioTxPackets(int txPackets);
    Q_INVOKABLE void sendSetRadioIsEnabled500mW(bool isEnabled500mW);
    Q_INVOKABLE void sendSetRadioLBT(bool lbt);
    Q_INVOKABLE void sendSetRadioGroupId(int groupId);
    Q_INVOKABLE void sendSetRadioDeviceMode(int deviceMode);
    Q_INVOKABLE void sendSetRadioDeviceStatusTxMRV(int deviceStatusTx);
    Q_INVOKABLE void sendSetRadioDeviceEventTxMRV(int deviceEventTx);
    // Each 0-15.
    Q_INVOKABLE void sendSetRadioTypeTLR(int typeRed, int typeGreen);
    Q_INVOKABLE void sendSetRadioTypeMRV(int type);
    Q_INVOKABLE void sendSetTypeReceiver(int typeReceiver);
    Q_INVOKABLE void sendSetPennetAddress(int address);
    // lineNumber 0-31.
    Q_INVOKABLE void sendSetLineSettings(int lineNumber, bool isNormallyOpen);
    Q_INVOKABLE void sendSetDeadTimeTLR(int deadTime1, int deadTime2);
    Q_INVOKABLE void sendSetDeadTimeMRV(int deadTime);
    Q_INVOKABLE void sendSetIsMonostableMRV(bool isMonostable);
    // A BTDevicesEnum::BTDevicesGPSSyncMode.
    Q_INVOKABLE void sendSetGPSSyncMode(int syncMode);
    // A signed byte, -128 to 127.
    Q_INVOKABLE void sendSetGPSTimeZone(int timeZone);
    // To every Tarlo device; 1000 and above go as 0.
    Q_INVOKABLE void sendSetBibNumber(uint bibNumber);
    // A Vek3Enum::OrlemTrigger.
    Q_INVOKABLE void sendSetOrlemTrigger(int orlemTrigger);
    Q_INVOKABLE void sendSetPHTCBRD(int irMode);
    Q_INVOKABLE void sendSetExtPowerMode(bool onMode, bool offMode);
    // 32 bits.
    Q_INVOKABLE void sendSetPIN(int pin);

signals:
    void selectedDeviceChanged();
    void selectedDeviceModelChanged();
    void selectedDeviceAddressChanged();
    // Each text empty when the reply leaves it out.
    void receivedHwInfo(QString serialNumber, QString versionNumber, QString productType);
    void receivedBatteryInfo(QVariant batteryPerc, QVariant isConnectedPowerSupply, QVariant extPowerOnMode,
                             QVariant extPowerOffMode);
    void receivedRadioSettings(QVariant radioFrequency, QVariant radioMode, QVariant txPackets, QVariant lbt,
                               QVariant isEnabled500mW, QVariant isRadioEnabled);
    void receivedDeviceSettingsTarlo(QVariant groupId, QVariant mode, QVariant typeRed, QVariant typeGreen,
                                     QVariant typeReceiver);
    void receivedDeviceSettingsMirvel(QVariant groupId, QVariant type, QVariant mode, QVariant statusTx,
                                      QVariant eventTx, QVariant buzzerMode);
    void receivedOrlemTrackingSettingsOmbrel(QVariant orlemTrigger);
    void receivedDeviceSettingsPennetRadio(QVariant address);
    void receivedLineSettings(int lineNumber, bool isNormallyOpen, int deadTime, bool isMonostable);
    void receivedPHTCBRD(int irMode);
    void receivedPIN(int pin);
    // timeZone as a signed byte.
    void receivedGPSInfo(QVariant status, QVariant syncStatus, QVariant syncMode, QVariant timeZone,
                         QVariant validPosition, QVariant validTime, QVariant numberOfSatellites);
    void receiveBTSyncInformation(QVariant syncMode, QVariant diffTime, QVariant status);
    void receivedSetPINOk();

private:
    // Hands a frame to the send: to the selected device, or with a name
    // filter to every device it matches.
    void send(const QByteArray &frame, const QString &nameFilter = QString());
    void sendQuery(const char *code);
    // One field of a set command; refused (logged under the method's name)
    // when the value does not fit.
    void sendField(const char *method, const char *code, int firstByte, int byteCount, qint64 value);
    void sendSet(const char *method, const BTDeviceFrame &frame, bool fits);

    // The reply handlers, by code; each only reads and raises.
    void receiveHwInfo(const BTDeviceReply &reply);
    void receiveBatteryInfo(const BTDeviceReply &reply);
    void receiveRadioSettings(const BTDeviceReply &reply);
    void receiveDeviceSettings(const BTDeviceReply &reply);
    void receiveLineSettings(const BTDeviceReply &reply);
    void receiveGPSInfo(const BTDeviceReply &reply);
    void receiveOrlemTrackingSettings(const BTDeviceReply &reply);
    void receivePHTCBRD(const BTDeviceReply &reply);
    void receivePIN(const BTDeviceReply &reply);
    void receiveSyncInformation(const BTDeviceReply &reply);

    mutable QMutex m_mutex;
    QString m_selectedDevice;
    QString m_selectedDeviceModel;
    QString m_selectedDeviceAddress;
    Send m_send;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
