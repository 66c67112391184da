// Event times on an open race file: result rows of passages (run, total,
// base and lap times, status marks, speeds), base times over earlier and
// best runs, and penalties against reference times.

#include "testmain.h"

#include "openrace.h"

#include "entities/event.h"
#include "entities/race.h"
#include "entities/vek3enum.h"
#include "models/bestrunorder.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/result.h"
#include "programs/showjumping/prgshowjumping.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/singlestart/prgsinglestart.h"
#include "race/runningrace.h"

#include <QUuid>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;
// Ticks in one second, so a tick is 20 microseconds. Times, bases and corrections below are in
// ticks: 50 * SECOND is 2,500,000.
constexpr qint64 SECOND = 50000;

// One passage as the tests write it. It is filled by position in braces, as in {7, 1, 2, ticks,
// flags, penalty}, so reordering the fields would silently change the existing rows. A new field
// belongs at the end, with a default.
struct Passage
{
    qint64 bib;
    qint64 run;
    qint64 channel;
    qint64 ticks;
    // Status bits only. EventsOnRace::add() puts the start, stop or lap bit on top, so a row names
    // just what is special about its passage.
    qint64 flags = 0;
    boost::optional<double> penalty = boost::none;
    boost::optional<qint64> timeCorrection = boost::none;
};

// Owns one open race and feeds passages into its event model. The references from race() and
// events() are good only while this object lives.
class EventsOnRace
{
public:
    explicit EventsOnRace(const QString &configuration)
    {
        m_open = std::make_unique<RaceTest::OpenRace>(configuration);
        // Lets the runs count for the total from the outset, so base times add up earlier runs
        // unless a test switches one off with setRunsForTotal().
        race().resetRunsForTotal(true);
    }
    RunningRace &race() { return *m_open->race(); }
    EventsListModelEx &events() { return *race().eventsModel; }

    // Builds an event from the passage and returns the one the model hands back, not the local
    // one. Tests pass that pointer on to the calculations and read its row index.
    EventPtr add(const Passage &p)
    {
        auto event = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
        event->setidRace(race().race());
        event->setBibNumber(p.bib);
        event->setRun(p.run);
        event->setLogicalChannel(p.channel);
        // Start, laps and finish share this physical channel, so only the logical channel and the
        // kind bit tell them apart.
        event->setPhysicalChannel(Vek3Enum::QSTOP_KEY);
        event->setTicks(boost::optional<qint64>(p.ticks));
        // The kind follows from the logical channel: anything that is neither start nor stop is a
        // lap, so channels 1, 2 and 3 become laps 1, 2 and 3.
        const qint64 kind = p.channel == Vek3Enum::QSTART ? START_BIT_FLAG
            : p.channel == Vek3Enum::QSTOP                ? STOP_BIT_FLAG
                                                          : LAP_BIT_FLAG;
        event->setFlag(kind | p.flags);
        event->setPenalty(p.penalty);
        event->setTimeCorrection(p.timeCorrection);
        const EventPtr stored = events().add(event);
        Q_ASSERT(stored);
        return stored;
    }

private:
    std::unique_ptr<RaceTest::OpenRace> m_open;
};

// Run r of bib 7 from second 1000 * r, finishing after the given seconds.
void addRun(EventsOnRace &on, qint64 run, double seconds, qint64 finishFlags = 0,
            boost::optional<qint64> timeCorrection = boost::none)
{
    // The 1000 s spacing keeps runs apart as long as a run is shorter than that: run 2 starts at
    // 2000 s, after run 1's finish at 1050 s for a 50 s run.
    const qint64 start = 1000 * SECOND * run;
    on.add({7, run, Vek3Enum::QSTART, start});
    // Flags and correction go on the finish alone, the start stays plain. The cast drops any
    // fraction of a tick.
    on.add({7, run, Vek3Enum::QSTOP, start + qint64(seconds * SECOND), finishFlags, boost::none, timeCorrection});
}

} // namespace

