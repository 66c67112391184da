// The command frames of the Bluetooth devices, as they reach the send: the
// query and set frames byte for byte (mask and checksum worked out here from
// the frame format), the destinations, the refusal of values outside their
// fields, the three properties and the meta-object the pages call through.

#include "btdevicescapture.h"
#include "testmain.h"

#include <QMetaMethod>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

using namespace Wenlo::Vek3::UI;
using namespace BTDevicesTest;

namespace {

using Command = std::function<void(BTDevices &)>;

// A set frame of 84 bytes: length "0054", code, mask, data, checksum, CR.
QByteArray setFrame(const char *code, const char *mask, const QMap<int, QByteArray> &digitsAtByte)
{
    // 0x54 is 84: "$" 1, length 4, code 4, mask 8, data 64, checksum 2 and CR 1. The checksum is
    // taken over everything before it, the "$" included.
    const QByteArray body = QByteArray("$0054") + code + mask + dataBlock(digitsAtByte);
    return body + checksum(body) + '\r';
}

} // namespace

// Lets QTest store a command in a data column and QFETCH read it back. It has to stand at global
// scope and before the first addColumn<Command>.
Q_DECLARE_METATYPE(Command)

class TestBTDevicesFrames : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a test with its rows by name: the slot with the suffix "_data" runs first and
    // fills the table.
    void frames_data();
    void frames();
    void destinations();
    void refusedValuesSendNothing_data();
    void refusedValuesSendNothing();
    void propertiesNotifyOnChangeOnly();
    void metaObjectOrder();
};

