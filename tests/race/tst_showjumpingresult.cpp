// A show-jumping rider's result on an open race file: points, the
// over-time and time-limit bits on the start and finish, the second phase's
// carried points, the carry modes, and a repeated pass that writes nothing.

#include "testmain.h"

#include "openrace.h"
#include "raceevents.h"

#include "biz/eventsbiz.h"
#include "entities/event.h"
#include "entities/vek3enum.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/result.h"
#include "programs/showjumping/prgshowjumping.h"
#include "race/runningrace.h"

#include <QtTest>

#include <functional>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;
// Ticks in a second; events, net times and the price of a point are all in ticks.
constexpr qint64 SECOND = 50000;
// Set on the start when the first phase's maximum is exceeded; OVER_MAX_2 is its counterpart for
// the second phase.
constexpr qint64 OVER_MAX_1 = QPISTA_R;
constexpr qint64 OVER_MAX_2 = QPISTA_B;
constexpr qint64 OVER_LIMIT = TIME_LIMIT_EXCEEDED;

// One rider's run on the race: a start at 10 s with its penalty, and a
// finish after net ticks.
struct Ride
{
    // 1 is the first phase and 100 the second one of the same ride; 2 is used for a separate
    // second run.
    qint64 run = 1;
    qint64 net = 50 * SECOND;
    double penalty = 0;
    // The owner flag is what permits marking: without it on the finish, neither event gets any
    // over-time bits.
    qint64 finishFlags = STOP_BIT_FLAG | OWNER_FLAG;
    bool withStart = true;
    // Stored on the start and added to the net time: one tick here makes a ride of 60 s exactly
    // one tick too long.
    boost::optional<qint64> correction;
};

// Opens a race of its own with fixed limits, stores rides on it and computes their results. The
// expected points in the tests follow from the limits set in the constructor, so changing one
// there changes many rows.
class JumpingRace
{
public:
    JumpingRace()
    {
        RaceTest::RaceSpec spec;
        spec.idConfiguration = QStringLiteral("SJ_SJ");
        m_open = std::make_unique<RaceTest::OpenRace>(spec);
        PrgShowJumping &p = program();
        // The maximum times and limits are in seconds, while secondsForPoint below is in ticks.
        // With these values every begun second over the maximum costs one point.
        p.maxTime = 60;
        p.maxTime2 = 40;
        p.timeLimit = 120;
        p.timeLimit2 = 80;
        p.secondsForPoint = SECOND;
        p.secondsForPoint2 = SECOND;
        // Both extras are off by default, so points come from the penalty and the time alone; a
        // test that needs one switches it on.
        p.addPenaltyTableC = 0;
        p.isTakePointForPhase2 = false;
    }

    RunningRace &race() { return *m_open->race(); }
    EventsListModelEx &events() { return *race().eventsModel; }
    PrgShowJumping &program() { return *race().prgShowJumping; }

    // The start (or null) and the finish of the ride of bib.
    std::pair<EventPtr, EventPtr> ride(qint64 bib, const Ride &r)
    {
        EventPtr start;
        if (r.withStart) {
            start = RaceTest::makeEvent(race(), bib, r.run, Vek3Enum::QSTART, 10 * SECOND, START_BIT_FLAG | OWNER_FLAG);
            start->setPenalty(boost::optional<double>(r.penalty));
            start->setTimeCorrection(r.correction);
            // The event returned by the store is kept, because marks later looks it up by its id.
            start = events().add(start);
        }
        // Timed from 10 s even if no start was stored, so a ride without a start still leaves a
        // finish behind.
        EventPtr finish = events().add(
            RaceTest::makeEvent(race(), bib, r.run, Vek3Enum::QSTOP, 10 * SECOND + r.net, r.finishFlags));
        return {start, finish};
    }

    struct Outcome
    {
        EventPtr finish;
        Result row;
        boost::optional<qint64> resultTime;
        // Not a possible score, so it shows that no points were computed, as in the row without a
        // valid start.
        double points = -1;
    };
    Outcome result(qint64 bib, qint64 run, bool markFlags = true, int carryMode = 0, int kind = 13,
                   bool noCarry = false)
    {
        Outcome out;
        // An empty event is passed for the finish: the caller gives just bib, run and channel, and
        // gets back the finish that was found, or null.
        out.finish = events().calcShowJumpingResult(uint(bib), uint(run), Vek3Enum::QSTOP, EventPtr(), out.row,
                                                    markFlags, &out.resultTime, &out.points, carryMode, false, kind,
                                                    noCarry);
        return out;
    }

private:
    std::unique_ptr<RaceTest::OpenRace> m_open;
};

