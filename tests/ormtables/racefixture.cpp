/*
 * Seeds a race file with parent rows, so that tests can insert child rows that refer to them. The
 * constructor inserts the race first, because the athlete, starting-list row, group and event all
 * point at it. Each key goes into m_parents under its table's name, where parentKey finds it.
 */
#include "racefixture.h"

#include "database/databasepool.h"
#include "orm/database.h"
#include "orm/write.h"
#include "ormtables/athletes.h"
#include "ormtables/configurations.h"
#include "ormtables/events.h"
#include "ormtables/groups.h"
#include "ormtables/races.h"
#include "ormtables/startinglists.h"

#include <QCoreApplication>
#include <QUuid>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::Dal_QxORM;

namespace OrmTest {

RaceFixture::RaceFixture()
    : RaceFile(QStringLiteral("HalvoDB_orm.hdb"))
{
    // Nothing is inserted for these two keys; the race below already refers to SI_AS as its
    // configuration.
    m_parents.insert(QStringLiteral("Programs"), QStringLiteral("SI"));
    m_parents.insert(QStringLiteral("Configurations"), QStringLiteral("SI_AS"));

    Races race(newKey());
    race.setRaceName(QStringLiteral("Seeded race"));
    race.setidConfiguration(std::make_shared<Configurations>(QStringLiteral("SI_AS")));
    Orm::insert(race);
    m_parents.insert(QStringLiteral("Races"), race.getidRace());
    // The relations need only the race's key, so the four rows below share this object, which
    // carries neither name nor configuration.
    const auto raceRef = std::make_shared<Races>(race.getidRace());

    Athletes athlete(newKey());
    athlete.setidRace(raceRef);
    Orm::insert(athlete);
    m_parents.insert(QStringLiteral("Athletes"), athlete.getidAthlete());

    StartingLists entry(newKey());
    entry.setRun(100LL);
    entry.setBibNumber(100LL);
    entry.setidRace(raceRef);
    Orm::insert(entry);
    m_parents.insert(QStringLiteral("StartingLists"), entry.getidStartingList());

    Groups group(newKey());
    group.setRun(100);
    group.setidRace(raceRef);
    Orm::insert(group);
    m_parents.insert(QStringLiteral("Groups"), group.getidGroup());

    Events event(newKey());
    event.setidRace(raceRef);
    Orm::insert(event);
    m_parents.insert(QStringLiteral("Events"), event.getidEvent());
}

} // namespace OrmTest
