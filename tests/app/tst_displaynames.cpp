/*
 * Pins down the display texts that Utils and buildPhysicalChannelNames() produce: program,
 * configuration and channel names, form labels and fixed-width printout fields, along with the
 * penalty precision. The table-driven tests build their rows in a _data slot; the slot of the
 * matching name fetches one row, calls the function and compares the result. Small helpers in the
 * unnamed namespace build the race settings that change how a logical channel number is named. The
 * last test walks the whole physical channel map, which the row-based test only samples. Expected
 * texts are compared exactly, so their padding spaces count.
 */
#include "testmain.h"

#include "app/physicalchannelnames.h"
#include "app/utils.h"

#include <QtTest>

using namespace Wenlo::Vek3::UI;

namespace {

// Default settings are the baseline: with them channel 3 reads as a lap, not as a trial.
Utils::ChannelNaming noRace()
{
    return Utils::ChannelNaming();
}

// Changes the type alone, so a row that differs from its noRace() twin shows the effect of the
// type: channel 3 gives "LAP  3" there and "TR  3" with type 9.
Utils::ChannelNaming programType(int type)
{
    Utils::ChannelNaming naming;
    naming.programType = type;
    return naming;
}

Utils::ChannelNaming vintageCarsPcOnline()
{
    Utils::ChannelNaming naming;
    naming.programType = 7;
    naming.isVintageCarsRace = true;
    naming.isVintageCarsPcOnline = true;
    return naming;
}

// The rows that use these settings also pass the flag 536870912, which is 2^29, so setting and
// flag are tested together.
Utils::ChannelNaming simpleStopwatch()
{
    Utils::ChannelNaming naming;
    naming.programType = 2;
    naming.isSimpleStopwatch = true;
    return naming;
}

} // namespace

// QVariant-based test tables accept a custom type only once it is declared as a metatype, and the
// macro has to stand outside any namespace. Without these two declarations the addColumn() and
// QFETCH uses below do not compile.
Q_DECLARE_METATYPE(Utils::ChannelNaming)
Q_DECLARE_METATYPE(boost::optional<uint>)

class TestDisplayNames : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds a table by name: it calls the slot with the _data suffix first, then runs the
    // plain slot once per row. Rename both together, or the QFETCH calls find no data.
    void namesProgramsAndConfigurations_data();
    void namesProgramsAndConfigurations();
    void namesLogicalChannels_data();
    void namesLogicalChannels();
    void labelsTheBluetoothInputForm_data();
    void labelsTheBluetoothInputForm();
    void givesThePenaltyPrecision();
    void fitsTextsIntoPrintoutFields_data();
    void fitsTextsIntoPrintoutFields();
    void namesPhysicalChannels_data();
    void namesPhysicalChannels();
    void holdsEveryPhysicalChannelNameOnce();
};

void TestDisplayNames::namesProgramsAndConfigurations_data()
{
    QTest::addColumn<bool>("program");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");

    // The first column picks the lookup: true goes to getProgramName(), false to
    // getConfigurationName(). An unknown code, or a known one in the wrong case such as "si",
    // gives an empty text.
    QTest::newRow("single starts") << true << "SI" << "Single Starts";
    QTest::newRow("vintage cars training") << true << "VT" << "Vintage Cars Training";
    QTest::newRow("case matters") << true << "si" << "";
    QTest::newRow("unknown program") << true << "XX" << "";
    QTest::newRow("alpine ski") << false << "SI_AS" << "Alpine Ski";
    QTest::newRow("composed") << false << "PC_AS" << "Vintage cars - Multi lines";
    QTest::newRow("composed single line") << false << "AS_A1" << "Vintage cars - Single line";
    QTest::newRow("untranslated") << false << "SS_BA" << "Baloon";
    QTest::newRow("untranslated speed") << false << "SI_TW" << "Speed/Davoze";
    QTest::newRow("shared text") << false << "BK_ST" << "Standard";
    QTest::newRow("unknown configuration") << false << "SI_XX" << "";
}

