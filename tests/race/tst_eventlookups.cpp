// The lap, run and passage look-ups of the events model on an open race:
// the next lap from the race file, the next run and the last passage from
// the list, and the groups' last passages and reference times.

#include "testmain.h"

#include "openrace.h"
#include "raceevents.h"

#include "entities/event.h"
#include "entities/vek3enum.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "race/runningrace.h"

#include <QUuid>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;

// One event as the list holds it: bib, run, logical channel, ticks, flags.
struct Seed
{
    // For a group's start this holds the group number instead of an athlete's bib.
    qint64 bib;
    qint64 run;
    // 0 is the start, 65535 the stop, small positive numbers are laps.
    qint64 channel;
    qint64 ticks;
    qint64 flags;
};
using Seeds = QVector<Seed>;

// Short names keep the rows of seeds readable.
constexpr qint64 LAP = EventBits::LAP_BIT_FLAG;
constexpr qint64 STOP = EventBits::STOP_BIT_FLAG;
constexpr qint64 START = EventBits::START_BIT_FLAG;

} // namespace

// Qt derives the metatype of QVector<Seed> from that of its element, so this one declaration also
// serves the Seeds columns.
Q_DECLARE_METATYPE(Seed)

class TestEventLookups : public QObject
{
    Q_OBJECT

private slots:
    // One application for the class: each row opens its own race in it.
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void init();
    void cleanup();
    void nextLap_data();
    void nextLap();
    void nextRun_data();
    void nextRun();
    void lastPassage_data();
    void lastPassage();
    void groupsLastPassagesAndReferenceTimes();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    // Valid between init() and cleanup() only, since it dereferences the race opened there.
    RunningRace &race() { return *m_openRace->race(); }
    EventsListModelEx &events() { return *race().eventsModel; }
    void seed(const Seeds &seeds);
    // Declared after the application, so it would also be destroyed before it.
    std::unique_ptr<RaceTest::OpenRace> m_openRace;
};

// Qt Test calls this ahead of each data row, so rows share the application but not their events.
void TestEventLookups::init()
{
    m_openRace = std::make_unique<RaceTest::OpenRace>();
}

void TestEventLookups::cleanup()
{
    m_openRace.reset();
}

// Adds events in the given order, which decides their rows. A failing QVERIFY returns from this
// helper alone: the failure is recorded while the calling test goes on.
void TestEventLookups::seed(const Seeds &seeds)
{
    for (const Seed &s : seeds) {
        QVERIFY(events().add(RaceTest::makeEvent(race(), s.bib, s.run, s.channel, s.ticks, s.flags)));
    }
}

// The expected lap is either a number or one of the model's special values, which tell a bib that
// is not asked for, one not on course and a lap past the limit apart.
void TestEventLookups::nextLap_data()
{
    QTest::addColumn<int>("programType");
    QTest::addColumn<Seeds>("seeds");
    QTest::addColumn<uint>("bib");
    QTest::addColumn<uint>("lap");
    QTest::newRow("bib 0: no bib, before any query") << 0 << Seeds{} << 0u << EventsListModelEx::NO_BIB_OR_RUN;
    // A lap without a start does not put the athlete on course, so no next lap is given.
    QTest::newRow("not on course") << 0 << Seeds{{7, 1, 1, 100, LAP}} << 7u << EventsListModelEx::NOT_RUNNING;
    QTest::newRow("finished: not on course")
        << 0 << Seeds{{7, 1, 0, 0, START}, {7, 1, 65535, 200, STOP}} << 7u << EventsListModelEx::NOT_RUNNING;
    // Program type 7 needs no start: lap 1 is enough to expect lap 2.
    QTest::newRow("PC online: a lap number without start") << 7 << Seeds{{7, 1, 1, 100, LAP}} << 7u << 2u;
    QTest::newRow("started, no lap yet") << 0 << Seeds{{7, 1, 0, 0, START}} << 7u << 1u;
    // The next lap is the highest one plus one: 2 + 1 = 3.
    QTest::newRow("after laps 1 and 2")
        << 0 << Seeds{{7, 1, 0, 0, START}, {7, 1, 1, 100, LAP}, {7, 1, 2, 200, LAP}} << 7u << 3u;
    // With lap 2 annulled the highest valid lap is 1, so lap 2 is due again.
    QTest::newRow("an annulled lap does not count")
        << 0 << Seeds{{7, 1, 0, 0, START}, {7, 1, 1, 100, LAP}, {7, 1, 2, 200, LAP | EventBits::ANN_FLAG}} << 7u
        << 2u;
    // One past the maximum would no longer be a lap channel, so a special value is returned in
    // place of the sum.
    QTest::newRow("past the last lap number")
        << 0 << Seeds{{7, 1, 0, 0, START}, {7, 1, Vek3Enum::QMAX_LAP_NUMBER, 100, LAP}} << 7u
        << EventsListModelEx::LAP_PAST_LIMIT;
}