// Most tests here are driven by tables: a slot ending in _data fills the rows and the slot of the
// same name runs once for each. Qt Test pairs them by name, so both must be renamed together.
class TestEventTimes : public QObject
{
    Q_OBJECT

private slots:
    // One application for the class: each row opens its own race in it.
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    // Runs after the last test, when the races opened as locals in the tests are already closed,
    // so the application outlives them.
    void cleanupTestCase() { m_shared.reset(); }
    void resultRows_data();
    void resultRows();
    void bestRunsCountOnlyTheChosenCorrections();
    void bestRunOrder_data();
    void bestRunOrder();
    void penalties_data();
    void penalties();
    void runPenaltyWithoutLaps();
    void lapLists();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

using Setup = std::function<EventPtr(EventsOnRace &)>;
using Check = std::function<void(const Result &)>;
// Lets the two function types travel through QVariant in the test table. It must stand before the
// first addColumn or QFETCH that uses them.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(Check)

void TestEventTimes::resultRows_data()
{
    QTest::addColumn<QString>("configuration");
    // How many best runs form the base. 0 selects normal mode: resultRows() turns it into
    // boost::none.
    QTest::addColumn<int>("bestRuns");
    // Prepares race and passages and returns the passage whose result row is to be computed. It
    // runs in resultRows(), not while the table is being built.
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<Check>("check");

    QTest::newRow("1000 m in 50 s") << "SI_AS" << 0 << Setup([](EventsOnRace &on) {
        on.race().setSpeedUnit(Vek3Enum::SPEED_UNIT_KMH);
        on.race().setIsMultibase(true);
        // Lengths are in centimetres: 100,000 is 1000 m. Over 50 s that is 20 m/s, or 72 km/h.
        on.race().setAverageSpeedLength(0, 100000);
        on.add({7, 1, Vek3Enum::QSTART, 0});
        return on.add({7, 1, Vek3Enum::QSTOP, 50 * SECOND});
    }) << Check([](const Result &row) {
        QCOMPARE(*row.RunTime, 50 * SECOND);
        QCOMPARE(*row.TotalTime, 50 * SECOND);
        QCOMPARE(*row.AverageSpeedStSp, 72.0);
        QCOMPARE(row.LogicalChannel, int(Vek3Enum::QSTOP));
        QCOMPARE(row.Flag, 0LL);
    });
    QTest::newRow("finish after lap 2") << "SI_AS" << 0 << Setup([](EventsOnRace &on) {
        on.race().setIsMultibase(false);
        // One length of 500 m serves each leg. Start to lap 1, lap 1 to lap 2 and lap 2 to finish
        // make the 1,500 m behind the start-to-finish speed.
        on.race().setAverageSpeedLength(Vek3Enum::QLAP_GENERIC, 50000);
        on.add({7, 1, Vek3Enum::QSTART, 0});
        on.add({7, 1, 1, 10 * SECOND});
        // The keyboard flag sits on lap 2 alone, so finding it in PreviousFlag shows which passage
        // was taken as the previous one.
        on.add({7, 1, 2, 20 * SECOND, KEYB_FLAG});
        return on.add({7, 1, Vek3Enum::QSTOP, 30 * SECOND});
    }) << Check([](const Result &row) {
        // 1,500 m in 30 s.
        QCOMPARE(*row.AverageSpeedStSp, 180.0);
        QCOMPARE(*row.LapTime, 10 * SECOND);
        // The flags of lap 2, the passage the lap time runs from.
        QVERIFY(row.PreviousFlag && (*row.PreviousFlag & KEYB_FLAG));
        // 500 m in 10 s.
        QCOMPARE(*row.AverageSpeed, 180.0);
    });
    QTest::newRow("lap 3 after an annulled lap 2") << "SI_AS" << 0 << Setup([](EventsOnRace &on) {
        on.add({7, 1, Vek3Enum::QSTART, 0});
        on.add({7, 1, 1, 10 * SECOND});
        on.add({7, 1, 2, 20 * SECOND, ANN_FLAG});
        return on.add({7, 1, 3, 30 * SECOND});
    }) << Check([](const Result &row) {
        // The annulled lap 2 gives no starting point, and lap 1 does not step in for it: 20 s
        // since lap 1 would be wrong as a lap time. The run time needs only the start and stays.
        QVERIFY(!row.LapTime);
        QCOMPARE(*row.RunTime, 30 * SECOND);
    });
    QTest::newRow("show jumping table C") << "SJ_SJ" << 0 << Setup([](EventsOnRace &on) {
        on.race().prgShowJumping->tableFISE = QStringLiteral("C");
        // With 0 the 60 s run keeps its times. The next row sets 50 and the same run becomes EL.
        on.race().prgShowJumping->timeLimit = 0;
        on.add({7, 1, Vek3Enum::QSTART, 0});
        return on.add({7, 1, Vek3Enum::QSTOP, 60 * SECOND, 0, 4.0});
    }) << Check([](const Result &row) {
        QCOMPARE(*row.RunTime, 60 * SECOND);
        // Under table C the 4 penalty points count as seconds: 4 * 50,000 = 200,000 ticks, so the
        // total is 64 s while the run time stays at 60 s.
        QCOMPARE(*row.TotalTime, 60 * SECOND + 200000);
    });
    QTest::newRow("show jumping time limit") << "SJ_SJ" << 0 << Setup([](EventsOnRace &on) {
        on.race().prgShowJumping->timeLimit = 50;
        on.add({7, 1, Vek3Enum::QSTART, 0});
        return on.add({7, 1, Vek3Enum::QSTOP, 60 * SECOND});
    }) << Check([](const Result &row) { QCOMPARE(row.Flag, qint64(Vek3Enum::QRANK_EL)); });
    QTest::newRow("countdown -60 s over 130 s") << "SS_AT" << 0 << Setup([](EventsOnRace &on) {
        on.race().prgSimpleStopwatch->configuration = 1;
        // The countdown starts over every 60 s. After 130 s two rounds (120 s) are used up and the
        // third is 10 s old, so 50 s remain, shown as -50 s.
        on.race().prgSimpleStopwatch->baseTime = -60 * SECOND;
        on.add({7, 1, Vek3Enum::QSTART, 0});
        return on.add({7, 1, Vek3Enum::QSTOP, 130 * SECOND});
    }) << Check([](const Result &row) { QCOMPARE(*row.RunTime, -50 * SECOND); });
    // A countdown of one tick would take millions of steps by repeated
    // addition.
    QTest::newRow("countdown of one tick") << "SS_AT" << 0 << Setup([](EventsOnRace &on) {
        on.race().prgSimpleStopwatch->configuration = 1;
        on.race().prgSimpleStopwatch->baseTime = -1;
        on.add({7, 1, Vek3Enum::QSTART, 0});
        // 50,000,000,000 ticks are an exact multiple of the one-tick base. An exact multiple ends
        // at 0, not at a fresh -1.
        return on.add({7, 1, Vek3Enum::QSTOP, 1000000 * SECOND});
    }) << Check([](const Result &row) { QCOMPARE(*row.RunTime, 0LL); });
    QTest::newRow("two-lane SQ finish") << "DT_CY" << 0 << Setup([](EventsOnRace &on) {
        on.add({7, 1, Vek3Enum::QSTART, 0});
        return on.add({7, 1, Vek3Enum::QSTOP, 30 * SECOND, SQ_FLAG});
    }) << Check([](const Result &row) {
        QCOMPARE(row.LogicalChannel, int(Vek3Enum::QSTOP));
        // The measured 30 s give way to a fixed 10 days: 864,000 s * 50,000 ticks.
        QCOMPARE(*row.RunTime, 43200000000LL);
        QCOMPARE(row.Flag, qint64(Vek3Enum::QRANK_SQ));
    });
    QTest::newRow("two-lane SQ finish, 100 days") << "DT_CY" << 0 << Setup([](EventsOnRace &on) {
        on.add({7, 1, Vek3Enum::QSTART, 0});
        // The extra bit, 2 to the power of 28, raises the substitute time from 10 to 100 days:
        // 8,640,000 s * 50,000 ticks.
        return on.add({7, 1, Vek3Enum::QSTOP, 30 * SECOND, SQ_FLAG | 268435456});
    }) << Check([](const Result &row) { QCOMPARE(*row.RunTime, 432000000000LL); });
    for (const bool iaaf : {false, true}) {
        // The lambdas capture iaaf by value because they run long after this loop has ended.
        QTest::addRow("Riduzorev base 61.7 s, IAAF %d", int(iaaf)) << "SI_AS" << 0 << Setup([iaaf](EventsOnRace &on) {
            on.race().prgSingleStart->setIsRiduzorev(true);
            on.race().setIsIaafRule(iaaf);
            addRun(on, 1, 61.7);
            on.add({7, 2, Vek3Enum::QSTART, 2000 * SECOND});
            return on.add({7, 2, Vek3Enum::QSTOP, 2040 * SECOND});
        }) << Check([iaaf](const Result &row) {
            // The first run's 61.7 s enter the base as whole seconds, down to 61 normally and up
            // to 62 under the IAAF rule. With the 40 s of run 2 the total is 101 s or 102 s.
            QCOMPARE(*row.BaseTime, (iaaf ? 62 : 61) * SECOND);
            QCOMPARE(*row.TotalTime, *row.BaseTime + 40 * SECOND);
        });
    }
    QTest::newRow("second run adds the first") << "SI_AS" << 0 << Setup([](EventsOnRace &on) {
        addRun(on, 1, 50, 0, -SECOND);
        on.add({7, 2, Vek3Enum::QSTART, 2000 * SECOND});
        return on.add({7, 2, Vek3Enum::QSTOP, 2040 * SECOND});
    }) << Check([](const Result &row) {
        // The first run's correction lowers the base by a second.
        QCOMPARE(*row.BaseTime, 49 * SECOND);
        // 50 s less the 1 s correction, plus the 40 s of this run.
        QCOMPARE(*row.TotalTime, 89 * SECOND);
    });
    QTest::newRow("second run without a first finish") << "SI_AS" << 0 << Setup([](EventsOnRace &on) {
        on.add({7, 1, Vek3Enum::QSTART, 1000 * SECOND});
        on.add({7, 2, Vek3Enum::QSTART, 2000 * SECOND});
        return on.add({7, 2, Vek3Enum::QSTOP, 2040 * SECOND});
    }) << Check([](const Result &row) {
        // Run 1 has a start but no finish, so there is nothing to add. The base stays unset
        // instead of becoming 0, and the row ranks as SQ although run 2 itself carries no status
        // flag.
        QVERIFY(!row.BaseTime);
        QCOMPARE(row.Flag, qint64(Vek3Enum::QRANK_SQ));
    });
    QTest::newRow("NA finish in best-runs mode") << "SI_AS" << 2 << Setup([](EventsOnRace &on) {
        addRun(on, 1, 50);
        addRun(on, 2, 40);
        on.add({7, 3, Vek3Enum::QSTART, 3000 * SECOND});
        return on.add({7, 3, Vek3Enum::QSTOP, 3045 * SECOND, NA_FLAG});
    }) << Check([](const Result &row) {
        QCOMPARE(row.Flag, qint64(Vek3Enum::QRANK_SQ));
        QCOMPARE(*row.RunTime, 45 * SECOND);
        // The total is this run's own 45 s. The 50 s and 40 s of the earlier runs are not added to
        // an NA finish.
        QCOMPARE(*row.TotalTime, 45 * SECOND);
    });
    QTest::newRow("EL finish in best-runs mode") << "SI_AS" << 2 << Setup([](EventsOnRace &on) {
        addRun(on, 1, 50);
        on.add({7, 2, Vek3Enum::QSTART, 2000 * SECOND});
        return on.add({7, 2, Vek3Enum::QSTOP, 2045 * SECOND, EL_FLAG});
    }) << Check([](const Result &row) {
        QCOMPARE(row.Flag, qint64(Vek3Enum::QRANK_EL));
        QCOMPARE(row.LogicalChannel, int(Vek3Enum::QSTOP));
        // An EL finish has no run time at all, unlike the NA finish above, which keeps its 45 s.
        QVERIFY(!row.RunTime);
    });
    // Show jumping finds a start that did not start; the row is made from it.
    QTest::newRow("finish after a did-not-start") << "SJ_SJ" << 0 << Setup([](EventsOnRace &on) {
        on.add({7, 1, Vek3Enum::QSTART, 0, NP_FLAG});
        return on.add({7, 1, Vek3Enum::QSTOP, 30 * SECOND});
    }) << Check([](const Result &row) {
        QCOMPARE(row.Flag, qint64(Vek3Enum::QRANK_NP));
        // The status comes from the start, but the row still reports the channel of the finish
        // that was asked for.
        QCOMPARE(row.LogicalChannel, int(Vek3Enum::QSTOP));
        QCOMPARE(row.PhysicalChannel, int(Vek3Enum::QSTOP_KEY));
        QVERIFY(!row.RunTime);
    });
}

void TestEventTimes::resultRows()
{
    QFETCH(QString, configuration);
    QFETCH(int, bestRuns);
    QFETCH(Setup, setup);
    QFETCH(Check, check);

    // A fresh race for each row keeps settings and passages of one row out of the next.
    EventsOnRace on(configuration);
    const EventPtr passage = setup(on);
    Result row;
    EventPtr found;
    on.events().calcEventTimes(QVariant(), 0, 0, 0, passage, true, row, &found,
                               bestRuns ? boost::optional<int>(bestRuns) : boost::none, 0, false, true);
    // Must stay the last step: a failing QCOMPARE returns only from the check function, so
    // anything after it would still run.
    check(row);
}

void TestEventTimes::bestRunsCountOnlyTheChosenCorrections()
{
    EventsOnRace on(QStringLiteral("SI_AS"));
    // The first run's correction must not reach the base: that run is not
    // among the best two.
    addRun(on, 1, 50, 0, 10 * SECOND);
    addRun(on, 2, 40);
    addRun(on, 3, 45);
    boost::optional<qint64> base;
    // Starts at -1 so that the 0.0 expected below shows the call really wrote the sum.
    double penaltySum = -1;
    int bestRun = 0;
    QCOMPARE(on.events().calcBaseTime(7, 3, EventPtr(), 2, base, &penaltySum, &bestRun), 1LL);
    // The best two of 50, 40 and 45 s are runs 2 and 3, 40 + 45 = 85 s. In this mode the run asked
    // for, run 3, is itself a candidate. Had run 1's correction leaked in, the base would be 95 s.
    QCOMPARE(*base, 85 * SECOND);
    QCOMPARE(bestRun, 2);
    QCOMPARE(penaltySum, 0.0);
    // More runs asked for than counted: no base.
    QCOMPARE(on.events().calcBaseTime(7, 3, EventPtr(), 4, base), 1LL);
    QVERIFY(!base);
    // Run 1 in normal mode walks no run.
    QCOMPARE(on.events().calcBaseTime(7, 1, EventPtr(), boost::none, base), 1LL);
    // A base of 0 differs from no base: with no earlier run to add, the sum is simply empty.
    QCOMPARE(*base, 0LL);
    // A run not counted for the total adds nothing.
    on.race().setRunsForTotal(1, false);
    QCOMPARE(on.events().calcBaseTime(7, 3, EventPtr(), boost::none, base), 1LL);
    // Normal mode adds only runs before the one asked for: run 1 is switched off, run 2 gives 40
    // s, and the 45 s of run 3 stay out.
    QCOMPARE(*base, 40 * SECOND);
}

void TestEventTimes::bestRunOrder_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QList<int>>("runs");
    QTest::newRow("desc") << int(Vek3Enum::PENALTY_DESC) << QList<int>{1, 2, 3};
    // A run without a penalty ranks below one with 0.0, so run 3 comes first when ascending and
    // last when descending.
    QTest::newRow("asc") << int(Vek3Enum::PENALTY_ASC) << QList<int>{3, 2, 1};
}

