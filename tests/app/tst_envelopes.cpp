/*
 * Checks the JSON and protobuf envelopes from writing to reading, along with the layers beneath
 * them: JsonText for strict JSON and COBS for the byte stuffing. A protobuf frame is a 0x00 byte,
 * eight hexadecimal digits of length and the COBS-encoded envelope; the reader also takes it
 * without the 0x00. The tests build frames with createProtobufData() or by hand and pass them
 * through parse(), which gathers the output arguments of parseProtobufData() into one Frame.
 * Refused input matters as much as good input: it must be reported, leave the caller's values
 * alone where promised, and say how many bytes to drop.
 */
#include "testmain.h"
#include "logcapture.h"

#include "app/cobs.h"
#include "app/jsontext.h"
#include "app/utils.h"

#include "protobuf_envelope.pb.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUuid>
#include <QtTest>

#include <memory>
#include <vector>

using namespace Wenlo::Vek3::UI;

namespace {

// Returns a unique_ptr because createProtobufData() takes its payload that way, ownership
// included.
std::unique_ptr<protoVek3::Ack> ack(unsigned msgId)
{
    auto message = std::make_unique<protoVek3::Ack>();
    message->set_msg_id(msgId);
    return message;
}

// Turns digit pairs into raw bytes. Frame lengths are written as plain literals instead, because
// they travel as text: "00000009" is eight characters, while hex("00") is one zero byte.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Complete and parsed are separate answers: a frame with a bad length or undecodable content is
// complete but not parsed. The -1 defaults differ from any id or byte count the tests expect, so a
// value that was never set shows up.
struct Frame
{
    bool complete = false;
    bool parsed = false;
    int length = 0;
    int msgId = -1;
    int consumed = -1;
    protoVek3::Envelope envelope;
};

// A caller can pass in msgIdBefore to prove that a refused frame leaves the id untouched; it has
// to be stored before the call, which takes frame.msgId as an in-out argument.
Frame parse(const QByteArray &buffer, int msgIdBefore = -1)
{
    Frame frame;
    frame.msgId = msgIdBefore;
    frame.complete = Utils::parseProtobufData(buffer, frame.length, frame.parsed, frame.msgId, frame.envelope,
                                              &frame.consumed);
    return frame;
}

} // namespace

class TestEnvelopes : public QObject
{
    Q_OBJECT

private slots:
    void writesTheJsonEnvelope();
    void givesANullIdANewUuid();
    void readsTheJsonEnvelopeBack();
    void refusesJsonWithoutItsParts_data();
    void refusesJsonWithoutItsParts();
    void jsonTextRefusesWhatQtMishandles_data();
    void jsonTextRefusesWhatQtMishandles();
    void jsonTextWritesEveryStringBackAsItWas();
    void cobsMatchesThePublishedExamples_data();
    void cobsMatchesThePublishedExamples();
    void cobsDecoderReportsBadInput_data();
    void cobsDecoderReportsBadInput();
    void writesTheProtobufFrame_data();
    void writesTheProtobufFrame();
    void readsWhatItWrites_data();
    void readsWhatItWrites();
    void readsEveryFrameOfOneBuffer();
    void waitsForAnIncompleteFrame();
    void refusesZeroAbsurdAndUnreadableLengths_data();
    void refusesZeroAbsurdAndUnreadableLengths();
    void refusesUndecodableContent();
    void dropsAPayloadWithoutPlace();
};

void TestEnvelopes::writesTheJsonEnvelope()
{
    const QString text = Utils::createJsonData(QStringLiteral("ACK"), QStringLiteral("X"), QStringLiteral("1"),
                                               QJsonArray(), false);
    // QJsonObject keeps its keys sorted, which is why "Data" comes before "Header" and "ID" before
    // "Section" whatever the order of insertion.
    QCOMPARE(text, QStringLiteral("{\"Data\":[],\"Header\":{\"ID\":\"1\",\"Section\":\"X\",\"Type\":\"ACK\"}}"));
    QCOMPARE(Utils::createJsonData(QStringLiteral("ACK"), QStringLiteral("X"), QStringLiteral("1"), QJsonArray(), true),
             QChar(0x09) + text + QChar(0x02));
    // An empty id is an id: only a null one is replaced.
    QVERIFY(Utils::createJsonData(QStringLiteral("T"), QString(), QLatin1String(""), QJsonArray(), false)
                .contains(QStringLiteral("\"ID\":\"\"")));
}