void TestBTDevicesFrames::frames_data()
{
    // QFETCH finds a column by this name and needs the same type, and the rows below must stream
    // their values in this order.
    QTest::addColumn<QString>("model");
    QTest::addColumn<Command>("command");
    QTest::addColumn<QByteArray>("frame");

    // Queries: worked out by hand ("$000C0009" sums to 0x1C0).
    QTest::newRow("hardware query") << QString() << Command([](BTDevices &d) { d.sendGetHwInfo(); })
                                    << QByteArray("$000C0009C0\r");
    // A kind that is not known has no place for the time in the data block, so the 2000 is dropped
    // and the short frame goes out: code 2005 without mask or data, 0x0C = 12 bytes long. The
    // bytes before the checksum sum to 0x1BE, which leaves BE.
    QTest::newRow("orange LED of an unknown kind")
        << QString() << Command([](BTDevices &d) { d.sendSetOrangeLed(QStringLiteral("XYZ1"), 2000); })
        << QByteArray("$000C2005BE\r");
    // The kind is matched with its case, so "tlr1" counts as unknown and gives the same short
    // frame.
    QTest::newRow("orange LED of a lower-case kind")
        << QString() << Command([](BTDevices &d) { d.sendSetOrangeLed(QStringLiteral("tlr1")); })
        << QByteArray("$000C2005BE\r");
    // The PIN is asked for with code 200A but set with 200B.
    const QByteArray pinQuery = "$000C200A";
    QTest::newRow("PIN query") << QString() << Command([](BTDevices &d) { d.sendGetPIN(); })
                               << pinQuery + checksum(pinQuery) + '\r';

    // Set commands.
    QTest::newRow("bib 999") << QString() << Command([](BTDevices &d) { d.sendSetBibNumber(999); })
                             << setFrame("2013", "C0000000", {{0, "03E7"}});
    // 999 is the largest number sent as it is. A larger one is not refused but replaced by 0, and
    // the mask C0000000 still marks both bytes, so the device does receive a 0.
    QTest::newRow("bib 1000 goes as 0") << QString() << Command([](BTDevices &d) { d.sendSetBibNumber(1000); })
                                        << setFrame("2013", "C0000000", {});
    // Only this exact model takes the LBT flag in byte 2; the two rows below show that a longer
    // name and the bare "MRV" use byte 3.
    QTest::newRow("LBT of MRV004") << QStringLiteral("MRV004") << Command([](BTDevices &d) { d.sendSetRadioLBT(true); })
                                   << setFrame("2001", "20000000", {{2, "01"}});
    QTest::newRow("LBT of MRV0045") << QStringLiteral("MRV0045")
                                    << Command([](BTDevices &d) { d.sendSetRadioLBT(true); })
                                    << setFrame("2001", "10000000", {{3, "01"}});
    QTest::newRow("LBT of MRV") << QStringLiteral("MRV") << Command([](BTDevices &d) { d.sendSetRadioLBT(true); })
                                << setFrame("2001", "10000000", {{3, "01"}});
    // The mask still marks byte 3 although its value is zero. That is how "off" differs from a
    // byte that is not being set.
    QTest::newRow("LBT off") << QStringLiteral("MRV") << Command([](BTDevices &d) { d.sendSetRadioLBT(false); })
                             << setFrame("2001", "10000000", {});
    QTest::newRow("line 3 normally closed")
        << QString() << Command([](BTDevices &d) { d.sendSetLineSettings(3, false); })
        << setFrame("2009", "10000000", {{3, "01"}});
    QTest::newRow("line 3 normally open") << QString()
                                          << Command([](BTDevices &d) { d.sendSetLineSettings(3, true); })
                                          << setFrame("2009", "10000000", {});
    // The last line that fits: the lowest bit of the mask and the last of the 32 data bytes.
    QTest::newRow("line 31") << QString() << Command([](BTDevices &d) { d.sendSetLineSettings(31, false); })
                             << setFrame("2009", "00000001", {{31, "01"}});
    // The kind decides where the two bytes of the time go: bytes 8 and 9 for TLR, 6 and 7 for MRV,
    // 1 and 2 for PNR. 2000 is 0x07D0, high byte first.
    QTest::newRow("orange LED TLR1") << QString()
                                     << Command([](BTDevices &d) { d.sendSetOrangeLed(QStringLiteral("TLR1"), 2000); })
                                     << setFrame("2005", "00C00000", {{8, "07D0"}});
    // Called without a time, the command sends 2000. "MRV002" is recognised by the letters it
    // begins with.
    QTest::newRow("orange LED MRV, default time")
        << QString() << Command([](BTDevices &d) { d.sendSetOrangeLed(QStringLiteral("MRV002")); })
        << setFrame("2005", "03000000", {{6, "07D0"}});
    // 65535 fills both bytes and is the largest time; one more is refused, as the refusal rows
    // show.
    QTest::newRow("orange LED PNR") << QString()
                                    << Command([](BTDevices &d) { d.sendSetOrangeLed(QStringLiteral("PNR"), 65535); })
                                    << setFrame("2005", "60000000", {{1, "FFFF"}});
    // Four bytes from byte 1 on, so the mask has bits 1 to 4 set: 0111 1000, or 78.
    QTest::newRow("PIN") << QString() << Command([](BTDevices &d) { d.sendSetPIN(0x12345678); })
                         << setFrame("200B", "78000000", {{1, "12345678"}});
    // No range check applies to the PIN: a negative number goes out as its 32-bit two's
    // complement.
    QTest::newRow("negative PIN, all 32 bits") << QString() << Command([](BTDevices &d) { d.sendSetPIN(-2); })
                                               << setFrame("200B", "78000000", {{1, "FFFFFFFE"}});
    // Both types share byte 1, red in the high digit and green in the low one: 3 and 12 become 3C.
    // Hence the limit of 15 for each.
    QTest::newRow("Tarlo types") << QString() << Command([](BTDevices &d) { d.sendSetRadioTypeTLR(3, 12); })
                                 << setFrame("2005", "40000000", {{1, "3C"}});
    // Two 16-bit values side by side, the first in bytes 2 and 3, the second in 4 and 5; 1000 is
    // 0x03E8.
    QTest::newRow("Tarlo dead times") << QString()
                                      << Command([](BTDevices &d) { d.sendSetDeadTimeTLR(1000, 65535); })
                                      << setFrame("2009", "3C000000", {{2, "03E8"}, {4, "FFFF"}});
    QTest::newRow("Mirvel dead time") << QString() << Command([](BTDevices &d) { d.sendSetDeadTimeMRV(300); })
                                      << setFrame("2009", "60000000", {{1, "012C"}});
    // The zone is a signed byte, so -2 becomes FE.
    QTest::newRow("negative time zone") << QString() << Command([](BTDevices &d) { d.sendSetGPSTimeZone(-2); })
                                        << setFrame("201B", "40000000", {{1, "FE"}});
    // The mask 18000000 marks bytes 3 and 4, one for each argument. The second is false and is
    // therefore marked but zero.
    QTest::newRow("external power") << QString()
                                    << Command([](BTDevices &d) { d.sendSetExtPowerMode(true, false); })
                                    << setFrame("2007", "18000000", {{3, "01"}});
    QTest::newRow("radio frequency 255") << QString()
                                         << Command([](BTDevices &d) { d.sendSetRadioFrequency(255); })
                                         << setFrame("2001", "80000000", {{0, "FF"}});
    QTest::newRow("receiver type") << QString() << Command([](BTDevices &d) { d.sendSetTypeReceiver(1); })
                                   << setFrame("2005", "02000000", {{6, "01"}});
    QTest::newRow("buzzer") << QString() << Command([](BTDevices &d) { d.sendSetBuzzerMode(true); })
                            << setFrame("2005", "00800000", {{8, "01"}});
    QTest::newRow("Orlem trigger") << QString() << Command([](BTDevices &d) { d.sendSetOrlemTrigger(4); })
                                   << setFrame("200F", "80000000", {{0, "04"}});
}