void TestDisplayNames::namesProgramsAndConfigurations()
{
    QFETCH(bool, program);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QCOMPARE(program ? Utils::getProgramName(code) : Utils::getConfigurationName(code), name);
}

void TestDisplayNames::namesLogicalChannels_data()
{
    QTest::addColumn<uint>("channel");
    QTest::addColumn<qlonglong>("flag");
    QTest::addColumn<boost::optional<uint>>("bib");
    QTest::addColumn<Utils::ChannelNaming>("race");
    QTest::addColumn<QString>("longName");
    QTest::addColumn<QString>("shortName");

    const boost::optional<uint> none;
    // The u and LL suffixes are needed: Qt Test checks the type of each streamed value against its
    // column, and a plain 0 would be an int.
    QTest::newRow("start") << 0u << 0LL << none << noRace() << "START" << "STA";
    QTest::newRow("stop") << 65535u << 0LL << none << noRace() << "STOP" << "STO";
    QTest::newRow("aux") << 65534u << 0LL << none << noRace() << "AUX" << "AUX";
    QTest::newRow("manual") << 65525u << 0LL << none << noRace() << "MANUAL" << "MAN";
    QTest::newRow("generic lap") << 65526u << 0LL << none << noRace() << "LAP G" << "L G";
    QTest::newRow("countdown") << 65524u << 0LL << none << noRace() << "COUNTD" << "CND";
    QTest::newRow("missed gate") << 65521u << 0LL << none << noRace() << "MISS G" << "MIG";
    QTest::newRow("start pad") << 65517u << 0LL << none << noRace() << "SPD" << "SPD";
    QTest::newRow("lap removed") << 65518u << 0LL << none << noRace() << "-" << "-";
    QTest::newRow("lap added") << 65519u << 0LL << none << noRace() << "+" << "+";
    QTest::newRow("not assigned") << 65533u << 0LL << none << noRace() << "" << "";
    QTest::newRow("no channel") << 65531u << 0LL << none << noRace() << "" << "";
    // Lap numbers are padded to three places in the long name, while the short one keeps the last
    // two digits: 123 gives "LAP123" and "L23", and 61440 gives "LAP61440" and "L40".
    QTest::newRow("lap 3") << 3u << 0LL << none << noRace() << "LAP  3" << "L 3";
    QTest::newRow("lap 123") << 123u << 0LL << none << noRace() << "LAP123" << "L23";
    QTest::newRow("last lap") << 61440u << 0LL << none << noRace() << "LAP61440" << "L40";
    QTest::newRow("trial 3") << 3u << 0LL << none << programType(9) << "TR  3" << "T 3";
    // Splits count from 61440, so 61445 is split 5 and 65279 is split 3839. The next number,
    // 65280, has no name at all. A split has a long name only; its short name is empty.
    QTest::newRow("split 5") << 61445u << 0LL << none << noRace() << "SPLIT  5" << "";
    QTest::newRow("last split") << 65279u << 0LL << none << noRace() << "SPLIT3839" << "";
    QTest::newRow("beyond splits") << 65280u << 0LL << none << noRace() << "" << "";
    QTest::newRow("stopwatch split") << 61442u << 536870912LL << none << simpleStopwatch() << "SPLIT  2" << "";
    QTest::newRow("stopwatch start stays") << 0u << 536870912LL << none << simpleStopwatch() << "START" << "STA";
    // The rows agree with channel / 2 + 1, of which one digit is shown: 4 gives 3, and 18 gives
    // 10, shown as "T0". Odd channel 5 is a manual input and carries no number here.
    QTest::newRow("tube 4") << 4u << 0LL << none << vintageCarsPcOnline() << "T3" << "T3";
    QTest::newRow("manual 5") << 5u << 0LL << none << vintageCarsPcOnline() << "M" << "M";
    QTest::newRow("tube 18") << 18u << 0LL << none << vintageCarsPcOnline() << "T0" << "T0";
    // Flag 32 blanks the tube number only when a bib is present; the next row has the same channel
    // and flag but no bib, and keeps "T3".
    QTest::newRow("annulled tube with bib") << 4u << 32LL << boost::optional<uint>(12) << vintageCarsPcOnline() << "T "
                                            << "T ";
    QTest::newRow("annulled tube without bib") << 4u << 32LL << none << vintageCarsPcOnline() << "T3" << "T3";
}

