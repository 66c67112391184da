// The JSON object and the protobuf message of one event, without a race:
// every field both ways, the 64-bit values exact, the received ids and the
// speed texts.

#include "testmain.h"

#include "app/jsontext.h"
#include "app/utils.h"
#include "entities/event.h"
#include "models/eventflagbits.h"
#include "models/eventjson.h"
#include "models/eventprotobuf.h"

#include "events.pb.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;
// A power of two survives a double by itself, but doubles of this size lie 256 apart, so a lower
// flag bit beside it would be lost if the value passed through one.
constexpr qint64 BIT_60 = qint64(1) << 60;
// Above 2^53: a double cannot hold it.
constexpr qint64 HUGE_TICKS = (qint64(1) << 53) + 1;

// The integers differ from each other, as do the doubles, so two fields swapped by a converter
// show up in compareFields. The fractions are exact in binary, which lets them be compared without
// a tolerance.
EventPtr everyField()
{
    auto event = EventPtr::create(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));
    event->setRowIndex(7);
    event->setBibNumber(1234);
    event->setRun(2);
    event->setPhysicalChannel(3);
    event->setLogicalChannel(65535);
    event->setFlag(BIT_60 | EventBits::STOP_BIT_FLAG | EventBits::OWNER_FLAG);
    // 2^53 + 3 is odd and so has no exact double either: a reader going through one would give
    // 2^53 + 4.
    event->setLastModifiedDate(HUGE_TICKS + 2);
    event->setTicks(boost::optional<qint64>(HUGE_TICKS));
    event->setTicksAux(boost::optional<qint64>(-5));
    event->setPenalty(boost::optional<double>(2.25));
    event->setRadioSpeed(boost::optional<qint64>(4200));
    event->setAux(boost::optional<qint64>(9));
    event->setTimeCorrection(boost::optional<qint64>(125));
    // The quotes, the line break and the accented letter make the writer escape and encode the
    // text, and the reader undo both.
    event->setExtra(boost::optional<QString>(QStringLiteral("{\"a\":1}\n\"é\"")));
    event->setAux2(boost::optional<qint64>(11));
    event->setDeviceId(boost::optional<qint64>(77));
    event->setX(boost::optional<double>(45.5));
    event->setY(boost::optional<double>(-7.125));
    event->setZ(boost::optional<double>(300.0));
    event->setidSync(boost::optional<qint64>(5));
    event->setSyncOrigin(boost::optional<qint64>(6));
    event->setDeviceType(boost::optional<QString>(QStringLiteral("TX")));
    event->setDeviceSerialNumber(boost::optional<QString>(QStringLiteral("SN-1")));
    // Set but empty, which is not the same as unset: a converter that drops empty texts would read
    // back no value and fail the comparison.
    event->setDeviceVersionNumber(boost::optional<QString>(QString()));
    return event;
}

// The optional fields stay unset, and PhysicalChannel, LastModifiedDate and RowIndex keep the
// values a new event has. The other tests also use this event as a valid base to change.
EventPtr noOptionalField()
{
    auto event = EventPtr::create(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));
    event->setBibNumber(12);
    event->setRun(1);
    event->setLogicalChannel(0);
    event->setFlag(BIT_60 | EventBits::START_BIT_FLAG);
    return event;
}

// Every field but id, race and RowIndex.
void compareFields(const Entities::Event &read, const Entities::Event &written, qint64 extraFlags = 0)
{
    // A failing QCOMPARE returns from this helper only. The test is recorded as failed, but the
    // caller runs on after the call.
    QCOMPARE(read.getBibNumber(), written.getBibNumber());
    QCOMPARE(read.getRun(), written.getRun());
    QCOMPARE(read.getPhysicalChannel(), written.getPhysicalChannel());
    QCOMPARE(read.getLogicalChannel(), written.getLogicalChannel());
    // extraFlags holds the bits the reader is expected to add by itself. They are ORed in, so a
    // bit the written event already had does no harm; with 0 the flags must match exactly.
    QCOMPARE(read.getFlag(), written.getFlag() | extraFlags);
    QCOMPARE(read.getLastModifiedDate(), written.getLastModifiedDate());
    QCOMPARE(read.getTicks(), written.getTicks());
    QCOMPARE(read.getTicksAux(), written.getTicksAux());
    QCOMPARE(read.getPenalty(), written.getPenalty());
    QCOMPARE(read.getRadioSpeed(), written.getRadioSpeed());
    QCOMPARE(read.getAux(), written.getAux());
    QCOMPARE(read.getTimeCorrection(), written.getTimeCorrection());
    QCOMPARE(read.getExtra(), written.getExtra());
    QCOMPARE(read.getAux2(), written.getAux2());
    QCOMPARE(read.getDeviceId(), written.getDeviceId());
    QCOMPARE(read.getX(), written.getX());
    QCOMPARE(read.getY(), written.getY());
    QCOMPARE(read.getZ(), written.getZ());
    QCOMPARE(read.getidSync(), written.getidSync());
    QCOMPARE(read.getSyncOrigin(), written.getSyncOrigin());
    QCOMPARE(read.getDeviceType(), written.getDeviceType());
    QCOMPARE(read.getDeviceSerialNumber(), written.getDeviceSerialNumber());
    QCOMPARE(read.getDeviceVersionNumber(), written.getDeviceVersionNumber());
}

