// The companion link's stream reader: frames cut out of chunks of any size,
// noise and broken frames passed over without losing the frames around them.

#include "testmain.h"

#include "app/utils.h"
#include "bluetooth/protobufframereader.h"

#include "protobuf_envelope.pb.h"

#include <QtTest>

using namespace Wenlo::Vek3::UI;

namespace {

QByteArray hex(const char *digits)
{
    return QByteArray::fromHex(digits);
}

// Ack{3} in an envelope of header 5, and an empty Ack in an empty header.
const QByteArray ACK_3_IN_5 = hex("00") + "00000009" + hex("090A0208056A020803");
const QByteArray EMPTY_ACK = hex("00") + "00000005" + hex("020A026A01");

// "msgId:ack" of each envelope handed on.
QStringList readAll(ProtobufFrameReader &reader, const QByteArrayList &chunks)
{
    QStringList read;
    for (const QByteArray &chunk : chunks) {
        reader.feed(chunk, [&read](int msgId, const protoVek3::Envelope &envelope) {
            read << QStringLiteral("%1:%2").arg(msgId).arg(envelope.has_ack() ? int(envelope.ack().msg_id()) : -1);
        });
    }
    return read;
}

QByteArrayList bytesOneByOne(const QByteArray &stream)
{
    QByteArrayList chunks;
    for (const char c : stream)
        chunks << QByteArray(1, c);
    return chunks;
}

} // namespace

class TestProtobufFrameReader : public QObject
{
    Q_OBJECT

private slots:
    void cutsFramesOutOfTheStream_data();
    void cutsFramesOutOfTheStream();
    void keepsAtMostTheFrameUnderWay();
};

void TestProtobufFrameReader::cutsFramesOutOfTheStream_data()
{
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<QStringList>("read");

    const QStringList both{QStringLiteral("5:3"), QStringLiteral("0:0")};
    QTest::newRow("whole frame") << QByteArrayList{ACK_3_IN_5} << QStringList{QStringLiteral("5:3")};
    QTest::newRow("one byte at a time") << bytesOneByOne(ACK_3_IN_5 + EMPTY_ACK) << both;
    QTest::newRow("two frames in one chunk") << QByteArrayList{ACK_3_IN_5 + EMPTY_ACK} << both;
    QTest::newRow("split inside the length field")
        << QByteArrayList{ACK_3_IN_5.left(4), ACK_3_IN_5.mid(4) + EMPTY_ACK.left(10), EMPTY_ACK.mid(10)} << both;
    QTest::newRow("noise around frames")
        << QByteArrayList{"noise" + ACK_3_IN_5 + "\x01\xff" + EMPTY_ACK + "tail"} << both;
    // Ack{300} in header 5: a block of ten bytes, "0000000a".
    QTest::newRow("lower-case hex digits") << QByteArrayList{hex("00") + "0000000a" + hex("0A0A0208056A0308AC02")}
                                           << QStringList{QStringLiteral("5:300")};
    // Refused lengths lose their own frame only.
    for (const char *length : {"00000000", "7FFFFFFF", "FFFFFFFF", "0000G009", " 0000009"}) {
        QByteArray refused = ACK_3_IN_5;
        refused.replace(1, 8, length);
        QTest::newRow(qPrintable(QStringLiteral("length %1").arg(QLatin1String(length))))
            << QByteArrayList{refused + EMPTY_ACK} << QStringList{QStringLiteral("0:0")};
        QTest::newRow(qPrintable(QStringLiteral("length %1, one byte at a time").arg(QLatin1String(length))))
            << bytesOneByOne(refused + EMPTY_ACK) << QStringList{QStringLiteral("0:0")};
    }
    QTest::newRow("frame cut by the next frame's 0x00")
        << QByteArrayList{ACK_3_IN_5.left(12), EMPTY_ACK + ACK_3_IN_5} << QStringList{"0:0", "5:3"};
    QTest::newRow("cut inside the length field") << QByteArrayList{ACK_3_IN_5.left(5) + EMPTY_ACK}
                                                 << QStringList{QStringLiteral("0:0")};
    QTest::newRow("no header reads as msg_id 0") << QByteArrayList{hex("00") + "00000005" + hex("056A020807")}
                                                 << QStringList{QStringLiteral("0:7")};
    // A block whose decoding leaves a 0x00 inside a block, and one that is
    // no envelope: dropped whole, the next frame read.
    QTest::newRow("undecodable block") << QByteArrayList{hex("00") + "00000003" + hex("05AABB") + EMPTY_ACK}
                                       << QStringList{QStringLiteral("0:0")};
    QTest::newRow("block that is no envelope") << QByteArrayList{hex("00") + "00000003" + hex("03FFFF") + EMPTY_ACK}
                                               << QStringList{QStringLiteral("0:0")};
}

void TestProtobufFrameReader::cutsFramesOutOfTheStream()
{
    QFETCH(QByteArrayList, chunks);
    QFETCH(QStringList, read);
    ProtobufFrameReader reader;
    QCOMPARE(readAll(reader, chunks), read);
}

void TestProtobufFrameReader::keepsAtMostTheFrameUnderWay()
{
    ProtobufFrameReader reader;
    // Noise is never kept.
    QCOMPARE(readAll(reader, {QByteArray(100000, 'x')}), QStringList());
    QCOMPARE(reader.pendingBytes(), 0);
    // A refused length is dropped at once, its block read as noise.
    QCOMPARE(readAll(reader, {hex("00") + "FFFFFFFF" + QByteArray(100000, 'x')}), QStringList());
    QCOMPARE(reader.pendingBytes(), 0);
    // A frame under way is kept, and given up at the next 0x00.
    QCOMPARE(readAll(reader, {hex("00") + "00001000" + QByteArray(100, 'x')}), QStringList());
    QCOMPARE(reader.pendingBytes(), 109);
    QCOMPARE(readAll(reader, {EMPTY_ACK}), QStringList{QStringLiteral("0:0")});
    QCOMPARE(reader.pendingBytes(), 0);
    // clear forgets the frame under way.
    readAll(reader, {ACK_3_IN_5.left(10)});
    reader.clear();
    QCOMPARE(readAll(reader, {ACK_3_IN_5.mid(10)}), QStringList());
}

template struct DravoTest::Registration<TestProtobufFrameReader>;

#include "tst_protobufreader.moc"
