// Every schema file is found in the generated pool under its bare name, with
// its package, its top-level contents and its imports, and declares its
// messages, enums and fields in the order its peers rely on.

#include "testmain.h"

#include <google/protobuf/descriptor.h>

#include <QStringList>
#include <QtTest>

using google::protobuf::DescriptorPool;
using google::protobuf::FileDescriptor;

namespace {

// Looks up schema descriptors by name in protobuf's generated pool and compares them with tables
// of expected values. Four pairs of data and test functions check files, the position of messages,
// the declared order of fields, and enums. The files and messageOrder tests start from a file name
// and come through this lookup, which gives null for an unknown name; the other two ask the pool
// for a full type name. The tables and the schemas must be changed together.
const FileDescriptor *findFile(const QString &name)
{
    return DescriptorPool::generated_pool()->FindFileByName(name.toStdString());
}

} // namespace

// Qt Test pairs each function with the one of the same name ending in _data and runs it once per
// row, so a wrong schema shows up under its row name.
class TestProtoPool : public QObject
{
    Q_OBJECT

private slots:
    void files_data();
    void files();
    void messageOrder_data();
    void messageOrder();
    void fieldOrder_data();
    void fieldOrder();
    void enums_data();
    void enums();
};

// The package is written out because it does not follow from the file name:
// proto_updater_hv3.proto belongs to hv3.proto.updater, while the other rows have packages under
// wenlo.proto.
void TestProtoPool::files_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("package");
    // Counts of top-level types only. The intf row therefore expects 0 enums, although enums_data
    // finds DataBits nested in CfgIfSerial.
    QTest::addColumn<int>("messages");
    QTest::addColumn<int>("enums");
    QTest::addColumn<QStringList>("imports");

    const QStringList none;
    // The expected import of the five connd schemas; the other rows expect an empty list.
    const QStringList common{QStringLiteral("proto_common.proto")};
    QTest::newRow("common") << "proto_common.proto" << "wenlo.proto.common" << 2 << 0 << none;
    QTest::newRow("powerd") << "proto_powerd.proto" << "wenlo.proto.powerd" << 11 << 2 << none;
    QTest::newRow("timingd") << "proto_timingd.proto" << "wenlo.proto.timingd" << 46 << 15 << none;
    QTest::newRow("printerd") << "proto_printerd.proto" << "wenlo.proto.printerd" << 9 << 1 << none;
    QTest::newRow("gpsd") << "proto_gpsd.proto" << "wenlo.proto.gpsd" << 9 << 5 << none;
    QTest::newRow("router") << "proto_connd_router.proto" << "wenlo.proto.connd.router" << 24 << 2 << common;
    QTest::newRow("intf") << "proto_connd_intf.proto" << "wenlo.proto.connd.intf" << 8 << 0 << common;
    QTest::newRow("net") << "proto_connd_net.proto" << "wenlo.proto.connd.net" << 30 << 3 << common;
    QTest::newRow("bt") << "proto_connd_bt.proto" << "wenlo.proto.connd.bt" << 38 << 4 << common;
    QTest::newRow("usb") << "proto_connd_usb.proto" << "wenlo.proto.connd.usb" << 6 << 0 << common;
    QTest::newRow("vek3net") << "proto_vek3net.proto" << "wenlo.proto.vek3net" << 15 << 1 << none;
    QTest::newRow("updater") << "proto_updater_hv3.proto" << "hv3.proto.updater" << 15 << 1 << none;
}

void TestProtoPool::files()
{
    QFETCH(QString, file);
    QFETCH(QString, package);
    QFETCH(int, messages);
    QFETCH(int, enums);
    QFETCH(QStringList, imports);

    // None of the generated headers is included here, so the pool knows just the schemas whose
    // generated code is linked into the test program. Null can mean a wrong name or a schema that
    // was not linked.
    const FileDescriptor *descriptor = findFile(file);
    QVERIFY2(descriptor, qPrintable(file));
    QCOMPARE(QString::fromStdString(descriptor->name()), file);
    QCOMPARE(QString::fromStdString(descriptor->package()), package);
    // Proto3 enums are open: a number that the enum does not declare is kept when a message is
    // parsed.
    QCOMPARE(descriptor->syntax(), FileDescriptor::SYNTAX_PROTO3);
    QCOMPARE(descriptor->message_type_count(), messages);
    QCOMPARE(descriptor->enum_type_count(), enums);
    // The schemas define messages but no services, so an added service would fail here for any
    // file.
    QCOMPARE(descriptor->service_count(), 0);
    QStringList actualImports;
    for (int i = 0; i < descriptor->dependency_count(); ++i)
        actualImports << QString::fromStdString(descriptor->dependency(i)->name());
    // Comparing lists checks the number, the names and the order of the imports at once.
    QCOMPARE(actualImports, imports);
}