// The over-time bits as stored.
qint64 marks(const EventPtr &event)
{
    // Reads the event from the store again by its id, so the tests see what was written and not
    // what an object in memory happens to hold.
    const EventPtr stored = event ? Biz::EventsBiz().getSingle(event->getidEvent(), false) : EventPtr();
    // -1 means there is no such event, which is different from 0, an event stored without marks.
    return stored ? stored->getFlag() & (OVER_MAX_1 | OVER_MAX_2 | OVER_LIMIT) : -1;
}

} // namespace

// QTest::addColumn and QFETCH carry the ride in a QVariant, which needs the type declared to Qt.
Q_DECLARE_METATYPE(Ride)

class TestShowJumpingResult : public QObject
{
    Q_OBJECT

private slots:
    // One application for the class: each row opens its own race in it.
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void oneRider_data();
    void oneRider();
    void secondPhaseCarriesFirstPhasePoints();
    void carryModes_data();
    void carryModes();
    void secondPassWritesNothing();
    void roundsToPointPrecision();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestShowJumpingResult::oneRider_data()
{
    QTest::addColumn<Ride>("ride");
    QTest::addColumn<bool>("markFlags");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("found");
    QTest::addColumn<double>("points");
    QTest::addColumn<qint64>("startMarks");
    QTest::addColumn<qint64>("finishMarks");

    Ride plain;
    plain.penalty = 4;
    QTest::newRow("within the maximum") << plain << true << 13 << true << 4.0 << qint64(0) << qint64(0);
    // The finish exists but nothing can be timed from it: no result, no points, and the finish
    // stays unmarked.
    Ride noStart;
    noStart.withStart = false;
    QTest::newRow("no valid start") << noStart << true << 13 << false << -1.0 << qint64(-1) << qint64(0);
    // The maximum itself is still allowed: 60 s against 60 gives no point and no mark.
    Ride atMax;
    atMax.net = 60 * SECOND;
    QTest::newRow("exactly the maximum") << atMax << true << 13 << true << 0.0 << qint64(0) << qint64(0);
    Ride tickOver = atMax;
    // 60 s and one tick: the begun second counts in full, giving 1 point. The mark goes on the
    // start; the finish gets none.
    tickOver.correction = qint64(1);
    QTest::newRow("one tick over the maximum") << tickOver << true << 13 << true << 1.0 << OVER_MAX_1 << qint64(0);
    Ride overLimit;
    // 121 - 60 = 61 points. Being over 120 as well adds the limit bit, which goes on both events,
    // while the over-maximum bit is on the start alone.
    overLimit.net = 121 * SECOND;
    QTest::newRow("over the time limit") << overLimit << true << 13 << true << 61.0 << (OVER_MAX_1 | OVER_LIMIT)
                                         << OVER_LIMIT;
    QTest::newRow("kind 15: no time penalty")
        << overLimit << true << 15 << true << 0.0 << qint64(0) << qint64(0);
    // The points are the same as with marking on; only the writing to the events is left out.
    QTest::newRow("markFlags off") << overLimit << false << 13 << true << 61.0 << qint64(0) << qint64(0);
    Ride foreign = overLimit;
    // Lacking the flag on the finish keeps the start unmarked too, though the start has its own;
    // the points are still counted.
    foreign.finishFlags = STOP_BIT_FLAG;
    QTest::newRow("finish without OWNER_FLAG") << foreign << true << 13 << true << 61.0 << qint64(0) << qint64(0);
    Ride secondPhase;
    secondPhase.run = 100;
    // One second over maxTime2, which is 40. Against the first phase's 60 this ride would be
    // within the time, so both the point and the other bit show which maximum was used.
    secondPhase.net = 41 * SECOND;
    QTest::newRow("second phase maximum") << secondPhase << true << 13 << true << 1.0 << OVER_MAX_2 << qint64(0);
}

void TestShowJumpingResult::oneRider()
{
    QFETCH(Ride, ride);
    QFETCH(bool, markFlags);
    QFETCH(int, kind);
    QFETCH(bool, found);
    QFETCH(double, points);
    QFETCH(qint64, startMarks);
    QFETCH(qint64, finishMarks);

    // A new race for each row, so no ride or mark is left from the one before.
    JumpingRace on;
    const auto [start, finish] = on.ride(7, ride);
    const JumpingRace::Outcome out = on.result(7, ride.run, markFlags, 0, kind);
    QCOMPARE(bool(out.finish), found);
    QCOMPARE(out.points, points);
    QCOMPARE(marks(start), startMarks);
    QCOMPARE(marks(finish), finishMarks);
    if (!found) {
        // Without a result the row must be untouched, not partly filled.
        QVERIFY(out.row == Result());
        return;
    }
    QCOMPARE(out.row.PhasePenalty, boost::optional<double>(ride.penalty));
    // The reported time includes the correction, so it is the same time the points were computed
    // from.
    QCOMPARE(out.resultTime, boost::optional<qint64>(ride.net + ride.correction.value_or(0)));
    QCOMPARE(out.row.FinalTimePenalty, out.row.PhaseTimePenalty);
}

void TestShowJumpingResult::secondPhaseCarriesFirstPhasePoints()
{
    for (const bool takePoints : {false, true}) {
        JumpingRace on;
        on.program().isTakePointForPhase2 = takePoints;
        Ride first;
        first.penalty = 4;
        first.net = 62 * SECOND; // two points over the maximum
        on.ride(3, first);
        Ride second;
        second.run = 100;
        second.penalty = 8;
        second.net = 30 * SECOND;
        on.ride(3, second);
        const JumpingRace::Outcome out = on.result(3, 100);
        QVERIFY(out.finish);
        // 4 penalty and 2 time points from the first phase plus 8 from the second make 14; without
        // carrying, the second phase's 8 stand alone.
        QCOMPARE(out.points, takePoints ? 14.0 : 8.0);
        QCOMPARE(out.row.Phase1TotalPenalty, takePoints ? boost::optional<double>(6.0) : boost::none);
        // Penalties only: 4 + 8 = 12. The first phase's 2 time points are in the 14 above and in
        // Phase1TotalPenalty, but not here.
        QCOMPARE(out.row.FinalPenalty, boost::optional<double>(takePoints ? 12.0 : 8.0));
        QCOMPARE(out.row.TotalPenalty, out.row.FinalPenalty);
        QCOMPARE(out.row.Phase1Time, takePoints ? boost::optional<qint64>(62 * SECOND) : boost::none);

        // A second phase whose first phase has no stop carries nothing.
        on.ride(4, second);
        // Bib 4 has no first phase at all, so the result is 8 whether or not points are to be
        // taken over.
        const JumpingRace::Outcome alone = on.result(4, 100);
        QCOMPARE(alone.points, 8.0);
        QCOMPARE(alone.row.Phase1TotalPenalty, boost::optional<double>());
    }
}

void TestShowJumpingResult::carryModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("noCarry");
    QTest::addColumn<bool>("carriesTime");
    QTest::addColumn<bool>("carriesPoints");

