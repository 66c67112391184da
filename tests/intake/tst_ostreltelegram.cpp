// The device link's telegrams decoded from their bytes: each family's
// channels, times, bib and status, the cut of long data, missing bytes and
// times that cannot be tick times.

#include "testmain.h"

#include "telegramdata.h"

#include "intake/ostreltelegram.h"

#include <QtTest>

using Wenlo::Vek3::UI::OstrelTelegram;

using IntakeTest::bytes;
using IntakeTest::deviceTelegram;

namespace {

// Large enough that the usual delays and shifts leave a positive time. Rows that need a time to
// run out pass a smaller reception time or a larger delay instead.
constexpr qint64 T = 10000000000LL; // reception time
constexpr int RADIO_PORT1 = 1;
constexpr int BT_DEVICE = 6;

// Writes one input as physical/logical@ticks, for example 320/-@9999999968. A negative logical
// channel stands for an absent one and prints as a dash, so it cannot be mistaken for channel 0.
QString input(int physical, int logical, qint64 ticks)
{
    const QString channel = logical < 0 ? QStringLiteral("-") : QString::number(logical);
    return QStringLiteral("%1/%2@%3").arg(physical).arg(channel).arg(ticks);
}

// An absent logical channel becomes -1 here and a dash in the text. The stop channel is a real
// value and stays visible as 65535.
QStringList inputsOf(const OstrelTelegram &t)
{
    QStringList list;
    for (const OstrelTelegram::Input &in : t.inputs)
        list << input(in.physicalChannel, in.logicalChannel.value_or(-1), in.ticks);
    return list;
}

// The status and identity of a telegram in one line.
QString statusOf(const OstrelTelegram &t)
{
    // One text lets a table row state the whole status, and a failure shows every field at once.
    // The dash tells an absent device id from the id 0, which the box 15 row expects.
    return QStringLiteral("radio %1 kind %2 code %3 device %4 bib %5 low %6 level %7")
        .arg(t.radioChannel)
        .arg(t.testKind)
        .arg(t.deviceCode)
        .arg(t.deviceId ? QString::number(*t.deviceId) : QStringLiteral("-"))
        .arg(t.bib)
        .arg(int(t.lowBattery))
        .arg(t.level);
}

} // namespace

// Qt Test runs each slot once per row of the slot with the same name plus _data. The class is
// declared in a .cpp file, so its moc output has to be included at the end, or the Q_OBJECT
// members would have no definition.
class TestOstrelTelegram : public QObject
{
    Q_OBJECT

private slots:
    void decodes_data();
    void decodes();
    void transmitterPenaltyAndSpeed();
    void radioStatus_data();
    void radioStatus();
    void dataLongerThanThirtyBytesIsCut();
    void utcTimesGetTheShift();
};

