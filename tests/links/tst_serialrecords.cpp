// The timing records of the output protocols, byte by byte, as a partner
// parses them by position: the channel codes, the logical channel fields,
// the record number, the payload classes, the radio-modem relay, the ALGE
// lines and the MODEM_OUT hex record.

#include "testmain.h"

#include "serialfixture.h"

#include "entities/modemenum.h"
#include "entities/vek3enum.h"
#include "links/modem.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QtTest>

using namespace Wenlo::Vek3::UI;
using LinksTest::sampleTicks;

namespace {

// RunningRace's program type numbers.
constexpr int SINGLE_STARTS = 0;
constexpr int SIMPLE_STOPWATCH = 2;

// Stands for "no group" in the int column; records() turns it into boost::none before the call.
constexpr int NO_GROUP = -1;
// What sampleTicks() looks like as a day time: 13:45:07 and 1234 ten-thousandths, then eight more
// digits. Those eight fill the place where a run time has its sign and seven digits, so both forms
// are 18 characters long.
const QByteArray SAMPLE_DAY_TIME = "134507123405032024";

// Wraps the fields in the frame of an on-line record. The lead is six bytes long, so the record
// number that opens the fields starts at byte 6, where the counter test cuts it out.
QByteArray online(const QByteArray &fields)
{
    return QByteArray("\x10R  SO") + fields + "  \r\n";
}

} // namespace

class TestSerialRecords : public QObject
{
    Q_OBJECT

private slots:
    void channelCodes_data();
    void channelCodes();
    void records_data();
    void records();
    void recordNumberWrapsAfter999999();
    void sendSetBibNumberWritesTheHexRecord();
    void queryReplyRecords();
};

void TestSerialRecords::channelCodes_data()
{
    QTest::addColumn<int>("physical");
    QTest::addColumn<QString>("code");

    // Each input is named by its physical number, and the code is the three characters that stand
    // for it in a record. An empty code means that the input has none.
    QTest::newRow("stop line") << 3 << "015";
    QTest::newRow("stop key") << 7 << "115";
    QTest::newRow("bank 0 input 8") << 23 << "407";
    QTest::newRow("bank 0 input 9") << 24 << "";
    QTest::newRow("radio stop") << 191 << "515";
    QTest::newRow("radio modem") << 216 << "";
    QTest::newRow("radio remote bank 0 input 12") << 299 << "711";
    QTest::newRow("radio remote bank 0 input 13") << 300 << "";
    QTest::newRow("radio remote bank 1 input 1") << 304 << "712";
    // The radio remote rows show the two ways of counting. Physical numbers step by 16 from bank
    // to bank, codes by 12: bank F, the sixteenth, input 12 is 288 + 15 * 16 + 11 = 539 and 700 +
    // 15 * 12 + 11 = 891. The numbers between two banks, such as 300, have no code.
    QTest::newRow("radio remote bank F input 12") << 539 << "891";
    QTest::newRow("last Bluetooth device") << 559 << "595";
}

void TestSerialRecords::channelCodes()
{
    QFETCH(int, physical);
    QFETCH(QString, code);

    // A new fixture for each row, so no setting of one row reaches the next.
    LinksTest::SerialFixture f;
    QCOMPARE(f.serial.channelCode(physical), code);
}