    QTest::newRow("0: none") << 0 << 13 << false << false << false;
    QTest::newRow("1: time and points") << 1 << 13 << false << true << true;
    QTest::newRow("2: time and points") << 2 << 13 << false << true << true;
    // Kind 14 turns carrying off for mode 2, just as noCarry does in the next row.
    QTest::newRow("2 with kind 14: own run") << 2 << 14 << false << false << false;
    QTest::newRow("2 with noCarry: own run") << 2 << 13 << true << false << false;
    QTest::newRow("3: points only") << 3 << 13 << false << false << true;
    QTest::newRow("4: points only") << 4 << 13 << false << false << true;
    QTest::newRow("5: time only") << 5 << 13 << false << true << false;
    QTest::newRow("6: time only") << 6 << 13 << false << true << false;
    // noCarry stops mode 2 but not mode 1, although the two carry the same things otherwise.
    QTest::newRow("1 with noCarry still carries") << 1 << 13 << true << true << true;
}

void TestShowJumpingResult::carryModes()
{
    QFETCH(int, mode);
    QFETCH(int, kind);
    QFETCH(bool, noCarry);
    QFETCH(bool, carriesTime);
    QFETCH(bool, carriesPoints);

    JumpingRace on;
    on.race().resetRunsForTotal(true);
    Ride first;
    first.penalty = 4;
    // Both runs stay under the maximum of 60 s, so time points do not blur the sums: the second
    // run alone gives 8 points and 50 s.
    first.net = 55 * SECOND;
    on.ride(9, first);
    Ride second;
    second.run = 2;
    second.penalty = 8;
    second.net = 50 * SECOND;
    const EventPtr finish = on.ride(9, second).second;

    boost::optional<qint64> baseTime;
    double basePoints = 0;
    // The expected carry is taken from the model's own base calculation, so this test checks which
    // parts a mode carries and not how the base is worked out.
    on.events().calcBaseTime(9, 2, finish, boost::optional<int>(int(on.race().bestTimeOfRuns())), baseTime,
                             &basePoints);
    QVERIFY(baseTime);
    // With a zero base, carrying and not carrying would give the same result and the rows would
    // prove nothing.
    QVERIFY(*baseTime > 0 && basePoints > 0);

    const JumpingRace::Outcome out = on.result(9, 2, true, mode, kind, noCarry);
    QCOMPARE(out.points, 8.0 + (carriesPoints ? basePoints : 0.0));
    QCOMPARE(out.row.TotalTime, boost::optional<qint64>(50 * SECOND + (carriesTime ? *baseTime : 0)));
}

