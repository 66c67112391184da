/*
 * Turns each device setting or question into a frame and hands it to a replaceable send function,
 * by default the application's serial link. Queries go through sendQuery and single values through
 * sendField; commands with two values fill a BTDeviceFrame themselves and pass it to sendSet. All
 * of these meet in send, which adds the selected device's address. The mutex guards the three
 * selected-device strings and the send function, and it is released before a signal is emitted or
 * a frame is sent. Select the device before sending, because address and model are read at the
 * moment of the call.
 */
#include "bluetooth/btdevices.h"

#include "app/application.h"
#include "bluetooth/btdeviceframe.h"
#include "bluetooth/btdeviceslogging.h"
#include "links/serial.h"

#include <QMutexLocker>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

const QString TARLO_DEVICES = QStringLiteral("TLR");
constexpr uint BIB_NUMBER_LIMIT = 1000;

void sendThroughSerial(const QByteArray &frame, const QString &nameFilter, const QString &address)
{
    // The local copy keeps the application alive for the length of the call. Without an
    // application or a serial link the frame is dropped without a message.
    const QSharedPointer<Application> application = applicationPointer;
    if (Serial *serial = application ? application->serial() : nullptr)
        serial->sendBTDeviceCommand(frame, nameFilter, address);
}

} // namespace

BTDevices::BTDevices(QObject *parent) : QObject(parent), m_send(sendThroughSerial) {}

BTDevices::~BTDevices() = default;

QString BTDevices::selectedDevice() const
{
    QMutexLocker lock(&m_mutex);
    return m_selectedDevice;
}

void BTDevices::setSelectedDevice(const QString &value)
{
    {
        QMutexLocker lock(&m_mutex);
        // An unchanged value emits nothing, which stops two-way bindings from looping.
        if (m_selectedDevice == value)
            return;
        m_selectedDevice = value;
    }
    // Emitted after the inner block has released the mutex, so a directly connected slot can call
    // the getter without blocking on it.
    emit selectedDeviceChanged();
}

QString BTDevices::selectedDeviceModel() const
{
    QMutexLocker lock(&m_mutex);
    return m_selectedDeviceModel;
}

void BTDevices::setSelectedDeviceModel(const QString &value)
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_selectedDeviceModel == value)
            return;
        m_selectedDeviceModel = value;
    }
    emit selectedDeviceModelChanged();
}

QString BTDevices::selectedDeviceAddress() const
{
    QMutexLocker lock(&m_mutex);
    return m_selectedDeviceAddress;
}

void BTDevices::setSelectedDeviceAddress(const QString &value)
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_selectedDeviceAddress == value)
            return;
        m_selectedDeviceAddress = value;
    }
    emit selectedDeviceAddressChanged();
}

void BTDevices::setSend(Send send)
{
    QMutexLocker lock(&m_mutex);
    // An empty function restores the serial link, so m_send can always be called.
    m_send = send ? std::move(send) : Send(sendThroughSerial);
}

void BTDevices::send(const QByteArray &frame, const QString &nameFilter)
{
    Send target;
    QString address;
    {
        // Function and address are copied together under the lock and used after it, so a slow
        // send does not hold up the getters and may itself call back into this object.
        QMutexLocker lock(&m_mutex);
        target = m_send;
        // With a name filter the address stays empty, so the frame is not tied to the selected
        // device.
        if (nameFilter.isEmpty())
            address = m_selectedDeviceAddress;
    }
    target(frame, nameFilter, address);
}

void BTDevices::sendQuery(const char *code)
{
    // Nothing waits for the reply here; the call ends when the send function returns.
    send(BTDeviceFrame::query(code));
}

void BTDevices::sendField(const char *method, const char *code, int firstByte, int byteCount, qint64 value)
{
    BTDeviceFrame frame(code);
    // sendSet takes the frame by reference, so it sees the bytes put writes, in whatever order the
    // arguments are evaluated.
    sendSet(method, frame, frame.put(firstByte, byteCount, value));
}

