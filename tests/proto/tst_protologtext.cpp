// Log text of a message shows its fields but never the Wi-Fi passphrase, the
// Bluetooth passkey or the PIN, wherever they sit.

#include "protologtext.h"
#include "prototesttools.h"
#include "testmain.h"

#include "proto_connd_bt.pb.h"
#include "proto_connd_net.pb.h"
#include "proto_timingd.pb.h"

#include <QtTest>

using Wenlo::Vek3::Proto::protoLogText;

// Turns messages into log text and checks that a secret is absent while a harmless part still
// shows. The data rows carry each message as type name and bytes; the test rebuilds it from the
// generated pool, so one body serves all message types. A last test compares the whole text of a
// message without secrets.
class TestProtoLogText : public QObject
{
    Q_OBJECT

private slots:
    void secretsAreHidden_data();
    void secretsAreHidden();
    void ordinaryMessageIsShownWhole();
};

namespace {

// Test data needs values that can be copied, which the abstract Message is not, so the row stores
// the type name and the serialized bytes.
void row(const char *name, const google::protobuf::Message &message, const char *secret, const char *shown)
{
    QTest::newRow(name) << QString::fromStdString(message.GetTypeName())
                        << QByteArray::fromStdString(message.SerializeAsString()) << QString::fromLatin1(secret)
                        << QString::fromLatin1(shown);
}

} // namespace

void TestProtoLogText::secretsAreHidden_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("secret");
    QTest::addColumn<QString>("shown");

    wenlo::proto::connd::net::ReqSetWifiNetwork wifi;
    wifi.set_ssid("Clubhouse");
    wifi.set_passphrase("s3cret-pass");
    row("passphrase alone", wifi, "s3cret-pass", "Clubhouse");

    wenlo::proto::connd::net::Request netRequest;
    *netRequest.mutable_setwifinetwork() = wifi;
    // Here the secret sits one level down, so hiding fields of the outer message alone would not
    // pass.
    row("passphrase in envelope", netRequest, "s3cret-pass", "Clubhouse");

    wenlo::proto::connd::bt::Request passkey;
    passkey.mutable_passkeyinput()->set_passkey("918273");
    row("passkey in envelope", passkey, "918273", "PasskeyInput");

    wenlo::proto::connd::bt::Request pin;
    pin.mutable_setpin()->set_address("00:11:22:33:44:55");
    // The PIN is a number, yet the test searches for its digits; the address does not contain
    // "4711", so a match could only come from the PIN.
    pin.mutable_setpin()->set_pin(4711);
    row("PIN in envelope", pin, "4711", "00:11:22:33:44:55");

    // Read without its schema, the secret would sit among unknown fields.
    wenlo::proto::connd::net::ReqWifiScan blind;
    // Parsing keeps fields the type does not declare, so the passphrase bytes survive in this
    // message. Only the type name is left to look for.
    blind.ParseFromString(wifi.SerializeAsString());
    row("secret among unknown fields", blind, "s3cret-pass", "ReqWifiScan");
}

void TestProtoLogText::secretsAreHidden()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, secret);
    QFETCH(QString, shown);

    const std::unique_ptr<google::protobuf::Message> message = ProtoTest::newMessage(type);
    QVERIFY2(message, qPrintable(type));
    QVERIFY(message->ParseFromString(bytes.toStdString()));
    // Taken before protoLogText runs, so that hiding the secret in the message itself, not just in
    // the text, would be noticed.
    const std::string before = message->SerializeAsString();
    const QString text = protoLogText(*message);
    QVERIFY2(!text.contains(secret), qPrintable(text));
    QVERIFY2(text.contains(shown), qPrintable(text));
    QVERIFY2(!text.contains('\n'), qPrintable(text));
    QCOMPARE(message->SerializeAsString(), before); // the message itself is untouched
}

// Pins the exact format: enum values by name, fields separated by single spaces, and a pair of
// braces with nothing between them for a message without set fields.
void TestProtoLogText::ordinaryMessageIsShownWhole()
{
    wenlo::proto::timingd::EventInput input;
    input.set_eventid(2147483647);
    input.set_ticks(300);
    input.set_type(wenlo::proto::timingd::EVTTYPE_START_KEY);
    QCOMPARE(protoLogText(input),
             QStringLiteral("wenlo.proto.timingd.EventInput { eventId: 2147483647 ticks: 300 type: EVTTYPE_START_KEY }"));
    QCOMPARE(protoLogText(wenlo::proto::timingd::EventInput()), QStringLiteral("wenlo.proto.timingd.EventInput {}"));
}

template struct DravoTest::Registration<TestProtoLogText>;

#include "tst_protologtext.moc"
