// A training race timed on the event generator's keys with the programs'
// own pauses at their full length: two runners started and stopped, ranked
// by their net times; the race closed and opened again from its file keeps
// their times and ranks and its rows come back from them.

#include "testmain.h"
#include "trywait.h"

#include "programpauses.h"
#include "traininglightrace.h"

#include "entities/vek3enum.h"
#include "intake/eventgenerator.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "race/runningrace.h"

#include <QtTest>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using TrainingLightTest::SECOND;

class TestTrainingLightRealPauses : public QObject
{
    Q_OBJECT

private slots:
    void twoRunnersClosedAndReopened();
};

void TestTrainingLightRealPauses::twoRunnersClosedAndReopened()
{
    const DravoTest::RealProgramPauses realPauses;
    TrainingLightTest::TrainingLightRace race;
    QVERIFY(race.page());
    DRAVO_TRY_COMPARE(race.rows(), QStringLiteral("1/1 -/1 -/1 -/1 -/1 -/1"));

    // Runner 1 starts at 0 s, runner 2 at 2 s; the stops go to the earliest
    // start on course: runner 1 at 32 s (32 s), runner 2 at 33 s (31 s).
    race.press(0, EventGenerator::EVT_GEN_TYPE_START_LINE);
    DRAVO_TRY_COMPARE(race.rows(), QStringLiteral("1/136 -/1 -/1 -/1 -/1 -/1"));
    race.press(2 * SECOND, EventGenerator::EVT_GEN_TYPE_START_LINE);
    DRAVO_TRY_COMPARE(race.rows(), QStringLiteral("2/136 1/136 -/1 -/1 -/1 -/1"));
    race.at(20 * SECOND);
    DRAVO_TRY_COMPARE(race.rows(), QStringLiteral("3/1 2/8 1/136 -/1 -/1 -/1"));
    race.press(32 * SECOND, EventGenerator::EVT_GEN_TYPE_STOP_LINE);
    DRAVO_TRY_VERIFY(race.storedOn(Vek3Enum::QSTOP, 1));
    race.press(33 * SECOND, EventGenerator::EVT_GEN_TYPE_STOP_LINE);
    DRAVO_TRY_VERIFY(race.storedOn(Vek3Enum::QSTOP, 2));
    for (const qint64 bib : {1, 2}) {
        const qint64 net = *race.storedOn(Vek3Enum::QSTOP, bib)->getTicks()
                           - *race.storedOn(Vek3Enum::QSTART, bib)->getTicks();
        QCOMPARE(net, (bib == 1 ? 32 : 31) * SECOND);
    }
    const QStringList ranked{QStringLiteral("2/1:%1").arg(31 * SECOND), QStringLiteral("1/1:%1").arg(32 * SECOND)};
    DRAVO_TRY_COMPARE(RaceTest::rankingRows(*race.open().race()->realTimeRankingModel), ranked);
    const QString timed = race.rows();
    const QString stored = RaceTest::eventsState(*race.open().race());

    // Closed and opened again from its file: the same events, ranking and
    // rows.
    QVERIFY(race.reopen());
    QCOMPARE(RaceTest::eventsState(*race.open().race()), stored);
    DRAVO_TRY_COMPARE(RaceTest::rankingRows(*race.open().race()->realTimeRankingModel), ranked);
    DRAVO_TRY_COMPARE(race.rows(), timed);
}

template struct DravoTest::Registration<TestTrainingLightRealPauses>;

#include "tst_traininglightrealpauses.moc"