void TestEnvelopes::givesANullIdANewUuid()
{
    QString type, section, id;
    QJsonArray data;
    QVERIFY(Utils::parseJsonData(Utils::createJsonData(QStringLiteral("T"), QStringLiteral("S"), QString(),
                                                       QJsonArray{1}, false),
                                 type, section, id, data));
    // 36 characters are 32 hexadecimal digits and four hyphens, so the id is written without the
    // braces that would make it 38.
    QCOMPARE(id.size(), 36);
    QVERIFY(!QUuid(id).isNull());
}

void TestEnvelopes::readsTheJsonEnvelopeBack()
{
    const QJsonArray sent{1, QStringLiteral("two"), QJsonObject{{QStringLiteral("BibNumber"), 7}}};
    const QString framed = Utils::createJsonData(QStringLiteral("Events"), QStringLiteral("Race"),
                                                 QStringLiteral("42"), sent, false);
    QString type, section, id;
    QJsonArray data;
    QVERIFY(Utils::parseJsonData(framed, type, section, id, data));
    QCOMPARE(type, QStringLiteral("Events"));
    QCOMPARE(section, QStringLiteral("Race"));
    QCOMPARE(id, QStringLiteral("42"));
    QCOMPARE(data, sent);

    // Section and ID may be missing: they read as empty texts.
    const QString minimal = QStringLiteral("{\"Data\":[],\"Header\":{\"Type\":\"ACK\"}}");
    // The variables still hold "Race", "42" and three array elements from the first parse. The
    // checks below therefore show that missing parts are cleared, not merely left alone.
    QVERIFY(Utils::parseJsonData(minimal, type, section, id, data));
    QCOMPARE(type, QStringLiteral("ACK"));
    QVERIFY(section.isEmpty() && id.isEmpty() && data.isEmpty());
}

void TestEnvelopes::refusesJsonWithoutItsParts_data()
{
    QTest::addColumn<QString>("text");
    // Data and Header.Type are required, and a JSON null counts as missing. An empty array is
    // accepted as Data, as the minimal envelope above shows; a repeated Header is refused even
    // though both copies are complete.
    QTest::newRow("empty") << QString();
    QTest::newRow("not json") << QStringLiteral("{\"Data\":");
    QTest::newRow("empty object") << QStringLiteral("{}");
    QTest::newRow("no Data") << QStringLiteral("{\"Header\":{\"Type\":\"ACK\"}}");
    QTest::newRow("null Data") << QStringLiteral("{\"Data\":null,\"Header\":{\"Type\":\"ACK\"}}");
    QTest::newRow("no Header") << QStringLiteral("{\"Data\":[1]}");
    QTest::newRow("empty Header") << QStringLiteral("{\"Data\":[1],\"Header\":{}}");
    QTest::newRow("no Type") << QStringLiteral("{\"Data\":[1],\"Header\":{\"ID\":\"1\"}}");
    QTest::newRow("null Type") << QStringLiteral("{\"Data\":[1],\"Header\":{\"Type\":null}}");
    QTest::newRow("repeated Header") << QStringLiteral("{\"Data\":[1],\"Header\":{\"Type\":\"A\"},\"Header\":{\"Type\":\"B\"}}");
}

void TestEnvelopes::refusesJsonWithoutItsParts()
{
    QFETCH(QString, text);
    // Each output starts with a recognisable value, so that a parser which assigns before it has
    // checked everything is caught.
    QString type = QStringLiteral("t"), section = QStringLiteral("s"), id = QStringLiteral("i");
    QJsonArray data{QStringLiteral("kept")};

    QVERIFY(!Utils::parseJsonData(text, type, section, id, data));

    // A refused envelope fills nothing.
    QCOMPARE(type, QStringLiteral("t"));
    QCOMPARE(section, QStringLiteral("s"));
    QCOMPARE(id, QStringLiteral("i"));
    QCOMPARE(data, QJsonArray{QStringLiteral("kept")});
}