using MakeEvent = EventPtr (*)();

} // namespace

// QTest columns and QFETCH need a metatype for the function pointer. The macro specialises a Qt
// template, so it has to stand at global scope, after the unnamed namespace is closed.
Q_DECLARE_METATYPE(MakeEvent)

class TestEventConversion : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs slots by name: the one ending in _data fills the table, then its partner runs
    // once for each row. Renaming one of the two means renaming the other.
    void jsonRoundTripThroughTheEnvelope_data();
    void jsonRoundTripThroughTheEnvelope();
    void jsonWithoutOptionalFieldsHasEightKeys();
    void jsonFieldsAsReceived();
    void jsonRequiresFiveKeys();
    void jsonTextThatIsNoUtf8IsStoredAsItIsWrittenAgain();
    void receivedIds_data();
    void receivedIds();
    void protobufRoundTrip_data();
    void protobufRoundTrip();
    void speedTexts_data();
    void speedTexts();
};

void TestEventConversion::jsonRoundTripThroughTheEnvelope_data()
{
    // The column name and type must match the QFETCH in the test. The rows hold functions, not
    // events, so each run builds its own event.
    QTest::addColumn<MakeEvent>("make");
    QTest::newRow("every field") << MakeEvent(&everyField);
    QTest::newRow("no optional field") << MakeEvent(&noOptionalField);
}

void TestEventConversion::jsonRoundTripThroughTheEnvelope()
{
    QFETCH(MakeEvent, make);
    const EventPtr written = make();
    // Over the wire as the links carry it: text, then the peer's reader.
    const QString text = Utils::createJsonData(QStringLiteral("Events"), QString(), QString(),
                                               QJsonArray{EventJson::write(*written)}, false);
    QString type, section, id;
    QJsonArray data;
    QVERIFY(Utils::parseJsonData(text, type, section, id, data));
    QCOMPARE(data.size(), 1);
    // With false the owner bit is kept; everyField sets it, and compareFields is called without
    // extra flags, so a cleared bit would fail here.
    const EventJson::Received received = EventJson::read(data.at(0).toObject(), false);
    QVERIFY(received.event);
    QVERIFY(received.hasId);
    // compareFields leaves the id out, so it is checked here, as the text that was received.
    QCOMPARE(received.receivedId, written->getidEvent().toString());
    compareFields(*received.event, *written);
    // Bit 60 and the values above 2^53 are written digit for digit.
    QVERIFY(text.contains(QString::number(written->getFlag())));
}

// An unset optional field leaves its key out instead of writing null. The plain fields are written
// even when nobody set them, as with RowIndex and LastModifiedDate.
void TestEventConversion::jsonWithoutOptionalFieldsHasEightKeys()
{
    const QJsonObject object = EventJson::write(*noOptionalField());
    QStringList keys = object.keys();
    // QJsonObject returns its keys sorted, with capitals before small letters, which is why
    // idEvent comes last.
    QCOMPARE(keys, (QStringList{"BibNumber", "Flag", "LastModifiedDate", "LogicalChannel", "PhysicalChannel",
                                "RowIndex", "Run", "idEvent"}));
}