void TestEventLookups::nextLap()
{
    QFETCH(int, programType);
    QFETCH(Seeds, seeds);
    QFETCH(uint, bib);
    QFETCH(uint, lap);
    seed(seeds);
    // Set after seeding: the type matters for the query, and the events are added under the type
    // the race opened with.
    race().setProgramType(programType);
    QCOMPARE(events().getNextLap(bib, 1), lap);
}

void TestEventLookups::nextRun_data()
{
    QTest::addColumn<Seeds>("seeds");
    QTest::addColumn<uint>("bib");
    QTest::addColumn<uint>("defaultRun");
    QTest::addColumn<uint>("run");
    // 0 + 1 = 1. The default of 5 is ignored as soon as the bib has an event.
    QTest::newRow("only run 0") << Seeds{{7, 0, 0, 0, 0}} << 7u << 5u << 1u;
    // Run 2 is added before run 1 and bib 8 holds run 6: the answer 3 shows that the highest run
    // of this bib counts, not the last one added or another athlete's.
    QTest::newRow("runs 1 and 2") << Seeds{{7, 2, 0, 0, 0}, {7, 1, 0, 0, 0}, {8, 6, 0, 0, 0}} << 7u << 5u << 3u;
    QTest::newRow("an annulled run does not count")
        << Seeds{{7, 1, 0, 0, 0}, {7, 4, 0, 0, EventBits::ANN_FLAG}} << 7u << 5u << 2u;
    // 1000 is not a run, so 0 reports that none is free.
    QTest::newRow("run 999 held: none left") << Seeds{{7, 999, 0, 0, 0}} << 7u << 5u << 0u;
    QTest::newRow("no bib, no event: the default") << Seeds{{7, 1, 0, 0, 0}} << 0u << 4u << 4u;
    // A default of 0 is raised to 1, because 0 would read as no run left.
    QTest::newRow("no bib, no event, default 0: 1") << Seeds{} << 0u << 0u << 1u;
}

void TestEventLookups::nextRun()
{
    QFETCH(Seeds, seeds);
    QFETCH(uint, bib);
    QFETCH(uint, defaultRun);
    QFETCH(uint, run);
    seed(seeds);
    QCOMPARE(events().getNextRun(bib, defaultRun, EventPtr(), Vek3Enum::QNO_LOGICAL_CHANNEL), run);
    // Asked with an event: that event's bib, whatever channel.
    if (bib != 0 && !seeds.isEmpty())
        QCOMPARE(events().getNextRun(0, defaultRun, events().get(0), 3), run);
}

// Compares two look-ups on the same seeds: the last passage, where a stop counts, and the last
// lap, where it does not. -1 stands for no event.
void TestEventLookups::lastPassage_data()
{
    QTest::addColumn<int>("programType");
    QTest::addColumn<Seeds>("seeds");
    QTest::addColumn<qint64>("passage");
    QTest::addColumn<qint64>("lap");
    // Lap 2 precedes lap 1 and bib 8 has lap 5, so neither the last row nor the highest lap of the
    // race is the right answer.
    const Seeds laps{{7, 1, 0, 0, START}, {7, 1, 2, 200, LAP}, {7, 1, 1, 100, LAP}, {8, 1, 5, 300, LAP}};
    QTest::newRow("the highest lap") << 0 << laps << qint64(2) << qint64(2);
    // The parentheses are needed: without them << would feed the extra seeds to the test row as
    // columns. Lap 3 is later than the stop, 500 against 400, and still loses as passage, but it
    // is the last lap.
    QTest::newRow("the stop wins over every lap")
        << 0 << (Seeds(laps) << Seed{7, 1, 65535, 400, STOP} << Seed{7, 1, 3, 500, LAP}) << qint64(65535)
        << qint64(3);
    // 65526 is above 2 as a number, yet it is not a numbered lap and must not win the comparison.
    QTest::newRow("a generic lap is never the answer")
        << 0 << (Seeds(laps) << Seed{7, 1, 65526, 400, LAP}) << qint64(2) << qint64(2);
    QTest::newRow("a disqualified athlete has no passage")
        << 0 << Seeds{{7, 1, 1, 100, LAP | EventBits::SQ_FLAG}} << qint64(-1) << qint64(-1);
    // Same seed as the row before; only program type 5 makes it count.
    QTest::newRow("swimming: a disqualified swimmer's passages count")
        << 5 << Seeds{{7, 1, 1, 100, LAP | EventBits::SQ_FLAG}} << qint64(1) << qint64(1);
    QTest::newRow("other runs do not count") << 0 << Seeds{{7, 2, 1, 100, LAP}} << qint64(-1) << qint64(-1);
}

