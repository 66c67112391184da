// Known wire bytes decode to the fields they stand for and encode back to the
// same bytes (or to the canonical form where the input was not canonical);
// malformed input and text that is not UTF-8 fail to parse.

#include "prototesttools.h"
#include "testmain.h"

#include <google/protobuf/stubs/logging.h>
#include <google/protobuf/text_format.h>
#include <google/protobuf/unknown_field_set.h>
#include <google/protobuf/util/message_differencer.h>

#include <QtTest>

#include <cmath>

using google::protobuf::Message;
using ProtoTest::hex;
using ProtoTest::newMessage;
using ProtoTest::wire;

// Three table-driven tests take their rows from the _data slot of the same name; the signed zero
// test stands alone. Messages are created from their full type name at run time, so a new case
// needs only a table row.
class TestProtoWire : public QObject
{
    Q_OBJECT

private slots:
    void knownBytes_data();
    void knownBytes();
    void rejected_data();
    void rejected();
    void invalidUtf8IsStillWritten_data();
    void invalidUtf8IsStillWritten();
    void negativeZeroQualityKeepsItsSign();
};

namespace {

// Adds one row for knownBytes; the order of the streamed values must match the order of the
// columns. Without a reencoded argument the input bytes are themselves the expected output, and
// unknown lists the field numbers the type is expected not to recognise.
void row(const char *name, const char *type, const char *bytes, const char *text,
         const char *reencoded = nullptr, const QList<int> &unknown = {})
{
    QTest::newRow(name) << QString::fromLatin1(type) << QString::fromLatin1(bytes) << QString::fromUtf8(text)
                        << QString::fromLatin1(reencoded ? reencoded : bytes) << unknown;
}

// Returns the numbers in the order they are stored, with repeats, so the expected lists in the
// table depend on order too. Only the top level is examined, not nested messages.
QList<int> unknownNumbers(const Message &message)
{
    QList<int> numbers;
    const google::protobuf::UnknownFieldSet &unknown = message.GetReflection()->GetUnknownFields(message);
    for (int i = 0; i < unknown.field_count(); ++i)
        numbers << unknown.field(i).number();
    return numbers;
}

// Collects what the protobuf runtime logs while it is alive.
class RuntimeLogCapture
{
public:
    // SetLogHandler hands back the handler it replaces, which is kept so that the destructor can
    // put it back.
    RuntimeLogCapture() { previous = google::protobuf::SetLogHandler(&RuntimeLogCapture::handle); }
    ~RuntimeLogCapture()
    {
        // The old handler returns first, then the list is emptied so that the next capture starts
        // without these lines. Text needed later must be read before the object goes out of scope.
        google::protobuf::SetLogHandler(previous);
        lines().clear();
    }
    // The handler is a plain function pointer and carries no object, so the lines live in static
    // storage. Two captures alive at once would share this list, and the first one destroyed would
    // empty it.
    static QStringList &lines()
    {
        static QStringList captured;
        return captured;
    }

private:
    // Messages below error level are dropped, neither stored nor printed, while a capture is
    // alive.
    static void handle(google::protobuf::LogLevel level, const char *, int, const std::string &message)
    {
        if (level >= google::protobuf::LOGLEVEL_ERROR)
            lines() << QString::fromStdString(message);
    }
    google::protobuf::LogHandler *previous = nullptr;
};

} // namespace

