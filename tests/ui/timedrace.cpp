/*
 * Fills an open race with athletes, a start and a stop event for each of their runs, and the start
 * groups. The events go straight into the race's events model, while the groups are added by race
 * id through RaceFile, so the groups model is refreshed last.
 */
#include "timedrace.h"

#include "openrace.h"
#include "raceevents.h"
#include "racefile.h"

#include "models/athleteslistmodelex.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "models/groupslistmodelex.h"

#include <QVariantMap>

namespace UiTest {

using namespace Wenlo::Vek3::UI;

namespace {

// Ticks in one second, the unit of the event times below.
constexpr qint64 SECOND = 50000;
// 10:00 on the race's clock.
constexpr qint64 T0 = 36000 * SECOND;

void addRun(RunningRace &race, qint64 bib, qint64 run, qint64 seconds)
{
    using namespace EventBits;
    // Runs lie an hour apart and bibs a minute, so no two starts coincide: bib 2 in run 1 starts
    // at 11:02:00 and, with 25 seconds, stops at 11:02:25.
    const qint64 start = T0 + run * 3600 * SECOND + bib * 60 * SECOND;
    race.eventsModel->add(RaceTest::makeEvent(race, bib, run, Vek3Enum::QSTART, start, START_BIT_FLAG));
    race.eventsModel->add(
        RaceTest::makeEvent(race, bib, run, Vek3Enum::QSTOP, start + seconds * SECOND, STOP_BIT_FLAG));
}

} // namespace

void addTimedAthletes(RaceTest::OpenRace &open)
{
    RunningRace &race = *open.race();
    const struct
    {
        int bib;
        const char *surname;
        const char *name;
        qint64 run1;
        // Run times in whole seconds. The totals are 50, 54 and 64, so the overall order differs
        // from that of either run; changing one time can upset the rankings.
        qint64 run2;
    } athletes[] = {{1, "Alpha", "Anna", 30, 20}, {2, "Bravo", "Ben", 25, 29}, {3, "Charlie", "Carl", 40, 24}};
    for (const auto &athlete : athletes) {
        race.athletesModel->addQmlObject({{"idAthlete", DravoTest::RaceFile::newKey()},
                                          {"idRace", race.getIdRace()},
                                          {"BibNumber", athlete.bib},
                                          {"Surname", QString::fromLatin1(athlete.surname)},
                                          {"Name", QString::fromLatin1(athlete.name)}});
        addRun(race, athlete.bib, 1, athlete.run1);
        addRun(race, athlete.bib, 2, athlete.run2);
    }
    const QVariant idRace = race.getIdRace();
    DravoTest::RaceFile::addGroupBib(DravoTest::RaceFile::addGroup(idRace, 1, 0, QStringLiteral("Women")), 1, 1);
    DravoTest::RaceFile::addGroupBib(DravoTest::RaceFile::addGroup(idRace, 1, 1, QStringLiteral("Men")), 2, 3);
    race.groupsModel->refresh();
}

} // namespace UiTest