// The index counts top-level messages from 0 in the order of declaration. A message inserted in
// the middle shifts those after it, which the counts in files_data would report without saying
// where.
void TestProtoPool::messageOrder_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("message");

    // Places that differ from what a reader would guess from the envelopes.
    QTest::newRow("timingd first") << "proto_timingd.proto" << 0 << "RPCSimpleReq";
    QTest::newRow("timingd last request") << "proto_timingd.proto" << 29 << "TuFwUpdate";
    // Going by the rows, the events fill places 30 to 43: this one follows directly on the last
    // request at 29, and two replies come after the events.
    QTest::newRow("timingd EventInput") << "proto_timingd.proto" << 30 << "EventInput";
    QTest::newRow("timingd last event") << "proto_timingd.proto" << 43 << "EventCalibError";
    QTest::newRow("timingd after events") << "proto_timingd.proto" << 44 << "RespGetCalibration";
    // The last place is the count in files_data less one: 46 messages put this one at 45. A
    // message added at the end changes both tables.
    QTest::newRow("timingd last") << "proto_timingd.proto" << 45 << "RespDeviceInfo";
    QTest::newRow("router unregistered last") << "proto_connd_router.proto" << 23 << "EventInterfaceUnregistered";
    QTest::newRow("intf serial config last") << "proto_connd_intf.proto" << 7 << "CfgIfSerial";
    QTest::newRow("net scanned before set") << "proto_connd_net.proto" << 13 << "ReqWifiScannedNetworks";
    QTest::newRow("net last event") << "proto_connd_net.proto" << 24 << "EventWifiScanResultChanged";
    QTest::newRow("net PhyIf") << "proto_connd_net.proto" << 25 << "PhyIf";
    QTest::newRow("net NTP reply last") << "proto_connd_net.proto" << 29 << "ReplyStartStopNTPServer";
    QTest::newRow("bt get devices early") << "proto_connd_bt.proto" << 9 << "ReqGetDevices";
    QTest::newRow("bt session id") << "proto_connd_bt.proto" << 20 << "ReqOmbrelSessionId";
    QTest::newRow("bt status changed") << "proto_connd_bt.proto" << 28 << "EvtDeviceStatusChanged";
    QTest::newRow("bt last") << "proto_connd_bt.proto" << 37 << "EvtAuthenticationFailed";
    // Not the last place: the usb file has 6 messages, so index 5 follows this one.
    QTest::newRow("usb added") << "proto_connd_usb.proto" << 4 << "EvtUSBDeviceAdded";
    QTest::newRow("vek3net port status") << "proto_vek3net.proto" << 11 << "PortStatusEvent";
    QTest::newRow("vek3net last") << "proto_vek3net.proto" << 14 << "MasterTimestamps";
    QTest::newRow("updater first") << "proto_updater_hv3.proto" << 0 << "RPCError";
    QTest::newRow("updater last") << "proto_updater_hv3.proto" << 14 << "SetDeviceData";
    QTest::newRow("powerd last") << "proto_powerd.proto" << 10 << "SetLED";
    QTest::newRow("printerd last") << "proto_printerd.proto" << 8 << "LineFeed";
    QTest::newRow("gpsd last") << "proto_gpsd.proto" << 8 << "EventStatus";
}

void TestProtoPool::messageOrder()
{
    QFETCH(QString, file);
    QFETCH(int, index);
    QFETCH(QString, message);

    const FileDescriptor *descriptor = findFile(file);
    QVERIFY(descriptor);
    // message_type() requires an index in range, so a file with too few messages has to fail here
    // before the access below.
    QVERIFY(index < descriptor->message_type_count());
    QCOMPARE(QString::fromStdString(descriptor->message_type(index)->name()), message);
}

// The numbers are listed as declared and in full, so the test also notices a field that was added,
// removed or renumbered.
void TestProtoPool::fieldOrder_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QList<int>>("numbers");

    // Declared order, which the descriptor keeps, against the wire order.
    QTest::newRow("EventOstrel") << "wenlo.proto.timingd.EventOstrel" << QList<int>{1, 2, 3, 4, 5, 6, 10, 11, 7, 8, 9};
    // Field 9 is declared second. Sorting the list by number would describe the same wire format
    // but not the same descriptor.
    QTest::newRow("gpsd RespStatus") << "wenlo.proto.gpsd.RespStatus" << QList<int>{1, 9, 2, 3, 4, 5, 6, 7, 8};
    QTest::newRow("EventEth1588") << "wenlo.proto.timingd.EventEth1588" << QList<int>{2, 3, 4};
    QTest::newRow("router Channel") << "wenlo.proto.connd.router.Channel" << QList<int>{1, 2, 4, 5};
    // Numbers 3 and 6 are not in use. The gaps are part of the expectation, so closing them by
    // renumbering would fail.
    QTest::newRow("bt Event") << "wenlo.proto.connd.bt.Event" << QList<int>{1, 2, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14};
    QTest::newRow("WifiNetworkInfo") << "wenlo.proto.connd.net.WifiNetworkInfo" << QList<int>{2, 4, 6};
    // A nested message is found through its parent, so PortStatusEvent is part of the full name.
    QTest::newRow("SyncStats") << "wenlo.proto.vek3net.PortStatusEvent.SyncStats" << QList<int>{4, 5};
    QTest::newRow("SyncStatusEvent") << "wenlo.proto.vek3net.SyncStatusEvent" << QList<int>{1, 2, 3, 4, 5, 6, 8, 9};
}