void TestEventTimes::bestRunOrder()
{
    QFETCH(int, order);
    QFETCH(QList<int>, runs);
    std::vector<BestRunItem> items{{30, 3, boost::none}, {20, 2, 0.0}, {10, 1, 4.0}};
    // std::sort needs a strict order, so bestRunBefore() has to return false for two equal items.
    std::sort(items.begin(), items.end(), [order](const BestRunItem &a, const BestRunItem &b) {
        return bestRunBefore(a, b, Vek3Enum::PenaltyOrder(order));
    });
    QList<int> sorted;
    for (const BestRunItem &item : items)
        sorted << item.Run;
    QCOMPARE(sorted, runs);
}

void TestEventTimes::penalties_data()
{
    QTest::addColumn<int>("type");
    // The two precisions work together: the reference precision sets the time step worth one
    // point, the point precision how finely the points are kept.
    QTest::addColumn<int>("referencePrecision");
    QTest::addColumn<int>("pointPrecision");
    // Upper limit of the penalty; 0 leaves it unlimited, as the 23.0 rows show.
    QTest::addColumn<qint64>("cap");
    QTest::addColumn<qint64>("deviation");
    QTest::addColumn<double>("absolute");
    QTest::addColumn<double>("signedValue");

    const int lap = Vek3Enum::TEMPO_DI_RIFERIMENTO_LAP;
    const int split = Vek3Enum::TEMPO_DI_RIFERIMENTO_SPLIT;
    const int day = Vek3Enum::TEMPO_DI_RIFERIMENTO_ORA;
    const int unit = Vek3Enum::POINT_PRECISION_UNIT;
    const int tenth = Vek3Enum::POINT_PRECISION_DEC;
    // 117,000 ticks are 2.34 s, or 23.4 tenths, kept as 23 whole points. The sign of the deviation
    // survives only in the signed value.
    QTest::newRow("split above") << split << tenth << unit << 0LL << 117000LL << 23.0 << 23.0;
    QTest::newRow("split below") << split << tenth << unit << 0LL << -117000LL << 23.0 << -23.0;
    QTest::newRow("lap above") << lap << tenth << unit << 0LL << 117000LL << 23.0 << 23.0;
    QTest::newRow("time of day below") << day << tenth << unit << 0LL << -117000LL << 23.0 << -23.0;
    // Here a point is a full second and is kept to a tenth: 2.34 s gives 2.3.
    QTest::newRow("tenths of a second") << split << unit << tenth << 0LL << 117000LL << 2.3 << 2.3;
    // 7 matches no named precision used here; the step is then 50 ticks, and 117,000 / 50 = 2340.
    QTest::newRow("odd precision: units of 50 ticks") << split << 7 << 7 << 0LL << 117000LL << 2340.0 << 2340.0;
    QTest::newRow("capped") << split << tenth << unit << 10LL << 150000LL << 10.0 << 10.0;
    // 3 s are 30 tenths, cut to 10. The limit applies to the size and the sign is kept, hence -10.
    QTest::newRow("capped below") << split << tenth << unit << 10LL << -150000LL << 10.0 << -10.0;
}