// Each row gives a type, input bytes, the expected fields in protobuf text format, the expected
// output bytes and the unknown field numbers. A tag is the field number times 8 plus the wire
// type: 0A is field 1 with a length, 10 is field 2 as a varint.
void TestProtoWire::knownBytes_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("reencoded");
    QTest::addColumn<QList<int>>("unknown");

    // common
    row("ReplyError name before message", "wenlo.proto.common.ReplyError", "0A 01 41 12 01 42", R"(name: "A" message: "B")");
    // Neither field is known to the type, so no field is expected, yet both numbers are reported
    // and their bytes come out again unchanged.
    row("ReplyOk keeps what it does not know", "wenlo.proto.common.ReplyOk", "08 05 12 01 41", "", nullptr, {1, 2});

    // timing unit
    row("EventInput start key down", "wenlo.proto.timingd.EventInput", "08 FF FF FF FF 07 10 AC 02 18 05",
        "eventId: 2147483647 ticks: 300 type: EVTTYPE_START_KEY");
    row("EventInput start key up", "wenlo.proto.timingd.EventInput", "08 FF FF FF FF 07 10 AC 02 18 05 20 01",
        "eventId: 2147483647 ticks: 300 type: EVTTYPE_START_KEY edge: EDGE_RISING");
    // B0 01 is 48 + 128 = 176. The text format accepts a bare number for an enum field.
    row("EventInput radio start", "wenlo.proto.timingd.EventInput", "18 B0 01", "type: 176");
    // Empty input is a valid message with every field at its default, and it encodes to nothing.
    row("EventInput default", "wenlo.proto.timingd.EventInput", "", "");
    // The input has fields 10 and 11 (tags 50 and 58) ahead of 7, 8 and 9. Parsing accepts any
    // order, but writing goes by field number, so the two move to the end.
    row("EventOstrel written in number order", "wenlo.proto.timingd.EventOstrel",
        "08 01 10 02 18 03 20 04 2A 01 FF 30 01 50 01 58 05 38 07 40 08 4A 01 41",
        R"(eventId: 1 ticks: 2 radio_input: SERIAL_PORT1 header_code: 4 data: "\377" ticks_absolute: true
           ticks_is_utc: true sync_source: SYNC_SOURCE_GPS_CONTINOUS rxtime_ticks: 7 btdevice_linkid: 8 btdevice_name: "A")",
        "08 01 10 02 18 03 20 04 2A 01 FF 30 01 38 07 40 08 4A 01 41 50 01 58 05");
    // Tag 25 is field 4 with four fixed bytes, lowest first: 00 00 00 3F is the bit pattern
    // 3F000000, which is 0.5.
    row("EventRadioSignalQuality half", "wenlo.proto.timingd.EventRadioSignalQuality", "25 00 00 00 3F", "quality: 0.5");
    // A negative number is written as its 64-bit pattern: nine bytes of seven bits cover 63 bits
    // and the tenth holds the last one, hence nine FF and 01.
    row("EventCalibResult minus one", "wenlo.proto.timingd.EventCalibResult", "10 FF FF FF FF FF FF FF FF FF 01", "offset_ns: -1");
    // Unknown fields are written after the known ones, so field 1 moves behind field 2 although
    // its number is lower.
    row("EventEth1588 field 1 unknown", "wenlo.proto.timingd.EventEth1588", "08 07 10 05", "ticks: 5", "10 05 08 07", {1});
    row("RPCSimpleReq two-byte code", "wenlo.proto.timingd.RPCSimpleReq", "08 E8 07", "reqtype: TU_CMD_GETINFOHWSW");
    row("RPCSimpleReq undeclared code", "wenlo.proto.timingd.RPCSimpleReq", "08 F4 03", "reqtype: 500");
    row("SetEvtMask all bits", "wenlo.proto.timingd.SetEvtMask", "0D FF FF FF FF 15 FF FF FF FF",
        "mask_pos_edge: 4294967295 mask_neg_edge: 4294967295");
    row("RespGetInfoHwSw flags as varint", "wenlo.proto.timingd.RespGetInfoHwSw", "08 05 10 03", "pcb_code: 3", "10 03 08 05", {1});
    // The low seven bits of -60 are 44 hex, which becomes C4 with the continuation bit; the
    // remaining bits are all ones.
    row("GPSSetSync negative offset", "wenlo.proto.timingd.GPSSetSync", "10 C4 FF FF FF FF FF FF FF FF 01", "tz_offset: -60");
    // The last byte contributes 16 shifted left by 28 bits, which is 2 to the power of 32 and
    // would be lost in a 32-bit field.
    row("RespGetTick beyond 32 bits", "wenlo.proto.timingd.RespGetTick", "08 80 80 80 80 10", "ticks: 4294967296");
    // The decoded bool keeps only true, not the 2 it came from, so it is written back as 01.
    row("ConfirmEvent any non-zero is true", "wenlo.proto.timingd.ConfirmEvent", "18 02", "ack: true", "18 01");
    // Each zero-length entry is an element of its own, so the list has two elements and both are
    // written again.
    row("RespGetPennet empty elements count", "wenlo.proto.timingd.RespGetPennet", "0A 00 0A 00", "pennets {} pennets {}");
    row("SetPIO bytes read as ClearPIO", "wenlo.proto.timingd.ClearPIO", "08 FF 01 10 40 18 04",
        "digio_direction: 255 digio_out: 64 nios_outputs: 4");
    // The byte FF is accepted here because the field holds bytes; the text field 1 of the same
    // type refuses it in the rejected table.
    row("TuFwUpdate data takes any bytes", "wenlo.proto.timingd.TuFwUpdate", "1A 01 FF", R"(ufm_data: "\377")");

    // power
    row("powerd RPCSimpleReq", "wenlo.proto.powerd.RPCSimpleReq", "08 08", "reqtype: STOPBATTCALIBRATION");
    row("powerd RPCError", "wenlo.proto.powerd.RPCError", "08 07 12 01 78", R"(reqtype: SETLEDS message: "x")");
    row("SetLED", "wenlo.proto.powerd.SetLED", "0D 01 00 00 00 10 02 18 64 20 F4 03",
        "mask: 1 mode: BLINK brightness: 100 blink_period: 500");
    // A fixed32 keeps its four bytes whatever the value, here 80000000 hex. The next row holds the
    // same number as a varint, which takes five bytes.
    row("SetLED high mask stays fixed", "wenlo.proto.powerd.SetLED", "0D 00 00 00 80", "mask: 2147483648");
    row("RespPwrStatus high bit", "wenlo.proto.powerd.RespPwrStatus", "08 80 80 80 80 08", "sources: 2147483648");
    row("BuzzerOn", "wenlo.proto.powerd.BuzzerOn", "08 D0 0F 10 64", "freq_hz: 2000 duration_ms: 100");
    // INT appears in the expected text but not on the wire: it is the enum's zero value, and a
    // default is neither written nor counted as a difference.
    row("RespBatteryValue negative", "wenlo.proto.powerd.RespBatteryValue", "0A 01 78 18 FF FF FF FF FF FF FF FF FF 01",
        R"(name: "x" data_type: INT value_int: -1)");
    row("PwrOnOff", "wenlo.proto.powerd.PwrOnOff", "08 01", "on: true");

    // printer
    row("RespPrinterStatus two bits", "wenlo.proto.printerd.RespPrinterStatus", "08 03", "State: 3");
    row("RespPrinterStatus INIT", "wenlo.proto.printerd.RespPrinterStatus", "08 80 08", "State: 1024");
    row("RespAmbientTemp negative", "wenlo.proto.printerd.RespAmbientTemp", "08 FF FF FF FF FF FF FF FF FF 01", "Temp: -1");
    row("PrintText SET_MODE", "wenlo.proto.printerd.PrintText", "10 80 80 01", "mode: 16384");
    row("PrintBitmap", "wenlo.proto.printerd.PrintBitmap", "0A 03 00 FF 00 10 01", R"(bitmap: "\000\377\000" lines: 1)");
    row("printerd undeclared code", "wenlo.proto.printerd.RPCSimpleReq", "08 09", "reqtype: 9");

    // GPS
    row("RespStatus field 9 alone", "wenlo.proto.gpsd.RespStatus", "48 01", "status_is_valid: true");
    row("RespStatus altitude negative", "wenlo.proto.gpsd.RespStatus", "38 FF FF FF FF FF FF FF FF FF 01", "altitude: -1");
    // Field numbers from 16 up need a two-byte tag: 80 01 is 128, which is field 16 as a varint,
    // followed by 17 and 18.
    row("RespSatStatusDetail two-byte tag", "wenlo.proto.gpsd.RespSatStatusDetail", "80 01 01 88 01 01 90 01 01",
        "prCorrUsed: true crCorrUsed: true doCorrUsed: true");
    row("RespSatStatus two entries", "wenlo.proto.gpsd.RespSatStatus", "0A 00 0A 02 28 01", "sats {} sats { svUsed: true }");
    row("EventTimePulse", "wenlo.proto.gpsd.EventTimePulse", "08 01 10 AC 02", "is_valid: true unixtime: 300");
    // A message field has presence, so an empty status differs from none at all and its two bytes
    // must be written again.
    row("EventStatus empty status present", "wenlo.proto.gpsd.EventStatus", "0A 00", "status {}");

    // connection router
    row("router Request GetInterfaces", "wenlo.proto.connd.router.Request", "2A 00", "GetInterfaces {}");
    row("router Request GetChannel", "wenlo.proto.connd.router.Request", "22 02 08 0A", "GetChannel { id: TESTMACHINE }");
    row("router Request UnregisterInterface", "wenlo.proto.connd.router.Request", "12 03 08 AC 02", "UnregisterInterface { linkID: 300 }");
    // Packed numbers share one tag and one length: 04 counts the bytes 01, 02 and AC 02, not the
    // three elements.
    row("ReqSetRoute packed", "wenlo.proto.connd.router.ReqSetRoute", "08 06 12 04 01 02 AC 02", "id: MODEM interfaces: [1, 2, 300]");
    // The same list with a tag before each element must also be accepted, but it is written back
    // in packed form.
    row("ReqSetRoute unpacked input", "wenlo.proto.connd.router.ReqSetRoute", "08 06 10 01 10 02 10 AC 02",
        "id: MODEM interfaces: [1, 2, 300]", "08 06 12 04 01 02 AC 02");
    row("router Request SetRoute", "wenlo.proto.connd.router.Request", "4A 08 08 06 12 04 01 02 AC 02",
        "SetRoute { id: MODEM interfaces: [1, 2, 300] }");
    row("router Request AddRoute", "wenlo.proto.connd.router.Request", "52 04 08 08 10 05", "AddRoute { id: SERVER_TCP linkID: 5 }");
    row("router Event unregistered", "wenlo.proto.connd.router.Event", "12 02 0A 00", "InterfaceUnRegistered { interface {} }");
    row("router ReqRegisterInterface", "wenlo.proto.connd.router.ReqRegisterInterface", "10 01", "UpdateIfExists: true");
    row("ReplyGetInterfaces", "wenlo.proto.connd.router.ReplyGetInterfaces", "0A 02 08 01 0A 00", "interfaces { linkID: 1 } interfaces {}");
    row("ReplyGetInterfaceRoutes", "wenlo.proto.connd.router.ReplyGetInterfaceRoutes", "0A 02 02 09", "channels: [TAB, BLUETOOTH]");
    row("Channel field 3 unknown", "wenlo.proto.connd.router.Channel", "08 09 12 01 41 1A 01 41", R"(id: BLUETOOTH name: "A")", nullptr, {3});
    // Only one oneof member can be set, so reading the second one discards the first; it does not
    // turn up among the unknown fields either.
    row("router Request later member wins", "wenlo.proto.connd.router.Request", "0A 00 1A 00", "GetInterface {}", "1A 00");

    // connection interface
    row("CfgIfSerial", "wenlo.proto.connd.intf.CfgIfSerial", "08 80 4B 10 01 18 02", "baudrate: 9600 databits: DB_7 parity: PAR_EVEN");
    row("CfgIfSerial undeclared bits", "wenlo.proto.connd.intf.CfgIfSerial", "10 05", "databits: 5");
    row("intf Request SetSerialCfg", "wenlo.proto.connd.intf.Request", "12 09 0A 07 08 80 4B 10 01 18 02",
        "SetSerialCfg { config { baudrate: 9600 databits: DB_7 parity: PAR_EVEN } }");
    row("intf Request later member wins", "wenlo.proto.connd.intf.Request", "0A 00 12 00", "SetSerialCfg {}", "12 00");
    // When the same oneof member arrives again, its contents merge instead of being replaced: the
    // empty config from the first part gains the databits of the second.
    row("intf Request same member merges", "wenlo.proto.connd.intf.Request", "12 02 0A 00 12 04 0A 02 10 01",
        "SetSerialCfg { config { databits: DB_7 } }", "12 04 0A 02 10 01");
    row("intf Reply GetSerialCfg", "wenlo.proto.connd.intf.Reply", "1A 06 0A 04 08 80 84 07", "GetSerialCfg { config { baudrate: 115200 } }");
    row("DataPacket", "wenlo.proto.connd.intf.DataPacket", "0A 02 00 01", R"(data: "\000\001")");

    // network connections
    row("net Request EnableWifi", "wenlo.proto.connd.net.Request", "3A 00", "EnableWifi {}");
    row("net Reply empty scanned list", "wenlo.proto.connd.net.Reply", "42 00", "WifiScannedNetworks {}");
    row("net Request NTP stop", "wenlo.proto.connd.net.Request", "72 02 08 02", "StartStopNTPServer { ReqType: NTPSERVER_STOP }");
    row("net Event WifiStatusChanged", "wenlo.proto.connd.net.Event", "0A 04 0A 02 08 04", "WifiStatusChanged { status { connStatus: CONNECTED } }");
    row("net Request SetNetworkInterfaceIPCfg", "wenlo.proto.connd.net.Request", "1A 06 12 04 08 01 28 03",
        "SetNetworkInterfaceIPCfg { config { mode: DHCP prev_mode: VEK3NET_MASTER } }");
    row("ReqNewConnection", "wenlo.proto.connd.net.ReqNewConnection", "08 01 18 50", "protocol: TCP port: 80");
    row("ReplyGetNetworkInterfaceIPCfg field 1 unknown", "wenlo.proto.connd.net.ReplyGetNetworkInterfaceIPCfg", "08 01 12 00",
        "config {}", "12 00 08 01", {1});
    row("WifiNetworkInfo", "wenlo.proto.connd.net.WifiNetworkInfo", "12 03 61 62 63 20 FF FF FF FF FF FF FF FF FF 01 30 01",
        R"(ssid: "abc" signalLevel: -1 selected: true)");
    // An empty string inside a list is an element and gets written as 2A 00, unlike an empty
    // singular string, which would be left out.
    row("PhyIf empty alias written", "wenlo.proto.connd.net.PhyIf", "20 01 2A 00 40 03",
        R"(link_up: true aliases: "" type: TYPE_WIFI_PLATFORM)");
    row("PhyIf address", "wenlo.proto.connd.net.PhyIf", "32 06 0A 01 61 12 01 62", R"(ipaddrs { ip: "a" netmask: "b" })");

    // Bluetooth
    row("bt Request SetPIN empty", "wenlo.proto.connd.bt.Request", "82 01 00", "SetPIN {}");
    row("bt Request SetOmbrelSessionId", "wenlo.proto.connd.bt.Request", "8A 01 00", "SetOmbrelSessionId {}");
    row("bt Request Connect", "wenlo.proto.connd.bt.Request", "42 05 0A 01 41 10 01", R"(Connect { address: "A" auto_pairing: true })");
    // The address comes from the first part and auto_pairing from the second; the merged message
    // is written once, with length 05 instead of 03 and 02.
    row("bt Request same member merges", "wenlo.proto.connd.bt.Request", "42 03 0A 01 41 42 02 10 01",
        R"(Connect { address: "A" auto_pairing: true })", "42 05 0A 01 41 10 01");
    row("bt Request GelixComplete", "wenlo.proto.connd.bt.Request", "6A 05 0A 01 41 10 01", R"(GelixComplete { address: "A" result: GELIX_SUCCESS })");
    row("bt Request ConnectStrategy", "wenlo.proto.connd.bt.Request", "72 02 08 02", "ConnectStrategy { Strategy: CONNECT_STRATEGY_BEST_TIMING_DEVICE_RSSI }");
    row("bt Reply Status", "wenlo.proto.connd.bt.Reply", "1A 04 08 01 20 01", "Status { enabled: true strategy: CONNECT_STRATEGY_ALL_DEVICES_NOGELIX }");
    row("bt Reply GetDevices", "wenlo.proto.connd.bt.Reply", "22 07 0A 03 0A 01 41 0A 00", R"(GetDevices { device { address: "A" } device {} })");
    row("BTDeviceInfo rssi negative", "wenlo.proto.connd.bt.BTDeviceInfo", "20 FF FF FF FF FF FF FF FF FF 01", "rssi: -1");
    row("BTDeviceInfo status and link id", "wenlo.proto.connd.bt.BTDeviceInfo", "18 09 58 AC 02", "status: BT_AUTH_FAILED vsp_interface_linkid: 300");
    row("ReqOmbrelSessionId 64 bits", "wenlo.proto.connd.bt.ReqOmbrelSessionId", "08 FF FF FF FF FF FF FF FF FF 01", "sessionid: 18446744073709551615");
    row("bt Event GelixCompleted", "wenlo.proto.connd.bt.Event", "5A 05 0A 03 12 01 42", R"(GelixCompleted { device { name: "B" } })");
    row("bt Event DeviceStatusChanged", "wenlo.proto.connd.bt.Event", "6A 05 0A 01 41 10 04", R"(DeviceStatusChanged { address: "A" status: BT_PAIRING })");
    row("bt Event DeviceConnected empty device", "wenlo.proto.connd.bt.Event", "22 02 0A 00", "DeviceConnected { device {} }");
    row("bt Event unused number 3", "wenlo.proto.connd.bt.Event", "1A 00", "", nullptr, {3});
    row("bt Event later member wins", "wenlo.proto.connd.bt.Event", "22 02 0A 00 2A 00", "DeviceDisconnected {}", "2A 00");
    row("EvtVSPConnected", "wenlo.proto.connd.bt.EvtVSPConnected", "0A 00 12 01 41", R"(device {} endpoint: "A")");

    // USB
    row("EvtUSBDeviceRemoved", "wenlo.proto.connd.usb.EvtUSBDeviceRemoved", "0A 01 41 10 01", R"(name: "A" portNumber: 1)");
    row("EvtUSBDeviceRemoved negative port", "wenlo.proto.connd.usb.EvtUSBDeviceRemoved", "10 FF FF FF FF FF FF FF FF FF 01", "portNumber: -1");
    row("usb Request EnumerateDevices", "wenlo.proto.connd.usb.Request", "0A 00", "EnumerateDevices {}");
    row("usb Event removed empty", "wenlo.proto.connd.usb.Event", "12 00", "USBDeviceRemoved {}");
    // Field 1 of this type is a message and needs a length, as the added row below shows. A varint
    // under that number does not fit, so it is kept as an unknown field instead of failing the
    // parse.
    row("usb Event varint in field 1", "wenlo.proto.connd.usb.Event", "08 01", "", nullptr, {1});
    row("EvtUSBDeviceAdded serial device", "wenlo.proto.connd.usb.EvtUSBDeviceAdded", "1A 02 08 05 22 00",
        "serialDevice { interface_linkID: 5 } networkDevice {}");
    // Merging works field by field: the name survives from the first part, the port number 1 is
    // overwritten by 2, and the empty serialDevice is added.
    row("usb Event added twice merges", "wenlo.proto.connd.usb.Event", "0A 05 0A 01 41 10 01 0A 04 10 02 1A 00",
        R"(USBDeviceAdded { name: "A" portNumber: 2 serialDevice {} })", "0A 07 0A 01 41 10 02 1A 00");

    // network synchronisation
    row("vek3net RPCSimpleReq", "wenlo.proto.vek3net.RPCSimpleReq", "08 06", "reqtype: GET_GRANDMASTER_STATUS");
    row("SyncStatusEvent negative diff", "wenlo.proto.vek3net.SyncStatusEvent", "40 FF FF FF FF FF FF FF FF FF 01", "lastTickDiff: -1");
    row("SyncStatusEvent field 7 unknown", "wenlo.proto.vek3net.SyncStatusEvent", "38 01 48 02", "syncCount: 2", "48 02 38 01", {7});
    row("PortStatusEvent empty path delay", "wenlo.proto.vek3net.PortStatusEvent", "22 02 22 00", "stats { pathDelay {} }");
    // A nested type is addressed through its parents with dots. The low seven bits of -5 are 7B,
    // so the first byte is FB.
    row("AvgValue", "wenlo.proto.vek3net.PortStatusEvent.SyncStats.AvgValue", "08 FB FF FF FF FF FF FF FF FF 01 10 03", "avg: -5 std: 3");
    // Nine bytes of 80 contribute nothing but position; the final 01 lands on bit 63, which gives
    // 2 to the power of 63.
    row("MasterTimestamps top bit", "wenlo.proto.vek3net.MasterTimestamps", "20 80 80 80 80 80 80 80 80 80 01", "tuTicks: 9223372036854775808");
    row("RespGetNetworkStatus empty list", "wenlo.proto.vek3net.RespGetNetworkStatus", "12 00", "devices {}");
    row("GMConflictEvent conflict only", "wenlo.proto.vek3net.GMConflictEvent", "12 00", "conflict {}");
    row("DataTransfer any bytes", "wenlo.proto.vek3net.DataTransfer", "1A 02 00 FF", R"(data: "\000\377")");

    // updater
    row("EvtStatusChanged", "hv3.proto.updater.EvtStatusChanged", "0A 04 08 01 18 01", "status { msc_connected: true low_battery: true }");
    row("EvtStatusChanged empty status", "hv3.proto.updater.EvtStatusChanged", "0A 00", "status {}");
    row("SendFile data", "hv3.proto.updater.SendFile", "32 03 FF 00 80", R"(data: "\377\000\200")");
    row("EvtUpdateResult reboot", "hv3.proto.updater.EvtUpdateResult", "18 01", "reboot: true");
    row("EvtUpdateResult undeclared result", "hv3.proto.updater.EvtUpdateResult", "08 07", "result: 7");
    row("EvtUpdateInProgress", "hv3.proto.updater.EvtUpdateInProgress", "08 32 12 01 78", R"(progress: 50 type: "x")");
    row("RespInfoHwSw recovery date", "hv3.proto.updater.RespInfoHwSw", "08 01 12 01 68 70 02",
        R"(serialno: 1 hostname: "h" recovery_os_build_date: 2)");
    row("GetInfoHwSw unknown only", "hv3.proto.updater.GetInfoHwSw", "08 01", "", nullptr, {1});
}