void TestEventLookups::lastPassage()
{
    QFETCH(int, programType);
    QFETCH(Seeds, seeds);
    QFETCH(qint64, passage);
    QFETCH(qint64, lap);
    seed(seeds);
    race().setProgramType(programType);
    // A null result becomes -1, so one comparison covers both found and not found.
    const auto channel = [](const EventPtr &event) { return event ? event->getLogicalChannel() : qint64(-1); };
    QCOMPARE(channel(events().findLastPassage(7, 1, 0, 0)), passage);
    QCOMPARE(channel(events().findLastLap(7, 1, 0, 0)), lap);
    // Run 0 does not mean any run: nothing is found for it.
    QVERIFY(!events().findLastPassage(7, 0, 0, 0));
}

void TestEventLookups::groupsLastPassagesAndReferenceTimes()
{
    GroupsListModelEx &groups = *race().groupsModel;
    race().setIsGroupRunEnabled(true);
    // The last two arguments are the first and last bib: A has 1 to 9, B 10 to 19 and C 20 to 29.
    groups.addGroup(1, 0, 0, QStringLiteral("A"), 1, 9);
    groups.addGroup(1, 1, 0, QStringLiteral("B"), 10, 19);
    groups.addGroup(1, 2, 0, QStringLiteral("C"), 20, 29);
    race().setProgramType(1);
    // Group starts carry the group number as their bib.
    seed({{1, 1, 0, 0, START},
          {2, 1, 0, 10, START},
          {3, 1, 1, 100, LAP},
          {12, 1, 1, 90, LAP},
          {4, 1, 2, 250, LAP},
          {5, 1, 2, 240, LAP},
          {13, 1, 65535, 300, STOP}});

    uint highestLap = 0;
    // Bibs 4 and 5 both reached lap 2; bib 5 wins with the earlier time, 240 against 250.
    const EventPtr last = events().findInGroup(QVariant(), 0, 1, 0, 0, 0u, &highestLap);
    QVERIFY(last);
    QCOMPARE(last->getBibNumber(), 5LL);
    QCOMPARE(highestLap, 2u);
    // Lap 1 was passed at 90 by bib 12 and at 100 by bib 3. Bib 12 is in B's range, so with a null
    // group the search spans the groups.
    QCOMPARE(events().findLapInGroup(QVariant(), 0, 1, 0, 0, 1u)->getBibNumber(), 12LL);

    const auto lapGroups = events().searchMaxLogicChForGroup(1, 0, 0);
    // Group C has no events and still gets an entry, so the result can be read by group position.
    QCOMPARE(lapGroups.size(), 3);
    QCOMPARE(lapGroups[0]->lastEvent->getBibNumber(), 5LL);
    QCOMPARE(lapGroups[0]->highestLap, 2u);
    QCOMPARE(lapGroups[0]->startGroup, boost::optional<uint>(1));
    QCOMPARE(lapGroups[0]->time, boost::optional<qint64>(240));
    QCOMPARE(lapGroups[1]->logicalChannel, 65535u);
    QCOMPARE(lapGroups[1]->startGroup, boost::optional<uint>(2));
    // 300 and not 290: the time is the tick value of the last event, from which the group's start
    // at 10 is not subtracted.
    QCOMPARE(lapGroups[1]->time, boost::optional<qint64>(300));
    // An empty group's entry holds neither an event nor a time, so callers have to test for both.
    QVERIFY(!lapGroups[2]->lastEvent);
    QVERIFY(!lapGroups[2]->time);
}

// Ties the class to the common test program.
template struct DravoTest::Registration<TestEventLookups>;

#include "tst_eventlookups.moc"