// Qt's parser loses the memory of a repeated key's object or array value,
// and reads keys that differ after a raw NUL as one.
void TestEnvelopes::jsonTextRefusesWhatQtMishandles_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("refused");
    QTest::newRow("one key in two objects") << QByteArray(R"({"a":{"k":1},"b":{"k":2}})") << false;
    QTest::newRow("objects of an array") << QByteArray(R"([{"k":1},{"k":[2]}])") << false;
    QTest::newRow("a value like a key") << QByteArray(R"({"a":"a","b":"\"a\":1"})") << false;
    QTest::newRow("an escaped quote in a key") << QByteArray(R"({"a\"":1,"a":2})") << false;
    QTest::newRow("repeated at the top") << QByteArray(R"({"a":1,"a":2})") << true;
    QTest::newRow("repeated inside") << QByteArray(R"({"x":[{"a":[],"a":{}}]})") << true;
    QTest::newRow("repeated through an escape") << QByteArray(R"({"a":{},"\u0061":2})") << true;
    QTest::newRow("repeated after a nested object") << QByteArray(R"({"a":{"a":1,"b":2},"a":3})") << true;
    QTest::newRow("an escaped NUL") << QByteArray(R"({"\u0000b":1,"\u0000a":{}})") << false;
    // The explicit length of 17 is needed: built from the bare literal, the QByteArray would end
    // at the first NUL, after two bytes.
    QTest::newRow("raw NULs in keys") << QByteArray("{\"\0b\":[],\"\0a\":{}}", 17) << true;
    QTest::newRow("a raw tab in a value") << QByteArray("{\"a\":\"x\ty\"}") << true;
    // Each open level costs memory; a document of ours nests a handful.
    const auto nested = [](int depth, const QByteArray &open, const QByteArray &close) {
        return open.repeated(depth) + "1" + close.repeated(depth);
    };
    QTest::newRow("arrays as deep as allowed") << nested(JsonText::MAX_DEPTH, "[", "]") << false;
    // The outer array takes one level, so the objects get MAX_DEPTH - 1 and the total is exactly
    // the limit.
    QTest::newRow("objects as deep as allowed")
        << nested(JsonText::MAX_DEPTH - 1, "{\"a\":", "}").prepend("[").append("]") << false;
    QTest::newRow("arrays one level deeper") << nested(JsonText::MAX_DEPTH + 1, "[", "]") << true;
    QTest::newRow("megabytes of open objects") << QByteArray(4 * 1024 * 1024, '{') << true;
    // Here each opened level is correct JSON so far, whereas in the row above the second brace is
    // already a syntax error. It makes 5 MiB of text nested over a million levels deep.
    QTest::newRow("megabytes of open keyed objects") << QByteArray("{\"a\":").repeated(1024 * 1024) << true;
}

void TestEnvelopes::jsonTextRefusesWhatQtMishandles()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, refused);
    // The reason and the parsed result have to agree: a non-empty refusal goes with a null
    // document, and an accepted text must really be read.
    QCOMPARE(!JsonText::refusal(text).isEmpty(), refused);
    QCOMPARE(JsonText::read(text).isNull(), refused);
}

void TestEnvelopes::cobsMatchesThePublishedExamples_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("encoded");

    QByteArray run254;
    for (int i = 1; i <= 254; ++i)
        run254.append(char(i));
    QByteArray run255 = run254 + char(0xFF);

    // Each code byte is the distance to the next zero: 03 covers 11 22 and stands for the zero
    // after them, and 02 covers 33, where the data ends.
    QTest::newRow("zero inside") << hex("11220033") << hex("0311220233");
    QTest::newRow("trailing zero") << hex("0A006A00") << hex("020A026A01");
    QTest::newRow("single zero") << hex("00") << hex("0101");
    QTest::newRow("empty") << QByteArray() << hex("01");
    // Code FF covers 254 bytes and implies no zero after them. A run of exactly 254 therefore ends
    // without a further code, and the 255th byte starts a new block, 02 FF.
    QTest::newRow("254 non-zero") << run254 << (hex("FF") + run254);
    QTest::newRow("255 non-zero") << run255 << (hex("FF") + run254 + hex("02FF"));
}

