#include "timingseed.h"

#include "racefile.h"

#include "orm/write.h"
#include "ormtables/events.h"
#include "ormtables/groupbibs.h"
#include "ormtables/groups.h"
#include "ormtables/nexttos.h"
#include "ormtables/races.h"
#include "ormtables/rankings.h"

using namespace Wenlo::Vek3;

namespace DravoTest {

QVariant TimingSeed::addEvent(const QVariant &idRace, const EventSeed &seed)
{
    Dal_QxORM::Events event(RaceFile::newKey());
    event.setidRace(std::make_shared<Dal_QxORM::Races>(idRace));
    event.setRowIndex(seed.rowIndex);
    event.setBibNumber(seed.bibNumber);
    event.setRun(seed.run);
    event.setPhysicalChannel(1);
    event.setLogicalChannel(seed.logicalChannel);
    event.setFlag(seed.flag);
    event.setTicks(seed.ticks);
    event.setAux(seed.aux);
    Orm::insert(event);
    return event.getidEvent();
}

QVariant TimingSeed::addNextTo(const QVariant &idRace, const NextToSeed &seed)
{
    Dal_QxORM::NextTos entry(RaceFile::newKey());
    entry.setidRace(std::make_shared<Dal_QxORM::Races>(idRace));
    entry.setRowIndex(seed.rowIndex);
    entry.setBibNumber(seed.bibNumber);
    entry.setRun(seed.run);
    entry.setLogicalChannel(seed.logicalChannel);
    entry.setFlag(seed.flag);
    entry.setTicks(seed.ticks);
    Orm::insert(entry);
    return entry.getidNextTo();
}

QVariant TimingSeed::addGroup(const QVariant &idRace, qint64 run, qint64 groupIndex, qint64 bibFrom, qint64 bibTo)
{
    auto group = std::make_shared<Dal_QxORM::Groups>(RaceFile::newKey());
    group->setidRace(std::make_shared<Dal_QxORM::Races>(idRace));
    group->setRun(run);
    group->setGroupIndex(groupIndex);
    Orm::insert(*group);
    Dal_QxORM::GroupBibs range(RaceFile::newKey());
    range.setidGroup(group);
    range.setBibFrom(bibFrom);
    range.setBibTo(bibTo);
    Orm::insert(range);
    return group->getidGroup();
}

QVariant TimingSeed::addRanking(const QVariant &idRankingSet, const RankingSeed &seed)
{
    Dal_QxORM::Rankings row(RaceFile::newKey());
    row.setidRankingSet(idRankingSet);
    row.setBibNumber(seed.bibNumber);
    row.setRun(seed.run);
    row.setLogicalChannel(seed.logicalChannel);
    row.setRankingFlag(seed.rankingFlag);
    row.setLap(seed.lap);
    row.setRankingPenalty(seed.rankingPenalty);
    row.setRankingNetTime(seed.rankingNetTime);
    row.setNetTime(seed.rankingNetTime);
    row.setEventTime(seed.eventTime);
    row.setHeat(seed.heat);
    row.setRankingGroup(seed.rankingGroup);
    Orm::insert(row);
    return row.getidRanking();
}

} // namespace DravoTest