void BTDevices::sendSet(const char *method, const BTDeviceFrame &frame, bool fits)
{
    if (!fits) {
        // The method's name only: a value may be the PIN.
        qCWarning(lcBTDevices) << method << "refused: a value outside its field, nothing sent";
        return;
    }
    send(frame.frame());
}

// --- queries

void BTDevices::sendGetHwInfo()
{
    sendQuery("0009");
}

void BTDevices::sendGetBatteryInfo()
{
    sendQuery("2006");
}

void BTDevices::sendGetRadioSettings()
{
    sendQuery("2000");
}

void BTDevices::sendGetDeviceSettings()
{
    sendQuery("2004");
}

void BTDevices::sendGetLinesSettings()
{
    sendQuery("2008");
}

void BTDevices::sendGetGPSInfo()
{
    sendQuery("201A");
}

void BTDevices::sendGetOrlemTrackingSettings()
{
    sendQuery("200E");
}

void BTDevices::sendGetPHTCBRD()
{
    sendQuery("2002");
}

void BTDevices::sendGetPIN()
{
    sendQuery("200A");
}

// --- set commands

void BTDevices::sendSetOrangeLed(const QString &deviceType, int ms)
{
    int firstByte = -1;
    // The kind's prefix decides where the time lies. It takes two bytes, so 0 to 65535 is
    // accepted: for a "TLR" device 500 goes as 01 in byte 8 and F4 in byte 9.
    if (deviceType.startsWith(QLatin1String("TLR")))
        firstByte = 8;
    else if (deviceType.startsWith(QLatin1String("MRV")))
        firstByte = 6;
    else if (deviceType.startsWith(QLatin1String("PNR")))
        firstByte = 1;
    if (firstByte < 0) {
        // A kind the command has no field for: the code alone.
        sendQuery("2005");
        return;
    }
    sendField("sendSetOrangeLed", "2005", firstByte, 2, ms);
}

void BTDevices::sendSetBuzzerMode(bool buzzerMode)
{
    // Many settings share code 2005; the mask announces just the byte written by this call.
    sendField("sendSetBuzzerMode", "2005", 8, 1, buzzerMode ? 1 : 0);
}

void BTDevices::sendSetRadioFrequency(int radioFrequency)
{
    sendField("sendSetRadioFrequency", "2001", 0, 1, radioFrequency);
}

void BTDevices::sendSetRadioTxPackets(int txPackets)
{
    sendField("sendSetRadioTxPackets", "2001", 1, 1, txPackets);
}

void BTDevices::sendSetRadioIsEnabled500mW(bool isEnabled500mW)
{
    sendField("sendSetRadioIsEnabled500mW", "2001", 2, 1, isEnabled500mW ? 1 : 0);
}

void BTDevices::sendSetRadioLBT(bool lbt)
{
    // This one model keeps the setting one byte earlier.
    const int firstByte = selectedDeviceModel() == QLatin1String("MRV004") ? 2 : 3;
    // selectedDeviceModel takes and releases the mutex by itself, before send locks it again.
    sendField("sendSetRadioLBT", "2001", firstByte, 1, lbt ? 1 : 0);
}

void BTDevices::sendSetRadioGroupId(int groupId)
{
    sendField("sendSetRadioGroupId", "2005", 0, 1, groupId);
}

void BTDevices::sendSetRadioDeviceMode(int deviceMode)
{
    sendField("sendSetRadioDeviceMode", "2005", 2, 1, deviceMode);
}

void BTDevices::sendSetRadioDeviceStatusTxMRV(int deviceStatusTx)
{
    sendField("sendSetRadioDeviceStatusTxMRV", "2005", 3, 1, deviceStatusTx);
}

void BTDevices::sendSetRadioDeviceEventTxMRV(int deviceEventTx)
{
    sendField("sendSetRadioDeviceEventTxMRV", "2005", 4, 1, deviceEventTx);
}

void BTDevices::sendSetRadioTypeTLR(int typeRed, int typeGreen)
{
    // Both types share one byte, red in the upper four bits: 2 and 5 give 2 * 16 + 5 = 37, hex 25.
    // Each is checked alone, because 1 and 20 would give 36, a valid byte that reads as 2 and 4.
    // The -1 makes put refuse the value.
    const bool fits = typeRed >= 0 && typeRed <= 15 && typeGreen >= 0 && typeGreen <= 15;
    sendField("sendSetRadioTypeTLR", "2005", 1, 1, fits ? typeRed * 16 + typeGreen : -1);
}