void TestBTDevicesFrames::frames()
{
    QFETCH(QString, model);
    QFETCH(Command, command);
    QFETCH(QByteArray, frame);

    BTDevices devices;
    // Has to be set before the command runs, as the LBT rows depend on it.
    devices.setSelectedDeviceModel(model);
    FrameCapture capture(devices);
    command(devices);
    const QByteArrayList sent = capture.takeFrames();
    // Checked before first() is used, which needs a list that is not empty. It also catches a
    // command that sends twice.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first(), frame);
    // The length field counts the whole frame.
    QCOMPARE(sent.first().mid(1, 4).toInt(nullptr, 16), sent.first().size());
}

void TestBTDevicesFrames::destinations()
{
    // Only the address is set, with no kind or model, so the destinations checked here follow from
    // the address and the command alone.
    BTDevices devices;
    devices.setSelectedDeviceAddress(QStringLiteral("00:11:22:33:44:55"));
    FrameCapture capture(devices);
    devices.sendGetBatteryInfo();
    devices.sendSetRadioGroupId(7);
    // Goes to devices by the name filter "TLR" even though an address is selected.
    devices.sendSetBibNumber(12);
    QCOMPARE(capture.frames().size(), 3);
    // The selected device's address, no filter; the bib number to every Tarlo.
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(capture.frames().at(i).address, QStringLiteral("00:11:22:33:44:55"));
        QVERIFY(capture.frames().at(i).nameFilter.isEmpty());
    }
    // Filter and address exclude each other: a frame that carries the one leaves the other empty.
    QCOMPARE(capture.frames().at(2).nameFilter, QStringLiteral("TLR"));
    QVERIFY(capture.frames().at(2).address.isEmpty());
}