void TestOstrelTelegram::decodes_data()
{
    QTest::addColumn<uint>("header");
    QTest::addColumn<int>("radioInput");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<qint64>("ticks");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("inputs");

    // Delay 256 units: 256 x 7143 - 256 / 7 + 3356 ticks.
    const qint64 correction = 256 * 7143 - 256 / 7 + 3356;
    // Bytes 2 and 3 are the delay, low byte first: 0x00, 0x01 is 256. With integer division the
    // correction is 1828608 - 36 + 3356 = 1831928 ticks. Physical channels here are 176 plus the
    // channel, so 15 gives 191.
    QTest::newRow("170: B0 0xFD is radio channel 1, kind 16; channel 15 the stop")
        << 170u << RADIO_PORT1 << bytes({0xFD, 0x0F, 0x00, 0x01}) << T
        << "radio 1 kind 16 code 0 device - bib 0 low 0 level 0" << QStringList{input(191, 65535, T - correction)};
    // A delay of 0 still leaves the constant 3356 to subtract. The bib is 1 x 256 + 0x2A = 298.
    QTest::newRow("170: bib, speed, kind 4")
        << 170u << RADIO_PORT1 << bytes({0xFC, 0x03, 0, 0, 0x00, 0x20, 0x2A, 0x05}) << T
        << "radio 1 kind 4 code 0 device - bib 298 low 0 level 0" << QStringList{input(179, 3, T - 3356)};
    // The same delay bytes as in the first row, but the time stays exactly T. The physical channel
    // counts from 544 for this input: 544 + 2 = 546.
    QTest::newRow("170 from a Bluetooth device: no delay correction")
        << 170u << BT_DEVICE << bytes({0xFD, 0x02, 0x00, 0x01}) << T
        << "radio 1 kind 16 code 4 device - bib 0 low 0 level 0" << QStringList{input(546, 2, T)};
    // 1000 - 1831928 would be negative. The input is still listed, with time 0.
    QTest::newRow("170: a correction beyond the reception time gives 0")
        << 170u << RADIO_PORT1 << bytes({0xFD, 0x01, 0x00, 0x01}) << qint64(1000)
        << "radio 1 kind 16 code 0 device - bib 0 low 0 level 0" << QStringList{input(177, 1, 0)};
    // The radio channel agrees with (255 - B0) / 2 rounded down: 0xFD and 0xFC give 1, and a
    // missing B0 read as 0 gives 127.
    QTest::newRow("170 with no data at all reads zeros")
        << 170u << 0 << QByteArray() << T << "radio 127 kind 4 code 0 device - bib 0 low 0 level 0"
        << QStringList{input(0, 0, T - 3356)};
    // The device id is 0x1234 = 4660. B5's upper half is box 2, whose channels start at 288 + 16 x
    // 2 = 320. Bits 0 and 2 of B4 are set, and each input has its own delay slot from B6 on, so
    // the 0xFFFF of input 1 is skipped: 16 gives T - 32 and 256 gives T - 512.
    QTest::newRow("204: B4 0x05 and B5 0x20 are channels 320 and 322, each at ticks - 2 x delay")
        << 165u << RADIO_PORT1 << bytes({0xCC, 0x34, 0x12, 0x15, 0x05, 0x20, 0x10, 0x00, 0xFF, 0xFF, 0x00, 0x01})
        << T << "radio 0 kind 0 code 1 device 4660 bib 0 low 1 level 6"
        << QStringList{input(320, -1, T - 32), input(322, -1, T - 512)};
    // The eight bits of B4 and the lower four of B5 make twelve inputs, from 288 + 16 x 15 = 528.
    // No delay bytes follow, so each delay reads as 0.
    QTest::newRow("204: all twelve inputs of box 15")
        << 165u << RADIO_PORT1 << bytes({0xCC, 0, 0, 0, 0xFF, 0xFF}) << T
        << "radio 0 kind 0 code 1 device 0 bib 0 low 0 level 1"
        << QStringList{input(528, -1, T), input(529, -1, T), input(530, -1, T), input(531, -1, T),
                       input(532, -1, T), input(533, -1, T), input(534, -1, T), input(535, -1, T),
                       input(536, -1, T), input(537, -1, T), input(538, -1, T), input(539, -1, T)};
    // The channel byte 0x21 holds A in its lower half and B in its upper half. Bits 4 and 5 of
    // 0x32 mark both times valid, and with bit 0 clear they count back from the reception.
    QTest::newRow("205: interleaved relative times on channels A and B")
        << 165u << RADIO_PORT1 << deviceTelegram(205, 0x81, 0x21, 10, 0x32, 10000, 20000) << T
        << "radio 1 kind 0 code 2 device 4660 bib 10 low 0 level 4"
        << QStringList{input(177, 1, T - 10000), input(178, 2, T - 20000)};
    QTest::newRow("205: a time without its valid bit is 0")
        << 165u << RADIO_PORT1 << deviceTelegram(205, 0x01, 0x21, 10, 0x10, 10000, 20000) << T
        << "radio 1 kind 0 code 2 device 4660 bib 10 low 0 level 4" << QStringList{input(177, 1, T - 10000)};
    // Bit 0 of 0x31 makes both times absolute, so T plays no part in the result.
    QTest::newRow("205: absolute times as sent")
        << 165u << RADIO_PORT1 << deviceTelegram(205, 0x01, 0xF1, 10, 0x31, 12345, 67890) << T
        << "radio 1 kind 0 code 2 device 4660 bib 10 low 0 level 4"
        << QStringList{input(177, 1, 12345), input(191, 65535, 67890)};
    // T - (T + 1) is -1, which gives no input. The all-ones time must not wrap round: read as a
    // signed -1, it would turn into T + 1.
    QTest::newRow("205: a relative time after the reception is 0")
        << 165u << RADIO_PORT1 << deviceTelegram(205, 0x01, 0x21, 0, 0x30, quint64(T) + 1, quint64(-1)) << T
        << "radio 1 kind 0 code 2 device 4660 bib 0 low 0 level 4" << QStringList{};
    // 2 to the power of 63 is one more than a qint64 can hold. Only time A is dropped; B is judged
    // by itself and stays.
    QTest::newRow("205: an absolute time beyond the tick range is 0")
        << 165u << RADIO_PORT1 << deviceTelegram(205, 0x01, 0x21, 0, 0x31, quint64(1) << 63, 5) << T
        << "radio 1 kind 0 code 2 device 4660 bib 0 low 0 level 4" << QStringList{input(178, 2, 5)};
    QTest::newRow("206: one time, channel 15 the stop, from a Bluetooth device")
        << 165u << BT_DEVICE << deviceTelegram(206, 0x02, 0x0F, 7, 0x80, 500, 0) << T
        << "radio 2 kind 0 code 4 device 4660 bib 7 low 0 level 4" << QStringList{input(559, 65535, T - 500)};
    // Under header 165 the first byte selects the layout: 204, 205 and 206 are known, and 0xCF is
    // 207.
    QTest::newRow("165 with another first byte decodes to nothing")
        << 165u << RADIO_PORT1 << bytes({0xCF, 1, 2, 3}) << T << "radio 0 kind 0 code 0 device - bib 0 low 0 level 0"
        << QStringList{};
    QTest::newRow("another family: its radio header only")
        << 99u << RADIO_PORT1 << bytes({0xFD, 0x04}) << T << "radio 1 kind 16 code 0 device - bib 0 low 0 level 0"
        << QStringList{};
}

