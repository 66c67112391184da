/*
 * Each function here pairs a closure that files events through the race's events model with a text
 * that spells out every argument. SharedRace compares the configuration and that text, not the
 * closures, so whatever alters what prepare does must alter preparation too. The closures capture
 * their arguments by value, as they run after the function has returned.
 */
#include "racerecipes.h"

#include "raceevents.h"

#include "entities/vek3enum.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "race/runningrace.h"

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace BoardsTest {

RaceRecipe bibStarted(uint bib, qint64 ticks)
{
    RaceRecipe recipe;
    recipe.preparation = QStringLiteral("bib %1 started at %2").arg(bib).arg(ticks);
    recipe.prepare = [bib, ticks](RunningRace &race) {
        race.eventsModel->add(RaceTest::makeEvent(race, bib, 1, Vek3Enum::QSTART, ticks, EventBits::START_BIT_FLAG));
    };
    return recipe;
}

RaceRecipe bibsFinished(const QVector<Finish> &finishes, qint64 start, bool ranked)
{
    RaceRecipe recipe;
    recipe.preparation = QStringLiteral("started at %1, %2").arg(start).arg(ranked ? "ranked" : "not ranked");
    for (const Finish &finish : finishes)
        recipe.preparation += QStringLiteral(", bib %1 after %2").arg(finish.bib).arg(finish.runTicks);
    recipe.prepare = [finishes, start, ranked](RunningRace &race) {
        for (const Finish &finish : finishes) {
            race.eventsModel->add(
                RaceTest::makeEvent(race, finish.bib, 1, Vek3Enum::QSTART, start, EventBits::START_BIT_FLAG));
            // With start 200 and runTicks 1000 the finish is filed at 1200.
            race.eventsModel->add(RaceTest::makeEvent(race, finish.bib, 1, Vek3Enum::QSTOP, start + finish.runTicks,
                                                      EventBits::STOP_BIT_FLAG));
        }
        // Ranking waits until every bib's finish is filed, as it is computed from the events.
        if (ranked)
            race.rankingModel->calcRanking(true);
    };
    return recipe;
}

} // namespace BoardsTest
