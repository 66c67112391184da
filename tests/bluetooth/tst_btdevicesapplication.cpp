// The Bluetooth devices inside the application: the object QML sees and the
// types and meta-types registered at start, the bib number that the serial
// link forwards to the Tarlo devices, a reply line on the Bluetooth port
// that reaches parseData through the serial reader, the error reply on the
// information bar, and the four device pages in the main window, keys only,
// each field calling its command.

#include "btdevicescapture.h"
#include "testmain.h"
#include "trywait.h"

#include "appfixture.h"
#include "windowdriver.h"

#include "app/application.h"
#include "app/infobarmessage.h"
#include "entities/btdevicesenum.h"
#include "entities/serialenum.h"
#include "links/serial.h"
#include "links/serialpathfinder.h"
#include "links/serialport.h"

#include <QMetaType>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Wenlo::Vek3::UI;
using namespace BTDevicesTest;

namespace {

// The frames the commands send, as a reference for what a page sent.
QByteArrayList framesOf(const std::function<void(BTDevices &)> &commands, const QString &model = QString())
{
    // The reference object is separate from the application's. The model is set before the
    // commands run because sendSetRadioLBT picks its data byte by it. The capture is declared
    // after the object, so it is destroyed first and its destructor still finds a living object to
    // hand the send back to.
    BTDevices devices;
    devices.setSelectedDeviceModel(model);
    FrameCapture capture(devices);
    commands(devices);
    return capture.takeFrames();
}

} // namespace

// One application and one window serve the whole class, so state left by one test function is seen
// by the next. For that reason cleanup() clears the selection, and the test that changes the
// port's data type puts it back.
class TestBTDevicesApplication : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void registeredAtStart();
    void bibNumberGoesToTheTarloDevicesOnModemOut();
    void replyLineThroughTheSerialReader();
    void errorReplyShowsOnTheInformationBar();
    void devicePagesCallTheCommands();

private:
    BTDevices &devices() { return *m_fixture->app().btDevices(); }
    Serial &serial() { return *m_fixture->app().serial(); }
    // Not a slot, so Qt Test does not run it as a test. Its checks return from this helper only,
    // which is why the caller has to ask currentTestFailed() afterwards.
    void openConfigurationPage();

    // Declared before the window, which is built on a reference to it; members are destroyed in
    // reverse order, so the window goes first here too.
    std::unique_ptr<AppTest::AppFixture> m_fixture;
    std::unique_ptr<UiTest::WindowDriver> m_window;
};

void TestBTDevicesApplication::initTestCase()
{
    m_fixture = std::make_unique<AppTest::AppFixture>();
    m_fixture->init();
    m_window = std::make_unique<UiTest::WindowDriver>(*m_fixture);
    // The tests press keys, so the main menu has to be up before the first of them. A failure here
    // makes Qt Test skip the test functions.
    QVERIFY(m_window->waitForPage("mainMenu"));
}

void TestBTDevicesApplication::cleanupTestCase()
{
    // The window driver refers to the fixture and has to go before it.
    m_window.reset();
    m_fixture.reset();
}

void TestBTDevicesApplication::cleanup()
{
    // Runs after each test function, a failed one included. Without it the "PNR" chosen for the
    // serial reader test would still be selected when the page test expects its first Right key to
    // give "TLR".
    devices().setSelectedDevice(QString());
    devices().setSelectedDeviceModel(QString());
    devices().setSelectedDeviceAddress(QString());
}

void TestBTDevicesApplication::registeredAtStart()
{
    // Has to come first: devices() dereferences this pointer.
    QVERIFY(m_fixture->app().btDevices());
    // The name "btDevices" in QML must be the very object the application holds, not a second one.
    // The casts give QCOMPARE two operands of the same type.
    QCOMPARE(m_fixture->contextObject("btDevices"), static_cast<QObject *>(&devices()));
    QCOMPARE(devices().parent(), static_cast<QObject *>(&m_fixture->app()));
    // type() looks a meta-type up by its name and gives UnknownType when nothing was registered
    // under that exact spelling, so the scope prefix counts.
    QVERIFY(QMetaType::type("BTDevicesEnum::BTDevicesGPSSyncMode") != QMetaType::UnknownType);
    QVERIFY(QMetaType::type("BTDevicesEnum::BTDevicesGPSSyncStatus") != QMetaType::UnknownType);

    QQmlComponent component(&m_fixture->engine());
    component.setData("import QtQuick 2.15\nimport tessaro.Vek3 1.0\n"
                      "QtObject {\n"
                      "  property int syncMode: BTDevicesEnum.GPS_SYNC_ONE_TIME\n"
                      "  property int syncOff: BTDevicesEnum.GPS_SYNC_OFF\n"
                      "  property int syncStatus: BTDevicesEnum.GPS_SYNC_STATUS_SYNC_OUT_OF_RANGE\n"
                      "  property QtObject made: BTDevices { selectedDevice: \"TLR\" }\n"
                      "}\n",
                      QUrl());
    // create() returns null when the source has an error, such as an unregistered type or enum
    // value; errorString() then tells which.
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    // Pins the numbers QML works with. GPS_SYNC_OFF and the out-of-range status are both 3, which
    // is no clash as they belong to the mode and to the status.
    QCOMPARE(object->property("syncMode").toInt(), 2);
    QCOMPARE(object->property("syncOff").toInt(), 3);
    QCOMPARE(object->property("syncStatus").toInt(), 3);
    // The property is declared as a plain QtObject, so the cast is what proves that QML made a
    // BTDevices; it gives null for another class.
    auto *made = qobject_cast<BTDevices *>(object->property("made").value<QObject *>());
    QVERIFY(made);
    QCOMPARE(made->selectedDevice(), QStringLiteral("TLR"));
}