void TestEnvelopes::cobsMatchesThePublishedExamples()
{
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, encoded);

    // Twice the size plus two is more than COBS can need, and it keeps the vector non-empty for
    // the empty row, where data() might otherwise be null.
    std::vector<std::uint8_t> out(2 * plain.size() + 2);
    const CobsResult enc = cobs_encode(out.data(), std::uint32_t(out.size()),
                                       reinterpret_cast<const std::uint8_t *>(plain.constData()),
                                       std::uint32_t(plain.size()));
    QCOMPARE(enc.status, COBS_OK);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(out.data()), int(enc.out_len)), encoded);

    std::vector<std::uint8_t> back(2 * encoded.size());
    const CobsResult dec = cobs_decode(back.data(), std::uint32_t(back.size()),
                                       reinterpret_cast<const std::uint8_t *>(encoded.constData()),
                                       std::uint32_t(encoded.size()));
    QCOMPARE(dec.status, COBS_OK);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(back.data()), int(dec.out_len)), plain);
}

void TestEnvelopes::cobsDecoderReportsBadInput_data()
{
    QTest::addColumn<QByteArray>("encoded");
    QTest::addColumn<int>("capacity");
    QTest::addColumn<unsigned>("status");

    // Code 03 promises two bytes, so the 00 in second place is an error; code 05 promises four,
    // and only one follows. The last row is valid input for four bytes of output, but has room for
    // two.
    QTest::newRow("zero code") << hex("00") << 8 << COBS_ZERO_IN_INPUT;
    QTest::newRow("zero in block") << hex("031100") << 8 << COBS_ZERO_IN_INPUT;
    QTest::newRow("ends inside a block") << hex("0511") << 8 << COBS_INPUT_ENDS_IN_BLOCK;
    QTest::newRow("output too small") << hex("0511223344") << 2 << COBS_OUTPUT_FULL;
}

void TestEnvelopes::cobsDecoderReportsBadInput()
{
    QFETCH(QByteArray, encoded);
    QFETCH(int, capacity);
    QFETCH(unsigned, status);

    std::vector<std::uint8_t> out(static_cast<std::size_t>(capacity));
    const CobsResult result = cobs_decode(out.data(), std::uint32_t(capacity),
                                          reinterpret_cast<const std::uint8_t *>(encoded.constData()),
                                          std::uint32_t(encoded.size()));
    // The status is a set of bits, so the expected one is tested with & and others may be set
    // beside it.
    QVERIFY(result.status & status);
    QVERIFY(result.out_len <= unsigned(capacity));
    QCOMPARE(cobs_encode(nullptr, 4, out.data(), 1).status, COBS_NULL_POINTER);
}

void TestEnvelopes::writesTheProtobufFrame_data()
{
    QTest::addColumn<int>("envelopeId");
    QTest::addColumn<unsigned>("ackId");
    QTest::addColumn<QByteArray>("frame");

    // The length 9 counts the encoded bytes, not the plain ones. After the COBS code 09 come field
    // 1 with id 5 (0A 02 08 05) and field 13 with the ack (6A 02 08 03).
    QTest::newRow("ack 3 in envelope 5") << 5 << 3u << (hex("00") + "00000009" + hex("090A0208056A020803"));
    // Protobuf omits zero values, so both messages are empty: the plain bytes 0A 00 6A 00 become
    // five bytes of COBS.
    QTest::newRow("all zero") << 0 << 0u << (hex("00") + "00000005" + hex("020A026A01"));
}

void TestEnvelopes::writesTheProtobufFrame()
{
    QFETCH(int, envelopeId);
    QFETCH(unsigned, ackId);
    QFETCH(QByteArray, frame);

    QCOMPARE(Utils::createProtobufData(envelopeId, ack(ackId)), frame);
}

void TestEnvelopes::readsWhatItWrites_data()
{
    QTest::addColumn<bool>("withFrameStart");
    QTest::newRow("as written (with 0x00)") << true;
    QTest::newRow("as the link reader hands it (without 0x00)") << false;
}

