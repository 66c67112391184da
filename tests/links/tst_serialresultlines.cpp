// Result lines for the partners that show times: which ports get the DC4
// record, its rank and day texts, the gap records, and the ALGE result
// lines.

#include "testmain.h"

#include "serialfixture.h"

#include "entities/vek3enum.h"
#include "models/rankingslistmodelex.h"
#include "race/datetime.h"

#include <QtTest>

using namespace Wenlo::Vek3::UI;

namespace {

// 1:02:03 and the given 1/10000 s.
qint64 resultTime(int tenThousandths)
{
    // The casts make the sum 64-bit whatever type the constants have. Example: resultTime(900) is
    // 1:02:03.0900, with a tenths digit of 0, and resultTime(1000) is 1:02:03.1000, with a tenths
    // digit of 1.
    return qint64(DateTime::QH1) + 2 * qint64(DateTime::QMIN1) + 3 * qint64(DateTime::QSEC1)
        + tenThousandths * qint64(DateTime::QDMIL1);
}

SerialResultLine line(const boost::optional<qint64> &time, const boost::optional<uint> &rank = boost::none)
{
    SerialResultLine result;
    result.time = time;
    result.rank = rank;
    // Bib 12 comes back zero-padded in the expected bytes, as 00012 in the DC4 records and as 012
    // in the ALGE lines.
    result.bib = 12;
    result.run = 1;
    result.logicalChannel = uint(Vek3Enum::QSTOP);
    return result;
}

} // namespace

class TestSerialResultLines : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs every private slot as a test, except that a slot ending in _data fills the rows
    // for the slot of the same name, so the two names must stay in step.
    void dc4Record_data();
    void dc4Record();
    void gapRecords();
    void algeLines_data();
    void algeLines();
    void aResultWithoutATimeWritesNothing();
};

void TestSerialResultLines::dc4Record_data()
{
    QTest::addColumn<int>("tickType");
    QTest::addColumn<bool>("force");
    QTest::addColumn<qint64>("time");
    // The sentinel is needed because the column holds a plain int; dc4Record() turns any negative
    // value back into an empty optional.
    QTest::addColumn<int>("rank"); // -1: none
    QTest::addColumn<bool>("rankingValid");
    QTest::addColumn<QByteArray>("bytes");

    // Copied into ints because QTestData checks each streamed value against its column type, and
    // an enum value would not match an int column.
    const int sec = SerialEnum::SER_TICK_SEC;
    const int dec = SerialEnum::SER_TICK_DEC;
    // After the type letter come hhmmss, four digits of fraction and one day character; the last
    // three characters before the two spaces are the rank. Here 010203, 0900, 0 and 007.
    QTest::newRow("whole seconds, tenths 0") << sec << false << resultTime(900) << 7 << true
                                            << QByteArray("\x14  00012T01020309000001000007  \r\n");
    QTest::newRow("whole seconds, tenths 1") << sec << false << resultTime(1000) << 7 << true << QByteArray();
    QTest::newRow("whole seconds, forced") << sec << true << resultTime(1000) << 7 << true
                                          << QByteArray("\x14  00012T01020310000001000007  \r\n");
    QTest::newRow("tenths") << dec << false << resultTime(1000) << 7 << true
                            << QByteArray("\x14  00012T01020310000001000007  \r\n");
    // Force lifts the whole-second limit in the row above, but it does not make a port without
    // ticks write.
    QTest::newRow("no ticks") << int(SerialEnum::SER_TICK_DISABLED) << true << resultTime(0) << 7 << true
                              << QByteArray();
    // A rank of 1000 no longer fits the three characters and becomes +++, while a missing rank or
    // rankings that are not ready give ---.
    QTest::newRow("rank 1000") << dec << false << resultTime(0) << 1000 << true
                               << QByteArray("\x14  00012T01020300000001000+++  \r\n");
    QTest::newRow("no rank") << dec << false << resultTime(0) << -1 << true
                             << QByteArray("\x14  00012T01020300000001000---  \r\n");
    QTest::newRow("rankings not ready") << dec << false << resultTime(0) << 7 << false
                                        << QByteArray("\x14  00012T01020300000001000---  \r\n");
    QTest::newRow("3 days") << dec << false << 3 * DateTime::QH24 + resultTime(0) << 7 << true
                            << QByteArray("\x14  00012T01020300003001000007  \r\n");
    // The day character holds one digit: 3 days give 3, 12 days give +, and a negative time gives
    // - while its other digits stay those of the positive time.
    QTest::newRow("12 days") << dec << false << 12 * DateTime::QH24 + resultTime(0) << 7 << true
                             << QByteArray("\x14  00012T0102030000+001000007  \r\n");
    QTest::newRow("negative") << dec << false << -resultTime(0) << 7 << true
                              << QByteArray("\x14  00012T0102030000-001000007  \r\n");
}

void TestSerialResultLines::dc4Record()
{
    QFETCH(int, tickType);
    QFETCH(bool, force);
    QFETCH(qint64, time);
    QFETCH(int, rank);
    QFETCH(bool, rankingValid);
    QFETCH(QByteArray, bytes);

    LinksTest::SerialFixture f;
    f.rankings->rankingValid = rankingValid;
    f.serial.setSerialTickType(SerialEnum::SER_PCA, SerialEnum::SerialTickType(tickType));
    f.serial.serialOutResult(line(time, rank < 0 ? boost::none : boost::optional<uint>(uint(rank))),
                             QStringLiteral("T"), QString(), ' ', force, false);
    // Joining turns an empty list of writes into an empty array, so the rows with an empty
    // QByteArray() expect no output.
    QCOMPARE(f.takeWrites().join(), bytes);
}