void TestSerialRecords::records_data()
{
    // The cells of each row follow the order of these columns, and each cell must have its
    // column's exact type. That is why the rows cast the channel constants to int and the
    // protocols go through int variables.
    QTest::addColumn<int>("protocol");
    QTest::addColumn<int>("program");
    QTest::addColumn<bool>("handleBib");
    // The sign carries a second meaning: a positive number is the modem's port with the modem type
    // disabled, a negative one the port of a modem that sends SMS.
    QTest::addColumn<int>("modemPort");
    QTest::addColumn<int>("mask");
    QTest::addColumn<qint64>("ticks");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("physical");
    QTest::addColumn<int>("logical");
    QTest::addColumn<char>("kind");
    QTest::addColumn<int>("rank");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    const int vek2 = SerialEnum::TESSARO_VEK2_PROTOCOL;
    const int extended = SerialEnum::TESSARO_PROTOCOL;
    const int pca = SerialEnum::SERIAL_CHANNEL_PCA;
    const int pcaPcb = SerialEnum::SERIAL_CHANNEL_PCA | SerialEnum::SERIAL_CHANNEL_PCB;
    const qint64 t = sampleTicks();
    // Bib 00012, group 000, run 001, channel 015, logical channel 255 and kind 0. Rows with
    // another kind take left(17), which cuts off the last digit, and add their own.
    const QByteArray stopFields = "000120000010152550";

    QTest::newRow("stop, 3 digits") << vek2 << SINGLE_STARTS << false << 0 << pca << t << 0.0 << NO_GROUP << 3
                                    << int(Vek3Enum::QSTOP) << '0' << 0 << QString()
                                    << online("000000" + stopFields + SAMPLE_DAY_TIME);
    // The extended protocol writes the logical channel in full, 65535 instead of 255, and passes
    // the kind A on. The record is therefore two bytes longer, and what follows the channel code
    // moves by two.
    QTest::newRow("stop, 5 digits")
        << extended << SINGLE_STARTS << false << 0 << pca << t << 0.0 << 4 << 3 << int(Vek3Enum::QSTOP) << 'A' << 0
        << QString() << online("000000" "00012" "004" "001" "015" "65535" "A" + SAMPLE_DAY_TIME);
    QTest::newRow("generic lap") << vek2 << SINGLE_STARTS << false << 0 << pca << t << 0.0 << NO_GROUP << 2
                                 << int(Vek3Enum::QLAP_GENERIC) << '0' << 0 << QString()
                                 << online("000000" "00012" "000" "001" "001" "250" "0" + SAMPLE_DAY_TIME);
    // The three-digit code is not simply the low byte: 65521 would give 241 that way, but 247 is
    // expected.
    QTest::newRow("missed gate") << vek2 << SINGLE_STARTS << false << 0 << pca << t << 0.0 << NO_GROUP << 2 << 65521
                                 << '0' << 0 << QString()
                                 << online("000000" "00012" "000" "001" "001" "247" "0" + SAMPLE_DAY_TIME);
    // An aux event is sent only when both conditions hold, a simple stopwatch race and the bib
    // handled. It then leaves with BO in place of SO in the lead; the next two rows take away one
    // condition each and expect no bytes.
    QTest::newRow("aux, bib handled") << vek2 << SIMPLE_STOPWATCH << true << 0 << pca << t << 0.0 << NO_GROUP << 4
                                      << int(Vek3Enum::QAUX) << '0' << 0 << QString()
                                      << QByteArray("\x10R  BO000000" "00012" "000" "001" "016" "255" "0")
            + SAMPLE_DAY_TIME + "  \r\n";
    QTest::newRow("aux, bib not handled") << vek2 << SIMPLE_STOPWATCH << false << 0 << pca << t << 0.0 << NO_GROUP
                                          << 4 << int(Vek3Enum::QAUX) << '0' << 0 << QString() << QByteArray();
    QTest::newRow("aux outside simple stopwatch") << vek2 << SINGLE_STARTS << true << 0 << pca << t << 0.0
                                                  << NO_GROUP << 4 << int(Vek3Enum::QAUX) << '0' << 0 << QString()
                                                  << QByteArray();
    QTest::newRow("channel 241") << vek2 << SINGLE_STARTS << false << 0 << pca << t << 0.0 << NO_GROUP << 2 << 241
                                 << '0' << 0 << QString() << QByteArray();
    // The last logical channel that is still written, next to 241 above, for which nothing leaves.
    QTest::newRow("channel 240") << vek2 << SINGLE_STARTS << false << 0 << pca << t << 0.0 << NO_GROUP << 2 << 240
                                 << '0' << 0 << QString()
                                 << online("000000" "00012" "000" "001" "001" "240" "0" + SAMPLE_DAY_TIME);
    // Input 24 has no code, so three spaces hold its place and the fields behind it stay where a
    // partner expects them.
    QTest::newRow("no channel code") << vek2 << SINGLE_STARTS << false << 0 << pca << t << 0.0 << NO_GROUP << 24
                                     << int(Vek3Enum::QSTOP) << '0' << 0 << QString()
                                     << online("000000" "00012" "000" "001" "   " "255" "0" + SAMPLE_DAY_TIME);
    // Minus 3.5 seconds: kind E writes seconds in six digits and ten-thousandths in four, 000003
    // and 5000. The minus sign goes to the eight characters at the end, which read -0000001
    // although the rank passed is 0.
    QTest::newRow("negative time, seconds of the day")
        << vek2 << SINGLE_STARTS << false << 0 << pca << -qint64(DateTime::QSEC1) * 7 / 2 << 0.0 << NO_GROUP << 3
        << int(Vek3Enum::QSTOP) << 'E' << 0 << QString() << online("000000" + stopFields.left(17) + "E" "0000035000-0000001");
    QTest::newRow("positive time, hours") << vek2 << SINGLE_STARTS << false << 0 << pca << t << 0.0 << NO_GROUP << 3
                                          << int(Vek3Enum::QSTOP) << '1' << 0 << QString()
                                          << online("000000" + stopFields.left(17) + "1" "134507" "1234" "+0000000");
    // A value above the field's range is held at 999.000, so 1234.5 cannot widen the record. The
    // unit has three characters, which cuts the km/h set in records() to "km/".
    QTest::newRow("speed limited") << vek2 << SINGLE_STARTS << false << 0 << pca << t << 1234.5 << NO_GROUP << 3
                                   << int(Vek3Enum::QSTOP) << '4' << 0 << QString()
                                   << online("000000" + stopFields.left(17) + "4" "999.000km/+0000000");
    QTest::newRow("negative degrees") << vek2 << SINGLE_STARTS << false << 0 << pca << t << -3.4 << NO_GROUP << 3
                                      << int(Vek3Enum::QSTOP) << '6' << 0 << QString()
                                      << online("000000" + stopFields.left(17) + "6" "003.400Deg-0000001");
    // Humidity goes out as a whole number: 56.4 gives 056.000, while the degrees above keep their
    // decimal.
    QTest::newRow("humidity") << vek2 << SINGLE_STARTS << false << 0 << pca << t << 56.4 << NO_GROUP << 3
                              << int(Vek3Enum::QSTOP) << '8' << 0 << QString()
                              << online("000000" + stopFields.left(17) + "8" "056.000%RU+0000000");
    // Record text leaves as Latin-1: one byte per character, 18 in all.
    QTest::newRow("text in Latin-1") << vek2 << SINGLE_STARTS << false << 0 << pca << t << 0.0 << NO_GROUP << 3
                                     << int(Vek3Enum::QSTOP) << 'O' << 0 << QStringLiteral("caf\u00e9")
                                     << online("000000" + stopFields.left(17) + "O" + QByteArray(14, ' ') + "caf\xe9");

    // The stop of a line input, relayed to the radio modem on port 1 ...
    const int radio = SerialEnum::RADIO_MODEM_PROTOCOL;
    // The relay has a layout of its own: the logical channel comes before the channel code and the
    // run after it, and there is no record number, no kind and no line end.
    QTest::newRow("radio modem relay") << radio << SINGLE_STARTS << false << int(ModemEnum::SER_PCA) << pcaPcb << t
                                       << 0.0 << NO_GROUP << 3 << int(Vek3Enum::QSTOP) << 'K' << 0 << QString()
                                       << QByteArray("\x17R 0" "00012" "255" "015" "001") + SAMPLE_DAY_TIME;
    // ... and its on-line record to the other ports, with the relay's
    // channel and kind.
    QTest::newRow("radio modem on-line record")
        << radio << SINGLE_STARTS << false << int(ModemEnum::SER_PCB) << pcaPcb << t << 0.0 << NO_GROUP << 3
        << int(Vek3Enum::QSTOP) << 'K' << 0 << QString()
        << online("000000" "00012" "000" "001" "015" "00255" "0" + SAMPLE_DAY_TIME);
    // An event of the modem itself keeps its kind K and the full 65535, unlike the line input
    // above, whose record carries 00255 and kind 0. The modem's code has no channel code, hence
    // the three spaces.
    QTest::newRow("radio modem, the modem's own event")
        << radio << SINGLE_STARTS << false << int(ModemEnum::SER_PCB) << pcaPcb << t << 0.0 << NO_GROUP
        << int(Vek3Enum::QRADIO_MODEM_CODE) << int(Vek3Enum::QSTOP) << 'K' << 0 << QString()
        << online("000000" "00012" "000" "001" "   " "65535" "K" + SAMPLE_DAY_TIME);
    QTest::newRow("SMS modem's port left out")
        << vek2 << SINGLE_STARTS << false << -int(ModemEnum::SER_PCA) << pca << t << 0.0 << NO_GROUP << 3
        << int(Vek3Enum::QSTOP) << '0' << 0 << QString() << QByteArray();

    const int timy = SerialEnum::ALGE_TIMY_PROTOCOL;
    QTest::newRow("ALGE TIMY start") << timy << SINGLE_STARTS << false << 0 << pca << t << 0.0 << 3 << 1
                                     << int(Vek3Enum::QSTART) << '0' << 5 << QString()
                                     << QByteArray(" 0012 C0  13:45:07.1234 030005\r");
    QTest::newRow("ALGE TIMY lap 8") << timy << SINGLE_STARTS << false << 0 << pca << t << 0.0 << 3 << 1 << 8 << '0'
                                     << 5 << QString() << QByteArray();
    // The run time takes the place of the channel's C0 with RT. The group 03 stays, but four
    // spaces stand where the start line has the rank 0005.
    QTest::newRow("ALGE TIMY run time") << timy << SINGLE_STARTS << false << 0 << pca << t << 0.0 << 3 << 3
                                        << int(Vek3Enum::QSTOP) << '1' << 5 << QString()
                                        << QByteArray(" 0012 RT  13:45:07.1234 03    \r");
    // The speed is rounded to a whole number and set to the right of its field: 56.78 becomes 57.
    QTest::newRow("ALGE 8001 speed") << int(SerialEnum::ALGE_8001_PROTOCOL) << SINGLE_STARTS << false << 0 << pca << t
                                     << 56.78 << 3 << 3 << int(Vek3Enum::QSTOP) << '4' << 0 << QString()
                                     << QByteArray(" 0012 kmh " "          57 " " 03\r");
    const int alge = SerialEnum::ALGE_PROTOCOL;
    // 1:02:03.4567, with more decimals than the ALGE line shows. The line ends in .45, so the rest
    // is cut off and not rounded up to .46.
    const qint64 runTime =
        qint64(DateTime::QH1) + 2 * qint64(DateTime::QMIN1) + 3 * qint64(DateTime::QSEC1) + 4567 * qint64(DateTime::QDMIL1);
    QTest::newRow("ALGE run time at the stop") << alge << SINGLE_STARTS << false << 0 << pca << runTime << 0.0 << 3 << 3
                                               << int(Vek3Enum::QSTOP) << '1' << 5 << QString()
                                               << QByteArray("012C     1:02:03.45 05\r");
    // The same run time on logical channel 3 instead of the stop gives no line.
    QTest::newRow("ALGE run time on channel 3") << alge << SINGLE_STARTS << false << 0 << pca << runTime << 0.0 << 3
                                                << 3 << 3 << '1' << 5 << QString() << QByteArray();
}

