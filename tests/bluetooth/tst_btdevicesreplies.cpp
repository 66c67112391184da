// The reply lines of the Bluetooth devices fed to parseData: which signal
// each code raises for which selected device or model and with which
// arguments (fields the mask leaves out are invalid), the codes refused, the
// lines too short for their fields, the error replies' log lines, and a
// PIN that never reaches the log.

#include "btdevicescapture.h"
#include "logcapture.h"
#include "testmain.h"

#include <QMetaMethod>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <vector>

using namespace Wenlo::Vek3::UI;
using namespace BTDevicesTest;

namespace {

// One argument as type and value, so that an int 0, a bool false and an
// invalid value never compare equal.
QString describe(const QVariant &value)
{
    // An invalid QVariant converts to an empty string, which would look like an empty QString
    // argument, so it is caught first and gets a word of its own.
    if (!value.isValid())
        return QStringLiteral("invalid");
    // Gives "int 0", "bool false" or "QString 1.2.3". An empty string still leaves its type and
    // the blank, "QString ", which is what the expected lists spell out for an empty field.
    return QString::fromLatin1(value.typeName()) + QLatin1Char(' ') + value.toString();
}

// Every reply signal raised, as "name(arg, arg)".
class ReplySpy
{
public:
    // Connects a spy to each matching signal on construction, so only what is raised afterwards is
    // recorded. Build it before the line is parsed. New signals are picked up through the
    // meta-object without a change here, as long as their name keeps the prefix.
    explicit ReplySpy(BTDevices &devices)
    {
        const QMetaObject &meta = BTDevices::staticMetaObject;
        // Starting at methodOffset() leaves out the signals inherited from QObject, such as
        // destroyed().
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
            const QMetaMethod method = meta.method(i);
            // The prefix is "receive", not "received", because receiveBTSyncInformation must be
            // caught as well. The method type is tested too, so that a slot or invokable method
            // with such a name gets no spy.
            if (method.methodType() == QMetaMethod::Signal && method.name().startsWith("receive"))
                m_spies.push_back(std::make_unique<QSignalSpy>(&devices, method));
        }
    }

    // In the order of the signals, each in the order it was raised; the
    // handlers raise one signal each, but the lines of a device several.
    QStringList take()
    {
        // The result is grouped by signal in the order the class declares them, so a row expecting
        // two different signals would have to list them in that order and not in the order of
        // raising.
        QStringList all;
        for (const auto &spy : m_spies) {
            // signal() holds the whole signature, for example "receivedPIN(int)"; cutting at the
            // bracket leaves the bare name, and the argument values are put in place of the types.
            const QByteArray name = spy->signal().left(spy->signal().indexOf('('));
            for (const QVariantList &arguments : qAsConst(*spy)) {
                QStringList described;
                for (const QVariant &argument : arguments)
                    described << describe(argument);
                all << QString::fromLatin1(name) + QLatin1Char('(') + described.join(QStringLiteral(", "))
                           + QLatin1Char(')');
            }
            // Emptying the spy makes each take() report only what was raised since the one before.
            spy->clear();
        }
        return all;
    }

private:
    std::vector<std::unique_ptr<QSignalSpy>> m_spies;
};

} // namespace

// Qt Test runs each slot ending in _data first and then calls the slot of the same name once per
// row, so the column names and types of the two must agree.
class TestBTDevicesReplies : public QObject
{
    Q_OBJECT

private slots:
    void replies_data();
    void replies();
    void errorReplies_data();
    void errorReplies();
    void pinIsNeverLogged();
};