void TestDisplayNames::namesLogicalChannels()
{
    QFETCH(uint, channel);
    QFETCH(qlonglong, flag);
    QFETCH(boost::optional<uint>, bib);
    QFETCH(Utils::ChannelNaming, race);
    QFETCH(QString, longName);
    QFETCH(QString, shortName);

    QCOMPARE(Utils::getLogicalChannelString(channel, flag, bib, race), longName);
    QCOMPARE(Utils::getShortLogicalChannelString(channel, flag, bib, race), shortName);
    // Three characters is the upper limit for short names, checked for every row so that a new row
    // with a longer text fails even if its expected value was copied from the output.
    QVERIFY(Utils::getShortLogicalChannelString(channel, flag, bib, race).size() <= 3);
}

void TestDisplayNames::labelsTheBluetoothInputForm_data()
{
    QTest::addColumn<uint>("channel");
    QTest::addColumn<Utils::ChannelNaming>("race");
    QTest::addColumn<QString>("label");

    // Type 9 alone turns laps into trials, but with the vintage cars flag set the form shows tubes
    // and manual inputs. Channels 4 and 5 share the number 3, which fits integer division: 4 / 2 +
    // 1 and 5 / 2 + 1.
    Utils::ChannelNaming vintageCars;
    vintageCars.programType = 9;
    vintageCars.isVintageCarsRace = true;
    QTest::newRow("tube") << 4u << vintageCars << "Tube 3";
    QTest::newRow("manual") << 5u << vintageCars << "Manual 3";
    QTest::newRow("lap") << 2u << noRace() << "LAP  2";
    QTest::newRow("start") << 0u << noRace() << "START";
}

void TestDisplayNames::labelsTheBluetoothInputForm()
{
    QFETCH(uint, channel);
    QFETCH(Utils::ChannelNaming, race);
    QFETCH(QString, label);
    QCOMPARE(Utils::getLogicalChannelForPennetForm(channel, race), label);
}

void TestDisplayNames::givesThePenaltyPrecision()
{
    // Called without an argument the precision is 0. The values 50, 500 and 5000 give 1, 2 and 3,
    // while 50000 and the odd value 7 both give 5.
    QCOMPARE(Utils::getPenaltyPrecision(), 0u);
    QCOMPARE(Utils::getPenaltyPrecision(50), 1u);
    QCOMPARE(Utils::getPenaltyPrecision(500), 2u);
    QCOMPARE(Utils::getPenaltyPrecision(5000), 3u);
    QCOMPARE(Utils::getPenaltyPrecision(50000), 5u);
    QCOMPARE(Utils::getPenaltyPrecision(7), 5u);
}

void TestDisplayNames::fitsTextsIntoPrintoutFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("forerunner");
    QTest::addColumn<QString>("out");
    QTest::addColumn<int>("result");

    // At width 8 the cut leaves "Vevoz Or", whose last letter becomes a point. At width 7 only "O"
    // would remain of the second word, so it is blanked instead. The result is the length before
    // padding: 5 for "Zavad" in a field of 8, but 7 for the blanked text.
    QTest::newRow("cut word ends in a point") << "Vevoz Oraza" << 8 << false << "Vevoz O." << 8;
    QTest::newRow("lone letter is blanked") << "Vevoz Oraza" << 7 << false << "Vevoz  " << 7;
    QTest::newRow("cut at a space") << "Vevoz Oraza" << 5 << false << "Vevoz" << 5;
    QTest::newRow("padded") << "Zavad" << 8 << false << "Zavad   " << 5;
    QTest::newRow("exact") << "Zavad" << 5 << false << "Zavad" << 5;
    QTest::newRow("forerunner") << "ignored" << 12 << true << "Forerunner  " << 10;
}