void TestSerialRecords::records()
{
    QFETCH(int, protocol);
    QFETCH(int, program);
    QFETCH(bool, handleBib);
    QFETCH(int, modemPort);
    QFETCH(int, mask);
    QFETCH(qint64, ticks);
    QFETCH(double, value);
    QFETCH(int, group);
    QFETCH(int, physical);
    QFETCH(int, logical);
    QFETCH(char, kind);
    QFETCH(int, rank);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    LinksTest::SerialFixture f;
    f.serial.outputProtocol = protocol;
    f.stopwatch->isHandleBibNumber = handleBib;
    // A negative port: the modem sends SMS there.
    f.modem->setModemSerialType(ModemEnum::ModemSerialType(qAbs(modemPort)));
    f.modem->setModemType(modemPort < 0 ? ModemEnum::MODEM_TYPE_SMS : ModemEnum::MODEM_TYPE_DISABLED);
    // The speed rows depend on this text; it is set for the unit the race has at the moment.
    f.race->speedStrings.insert(f.race->speedUnit(), QStringLiteral("km/h"));
    f.setProgram(program);

    // Bib 12 and run 1 are the same for all rows, which is why 00012 and 001 recur in the expected
    // bytes.
    f.serial.serialOutRecord(mask, ticks, value, 12, group == NO_GROUP ? boost::none : boost::optional<int>(group), 1,
                             physical, logical, kind, boost::none, rank, text);

    const QByteArrayList writes = f.takeWrites();
    QCOMPARE(writes.join(), bytes);
    // The join above would hide a record that left in pieces, so the number of writes is checked
    // as well.
    QVERIFY(writes.size() <= 1);
}