// Checks one row in both directions: the bytes must give the expected fields and unknown numbers,
// and the decoded message must encode to the expected bytes with a matching computed size.
void TestProtoWire::knownBytes()
{
    QFETCH(QString, type);
    QFETCH(QString, bytes);
    QFETCH(QString, fields);
    QFETCH(QString, reencoded);
    QFETCH(QList<int>, unknown);

    std::unique_ptr<Message> decoded = newMessage(type);
    QVERIFY2(decoded, qPrintable(type));
    QVERIFY2(decoded->ParseFromString(wire(bytes)), qPrintable(bytes));

    std::unique_ptr<Message> expected(decoded->New());
    // Parsing the text also checks the field and enum names against the schema, so a renamed field
    // fails here and not in the comparison.
    QVERIFY2(google::protobuf::TextFormat::ParseFromString(fields.toStdString(), expected.get()), qPrintable(fields));

    std::unique_ptr<Message> known(decoded->New());
    known->CopyFrom(*decoded);
    // The comparison takes unknown fields into account and the expected text contains none, so
    // they are dropped first. This happens on a copy because the checks below still need them in
    // the decoded message.
    known->DiscardUnknownFields();
    QVERIFY2(google::protobuf::util::MessageDifferencer::Equals(*known, *expected),
             qPrintable(QStringLiteral("decoded: %1").arg(QString::fromStdString(known->ShortDebugString()))));
    QCOMPARE(unknownNumbers(*decoded), unknown);

    // Comparing hex text instead of raw strings lets a failure show both byte sequences in
    // readable form.
    QCOMPARE(hex(decoded->SerializeAsString()), hex(wire(reencoded)));
    QCOMPARE(int(decoded->ByteSizeLong()), int(wire(reencoded).size()));
}