void TestDisplayNames::fitsTextsIntoPrintoutFields()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(bool, forerunner);
    QFETCH(QString, out);
    QFETCH(int, result);

    QString field;
    // This call also fills field, so it has to come before the comparison of the text.
    QCOMPARE(Utils::formatBibNumberText(text, field, width, forerunner), result);
    QCOMPARE(field, out);
}

void TestDisplayNames::namesPhysicalChannels_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("name");

    QTest::newRow("start line") << 1 << "Line  Start";
    QTest::newRow("keyboard stop") << 12 << "Keyb. Stop ";
    QTest::newRow("dummy") << 0 << "";
    // PNT inputs lie in blocks of 16 with inputs 1 to 8: 16 * 0 + 15 + 5 is 20, and 16 * 9 + 15 +
    // 8 is 167.
    QTest::newRow("PNT 0 input 5") << 20 << "PNT 0 In 5 ";
    QTest::newRow("PNT 9 input 8") << 167 << "PNT 9 In 8 ";
    QTest::newRow("radio start") << 176 << "Rad 1 Start";
    QTest::newRow("radio lap 1") << 177 << "Rad 1 Lap 1";
    QTest::newRow("radio lap E") << 190 << "Rad 1 Lap E";
    QTest::newRow("radio stop") << 191 << "Rad 1 Stop ";
    QTest::newRow("encoder stop") << 207 << "ENC   Stop ";
    QTest::newRow("net 7") << 215 << "NET   N 7  ";
    QTest::newRow("radio modem") << 216 << "Radio Modem";
    QTest::newRow("PC") << 217 << "PC ";
    QTest::newRow("SMS") << 218 << "SMS";
    QTest::newRow("GPS") << 219 << "GPS";
    QTest::newRow("serial A lap A") << 234 << "Rad A Lap A";
    QTest::newRow("radio 2 start") << 272 << "Rad 2 Start";
    // PNTR blocks also start 16 apart, but hold twelve inputs: number 16 begins at 288 + 15 * 16 =
    // 528 and its input 12 is 539.
    QTest::newRow("PNTR 1 input 1") << 288 << "PNTR1  In1 ";
    QTest::newRow("PNTR 1 input 12") << 299 << "PNTR1  In12";
    QTest::newRow("PNTR 16 input 1") << 528 << "PNTR16 In1 ";
    QTest::newRow("PNTR 16 input 12") << 539 << "PNTR16 In12";
    QTest::newRow("BT stop") << 559 << "BT    Stop ";
}

void TestDisplayNames::namesPhysicalChannels()
{
    QFETCH(int, channel);
    QFETCH(QString, name);

    const QMap<int, QString> names = buildPhysicalChannelNames();
    // QMap::value() returns an empty string for a missing key, so without this check the row for
    // channel 0 would pass even if the entry were gone.
    QVERIFY(names.contains(channel));
    QCOMPARE(names.value(channel), name);
}

void TestDisplayNames::holdsEveryPhysicalChannelNameOnce()
{
    const QMap<int, QString> names = buildPhysicalChannelNames();
    // The total catches an entry added or lost between the sampled channels; a deliberate change
    // to the map has to change this number too.
    QCOMPARE(names.size(), 413);
    // These are gaps and edges between the blocks, such as 24 and 31 after the eight inputs of PNT
    // 0, and 300 and 303 after the twelve of PNTR 1.
    for (const int unnamed : {13, 15, 24, 31, 175, 300, 303, 543, 560, 65535})
        QVERIFY2(!names.contains(unnamed), qPrintable(QString::number(unnamed)));
    // Unlike the gaps above, these channels are present in the map with an empty name.
    for (const int empty : {0, 220, 223})
        QVERIFY(names.contains(empty) && names.value(empty).isEmpty());
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        // Names are padded to 11 characters, except for three-character ones such as "PC " and the
        // empty ones.
        const int width = it.value().size();
        QVERIFY2(width == 11 || width == 3 || width == 0, qPrintable(QString::number(it.key())));
    }
}

// The explicit instantiation makes the compiler emit the Registration members for this class
// without any object being named here.
template struct DravoTest::Registration<TestDisplayNames>;

#include "tst_displaynames.moc"