void BTDevices::sendSetRadioTypeMRV(int type)
{
    sendField("sendSetRadioTypeMRV", "2005", 1, 1, type);
}

void BTDevices::sendSetTypeReceiver(int typeReceiver)
{
    sendField("sendSetTypeReceiver", "2005", 6, 1, typeReceiver);
}

void BTDevices::sendSetPennetAddress(int address)
{
    // The same frame as sendSetRadioGroupId makes for that number; only the name in the refusal
    // warning differs.
    sendField("sendSetPennetAddress", "2005", 0, 1, address);
}

// The line number is itself the byte index, counted from 0, and a negative one is refused. The
// flag is inverted on the wire: normally open goes as 0.
void BTDevices::sendSetLineSettings(int lineNumber, bool isNormallyOpen)
{
    // A line beyond 31 has no byte of the data block (and no mask bit).
    sendField("sendSetLineSettings", "2009", lineNumber, 1, isNormallyOpen ? 0 : 1);
}

void BTDevices::sendSetDeadTimeTLR(int deadTime1, int deadTime2)
{
    BTDeviceFrame frame("2009");
    // If the first time is refused the second is not put at all; sendSet then drops the whole
    // frame, so one time never goes out without the other.
    const bool fits = frame.put(2, 2, deadTime1) && frame.put(4, 2, deadTime2);
    sendSet("sendSetDeadTimeTLR", frame, fits);
}

void BTDevices::sendSetDeadTimeMRV(int deadTime)
{
    sendField("sendSetDeadTimeMRV", "2009", 1, 2, deadTime);
}

void BTDevices::sendSetIsMonostableMRV(bool isMonostable)
{
    sendField("sendSetIsMonostableMRV", "2009", 0, 1, isMonostable ? 1 : 0);
}

void BTDevices::sendSetGPSSyncMode(int syncMode)
{
    sendField("sendSetGPSSyncMode", "201B", 0, 1, syncMode);
}

void BTDevices::sendSetGPSTimeZone(int timeZone)
{
    // A negative zone goes as two's complement: -3 becomes 253, hex FD. The range check has to
    // precede the casts, which would otherwise let 200 through as the byte for -56.
    const bool fits = timeZone >= -128 && timeZone <= 127;
    sendField("sendSetGPSTimeZone", "201B", 1, 1, fits ? qint64(quint8(qint8(timeZone))) : -1);
}

void BTDevices::sendSetBibNumber(uint bibNumber)
{
    BTDeviceFrame frame("2013");
    // A number of 1000 or more is sent as 0 and not refused. The largest value left, 999, is hex
    // 03E7 and fits two bytes, so the result of put needs no check.
    frame.put(0, 2, bibNumber < BIB_NUMBER_LIMIT ? bibNumber : 0);
    // Addressed by name filter and not to the selected device, unlike the other commands.
    send(frame.frame(), TARLO_DEVICES);
}

void BTDevices::sendSetOrlemTrigger(int orlemTrigger)
{
    sendField("sendSetOrlemTrigger", "200F", 0, 1, orlemTrigger);
}

void BTDevices::sendSetPHTCBRD(int irMode)
{
    sendField("sendSetPHTCBRD", "2003", 0, 1, irMode);
}

void BTDevices::sendSetExtPowerMode(bool onMode, bool offMode)
{
    BTDeviceFrame frame("2007");
    const bool fits = frame.put(3, 1, onMode ? 1 : 0) && frame.put(4, 1, offMode ? 1 : 0);
    sendSet("sendSetExtPowerMode", frame, fits);
}

// The cast to quint32 keeps a negative number from being refused by put: -1 becomes FFFFFFFF,
// which just fills bytes 1 to 4.
void BTDevices::sendSetPIN(int pin)
{
    // Any int: the device reads the 32 bits back as signed.
    sendField("sendSetPIN", "200B", 1, 4, qint64(quint32(pin)));
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