void TestProtoWire::rejected_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("bytes");

    // Text fields must hold UTF-8, also inside nested messages and lists.
    QTest::newRow("ReplyError message") << "wenlo.proto.common.ReplyError" << "12 01 FF";
    QTest::newRow("EventOstrel btdevice_name") << "wenlo.proto.timingd.EventOstrel" << "4A 01 FF";
    QTest::newRow("TuFwUpdate ufm_md5") << "wenlo.proto.timingd.TuFwUpdate" << "0A 01 FF";
    QTest::newRow("RespBatteryValue value_str") << "wenlo.proto.powerd.RespBatteryValue" << "22 01 FF";
    QTest::newRow("PrintTextUTF8 fontname") << "wenlo.proto.printerd.PrintTextUTF8" << "12 01 FF";
    // The outer length 03 covers the inner field 12 01 FF, so the failure has to travel up from
    // the nested message.
    QTest::newRow("satName inside RespSatStatus") << "wenlo.proto.gpsd.RespSatStatus" << "0A 03 12 01 FF";
    QTest::newRow("router Interface name in Reply") << "wenlo.proto.connd.router.Reply" << "1A 05 0A 03 1A 01 FF";
    QTest::newRow("ReqSetWifiNetwork passphrase") << "wenlo.proto.connd.net.ReqSetWifiNetwork" << "12 01 FF";
    QTest::newRow("PhyIf alias") << "wenlo.proto.connd.net.PhyIf" << "2A 01 FF";
    QTest::newRow("PhyIf.IPAddr ip") << "wenlo.proto.connd.net.PhyIf" << "32 03 0A 01 FF";
    QTest::newRow("ReqConnect address") << "wenlo.proto.connd.bt.ReqConnect" << "0A 01 FF";
    QTest::newRow("EvtVSPConnected endpoint") << "wenlo.proto.connd.bt.EvtVSPConnected" << "12 01 FF";
    QTest::newRow("NetworkDevice netInterface") << "wenlo.proto.connd.usb.EvtUSBDeviceAdded" << "22 03 0A 01 FF";
    QTest::newRow("DataTransfer sourceId") << "wenlo.proto.vek3net.DataTransfer" << "0A 01 FF";
    QTest::newRow("SendFile md5") << "hv3.proto.updater.SendFile" << "12 01 FF";

    // Malformed wire data.
    QTest::newRow("truncated string") << "wenlo.proto.common.ReplyError" << "0A 05 41";
    // FF has its continuation bit set, so another byte is required and the input ends.
    QTest::newRow("truncated varint") << "wenlo.proto.timingd.EventInput" << "08 FF";
    // Tag 0D calls for four fixed bytes and two are there.
    QTest::newRow("truncated fixed32") << "wenlo.proto.timingd.SetEvtMask" << "0D 01 00";
    // The low three bits of a tag are the wire type: 0E is field 1 with type 6 and 0F is field 1
    // with type 7, neither of which is defined.
    QTest::newRow("wire type 6") << "wenlo.proto.timingd.EventInput" << "0E";
    QTest::newRow("wire type 7") << "wenlo.proto.connd.bt.Request" << "0F";
    // 0C is field 1 with wire type 4, which closes a group that was not opened.
    QTest::newRow("end group without start") << "wenlo.proto.connd.bt.Request" << "0C";
}