void TestOstrelTelegram::decodes()
{
    QFETCH(uint, header);
    QFETCH(int, radioInput);
    QFETCH(QByteArray, data);
    QFETCH(qint64, ticks);
    QFETCH(QString, status);
    QFETCH(QStringList, inputs);

    const OstrelTelegram t = OstrelTelegram::decode(header, radioInput, data, ticks, 0);
    QCOMPARE(statusOf(t), status);
    QCOMPARE(inputsOf(t), inputs);
    // No row exceeds the data limit, so even the empty and short ones must not be reported as cut.
    QVERIFY(!t.isCut);
}

void TestOstrelTelegram::transmitterPenaltyAndSpeed()
{
    // Bib, low battery, penalty and the relay bit: all flags of B7.
    const QByteArray flagged = bytes({0xFD, 1, 0, 0, 0x05, 0x01, 0x07, 0xFE});
    // The bib is 1543 and the penalty 12288 + 5 = 12293. Bytes 4 and 5 carry either a penalty or a
    // speed, so the other one has to be absent.
    const OstrelTelegram penalty = OstrelTelegram::decode(170, RADIO_PORT1, flagged, T, 0);
    QCOMPARE(penalty.bib, 6 * 256 + 7);
    QVERIFY(penalty.lowBattery);
    QCOMPARE(penalty.penalty, boost::optional<double>(0x60 * 128 | 0x05));
    QVERIFY(!penalty.radioSpeed);
    QCOMPARE(penalty.testKind, 2 * 1 + 2);

    const OstrelTelegram speed = OstrelTelegram::decode(170, RADIO_PORT1, bytes({0xFC, 1, 0, 0, 0x00, 0x20}), T, 0);
    // Bytes 0x00, 0x20 are 0x2000 = 8192, low byte first, and 8192 x 50000 / 8192 gives 50000.
    QCOMPARE(speed.radioSpeed, boost::optional<qint64>(0x2000 * 50000 / 8192));
    QVERIFY(!speed.penalty);
    QCOMPARE(speed.bib, 0);

    // A speed of 0 is no speed.
    QVERIFY(!OstrelTelegram::decode(170, RADIO_PORT1, bytes({0xFC, 1}), T, 0).radioSpeed);
}