void TestEventTimes::penalties()
{
    QFETCH(int, type);
    QFETCH(int, referencePrecision);
    QFETCH(int, pointPrecision);
    QFETCH(qint64, cap);
    QFETCH(qint64, deviation);
    QFETCH(double, absolute);
    QFETCH(double, signedValue);

    EventsOnRace on(QStringLiteral("SI_AS"));
    RunningRace &race = on.race();
    race.setReferenceTimeType(Vek3Enum::ReferenceTimeType(type));
    race.setPrecisionReferenceTime(Vek3Enum::PointPrecision(referencePrecision));
    race.setPointPrecision(Vek3Enum::PointPrecision(pointPrecision));
    race.setMaxReferenceTime(cap);
    race.setPenaltyMode(Vek3Enum::PenaltyMode(0));
    const qint64 startTicks = 100 * SECOND;
    // A time-of-day reference is a clock time, set at 1000 s to lie well after the start at 100 s
    // and lap 1 at 120 s. The other two are durations of 20 s.
    const qint64 reference = type == Vek3Enum::TEMPO_DI_RIFERIMENTO_ORA ? 1000 * SECOND : 20 * SECOND;
    RunningRace::ReferenceData data;
    data.Time = reference;
    // The key is the lap number: the reference belongs to lap 2, the passage under test.
    race.referenceData.insert(2, data);

    const EventPtr start = on.add({7, 1, Vek3Enum::QSTART, startTicks});
    // Lap 1 a lap's reference after the start, so lap 2's lap time is its
    // own deviation plus the reference.
    const qint64 lap1 = startTicks + 20 * SECOND;
    on.add({7, 1, 1, lap1});
    // Places lap 2 so that each type sees the same deviation. For +2.34 s a split reference gives
    // 100 + 20 + 2.34 = 122.34 s and a lap reference 120 + 20 + 2.34 = 142.34 s. For -2.34 s the
    // time of day gives 997.66 s.
    qint64 ticks = 0;
    if (type == Vek3Enum::TEMPO_DI_RIFERIMENTO_SPLIT)
        ticks = startTicks + reference + deviation;
    else if (type == Vek3Enum::TEMPO_DI_RIFERIMENTO_LAP)
        ticks = lap1 + reference + deviation;
    else
        ticks = reference + deviation;
    const EventPtr lap2 = on.add({7, 1, 2, ticks});

    QCOMPARE(on.events().calcEventPenalty(lap2, start, true, true), absolute);
    // The third argument chooses between the size of the penalty (true) and its signed value
    // (false).
    QCOMPARE(on.events().calcEventPenalty(lap2, start, false, true), signedValue);
    // An entered penalty adds; a did-not-arrive passage has none.
    on.events().getEventByRowIndex(lap2->getRowIndex())->setPenalty(1.0);
    // The entered point comes on top of the limit: the capped rows expect 11.0 here, not 10.0.
    QCOMPARE(on.events().calcEventPenalty(lap2, start, true, true), absolute + 1.0);
    lap2->setFlag(lap2->getFlag() | NA_FLAG);
    // The flag outweighs both parts: the deviation and the entered 1.0 are still there, yet the
    // result is 0.
    QCOMPARE(on.events().calcEventPenalty(lap2, start, true, true), 0.0);
}