void TestEnvelopes::readsWhatItWrites()
{
    QFETCH(bool, withFrameStart);

    auto events = std::make_unique<protoVek3::Events>();
    events->set_last_index(12);
    protoVek3::EvtRaceEvent *event = events->add_race_event();
    event->set_id_event("b2c4");
    event->set_bib_number(17);
    // The value lies above 2^32, so a tick count cut to 32 bits on the way would fail the
    // comparison below.
    event->mutable_ticks()->set_value(4320000001LL);
    QByteArray frame = Utils::createProtobufData(77, std::move(events));
    if (!withFrameStart)
        frame.remove(0, 1);

    const Frame read = parse(frame);
    QVERIFY(read.complete);
    QVERIFY(read.parsed);
    QCOMPARE(read.msgId, 77);
    QCOMPARE(read.consumed, frame.size());
    // The reported length covers the encoded content alone, without the eight digits and the
    // optional 0x00, while consumed counts the whole frame.
    QCOMPARE(read.length, frame.size() - (withFrameStart ? 9 : 8));
    QCOMPARE(read.envelope.msg_case(), protoVek3::Envelope::kEvents);
    QCOMPARE(read.envelope.events().last_index(), 12);
    QCOMPARE(read.envelope.events().race_event(0).bib_number(), 17);
    QCOMPARE(read.envelope.events().race_event(0).ticks().value(), 4320000001LL);
}

void TestEnvelopes::readsEveryFrameOfOneBuffer()
{
    QByteArray buffer = Utils::createProtobufData(1, ack(10)) + Utils::createProtobufData(2, ack(20))
        + Utils::createProtobufData(3, std::make_unique<protoVek3::Request>());
    // Lower-case digits are read as well.
    const QByteArray third = Utils::createProtobufData(4, ack(40));
    buffer += third.left(1) + third.mid(1, 8).toLower() + third.mid(9);

    QVector<int> ids;
    QVector<unsigned> acked;
    while (!buffer.isEmpty()) {
        const Frame read = parse(buffer);
        QVERIFY(read.complete);
        QVERIFY(read.parsed);
        // Guards the loop: with nothing consumed the buffer would never shrink and the test would
        // not end.
        QVERIFY(read.consumed > 0);
        ids.append(read.msgId);
        if (read.envelope.has_ack())
            acked.append(read.envelope.ack().msg_id());
        buffer.remove(0, read.consumed);
    }
    QCOMPARE(ids, (QVector<int>{1, 2, 3, 4}));
    // The third frame carries a Request, so its id appears in the list above but it adds no ack
    // here.
    QCOMPARE(acked, (QVector<unsigned>{10, 20, 40}));
}

void TestEnvelopes::waitsForAnIncompleteFrame()
{
    const QByteArray frame = Utils::createProtobufData(9, ack(1)).mid(1);
    // Seven digits are no full length, eight give a length whose content has not come, and the
    // third case lacks just the last byte. None of them may count as an error.
    QVERIFY(!parse(frame.left(7)).complete);
    QVERIFY(!parse(frame.left(8)).complete);
    QVERIFY(!parse(frame.left(frame.size() - 1)).complete);
    QVERIFY(!parse(QByteArray()).complete);
    QVERIFY(!parse(hex("00")).complete);

    // Fed one byte at a time, as the link's reader does, it completes once.
    int completions = 0;
    for (int size = 1; size <= frame.size(); ++size)
        completions += parse(frame.left(size)).complete ? 1 : 0;
    QCOMPARE(completions, 1);
}

