/*
 * Turns a plain seed struct into one stored row: each function makes an entity under a new key,
 * copies the seed's fields into it, inserts it and returns the key. The database must already be
 * open.
 */
#include "timingseed.h"

#include "racefile.h"

#include "orm/write.h"
#include "ormtables/nexttos.h"
#include "ormtables/races.h"
#include "ormtables/rankings.h"

using namespace Wenlo::Vek3;

namespace DravoTest {

QVariant TimingSeed::addNextTo(const QVariant &idRace, const NextToSeed &seed)
{
    Dal_QxORM::NextTos entry(RaceFile::newKey());
    // The race is given as an object built from its key alone; nothing is read from Races.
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
    // Both net times take the same number, so a seed cannot make them differ.
    row.setNetTime(seed.rankingNetTime);
    row.setEventTime(seed.eventTime);
    row.setHeat(seed.heat);
    row.setRankingGroup(seed.rankingGroup);
    Orm::insert(row);
    return row.getidRanking();
}

} // namespace DravoTest