void TestBTDevicesFrames::refusedValuesSendNothing_data()
{
    QTest::addColumn<Command>("command");
    // The command's name as it must appear in the warning.
    QTest::addColumn<QString>("method");

    // The mask has 32 bits, so lines run from 0 to 31; this row and the next lie just outside.
    QTest::newRow("line 32") << Command([](BTDevices &d) { d.sendSetLineSettings(32, false); })
                             << QStringLiteral("sendSetLineSettings");
    QTest::newRow("line -1") << Command([](BTDevices &d) { d.sendSetLineSettings(-1, true); })
                             << QStringLiteral("sendSetLineSettings");
    // One data byte holds 0 to 255. The frames test sends 255, so the two tests together fix the
    // limit.
    QTest::newRow("byte 256") << Command([](BTDevices &d) { d.sendSetRadioFrequency(256); })
                              << QStringLiteral("sendSetRadioFrequency");
    QTest::newRow("negative byte") << Command([](BTDevices &d) { d.sendSetRadioGroupId(-1); })
                                   << QStringLiteral("sendSetRadioGroupId");
    // Red has only four bits of the shared byte; 16 would spill out of its digit.
    QTest::newRow("red type 16") << Command([](BTDevices &d) { d.sendSetRadioTypeTLR(16, 0); })
                                 << QStringLiteral("sendSetRadioTypeTLR");
    QTest::newRow("green type -1") << Command([](BTDevices &d) { d.sendSetRadioTypeTLR(0, -1); })
                                   << QStringLiteral("sendSetRadioTypeTLR");
    QTest::newRow("dead time 65536") << Command([](BTDevices &d) { d.sendSetDeadTimeMRV(65536); })
                                     << QStringLiteral("sendSetDeadTimeMRV");
    // The first value is good and the second is not: the whole command is refused and no
    // half-filled frame is sent.
    QTest::newRow("second dead time 65536") << Command([](BTDevices &d) { d.sendSetDeadTimeTLR(1, 65536); })
                                            << QStringLiteral("sendSetDeadTimeTLR");
    // A signed byte ends at 127 and, for the row below, at -128.
    QTest::newRow("time zone 128") << Command([](BTDevices &d) { d.sendSetGPSTimeZone(128); })
                                   << QStringLiteral("sendSetGPSTimeZone");
    QTest::newRow("time zone -129") << Command([](BTDevices &d) { d.sendSetGPSTimeZone(-129); })
                                    << QStringLiteral("sendSetGPSTimeZone");
    QTest::newRow("orange LED 65536 ms")
        << Command([](BTDevices &d) { d.sendSetOrangeLed(QStringLiteral("TLR"), 65536); })
        << QStringLiteral("sendSetOrangeLed");
}

void TestBTDevicesFrames::refusedValuesSendNothing()
{
    QFETCH(Command, command);
    QFETCH(QString, method);

    BTDevices devices;
    FrameCapture capture(devices);
    // Has to be announced before the command runs. Qt Test also fails the test when the message
    // does not come, so a command that refuses silently is caught as well.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(method) + ".*refused"));
    command(devices);
    QCOMPARE(capture.takeFrames(), QByteArrayList());
}

void TestBTDevicesFrames::propertiesNotifyOnChangeOnly()
{
    BTDevices devices;
    QSignalSpy device(&devices, &BTDevices::selectedDeviceChanged);
    QSignalSpy model(&devices, &BTDevices::selectedDeviceModelChanged);
    QSignalSpy address(&devices, &BTDevices::selectedDeviceAddressChanged);
    // The second round sets the same values again and must not raise a signal, which is why each
    // count below is 1 and not 2.
    for (int round = 0; round < 2; ++round) {
        // Set by name, as QML does it. setProperty() returns false when the class declares no such
        // property or the value does not convert.
        QVERIFY(devices.setProperty("selectedDevice", QStringLiteral("TLR")));
        QVERIFY(devices.setProperty("selectedDeviceModel", QStringLiteral("TLR1")));
        QVERIFY(devices.setProperty("selectedDeviceAddress", QStringLiteral("AA")));
    }
    QCOMPARE(device.count(), 1);
    QCOMPARE(model.count(), 1);
    QCOMPARE(address.count(), 1);
    QCOMPARE(devices.property("selectedDevice").toString(), QStringLiteral("TLR"));
    QCOMPARE(devices.property("selectedDeviceModel").toString(), QStringLiteral("TLR1"));
    QCOMPARE(devices.property("selectedDeviceAddress").toString(), QStringLiteral("AA"));
}