// Starts from a valid object and replaces or adds single values, since insert overwrites a key
// that exists. The result shows which odd values are converted, which fall back to zero and which
// leave a field unset.
void TestEventConversion::jsonFieldsAsReceived()
{
    QJsonObject object = EventJson::write(*noOptionalField());
    object.insert(QStringLiteral("BibNumber"), 12.5);
    object.insert(QStringLiteral("Run"), QStringLiteral("12"));
    object.insert(QStringLiteral("PhysicalChannel"), 3.0);
    object.insert(QStringLiteral("LogicalChannel"), QJsonValue(qint64(1) << 40));
    object.insert(QStringLiteral("Ticks"), QStringLiteral("1234"));
    object.insert(QStringLiteral("TicksAux"), 2.5);
    object.insert(QStringLiteral("Aux"), true);
    object.insert(QStringLiteral("Penalty"), QStringLiteral("x"));
    object.insert(QStringLiteral("X"), QStringLiteral("1.5"));
    object.insert(QStringLiteral("Extra"), QString());
    object.insert(QStringLiteral("DeviceType"), QString());
    object.insert(QStringLiteral("DeviceSerialNumber"), 5);
    object.insert(QStringLiteral("Aux2"), QJsonValue::Null);
    object.insert(QStringLiteral("Flag"), QJsonValue(EventBits::OWNER_FLAG | EventBits::KEYB_FLAG));
    const EventPtr event = EventJson::read(object, true).event;
    QVERIFY(event);
    // The required integers take whole numbers in range and otherwise become 0 without refusing
    // the event: 12.5, the text "12" and 2^40 all give 0, while 3.0 gives 3.
    QCOMPARE(event->getBibNumber(), 0);
    QCOMPARE(event->getRun(), 0);
    QCOMPARE(event->getPhysicalChannel(), 3);
    QCOMPARE(event->getLogicalChannel(), 0);
    // Optional numbers are read more leniently: the text "1234" is parsed, 2.5 is rounded up to 3,
    // true counts as 1, and the unreadable text "x" gives a set 0.0 instead of no value.
    QCOMPARE(event->getTicks(), boost::optional<qint64>(1234));
    QCOMPARE(event->getTicksAux(), boost::optional<qint64>(3));
    QCOMPARE(event->getAux(), boost::optional<qint64>(1));
    QCOMPARE(event->getPenalty(), boost::optional<double>(0.0));
    QCOMPARE(event->getX(), boost::optional<double>(1.5));
    // An empty Extra means unset, but an empty DeviceType stays set. A number in a text field
    // gives a set, empty text, and null leaves the optional field unset.
    QVERIFY(!event->getExtra());
    QCOMPARE(event->getDeviceType(), boost::optional<QString>(QString()));
    QCOMPARE(event->getDeviceSerialNumber(), boost::optional<QString>(QString()));
    QVERIFY(!event->getAux2());
    // clearOwner drops that bit alone.
    QCOMPARE(event->getFlag(), EventBits::KEYB_FLAG);
}

// Null counts as missing for these keys, and either one makes the reader return no event.
void TestEventConversion::jsonRequiresFiveKeys()
{
    for (const char *key : {"BibNumber", "Run", "PhysicalChannel", "LogicalChannel", "Flag"}) {
        // A fresh object each time keeps the other four keys in place, so a refusal can only come
        // from the key under test.
        QJsonObject object = EventJson::write(*noOptionalField());
        object.insert(QLatin1String(key), QJsonValue::Null);
        QVERIFY2(!EventJson::read(object, false).event, key);
        object.remove(QLatin1String(key));
        QVERIFY2(!EventJson::read(object, false).event, key);
    }
    QVERIFY(!EventJson::read(QJsonObject(), false).event);
}

// Compares the first reading with the second, not with the raw bytes: what is stored must stay the
// same when written and read again. The literals are split after \xE2 because a hex escape would
// otherwise take the following a or b as another digit.
void TestEventConversion::jsonTextThatIsNoUtf8IsStoredAsItIsWrittenAgain()
{
    // Found by fuzzing: Qt reads a backslash before the byte E2 (no escape
    // of JSON) as a lone surrogate, which was written again as another text.
    const QByteArray text("{\"BibNumber\":1,\"Run\":1,\"PhysicalChannel\":1,\"LogicalChannel\":0,\"Flag\":0,"
                          "\"Extra\":\"{\\\xE2" "a\",\"DeviceType\":\"\\\xE2" "b\"}");
    const EventPtr event = EventJson::read(JsonText::read(text).object(), false).event;
    QVERIFY(event);
    const EventPtr again = EventJson::read(JsonText::read(JsonText::write(EventJson::write(*event))).object(), false).event;
    QVERIFY(again);
    QCOMPARE(again->getExtra(), event->getExtra());
    QCOMPARE(again->getDeviceType(), event->getDeviceType());
}