void TestSerialResultLines::gapRecords()
{
    LinksTest::SerialFixture f;
    f.rankings->rankingValid = true;
    f.serial.setSerialTickType(SerialEnum::SER_PCA, SerialEnum::SER_TICK_DEC);
    // Each gap has its own value, so a swapped record shows up. The expected order is extra1,
    // extraTime, extra3, extra2. The sign stands where the result record has its day character:
    // extra1 of -1.5 gives 0000015000-, while extra3 of -3.0 is expected with a plus.
    SerialResultLine result = line(resultTime(0), 2u);
    result.extra1 = -1.5;
    result.extra2 = 2.25;
    result.extra3 = -3.0;
    result.extraTime = 4 * qint64(DateTime::QSEC1);
    f.serial.serialOutResult(result, QStringLiteral("t"), QStringLiteral("P"), ' ', false, false);
    QCOMPARE(f.takeWrites(), (QByteArrayList{
                                 "\x14  00012t01020300000001000002  \r\n",
                                 "\x14  00012P0000015000-001000002  \r\n",
                                 "\x14  00012K0000040000+001000002  \r\n",
                                 "\x14  00012X0000030000+001000002  \r\n",
                                 "\x14  00012J0000022500+001000002  \r\n",
                             }));

    // A MODEM_OUT partner at 9600 baud gets only the first gap between two
    // tenths.
    f.serial.setSerialDataType(SerialEnum::SER_PCB, SerialEnum::MODEM_OUT);
    f.serial.setSerialSpeed(SerialEnum::SER_PCB, SerialEnum::SER_SPEED_9600);
    // The gap values stay set from the first call, so the missing K, X and J records come from the
    // port setup and the new call, not from empty fields. The second list also relies on
    // takeWrites() having dropped the first five records.
    result.time = resultTime(1000);
    f.serial.serialOutResult(result, QStringLiteral("t"), QStringLiteral("p"), ' ', false, false);
    QCOMPARE(f.takeWrites(), (QByteArrayList{
                                 "\x14  00012t01020310000001000002  \r\n",
                                 "\x14  00012p0000015000-001000002  \r\n",
                             }));
}

void TestSerialResultLines::algeLines_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("logicalChannel");
    QTest::addColumn<int>("tickType");
    QTest::addColumn<QByteArray>("bytes");

    const int stop = Vek3Enum::QSTOP;
    const int sec = SerialEnum::SER_TICK_SEC;
    // Type a or b prints hundredths even though the port ticks in whole seconds. The fraction
    // .4567 is cut to .45, not rounded to .46, and rank 3 follows as 03.
    QTest::newRow("result at the stop") << "a" << stop << sec << QByteArray("012C     1:02:03.45 03\r");
    QTest::newRow("b at the stop") << "b" << stop << sec << QByteArray("012D     1:02:03.45 03\r");
    QTest::newRow("first lap") << "a" << 1 << sec << QByteArray("012A     1:02:03.45 03\r");
    // 61440 is the highest channel that still counts as a lap here; 61441 writes nothing.
    QTest::newRow("lap 61440") << "a" << 61440 << sec << QByteArray("012B     1:02:03.45 03\r");
    QTest::newRow("channel 61441") << "a" << 61441 << sec << QByteArray();
    // Types A and B follow the tick of the port, .4567 giving no fraction or .4, and leave the
    // rank blank. Unlike the DC4 record, the whole-second line is written unforced although the
    // tenths are not 0.
    QTest::newRow("whole-second tick") << "A" << stop << sec << QByteArray("012.     1:02:03      \r");
    QTest::newRow("tenth tick") << "B" << stop << int(SerialEnum::SER_TICK_DEC)
                                << QByteArray("012.     1:02:03.4    \r");
    QTest::newRow("no tick") << "A" << stop << int(SerialEnum::SER_TICK_DISABLED) << QByteArray();
    QTest::newRow("other letter") << "T" << stop << sec << QByteArray();
}

void TestSerialResultLines::algeLines()
{
    QFETCH(QString, type);
    QFETCH(int, logicalChannel);
    QFETCH(int, tickType);
    QFETCH(QByteArray, bytes);

    LinksTest::SerialFixture f;
    f.serial.outputProtocol = SerialEnum::ALGE_PROTOCOL;
    f.serial.setSerialTickType(SerialEnum::SER_PCA, SerialEnum::SerialTickType(tickType));
    SerialResultLine result = line(resultTime(4567), 3u);
    // Replaces the stop channel set by line(), which the lap rows must not keep.
    result.logicalChannel = uint(logicalChannel);
    f.serial.serialOutResult(result, type, QString(), ' ', false, false);
    QCOMPARE(f.takeWrites().join(), bytes);
}

// Callers on executor and task threads pass what they have: a line without
// a time is skipped, never raised.
void TestSerialResultLines::aResultWithoutATimeWritesNothing()
{
    LinksTest::SerialFixture f;
    f.serial.setSerialTickType(SerialEnum::SER_PCA, SerialEnum::SER_TICK_DEC);
    // Tick, rank and force are all set, so the missing time is the only thing left to hold the
    // record back.
    f.serial.serialOutResult(line(boost::none, 1u), QStringLiteral("T"), QStringLiteral("p"), ' ', true, false);
    f.serial.outputProtocol = SerialEnum::ALGE_PROTOCOL;
    f.serial.serialOutResult(line(boost::none, 1u), QStringLiteral("a"), QString(), ' ', true, false);
    // Checks the list itself, so even an empty write under either protocol would fail.
    QVERIFY(f.takeWrites().isEmpty());
}

#include "tst_serialresultlines.moc"

// Explicit instantiation makes the compiler emit the template's members, static ones included, for
// this class although nothing else here names the specialization.
template struct DravoTest::Registration<TestSerialResultLines>;