void TestProtoWire::rejected()
{
    QFETCH(QString, type);
    QFETCH(QString, bytes);

    std::unique_ptr<Message> message = newMessage(type);
    QVERIFY2(message, qPrintable(type));
    // Declared before the parse and destroyed on leaving the function, also when the check below
    // fails and returns early, so the earlier log handler comes back either way.
    RuntimeLogCapture quiet; // the runtime names the field it rejects; keep the test output clean
    QVERIFY(!message->ParseFromString(wire(bytes)));
}

void TestProtoWire::invalidUtf8IsStillWritten_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("field");

    QTest::newRow("ReplyError.message") << "wenlo.proto.common.ReplyError" << "message";
    QTest::newRow("PrintText.text") << "wenlo.proto.printerd.PrintText" << "text";
    QTest::newRow("Interface.name") << "wenlo.proto.connd.router.Interface" << "name";
    QTest::newRow("ReqConnect.address") << "wenlo.proto.connd.bt.ReqConnect" << "address";
}

// Writing is more lenient than reading: text that is not UTF-8 is logged as an error but still
// encoded, although the same bytes would be refused by a parser.
void TestProtoWire::invalidUtf8IsStillWritten()
{
    QFETCH(QString, type);
    QFETCH(QString, field);

    std::unique_ptr<Message> message = newMessage(type);
    QVERIFY(message);
    const google::protobuf::FieldDescriptor *descriptor = message->GetDescriptor()->FindFieldByName(field.toStdString());
    QVERIFY(descriptor);
    message->GetReflection()->SetString(message.get(), descriptor, std::string("\xFF", 1));

    // The capture starts after the field is set, so the lines it holds stem from the encoding
    // below.
    RuntimeLogCapture log;
    const std::string bytes = message->SerializeAsString();
    // Only the length and the byte itself are compared, because the tag before them differs with
    // the field number of each row.
    QCOMPARE(hex(bytes).right(5), QStringLiteral("01 FF"));
    const QString fullName = QString::fromStdString(descriptor->full_name());
    // The log has to name the field in full, for example wenlo.proto.common.ReplyError.message. On
    // failure the captured lines are printed.
    QVERIFY2(RuntimeLogCapture::lines().join('\n').contains(fullName), qPrintable(RuntimeLogCapture::lines().join('\n')));
}