void TestSerialRecords::recordNumberWrapsAfter999999()
{
    LinksTest::SerialFixture f;
    // Starts two short of the wrap. Each record carries the counter's value before it moves on:
    // 999998, 999999, then 000000, which leaves the counter at 1.
    f.serial.serialCounter = 999998;
    for (int i = 0; i < 3; ++i)
        f.serial.serialOutRecord(SerialEnum::SERIAL_CHANNEL_PCA, sampleTicks(), 0, 12, boost::none, 1, 3,
                                 Vek3Enum::QSTOP, '0', boost::none, 0, QString());
    const QByteArrayList writes = f.takeWrites();
    // Checked first because at() below must not be called beyond the end of the list; a failed
    // comparison leaves the test here.
    QCOMPARE(writes.size(), 3);
    QCOMPARE(writes.at(0).mid(6, 6), QByteArray("999998"));
    QCOMPARE(writes.at(1).mid(6, 6), QByteArray("999999"));
    QCOMPARE(writes.at(2).mid(6, 6), QByteArray("000000"));
    QCOMPARE(f.serial.serialCounter.load(), 1);

    // A simple-stopwatch race numbers its records itself.
    f.setProgram(SIMPLE_STOPWATCH);
    // The number 41 given with the call is written in place of the link's counter.
    f.serial.serialOutRecord(SerialEnum::SERIAL_CHANNEL_PCA, sampleTicks(), 0, 12, boost::none, 1, 3,
                             Vek3Enum::QSTOP, '0', 41, 0, QString());
    QCOMPARE(f.takeWrites().value(0).mid(6, 6), QByteArray("000041"));
}