// The stored form is lower case without braces. An empty result stands for an id that cannot be
// used, which covers text around a uuid, an unpaired brace and the nil uuid, although the last is
// well formed.
void TestEventConversion::receivedIds_data()
{
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("stored");
    const QString canonical = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
    QTest::newRow("canonical") << canonical << canonical;
    QTest::newRow("braces") << "{" + canonical + "}" << canonical;
    QTest::newRow("upper case") << canonical.toUpper() << canonical;
    QTest::newRow("braces and upper case") << "{" + canonical.toUpper() + "}" << canonical;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("no uuid") << QStringLiteral("event-17") << QString();
    QTest::newRow("uuid and more") << canonical + "0" << QString();
    QTest::newRow("one brace") << "{" + canonical << QString();
    QTest::newRow("nil uuid") << QStringLiteral("00000000-0000-0000-0000-000000000000") << QString();
}

void TestEventConversion::receivedIds()
{
    QFETCH(QString, received);
    QFETCH(QString, stored);
    QCOMPARE(EventJson::normalisedEventId(received), stored);
}

void TestEventConversion::protobufRoundTrip_data()
{
    // Shares the rows of the JSON test, so an event added there is run through both formats.
    jsonRoundTripThroughTheEnvelope_data();
}

void TestEventConversion::protobufRoundTrip()
{
    QFETCH(MakeEvent, make);
    const EventPtr written = make();
    protoVek3::EvtRaceEvent message;
    EventProtobuf::write(*written, message);
    protoVek3::EvtRaceEvent wire;
    // Parsing the serialised bytes into a second message makes the test cover what is really
    // transmitted, not just the fields set in memory.
    QVERIFY(wire.ParseFromString(message.SerializeAsString()));
    QCOMPARE(QString::fromStdString(wire.id_event()), written->getidEvent().toString());
    const EventPtr read = EventProtobuf::read(wire);
    // The protobuf reader sets these two bits whatever was sent: the event without optional fields
    // is written without the owner bit and comes back with it.
    compareFields(*read, *written, EventBits::BT_EVENT_FLAG | EventBits::OWNER_FLAG);
    // The 32-bit fields carry the low 32 bits, read back sign-extended.
    auto wide = noOptionalField();
    // All 32 low bits are set here, which reads back as -1. The device id below has bit 32 set as
    // well; that bit is dropped and the rest gives -1 again.
    wide->setBibNumber(0xFFFFFFFFLL);
    wide->setDeviceId(boost::optional<qint64>(0x1FFFFFFFFLL));
    protoVek3::EvtRaceEvent narrow;
    EventProtobuf::write(*wide, narrow);
    QCOMPARE(EventProtobuf::read(narrow)->getBibNumber(), -1);
    QCOMPARE(EventProtobuf::read(narrow)->getDeviceId(), boost::optional<qint64>(-1));
}

// The number has three decimals and is padded with zeros to seven characters, and the unit fills
// exactly three: "km/h" is cut to "km/", "ms" gets a space in front. A larger number is not cut,
// so 1234.5 makes the text eleven characters long instead of ten.
void TestEventConversion::speedTexts_data()
{
    QTest::addColumn<double>("speed");
    QTest::addColumn<QByteArray>("unit");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("kmh") << 72.0 << QByteArray("kmh") << QByteArray("072.000kmh");
    QTest::newRow("small") << 5.5 << QByteArray("kmh") << QByteArray("005.500kmh");
    QTest::newRow("four characters cut") << 5.5 << QByteArray("km/h") << QByteArray("005.500km/");
    QTest::newRow("two characters aligned") << 12.25 << QByteArray("ms") << QByteArray("012.250 ms");
    QTest::newRow("wide") << 1234.5 << QByteArray("mph") << QByteArray("1234.500mph");
}

void TestEventConversion::speedTexts()
{
    QFETCH(double, speed);
    QFETCH(QByteArray, unit);
    QFETCH(QByteArray, text);
    QCOMPARE(EventProtobuf::speedText(speed, unit), text);
}

// The explicit instantiation emits the template's members for this class, though nothing else here
// uses them. The moc file is included last because a Q_OBJECT class defined in a .cpp must be
// complete before its generated code.
template struct DravoTest::Registration<TestEventConversion>;
#include "tst_eventconversion.moc"