void TestBTDevicesApplication::bibNumberGoesToTheTarloDevicesOnModemOut()
{
    // Kept for the last line of this test, because the later tests use the same Serial.
    const auto before = SerialEnum::SerialDataType(serial().serialDataType.value(SerialEnum::BLUETOOTH));
    FrameCapture capture(devices());

    serial().setSerialDataType(SerialEnum::BLUETOOTH, SerialEnum::MODEM_OUT);
    serial().sendSetBibNumber(12);
    QCOMPARE(capture.frames().size(), 1);
    // The whole frame must equal the one BTDevices builds for 12 by itself, so the serial link
    // adds and changes nothing.
    QCOMPARE(capture.frames().first().frame, framesOf([](BTDevices &d) { d.sendSetBibNumber(12); }).first());
    // The code follows "$" and four length digits, hence position 5.
    QCOMPARE(capture.frames().first().frame.mid(5, 4), QByteArray("2013"));
    QCOMPARE(capture.frames().first().nameFilter, QStringLiteral("TLR"));

    // Another data type on the Bluetooth port: the devices hear nothing.
    serial().setSerialDataType(SerialEnum::BLUETOOTH, SerialEnum::STANDARD_DATA_TYPE);
    // The frames were not taken out in between, so the count stays at 1 if 13 was not forwarded.
    serial().sendSetBibNumber(13);
    QCOMPARE(capture.frames().size(), 1);
    serial().setSerialDataType(SerialEnum::BLUETOOTH, before);
}

void TestBTDevicesApplication::replyLineThroughTheSerialReader()
{
    const SerialPort bluetooth{SerialEnum::BLUETOOTH, SerialEnum::BLUETOOTH};
    const SerialPort pca{SerialEnum::SER_PCA, SerialEnum::SER_PCA};
    SerialPathFinder reader;
    // Puts the bytes into the port's buffer, then hands over one lead byte after another until the
    // scan returns 0. All bytes are in the buffer before the first scan, so one call can hold
    // noise, a broken start and a full line.
    const auto feed = [&](const SerialPort &port, const QByteArray &bytes) {
        serial().ungetSerialData(port.key, bytes.constData(), bytes.size());
        for (char lead = reader.scanLeadByte(port); lead != 0; lead = reader.scanLeadByte(port))
            reader.dispatch(lead, port);
    };

    // The selected kind decides how a reply with code 2004 is read: with "PNR" it ends in the
    // Pennet signal, while the page test feeds the same code under "TLR" to fill the Tarlo's rows.
    devices().setSelectedDevice(QStringLiteral("PNR"));
    QSignalSpy address(&devices(), &BTDevices::receivedDeviceSettingsPennetRadio);
    // Noise before the line, and a "!" that starts it again.
    feed(bluetooth, "xy!00" + replyLine("2004", "80000000", {{0, "2A"}}));
    // One signal only: the cut-off "!00" yields no reply of its own. The mask 80000000 has just
    // its top bit set, which stands for data byte 0, and 0x2A there is 42.
    QCOMPARE(address.count(), 1);
    QCOMPARE(address.first().first(), QVariant(42));
    // The noise and the broken start must be used up as well, or they would stand before the next
    // line.
    QVERIFY(serial().isSerialBufferEmpty(bluetooth.key));

    // A line no device sends is still the question of the link's packet size.
    QSignalSpy writes(&serial(), &Serial::sendSocketData);
    // This line opens with the same "!" as a device's reply, so the reader has to tell the two
    // apart by what follows.
    feed(pca, "!MTU\r");
    QCOMPARE(writes.count(), 1);
    QCOMPARE(writes.first().first().toByteArray(), QByteArray("!MTU20\r"));
}