void TestEventTimes::runPenaltyWithoutLaps()
{
    EventsOnRace on(QStringLiteral("SI_AS"));
    on.race().setPenaltyMode(Vek3Enum::PenaltyMode(0));
    const EventPtr start = on.add({7, 1, Vek3Enum::QSTART, 0, 0, 1.0});
    const EventPtr finish = on.add({7, 1, Vek3Enum::QSTOP, 10 * SECOND, 0, 2.0});
    boost::optional<double> event;
    boost::optional<double> total;
    boost::optional<double> average;
    // False means that no lap was found, not that the call failed: the three outputs are filled
    // all the same.
    QVERIFY(!on.events().calcRunPenalty(finish, start, &event, &total, &average));
    QCOMPARE(*event, 2.0);
    QCOMPARE(*total, 3.0);
    // The divisor is the number of laps plus one. Without laps it is 3.0 / 1, with the lap added
    // below it is 6.0 / 2, so the average stays at 3.0.
    QCOMPARE(*average, 3.0);
    // A lap below the finish adds its penalty and counts once more.
    on.add({7, 1, 1, 5 * SECOND, 0, 3.0});
    QVERIFY(on.events().calcRunPenalty(finish, start, &event, &total, &average));
    // 1.0 from the start, 2.0 from the finish and 3.0 from the lap, although the lap was entered
    // after the finish.
    QCOMPARE(*total, 6.0);
    QCOMPARE(*average, 3.0);
}