// The highest bit of a mask stands for data byte 0, the next for byte 1 and so on: 0x31E00000
// announces bytes 2, 3 and 7 to 10. The pairs given to replyLine are a byte offset and the hex
// digits placed there. A row can be accepted and still raise nothing, so both results are stated.
void TestBTDevicesReplies::replies_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("raised");

    // Hardware: serial number, version, product type.
    QTest::newRow("0009 whole")
        << QString() << QString()
        << replyLine("0009", "31E00000", {{2, "1234"}, {7, "010203"}, {10, "204D52563030342020"}}) << true
        << QStringList{"receivedHwInfo(QString 4660, QString 1.2.3, QString MRV004)"};
    // The serial number's digits are in the line, but the mask announces no byte, so all three
    // arguments stay empty strings; here they are not invalid values.
    QTest::newRow("0009 nothing announced")
        << QString() << QString() << replyLine("0009", "00000000", {{2, "1234"}}) << true
        << QStringList{"receivedHwInfo(QString , QString , QString )"};
    // Digits inside the data may be lower case, 0xabcd being 43981, although the code itself may
    // not, as a refused row further down shows.
    QTest::newRow("0009 lower-case digits")
        << QString() << QString() << replyLine("0009", "30000000", {{2, "abcd"}}) << true
        << QStringList{"receivedHwInfo(QString 43981, QString , QString )"};

    // Battery: percentage signed, supply present when not negative, the
    // external power modes at the kind's bytes.
    QTest::newRow("2006 supply 8000")
        << QStringLiteral("MRV") << QString()
        << replyLine("2006", "30C00600", {{2, "8000"}, {8, "0050"}, {21, "0100"}}) << true
        << QStringList{"receivedBatteryInfo(int 80, bool false, int 1, int 0)"};
    // 0x7FFF is the largest value that is not negative in 16 bits, the counterpart of 0x8000
    // above. For this kind the two mode bytes are 17 and 18, where the Mirvel row has 21 and 22.
    QTest::newRow("2006 supply 7FFF, Pennet bytes")
        << QStringLiteral("PNR") << QString()
        << replyLine("2006", "30C06000", {{2, "7FFF"}, {8, "FFFF"}, {17, "0201"}}) << true
        << QStringList{"receivedBatteryInfo(int -1, bool true, int 2, int 1)"};
    // Bytes 2 and 8 are announced without 3 and 9. A two-byte field counts only when both of its
    // bytes are announced, so neither value is taken from the half that is there.
    QTest::newRow("2006 half the percentage announced")
        << QStringLiteral("TLR") << QString() << replyLine("2006", "20800000", {{2, "0000"}, {8, "0050"}}) << true
        << QStringList{"receivedBatteryInfo(invalid, invalid, invalid, invalid)"};

    // Radio.
    QTest::newRow("2000 whole")
        << QStringLiteral("MRV") << QStringLiteral("MRV002")
        << replyLine("2000", "7C840000", {{1, "020305"}, {4, "0001"}, {8, "01"}, {13, "01"}}) << true
        << QStringList{"receivedRadioSettings(int 5, int 2, int 3, bool true, bool true, bool true)"};
    // 0x48 announces bytes 1 and 4 only. Byte 1 gives the 2, while the field at bytes 4 and 5 is
    // half announced and leaves the last argument invalid. The two flags before it are false
    // rather than invalid when nothing is announced for them.
    QTest::newRow("2000 partly announced")
        << QStringLiteral("MRV") << QStringLiteral("MRV002")
        << replyLine("2000", "48000000", {{1, "020305"}, {4, "0001"}, {8, "01"}, {13, "01"}}) << true
        << QStringList{"receivedRadioSettings(invalid, int 2, invalid, bool false, bool false, invalid)"};
    // Both bytes of the field at 4 are announced and 0, so the last argument is a valid false, to
    // be told apart from the invalid one in the row above.
    QTest::newRow("2000 radio off")
        << QStringLiteral("MRV") << QStringLiteral("MRV1") << replyLine("2000", "0C000000", {{4, "0000"}}) << true
        << QStringList{"receivedRadioSettings(invalid, invalid, invalid, bool false, bool false, bool false)"};
    // With this model the last argument is true although bytes 4 and 5 are not announced; for
    // MRV002 it needs both.
    QTest::newRow("2000 MRV004")
        << QStringLiteral("MRV") << QStringLiteral("MRV004")
        << replyLine("2000", "70200000", {{1, "020305"}, {13, "01"}}) << true
        << QStringList{"receivedRadioSettings(int 5, int 2, int 3, bool true, bool false, bool true)"};

    // Infrared mode.
    QTest::newRow("2002") << QString() << QString() << replyLine("2002", "80000000", {{0, "07"}}) << true
                          << QStringList{"receivedPHTCBRD(int 7)"};
    // The code is known, so the line is accepted, but without byte 0 there is no mode to report
    // and no signal is raised.
    QTest::newRow("2002 not announced") << QString() << QString() << replyLine("2002", "40000000", {{0, "07"}})
                                        << true << QStringList();

    // Device settings, by the selected kind.
    QTest::newRow("2004 Mirvel")
        << QStringLiteral("MRV") << QString()
        << replyLine("2004", "FC000000", {{0, "05A3020100FF"}}) << true
        << QStringList{"receivedDeviceSettingsMirvel(int 5, int 3, int 2, bool true, bool false, int 255)"};
    // Only byte 1 is announced. Of 0xA3 the upper half is dropped, which leaves 3; the integers
    // not announced are invalid and the two flags fall back to false.
    QTest::newRow("2004 Mirvel partly")
        << QStringLiteral("MRV") << QString() << replyLine("2004", "40000000", {{0, "05A3020100FF"}}) << true
        << QStringList{"receivedDeviceSettingsMirvel(invalid, int 3, invalid, bool false, bool false, invalid)"};
    // The same byte 0xA3 is used differently for this kind: its upper half, which the Mirvel rows
    // lose, arrives here as the 10.
    QTest::newRow("2004 Tarlo")
        << QStringLiteral("TLR") << QString()
        << replyLine("2004", "E2000000", {{0, "09A302"}, {6, "03"}}) << true
        << QStringList{"receivedDeviceSettingsTarlo(int 9, int 2, int 10, int 3, int 1)"};
    QTest::newRow("2004 Pennet") << QStringLiteral("PNR") << QString()
                                 << replyLine("2004", "80000000", {{0, "2A"}}) << true
                                 << QStringList{"receivedDeviceSettingsPennetRadio(int 42)"};
    // The layout of this reply depends on the selected kind. With none selected even a full mask
    // raises no signal, yet the line still counts as handled.
    QTest::newRow("2004 no device selected")
        << QString() << QString() << replyLine("2004", "FFFFFFFF") << true << QStringList();

    // Lines.
    QTest::newRow("2008 Mirvel") << QStringLiteral("MRV") << QString()
                                 << replyLine("2008", "B0000000", {{0, "01"}, {2, "01F4"}}) << true
                                 << QStringList{"receivedLineSettings(int 0, bool false, int 500, bool true)"};
    QTest::newRow("2008 Tarlo, line 0 not announced")
        << QStringLiteral("TLR") << QString()
        << replyLine("2008", "7F000000", {{0, "0101"}, {4, "000A0014"}}) << true
        << QStringList{"receivedLineSettings(int 0, bool true, int 10, bool false)",
                       "receivedLineSettings(int 1, bool false, int 20, bool false)"};
    // Here the mask chooses the lines: 0xA0100000 announces bytes 0, 2 and 11, and just those
    // three are raised. No delay is read for this kind, so it stays 0.
    QTest::newRow("2008 Pennet, the lines announced")
        << QStringLiteral("PNR") << QString() << replyLine("2008", "A0100000", {{0, "00000100"}, {11, "01"}}) << true
        << QStringList{"receivedLineSettings(int 0, bool true, int 0, bool false)",
                       "receivedLineSettings(int 2, bool false, int 0, bool false)",
                       "receivedLineSettings(int 11, bool false, int 0, bool false)"};

    // PIN: bytes 12 to 15, signed.
    QTest::newRow("200A") << QString() << QString() << replyLine("200A", "000F0000", {{12, "FFFFFFFE"}}) << true
                          << QStringList{"receivedPIN(int -2)"};
    // 0x000E0000 lacks byte 15. A number of which three bytes are known is not reported at all.
    QTest::newRow("200A partly announced")
        << QString() << QString() << replyLine("200A", "000E0000", {{12, "00001234"}}) << true << QStringList();
    QTest::newRow("200B") << QString() << QString() << replyLine("200B", "00000000") << true
                          << QStringList{"receivedSetPINOk()"};

    // Orlem tracking, for some models only.
    QTest::newRow("200E MRV1") << QStringLiteral("MRV") << QStringLiteral("MRV1")
                               << replyLine("200E", "80000000", {{0, "03"}}) << true
                               << QStringList{"receivedOrlemTrackingSettingsOmbrel(int 3)"};
    // For a model that has the setting, a missing byte still raises the signal, with an invalid
    // value; the unsupported model in the next row raises nothing.
    QTest::newRow("200E TLR1 not announced")
        << QStringLiteral("TLR") << QStringLiteral("TLR1") << replyLine("200E", "00000000", {{0, "03"}}) << true
        << QStringList{"receivedOrlemTrackingSettingsOmbrel(invalid)"};
    QTest::newRow("200E MRV004") << QStringLiteral("MRV") << QStringLiteral("MRV004")
                                 << replyLine("200E", "80000000", {{0, "03"}}) << true << QStringList();

    // GPS: the time zone a signed byte.
    QTest::newRow("201A") << QString() << QString()
                          << replyLine("201A", "FE000000", {{0, "010201FE010009"}}) << true
                          << QStringList{"receivedGPSInfo(int 1, int 2, int 1, int -2, bool true, bool false, int 9)"};
    QTest::newRow("201A partly announced")
        << QString() << QString() << replyLine("201A", "12000000", {{0, "010201FE010009"}}) << true
        << QStringList{"receivedGPSInfo(invalid, invalid, invalid, int -2, invalid, invalid, int 9)"};

    // Synchronisation: a signed 64-bit difference.
    QTest::newRow("7010") << QString() << QString()
                          << replyLine("7010", "FFE00000", {{0, "02FFFFFFFFFFFFFFFE03"}}) << true
                          << QStringList{"receiveBTSyncInformation(int 2, qlonglong -2, int 3)"};
    // The mask ends at byte 7, while the difference takes bytes 1 to 8 and the last value byte 9.
    // One missing byte is enough to make the whole difference invalid.
    QTest::newRow("7010 difference partly announced")
        << QString() << QString() << replyLine("7010", "FF000000", {{0, "027FFFFFFFFFFFFFFF03"}}) << true
        << QStringList{"receiveBTSyncInformation(int 2, invalid, invalid)"};
    QTest::newRow("7011") << QString() << QString() << replyLine("7011", "FFFFFFFF") << true << QStringList();

    // Refused: the code is compared as text.
    QTest::newRow("lower-case code") << QString() << QString() << replyLine("200a", "000F0000") << false
                                     << QStringList();
    QTest::newRow("0002") << QString() << QString() << replyLine("0002", "00000000") << false << QStringList();
    QTest::newRow("empty line") << QString() << QString() << QByteArray() << false << QStringList();
    QTest::newRow("cut in the code") << QString() << QString() << QByteArray("!000C20") << false << QStringList();

    // A line that ends before its fields: they read as 0, never beyond.
    QTest::newRow("ends after the mask")
        << QStringLiteral("MRV") << QString() << QByteArray("!0000200880000000") << true
        << QStringList{"receivedLineSettings(int 0, bool false, int 0, bool false)"};
    // The lone FF is not taken as the top of the mask: that would announce bytes 2 and 3, and the
    // serial number would no longer be empty.
    QTest::newRow("ends in the mask") << QString() << QString() << QByteArray("!00000009FF\r") << true
                                      << QStringList{"receivedHwInfo(QString , QString , QString )"};
    // A pair with one bad digit is worth 0 as a whole, not 5 from its good half.
    QTest::newRow("no hex digits") << QStringLiteral("PNR") << QString()
                                   << QByteArray("!00002004800000005G\r") << true
                                   << QStringList{"receivedDeviceSettingsPennetRadio(int 0)"};
}