void TestBTDevicesApplication::errorReplyShowsOnTheInformationBar()
{
    QSignalSpy shown(&m_fixture->app().infoBarMessage(), &InfoBarMessage::showInfoMessage);
    // The code after the four length digits is 0001, the error reply. parseData has to return true
    // for it, and the message is expected as soon as the call is back, so the spy is set up first.
    QVERIFY(devices().parseData("!000F00010009060C\r"));
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.first().at(0).toString(), QStringLiteral("Error to send command"));
    QCOMPARE(shown.first().at(1).toInt(), 5000);
    QCOMPARE(shown.first().at(2).toString(), QStringLiteral("#d12f2f"));
}

void TestBTDevicesApplication::openConfigurationPage()
{
    // Both loops are bounded, so a page that never comes up or an entry that is missing ends in
    // the check below its loop and not in a hang. Escape is pressed only after a wait for the main
    // menu has failed.
    for (int n = 0; n < 5 && !m_window->waitForPage("mainMenu"); ++n)
        m_window->press(Qt::Key_Escape);
    QVERIFY(m_window->waitForPage("mainMenu"));
    for (int n = 0; n < 20 && m_window->focusName() != QLatin1String("menuEntry_bluetoothDevices"); ++n)
        m_window->press(Qt::Key_Down);
    QCOMPARE(m_window->focusName(), QStringLiteral("menuEntry_bluetoothDevices"));
    m_window->press(Qt::Key_Return);
    QVERIFY(m_window->waitForPageFocus("btConfigurationPage"));
}