void TestEnvelopes::refusesZeroAbsurdAndUnreadableLengths_data()
{
    QTest::addColumn<QByteArray>("buffer");
    QTest::addColumn<int>("consumed");

    // Consumed covers the length field only, 8 bytes or 9 with the 0x00, since a bad length cannot
    // tell where the frame ends. Bytes after it, such as 01 01, stay in the buffer.
    QTest::newRow("zero") << QByteArray("00000000") << 8;
    QTest::newRow("zero after 0x00") << (hex("00") + "00000000" + hex("0101")) << 9;
    // 80000000 is 2^31, one more than a signed 32-bit int can hold, so it must not turn into a
    // negative length.
    QTest::newRow("2^31 and more") << (QByteArray("80000000") + hex("0101")) << 8;
    QTest::newRow("all bits") << QByteArray("FFFFFFFF") << 8;
    // Built from the constant itself, so the row stays one above the limit if the limit changes;
    // padding to eight digits keeps it a readable length field.
    const QByteArray beyondTheCap = QByteArray::number(Utils::MAX_PROTOBUF_FRAME_LENGTH + 1, 16).rightJustified(8, '0');
    QTest::newRow("beyond the cap") << beyondTheCap << 8;
    QTest::newRow("not hexadecimal") << QByteArray("0000 00g") << 8;
}

void TestEnvelopes::refusesZeroAbsurdAndUnreadableLengths()
{
    QFETCH(QByteArray, buffer);
    QFETCH(int, consumed);

    const Frame read = parse(buffer, 5);
    // Done with at once, never waited for and never parsed.
    QVERIFY(read.complete);
    QVERIFY(!read.parsed);
    QCOMPARE(read.length, 0);
    QCOMPARE(read.consumed, consumed);
    QCOMPARE(read.msgId, 5);
}

void TestEnvelopes::refusesUndecodableContent()
{
    // A zero byte inside the COBS block: logged with the decoder's status.
    DravoTest::LogCapture log;
    Frame read = parse(QByteArray("00000003") + hex("020100"));
    QVERIFY(read.complete);
    QVERIFY(!read.parsed);
    // With a valid length the whole frame is dropped, 8 digits and 3 bytes, so reading can go on
    // at the next frame despite the bad content.
    QCOMPARE(read.consumed, 11);
    QCOMPARE(log.count(QtDebugMsg, QStringLiteral("parseProtobufData cobs_decode 4")), 1);

    // Valid COBS around bytes that are no envelope (a field with wire type 7).
    read = parse(QByteArray("00000003") + hex("030F0F"));
    QVERIFY(read.complete);
    QVERIFY(!read.parsed);
    QCOMPARE(read.consumed, 11);
}

void TestEnvelopes::dropsAPayloadWithoutPlace()
{
    // An athlete has no place in an outgoing envelope: the frame carries the
    // header alone and the payload dies with its unique_ptr.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no place in an envelope")));
    const QByteArray frame = Utils::createProtobufData(6, std::make_unique<protoVek3::Athlete>());
    const Frame read = parse(frame);
    QVERIFY(read.parsed);
    QCOMPARE(read.msgId, 6);
    QCOMPARE(read.envelope.msg_case(), protoVek3::Envelope::MSG_NOT_SET);

    // A frame without payload is fine too.
    QVERIFY(parse(Utils::createProtobufData(8, nullptr)).parsed);
}

template struct DravoTest::Registration<TestEnvelopes>;

void TestEnvelopes::jsonTextWritesEveryStringBackAsItWas()
{
    // Found by fuzzing: a lone surrogate (which Qt's reader makes of an
    // escape or a byte that is no UTF-8) has no UTF-8 form and came back as
    // another text.
    const QString loneLow = QStringLiteral("a") + QChar(0xdfc1) + QStringLiteral("b");
    const QString loneHigh = QString(QChar(0xd83d));
    // A contrast to the lone halves: the first four bytes are one character outside the 16-bit
    // range, stored as a valid surrogate pair. The quote, backslash, newline and control character
    // must be escaped when written.
    const QString pair = QString::fromUtf8("\xF0\x9F\x8F\x81 \xC3\xA9\"\\\n\x01");
    for (const QString &text : {loneLow, loneHigh, pair}) {
        QByteArray written;
        JsonText::write(QJsonArray{text}, written);
        const QJsonDocument again = JsonText::read(written);
        // Checked before the text, so that a refused document fails here and shows the bytes that
        // were written.
        QVERIFY2(again.isArray(), written.constData());
        QCOMPARE(again.array().at(0).toString(), text);
    }
}

#include "tst_envelopes.moc"
