// The short form of the city race: 250 athletes of a training race started
// 15 s apart, then finishing at about five a second with peaks and one burst
// of 100 within a second on four channels, all through the event generator,
// the intake, the single-start program and the ranking; every impulse stored
// once, every net time and rank as the oracle computes them from the impulses.
// Two athletes replayed with the programs' own pauses at their full length,
// the race closed and opened again from its file: its events, net times and
// ranks kept, its ranking list showing them again.

#include "testmain.h"
#include "trywait.h"

#include "openrace.h"
#include "programpauses.h"
#include "racereplay.h"
#include "singlestartfixture.h"

#include "models/rankingslistmodelex.h"
#include "race/runningrace.h"

#include <QLoggingCategory>
#include <QtTest>

class TestRaceReplay : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void everyFinisherIsTimedAndRankedAsTheOracleSays();
    void twoAthletesClosedAndReopened();
    void oracleCutsAndTies();
};

void TestRaceReplay::init()
{
    QLoggingCategory::setFilterRules(QStringLiteral("dravo.*.debug=false"));
}

void TestRaceReplay::everyFinisherIsTimedAndRankedAsTheOracleSays()
{
    RaceReplay::Plan plan;
    // Half the city race's short form keeps the suite's time sane; the burst
    // of 100 stays whole.
    plan.athletes = 250;
    plan.burst = 100;
    plan.longGapMs = 2;
    // The road takes a finish of the flow within a few milliseconds, far
    // within its usual gap: each one is fed once the road has taken the ones
    // before, as its gap would have left it, and the peaks and the burst
    // keep their own pace.
    plan.flowSpeedup = 0;
    RaceReplay::Replay replay(plan);
    QVERIFY2(replay.feed(0, replay.impulses().size()), qPrintable(replay.pending()));
    QVERIFY2(replay.settle(120000), qPrintable(replay.pending()));
    const QStringList faults = replay.check();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 20).join(QLatin1Char('\n'))));
}

void TestRaceReplay::twoAthletesClosedAndReopened()
{
    const DravoTest::RealProgramPauses realPauses;
    RaceReplay::Plan plan;
    plan.athletes = 2;
    plan.burst = 0;
    plan.longGapMs = 1;
    // Each finish fed once the road has taken the one before, as in the
    // short form: a finish that comes while the one before still waits for
    // its acceptance waits for the operator's.
    plan.flowSpeedup = 0;
    RaceReplay::Replay replay(plan);
    QVERIFY2(replay.feed(0, replay.impulses().size()), qPrintable(replay.pending()));
    QVERIFY2(replay.settle(15000), qPrintable(replay.pending()));
    QStringList faults = replay.check();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    Wenlo::Vek3::UI::RunningRace &race = replay.open().race();
    const QString stored = RaceTest::eventsState(race);
    const QStringList ranked = RaceTest::rankingRows(*race.realTimeRankingModel);
    QCOMPARE(ranked.size(), 2);

    // Closed and opened again from its file.
    QVERIFY(replay.reopen());
    Wenlo::Vek3::UI::RunningRace &reopened = replay.open().race();
    QCOMPARE(RaceTest::eventsState(reopened), stored);
    DRAVO_TRY_COMPARE(RaceTest::rankingRows(*reopened.realTimeRankingModel), ranked);
    faults = replay.check();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// The oracle itself: a cut to the hundredth, ties numbered per rank type.
void TestRaceReplay::oracleCutsAndTies()
{
    using RaceReplay::Impulse;
    constexpr qint64 S = RaceReplay::TICKS_PER_SECOND;
    // Nets: 60.004 s, 59.999 s, 60.009 s, 61 s.
    const QVector<Impulse> impulses{{0, 1, false, false},          {10 * S, 1, false, false},
                                    {20 * S, 1, false, false},     {30 * S, 1, false, false},
                                    {60 * S + 200, 3, true, false}, {70 * S - 50, 3, true, false},
                                    {80 * S + 450, 3, true, false}, {91 * S, 3, true, false}};
    RaceReplay::Rules rules;
    rules.precisionStep = 500;
    const QVector<RaceReplay::Expected> ordinal = RaceReplay::oracle(impulses, rules);
    QCOMPARE(ordinal[0].net, 60 * S);
    QCOMPARE(ordinal[1].net, 60 * S - 500);
    QCOMPARE(ordinal[2].net, 60 * S);
    // Bib 3 ties bib 1: the higher bib first.
    QCOMPARE(ordinal[1].rank, 1);
    QCOMPARE(ordinal[2].rank, 2);
    QCOMPARE(ordinal[0].rank, 3);
    QCOMPARE(ordinal[3].rank, 4);
    rules.rankType = 1;
    QCOMPARE(RaceReplay::oracle(impulses, rules)[0].rank, 2);
    QCOMPARE(RaceReplay::oracle(impulses, rules)[3].rank, 4);
    rules.rankType = 2;
    QCOMPARE(RaceReplay::oracle(impulses, rules)[3].rank, 3);
}

template struct DravoTest::Registration<TestRaceReplay>;

#include "tst_racereplay.moc"
