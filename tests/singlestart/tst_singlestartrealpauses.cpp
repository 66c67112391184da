// Two athletes of a training race timed through the event generator, the
// intake, the single-start program and the ranking with the programs' own
// pauses at their full length; the race closed and opened again from its
// file keeps every event, net time and rank, and its ranking list shows them
// again.

#include "testmain.h"
#include "trywait.h"

#include "openrace.h"
#include "programpauses.h"
#include "racereplay.h"
#include "singlestartfixture.h"

#include "models/rankingslistmodelex.h"
#include "race/runningrace.h"

#include <QtTest>

class TestSingleStartRealPauses : public QObject
{
    Q_OBJECT

private slots:
    void twoAthletesClosedAndReopened();
};

void TestSingleStartRealPauses::twoAthletesClosedAndReopened()
{
    const DravoTest::RealProgramPauses realPauses;
    RaceReplay::Plan plan;
    plan.athletes = 2;
    plan.burst = 0;
    plan.longGapMs = 1;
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

template struct DravoTest::Registration<TestSingleStartRealPauses>;

#include "tst_singlestartrealpauses.moc"