void TestBTDevicesApplication::devicePagesCallTheCommands()
{
    // Set before the first page opens, so that a frame sent merely by opening a page would turn up
    // in the next comparison.
    FrameCapture capture(devices());
    openConfigurationPage();
    // Without this the test would go on pressing keys on the wrong page.
    if (QTest::currentTestFailed())
        return;

    // The device: kind, model, address.
    DRAVO_TRY_COMPARE(m_window->focusName(), QStringLiteral("btKindRow"));
    m_window->press(Qt::Key_Right);
    DRAVO_TRY_COMPARE(devices().selectedDevice(), QStringLiteral("TLR"));
    m_window->press(Qt::Key_Down);
    DRAVO_TRY_COMPARE(m_window->focusName(), QStringLiteral("btModelFieldEntry"));
    // The text reaches the property only with Return; the same holds for the address below.
    m_window->type(QStringLiteral("TLR1"));
    m_window->press(Qt::Key_Return);
    DRAVO_TRY_COMPARE(devices().selectedDeviceModel(), QStringLiteral("TLR1"));
    m_window->press(Qt::Key_Down);
    DRAVO_TRY_COMPARE(m_window->focusName(), QStringLiteral("btAddressFieldEntry"));
    m_window->type(QStringLiteral("00:11:22:33:44:55"));
    m_window->press(Qt::Key_Return);
    DRAVO_TRY_COMPARE(devices().selectedDeviceAddress(), QStringLiteral("00:11:22:33:44:55"));

    m_window->press(Qt::Key_F1);
    m_window->press(Qt::Key_F2);
    // The two keys together send three frames in this order, the LED command with the model typed
    // above. The comparison does not wait, so the frames must be out when press() returns.
    QCOMPARE(capture.takeFrames(), framesOf([](BTDevices &d) {
                     d.sendGetHwInfo();
                     d.sendGetBatteryInfo();
                     d.sendSetOrangeLed(QStringLiteral("TLR1"));
                 }));
    QCOMPARE(capture.frames().size(), 0);
    // The mask marks a field by its bytes: 31E00000 sets bits 2 and 3 for "1234" and bits 7 to 9
    // for "010203", and of the eight bytes from 10 on only the first. The label shows the first
    // field in decimal, 0x1234 being 4660.
    devices().parseData(replyLine("0009", "31E00000", {{2, "1234"}, {7, "010203"}, {10, "544C523120202020"}}));
    DRAVO_TRY_VERIFY(m_window->item("btHardwareLabel")->property("text").toString().contains(QStringLiteral("4660")));
    m_window->grab(QStringLiteral("bt_configuration"));

    // The Tarlo's settings: the group, a line, the GPS mode; the device's
    // answer fills the rows.
    m_window->press(Qt::Key_F3);
    QVERIFY(m_window->waitForPageFocus("btDeviceSettingsPage"));
    DRAVO_TRY_COMPARE(m_window->focusName(), QStringLiteral("btGroupIdFieldEntry"));
    m_window->type(QStringLiteral("7"));
    m_window->press(Qt::Key_Return);
    // Exactly one frame since the last take, so opening the settings page has sent nothing by
    // itself.
    QCOMPARE(capture.takeFrames(), framesOf([](BTDevices &d) { d.sendSetRadioGroupId(7); }));
    // Group, mode, red, green, receiver, buzzer, line 1.
    for (int n = 0; n < 6; ++n)
        m_window->press(Qt::Key_Down);
    DRAVO_TRY_COMPARE(m_window->focusName(), QStringLiteral("btLine0Row"));
    m_window->press(Qt::Key_Space);
    // Space switches the line to true, which is normally open. Row names and line numbers count
    // from 0.
    QCOMPARE(capture.takeFrames(), framesOf([](BTDevices &d) { d.sendSetLineSettings(0, true); }));
    for (int n = 0; n < 8 && m_window->focusName() != QLatin1String("btGpsSyncModeRow"); ++n)
        m_window->press(Qt::Key_Down);
    DRAVO_TRY_COMPARE(m_window->focusName(), QStringLiteral("btGpsSyncModeRow"));
    m_window->press(Qt::Key_Right);
    QCOMPARE(capture.takeFrames(), framesOf([](BTDevices &d) {
                     d.sendSetGPSSyncMode(BTDevicesEnum::GPS_SYNC_CONTINUOUS);
                 }));
    // F1 asks for the settings with five queries; only their number is checked. Taking them also
    // empties the capture for the radio page.
    m_window->press(Qt::Key_F1);
    QCOMPARE(capture.takeFrames().size(), 5);
    // The mask E2000000 marks bytes 0 to 2 and 6. Byte 0 is the group, 9. Byte 1 holds two types
    // in one, A3: red 10 in the high digit, green 3 in the low one.
    devices().parseData(replyLine("2004", "E2000000", {{0, "09A302"}, {6, "03"}}));
    DRAVO_TRY_COMPARE(m_window->item("btGroupIdFieldEntry")->property("text").toString(), QStringLiteral("9"));
    QCOMPARE(m_window->item("btTypeRedFieldEntry")->property("text").toString(), QStringLiteral("10"));
    m_window->grab(QStringLiteral("bt_device_settings"));
    m_window->press(Qt::Key_Escape);
    QVERIFY(m_window->waitForPageFocus("btConfigurationPage"));

    // The radio.
    m_window->press(Qt::Key_F4);
    QVERIFY(m_window->waitForPageFocus("btRadioDevicePage"));
    DRAVO_TRY_COMPARE(m_window->focusName(), QStringLiteral("btRadioFrequencyFieldEntry"));
    m_window->type(QStringLiteral("3"));
    m_window->press(Qt::Key_Return);
    m_window->press(Qt::Key_Down);
    m_window->press(Qt::Key_Down);
    m_window->press(Qt::Key_Down);
    DRAVO_TRY_COMPARE(m_window->focusName(), QStringLiteral("btLbtRow"));
    m_window->press(Qt::Key_Space);
    // The reference needs the model here, unlike those above, because the LBT byte depends on it.
    // The page's object still has "TLR1" from the first page.
    QCOMPARE(capture.takeFrames(), framesOf([](BTDevices &d) {
                     d.sendSetRadioFrequency(3);
                     d.sendSetRadioLBT(true);
                 }, QStringLiteral("TLR1")));
    m_window->grab(QStringLiteral("bt_radio"));
    m_window->press(Qt::Key_Escape);
    QVERIFY(m_window->waitForPageFocus("btConfigurationPage"));

    // The Pennet device: its address and its second line.
    m_window->press(Qt::Key_F5);
    QVERIFY(m_window->waitForPageFocus("btPennetDevicePage"));
    DRAVO_TRY_COMPARE(m_window->focusName(), QStringLiteral("btPennetAddressFieldEntry"));
    m_window->type(QStringLiteral("42"));
    m_window->press(Qt::Key_Return);
    m_window->press(Qt::Key_Down);
    m_window->press(Qt::Key_Down);
    DRAVO_TRY_COMPARE(m_window->focusName(), QStringLiteral("btPennetLine1Row"));
    m_window->press(Qt::Key_Space);
    // The address goes out with Return, the line with Space, so the order of the frames follows
    // the keys.
    QCOMPARE(capture.takeFrames(), framesOf([](BTDevices &d) {
                     d.sendSetPennetAddress(42);
                     d.sendSetLineSettings(1, true);
                 }));
    m_window->grab(QStringLiteral("bt_pennet"));
    m_window->press(Qt::Key_Escape);
    QVERIFY(m_window->waitForPageFocus("btConfigurationPage"));
    m_window->press(Qt::Key_Escape);
    QVERIFY(m_window->waitForPage("mainMenu"));
    // Checked last, after the pages have been opened and left; the text of the warnings is printed
    // when there are some.
    QVERIFY2(m_window->boxes().qmlWarnings().isEmpty(), qPrintable(m_window->boxes().qmlWarningText()));
}

// The explicit instantiation generates the template's members for this class, which nothing else
// in the file would do. The moc include has to stay below the class because Q_OBJECT is used in a
// source file.
template struct DravoTest::Registration<TestBTDevicesApplication>;

#include "tst_btdevicesapplication.moc"