void TestEventTimes::lapLists()
{
    EventsOnRace on(QStringLiteral("SI_AS"));
    EventsListModelEx &events = on.events();
    on.add({7, 1, Vek3Enum::QSTART, 0});
    on.add({7, 1, 1, 10 * SECOND});
    on.add({7, 1, 2, 25 * SECOND});
    on.add({7, 1, Vek3Enum::QSTOP, 30 * SECOND});
    // The last argument asks for a row for the start, which takes index 0. Index 2 is therefore
    // lap 2.
    QVariantList rows = events.getListLapTimes(7, 1, Vek3Enum::QSTOP, true);
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.at(0).toMap().value("Lap").toString(), QStringLiteral("S"));
    QCOMPARE(rows.at(0).toMap().value("TimeValue").toLongLong(), 0LL);
    QCOMPARE(rows.at(2).toMap().value("LapValue").toInt(), 2);
    // The lap time runs from the previous lap, 25 - 10 = 15 s, the split from the start, 25 s.
    QCOMPARE(rows.at(2).toMap().value("LapTimeValue").toLongLong(), 15 * SECOND);
    QCOMPARE(rows.at(2).toMap().value("SplitTimeValue").toLongLong(), 25 * SECOND);
    const QVariantMap finish = rows.at(3).toMap();
    QCOMPARE(finish.value("Lap").toString(), QStringLiteral("F"));
    QCOMPARE(finish.value("LapValue").toInt(), int(Vek3Enum::QSTOP));
    QCOMPARE(finish.value("LapTimeValue").toLongLong(), 5 * SECOND);
    // Row indexes count from 0 in the model, and the finish was the fourth passage added.
    QCOMPARE(finish.value("RowIndex").toInt(), 3);
    const QVariantMap keyed = events.getMapLapTimes(7, 1, Vek3Enum::QSTOP);
    // Keys are lap numbers as text, with 0 for the start and 65535 for the finish. QVariantMap
    // sorts them as strings, so a lap 10 would come before lap 2.
    QCOMPARE(keyed.keys(), (QStringList{"0", "1", "2", "65535"}));
    QVERIFY(!keyed.value("1").toMap().contains("RowIndex"));

    // A finish right after its start: one item, a split but no lap time.
    on.add({8, 1, Vek3Enum::QSTART, 0});
    on.add({8, 1, Vek3Enum::QSTOP, 40 * SECOND});
    rows = events.getListLapTimes(8, 1, Vek3Enum::QSTOP);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).toMap().value("SplitTimeValue").toLongLong(), 40 * SECOND);
    QCOMPARE(rows.at(0).toMap().value("LapTime").toString(), QString());
    // The key is absent, not 0. Reading it with toLongLong() would still yield 0, so callers must
    // ask contains() first.
    QVERIFY(!rows.at(0).toMap().contains("LapTimeValue"));

    // A missing lap 2 keeps its row with only its number.
    on.add({9, 1, Vek3Enum::QSTART, 0});
    on.add({9, 1, 1, 10 * SECOND});
    on.add({9, 1, 3, 30 * SECOND});
    on.add({9, 1, Vek3Enum::QSTOP, 35 * SECOND});
    rows = events.getListLapTimes(9, 1, Vek3Enum::QSTOP);
    // Lap 1, the gap at lap 2, lap 3 and the finish. No start row was asked for, so index 1 is lap
    // 2.
    QCOMPARE(rows.size(), 4);
    const QVariantMap missing = rows.at(1).toMap();
    QCOMPARE(missing.value("LapValue").toInt(), 2);
    QCOMPARE(missing.value("SplitTime").toString(), QString());
    QVERIFY(!missing.contains("TimeValue"));

    // A start row without a start holds only its number.
    on.add({10, 1, Vek3Enum::QSTOP, 35 * SECOND});
    rows = events.getListLapTimes(10, 1, Vek3Enum::QSTOP, true);
    // The start row appears because it was asked for, but no time or row index is made up for it.
    QCOMPARE(rows.at(0).toMap().keys(), (QStringList{"Lap", "LapValue"}));
    // Bib 11 has no passages, which gives an empty list and no placeholder rows.
    QVERIFY(events.getListLapTimes(11, 1, Vek3Enum::QSTOP).isEmpty());
}

// Explicit instantiation creates the template's members for this class, static ones included,
// though no code here uses them. The moc include comes after the class because the generated code
// needs its full definition.
template struct DravoTest::Registration<TestEventTimes>;
#include "tst_eventtimes.moc"