void TestProtoWire::negativeZeroQualityKeepsItsSign()
{
    // The runtime writes a float unless all its bits are zero, so -0.0 goes on
    // the wire and comes back with its sign; +0.0 is left out.
    std::unique_ptr<Message> message = newMessage(QStringLiteral("wenlo.proto.timingd.EventRadioSignalQuality"));
    QVERIFY(message);
    // The descriptor belongs to the type and not to one object, so it serves for reading the
    // decoded message as well.
    const google::protobuf::FieldDescriptor *quality = message->GetDescriptor()->FindFieldByName("quality");
    message->GetReflection()->SetFloat(message.get(), quality, 0.0f);
    QCOMPARE(message->ByteSizeLong(), size_t(0));

    message->GetReflection()->SetFloat(message.get(), quality, -0.0f);
    std::unique_ptr<Message> back(message->New());
    QVERIFY(back->ParseFromString(message->SerializeAsString()));
    const float value = back->GetReflection()->GetFloat(*back, quality);
    // Negative and positive zero compare equal, so this line checks only the value; the sign bit
    // needs the separate check below.
    QCOMPARE(value, 0.0f);
    QVERIFY(std::signbit(value));

    message->GetReflection()->SetFloat(message.get(), quality, std::nanf(""));
    // NaN is not equal to itself, so the size is checked instead of the value: one tag byte plus
    // four bytes of float.
    QCOMPARE(message->ByteSizeLong(), size_t(5));
}

// Nothing else in the file refers to this instantiation; without it the template's members would
// not be generated here for the class.
template struct DravoTest::Registration<TestProtoWire>;

#include "tst_protowire.moc"