void TestBTDevicesFrames::metaObjectOrder()
{
    // moc numbers signals and methods in the order of their declaration, so these lists follow the
    // class. A new, moved or renamed member has to be entered here at its own place.
    const QByteArrayList signalNames = {
        "selectedDeviceChanged",       "selectedDeviceModelChanged",
        "selectedDeviceAddressChanged", "receivedHwInfo",
        "receivedBatteryInfo",          "receivedRadioSettings",
        "receivedDeviceSettingsTarlo",  "receivedDeviceSettingsMirvel",
        "receivedOrlemTrackingSettingsOmbrel", "receivedDeviceSettingsPennetRadio",
        "receivedLineSettings",         "receivedPHTCBRD",
        "receivedPIN",                  "receivedGPSInfo",
        "receiveBTSyncInformation",     "receivedSetPINOk"};
    // The orange LED comes twice: with its time and with the default one.
    const QByteArrayList methodSignatures = {
        "sendGetHwInfo()", "sendGetBatteryInfo()", "sendGetRadioSettings()", "sendGetDeviceSettings()",
        "sendSetOrangeLed(QString,int)", "sendSetOrangeLed(QString)", "sendSetBuzzerMode(bool)",
        "sendGetLinesSettings()", "sendGetGPSInfo()", "sendGetOrlemTrackingSettings()", "sendGetPHTCBRD()",
        "sendGetPIN()", "sendSetRadioFrequency(int)", "sendSetRadioTxPackets(int)",
        "sendSetRadioIsEnabled500mW(bool)", "sendSetRadioLBT(bool)", "sendSetRadioGroupId(int)",
        "sendSetRadioDeviceMode(int)", "sendSetRadioDeviceStatusTxMRV(int)", "sendSetRadioDeviceEventTxMRV(int)",
        "sendSetRadioTypeTLR(int,int)", "sendSetRadioTypeMRV(int)", "sendSetTypeReceiver(int)",
        "sendSetPennetAddress(int)", "sendSetLineSettings(int,bool)", "sendSetDeadTimeTLR(int,int)",
        "sendSetDeadTimeMRV(int)", "sendSetIsMonostableMRV(bool)", "sendSetGPSSyncMode(int)",
        "sendSetGPSTimeZone(int)", "sendSetBibNumber(uint)", "sendSetOrlemTrigger(int)", "sendSetPHTCBRD(int)",
        "sendSetExtPowerMode(bool,bool)", "sendSetPIN(int)"};

    const QMetaObject &meta = BTDevices::staticMetaObject;
    QByteArrayList signalsFound;
    QByteArrayList methodsFound;
    // Starting at methodOffset() leaves out what BTDevices inherits, such as destroyed() and
    // deleteLater() of QObject.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        if (method.methodType() == QMetaMethod::Signal) {
            // Signals come before the other methods in the meta-object. One that turns up after a
            // method fails here, with its signature as the message.
            QVERIFY2(methodsFound.isEmpty(), method.methodSignature().constData());
            signalsFound << method.name();
        } else {
            // Method is the type of an invokable function; a command declared as a slot would fail
            // here.
            QCOMPARE(method.methodType(), QMetaMethod::Method);
            // Methods are kept with their parameters, since a default argument gives a second
            // entry under the same name; signals are compared by name alone.
            methodsFound << method.methodSignature();
        }
    }
    QCOMPARE(signalsFound, signalNames);
    QCOMPARE(methodsFound, methodSignatures);

    // Each property with its notify signal.
    for (const char *name : {"selectedDevice", "selectedDeviceModel", "selectedDeviceAddress"}) {
        // For an unknown name the index is -1 and the property comes back invalid. It is then not
        // writable, so the next check reports it by name.
        const QMetaProperty property = meta.property(meta.indexOfProperty(name));
        QVERIFY2(property.isWritable() && property.hasNotifySignal(), name);
        // The notify signal must be named after its property: "selectedDevice" goes with
        // "selectedDeviceChanged".
        QCOMPARE(property.notifySignal().name(), QByteArray(name) + "Changed");
    }
}

// Generates the template's members for this class, as nothing else here makes use of them.
template struct DravoTest::Registration<TestBTDevicesFrames>;

#include "tst_btdevicesframes.moc"