void TestShowJumpingResult::secondPassWritesNothing()
{
    JumpingRace on;
    Ride over;
    // Over both the maximum of 60 s and the limit of 120 s, so the first pass has bits to write on
    // the start and the finish.
    over.net = 125 * SECOND;
    const auto [start, finish] = on.ride(5, over);
    // The number of historical events serves as the write counter: a rewritten event raises it, an
    // unchanged one does not.
    const int before = on.events().countHistoricalEvents();
    on.result(5, 1);
    const int afterFirst = on.events().countHistoricalEvents();
    // Proves that the counter reacts to marking; without this the comparison after the second pass
    // could hold for the wrong reason.
    QVERIFY(afterFirst > before);
    on.result(5, 1);
    QCOMPARE(on.events().countHistoricalEvents(), afterFirst);
    QCOMPARE(marks(start), OVER_MAX_1 | OVER_LIMIT);

    // Back within the maximum: the bits are cleared, once.
    on.program().maxTime = 0;
    // Zero switches a limit off: the 125 s ride is unchanged, yet it no longer counts as over
    // either of them.
    on.program().timeLimit = 0;
    on.result(5, 1);
    QCOMPARE(marks(start), qint64(0));
    QCOMPARE(marks(finish), qint64(0));
    const int cleared = on.events().countHistoricalEvents();
    on.result(5, 1);
    // Clearing follows the same rule as marking: once the stored bits are right, another pass
    // writes nothing.
    QCOMPARE(on.events().countHistoricalEvents(), cleared);
}

void TestShowJumpingResult::roundsToPointPrecision()
{
    JumpingRace on;
    EventsListModelEx &events = on.events();
    // An absent value stays absent and does not turn into 0.
    QCOMPARE(events.roundToPointPrecision(boost::none), boost::optional<double>());
    const struct
    {
        Vek3Enum::PointPrecision precision;
        double expected;
    } cases[] = {{Vek3Enum::POINT_PRECISION_UNIT, 2.0},
                 {Vek3Enum::POINT_PRECISION_DEC, 2.5},
                 {Vek3Enum::POINT_PRECISION_CEN, 2.46},
                 {Vek3Enum::POINT_PRECISION_MIL, 2.457}};
    for (const auto &c : cases) {
        on.race().setPointPrecision(c.precision);
        // Rounds to the nearest step, not down: 2.45678 becomes 2.5, 2.46 and 2.457, where cutting
        // off would give 2.4, 2.45 and 2.456. The precision is read at the call, so changing it on
        // the race takes effect at once.
        QCOMPARE(events.roundToPointPrecision(2.45678), boost::optional<double>(c.expected));
    }
}

template struct DravoTest::Registration<TestShowJumpingResult>;
#include "tst_showjumpingresult.moc"
