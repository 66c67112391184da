// The track the boards show first for a dual-timer couple on reversed
// tracks: the couple swaps sides on every other lap, counted on the track
// still running with the fewest laps.

#include "testmain.h"

#include "entities/vek3enum.h"
#include "programs/dualtimer/prgdualtimer.h"

#include <QtTest>

using namespace Wenlo::Vek3::UI;

// Each row fills the fields of a PrgDualTimer directly, without running a race, and asks its
// TwoLanes which track comes first.
class TestTwoLaneTracks : public QObject
{
    Q_OBJECT

private slots:
    void trackAfterLaps_data();
    void trackAfterLaps();
};

namespace {
// The two values serve both as the expected track and as bits of the finished mask, where RED |
// BLUE means both.
constexpr int RED = Vek3Enum::QPISTA_R;
constexpr int BLUE = Vek3Enum::QPISTA_B;
constexpr uint NO_LAP = TwoLanes::NO_LAP;
} // namespace

void TestTwoLaneTracks::trackAfterLaps_data()
{
    QTest::addColumn<bool>("reversed");
    QTest::addColumn<bool>("changeAfterStart");
    QTest::addColumn<uint>("finished");
    QTest::addColumn<uint>("redLap");
    QTest::addColumn<uint>("blueLap");
    QTest::addColumn<uint>("lapToBeStop");
    QTest::addColumn<int>("expected");

    // Two laps each would swap the couple; here and in the next row one flag alone keeps RED.
    QTest::newRow("not reversed") << false << false << 0u << 2u << 2u << 5u << RED;
    QTest::newRow("changes track after the start") << true << true << 0u << 2u << 2u << 5u << RED;
    QTest::newRow("odd fewest laps") << true << false << 0u << 1u << 2u << 5u << RED;
    // The fewest laps of 4 and 2 are 2, an even number, so the sides are swapped.
    QTest::newRow("even fewest laps") << true << false << 0u << 4u << 2u << 5u << BLUE;
    // Without laps the parity of lapToBeStop decides, and the other way round: 5 gives BLUE, 4
    // gives RED.
    QTest::newRow("no laps yet, even count") << true << false << 0u << NO_LAP << NO_LAP << 5u << BLUE;
    QTest::newRow("no laps yet, odd count") << true << false << 0u << NO_LAP << NO_LAP << 4u << RED;
    QTest::newRow("red finished: blue's laps") << true << false << uint(RED) << 1u << 2u << 5u << BLUE;
    QTest::newRow("blue finished: red's laps") << true << false << uint(BLUE) << 1u << 2u << 5u << RED;
    // Red's 3 laps no longer count and blue has none, so lapToBeStop decides: 5 gives BLUE, where
    // an odd 3 would have given RED.
    QTest::newRow("red finished, blue without laps") << true << false << uint(RED) << 3u << NO_LAP << 5u << BLUE;
    QTest::newRow("both finished") << true << false << uint(RED | BLUE) << 1u << 1u << 5u << RED;
}

void TestTwoLaneTracks::trackAfterLaps()
{
    QFETCH(bool, reversed);
    QFETCH(bool, changeAfterStart);
    QFETCH(uint, finished);
    QFETCH(uint, redLap);
    QFETCH(uint, blueLap);
    QFETCH(uint, lapToBeStop);
    QFETCH(int, expected);
    PrgDualTimer timer;
    timer.isReverseTrack = reversed;
    timer.isChangeTrackAfterStart = changeAfterStart;
    timer.trackFlagBits = finished;
    timer.laneLaps[0] = redLap;
    timer.laneLaps[1] = blueLap;
    TwoLanes *lanes = static_cast<TimingProgram &>(timer).twoLanes();
    // Ends the row here if there is no TwoLanes, before the pointer is used.
    QVERIFY(lanes);
    // RED is asked about in every row, so an expected BLUE means a swap.
    QCOMPARE(lanes->trackAfterLaps(RED, lapToBeStop), expected);
}

template struct DravoTest::Registration<TestTwoLaneTracks>;
#include "tst_twolanetracks.moc"