void TestBTDevicesReplies::replies()
{
    QFETCH(QString, device);
    QFETCH(QString, model);
    QFETCH(QByteArray, line);
    QFETCH(bool, accepted);
    QFETCH(QStringList, raised);

    // The kind and the model are set before the line is parsed, because the handlers choose the
    // layout by them; the spy comes after, so it sees the replies alone.
    BTDevices devices;
    devices.setSelectedDevice(device);
    devices.setSelectedDeviceModel(model);
    ReplySpy spy(devices);
    QCOMPARE(devices.parseData(line), accepted);
    QCOMPARE(spy.take(), raised);
}

// After the code 0001 come the four digits of the refused command and two digits of the error
// number. The command is logged in lower case, 200B as 0x200b.
void TestBTDevicesReplies::errorReplies_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("logged");

    QTest::newRow("command error") << QByteArray("!000F00012005010C\r")
                                   << QStringLiteral("Error received 0x2005: Command error");
    QTest::newRow("ascii hex error") << QByteArray("!000F0001200B050C\r")
                                     << QStringLiteral("Error received 0x200b: Ascii hex error");
    QTest::newRow("error 6") << QByteArray("!000F00010009060C\r")
                             << QStringLiteral("Error received 0x0009: Generic error 6");
    // In decimal, not the character after '9'.
    QTest::newRow("error 12") << QByteArray("!000F0001201B0C0C\r")
                              << QStringLiteral("Error received 0x201b: Generic error 12");
    // The largest value of one byte, which must be read unsigned to come out as 255 and not as -1.
    QTest::newRow("error 255") << QByteArray("!000F00012001FF0C\r")
                               << QStringLiteral("Error received 0x2001: Generic error 255");
}