void TestSerialRecords::sendSetBibNumberWritesTheHexRecord()
{
    LinksTest::SerialFixture f;
    // No port has the MODEM_OUT type yet, so the call must write nothing. The same call is
    // repeated once the port has it.
    f.serial.sendSetBibNumber(258);
    QVERIFY2(f.takeWrites().isEmpty(), "no MODEM_OUT port");

    f.serial.setSerialDataType(SerialEnum::SER_PCA, SerialEnum::MODEM_OUT);
    f.serial.sendSetBibNumber(258);
    // 258 is 0x0102 and appears as 0102 in the fourth and fifth byte. The literal is split after
    // \x19 because the hex digits that follow would otherwise be read as part of the escape.
    QCOMPARE(f.takeWrites(), QByteArrayList{QByteArray("\x19" "0200000102000085" "\x03")});

    // Every field given: flags 0x1F, the byte's low 7 bits, stop as 15.
    f.serial.serialOutModemOutRecord(quint8(0xC1), 7, Vek3Enum::QSTOP, true, 0x1234, 0x0506);
    // 0xC1 without its top bit is 41, and 1234 stands where the bib number 258 stood above.
    QCOMPARE(f.takeWrites(), QByteArrayList{QByteArray("\x19" "1F410F12340506C0" "\x03")});
    // The port still has the MODEM_OUT type, but with the optional fields left out and false
    // passed, a stop writes no record.
    f.serial.serialOutModemOutRecord(boost::none, boost::none, Vek3Enum::QSTOP, false, 1, boost::none);
    QVERIFY(f.takeWrites().isEmpty());
}

void TestSerialRecords::queryReplyRecords()
{
    LinksTest::SerialFixture f;
    const SerialPort pca{SerialEnum::SER_PCA, SerialEnum::SER_PCA};
    f.setProgram(SINGLE_STARTS);
    // Any value that differs from the two request numbers would do: the replies must carry 42 and
    // 43 and leave this counter alone.
    f.serial.serialCounter = 17;
    f.serial.serialOutScheduledRecord('E', 42, pca, 0, 0, 12, 2, 1, 3, Vek3Enum::QSTOP, 'E', 'x', 0, nullptr,
                                      QString());
    f.serial.serialOutScheduledRecord('E', 43, pca, 0, 0, 12, boost::none, 1, 3, Vek3Enum::QSTOP, 'R', 'x', 77,
                                      nullptr, QString());
    // Group 2 is written as 003 and no group as 000. Kind E fills the value field with a time and
    // a signed number, kind R with 00077 and spaces up to the same width, so both records have
    // equal length.
    QCOMPARE(f.takeWrites(), (QByteArrayList{
                                 "\x12R SFxE00042" "00012" "003" "001" "015" "255" "E" "0000000000+0000000  \r\n",
                                 "\x12R SFxE00043" "00012" "000" "001" "015" "255" "R" "00077               \r\n",
                             }));
    QCOMPARE(f.serial.serialCounter.load(), 17);
}

#include "tst_serialrecords.moc"

// An explicit instantiation creates the template's members for this class even though nothing else
// in the file uses them.
template struct DravoTest::Registration<TestSerialRecords>;