void TestOstrelTelegram::radioStatus_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("expected");

    // 0xD5 splits into bit 7, the interruption, and the lower seven bits, 0x55 = 85, the level.
    QTest::newRow("level and state bits") << bytes({0xFD, 0x02, 0xD5, 0x07, 0, 0, 0, 0x00})
                                          << "radio 1 phys 178 low 1 green 1 state 1 interrupted 1 corvan 0 level 85";
    QTest::newRow("no level while bit 0 of B7 is set")
        << bytes({0xFD, 0x02, 0xD5, 0x01, 0, 0, 0, 0x01})
        << "radio 1 phys 178 low 0 green 0 state 0 interrupted 1 corvan 1 level 0";
}

void TestOstrelTelegram::radioStatus()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, expected);

    const OstrelTelegram t = OstrelTelegram::decode(173, RADIO_PORT1, data, T, 0);
    QCOMPARE(t.kind, OstrelTelegram::Kind::RadioStatus);
    QCOMPARE(QStringLiteral("radio %1 phys %2 low %3 green %4 state %5 interrupted %6 corvan %7 level %8")
                 .arg(t.radioChannel)
                 .arg(t.physicalChannel)
                 .arg(int(t.lowBattery))
                 .arg(int(t.isGreenStatus))
                 .arg(int(t.isStateOn))
                 .arg(int(t.isInterrupted))
                 .arg(int(t.isCorvan))
                 .arg(t.level),
             expected);
    // A status telegram names a physical channel, yet it must not produce a timing input.
    QVERIFY(t.inputs.isEmpty());
}

void TestOstrelTelegram::dataLongerThanThirtyBytesIsCut()
{
    // An input box with all twelve channels, each delay of its two bytes,
    // and bytes beyond B29 that would be further delays.
    QByteArray data = bytes({0xCC, 0, 0, 0, 0xFF, 0x0F});
    // Six header bytes and twelve delays of two bytes fill B0 to B29 exactly, so this telegram is
    // complete without being cut.
    while (data.size() < OstrelTelegram::DATA_BYTES)
        data.append(char(1));
    const OstrelTelegram exact = OstrelTelegram::decode(165, RADIO_PORT1, data, T, 0);
    const OstrelTelegram cut = OstrelTelegram::decode(165, RADIO_PORT1, data + QByteArray(40, char(0x7F)), T, 0);
    QVERIFY(!exact.isCut);
    QVERIFY(cut.isCut);
    QCOMPARE(inputsOf(cut), inputsOf(exact));
    QCOMPARE(inputsOf(cut).size(), 12);
    // The last input's delay is 0x0101 = 257, read from B28 and B29, the last bytes kept. The time
    // is therefore T - 514, untouched by the 0x7F bytes behind them.
    QCOMPARE(cut.inputs.last().ticks, T - 2 * 257);
}

void TestOstrelTelegram::utcTimesGetTheShift()
{
    // One hour is 180000000 ticks, which the decoder adds after it has worked out the time. The
    // last check uses the negative shift on an absolute time: 1000 - 180000000 is below zero.
    const qint64 shift = 3600LL * 50000;
    const QByteArray data = deviceTelegram(205, 0x01, 0x21, 0, 0x10, 1000, 0);
    const OstrelTelegram local = OstrelTelegram::decode(165, RADIO_PORT1, data, T, 0);
    const OstrelTelegram utc = OstrelTelegram::decode(165, RADIO_PORT1, data, T, shift);
    QCOMPARE(inputsOf(utc), QStringList{input(177, 1, T - 1000 + shift)});
    QCOMPARE(inputsOf(local), QStringList{input(177, 1, T - 1000)});
    // Time B is relative 0, so it is the reception time itself, shifted too.
    const QByteArray timeBNow = deviceTelegram(205, 1, 0x21, 0, 0x20, 0, 0);
    const OstrelTelegram zero = OstrelTelegram::decode(165, RADIO_PORT1, timeBNow, T, shift);
    QCOMPARE(inputsOf(zero), QStringList{input(178, 2, T + shift)});
    // A shift that would make a time negative leaves no time.
    QVERIFY(OstrelTelegram::decode(165, RADIO_PORT1, deviceTelegram(206, 1, 0x01, 0, 0x01, 1000, 0), T, -shift)
                .isUnsynchronized);
}

template struct DravoTest::Registration<TestOstrelTelegram>;

#include "tst_ostreltelegram.moc"