void TestBTDevicesReplies::errorReplies()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, logged);

    BTDevices devices;
    ReplySpy spy(devices);
    DravoTest::LogCapture log;
    QVERIFY(devices.receiveError(line));
    // The first call logs the text once. The count runs on, so the same line through parseData
    // must bring it to 2, which shows that parseData handles it by the same path.
    QCOMPARE(DravoTest::LogCapture::count(QtDebugMsg, logged), 1);
    // parseData takes the error reply first.
    QVERIFY(devices.parseData(line));
    QCOMPARE(DravoTest::LogCapture::count(QtDebugMsg, logged), 2);
    QCOMPARE(spy.take(), QStringList());
    // An ordinary reply must be declined here, otherwise parseData would stop before reaching its
    // handler.
    QVERIFY(!devices.receiveError(replyLine("0009", "00000000")));
}

// Sends a PIN, has it read back and has its setting confirmed, then searches the log for it. The
// log capture is made before the first of these steps, so nothing they write is missed.
void TestBTDevicesReplies::pinIsNeverLogged()
{
    BTDevices devices;
    FrameCapture capture(devices);
    QSignalSpy pin(&devices, &BTDevices::receivedPIN);
    DravoTest::LogCapture log;
    devices.sendSetPIN(0x12345678);
    QVERIFY(devices.parseData(replyLine("200A", "000F0000", {{12, "12345678"}})));
    // The confirmation is given the PIN in its bytes 1 to 4 as well, so that logging the raw line
    // of this reply would also be noticed.
    QVERIFY(devices.parseData(replyLine("200B", "78000000", {{1, "12345678"}})));
    // These three checks show that the command really went out and that the PIN was really
    // decoded; without them an empty log would prove nothing.
    QCOMPARE(capture.frames().size(), 1);
    QCOMPARE(pin.count(), 1);
    QCOMPARE(pin.first().first().toInt(), 0x12345678);
    for (const QtMsgType type : {QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg}) {
        // 0x12345678 is 305419896 in decimal, so a log line printing the number in either base is
        // found.
        for (const char *shown : {"12345678", "305419896"})
            QCOMPARE(DravoTest::LogCapture::count(type, QLatin1String(shown)), 0);
    }
}

// Explicit instantiation generates the template's members for this class although nothing else in
// the file uses them. The class must be complete at this point.
template struct DravoTest::Registration<TestBTDevicesReplies>;

#include "tst_btdevicesreplies.moc"