void TestProtoPool::fieldOrder()
{
    QFETCH(QString, message);
    QFETCH(QList<int>, numbers);

    // Takes the full name with its package, unlike findFile, which takes a file name.
    const google::protobuf::Descriptor *type =
        DescriptorPool::generated_pool()->FindMessageTypeByName(message.toStdString());
    QVERIFY2(type, qPrintable(message));
    // Collected by index, which follows the declaration, so the comparison covers order and count
    // together.
    QList<int> actual;
    for (int i = 0; i < type->field_count(); ++i)
        actual << type->field(i)->number();
    QCOMPARE(actual, numbers);
}

// A row gives the size of the enum and one sample value. Other values could be renumbered without
// a failure here, so a row is needed for each number that matters.
void TestProtoPool::enums_data()
{
    QTest::addColumn<QString>("enumName");
    QTest::addColumn<int>("valueCount");
    QTest::addColumn<QString>("valueName");
    QTest::addColumn<int>("number");

    QTest::newRow("EventType bank 3 line 5") << "wenlo.proto.timingd.EventType" << 99 << "EVTTYPE_PNT3_LINE5" << 68;
    // Checked against the row above: six banks and three lines further on, 167 - 68 = 99 = 6 * 16
    // + 3, which fits a step of 16 from bank to bank.
    QTest::newRow("EventType bank 9 line 8") << "wenlo.proto.timingd.EventType" << 99 << "EVTTYPE_PNT9_LINE8" << 167;
    // 99 values reach up to 521, so the numbers have gaps and the count says nothing about the
    // highest one.
    QTest::newRow("EventType last") << "wenlo.proto.timingd.EventType" << 99 << "EVTTYPE_BT_CONNECT_REMOTE" << 521;
    QTest::newRow("timingd request codes") << "wenlo.proto.timingd.RPCRequestType" << 34 << "TU_CMD_SETNOISEFILTER" << 1015;
    QTest::newRow("EventEdgeType") << "wenlo.proto.timingd.EventEdgeType" << 3 << "EDGE_RISING" << 1;
    QTest::newRow("Ostrel sync source") << "wenlo.proto.timingd.EventOstrel.SyncSource" << 6 << "SYNC_SOURCE_GPS_CONTINOUS" << 5;
    // Four values numbered from 0 without a gap would end at 3, so the 4 here shows that a number
    // is skipped.
    QTest::newRow("power source") << "wenlo.proto.powerd.PowerSource" << 4 << "BUZZER" << 4;
    // 1024 is 2 to the power of 10 and 32768 in the next row 2 to the power of 15: single bits,
    // which can be combined in one field.
    QTest::newRow("printer flags") << "wenlo.proto.printerd.RespPrinterStatus.Flags" << 12 << "INIT" << 1024;
    QTest::newRow("print text flags") << "wenlo.proto.printerd.PrintText.Flags" << 10 << "RESET_MODE" << 32768;
    QTest::newRow("GNSSID") << "wenlo.proto.gpsd.GNSSID" << 7 << "GLONASS" << 6;
    QTest::newRow("ChannelId") << "wenlo.proto.connd.router.ChannelId" << 11 << "TESTMACHINE" << 10;
    QTest::newRow("DataBits") << "wenlo.proto.connd.intf.CfgIfSerial.DataBits" << 3 << "DB_9" << 2;
    QTest::newRow("Wi-Fi status") << "wenlo.proto.connd.net.WifiConnectionStatus" << 7 << "CONFIGURATION" << 6;
    QTest::newRow("BT device status") << "wenlo.proto.connd.bt.BTDeviceStatus" << 10 << "BT_AUTH_FAILED" << 9;
    QTest::newRow("port status") << "wenlo.proto.vek3net.PortStatusEvent.PortStatus" << 4 << "SYNCED" << 3;
    QTest::newRow("update result") << "hv3.proto.updater.UpdateResult" << 5 << "UPDRES_INTERNAL" << 4;
}

void TestProtoPool::enums()
{
    QFETCH(QString, enumName);
    QFETCH(int, valueCount);
    QFETCH(QString, valueName);
    QFETCH(int, number);

    const google::protobuf::EnumDescriptor *type =
        DescriptorPool::generated_pool()->FindEnumTypeByName(enumName.toStdString());
    QVERIFY2(type, qPrintable(enumName));
    // value_count() counts names, so a second name for an existing number would raise it too.
    QCOMPARE(type->value_count(), valueCount);
    // Takes the bare value name, without package or enum name, and gives null if the enum does not
    // have it; the next check keeps number() from being called on null.
    const google::protobuf::EnumValueDescriptor *value = type->FindValueByName(valueName.toStdString());
    QVERIFY2(value, qPrintable(valueName));
    QCOMPARE(value->number(), number);
}

// Ties the class to the test registry at namespace scope; this code creates no TestProtoPool
// object itself.
template struct DravoTest::Registration<TestProtoPool>;

#include "tst_protopool.moc"
